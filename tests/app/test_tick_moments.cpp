// From a tick (the wall clock's day count) to the moment it names and to the
// texts made of it, across both nights the clocks change: the time every
// line, JSON object, alarm program argument, file name and the schedule use.
#include "alarm/AlarmWording.h"
#include "app/DateTime.h"
#include "support/FakeClock.h"
#include "support/LocalZone.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

QDateTime iso(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// A wall clock's reading, even one the local zone skips.
TDateTime tickAt(const char* wallClock)
{
    const QString text = QString::fromLatin1(wallClock);
    return DateTime::fromQDateTime(QDateTime(QDate::fromString(text.left(10), Qt::ISODate),
                                             QTime::fromString(text.mid(11), Qt::ISODate), Qt::UTC));
}

} // namespace

// In Berlin in 2026 the clocks jump from 02:00 to 03:00 on 29 March and go
// back from 03:00 to 02:00 on 25 October.
TEST(TickMoment, NamesOneMomentAndItsTextsAroundTheClockChanges)
{
    const struct {
        const char* name;
        const char* zone;
        const char* tick;  // the wall clock
        const char* now;   // the clock when the tick is written
        const char* moment;
    } cases[] = {
        {"Ordinary", "Europe/Berlin", "2026-12-11T12:00:00", "2026-12-11T11:00:00.400Z", "2026-12-11T12:00:00+01:00"},
        {"LastSecondOfWinterTime", "Europe/Berlin", "2026-03-29T01:59:59", "2026-03-29T00:59:59.400Z",
         "2026-03-29T01:59:59+01:00"},
        {"FirstSecondOfSummerTime", "Europe/Berlin", "2026-03-29T03:00:00", "2026-03-29T01:00:00.400Z",
         "2026-03-29T03:00:00+02:00"},
        // No clock in Berlin shows 02:30 that night: one not yet set forward does.
        {"SkippedHour", "Europe/Berlin", "2026-03-29T02:30:00", "2026-03-29T01:30:00.400Z",
         "2026-03-29T02:30:00+01:00"},
        // 02:30 comes twice on 25 October: first in summer time, then an hour later in winter time.
        {"RepeatedHourFirstPass", "Europe/Berlin", "2026-10-25T02:30:00", "2026-10-25T00:30:00.400Z",
         "2026-10-25T02:30:00+02:00"},
        {"RepeatedHourSecondPass", "Europe/Berlin", "2026-10-25T02:30:00", "2026-10-25T01:30:00.400Z",
         "2026-10-25T02:30:00+01:00"},
        {"RepeatedHourReadLater", "Europe/Berlin", "2026-10-25T02:30:00", "2026-11-01T12:00:00Z",
         "2026-10-25T02:30:00+01:00"},
        // A maximum taken in summer time and reported after the clocks went back.
        {"SummerTickReadInWinter", "Europe/Berlin", "2026-10-24T12:00:00", "2026-10-25T12:00:00Z",
         "2026-10-24T12:00:00+02:00"},
        {"WinterTickReadInSummer", "Europe/Berlin", "2026-03-28T12:00:00", "2026-03-29T12:00:00Z",
         "2026-03-28T12:00:00+01:00"},
        {"Utc", "UTC", "2026-10-25T02:30:00", "2026-10-25T02:30:00.400Z", "2026-10-25T02:30:00+00:00"},
        {"HalfHourOffset", "Asia/Kolkata", "2026-12-11T12:00:00", "2026-12-11T06:30:00.400Z",
         "2026-12-11T12:00:00+05:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalZone zone(c.zone);
        const TDateTime tick = tickAt(c.tick);
        const QDateTime moment = DateTime::momentOf(tick, iso(c.now));
        EXPECT_EQ(DateTime::isoText(moment).toStdString(), c.moment);
        EXPECT_EQ(moment.toMSecsSinceEpoch(), iso(c.moment).toMSecsSinceEpoch()) << "the moment itself";
        // The wall clock's texts keep the tick's digits whatever the night.
        EXPECT_EQ(DateTime::wallText(tick, QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString(),
                  std::string(c.tick));
    }
}

TEST(TickMoment, ATickNoDateHoldsHasNoMomentAndNoText)
{
    for (const double tick : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 4.0e6}) {
        SCOPED_TRACE(tick);
        EXPECT_FALSE(DateTime::wallClock(tick).isValid());
        EXPECT_FALSE(DateTime::momentOf(tick).isValid());
        EXPECT_EQ(DateTime::isoText(tick), QString());
        EXPECT_EQ(DateTime::wallText(tick, QStringLiteral("yyyyMMdd-HHmmss")), QString());
    }
}

// The desktop program's alarm program is handed the time as tq612-cli prints
// it: in the repeated hour, the pass the clock is in.
TEST(TickMoment, AlarmProgramsGetThePassOfTheRepeatedHourTheClockIsIn)
{
    LocalZone berlin("Europe/Berlin");
    FakeClock clock;
    ScopedClock installed(clock);
    AlarmEvent event;
    event.channel = 0;
    event.kind = AlarmKind::High;
    event.reading = 26.4;
    event.limit = 26.0;
    event.time = tickAt("2026-10-25T02:30:00");
    for (const auto& [now, expected] : {std::pair{"2026-10-25T00:30:01Z", "2026-10-25T02:30:00+02:00"},
                                        std::pair{"2026-10-25T01:30:01Z", "2026-10-25T02:30:00+01:00"}}) {
        SCOPED_TRACE(now);
        clock.current = iso(now).toLocalTime();
        EXPECT_EQ(AlarmWording::programArguments(event).join(' ').toStdString(),
                  std::string("ALARM T1 high 26.4 26.0 ") + expected);
    }
}
