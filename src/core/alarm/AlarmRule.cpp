/*
 * AlarmRule turns a stream of samples and link losses and returns into begin and end events for
 * each channel and alarm kind. It keeps two copies of the settings: given as supplied, and inForce
 * converted to the unit the meter last showed. takeSample switches units through useUnit before
 * judge checks each watched channel. Per-channel ChannelState holds the active flag of each kind
 * and the run counters behind the delay. begin and end are the only places that flip a flag, and
 * each emits one alarm signal; reset forgets all of it without emitting.
 */
#include "alarm/AlarmRule.h"

#include <cmath>

namespace {

// Readings come as floats of tenths; limits may carry two decimals once
// converted. Within this they are equal.
constexpr double Tolerance = 1e-6;

// The reading as the meter shows it: 26.1, not 26.100000381.
double shown(float reading)
{
    // Rounding to tenths before comparing makes a float such as 26.100000381 count as 26.1, so a
    // reading shown equal to a limit of 26.1 stays within it.
    return std::round(double(reading) * 10.0) / 10.0;
}

} // namespace

// Both copies start equal and unconverted; inForce is converted only once a unit is known, from
// the first sample or from setSettings after it.
AlarmRule::AlarmRule(const AlarmSettings& settings, QObject* parent)
    : QObject(parent)
    , given(settings)
    , inForce(settings)
{
}

void AlarmRule::setSettings(const AlarmSettings& settings, TDateTime time)
{
    // The old limits are kept so that an alarm ended because its limit was removed still reports
    // the limit it had.
    const AlarmSettings before = inForce;
    given = settings;
    // Limits without a unit are in the unit the meter shows now.
    if (!given.unit)
        given.unit = meterUnit;
    // Before any sample meterUnit is empty and inForce stays in the given units; after one it is
    // converted at once, so the new limits judge the very next sample.
    inForce = meterUnit ? given.convertedTo(*meterUnit) : given;
    for (int c = 0; c < Channels; ++c) {
        const ChannelLimits& limits = inForce.limits[size_t(c)];
        const ChannelLimits& old = before.limits[size_t(c)];
        // Only a removed limit ends its alarm here; an alarm whose limit merely moved stays on
        // until a later sample ends it by the new limit.
        if (isActive(c, AlarmKind::High) && !limits.high)
            end(c, AlarmKind::High, time, std::nullopt, old.high);
        if (isActive(c, AlarmKind::Low) && !limits.low)
            end(c, AlarmKind::Low, time, std::nullopt, old.low);
        if (!limits.watched()) {
            if (isActive(c, AlarmKind::NoReading))
                end(c, AlarmKind::NoReading, time, std::nullopt, std::nullopt);
            if (isActive(c, AlarmKind::NoMeter))
                end(c, AlarmKind::NoMeter, time, std::nullopt, std::nullopt);
        } else if (meterLost && !isActive(c, AlarmKind::NoMeter)) {
            // While the link is lost, a channel that has just gained a limit gets its no-meter
            // alarm at once, as linkLost gave the channels watched then.
            AlarmSample none;
            none.time = time;
            none.unit = inForce.unit.value_or(TemperatureUnit::Celsius);
            begin(c, AlarmKind::NoMeter, none, std::nullopt, std::nullopt);
        }
        ChannelState& s = states[size_t(c)];
        // Runs are cleared on every channel, so a delay counts only samples judged by the new
        // limits.
        s.highRun = s.lowRun = s.noReadingRun = 0;
    }
}

void AlarmRule::useUnit(TemperatureUnit unit)
{
    // The unit the limits were read in: the meter's until now, or before the
    // first sample the one unit the settings give all of them. Limits given
    // each with its own unit are converted to the first sample's quietly:
    // the meter did not change.
    const std::optional<TemperatureUnit> before = meterUnit ? meterUnit : given.unit;
    // Limits without a unit are in the unit of the first sample, from then on.
    if (!given.unit)
        given.unit = unit;
    meterUnit = unit;
    // inForce is rebuilt from given each time, so switching back and forth between °C and °F never
    // converts an already converted limit.
    inForce = given.convertedTo(unit);
    // Nothing is signalled on the first sample when the settings gave no unit, since no limit
    // changed from a known unit.
    if (before && *before != unit)
        emit limitsConverted(unit);
}

void AlarmRule::takeSample(const AlarmSample& sample)
{
    // An empty meterUnit differs from any unit, so the first sample always goes through useUnit.
    if (meterUnit != sample.unit)
        useUnit(sample.unit);
    for (int c = 0; c < Channels; ++c) {
        // Channels without a limit are not judged, so their runs and no-reading state stay as they
        // are.
        if (inForce.limits[size_t(c)].watched())
            judge(c, sample);
    }
}

void AlarmRule::judge(int c, const AlarmSample& sample)
{
    ChannelState& s = states[size_t(c)];
    const ChannelLimits& limits = inForce.limits[size_t(c)];
    const float raw = sample.readings[size_t(c)];
    const bool overRange = (sample.overRange >> c) & 1;
    if (overRange || !std::isfinite(raw)) {
        // Neither above nor below: the reading is not known.
        s.highRun = s.lowRun = 0;
        // With delaySamples 0 the first bad sample begins the alarm (the run becomes 1, above 0);
        // with 2 it takes the third in a row. Active high or low alarms stay on; only their runs
        // restart.
        if (!isActive(c, AlarmKind::NoReading) && ++s.noReadingRun > inForce.delaySamples) {
            s.noReadingRun = 0;
            begin(c, AlarmKind::NoReading, sample, std::nullopt, std::nullopt);
        }
        return;
    }
    s.noReadingRun = 0;
    const double value = shown(raw);
    // A good reading ends no-reading and is judged against the limits in the same call.
    if (isActive(c, AlarmKind::NoReading))
        end(c, AlarmKind::NoReading, sample.time, value, std::nullopt);

    if (limits.high) {
        const double high = *limits.high;
        if (isActive(c, AlarmKind::High)) {
            // With high 26.0 and hysteresis 0.5, a reading of 25.5 keeps the alarm on and 25.4
            // ends it.
            if (value < high - inForce.hysteresis - Tolerance)
                end(c, AlarmKind::High, sample.time, value, high);
        } else if (value > high + Tolerance) {
            if (++s.highRun > inForce.delaySamples) {
                s.highRun = 0;
                begin(c, AlarmKind::High, sample, value, high);
            }
        } else {
            s.highRun = 0;
        }
    }
    if (limits.low) {
        const double low = *limits.low;
        if (isActive(c, AlarmKind::Low)) {
            // The low side mirrors the high one; each keeps its own run, so both are judged on
            // every sample.
            if (value > low + inForce.hysteresis + Tolerance)
                end(c, AlarmKind::Low, sample.time, value, low);
        } else if (value < low - Tolerance) {
            if (++s.lowRun > inForce.delaySamples) {
                s.lowRun = 0;
                begin(c, AlarmKind::Low, sample, value, low);
            }
        } else {
            s.lowRun = 0;
        }
    }
}

void AlarmRule::linkLost(TDateTime time)
{
    // A second loss without a return is ignored, so no-meter begins once per loss.
    if (meterLost)
        return;
    meterLost = true;
    AlarmSample none;
    none.time = time;
    // No sample comes with a loss, so the event has no reading and takes the unit of the limits in
    // force, or Celsius when none is known.
    none.unit = inForce.unit.value_or(TemperatureUnit::Celsius);
    for (int c = 0; c < Channels; ++c) {
        // Samples in a row are broken by the gap.
        ChannelState& s = states[size_t(c)];
        s.highRun = s.lowRun = s.noReadingRun = 0;
        // Only channels watched now get a no-meter alarm; those that gain limits during the loss
        // get theirs in setSettings.
        if (inForce.limits[size_t(c)].watched())
            begin(c, AlarmKind::NoMeter, none, std::nullopt, std::nullopt);
    }
}

void AlarmRule::linkFound(TDateTime time)
{
    if (!meterLost)
        return;
    meterLost = false;
    for (int c = 0; c < Channels; ++c) {
        // Runs and other alarms are left alone; high, low and no-reading are judged again from the
        // next sample.
        if (isActive(c, AlarmKind::NoMeter))
            end(c, AlarmKind::NoMeter, time, std::nullopt, std::nullopt);
    }
}

void AlarmRule::reset()
{
    // inForce goes back to the unconverted given settings and meterUnit is cleared, so the next
    // sample converts them again through useUnit; given keeps any unit an earlier first sample
    // filled in.
    states = {};
    meterLost = false;
    meterUnit.reset();
    inForce = given;
}

bool AlarmRule::isActive(int channel, AlarmKind kind) const
{
    return states[size_t(channel)].active[size_t(kind)];
}

bool AlarmRule::inAlarm(int channel) const
{
    const auto& a = states[size_t(channel)].active;
    // All four entries of the active array are checked, one per alarm kind.
    return a[0] || a[1] || a[2] || a[3];
}

void AlarmRule::begin(int channel, AlarmKind kind, const AlarmSample& sample, std::optional<double> reading,
                      std::optional<double> limit)
{
    active(channel, kind) = true;
    AlarmEvent event;
    event.begins = true;
    event.channel = channel;
    event.kind = kind;
    event.reading = reading;
    // Only a no-reading alarm carries the over-range bit, telling an OL reading from a missing
    // one; for other kinds it stays false.
    event.overRange = kind == AlarmKind::NoReading && ((sample.overRange >> channel) & 1);
    event.limit = limit;
    event.unit = sample.unit;
    event.time = sample.time;
    emit alarm(event);
}

void AlarmRule::end(int channel, AlarmKind kind, TDateTime time, std::optional<double> reading,
                    std::optional<double> limit)
{
    active(channel, kind) = false;
    AlarmEvent event;
    event.begins = false;
    event.channel = channel;
    event.kind = kind;
    event.reading = reading;
    event.limit = limit;
    // end gets no sample, so the unit is the meter's last one, else that of the limits in force,
    // else Celsius.
    event.unit = meterUnit.value_or(inForce.unit.value_or(TemperatureUnit::Celsius));
    event.time = time;
    emit alarm(event);
}
