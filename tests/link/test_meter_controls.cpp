// Run, Stop and Data Logger follow the link's state and the run in one place:
// what is enabled, and why Run and Load say they are disabled.
#include "ControlsRig.h"
#include "LinkTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ControlsCase {
    const char* name;
    LinkState state;
    bool running;
    bool run, stop, load;   // enabled: Run (both), Stop (both), Data Logger (button, menu, Load)
    bool runSaysWhy, loadSaysWhy;
};

void PrintTo(const ControlsCase& c, std::ostream* os)
{
    *os << c.name;
}

class MeterControlsFollow : public ::testing::TestWithParam<ControlsCase> {};

TEST_P(MeterControlsFollow, TheLinkAndTheRun)
{
    const ControlsCase c = GetParam();
    LinkFixture f;
    ControlsRig rig(f.link);
    // Through another state first: the outcome depends on the last one only.
    rig.controls.setLinkState(c.state == LinkState::Connected ? LinkState::Lost : LinkState::Connected);
    rig.setRunning(!c.running);
    rig.controls.setLinkState(c.state);
    rig.setRunning(c.running);

    const QString why = QStringLiteral("\n") + MeterControls::connectMeterFirst();
    EXPECT_EQ(rig.btnRun.isEnabled(), c.run);
    EXPECT_EQ(rig.Run1.isEnabled(), c.run);
    EXPECT_EQ(rig.btnStop.isEnabled(), c.stop);
    EXPECT_EQ(rig.Stop1.isEnabled(), c.stop);
    EXPECT_EQ(rig.btnDataLogger.isEnabled(), c.load);
    EXPECT_EQ(rig.DataLogger1.menuAction()->isEnabled(), c.load);
    EXPECT_EQ(rig.LoadData1.isEnabled(), c.load);
    EXPECT_EQ(rig.Run1.toolTip(), QStringLiteral("Run1") + (c.runSaysWhy ? why : QString()));
    EXPECT_EQ(rig.LoadData1.toolTip(), QStringLiteral("LoadData1") + (c.loadSaysWhy ? why : QString()));
    EXPECT_EQ(rig.btnStop.toolTip(), QStringLiteral("btnStop")) << "Stop needs no reason";
}

INSTANTIATE_TEST_SUITE_P(States, MeterControlsFollow, ::testing::Values(
    ControlsCase{"searching", LinkState::Searching, false, false, false, true, false, false},
    ControlsCase{"connected", LinkState::Connected, false, true, false, true, false, false},
    ControlsCase{"connected, running", LinkState::Connected, true, false, true, true, false, false},
    ControlsCase{"no meter at the start: Load answers for itself", LinkState::NoMeter, false, false, false, true, true, false},
    ControlsCase{"lost", LinkState::Lost, false, false, false, false, true, true},
    ControlsCase{"lost, running: only Stop", LinkState::Lost, true, false, true, false, true, true}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

} // namespace
