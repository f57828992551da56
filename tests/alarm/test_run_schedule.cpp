// A run that starts and ends by itself, on a fake clock: from 22:00 to 06:00,
// for a duration, for a number of samples, or from the first alarm on; and on
// the nights the clocks change.
#include "realtime/RunSchedule.h"
#include "support/FakeClock.h"
#include "support/LocalZone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Plan = RunSchedule::Plan;
using State = RunSchedule::State;
using Ending = RunSchedule::Ending;

// All at() times fall on this day; dayOffset moves to the days after it.
const QDate Day(2026, 12, 10);

QDateTime at(const QString& hhmmss, int dayOffset = 0)
{
    // This builds a local date and time, so it follows whatever local zone the test has set.
    return QDateTime(Day.addDays(dayOffset), QTime::fromString(hhmmss, QStringLiteral("HH:mm:ss")));
}

// Takes a sample every `everySeconds` on the fake clock until `until`, as a
// run's ticks would, and returns the times of those the schedule took.
QList<QDateTime> tick(RunSchedule& schedule, FakeClock& clock, const QDateTime& until, int everySeconds = 60)
{
    // The clock is advanced before each check, so the starting moment itself is never sampled.
    // With a run beginning at 10:00 and 60 s steps, the first sample is at 10:01.
    QList<QDateTime> taken;
    while (clock.current < until) {
        clock.advance(everySeconds * 1000);
        // check comes before takesSampleAt, so a start or an end due at this moment takes effect
        // before the sample is decided. A tick landing exactly on the end is therefore not taken.
        schedule.check();
        if (schedule.takesSampleAt(clock.current)) {
            taken << clock.current;
            // Reporting each taken sample is what lets a sample-count plan reach its end.
            schedule.sampleTaken();
        }
    }
    return taken;
}

// What the schedule said.
struct Heard {
    QList<QDateTime> started;
    QList<Ending> ended;
    explicit Heard(RunSchedule& schedule)
    {
        QObject::connect(&schedule, &RunSchedule::started, [this](const QDateTime& at) { started << at; });
        QObject::connect(&schedule, &RunSchedule::ended, [this](Ending why) { ended << why; });
    }
};

// The member order matters: clock is constructed before useIt, which installs it, and is destroyed
// after useIt stops using it.
struct ScheduleTest : ::testing::Test {
    FakeClock clock;
    ScopedClock useIt{clock};
};

TEST_F(ScheduleTest, OvernightFromTenToSixTakesTheSamplesBetweenAndNoneOther)
{
    clock.current = at("18:30:00");
    Plan plan;
    plan.startAt = at("22:00:00");
    plan.stopAtTime = QTime(6, 0);
    RunSchedule schedule(plan);
    Heard heard(schedule);
    schedule.begin();
    // Before 22:00 begin only waits; the start comes from a later check.
    EXPECT_EQ(schedule.state(), State::Waiting);

    // The ticks run to 09:00 the next morning, well past the 06:00 end, to show no sample follows
    // it.
    const QList<QDateTime> taken = tick(schedule, clock, at("09:00:00", 1));
    ASSERT_EQ(heard.started.size(), 1);
    EXPECT_EQ(heard.started[0], at("22:00:00"));
    ASSERT_EQ(heard.ended.size(), 1);
    EXPECT_EQ(heard.ended[0], Ending::StopTime);
    EXPECT_EQ(schedule.endsAt(), at("06:00:00", 1));
    // From 22:00 to 05:59 inclusive is 8 hours of one sample a minute, 480 samples. The 06:00 tick
    // is not taken because the run has ended.
    ASSERT_EQ(taken.size(), 8 * 60);
    EXPECT_EQ(taken.front(), at("22:00:00"));
    EXPECT_EQ(taken.back(), at("05:59:00", 1));
}

// What ends a started run; each run starts at 10:00:00 with a sample every 60 s.
struct EndCase {
    const char* name;
    Plan plan;
    // This is the number of samples taken before the end. The tick at the end itself is not
    // counted.
    int samples;
    Ending why;
};

std::ostream& operator<<(std::ostream& os, const EndCase& c)
{
    return os << c.name;
}

Plan planOf(std::optional<qint64> seconds, std::optional<int> count, std::optional<QDateTime> stopAt,
            std::optional<QTime> stopAtTime = {})
{
    Plan p;
    p.durationSeconds = seconds;
    p.sampleCount = count;
    p.stopAt = stopAt;
    p.stopAtTime = stopAtTime;
    return p;
}

// With samples from 10:01 on, a 3600 s duration takes 10:01 to 10:59, which is 59. A stop at 10:30
// takes 29, and a stop at 10:05 takes 4. A 09:00 that has passed means 09:00 tomorrow, 23 hours
// on, which is 23*60-1. Of two limits, the earlier one wins and names the ending.
const EndCase EndCases[] = {
    {"Duration", planOf(3600, {}, {}), 59, Ending::Duration},
    {"Count", planOf({}, 10, {}), 10, Ending::Count},
    {"StopMoment", planOf({}, {}, at("10:30:00")), 29, Ending::StopTime},
    {"StopTimeOfDayLaterToday", planOf({}, {}, {}, QTime(10, 5)), 4, Ending::StopTime},
    {"StopTimeOfDayThatHasPassedMeansTomorrow", planOf({}, {}, {}, QTime(9, 0)), 23 * 60 - 1, Ending::StopTime},
    {"DurationBeforeStopTime", planOf(120, {}, at("11:00:00")), 1, Ending::Duration},
    {"StopTimeBeforeDuration", planOf(7200, {}, at("10:02:00")), 1, Ending::StopTime},
    {"CountBeforeDuration", planOf(7200, 3, {}), 3, Ending::Count},
};

class ScheduleEnds : public ScheduleTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ScheduleEnds, AtTheFirstOfItsLimits)
{
    // The plan has no start moment, so begin goes straight to Running at 10:00.
    clock.current = at("10:00:00");
    RunSchedule schedule(GetParam().plan);
    Heard heard(schedule);
    schedule.begin();
    EXPECT_EQ(schedule.state(), State::Running);
    EXPECT_EQ(schedule.startedAt(), at("10:00:00"));
    // The ticks run for two days, long enough for the latest end, 09:00 tomorrow.
    const QList<QDateTime> taken = tick(schedule, clock, at("10:00:00", 2));
    EXPECT_EQ(taken.size(), GetParam().samples);
    ASSERT_EQ(heard.ended.size(), 1);
    EXPECT_EQ(heard.ended[0], GetParam().why);
    EXPECT_EQ(schedule.state(), State::Ended);
}

INSTANTIATE_TEST_SUITE_P(Plans, ScheduleEnds, ::testing::ValuesIn(EndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScheduleTest, TheFirstAlarmStartsARunThatWaitsForIt)
{
    clock.current = at("12:00:00");
    Plan plan;
    plan.startOnAlarm = true;
    // With startOnAlarm set, the alarm and the start moment both start the run, and the earlier of
    // the two wins.
    plan.startAt = at("20:00:00");  // whichever comes first
    plan.durationSeconds = 600;
    RunSchedule schedule(plan);
    Heard heard(schedule);
    schedule.begin();
    clock.advance(3600 * 1000);
    schedule.check();
    // At 13:00 the run is still waiting for 20:00, so no sample is taken.
    EXPECT_FALSE(schedule.takesSampleAt(clock.current));
    schedule.alarmBegan();
    ASSERT_EQ(heard.started.size(), 1);
    EXPECT_EQ(heard.started[0], at("13:00:00"));
    // The duration counts from the alarm's moment, 13:00 + 600 s.
    EXPECT_EQ(schedule.endsAt(), at("13:10:00"));
    // A later alarm does not start it again.
    schedule.alarmBegan();
    EXPECT_EQ(heard.started.size(), 1);
}

TEST_F(ScheduleTest, AnAlarmDoesNotStartARunThatWaitsOnlyForItsTime)
{
    clock.current = at("12:00:00");
    Plan plan;
    plan.startAt = at("20:00:00");
    RunSchedule schedule(plan);
    schedule.begin();
    schedule.alarmBegan();
    // Without startOnAlarm, an alarm leaves the wait for 20:00 as it was.
    EXPECT_EQ(schedule.state(), State::Waiting);
}

TEST_F(ScheduleTest, AMachineThatSleptPastTheWholeRunStartsAndEndsItWithoutASample)
{
    clock.current = at("21:00:00");
    Plan plan;
    plan.startAt = at("22:00:00");
    plan.durationSeconds = 3600;
    RunSchedule schedule(plan);
    Heard heard(schedule);
    schedule.begin();
    // The clock jumps from 21:00 to 02:00, past both the 22:00 start and the 23:00 end.
    clock.advance(5 * 3600 * 1000);  // woke at 02:00
    EXPECT_FALSE(schedule.takesSampleAt(clock.current));
    EXPECT_EQ(heard.started.size(), 1);
    // The start and the end are each reported once, and no sample falls between them.
    EXPECT_EQ(heard.ended.size(), 1);
}

// --until 10:00:01 read at 10:00:00, and the meter answered at 10:00:02: the
// run ends as it begins, not with a signal no loop hears later.
TEST_F(ScheduleTest, AnEndThatPassedBeforeTheBeginningEndsTheRunThereAndThen)
{
    const struct {
        const char* name;
        Plan plan;
        Ending why;
    } cases[] = {
        {"StopMomentPassed", planOf({}, {}, at("10:00:01")), Ending::StopTime},
        {"DurationPassed", planOf(1, {}, {}), Ending::Duration},
        // An end no clock can tell: the run cannot go on.
        {"DurationBeyondAnyDate", planOf(std::numeric_limits<qint64>::max(), 3, {}), Ending::Duration},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.current = at("10:00:00");
        Plan plan = c.plan;
        plan.startAt = at("10:00:00");
        RunSchedule schedule(plan);
        Heard heard(schedule);
        // The clock is 2 s past the start before begin, so every end in the cases has already
        // passed when the run begins.
        clock.advance(2000);
        // begin itself must see the passed end and report both started and ended at once.
        schedule.begin();
        EXPECT_EQ(schedule.state(), State::Ended);
        EXPECT_EQ(heard.started.size(), 1);
        // The max qint64 duration cannot be added to any date, so the run ends with Duration even
        // though its count of 3 was never reached.
        EXPECT_EQ(heard.ended, QList<Ending>{c.why});
        EXPECT_FALSE(schedule.takesSampleAt(clock.current));
    }
}

// A suspend or a clock set forward is noticed within a minute: the schedule
// never sleeps longer, however far its moment (a start 30 days ahead would
// overflow the timer's milliseconds).
TEST_F(ScheduleTest, LooksAtTheClockAtLeastOnceAMinuteHoweverFarItsMoment)
{
    // QTimer intervals are int milliseconds, whose maximum is about 24.8 days. Every interval here
    // from 25 days up would not fit, yet the wake timer stays at a minute or less.
    for (const qint64 ahead : {qint64(7200), qint64(25) * 86400, qint64(30) * 86400, qint64(400) * 86400}) {
        SCOPED_TRACE(ahead);
        clock.current = at("10:00:00");
        // Both waits are checked: the wait for a start moment and the wait for a run's end.
        for (const bool waitingToStart : {true, false}) {
            Plan plan;
            if (waitingToStart)
                plan.startAt = clock.current.addSecs(ahead);
            else
                plan.durationSeconds = ahead;
            RunSchedule schedule(plan);
            schedule.begin();
            ASSERT_EQ(schedule.state(), waitingToStart ? State::Waiting : State::Running);
            // findChild returns the schedule's first QTimer child, which the test takes to be its
            // wake timer.
            const QTimer* wake = schedule.findChild<QTimer*>();
            ASSERT_TRUE(wake);
            EXPECT_TRUE(wake->isActive());
            EXPECT_GT(wake->remainingTime(), 0);
            EXPECT_LE(wake->remainingTime(), 60000);
        }
    }
}

TEST(ScheduleOnTheRealClock, WakesItselfWithoutSamples)
{
    // A lost meter takes no samples: the schedule still starts and ends on time.
    Plan plan;
    // This test uses no ScopedClock, so it runs on the real clock. The start is 200 ms ahead and
    // lasts 1 s, and no ticks or samples are driven.
    plan.startAt = QDateTime::currentDateTime().addMSecs(200);
    plan.durationSeconds = 1;
    RunSchedule schedule(plan);
    Heard heard(schedule);
    schedule.begin();
    QElapsedTimer waited;
    waited.start();
    // Each pass waits up to 50 ms for events. The 10 s cap makes a schedule that never wakes fail
    // rather than hang.
    while (heard.ended.isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(heard.started.size(), 1);
    ASSERT_EQ(heard.ended.size(), 1);
    // The start is not reported early.
    EXPECT_GE(QDateTime::currentDateTime(), *plan.startAt);
    EXPECT_EQ(heard.ended[0], Ending::Duration);
}

TEST(ScheduleTimeOfDay, IsTheNextOneAfterTheMomentGiven)
{
    EXPECT_EQ(RunSchedule::nextTimeOfDay(QTime(6, 0), at("22:00:00")), at("06:00:00", 1));
    EXPECT_EQ(RunSchedule::nextTimeOfDay(QTime(22, 0), at("21:59:59")), at("22:00:00"));
    // The result is strictly after the given moment: a moment exactly at 22:00 gives 22:00 on the
    // next day.
    EXPECT_EQ(RunSchedule::nextTimeOfDay(QTime(22, 0), at("22:00:00")), at("22:00:00", 1));
}

// ---- the nights the clocks change --------------------------------------------------------------
// In Berlin in 2026 the clocks jump from 02:00 to 03:00 on 29 March and go
// back from 03:00 to 02:00 on 25 October.

QDateTime moment(const char* isoWithOffset)
{
    // The offset in the text fixes the instant. QDateTime equality compares instants, so these
    // compare correctly with local times.
    return QDateTime::fromString(QString::fromLatin1(isoWithOffset), Qt::ISODate);
}

TEST(ScheduleTimeOfDay, ATimeTheClocksSkipIsTheMomentTheyJump)
{
    // Berlin is the local zone for the rest of this test.
    LocalZone berlin("Europe/Berlin");
    const struct {
        const char* time;
        const char* after;
        const char* next;
    } cases[] = {
        {"02:30:00", "2026-03-28T22:00:00+01:00", "2026-03-29T03:00:00+02:00"},
        {"02:00:00", "2026-03-28T22:00:00+01:00", "2026-03-29T03:00:00+02:00"},
        {"02:59:59", "2026-03-28T22:00:00+01:00", "2026-03-29T03:00:00+02:00"},
        // Today's has passed; tomorrow's is skipped.
        {"02:30:00", "2026-03-28T03:00:00+01:00", "2026-03-29T03:00:00+02:00"},
        {"03:00:00", "2026-03-28T22:00:00+01:00", "2026-03-29T03:00:00+02:00"},
        {"06:00:00", "2026-03-28T22:00:00+01:00", "2026-03-29T06:00:00+02:00"},
        {"02:30:00", "2026-03-29T03:10:00+02:00", "2026-03-30T02:30:00+02:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " after " + c.after);
        // toLocalTime turns the moment into Berlin wall-clock time before asking for the next time
        // of day.
        const QDateTime next = RunSchedule::nextTimeOfDay(QTime::fromString(QLatin1String(c.time), Qt::ISODate),
                                                          moment(c.after).toLocalTime());
        ASSERT_TRUE(next.isValid());
        // The result is rewritten with its own offset so that the ISO text carries it, showing
        // whether +01:00 or +02:00 applied.
        EXPECT_EQ(next.toOffsetFromUtc(next.offsetFromUtc()).toString(Qt::ISODate).toStdString(), c.next);
    }
}

TEST_F(ScheduleTest, ARunUntilATimeOfDayKeepsToTheWallClockOnTheNightsItChanges)
{
    // Berlin is the local zone, so the fake clock and the stop time of day follow its wall clock.
    LocalZone berlin("Europe/Berlin");
    const struct {
        const char* name;
        const char* start;
        QTime until;
        const char* end;
    } cases[] = {
        {"OvernightIntoSummerTime", "2026-03-28T22:00:00+01:00", QTime(6, 0), "2026-03-29T06:00:00+02:00"},
        {"OvernightIntoWinterTime", "2026-10-24T22:00:00+02:00", QTime(6, 0), "2026-10-25T06:00:00+01:00"},
        {"UntilATimeTheClocksSkip", "2026-03-28T22:00:00+01:00", QTime(2, 30), "2026-03-29T03:00:00+02:00"},
        {"UntilATimeSkippedTomorrow", "2026-03-28T03:00:00+01:00", QTime(2, 30), "2026-03-29T03:00:00+02:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.current = moment(c.start).toLocalTime();
        Plan plan;
        plan.stopAtTime = c.until;
        RunSchedule schedule(plan);
        Heard heard(schedule);
        schedule.begin();
        const QDateTime end = moment(c.end);
        // The end is compared as an instant: 06:00 on the wall clock, whichever offset holds that
        // night.
        ASSERT_EQ(schedule.endsAt(), end);
        // A sample a minute, every one of them until the end and none after.
        const QList<QDateTime> taken = tick(schedule, clock, end.addSecs(3600));
        // Samples start a minute after the start and stop before the end. Into summer time,
        // 22:00+01 to 06:00+02 is 7 real hours, so 419. Into winter time it is 9 hours, so 539.
        // Until a skipped 02:30 it is 4 hours, so 239. From 03:00 on the 28th it is 23 hours, so
        // 1379.
        EXPECT_EQ(taken.size(), moment(c.start).secsTo(end) / 60 - 1);
        EXPECT_EQ(heard.ended, QList<Ending>{Ending::StopTime});
    }
}

} // namespace
