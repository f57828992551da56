#pragma once
// A live frame with a value in every field, for the display tests: each row
// and each MAX/MIN/AVG field shows something the tests can read back.

#include "link/LiveFrame.h"

#include <cstdint>

inline LiveFrame sampleFrame(int mode, bool t1t2 = false, std::uint8_t overRange = 0, bool celsius = true)
{
    LiveFrame f;
    f.Mode = mode;
    f.T1T2 = t1t2;
    f.OverRange = overRange;
    f.Celsius = celsius;
    f.T1 = 30.5f;
    f.T2 = 10.2f;
    f.T3 = -3.0f;
    f.T4 = 1370.0f;
    f.Max = 256.3f;
    f.Min = -12.5f;
    f.Avg = 99.9f;
    f.MaxDate = QStringLiteral("12-25");
    f.MaxTime = QStringLiteral("09:05");
    f.MinDate = QStringLiteral("01-02");
    f.MinTime = QStringLiteral("23:59");
    f.AvgDate = QStringLiteral("02-29");
    f.AvgTime = QStringLiteral("00:00");
    return f;
}
