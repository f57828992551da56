// Run, sampling on the timer tick, Stop, and the sampling-rate change of the
// real-time graph, driven by a stand-in for the link's tick and a fake clock.
#include "RealTimeFixture.h"

#include "app/Regional.h"
#include "stats/GraphStatistics.h"

#include <QAction>
#include <cmath>
#include <QFile>
#include <QToolButton>

namespace {
// Builds the expected text of a number by replacing each '.' in the literal with the platform's
// decimal point, so "20.000" reads as "20,000" where the comma is the decimal point.
QString dec(const char* text)
{
    return QString::fromLatin1(text).replace(QLatin1Char('.'), Regional::decimalPoint());
}
} // namespace

// Checks the state Run leaves before any tick: the chart holds 2000 points, none of them sampled
// yet, and for this run the X axis spans 100 s from the start time.
TEST_F(RealTimeTest, RunSetsUpTheGraphAndTheButtons)
{
    const TDateTime start = now();
    startRun(2000, 2);
    EXPECT_EQ(chart().Points(), 2000);
    EXPECT_EQ(main->Meter.Session.SampleCount(), 0);
    EXPECT_DOUBLE_EQ(chart().ManualMinX(), start);
    EXPECT_NEAR(chart().ManualMaxX(), start + 100 * DateTime::OneSecond, 1e-9);
    EXPECT_EQ(graph().txtStartTime->text(), Regional::dateTimeText(start));
    // The driver is told the sampling rate of 2 s chosen in the setup dialog.
    EXPECT_EQ(driver.rateTicks, 2);
    EXPECT_FALSE(main->Controls.btnRun->isEnabled());
    EXPECT_FALSE(main->Controls.Run1->isEnabled());
    EXPECT_TRUE(main->Controls.btnStop->isEnabled());
    EXPECT_TRUE(main->Controls.Stop1->isEnabled());
    EXPECT_FALSE(graph().tbntClr->isEnabled());
    // All four averages stay empty until the run stops.
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(graph().avgField(c)->text().isEmpty());
}

// At a 2 s rate the first tick samples and then every second tick does. So 1 tick gives 1 sample,
// 3 ticks give 2, 3 + 194 ticks give 99, and 2 more ticks give the 100th, which fills the graph
// and ends the run.
TEST_F(RealTimeTest, HundredPointsAtTwoSecondsFillAndStop)
{
    startRun(100, 2);
    const TDateTime start = now();
    clock.autoAdvanceMs = 1;   // a Stop that waited would move the clock by 2.5 s

    driver.tick();
    EXPECT_EQ(main->Meter.Session.SampleCount(), 1);   // the first tick with a frame samples
    // The first sample is stamped one second after the run's start.
    EXPECT_DOUBLE_EQ(chart().XDataII(0, 0), start + DateTime::OneSecond);
    driver.tick();
    EXPECT_EQ(main->Meter.Session.SampleCount(), 1);
    driver.tick();
    EXPECT_EQ(main->Meter.Session.SampleCount(), 2);

    driver.ticks(2 * 97);
    EXPECT_EQ(main->Meter.Session.SampleCount(), 99);
    EXPECT_TRUE(main->Meter.Session.RealTimeRunning());
    const qint64 before = clock.tick;
    driver.ticks(2);
    EXPECT_EQ(main->Meter.Session.SampleCount(), 100);
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
    // Two ticks take about 2000 ms of fake clock, so the 100th sample ends the run without the 2.5
    // s wait that Stop makes.
    EXPECT_LT(clock.tick - before, 2000 + 100);   // two ticks, no 2.5 s wait inside the tick
    EXPECT_EQ(chart().Points(), 100);
    EXPECT_TRUE(main->Meter.Session.RealTimeUnsaved());
    EXPECT_EQ(graph().txtDataNo->text(), QStringLiteral("100"));
    // Channel 0's default reading is 20 (as the minimum field shows elsewhere), so the average of
    // 100 equal readings is 20.000.
    EXPECT_EQ(graph().avgField(0)->text(), dec("20.000"));
    EXPECT_TRUE(main->Controls.btnRun->isEnabled());
    EXPECT_FALSE(main->Controls.btnStop->isEnabled());
    EXPECT_TRUE(graph().tbntClr->isEnabled());

    driver.ticks(4);
    EXPECT_EQ(main->Meter.Session.SampleCount(), 100);   // nothing after the graph is full
}

// After 10 of 2000 samples, Stop trims the chart to 10 points and moves the axis end to the stop
// time.
TEST_F(RealTimeTest, StopAfterTenOfTwoThousand)
{
    startRun(2000, 1);
    driver.ticks(10);
    ASSERT_EQ(main->Meter.Session.SampleCount(), 10);
    clock.advance(500);
    const TDateTime stopTime = now();
    main->btnStopClick();
    EXPECT_EQ(chart().Points(), 10);
    EXPECT_DOUBLE_EQ(chart().ManualMaxX(), stopTime);
    // The last sample was taken 500 ms before the stop, when the clock was advanced.
    EXPECT_DOUBLE_EQ(chart().XDataII(3, 9), stopTime - 0.5 * DateTime::OneSecond);
    EXPECT_EQ(chart().YData(3, 9), 23.0f);
    EXPECT_EQ(graph().avgField(3)->text(), dec("23.000"));
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
}

// With a tick marked as running further up the stack, Stop waits. The fake clock moves 1 ms per
// read, so the wait shows as 2500 to 2600 ms.
TEST_F(RealTimeTest, StopWaitsOnlyForATickRunningElsewhere)
{
    startRun(100, 1);
    clock.autoAdvanceMs = 1;
    driver.inMainTimer = true;   // a tick caught in a wait further up the stack
    const qint64 before = clock.tick;
    main->btnStopClick();
    EXPECT_GE(clock.tick - before, 2500);
    EXPECT_LT(clock.tick - before, 2600);
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
}

// At a 2 s rate, 3 ticks give 2 samples. The six ticks without a link add none and leave the run
// going. After the link returns, two ticks give the third sample.
TEST_F(RealTimeTest, LostLinkPausesSampling)
{
    startRun(100, 2);
    driver.ticks(3);
    ASSERT_EQ(main->Meter.Session.SampleCount(), 2);
    driver.ticks(6, false);   // two losses of the link
    EXPECT_EQ(main->Meter.Session.SampleCount(), 2);
    EXPECT_FALSE(driver.connected);
    EXPECT_TRUE(main->Meter.Session.RealTimeRunning());
    driver.ticks(2);
    EXPECT_EQ(main->Meter.Session.SampleCount(), 3);
    // The third sample is stamped with the current time, not with a time it would have had without
    // the gap.
    EXPECT_DOUBLE_EQ(chart().XDataII(0, 2), now());
    EXPECT_GT(chart().XDataII(0, 2), chart().XDataII(0, 1));
    // No line across the silence: the chart breaks it between the samples.
    chart().redrawNow();
    // Three samples give four plotted values: a NaN at index 2 stops the line from being drawn
    // across the gap.
    const auto drawn = chart().plottedData(0);
    ASSERT_EQ(drawn.size(), 4u) << "three samples and the break between the second and the third";
    EXPECT_TRUE(std::isnan(drawn[2].second));
    for (size_t i : {0u, 1u, 3u})
        EXPECT_FALSE(std::isnan(drawn[i].second)) << i;
}

// Readings of 3276.7 and -3276.7 show as OL in the extremes and are left out of the average.
// Channel 0 averages 20 and 22 to 21, and channel 3 averages 23 and 25 to 24.
TEST_F(RealTimeTest, OverRangeReadingsShowOLAndStayOutOfTheAverage)
{
    startRun(100, 1);
    driver.tick();
    driver.readings = {3276.7f, 21.0f, 22.0f, -3276.7f};
    driver.tick();
    EXPECT_EQ(chart().YData(0, 1), 3276.7f);   // stored as it came
    EXPECT_EQ(graph().maxField(0)->text(), QStringLiteral("OL"));
    EXPECT_EQ(graph().minField(3)->text(), QStringLiteral("OL"));
    // Channel 0's minimum is still the 20.0 of the first tick, because the over-range value does
    // not count.
    EXPECT_TRUE(graph().minField(0)->text().startsWith(dec("20.0@")));
    driver.readings = {22.0f, 21.0f, 22.0f, 25.0f};
    driver.tick();
    main->btnStopClick();
    EXPECT_EQ(graph().avgField(0)->text(), dec("21.000"));
    EXPECT_EQ(graph().avgField(3)->text(), dec("24.000"));
}

// Two equal readings of 25 keep the time of the first one in both the maximum and the minimum
// field.
TEST_F(RealTimeTest, ExtremesKeepTheirFirstTime)
{
    startRun(100, 1);
    driver.readings = {25.0f, 21.0f, 22.0f, 23.0f};
    driver.tick();
    const TDateTime first = now();
    driver.tick();
    EXPECT_EQ(graph().maxField(0)->text(), dec("25.0@") + Regional::dateTimeText(first));
    EXPECT_EQ(graph().minField(0)->text(), dec("25.0@") + Regional::dateTimeText(first));
}

// A sample about 150 s after the start passes the 100 s axis, so the end moves beyond it and the
// start stays fixed.
TEST_F(RealTimeTest, XAxisGrowsWhenASamplePassesItsEnd)
{
    startRun(100, 1);
    const TDateTime start = now();
    clock.advance(150 * 1000);
    driver.tick();
    EXPECT_NEAR(chart().ManualMaxX(), start + 161 * DateTime::OneSecond, 1e-9);
    EXPECT_DOUBLE_EQ(chart().ManualMinX(), start);
}

// Without a link, Run returns before the setup dialog, so its queued answer is still unused.
TEST_F(RealTimeTest, RunWithoutAConnectionDoesNothing)
{
    driver.connected = false;
    answerSetup(QStringLiteral("100"), 0, 2);
    main->btnRunClick();
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
    EXPECT_EQ(prompts.dialogs.size(), 1u);   // the setup dialog was not shown
}

// Both "0" and an empty number are rejected with a message. The old rate stays, while the rate box
// takes the seconds chosen in the dialog. The rate is set back to 2 before each pass.
TEST_F(RealTimeTest, NumbersThatAreNotValid)
{
    for (const QString& number : {QStringLiteral("0"), QString()}) {
        main->Meter.Settings.RealTimeRate = 2;
        answerSetup(number, 0, 5);
        main->btnRunClick();
        EXPECT_FALSE(main->Meter.Session.RealTimeRunning()) << number.toStdString();
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_EQ(prompts.messages.takeFirst(), number + QStringLiteral(" is not valid.\n"));
        EXPECT_EQ(main->Meter.Settings.RealTimeRate, 2);                   // the old rate
        EXPECT_EQ(graph().ComboBox2->currentText(), QStringLiteral("05"));   // the copied boxes
    }
}

// Run over stopped samples first asks runQuestion; with no answer queued, the prompt counts as
// Cancel.
TEST_F(RealTimeTest, RunOverExistingSamples)
{
    startRun(100, 1);
    driver.ticks(5);
    main->btnStopClick();

    // Cancel at the question: nothing happens.
    main->btnRunClick();
    EXPECT_EQ(prompts.messages.value(0), RealTimeRecorder::runQuestion());
    EXPECT_EQ(main->Meter.Session.SampleCount(), 5);
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());

    // No, then Cancel in the setup dialog: the samples stay.
    prompts.answers.push_back(QMessageBox::No);
    answerSetupCancel();
    main->btnRunClick();
    EXPECT_EQ(main->Meter.Session.SampleCount(), 5);
    EXPECT_EQ(chart().Points(), 5);
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
    EXPECT_TRUE(prompts.fileRequests.isEmpty());

    // No, then Start: discarded without saving.
    prompts.answers.push_back(QMessageBox::No);
    answerSetup(QStringLiteral("50"), 0, 1);
    main->btnRunClick();
    EXPECT_TRUE(main->Meter.Session.RealTimeRunning());
    EXPECT_EQ(main->Meter.Session.SampleCount(), 0);
    EXPECT_EQ(chart().Points(), 50);
    // A new run resets the chart: Y holds 9999 and X holds 0 until points are sampled.
    EXPECT_EQ(chart().YData(0, 0), 9999.0f);
    EXPECT_DOUBLE_EQ(chart().XDataII(0, 0), 0.0);
    EXPECT_TRUE(prompts.fileRequests.isEmpty());
}

// Yes followed by a save dialog with no file name leaves the run unstarted and keeps the five
// samples.
TEST_F(RealTimeTest, RunAnsweredYesButNotSavedKeepsTheSamples)
{
    startRun(100, 1);
    driver.ticks(5);
    main->btnStopClick();
    prompts.answers.push_back(QMessageBox::Yes);   // and the save dialog is cancelled
    answerSetup(QStringLiteral("50"), 0, 1);
    main->btnRunClick();
    EXPECT_EQ(prompts.fileRequests.size(), 1);
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
    EXPECT_EQ(main->Meter.Session.SampleCount(), 5);
}

class RateChangeTest : public RealTimeTest {
protected:
    // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand, as a user's
    // choice would do. The index equals the seconds of the rate.
    void changeRateTo(int seconds)
    {
        graph().ComboBox2->setCurrentIndex(seconds);
        emit graph().ComboBox2->activated(seconds);
    }
};

// Cancel at rateQuestion keeps the run and its samples at the new 4 s rate, so four more ticks add
// exactly one sample.
TEST_F(RateChangeTest, CancelKeepsRecordingAtTheNewRate)
{
    startRun(100, 2);
    driver.ticks(3);
    ASSERT_EQ(main->Meter.Session.SampleCount(), 2);
    prompts.answers.push_back(QMessageBox::Cancel);
    changeRateTo(4);
    EXPECT_EQ(prompts.messages.value(0), RealTimeRecorder::rateQuestion());
    EXPECT_EQ(main->Meter.Settings.RealTimeRate, 4);
    EXPECT_TRUE(main->Meter.Session.RealTimeRunning());
    EXPECT_EQ(main->Meter.Session.SampleCount(), 2);
    driver.ticks(4);
    EXPECT_EQ(main->Meter.Session.SampleCount(), 3);
}

// Yes saves to the queued file and then resets the graph. The X extension step becomes 500 s for a
// 5 s rate, and the recovery file is removed.
TEST_F(RateChangeTest, YesSavesThenResets)
{
    startRun(100, 2);
    driver.ticks(3);
    const QString file = docs.filePath(QStringLiteral("rt.ghf"));
    prompts.answers.push_back(QMessageBox::Yes);
    prompts.fileNames.push_back(file);
    changeRateTo(5);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
    EXPECT_EQ(main->Meter.Session.SampleCount(), 0);
    EXPECT_EQ(chart().YData(0, 0), 9999.0f);
    EXPECT_TRUE(main->Controls.btnRun->isEnabled());
    EXPECT_FALSE(main->Controls.btnStop->isEnabled());
    EXPECT_TRUE(graph().tbntClr->isEnabled());
    EXPECT_NEAR(main->Meter.Session.XExtensionStep(), 500 * DateTime::OneSecond, 1e-12);
    EXPECT_FALSE(QFile::exists(recoveryFile()));
}

// No resets the graph without asking for a file, and the new rate is kept.
TEST_F(RateChangeTest, NoResetsWithoutSaving)
{
    startRun(100, 2);
    driver.ticks(3);
    prompts.answers.push_back(QMessageBox::No);
    changeRateTo(3);
    EXPECT_TRUE(prompts.fileRequests.isEmpty());
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
    EXPECT_EQ(main->Meter.Session.SampleCount(), 0);
    EXPECT_EQ(main->Meter.Settings.RealTimeRate, 3);
}

// Without samples the rate changes without a question: 7 s gives a 700 s step. Index 0 is not a
// rate, so the box and setting go to 2 s.
TEST_F(RateChangeTest, WithoutSamplesNothingIsAsked)
{
    changeRateTo(7);
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(main->Meter.Settings.RealTimeRate, 7);
    EXPECT_NEAR(main->Meter.Session.XExtensionStep(), 700 * DateTime::OneSecond, 1e-12);

    changeRateTo(0);   // 00:00 is no rate
    EXPECT_EQ(graph().ComboBox2->currentText(), QStringLiteral("02"));
    EXPECT_EQ(main->Meter.Settings.RealTimeRate, 2);
}
