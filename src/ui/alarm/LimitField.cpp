/*
 * Shows "no limit" as a blank spin box. The range starts one step under the lowest limit, and
 * every value below that limit displays as empty text and reads back as no limit. For example,
 * with a lowest of -400 the range is -401 to the highest, and -401 shows blank and gives nullopt.
 */
#include "alarm/LimitField.h"

namespace {

// An empty field holds the minimum, one step under the lowest limit.
constexpr double EmptyBelow = 1.0;
// Where the arrows of an empty field begin.
constexpr double Start = 0.0;

} // namespace

LimitField::LimitField(double lowest, double highest, QWidget* parent)
    : QDoubleSpinBox(parent)
    , lowestLimit(lowest)
{
    setDecimals(1);
    setSingleStep(0.5);
    setRange(lowest - EmptyBelow, highest);
    setValue(minimum());
}

std::optional<double> LimitField::limit() const
{
    return isEmptyValue(value()) ? std::nullopt : std::optional(value());
}

void LimitField::setLimit(std::optional<double> limit)
{
    // A limit below the lowest is raised to it, so it cannot fall into the empty zone.
    setValue(limit ? std::max(*limit, lowestLimit) : minimum());
}

void LimitField::stepBy(int steps)
{
    // The first arrow press on an empty field goes to 0.0 in either direction, not to a value near
    // -401.
    if (isEmptyValue(value()))
        setValue(Start);
    else
        QDoubleSpinBox::stepBy(steps);
}

QValidator::State LimitField::validate(QString& text, int& pos) const
{
    // A blank field is accepted; valueFromText turns it into the minimum, which is empty.
    if (text.trimmed().isEmpty())
        return QValidator::Acceptable;
    return QDoubleSpinBox::validate(text, pos);
}

QString LimitField::textFromValue(double value) const
{
    return isEmptyValue(value) ? QString() : QDoubleSpinBox::textFromValue(value);
}

double LimitField::valueFromText(const QString& text) const
{
    return text.trimmed().isEmpty() ? minimum() : QDoubleSpinBox::valueFromText(text);
}
