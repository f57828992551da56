// File > Save of the real-time graph counts as a save, as the close
// question's save does: Run asks nothing more, a scheduled run does not save
// the samples again, and a crash does not offer them; a save that failed or
// was cancelled changes nothing.
#include "RealTimeFixture.h"

#include "alarm/AlarmDesk.h"
#include "app/Regional.h"
#include "support/UnwritableFolder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace {

QStringList graphFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.ghf")}, QDir::Files);
}

} // namespace

class SaveCountsTest : public RealTimeTest {
protected:
    std::unique_ptr<QMdiArea> frame;
    QTemporaryDir scratch;

    void SetUp() override
    {
        RealTimeTest::SetUp();
        // Child windows become active only in a visible frame.
        frame.reset(main->MdiArea);
        frame->setParent(nullptr);
        frame->show();
    }

    // File > Save with the real-time graph active; the save dialog answers `fileName` (empty: Cancel).
    void fileSave(const QString& fileName)
    {
        main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(graph().parentWidget()));
        ASSERT_EQ(main->MdiArea->activeSubWindow()->widget(), &graph());
        if (!fileName.isEmpty())
            prompts.fileNames.push_back(fileName);
        main->Controls.Save1->trigger();
    }

    // kill -9: nothing closes and nothing is asked; the system drops the locks.
    void killProgram()
    {
        frame.release()->setParent(main.get());
        main.reset();
    }

    // kill -9, then the next start: the offers it makes of the runs left over (each one cancelled).
    QStringList offersAtNextStart()
    {
        killProgram();
        TfrmMain next;
        next.Meter.DocumentFolder = docs.path() + QLatin1Char('/');
        next.RealTime->CreateRealTimeGraph();
        prompts.messages.clear();
        prompts.answers = {QMessageBox::Cancel};
        next.RealTime->offerRecovery();
        return prompts.messages;
    }

    // Run (F5) up to its setup dialog, which is cancelled: the questions it asked.
    QStringList questionsOfRun()
    {
        prompts.messages.clear();
        prompts.answers.clear();   // the question, if it comes, is cancelled
        answerSetupCancel();
        main->btnRunClick();
        prompts.dialogs.clear();
        return prompts.messages;
    }
};

struct SaveCase {
    const char* name;
    const char* fileName;   // empty: the dialog is cancelled
    bool saved;
};

class SaveCounts : public SaveCountsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveCounts, OnlyASaveThatHappenedCounts)
{
    const SaveCase& c = GetParam();
    {
        const QString fileName = QString::fromLatin1(c.fileName);
        const QString target = fileName.startsWith(QLatin1String("read-only/"))
            ? unwritableFolder(scratch) + QStringLiteral("/run1.ghf")
            : fileName.isEmpty() ? QString() : scratch.filePath(fileName);
        startRun(100, 1);
        driver.ticks(3);
        main->btnStopClick();
        const QString recovery = recoveryFile();
        ASSERT_TRUE(QFile::exists(recovery));

        fileSave(target);
        EXPECT_EQ(QFileInfo(target).size() > 0, c.saved);
        EXPECT_EQ(main->Meter.Session.RealTimeUnsaved(), !c.saved);
        EXPECT_EQ(QFile::exists(recovery), !c.saved);
        EXPECT_EQ(questionsOfRun(), c.saved ? QStringList() : QStringList{RealTimeRecorder::runQuestion()});
        EXPECT_EQ(main->Meter.Session.SampleCount(), 3) << "the cancelled Run keeps the samples";

        // The program is killed now: the next start offers only what was not saved.
        EXPECT_EQ(offersAtNextStart().size(), c.saved ? 0 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveCounts,
                         ::testing::Values(SaveCase{"Saved", "run1.ghf", true},
                                           SaveCase{"TheSaveFailed", "read-only/run1.ghf", false},
                                           SaveCase{"TheSaveWasCancelled", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Saved while it records, the run goes on; a crash then offers only the
// samples that came after the save, and none when none came.
class SaveWhileRecording : public SaveCountsTest, public ::testing::WithParamInterface<int> {};

TEST_P(SaveWhileRecording, IsNotedInTheRecoveryFile)
{
    const int after = GetParam();   // samples after the save
    {
        startRun(100, 1);
        driver.ticks(3);
        const TDateTime firstUnsaved = now() + DateTime::OneSecond;
        fileSave(scratch.filePath(QStringLiteral("running.ghf")));
        ASSERT_FALSE(main->Meter.Session.RealTimeUnsaved());
        ASSERT_TRUE(main->Meter.Session.RealTimeRunning());
        driver.ticks(after);
        EXPECT_EQ(main->Meter.Session.RealTimeUnsaved(), after > 0);
        const QString recovery = recoveryFile();
        const TDateTime start = main->Meter.Session.startTime();
        const TDateTime last = now();

        const QStringList offers = offersAtNextStart();   // killed while recording
        if (after == 0) {
            EXPECT_EQ(offers, QStringList());
            EXPECT_FALSE(QFile::exists(recovery)) << "nothing in it was left unsaved";
            return;
        }
        ASSERT_EQ(offers.size(), 1);
        EXPECT_TRUE(offers[0].startsWith(
            QStringLiteral("A Real-Time recording of 5 samples (%1 to %2) was saved up to %3; its last 2 samples "
                           "(%4 to %2) were not saved when the program ended.\n")
                .arg(Regional::dateTimeText(start), Regional::dateTimeText(last),
                     Regional::dateTimeText(firstUnsaved - DateTime::OneSecond), Regional::dateTimeText(firstUnsaved))))
            << offers[0].toStdString();
        EXPECT_TRUE(QFile::exists(recovery));
    }
}

INSTANTIATE_TEST_SUITE_P(SamplesAfter, SaveWhileRecording, ::testing::Values(0, 2),
                         [](const auto& info) { return std::string(info.param == 0 ? "None" : "Two"); });

TEST_F(SaveCountsTest, AScheduledRunDoesNotSaveWhatFileSaveSaved)
{
    startRun(100, 1);
    driver.ticks(3);
    main->btnStopClick();
    fileSave(scratch.filePath(QStringLiteral("run1.ghf")));

    RunSchedule::Plan plan;
    plan.sampleCount = 2;
    main->AlarmsAndSchedule->startSchedule(plan);
    ASSERT_TRUE(main->Meter.Session.RealTimeRunning());
    EXPECT_EQ(main->statusBar()->currentMessage(), QStringLiteral("The scheduled Real-Time run began."));
    EXPECT_EQ(graphFiles(main->Meter.DocumentFolder), QStringList());
    EXPECT_EQ(prompts.messages, QStringList());
}
