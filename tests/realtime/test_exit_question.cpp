// File > Exit asks to save the real-time graph only while it holds samples
// that were neither saved nor knowingly thrown away.
#include "RealTimeFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolButton>

namespace {

struct ExitCase {
    const char* name;
    bool clearedWithNo;   // "Clear" pressed and its question answered No
    bool exitAsks;
};

} // namespace

class ExitQuestion : public RealTimeTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitQuestion, AsksToSaveOnlyWhatIsUnsaved)
{
    const ExitCase& c = GetParam();
    {
        startRun(100, 1);
        driver.ticks(3);
        main->btnStopClick();
        if (c.clearedWithNo) {
            prompts.answers.push_back(QMessageBox::No);
            graph().tbntClr->click();
            ASSERT_EQ(main->Meter.Session.SampleCount(), 0);
        }
        prompts.messages.clear();
        prompts.answers = {QMessageBox::No};   // to the question at Exit, if it comes
        main->Controls.Exit1->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(prompts.messages,
                  c.exitAsks ? QStringList{QStringLiteral("Save Real-Time Graph ?")} : QStringList());
        EXPECT_FALSE(main->RealTimeGraph) << "the program closed";
        main.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ExitQuestion,
                         ::testing::Values(ExitCase{"AStoppedRun", false, true},
                                           ExitCase{"AStoppedRunCleared", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });
