// Real Time > Schedule... on the fake clock: a run from 22:00 to 06:00 that
// asks nothing, saving the unsaved run before it to a file of its own first;
// a save that fails keeps those samples and does not start the run; a run
// that starts at the first alarm and stops after a number of samples.
#include "AlarmWindowFixture.h"

#include "alarm/USchedule.h"
#include "realtime/ScheduledRun.h"
#include "chart/GraphFile.h"
#include "files/GraphFileBlock.h"
#include "support/UnwritableFolder.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

namespace {

// The file names expected by hand below, such as the night's file and the two copies in the last
// test, spell out this day, so they must change with it.
const QDate Day(2026, 12, 10);

// The choices of Real Time > Schedule...
struct ScheduleChoice {
    // When set, the start-at box is ticked and its edit takes this moment; with neither this nor
    // startOnAlarm, the run starts as soon as the dialog is accepted.
    std::optional<QDateTime> startAt;
    // The run waits for the first alarm instead of a moment.
    bool startOnAlarm = false;
    // Stops the run after this many samples.
    std::optional<int> samples;
    // A time of day only, so 06:00 after a 22:00 start falls on the next day.
    std::optional<QTime> stopAt;
};

} // namespace

class ScheduledRunTest : public AlarmWindowTest {
protected:
    // Queues an answer that the fake prompts give when the Schedule dialog opens, then opens it;
    // result stays Rejected if no such dialog appears, so a caller's ASSERT_EQ on Accepted catches
    // that.
    int schedule(const ScheduleChoice& choice)
    {
        int result = QDialog::Rejected;
        prompts.dialogs.push_back([=, &result](QDialog& d) {
            // A reference cast throws std::bad_cast if some other dialog comes first, rather than
            // filling the wrong one.
            auto& dialog = dynamic_cast<TfrmSchedule&>(d);
            // Each box is ticked from whether its optional holds a value; the edits are only
            // touched when it does, so otherwise they keep what the dialog put in them.
            dialog.chkStartAt->setChecked(choice.startAt.has_value());
            if (choice.startAt)
                dialog.edtStartAt->setDateTime(*choice.startAt);
            dialog.chkStartOnAlarm->setChecked(choice.startOnAlarm);
            dialog.chkCount->setChecked(choice.samples.has_value());
            if (choice.samples)
                dialog.edtCount->setValue(*choice.samples);
            dialog.chkStopAt->setChecked(choice.stopAt.has_value());
            if (choice.stopAt)
                dialog.edtStopAt->setTime(*choice.stopAt);
            // Accepted before its result is read, so the handler and the caller both see Accepted.
            dialog.accept();
            result = dialog.result();
            return result;
        });
        // The handler has answered the dialog by the time this returns, which is why result can be
        // read just after.
        main->AlarmsAndSchedule->Schedule1Click();
        return result;
    }

    // Moves the clock on to two ticks before `moment`, as a program left alone would get there.
    void skipTo(const QDateTime& moment)
    {
        // For example, after the unsaved run the clock reads 18:35:00; the gap to 22:00 is
        // 12,300,000 ms, so it moves 12,298,000 to 21:59:58, and two ticks of a second each then
        // reach 22:00:00.
        clock.advance(clock.current.msecsTo(moment) - 2000);
    }

    // Five samples of a run by hand, stopped and not saved.
    void unsavedRun()
    {
        // One reading per channel, so the saved graph later finds 11 + c on channel c.
        setReadings(11, 12, 13, 14);
        startRun(5, 60);
        driver.ticks(5 * 60);
        // These hold the state the scheduled start has to deal with: stopped, unsaved, five
        // samples.
        ASSERT_FALSE(main->Meter.Session.RealTimeRunning());
        ASSERT_TRUE(main->Meter.Session.RealTimeUnsaved());
        ASSERT_EQ(main->Meter.Session.SampleCount(), 5);
    }

    QStringList savedFiles(const QString& folder) const
    {
        // Only .ghf files directly in the folder; an empty list proves nothing was written.
        return QDir(folder).entryList({QStringLiteral("*.ghf")}, QDir::Files);
    }
};

TEST_F(ScheduledRunTest, OvernightSavesTheRunBeforeAndRecordsFromTenToSixAskingNothing)
{
    // The hand run starts at 18:30:00, which names the file it is saved to.
    clock.current = QDateTime(Day, QTime(18, 30));
    unsavedRun();
    const QDateTime earlierStart = QDateTime(Day, QTime(18, 30));
    // Start at 22:00 and stop at 06:00, with no count and no alarm.
    ASSERT_EQ(schedule({QDateTime(Day, QTime(22, 0)), false, {}, QTime(6, 0)}), QDialog::Accepted);
    EXPECT_TRUE(main->Controls.StatusSchedule->text().startsWith(QStringLiteral("Scheduled run starts at ")));
    // Only messages raised from here on are checked at the start.
    prompts.messages.clear();

    skipTo(QDateTime(Day, QTime(22, 0)));
    // At 21:59:59 nothing has started and nothing is saved: the save happens only when the run
    // starts.
    driver.tick();
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
    EXPECT_TRUE(savedFiles(docs.path()).isEmpty());
    driver.tick();   // 22:00:00
    ASSERT_TRUE(main->Meter.Session.RealTimeRunning());
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
    EXPECT_TRUE(prompts.warnings.isEmpty());
    // The start time is 22:00 exactly.
    EXPECT_DOUBLE_EQ(main->Meter.Session.startTime(), DateTime::fromQDateTime(QDateTime(Day, QTime(22, 0))));
    // Only one sample has been taken yet, so the graph's points are the room laid out for the
    // whole night: 480 intervals plus one.
    EXPECT_EQ(chart().Points(), 8 * 60 + 1);   // one a minute, 22:00 to 06:00 with both ends

    // The samples before are in a graph file of their own, named after their start.
    const QString name = QStringLiteral("Real-Time %1.ghf").arg(earlierStart.toString("yyyy-MM-dd HH-mm-ss"));
    // Exactly one file, the earlier run's; the new run is not yet saved.
    ASSERT_EQ(savedFiles(docs.path()), QStringList{name});
    EXPECT_EQ(main->statusBar()->currentMessage(),
              QStringLiteral("The scheduled Real-Time run began; the run before it was saved to %1.")
                  .arg(QDir::toNativeSeparators(docs.filePath(name))));
    PESGraph saved;
    ASSERT_TRUE(LoadGraphFile(saved, docs.filePath(name)));
    // The file keeps all five samples, each channel its own reading.
    ASSERT_EQ(saved.Points(), 5);
    for (int p = 0; p < 5; ++p)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(saved.YData(c, p), 11.0f + c) << c << ' ' << p;

    // The night passes; no sample is taken after 06:00.
    driver.ticks(60 * 60);
    EXPECT_EQ(main->Meter.Session.SampleCount(), 60);
    // The clock moves to 05:58:58; 180 ticks then carry it to 06:01:58, well past the stop time.
    skipTo(QDateTime(Day.addDays(1), QTime(5, 59)));
    driver.ticks(60 + 120);
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
    const int taken = main->Meter.Session.SampleCount();
    // The last sample lies after 05:58 and no later than 06:00, so the run stopped by itself at
    // its stop time.
    const TDateTime last = chart().XDataII(0, taken - 1);
    EXPECT_LE(last, DateTime::fromQDateTime(QDateTime(Day.addDays(1), QTime(6, 0))));
    EXPECT_GT(last, DateTime::fromQDateTime(QDateTime(Day.addDays(1), QTime(5, 58))));
    // The schedule's status label is hidden once the run is over.
    EXPECT_FALSE(main->Controls.StatusSchedule->isVisibleTo(main.get()));

    // At 06:00 the night's samples are in a graph file of their own too, and nothing waits unsaved.
    const QString night = QStringLiteral("Real-Time 2026-12-10 22-00-00.ghf");
    ASSERT_EQ(savedFiles(docs.path()), (QStringList{name, night}));
    EXPECT_EQ(main->statusBar()->currentMessage(),
              QStringLiteral("The scheduled Real-Time run ended and was saved to %1.")
                  .arg(QDir::toNativeSeparators(docs.filePath(night))));
    // The save at the end clears the unsaved state and removes the recovery file.
    EXPECT_FALSE(main->Meter.Session.RealTimeUnsaved());
    EXPECT_FALSE(QFile::exists(main->RealTime->recoveryFileName()));
    PESGraph nightGraph;
    ASSERT_TRUE(LoadGraphFile(nightGraph, docs.filePath(night)));
    ASSERT_EQ(nightGraph.Points(), taken);
    // The file's last x equals the chart's, so the file holds the run to its end.
    EXPECT_DOUBLE_EQ(nightGraph.XDataII(0, taken - 1), last);
}

TEST_F(ScheduledRunTest, ARunThatEndsButCanNotBeSavedKeepsItsSamplesAndSaysWhy)
{
    // One sample a tick, so the three samples come well within the five ticks below.
    main->Meter.Settings.RealTimeRate = 1;
    // No start moment and no alarm: the run starts on accept.
    ASSERT_EQ(schedule({std::nullopt, false, 3, std::nullopt}), QDialog::Accepted);
    ASSERT_TRUE(main->Meter.Session.RealTimeRunning());
    QTemporaryDir scratch;
    // The folder becomes unwritable after the start, so only the save at the end can fail.
    main->Meter.DocumentFolder = unwritableFolder(scratch) + QLatin1Char('/');
    driver.ticks(5);
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
    EXPECT_EQ(main->Meter.Session.SampleCount(), 3);
    // Kept unsaved, so the samples are not lost.
    EXPECT_TRUE(main->Meter.Session.RealTimeUnsaved());
    EXPECT_EQ(savedFiles(main->Meter.DocumentFolder), QStringList());
    const QString message = main->statusBar()->currentMessage();
    EXPECT_TRUE(message.startsWith(QStringLiteral("The scheduled Real-Time run ended; its samples could not be saved to ")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("They are still in the Real-Time graph."))) << message.toStdString();
}

TEST_F(ScheduledRunTest, ASaveThatFailsKeepsTheSamplesAndTheRunDoesNotStart)
{
    clock.current = QDateTime(Day, QTime(18, 30));
    unsavedRun();
    QTemporaryDir scratch;
    // Unwritable before the schedule is set, so the save of the hand run at 22:00 fails.
    main->Meter.DocumentFolder = unwritableFolder(scratch) + QLatin1Char('/');
    // Taken first, so the check below shows nothing new was written.
    const QStringList before = savedFiles(main->Meter.DocumentFolder);
    ASSERT_EQ(schedule({QDateTime(Day, QTime(22, 0)), false, {}, QTime(6, 0)}), QDialog::Accepted);

    skipTo(QDateTime(Day, QTime(22, 0)));
    // Five ticks carry the clock past 22:00.
    driver.ticks(5);
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
    EXPECT_TRUE(main->Meter.Session.RealTimeUnsaved());
    EXPECT_EQ(main->Meter.Session.SampleCount(), 5);
    // The chart still holds the hand run's readings, not a new run's first sample.
    EXPECT_FLOAT_EQ(chart().YData(0, 4), 11.0f);
    EXPECT_EQ(savedFiles(main->Meter.DocumentFolder), before);
    EXPECT_TRUE(main->statusBar()->currentMessage().startsWith(QStringLiteral(
        "The scheduled Real-Time run did not start: the samples of the run before could not be saved")))
        << main->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(main->statusBar()->currentMessage().endsWith(QStringLiteral("They are still in the Real-Time graph.")));
    EXPECT_EQ(main->Controls.StatusSchedule->text(), QStringLiteral("Scheduled run not started"));
    // The schedule is over: nothing starts later either.
    driver.ticks(120);
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
}

TEST_F(ScheduledRunTest, TheFirstAlarmStartsARunOfANumberOfSamples)
{
    // Channel 0 alarms at 26.0; readings of 20 stay under it and 27 goes over.
    ASSERT_EQ(chooseAlarms({{0, 26.0, std::nullopt}}), QDialog::Accepted);
    main->Meter.Settings.RealTimeRate = 1;
    ASSERT_EQ(schedule({std::nullopt, true, 3, std::nullopt}), QDialog::Accepted);
    setReadings(20, 20, 20, 20);
    // Ten ticks under the alarm start nothing.
    driver.ticks(10);
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());

    setReadings(27, 20, 20, 20);
    driver.tick();
    const TDateTime alarmAt = now();
    ASSERT_TRUE(main->Meter.Session.RealTimeRunning());
    // The chart is sized for the three samples chosen.
    EXPECT_EQ(chart().Points(), 3);
    ASSERT_EQ(chart().AlarmMarks().size(), 1u);   // the alarm that started it, at its start
    // The mark sits at the tick where the alarm was seen.
    EXPECT_DOUBLE_EQ(chart().AlarmMarks()[0].x, alarmAt);
    driver.ticks(10);
    EXPECT_FALSE(main->Meter.Session.RealTimeRunning());
    EXPECT_EQ(main->Meter.Session.SampleCount(), 3);
}

TEST_F(ScheduledRunTest, StopByTheUserEndsTheSchedule)
{
    main->Meter.Settings.RealTimeRate = 1;
    // A hundred samples keep the run going well past the three ticks before Stop.
    ASSERT_EQ(schedule({std::nullopt, false, 100, std::nullopt}), QDialog::Accepted);
    ASSERT_TRUE(main->Meter.Session.RealTimeRunning());
    driver.ticks(3);
    main->btnStopClick();
    EXPECT_FALSE(main->Controls.StatusSchedule->isVisibleTo(main.get()));
    // The schedule is finished, so nothing starts again later.
    EXPECT_TRUE(main->AlarmsAndSchedule->schedule()->finished());
}

// Two programs whose scheduled runs start at the same moment, with earlier
// runs of the same start to save, never write the same file.
TEST(ScheduledRunFile, EachSaveTakesANameOfItsOwn)
{
    QTemporaryDir docs;
    const TDateTime start = DateTime::fromQDateTime(QDateTime(Day, QTime(18, 30)));
    // For a folder, gives a function from copy number to file name, which writeNewBlock tries in
    // turn up to SaveCopies.
    const auto namesIn = [start](const QString& folder) {
        return [folder, start](int copy) { return ScheduledRun::fileNameFor(folder, start, copy); };
    };
    QString error;
    const QString first = GraphFile::writeNewBlock(namesIn(docs.path()), ScheduledRun::SaveCopies, "first", &error);
    // The first name is taken now, so this write takes copy 2, the name with " (2)".
    const QString second = GraphFile::writeNewBlock(namesIn(docs.path()), ScheduledRun::SaveCopies, "second", &error);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Real-Time 2026-12-10 18-30-00.ghf"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Real-Time 2026-12-10 18-30-00 (2).ghf"));
    EXPECT_EQ(GraphFile::readBlock(first, &error), QByteArray("first"));
    EXPECT_EQ(GraphFile::readBlock(second, &error), QByteArray("second"));

    // In an unwritable folder every copy fails: the name comes back empty and error says why.
    const QString nowhere = GraphFile::writeNewBlock(namesIn(unwritableFolder(docs)), ScheduledRun::SaveCopies, "x", &error);
    EXPECT_TRUE(nowhere.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}
