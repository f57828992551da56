/*
 * Stores AlarmSettings in the Alarms group of a QSettings file and converts limits between Celsius
 * and Fahrenheit. load and save share the key names built by limitKey and keep numbers and units
 * as text, so a missing or malformed value leaves its default instead of failing. convertedTo
 * resolves every limit's own unit, or the settings' unit, into one target unit, the form AlarmRule
 * and the contradiction check compare in.
 */
#include "alarm/AlarmSettings.h"

#include <QSettings>
#include <algorithm>
#include <cmath>

namespace {

const QString Group = QStringLiteral("Alarms");

QString limitKey(int channel, const char* which)
{
    // Channel 0 with "High" gives "T1High": the file numbers channels from 1.
    return QStringLiteral("T%1%2").arg(channel + 1).arg(QLatin1String(which));
}

std::optional<TemperatureUnit> readUnit(const QSettings& s, const QString& key)
{
    // Only exactly "C" or "F" after trimming is accepted; any other text, or a missing key, means
    // no unit.
    const QString unit = s.value(key).toString().trimmed();
    if (unit == QLatin1String("C"))
        return TemperatureUnit::Celsius;
    if (unit == QLatin1String("F"))
        return TemperatureUnit::Fahrenheit;
    return std::nullopt;
}

void writeUnit(QSettings& s, const QString& key, const std::optional<TemperatureUnit>& unit)
{
    if (unit)
        s.setValue(key, *unit == TemperatureUnit::Celsius ? QStringLiteral("C") : QStringLiteral("F"));
    else
        s.remove(key);
}

// Numbers are written with '.', whatever the user's locale.
std::optional<double> readNumber(const QSettings& s, const QString& key)
{
    bool ok = false;
    const double value = s.value(key).toString().trimmed().toDouble(&ok);
    // Infinite and NaN values are refused like unreadable text.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

void writeNumber(QSettings& s, const QString& key, const std::optional<double>& value)
{
    // With 'g' and 12 significant digits a converted 26.666… is written as 26.6666666667 and a
    // plain 26 as 26.
    if (value)
        s.setValue(key, QString::number(*value, 'g', 12));
    else
        s.remove(key);
}

} // namespace

double convertTemperature(double degrees, TemperatureUnit from, TemperatureUnit to)
{
    if (from == to)
        return degrees;
    // Example: 26 °C is 26*9/5+32 = 78.8 °F; 80 °F is (80-32)*5/9 = 26.67 °C.
    return to == TemperatureUnit::Fahrenheit ? degrees * 9.0 / 5.0 + 32.0 : (degrees - 32.0) * 5.0 / 9.0;
}

double convertDifference(double degrees, TemperatureUnit from, TemperatureUnit to)
{
    if (from == to)
        return degrees;
    // Scaled without the 32 offset: a hysteresis of 0.5 °C is 0.9 °F.
    return to == TemperatureUnit::Fahrenheit ? degrees * 9.0 / 5.0 : degrees * 5.0 / 9.0;
}

bool AlarmSettings::watchesAny() const
{
    return std::any_of(limits.begin(), limits.end(), [](const ChannelLimits& l) { return l.watched(); });
}

AlarmSettings AlarmSettings::convertedTo(TemperatureUnit to) const
{
    AlarmSettings converted = *this;
    converted.unit = to;
    // Limits without their own unit are in the settings' unit; when that is missing too, they and
    // the hysteresis are taken as already in `to`.
    const TemperatureUnit common = unit.value_or(to);
    const auto temperature = [&](std::optional<double>& v, std::optional<TemperatureUnit>& own) {
        if (v)
            v = convertTemperature(*v, own.value_or(common), to);
        // Own units are cleared even for absent limits, so every limit of the result is in the
        // result's unit.
        own.reset();
    };
    for (ChannelLimits& l : converted.limits) {
        temperature(l.high, l.highUnit);
        temperature(l.low, l.lowUnit);
    }
    converted.hysteresis = convertDifference(hysteresis, common, to);
    return converted;
}

AlarmSettings AlarmSettings::load(QSettings& s)
{
    AlarmSettings a;
    s.beginGroup(Group);
    for (int c = 0; c < Channels; ++c) {
        ChannelLimits& l = a.limits[size_t(c)];
        l.high = readNumber(s, limitKey(c, "High"));
        l.low = readNumber(s, limitKey(c, "Low"));
        // A unit key is read only beside a limit, so a unit left without its limit is ignored.
        if (l.high)
            l.highUnit = readUnit(s, limitKey(c, "HighUnit"));
        if (l.low)
            l.lowUnit = readUnit(s, limitKey(c, "LowUnit"));
    }
    // A negative hysteresis is dropped and the default kept.
    if (const auto h = readNumber(s, QStringLiteral("Hysteresis")); h && *h >= 0)
        a.hysteresis = *h;
    // The delay must be a whole number from 0 to 1e6, so 2.5 or -1 keeps 0; the upper bound also
    // keeps the int cast in range.
    if (const auto d = readNumber(s, QStringLiteral("Delay")); d && *d >= 0 && *d <= 1e6 && *d == std::floor(*d))
        a.delaySamples = int(*d);
    a.unit = readUnit(s, QStringLiteral("Unit"));
    s.endGroup();
    return a;
}

void AlarmSettings::save(QSettings& s) const
{
    s.beginGroup(Group);
    for (int c = 0; c < Channels; ++c) {
        const ChannelLimits& l = limits[size_t(c)];
        writeNumber(s, limitKey(c, "High"), l.high);
        writeNumber(s, limitKey(c, "Low"), l.low);
        // A unit is written only beside a set limit, matching load, which reads no unit for a
        // missing limit.
        writeUnit(s, limitKey(c, "HighUnit"), l.high ? l.highUnit : std::nullopt);
        writeUnit(s, limitKey(c, "LowUnit"), l.low ? l.lowUnit : std::nullopt);
    }
    writeNumber(s, QStringLiteral("Hysteresis"), hysteresis);
    // Delay is always written, as a number, and read back through readNumber's text parsing.
    s.setValue(QStringLiteral("Delay"), delaySamples);
    writeUnit(s, QStringLiteral("Unit"), unit);
    s.endGroup();
}
