#pragma once
// The program's date-time, and the one way from it to a moment and its texts.
// A tick is days since 30 December 1899 by the local wall clock, the fraction
// being the time of day. Chart X values, sample stamps and data set starts all
// use it, so files written by the program keep this form.
//
// A wall time names one moment, except on the nights the clocks change:
// - where they go back, a wall time in the repeated hour names two moments;
//   the one nearer the clock's now is meant (a sample just taken, an alarm
//   just begun);
// - where they go forward, a wall time in the skipped hour names none; it is
//   read with the offset in force before the jump, as a clock not yet set
//   forward shows it: 02:30 on the night Berlin jumps from 02:00 to 03:00 is
//   "2026-03-29T02:30:00+01:00", the moment summer time calls 03:30.

#include <QDate>
#include <QDateTime>
#include <QTime>

using TDateTime = double;

namespace DateTime {

inline constexpr double SecondsPerDay = 86400.0;
inline constexpr double OneSecond = 1.0 / SecondsPerDay;

// Local date and time to a day count; milliseconds are kept.
TDateTime fromQDateTime(const QDateTime& dt);

// What the wall clock read at `tick`, rounded to the millisecond: the same
// fields in every zone and on every night. Invalid for a tick no date holds.
struct WallClock {
    QDate date;
    QTime time;
    bool isValid() const { return date.isValid() && time.isValid(); }
};
WallClock wallClock(TDateTime tick);
// The wall clock in a QDateTime format ("yyyyMMdd-HHmmss"); empty when invalid.
QString wallText(TDateTime tick, const QString& format);

// The moment the wall time `tick` names (see above), carrying its offset from
// UTC; `now` chooses in the repeated hour. Invalid for a tick no date holds.
QDateTime momentOf(TDateTime tick, const QDateTime& now);
// The same, the clock seam's now choosing.
QDateTime momentOf(TDateTime tick);

// "2026-12-11T07:37:09+01:00": the moment with its offset from UTC, always as
// +hh:mm ("+00:00" in UTC, where Qt's ISO form would say "Z"). Every line,
// JSON time and alarm program argument the program writes uses it.
QString isoText(const QDateTime& moment);
// The moment of `tick` (the clock seam's now choosing) in the form above.
QString isoText(TDateTime tick);

} // namespace DateTime
