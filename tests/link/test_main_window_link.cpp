// The main window with the meter link: port list, status bar, controls, closing.
#include "LinkTestSupport.h"
#include "support/MainWindowStart.h"
#include "MeterSim.h"
#include "app/UMain.h"
#include "support/FakePrompts.h"

#include <QMenu>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Each test gets a running simulated 618 that sends every 50 ms and a fresh main window. The
// start-up prompts are answered by FakePrompts for the whole fixture.
class MainWindowLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        metersim::Options o;
        o.model = 618;
        o.rateMs = 50;
        sim = std::make_unique<metersim::MeterSim>(o);  // registers its port in the settings
        ASSERT_TRUE(sim->start());
        // The window is made after the simulator has registered its port, so the port list can end
        // with that port.
        window = std::make_unique<TfrmMain>();
    }

    // Starts the window with the simulated meter as the only port.
    void showWithTheSimulatorOnly()
    {
        showWithOnlyPort(*window, sim->portPath());
        // The status panel reading "On Connection" is the sign that the probe found the meter.
        ASSERT_TRUE(waitUntil([&] { return window->Controls.StatusPanel1->text() == QStringLiteral("On Connection"); }));
    }

    // Start-up questions (a missing graph template, samples to recover) are answered here.
    FakePrompts prompts;
    // Members are destroyed in reverse order, so the answering scope ends before the FakePrompts
    // it uses.
    ScopedPrompts answering{prompts};
    std::unique_ptr<metersim::MeterSim> sim;
    // Declared after sim, so the window and its link are destroyed before the simulated device.
    std::unique_ptr<TfrmMain> window;
};

TEST_F(MainWindowLink, PortListEndsWithRegisteredPortsAndSelectsTheFirst)
{
    QComboBox* list = window->Controls.ComboBoxDeviceName;
    ASSERT_GE(list->count(), 1);
    EXPECT_EQ(list->itemText(list->count() - 1), sim->portPath());
    EXPECT_EQ(list->currentIndex(), 0);
    // Comm1 uses the path that devicePathFor gives for the first entry's text, not the text
    // itself.
    EXPECT_EQ(window->Meter.Link.Comm1.DeviceName(), TComPort::devicePathFor(list->itemText(0)));
    EXPECT_TRUE(list->isEditable());
}

TEST_F(MainWindowLink, StartUpFindsTheMeterAndClosingRemembersIt)
{
    showWithTheSimulatorOnly();
    EXPECT_EQ(window->Controls.StatusPanel0->text(), sim->portPath());
    EXPECT_EQ(window->Meter.Link.MeterModel, 618);
    EXPECT_TRUE(window->Controls.btnRun->isEnabled());
    EXPECT_TRUE(window->Controls.Run1->isEnabled());
    EXPECT_FALSE(window->Controls.btnStop->isEnabled());
    EXPECT_TRUE(window->Controls.LoadData1->isEnabled());
    EXPECT_TRUE(window->Meter.MainTimer.isActive());
    EXPECT_TRUE(waitUntil([&] { return window->Meter.Link.FrameSeen; }));

    window->close();
    EXPECT_FALSE(window->Meter.Link.Comm1.Active());
    const auto settings = AppSettings::load();
    EXPECT_EQ(settings.LastConnectedModel, 618);
    // The simulator is the only port, so the index remembered is 0.
    EXPECT_EQ(settings.LastConnectedPort, 0);
}

TEST_F(MainWindowLink, ASilentMeterTurnsTheLinkControlsOff)
{
    showWithTheSimulatorOnly();
    window->Meter.MainTimer.stop();  // the test drives the ticks
    sim->setSilent(true);
    // The pause and the event pass let frames already sent be handled before the ticks start. That
    // is why four ticks are driven instead of three: the first may still find a frame from before
    // the silence.
    QThread::msleep(120);
    QCoreApplication::processEvents();
    for (int tick = 0; tick < 4; ++tick)
        window->Meter.Link.MainTimerTimer();
    EXPECT_EQ(window->Controls.StatusPanel1->text(), QStringLiteral("Off Connection"));
    EXPECT_FALSE(window->Controls.btnRun->isEnabled());
    EXPECT_FALSE(window->Controls.Run1->isEnabled());
    EXPECT_FALSE(window->Controls.btnDataLogger->isEnabled());
    EXPECT_FALSE(window->Controls.LoadData1->isEnabled());
    EXPECT_FALSE(window->Controls.DataLogger1->menuAction()->isEnabled()) << "the Data Logger menu itself";
    // isVisibleTo checks the button relative to the window, whether or not the window itself is
    // shown on screen.
    EXPECT_TRUE(window->Controls.btnNoMeter->isVisibleTo(window.get())) << "the status bar offers the connection check";

    sim->setSilent(false);
    // The timer was stopped, so no tick runs here: the first frame after the silence brings the
    // link back.
    EXPECT_TRUE(waitUntil([&] { return window->Controls.StatusPanel1->text() == QStringLiteral("On Connection"); }));
    EXPECT_TRUE(window->Controls.LoadData1->isEnabled());
    EXPECT_TRUE(window->Controls.DataLogger1->menuAction()->isEnabled());
    EXPECT_FALSE(window->Controls.btnNoMeter->isVisibleTo(window.get()));
}

TEST_F(MainWindowLink, TypingAPortNameChangesThePortOnEveryKeystroke)
{
    QLineEdit* edit = window->Controls.ComboBoxDeviceName->lineEdit();
    edit->clear();
    edit->insert(QStringLiteral("t"));
    EXPECT_EQ(window->Meter.Link.Comm1.DeviceName(), QStringLiteral("/dev/t"));
    edit->insert(QStringLiteral("t"));
    EXPECT_EQ(window->Meter.Link.Comm1.DeviceName(), QStringLiteral("/dev/tt"));
    // A name that matches no list entry stores -1 as the port.
    EXPECT_EQ(window->Meter.Settings.LastConnectedPort, -1);

    // The full text matches the last entry, so Comm1 opens on it and that entry's index is stored.
    edit->setText(sim->portPath());  // the registered entry, typed out in full
    EXPECT_TRUE(window->Meter.Link.Comm1.Active());
    EXPECT_EQ(window->Meter.Settings.LastConnectedPort, window->Controls.ComboBoxDeviceName->count() - 1);
}

} // namespace
