// Turns a live frame into what the meter's display shows.
#include "panel/PanelDisplay.h"

#include "app/Regional.h"

#include <QStringList>
#include <algorithm>

namespace {

// A live reading over range shows the first text; a stored MAX, MIN, AVG or held value shows the
// second.
const QString OverRangeText = QStringLiteral("-OL-");
const QString StoredOverRangeText = QStringLiteral("- - - -");

// A value not over range is shown with one decimal.
QString readingText(float value, bool overRange, const QString& overRangeText)
{
    return overRange ? overRangeText : Regional::fixed(value, 1);
}

void showMarks(PanelDisplay& shown, const LiveFrame& frame)
{
    // Kept within the four battery steps: a frame value of 5 shows 3, and -1 shows 0.
    shown.battery = std::clamp(frame.Battery, 0, 3);
    shown.full = frame.MemoryFull;
    shown.rec = frame.Recording;
    shown.hold = frame.Hold;
    shown.autoOff = frame.AutoOff;

    // Every mode but MAX-and-MIN sets all three marks and stops the blinking.
    const auto setModeMarks = [&shown](bool max, bool min, bool avg) {
        shown.max = max;
        shown.min = min;
        shown.avg = avg;
        shown.maxMinBlinking = false;
    };
    switch (frame.Mode) {
    case 0: setModeMarks(false, false, false); break;
    case 1: setModeMarks(true, false, false); break;
    case 2: setModeMarks(false, true, false); break;
    // MAX and MIN keep whatever the copied display had, so a frame never interrupts the blink.
    case 3:
        // MAX and MIN are left to the blinking.
        shown.avg = false;
        shown.maxMinBlinking = true;
        break;
    case 4: setModeMarks(false, false, true); break;
    default: break;   // no mode: everything stays as it is
    }

    // T1 always carries its unit; the other rows only show readings in the normal mode.
    shown.celsius[0] = frame.Celsius;
    shown.fahrenheit[0] = !frame.Celsius;
    // Outside the normal mode rows 1 to 3 hold an empty row, a date and a time, which carry no
    // unit.
    for (int row = 1; row < 4; ++row) {
        shown.celsius[row] = frame.Mode == 0 && frame.Celsius;
        shown.fahrenheit[row] = frame.Mode == 0 && !frame.Celsius;
    }
}

void showValues(PanelDisplay& shown, const LiveFrame& frame)
{
    // Over-range bits 0 to 3 belong to T1 to T4; bits 4, 5 and 6 belong to MAX, MIN and AVG.
    const auto reading = [&frame](float value, int bit) {
        return readingText(value, frame.overRange(bit), OverRangeText);
    };
    const auto stored = [&frame](float value, int bit) {
        return readingText(value, frame.overRange(bit), StoredOverRangeText);
    };

    if (frame.T1T2) {
        shown.names = {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T1-T2"), QStringLiteral("T4")};
        shown.values[0] = reading(frame.T1, 0);
        shown.values[1] = reading(frame.T2, 1);
        // The difference is over range when either input is, and it is taken in double. T1 23.4
        // and T2 10.0 show "13.4".
        shown.values[2] = frame.overRange(0) || frame.overRange(1)
                              ? OverRangeText
                              : Regional::fixed(double(frame.T1) - double(frame.T2), 1);
        shown.values[3] = reading(frame.T4, 3);
        return;
    }

    if (frame.Mode == 0) {
        const float readings[] = {frame.T1, frame.T2, frame.T3, frame.T4};
        for (int row = 0; row < 4; ++row) {
            shown.names[row] = QStringLiteral("T%1").arg(row + 1);
            shown.values[row] = reading(readings[row], row);
        }
        return;
    }

    // The meter shows one stored value of T1 with its date and time.
    shown.names = {QStringLiteral("T1"), QString(), QString(), QString()};
    shown.values[1].clear();
    const auto showStored = [&shown](const QString& value, const QString& date, const QString& time) {
        shown.values[0] = value;
        shown.values[2] = date;
        shown.values[3] = time;
    };
    switch (frame.Mode) {
    case 1: showStored(stored(frame.Max, 4), frame.MaxDate, frame.MaxTime); break;
    case 2: showStored(stored(frame.Min, 5), frame.MinDate, frame.MinTime); break;
    // Rows 2 and 3 are left untouched here.
    case 3:
        // The current T1; the date and time of the previous mode stay.
        shown.values[0] = stored(frame.T1, 0);
        break;
    case 4: showStored(stored(frame.Avg, 6), frame.AvgDate, frame.AvgTime); break;
    default: break;
    }
}

} // namespace

PanelDisplay PanelDisplay::after(const LiveFrame& frame, bool previousHold) const
{
    // Starts from the current display, so whatever this frame does not set carries over: the
    // blinking marks, and the rows while held.
    PanelDisplay next = *this;
    showMarks(next, frame);
    // From the second held frame on the meter's display is frozen.
    if (!previousHold)
        showValues(next, frame);
    return next;
}

// Reads the four rows in order with their units, then the lit mode and status marks in a fixed
// order. The battery and the blinking state are not spoken.
QString PanelDisplay::spoken() const
{
    QStringList parts;
    for (int row = 0; row < 4; ++row) {
        QString reading = names[row] + QLatin1Char(' ') + values[row].trimmed();
        if (celsius[row])
            reading += QLatin1Char(' ') + spokenMark(QStringLiteral("DEGC"));
        if (fahrenheit[row])
            reading += QLatin1Char(' ') + spokenMark(QStringLiteral("DEGF"));
        parts << reading;
    }
    const std::pair<bool, const char*> marks[] = {{max, "MAX"},   {min, "MIN"},   {avg, "AVG"},        {hold, "HOLD"},
                                                  {rec, "REC"},   {full, "FULL"}, {autoOff, "AUTOOFF"}};
    for (const auto& [lit, picture] : marks) {
        if (lit)
            parts << spokenMark(QLatin1String(picture));
    }
    return parts.join(QStringLiteral(", "));
}

// Any picture other than the three named ones is returned unchanged.
QString spokenMark(const QString& picture)
{
    if (picture == QLatin1String("DEGC"))
        return QStringLiteral("°C");
    if (picture == QLatin1String("DEGF"))
        return QStringLiteral("°F");
    if (picture == QLatin1String("AUTOOFF"))
        return QStringLiteral("Auto power off");
    return picture;
}
