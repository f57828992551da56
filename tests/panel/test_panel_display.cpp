// The front panel's frame display: marks, mode marks, unit marks and values.
#include "PanelFixture.h"
#include "SampleFrame.h"

#include <QRegularExpression>
#include <QThread>

namespace {

// The AVG field's date as the meter shows it while AVG has none.
LiveFrame frame(int mode, bool t1t2 = false, std::uint8_t overRange = 0, bool celsius = true)
{
    LiveFrame f = sampleFrame(mode, t1t2, overRange, celsius);
    // Mode-4 cases read this text back in row 3, which tells it apart from the other stamps.
    f.AvgDate = QStringLiteral("- - - -");
    return f;
}

// AvgOver marks the AVG reading as over range; in mode 4 both T1 and the AVG date show "- - - -".
constexpr std::uint8_t T1Over = 0x01, T2Over = 0x02, T4Over = 0x08, MaxOver = 0x10, AvgOver = 0x40;

struct DisplayCase {
    const char* what;
    LiveFrame frame;
    std::array<const char*, 4> names;
    std::array<const char*, 4> values;   // numbers with '.', replaced by the user's separator
    // Expected visibility of the MAX, MIN and AVG marks; blinking is whether MaxMinTimer is
    // running.
    bool max, min, avg, blinking;
    bool laterUnitMarks;                 // T2 to T4 carry unit marks
};

// Test logs name a case by its description, not by its bytes.
void PrintTo(const DisplayCase& c, std::ostream* out)
{
    *out << c.what;
}

// The value text a row shows before it has ever had a reading.
const char* const Dashes = "-------";

// Each parameter gets its own fixture, so every case runs on a newly built panel.
class FrameDisplay : public PanelFixture, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(FrameDisplay, ShowsTheMeterDisplayOnAFreshPanel)
{
    const DisplayCase& c = GetParam();
    // previousHold is false, so the frame is never treated as frozen and its values are always
    // written.
    panel->ShowLiveFrame(c.frame, false);

    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(names()[row]->text(), QString::fromUtf8(c.names[row])) << "name of row " << row;
        EXPECT_EQ(valueText(row), number(c.values[row])) << "value of row " << row;
    }
    EXPECT_EQ(shown(panel->lblMAX), c.max);
    EXPECT_EQ(shown(panel->lblMIN), c.min);
    EXPECT_EQ(shown(panel->lblAVG), c.avg);
    EXPECT_EQ(maxMinTimer.isActive(), c.blinking);

    // T1's unit mark follows the frame's Celsius flag in every mode; rows 2 to 4 have marks only
    // when laterUnitMarks says so.
    EXPECT_EQ(shown(panel->imgT1C), c.frame.Celsius);
    EXPECT_EQ(shown(panel->imgt1F), !c.frame.Celsius);
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(shown(celsiusMarks()[row]), c.laterUnitMarks && c.frame.Celsius) << row;
        EXPECT_EQ(shown(fahrenheitMarks()[row]), c.laterUnitMarks && !c.frame.Celsius) << row;
    }
}

// In modes 1 to 4 rows 2 to 4 lose their names, and rows 3 and 4 show a stamp. With mode 3 on a
// fresh panel the stamp rows stay dashes, and mode 6 leaves everything as dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameDisplay,
    ::testing::Values(
        DisplayCase{"normal", frame(0), {"T1", "T2", "T3", "T4"}, {"30.5", "10.2", "-3.0", "1370.0"},
                    false, false, false, false, true},
        DisplayCase{"normal, over range, Fahrenheit", frame(0, false, T2Over | T4Over, false),
                    {"T1", "T2", "T3", "T4"}, {"30.5", "-OL-", "-3.0", "-OL-"}, false, false, false, false, true},
        DisplayCase{"difference", frame(0, true), {"T1", "T2", "T1-T2", "T4"}, {"30.5", "10.2", "20.3", "1370.0"},
                    false, false, false, false, true},
        DisplayCase{"difference, T2 over range", frame(0, true, T2Over), {"T1", "T2", "T1-T2", "T4"},
                    {"30.5", "-OL-", "-OL-", "1370.0"}, false, false, false, false, true},
        DisplayCase{"difference, T1 over range", frame(0, true, T1Over), {"T1", "T2", "T1-T2", "T4"},
                    {"-OL-", "10.2", "-OL-", "1370.0"}, false, false, false, false, true},
        DisplayCase{"difference in MAX mode", frame(1, true), {"T1", "T2", "T1-T2", "T4"},
                    {"30.5", "10.2", "20.3", "1370.0"}, true, false, false, false, false},
        DisplayCase{"MAX", frame(1), {"T1", "", "", ""}, {"256.3", "", "12-25", "09:05"},
                    true, false, false, false, false},
        DisplayCase{"MAX over range", frame(1, false, MaxOver), {"T1", "", "", ""}, {"- - - -", "", "12-25", "09:05"},
                    true, false, false, false, false},
        DisplayCase{"MIN", frame(2), {"T1", "", "", ""}, {"-12.5", "", "01-02", "23:59"},
                    false, true, false, false, false},
        DisplayCase{"MAX and MIN, T1 over range", frame(3, false, T1Over), {"T1", "", "", ""},
                    {"- - - -", "", Dashes, Dashes}, false, false, false, true, false},
        DisplayCase{"AVG over range", frame(4, false, AvgOver, false), {"T1", "", "", ""},
                    {"- - - -", "", "- - - -", "00:00"}, false, false, true, false, false},
        DisplayCase{"no mode", frame(6), {"T1", "", "", ""}, {Dashes, "", Dashes, Dashes},
                    false, false, false, false, false}),
    [](const auto& info) {
        QString name = QString::fromLatin1(info.param.what);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        return name.toStdString();
    });

// Checks the state before any frame: dashes, default row names, no unit or mode marks, and only
// the battery and K pictures shown.
TEST_F(PanelFixture, NewPanelShowsDashesAndOnlyTheBatteryAndK)
{
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(valueText(row), QString::fromLatin1(Dashes));
        EXPECT_EQ(names()[row]->text(), QStringLiteral("T%1").arg(row + 1));
        EXPECT_FALSE(shown(celsiusMarks()[row]));
        EXPECT_FALSE(shown(fahrenheitMarks()[row]));
    }
    // The casts give the braced list a single element type, so it can be iterated as QWidget
    // pointers.
    for (QWidget* mark : {static_cast<QWidget*>(panel->lblMAX), static_cast<QWidget*>(panel->lblMIN),
                          static_cast<QWidget*>(panel->lblAVG), static_cast<QWidget*>(panel->imgHOLD),
                          static_cast<QWidget*>(panel->imgREC), static_cast<QWidget*>(panel->imgFULL),
                          static_cast<QWidget*>(panel->imgAutoOff), static_cast<QWidget*>(panel->lblNoConnection)})
        EXPECT_FALSE(shown(mark)) << mark->objectName().toStdString();
    EXPECT_TRUE(shown(panel->imgBAT));
    EXPECT_TRUE(shown(panel->imgK));
    EXPECT_EQ(panel->Label7->text(), QStringLiteral("K"));
    EXPECT_EQ(panel->lblNoConnection->text(), QStringLiteral("No Connection"));
}

TEST_F(PanelFixture, StatusMarksFollowEveryFrame)
{
    struct Case { int battery; bool full, rec, hold, autoOff; };
    // Battery levels 0 to 3 each appear once, and each of the four marks is tried both on and off.
    const Case cases[] = {{0, true, false, true, false}, {3, false, true, false, true}, {1, true, true, true, true},
                          {2, false, false, false, false}};
    bool previousHold = false;
    for (const Case& c : cases) {
        LiveFrame f = frame(0);
        f.Battery = c.battery;
        f.MemoryFull = c.full;
        f.Recording = c.rec;
        f.Hold = c.hold;
        f.AutoOff = c.autoOff;
        panel->ShowLiveFrame(f, previousHold);   // marks change even while the values are frozen
        // Copies what the decoder would pass with the next frame.
        previousHold = f.Hold;
        // cacheKey matches only copies of the same pixmap, so this checks that the fixture's
        // picture for that level was set.
        EXPECT_EQ(panel->imgBAT->pixmap().cacheKey(), batteries[c.battery].cacheKey()) << c.battery;
        EXPECT_EQ(shown(panel->imgFULL), c.full);
        EXPECT_EQ(shown(panel->imgREC), c.rec);
        EXPECT_EQ(shown(panel->imgHOLD), c.hold);
        EXPECT_EQ(shown(panel->imgAutoOff), c.autoOff);
    }
}

TEST_F(PanelFixture, HoldFreezesTheValuesFromTheSecondHeldFrame)
{
    // The decoder hands each frame over with the HOLD bit of the frame before.
    struct Step { bool hold; float t1; const char* shownT1; };
    // HOLD only freezes when both this frame and the one before are held: the 3.0 frame keeps 2.0,
    // and so does the 4.0 frame with the previous hold still set. The 5.0 frame is the first one
    // shown again.
    const Step steps[] = {
        {false, 1.0f, "1.0"},
        {true, 2.0f, "2.0"},    // first held frame still updates
        {true, 3.0f, "2.0"},    // frozen
        {false, 4.0f, "2.0"},   // first released frame is still frozen
        {false, 5.0f, "5.0"},
    };
    bool previousHold = false;
    for (const Step& s : steps) {
        LiveFrame f = frame(0);
        f.Hold = s.hold;
        f.T1 = s.t1;
        panel->ShowLiveFrame(f, previousHold);
        previousHold = f.Hold;
        EXPECT_EQ(valueText(0), number(s.shownT1)) << "frame with T1 " << s.t1;
        EXPECT_EQ(shown(panel->imgHOLD), s.hold);
    }
}

TEST_F(PanelFixture, MaxToMaxMinKeepsTheMaxStampWhileBothMarksBlink)
{
    // The MAX frame puts its stamp in rows 3 and 4; the MAX-and-MIN frame that follows keeps it
    // and only takes the new T1.
    panel->ShowLiveFrame(frame(1), false);
    LiveFrame both = frame(3);
    both.T1 = 41.0f;
    panel->ShowLiveFrame(both, false);

    EXPECT_EQ(valueText(0), number("41.0"));
    EXPECT_EQ(valueText(2), QStringLiteral("12-25"));
    EXPECT_EQ(valueText(3), QStringLiteral("09:05"));
    EXPECT_TRUE(maxMinTimer.isActive());
    EXPECT_TRUE(shown(panel->lblMAX));   // left as mode 1 set it until the timer ticks
    EXPECT_FALSE(shown(panel->lblMIN));

    // The first tick sets the phase to true and lights both marks, and each later tick flips them
    // together. InMaxMinTimer is false again after every tick.
    for (bool phase : {true, false, true}) {
        blink.MaxMinTimerTimer(panel.get());
        EXPECT_EQ(blink.BlinkPhase, phase);
        EXPECT_EQ(shown(panel->lblMAX), phase);
        EXPECT_EQ(shown(panel->lblMIN), phase);
        EXPECT_FALSE(blink.InMaxMinTimer);
    }

    // Further mode-3 frames must not restart the timer, or it would never tick.
    maxMinTimer.setTimerType(Qt::PreciseTimer);
    maxMinTimer.start();
    QThread::msleep(60);
    panel->ShowLiveFrame(both, false);
    // The timer was started about 60 ms before, so an untouched timer has at most about 440 ms
    // left. A restart would put it back near 500, above 470.
    EXPECT_LT(maxMinTimer.remainingTime(), 470);

    // Switching to AVG stops the blink and clears both blinking marks.
    panel->ShowLiveFrame(frame(4), false);
    EXPECT_FALSE(maxMinTimer.isActive());
    EXPECT_FALSE(shown(panel->lblMAX));
    EXPECT_FALSE(shown(panel->lblMIN));
    EXPECT_TRUE(shown(panel->lblAVG));
}

TEST_F(PanelFixture, FramesWithoutAModeLeaveMarksTimerAndValuesAlone)
{
    panel->ShowLiveFrame(frame(3), false);
    // One tick lights both marks, so the mode-7 frame is checked against a visible blink state.
    blink.MaxMinTimerTimer(panel.get());
    panel->ShowLiveFrame(frame(7), false);
    EXPECT_TRUE(maxMinTimer.isActive());
    EXPECT_TRUE(shown(panel->lblMAX));
    EXPECT_TRUE(shown(panel->lblMIN));
    EXPECT_EQ(valueText(0), number("30.5"));

    panel->ShowLiveFrame(frame(2), false);
    // The mode-2 frame already stopped the timer; the mode-5 frame then leaves MIN lit and the MIN
    // reading and stamp in place.
    panel->ShowLiveFrame(frame(5), false);
    EXPECT_FALSE(maxMinTimer.isActive());
    EXPECT_TRUE(shown(panel->lblMIN));
    EXPECT_EQ(valueText(0), number("-12.5"));
    EXPECT_EQ(valueText(2), QStringLiteral("01-02"));
}

TEST(MaxMinBlink, TicksWithoutAPanelOnlyFlipThePhase)
{
    MaxMinBlink blink;
    // With no panel the tick only changes the phase: true after the first, false after the second.
    blink.MaxMinTimerTimer(nullptr);
    EXPECT_TRUE(blink.BlinkPhase);
    blink.MaxMinTimerTimer(nullptr);
    EXPECT_FALSE(blink.BlinkPhase);
    EXPECT_FALSE(blink.InMaxMinTimer);
}

} // namespace
