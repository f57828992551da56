/*
 * Finds a channel whose high and low limits cannot work together: crossed, or closer than the
 * hysteresis. The settings are first converted to one unit so that limits given in different units
 * compare, then clashOf rates each channel in that unit.
 */
#include "alarm/LimitContradiction.h"

namespace {

// Limits may carry two decimals once converted: within this they are equal.
constexpr double Tolerance = 1e-6;

enum class Clash { None, ReachesAcross, Crossed };

Clash clashOf(const AlarmSettings& inOneUnit, int channel)
{
    const ChannelLimits& l = inOneUnit.limits[size_t(channel)];
    if (!l.high || !l.low)
        return Clash::None;
    // Low 26 with high 26 is crossed; low 25.5, high 26 and hysteresis 0.5 reach across, since
    // 25.5 + 0.5 is not below 26.
    if (*l.low >= *l.high - Tolerance)
        return Clash::Crossed;
    // A high alarm ends below high - hysteresis, a low one begins below low.
    if (*l.low + inOneUnit.hysteresis >= *l.high - Tolerance)
        return Clash::ReachesAcross;
    return Clash::None;
}

} // namespace

namespace AlarmRules {

std::optional<LimitContradiction> contradiction(const AlarmSettings& settings,
                                                std::optional<TemperatureUnit> meterUnit)
{
    // With a known meter unit both copies are converted to it and give the same verdict; without
    // one, limits without a unit are tried as °C and as °F.
    const AlarmSettings inC = settings.convertedTo(meterUnit.value_or(TemperatureUnit::Celsius));
    const AlarmSettings inF = settings.convertedTo(meterUnit.value_or(TemperatureUnit::Fahrenheit));
    for (int c = 0; c < AlarmSettings::Channels; ++c) {
        const Clash c1 = clashOf(inC, c);
        const Clash c2 = clashOf(inF, c);
        if (c1 == Clash::None && c2 == Clash::None)
            continue;
        LimitContradiction found;
        found.channel = c;
        found.crossed = c1 == Clash::Crossed || c2 == Clash::Crossed;
        // onlyIn names the unit that shows the clash: when the Celsius copy has none, it is
        // Fahrenheit.
        if (!meterUnit && (c1 == Clash::None || c2 == Clash::None))
            found.onlyIn = c1 == Clash::None ? TemperatureUnit::Fahrenheit : TemperatureUnit::Celsius;
        return found;
    }
    return std::nullopt;
}

} // namespace AlarmRules
