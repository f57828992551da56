// Limits that contradict each other through the hysteresis: the Alarms
// dialog refuses them, as an alarm above could end only in the alarm below.
#include "alarm/LimitContradiction.h"

#include <gtest/gtest.h>

TEST(LimitContradiction, OnlyBothLimitsCloserThanTheHysteresisContradict)
{
    struct Case {
        const char* name;
        ChannelLimits limits;
        double hysteresis;
        bool contradict;
    };
    const Case cases[] = {
        {"apart by more than the hysteresis", {26.0, 25.0}, 0.5, false},
        {"an alarm above ends just at the low limit", {26.0, 25.5}, 0.5, true},
        {"closer than the hysteresis", {26.0, 25.8}, 0.5, true},
        {"no hysteresis", {26.0, 25.9}, 0.0, false},
        {"converted limits with two decimals", {78.8, 77.9}, 0.9, true},
        {"a high limit alone", {26.0, std::nullopt}, 100.0, false},
        {"a low limit alone", {std::nullopt, 25.0}, 100.0, false},
    };
    for (const Case& c : cases) {
        AlarmSettings settings;
        settings.unit = TemperatureUnit::Celsius;   // as the dialog gives them
        settings.hysteresis = c.hysteresis;
        settings.limits[2] = c.limits;
        const std::optional<LimitContradiction> clash = AlarmRules::contradiction(settings);
        EXPECT_EQ(clash.has_value(), c.contradict) << c.name;
        if (clash)
            EXPECT_EQ(clash->channel, 2) << c.name;
    }
}
