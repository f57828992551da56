/*
 * Declares the three scheduling options and reads them into a RunSchedule::Plan, or returns the
 * message of the first bad value. readSchedule settles the start first, which is now unless
 * --start-at is given, because --duration and --until are both checked against it. readTime
 * accepts either a bare time of day or a date and time with optional seconds and zone. The two
 * optionals of Time tell which form was given.
 */
#include "ScheduleOptions.h"

#include <QRegularExpression>

namespace cli {

namespace {

const QString StartAt = QStringLiteral("start-at");
const QString Duration = QStringLiteral("duration");
const QString Until = QStringLiteral("until");

// A start asked for a time of day just past is meant now, not tomorrow: cron
// starting `--start-at 22:00` at 22:00 may come a few seconds late.
constexpr qint64 JustPastSeconds = 60;
// The last year a time stamp of ours can hold (YYYY).
constexpr int LastYear = 9999;

// readTime sets exactly one of the two: ofDay for HH:MM[:SS], moment for a date and time.
struct Time {
    std::optional<QTime> ofDay;
    std::optional<QDateTime> moment;
};

std::optional<Time> readTime(const QString& given)
{
    const QString text = given.trimmed();
    static const QRegularExpression timeOfDay(QStringLiteral("^\\d\\d:\\d\\d(:\\d\\d)?$"));
    if (timeOfDay.match(text).hasMatch()) {
        // A length of 5 means no seconds. The pattern checks only the digits, so "25:00" gets past
        // it, fails isValid and gives nullopt.
        const QTime t = QTime::fromString(text, text.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
        return t.isValid() ? std::optional<Time>(Time{t, {}}) : std::nullopt;
    }
    static const QRegularExpression dateTime(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d[T ]\\d\\d:\\d\\d(:\\d\\d)?(Z|[+-]\\d\\d:\\d\\d)?$"));
    if (!dateTime.match(text).hasMatch())
        return std::nullopt;
    QString iso = text;
    // Index 10 lies between date and time; a space there becomes 'T' so both spellings parse
    // alike.
    iso[10] = QLatin1Char('T');
    // Without Z or an offset, Qt::ISODate reads the text as local time.
    const QDateTime moment = QDateTime::fromString(iso, Qt::ISODate);
    return moment.isValid() ? std::optional<Time>(Time{{}, moment}) : std::nullopt;
}

} // namespace

QList<QCommandLineOption> scheduleOptions()
{
    return {
        {StartAt,
         QStringLiteral("Start taking samples at TIME: HH:MM[:SS] (the next one) or YYYY-MM-DDTHH:MM[:SS]."),
         QStringLiteral("TIME")},
        {Duration, QStringLiteral("Stop SECONDS after the start."), QStringLiteral("SECONDS")},
        {Until, QStringLiteral("Stop at TIME: HH:MM[:SS] (the next one after the start) or YYYY-MM-DDTHH:MM[:SS]."),
         QStringLiteral("TIME")},
    };
}

std::variant<RunSchedule::Plan, QString> readSchedule(const QCommandLineParser& parser, const QDateTime& now)
{
    RunSchedule::Plan plan;
    QDateTime start = now;
    if (parser.isSet(StartAt)) {
        const auto t = readTime(parser.value(StartAt));
        if (!t)
            return QStringLiteral("--start-at must be HH:MM, HH:MM:SS or YYYY-MM-DDTHH:MM[:SS]");
        if (t->moment) {
            if (*t->moment < now)
                return QStringLiteral("--start-at %1 has passed").arg(parser.value(StartAt));
            start = *t->moment;
        } else {
            // The search starts a minute back. With now 22:00:30 and --start-at 22:00, it finds
            // today's 22:00, which is raised to now instead of waiting a day.
            start = RunSchedule::nextTimeOfDay(*t->ofDay, now.addSecs(-JustPastSeconds));
            if (start < now)
                start = now;
        }
        plan.startAt = start;
    }
    if (parser.isSet(Duration)) {
        bool ok = false;
        // toLongLong fails on fractions and words, so "1.5" and "ten" are refused; 0 and negatives
        // fail the test below.
        const qint64 seconds = parser.value(Duration).trimmed().toLongLong(&ok);
        if (!ok || seconds < 1)
            return QStringLiteral("--duration must be a whole number of seconds, at least 1");
        // An end no clock can tell would end the run at its first look.
        if (!start.addSecs(seconds).isValid() || start.addSecs(seconds).date().year() > LastYear)
            return QStringLiteral("--duration %1 ends beyond any date").arg(parser.value(Duration).trimmed());
        plan.durationSeconds = seconds;
    }
    if (parser.isSet(Until)) {
        const auto t = readTime(parser.value(Until));
        if (!t)
            return QStringLiteral("--until must be HH:MM, HH:MM:SS or YYYY-MM-DDTHH:MM[:SS]");
        // Only a full date and time can be compared with the start here; a bare time of day is not
        // checked.
        if (t->moment && *t->moment <= start)
            return QStringLiteral("--until %1 is not after the start").arg(parser.value(Until));
        // Just one of the two is set, matching the form readTime found.
        plan.stopAt = t->moment;
        plan.stopAtTime = t->ofDay;
    }
    return plan;
}

} // namespace cli
