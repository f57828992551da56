#include "alarm/HysteresisAcrossLimits.h"

namespace {

// Limits carry two decimals at most; closer than this they are equal.
constexpr double Tolerance = 1e-6;

} // namespace

bool hysteresisReachesAcrossLimits(const ChannelLimits& limits, double hysteresis)
{
    return limits.high && limits.low && *limits.high - hysteresis <= *limits.low + Tolerance;
}
