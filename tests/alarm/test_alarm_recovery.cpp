// A run restored after a crash gets its alarm marks back with its samples:
// the recovery file keeps them beside the samples.
#include "AlarmWindowFixture.h"

#include "realtime/RealTimeRecovery.h"

TEST_F(AlarmWindowTest, ARestoredRunShowsItsAlarmMarks)
{
    ASSERT_EQ(chooseAlarms({{0, 26.0, std::nullopt}, {2, std::nullopt, 5.0}}), QDialog::Accepted);
    main->Meter.Settings.RealTimeRate = 1;
    startRun(100, 1);
    setReadings(20, 20, 20, 20);
    driver.ticks(3);
    setReadings(27, 20, 3, 20);   // T1 above its limit, T3 below
    driver.ticks(3);
    setReadings(20, 20, 20, 20);
    driver.ticks(3);
    const std::vector<AlarmMark> marks = chart().AlarmMarks();
    ASSERT_EQ(marks.size(), 4u) << "two alarms, each begun and ended";
    const int samples = main->Meter.Session.SampleCount();
    const QString documents = main->Meter.DocumentFolder;
    main.reset();   // killed: nothing closes, nothing is asked

    TfrmMain next;
    next.Meter.DocumentFolder = documents;
    next.RealTime->CreateRealTimeGraph();
    prompts.answers = {QMessageBox::Yes};   // open it
    next.RealTime->offerRecovery();
    ASSERT_EQ(next.Meter.Session.SampleCount(), samples) << "the marks beside the samples hide none of them";
    EXPECT_EQ(next.RealTimeGraph->PESGraph1->AlarmMarks(), marks);
}
