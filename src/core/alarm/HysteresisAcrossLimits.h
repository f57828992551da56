#pragma once
// Limits that contradict each other through the hysteresis: an alarm above
// the high limit ends only below high - hysteresis; when that lies at or
// under the low limit, the only way out of the high alarm is into the low
// one (and the low one's way out, low + hysteresis, into the high one).

#include "alarm/AlarmSettings.h"

// Both limits set and the hysteresis reaching across from one to the other.
bool hysteresisReachesAcrossLimits(const ChannelLimits& limits, double hysteresis);
