#include "app/DateTime.h"

#include "app/Clock.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {
// 30 December 1899 as a constant expression, so it is ready before any
// static initialiser that converts a date runs.
constexpr QDate Epoch = QDate::fromJulianDay(2415019);
constexpr qint64 DayMs = 86400 * 1000;

// The local zone's offset from UTC at a moment, in seconds.
int localOffsetAt(qint64 msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::LocalTime).offsetFromUtc();
}

} // namespace

namespace DateTime {

TDateTime fromQDateTime(const QDateTime& dt)
{
    const double days = Epoch.daysTo(dt.date());
    const double msOfDay = dt.time().msecsSinceStartOfDay();
    return days + msOfDay / (SecondsPerDay * 1000.0);
}

WallClock wallClock(TDateTime tick)
{
    if (!std::isfinite(tick) || std::abs(tick) > 3.0e6)
        return {};
    // Round to whole milliseconds first so that 0.9999999 of a day does not
    // show as 23:59:59.999 when it was stored as midnight.
    const double totalMs = std::round(tick * SecondsPerDay * 1000.0);
    const double dayMs = SecondsPerDay * 1000.0;
    const double days = std::floor(totalMs / dayMs);
    const int msOfDay = static_cast<int>(totalMs - days * dayMs);
    return {Epoch.addDays(static_cast<qint64>(days)), QTime::fromMSecsSinceStartOfDay(msOfDay)};
}

QString wallText(TDateTime tick, const QString& format)
{
    const WallClock wall = wallClock(tick);
    if (!wall.isValid())
        return {};
    // In UTC every wall time exists, so no night of the local zone can void it.
    return QDateTime(wall.date, wall.time, Qt::UTC).toString(format);
}

QDateTime momentOf(TDateTime tick, const QDateTime& now)
{
    const WallClock wall = wallClock(tick);
    if (!wall.isValid())
        return {};
    const qint64 wallAsUtc = QDateTime(wall.date, wall.time, Qt::UTC).toMSecsSinceEpoch();
    // The offsets a day either side; an offset fits the wall time when the
    // zone has it at the moment it names. Two fit in the repeated hour, none
    // in the skipped one.
    const int before = localOffsetAt(wallAsUtc - DayMs);
    const int after = localOffsetAt(wallAsUtc + DayMs);
    std::optional<QDateTime> best;
    for (const int offset : {before, after}) {
        if (localOffsetAt(wallAsUtc - offset * 1000LL) != offset)
            continue;
        const QDateTime moment(wall.date, wall.time, Qt::OffsetFromUTC, offset);
        if (!best || std::llabs(moment.msecsTo(now)) < std::llabs(best->msecsTo(now)))
            best = moment;
    }
    return best ? *best : QDateTime(wall.date, wall.time, Qt::OffsetFromUTC, before);
}

QDateTime momentOf(TDateTime tick)
{
    return momentOf(tick, Clock::current().now());
}

QString isoText(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    const int offset = moment.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
           + QStringLiteral("%1%2:%3")
                 .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                 .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                 .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString isoText(TDateTime tick)
{
    return isoText(momentOf(tick));
}

} // namespace DateTime
