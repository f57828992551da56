// How tq612-cli live reads an alarm limit and a time: the forms a user types.
#include "live/AlarmOptions.h"
#include "live/ScheduleOptions.h"
#include "alarm/AlarmRule.h"

#include <gtest/gtest.h>

namespace {

constexpr auto C = TemperatureUnit::Celsius;
constexpr auto F = TemperatureUnit::Fahrenheit;

TEST(AlarmLimitText, ReadsTheFormsAUserTypes)
{
    struct Case {
        const char* text;
        int channel;
        bool high;
        double degrees;
        std::optional<TemperatureUnit> unit;
    };
    const Case cases[] = {
        {"T1>26", 0, true, 26.0, {}},
        {"T2<-18", 1, false, -18.0, {}},
        {"t3 < 5.5 °C", 2, false, 5.5, C},
        {"T4>78.8F", 3, true, 78.8, F},
        {"T4 > -0.4 f", 3, true, -0.4, F},
        {"T1>+.5", 0, true, 0.5, {}},
        {"T1>26.", 0, true, 26.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto limit = cli::parseAlarmLimit(QString::fromUtf8(c.text));
        ASSERT_TRUE(limit);
        EXPECT_EQ(limit->channel, c.channel);
        EXPECT_EQ(limit->high, c.high);
        EXPECT_EQ(limit->degrees, c.degrees);
        EXPECT_EQ(limit->unit, c.unit);
    }
    for (const char* wrong : {"T0>1", "T5<1", "T1>>2", "T1>", "T1=26", "T1>1e3", "T1>26K", "T1>26CC", "26>T1", "T1>2 6"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(cli::parseAlarmLimit(QString::fromUtf8(wrong)));
    }
}

// The plan of `args` (after "live") with the clock at 2026-12-10 10:00:00 local time.
RunSchedule::Plan planOf(const QStringList& args)
{
    QCommandLineParser parser;
    parser.addOptions(cli::scheduleOptions());
    parser.addPositionalArgument(QStringLiteral("live"), {});
    EXPECT_TRUE(parser.parse(QStringList{"tq612-cli", "live"} + args)) << parser.errorText().toStdString();
    const auto plan = cli::readSchedule(parser, QDateTime(QDate(2026, 12, 10), QTime(10, 0)));
    EXPECT_TRUE(std::holds_alternative<RunSchedule::Plan>(plan)) << std::get<QString>(plan).toStdString();
    return std::holds_alternative<RunSchedule::Plan>(plan) ? std::get<RunSchedule::Plan>(plan) : RunSchedule::Plan{};
}

QDateTime local(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

TEST(ScheduleText, ATimeOfDayIsTheNextOneAndADateTimeIsThatMoment)
{
    struct Case {
        QStringList args;
        std::optional<QDateTime> startAt;
    };
    const Case cases[] = {
        {{"--start-at", "22:00"}, local(10, 22, 0)},
        {{"--start-at", "09:58"}, local(11, 9, 58)},
        // A few seconds late, as cron may be: now, not tomorrow.
        {{"--start-at", "09:59:30"}, local(10, 10, 0)},
        {{"--start-at", "2026-12-11T06:00"}, local(11, 6, 0)},
        {{"--start-at", "2026-12-11 06:00:30"}, local(11, 6, 0, 30)},
        {{"--start-at", "2030-01-01T00:00:00Z"}, QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC)},
        {{"--start-at", "2030-01-01T01:00:00+01:00"}, QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC)},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const RunSchedule::Plan plan = planOf(c.args);
        EXPECT_EQ(plan.startAt, c.startAt);
    }
}

TEST(ScheduleText, UntilATimeOfDayIsTheNextOneAfterTheStart)
{
    const RunSchedule::Plan overnight = planOf({"--start-at", "22:00", "--until", "06:00", "--duration", "3600"});
    EXPECT_EQ(overnight.stopAtTime, QTime(6, 0));
    EXPECT_FALSE(overnight.stopAt);
    EXPECT_EQ(overnight.durationSeconds, 3600);
    const RunSchedule::Plan moment = planOf({"--until", "2026-12-11T06:00"});
    EXPECT_EQ(moment.stopAt, local(11, 6, 0));
    EXPECT_FALSE(moment.stopAtTime);
}

// ---- the unit of each limit, from the options to the rule -----------------------------------

// The alarm settings of `args` (after "live"), or why they are refused.
std::variant<std::optional<cli::AlarmOptions>, QString> alarmsOf(const QStringList& args)
{
    QCommandLineParser parser;
    parser.addOptions(cli::alarmOptions());
    EXPECT_TRUE(parser.parse(QStringList{"tq612-cli"} + args)) << parser.errorText().toStdString();
    return cli::readAlarmOptions(parser);
}

TEST(AlarmOptionUnits, EachLimitKeepsItsOwnUnitAndOneWithoutIsInTheMeters)
{
    struct Case {
        QStringList args;
        TemperatureUnit meter;
        QList<std::array<float, 4>> samples;
        QStringList events;  // "ALARM T3 low -12/0": reading and limit in the meter's unit
        // Limits converted from a unit other than the meter's first one, and said so.
        int converted = 0;
    };
    const Case cases[] = {
        // The meter never changed unit: T3<0 is 0 °C on a meter in °C, 0 °F on one in °F.
        {{"--alarm", "T3<0", "--alarm", "T1>80F"}, C, {{26.6f, 20, 0.1f, 20}, {26.7f, 20, -12, 20}},
         {"ALARM T1 high 26.7/26.6667", "ALARM T3 low -12/0"}},
        {{"--alarm", "T3<0", "--alarm", "T1>80F"}, F, {{80, 20, 10, 20}, {80.1f, 20, -0.5f, 20}},
         {"ALARM T1 high 80.1/80", "ALARM T3 low -0.5/0"}},
        {{"--alarm", "T1>26C", "--alarm", "T2>80"}, F, {{78.8f, 80, 20, 20}, {78.9f, 80.1f, 20, 20}},
         {"ALARM T1 high 78.9/78.8", "ALARM T2 high 80.1/80"}},
        {{"--alarm", "T1>26C", "--alarm", "T2>80"}, C, {{26, 80, 20, 20}, {26.1f, 80.1f, 20, 20}},
         {"ALARM T1 high 26.1/26", "ALARM T2 high 80.1/80"}},
        // One channel's two limits in two units.
        {{"--alarm", "T1<20C", "--alarm", "T1>80F"}, F, {{67.9f, 20, 20, 20}, {80.1f, 20, 20, 20}},
         {"ALARM T1 low 67.9/68", "ALARM T1 high 80.1/80", "CLEAR T1 low 80.1/68"}},
        // Limits all in °F give the hysteresis °F too: 0.9 °F is 0.5 °C.
        {{"--alarm", "T1>78.8F", "--alarm-hysteresis", "0.9"}, C, {{26.1f, 20, 20, 20}, {25.5f, 20, 20, 20}, {25.4f, 20, 20, 20}},
         {"ALARM T1 high 26.1/26", "CLEAR T1 high 25.4/26"}, 1},
        // In mixed units the hysteresis is the meter's.
        {{"--alarm", "T1>26", "--alarm", "T2<0C", "--alarm-hysteresis", "1"}, F,
         {{26.1f, 40, 20, 20}, {25.0f, 40, 20, 20}, {24.9f, 40, 20, 20}},
         {"ALARM T1 high 26.1/26", "CLEAR T1 high 24.9/26"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.args.join(' ') + (c.meter == C ? " on a meter in °C" : " on a meter in °F")).toStdString());
        const auto options = alarmsOf(c.args);
        ASSERT_TRUE(std::holds_alternative<std::optional<cli::AlarmOptions>>(options)) << std::get<QString>(options).toStdString();
        AlarmRule rule(std::get<std::optional<cli::AlarmOptions>>(options)->settings);
        QStringList heard;
        QObject::connect(&rule, &AlarmRule::alarm, [&](const AlarmEvent& e) {
            heard << QStringLiteral("%1 T%2 %3 %4/%5")
                         .arg(e.begins ? "ALARM" : "CLEAR")
                         .arg(e.channel + 1)
                         .arg(alarmKindText(e.kind))
                         .arg(*e.reading)
                         .arg(*e.limit);
        });
        int converted = 0;
        QObject::connect(&rule, &AlarmRule::limitsConverted, [&] { ++converted; });
        for (int i = 0; i < c.samples.size(); ++i) {
            AlarmSample sample;
            sample.time = 46143.5 + i * DateTime::OneSecond;
            sample.readings = c.samples[i];
            sample.unit = c.meter;
            rule.takeSample(sample);
        }
        EXPECT_EQ(heard, c.events);
        // Mixed units are no conversion to speak of: the meter kept its unit.
        EXPECT_EQ(converted, c.converted);
    }
}

} // namespace
