#pragma once
// Limits of one channel that contradict each other: the low limit plus the
// hysteresis reaches the high limit, so that a reading that ends one alarm
// already begins the other (with 25 and 26 and a hysteresis of 5, a high
// alarm at 27 never ends: 22 is a low alarm instead). The command line and
// the Alarms dialog refuse such limits.

#include "alarm/AlarmSettings.h"

#include <optional>

struct LimitContradiction {
    int channel = 0;  // 0 to 3
    // The low limit is not even below the high one, whatever the hysteresis.
    bool crossed = false;
    // Set when the limits contradict each other only while the meter shows
    // this unit (some of them, or the hysteresis, are in the meter's unit).
    std::optional<TemperatureUnit> onlyIn;
};

namespace AlarmRules {

// The first channel whose limits contradict each other with the meter in
// `meterUnit`; when it is not known, in either unit it can show.
std::optional<LimitContradiction> contradiction(const AlarmSettings& settings,
                                                std::optional<TemperatureUnit> meterUnit = std::nullopt);

} // namespace AlarmRules
