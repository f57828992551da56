// What the meter's display shows after a run of live frames, without a
// window: the rows, the unit marks, the mode and status marks and the battery,
// and the display read out as text.
#include "SampleFrame.h"
#include "UserNumber.h"
#include "link/LiveFrame.h"
#include "panel/PanelDisplay.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Bit masks of LiveFrame::OverRange that tests combine, e.g. T2Over | T4Over marks rows 2 and 4 as
// over range.
constexpr std::uint8_t T1Over = 0x01, T2Over = 0x02, T4Over = 0x08, MaxOver = 0x10, MinOver = 0x20;

// Battery is fixed at 3, so every case expects 3 unless its frame sets another level.
LiveFrame frame(int mode, bool t1t2 = false, std::uint8_t overRange = 0, bool celsius = true)
{
    LiveFrame f = sampleFrame(mode, t1t2, overRange, celsius);
    f.Battery = 3;
    return f;
}

// Starts from the default frame for the mode and lets the lambda change only the fields a case is
// about.
template <typename Change>
LiveFrame frame(int mode, Change change)
{
    LiveFrame f = frame(mode);
    change(f);
    return f;
}

// previousHold is the HOLD bit of the frame before, as the decoder passes it; Held marks the steps
// where it is true.
struct Step {
    LiveFrame frame;
    bool previousHold = false;
};

// The display in one line each, so that a failure shows the whole of it:
// rows "T1 30.5|T2 10.2|...", units per row (C, F or -), the lit marks.
struct Shown {
    const char* rows;     // numbers with '.', the user's separator in the display
    const char* units;
    const char* marks;    // "blinking" when MAX and MIN are left to the blinking
    int battery;
};

// Rows without a name still get the separating space, which gives expected texts like " 12-25".
QString rowsOf(const PanelDisplay& d)
{
    QStringList rows;
    for (int row = 0; row < 4; ++row)
        rows << d.names[row] + QLatin1Char(' ') + d.values[row];
    return rows.join(QLatin1Char('|'));
}

// '?' marks a row lit with both units; no expected string contains it, so such a row always fails.
QString unitsOf(const PanelDisplay& d)
{
    QString units;
    for (int row = 0; row < 4; ++row)
        units += d.celsius[row] && d.fahrenheit[row] ? QLatin1Char('?')
                 : d.celsius[row]                    ? QLatin1Char('C')
                 : d.fahrenheit[row]                 ? QLatin1Char('F')
                                                     : QLatin1Char('-');
    return units;
}

// Marks are listed in this fixed order, not in the order they were set, and the expected strings
// follow it.
QString marksOf(const PanelDisplay& d)
{
    QStringList lit;
    const std::pair<bool, const char*> marks[] = {{d.max, "MAX"},   {d.min, "MIN"},   {d.avg, "AVG"},
                                                  {d.maxMinBlinking, "blinking"},
                                                  {d.hold, "HOLD"}, {d.rec, "REC"},   {d.full, "FULL"},
                                                  {d.autoOff, "AUTOOFF"}};
    for (const auto& [on, name] : marks) {
        if (on)
            lit << QLatin1String(name);
    }
    return lit.join(QLatin1Char(' '));
}

struct FramesCase {
    const char* what;
    std::vector<Step> steps;   // shown one after the other on a fresh display
    Shown expected;
};

// gtest prints a parameter through PrintTo, so failures show the description instead of the raw
// struct bytes.
void PrintTo(const FramesCase& c, std::ostream* out)
{
    *out << c.what;
}

class DisplayFromFrames : public ::testing::TestWithParam<FramesCase> {};

// Each case starts from a default PanelDisplay and folds its steps through after(); with no steps
// the defaults themselves are checked.
TEST_P(DisplayFromFrames, ShowsWhatTheMeterShows)
{
    const FramesCase& c = GetParam();
    PanelDisplay shown;
    for (const Step& step : c.steps)
        shown = shown.after(step.frame, step.previousHold);

    // number() only changes '.', so dates, times, dashes and "-OL-" are compared unchanged.
    EXPECT_EQ(rowsOf(shown), number(c.expected.rows));
    EXPECT_EQ(unitsOf(shown), QLatin1String(c.expected.units));
    EXPECT_EQ(marksOf(shown), QLatin1String(c.expected.marks));
    EXPECT_EQ(shown.battery, c.expected.battery);
}

const bool Held = true;

// The difference rows are T1 - T2: 30.5 - 10.2 = 20.3, and -40.0 - 25.4 = -65.4. In the battery
// case 9 is followed by -1, and the last frame shows picture 0. In the hold cases a second held
// frame keeps the rows from the first one but still takes its marks, units and battery.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayFromFrames,
    ::testing::Values(
        FramesCase{"before any frame", {}, {"T1 -------|T2 -------|T3 -------|T4 -------", "----", "", 3}},
        FramesCase{"normal, negative T3", {{frame(0)}}, {"T1 30.5|T2 10.2|T3 -3.0|T4 1370.0", "CCCC", "", 3}},
        FramesCase{"normal in Fahrenheit, T2 and T4 over range", {{frame(0, false, T2Over | T4Over, false)}},
                   {"T1 30.5|T2 -OL-|T3 -3.0|T4 -OL-", "FFFF", "", 3}},
        FramesCase{"difference", {{frame(0, true)}}, {"T1 30.5|T2 10.2|T1-T2 20.3|T4 1370.0", "CCCC", "", 3}},
        FramesCase{"negative difference",
                   {{frame(0, [](LiveFrame& f) { f.T1T2 = true; f.T1 = -40.0f; f.T2 = 25.4f; })}},
                   {"T1 -40.0|T2 25.4|T1-T2 -65.4|T4 1370.0", "CCCC", "", 3}},
        FramesCase{"difference, T1 over range", {{frame(0, true, T1Over)}},
                   {"T1 -OL-|T2 10.2|T1-T2 -OL-|T4 1370.0", "CCCC", "", 3}},
        FramesCase{"difference, T2 over range", {{frame(0, true, T2Over)}},
                   {"T1 30.5|T2 -OL-|T1-T2 -OL-|T4 1370.0", "CCCC", "", 3}},
        FramesCase{"difference in MAX mode: only T1 has a unit", {{frame(1, true)}},
                   {"T1 30.5|T2 10.2|T1-T2 20.3|T4 1370.0", "C---", "MAX", 3}},
        FramesCase{"MAX", {{frame(0)}, {frame(1)}}, {"T1 256.3| | 12-25| 09:05", "C---", "MAX", 3}},
        FramesCase{"MAX over range", {{frame(1, false, MaxOver)}}, {"T1 - - - -| | 12-25| 09:05", "C---", "MAX", 3}},
        FramesCase{"MIN, negative, in Fahrenheit", {{frame(2, false, 0, false)}},
                   {"T1 -12.5| | 01-02| 23:59", "F---", "MIN", 3}},
        FramesCase{"MIN over range", {{frame(2, false, MinOver)}}, {"T1 - - - -| | 01-02| 23:59", "C---", "MIN", 3}},
        FramesCase{"AVG", {{frame(4)}}, {"T1 99.9| | 02-29| 00:00", "C---", "AVG", 3}},
        FramesCase{"MAX and MIN after MAX: the current T1, MAX's stamp, MAX left to the blinking",
                   {{frame(1)}, {frame(3, [](LiveFrame& f) { f.T1 = 41.0f; })}},
                   {"T1 41.0| | 12-25| 09:05", "C---", "MAX blinking", 3}},
        FramesCase{"MAX and MIN with T1 over range on a fresh display", {{frame(3, false, T1Over)}},
                   {"T1 - - - -| | -------| -------", "C---", "blinking", 3}},
        FramesCase{"AVG after MAX and MIN ends the blinking", {{frame(3)}, {frame(4)}},
                   {"T1 99.9| | 02-29| 00:00", "C---", "AVG", 3}},
        FramesCase{"a frame without a mode leaves the marks and the stored rows",
                   {{frame(2)}, {frame(6, [](LiveFrame& f) { f.T1 = 1.0f; f.MinDate = QStringLiteral("x"); })}},
                   {"T1 -12.5| | 01-02| 23:59", "C---", "MIN", 3}},
        FramesCase{"a frame without a mode keeps the blinking", {{frame(3)}, {frame(7)}},
                   {"T1 30.5| | -------| -------", "C---", "blinking", 3}},
        FramesCase{"first held frame still shows its readings",
                   {{frame(0)}, {frame(0, [](LiveFrame& f) { f.Hold = true; f.T1 = 2.0f; })}},
                   {"T1 2.0|T2 10.2|T3 -3.0|T4 1370.0", "CCCC", "HOLD", 3}},
        FramesCase{"second held frame freezes the rows, not the marks",
                   {{frame(0, [](LiveFrame& f) { f.Hold = true; f.T1 = 2.0f; })},
                    {frame(0, [](LiveFrame& f) { f.Hold = true; f.T1 = 3.0f; f.Recording = true; f.Battery = 1; f.Celsius = false; }),
                     Held}},
                   {"T1 2.0|T2 10.2|T3 -3.0|T4 1370.0", "FFFF", "HOLD REC", 1}},
        FramesCase{"first released frame is still frozen",
                   {{frame(0, [](LiveFrame& f) { f.Hold = true; })},
                    {frame(0, [](LiveFrame& f) { f.T1 = 4.0f; }), Held}},
                   {"T1 30.5|T2 10.2|T3 -3.0|T4 1370.0", "CCCC", "", 3}},
        FramesCase{"held frames freeze the stored rows too",
                   {{frame(1)}, {frame(2, [](LiveFrame& f) { f.Hold = true; }), Held}},
                   {"T1 256.3| | 12-25| 09:05", "C---", "MIN HOLD", 3}},
        FramesCase{"status marks",
                   {{frame(0, [](LiveFrame& f) { f.Recording = true; f.MemoryFull = true; f.AutoOff = true; f.Battery = 0; })}},
                   {"T1 30.5|T2 10.2|T3 -3.0|T4 1370.0", "CCCC", "REC FULL AUTOOFF", 0}},
        FramesCase{"a battery level beyond the pictures shows the nearest",
                   {{frame(0, [](LiveFrame& f) { f.Battery = 9; })}, {frame(0, [](LiveFrame& f) { f.Battery = -1; })}},
                   {"T1 30.5|T2 10.2|T3 -3.0|T4 1370.0", "CCCC", "", 0}}),
    [](const auto& info) {
        QString name = QString::fromLatin1(info.param.what);
        // Each run of other characters becomes one '_', e.g. "MAX over range" gives
        // "MAX_over_range". Two descriptions that reduce to the same name would clash in gtest.
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        return name.toStdString();
    });

// The spoken text gives each row with its unit mark if it has one, then the lit marks, all joined
// by ", ". In MAX mode only T1 has a unit.
TEST(DisplayFromFrames, IsReadOutAsText)
{
    struct Case { LiveFrame frame; const char* spoken; };
    const Case cases[] = {
        {frame(0, [](LiveFrame& f) { f.Hold = true; f.Recording = true; }),
         "T1 30.5 °C, T2 10.2 °C, T3 -3.0 °C, T4 1370.0 °C, HOLD, REC"},
        // The rows without a name keep the space between name and value.
        {frame(1, false, MaxOver, false), "T1 - - - - °F,  ,  12-25,  09:05, MAX"},
        {frame(4, [](LiveFrame& f) { f.MemoryFull = true; f.AutoOff = true; }),
         "T1 99.9 °C,  ,  02-29,  00:00, AVG, FULL, Auto power off"},
    };
    for (const Case& c : cases) {
        // Each case is shown on a fresh display with no previous hold, so its own frame's readings
        // are always taken.
        EXPECT_EQ(PanelDisplay().after(c.frame, false).spoken(), number(c.spoken));
    }
}

// Picture names that stand for units or auto power off get readable words; HOLD and K come back
// unchanged.
TEST(DisplayFromFrames, MarksHaveSpokenNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"DEGC", "°C"}, {"DEGF", "°F"}, {"AUTOOFF", "Auto power off"}, {"HOLD", "HOLD"}, {"K", "K"}};
    for (const auto& [picture, spoken] : cases)
        EXPECT_EQ(spokenMark(QLatin1String(picture)), QString::fromUtf8(spoken)) << picture;
}

} // namespace
