#pragma once
// Numbers as the panel writes them: with the user's decimal separator.

#include "app/Regional.h"

#include <QString>

// "30.0" written with the user's decimal separator; every '.' in `text` is one.
inline QString number(const char* text)
{
    QString value = QString::fromUtf8(text);
    value.replace(QLatin1Char('.'), Regional::decimalPoint());
    return value;
}
