// The main window's subscriptions to the meter link: the status bar, the
// port list, Run/Stop/Data Logger, the front panel, the recorder and the
// alarms each follow the link's signals.
#include "app/UMain.h"
#include "app/Clock.h"
#include "app/LinkStatusView.h"
#include "app/MeterControls.h"
#include "app/PortListCombo.h"
#include "app/UAbout.h"
#include "graph/UGraph.h"
#include "panel/UPanel.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

void TfrmMain::subscribeToLink()
{
    PortCombo = new PortListCombo(*Controls.ComboBoxDeviceName, Meter.Link, this);
    RunControls = new MeterControls({Controls.btnRun, Controls.Run1, Controls.btnStop, Controls.Stop1,
                                     Controls.btnDataLogger, Controls.DataLogger1, Controls.LoadData1,
                                  [this](bool enabled) {
                                      if (RealTimeGraph)
                                          RealTimeGraph->tbntClr->setEnabled(enabled);
                                  }},
                                 this);
    LinkStatusView::Hooks hooks;
    // A meter that stopped answering is an alarm of every watched channel.
    hooks.onlineChanged = [this](bool online) { Meter.Alarms.linkChanged(online, DateTime::fromQDateTime(Clock::current().now())); };
    // The splash stays on top of everything: it must not hide the message.
    hooks.beforeMessage = [this] {
        if (splash)
            splash->close();
    };
    LinkView = new LinkStatusView({statusBar(), Controls.StatusPanel0, Controls.StatusPanel1, Controls.btnNoMeter},
                                  std::move(hooks), this);

    connect(&Meter.Link, &MeterLink::statusChanged, this, [this](const LinkStatus& status) {
        RunControls->setLinkState(status.state);
        if (FrontPanel && status.state != LinkState::Searching)
            FrontPanel->lblNoConnection->setVisible(status.offline());
        LinkView->show(status);
    });
    // The meter in command mode sends no frames until it is asked again.
    connect(&Meter.Link, &MeterLink::liveFramesStopped, this, [this] {
        if (FrontPanel)
            FrontPanel->lblNoConnection->setVisible(true);
    });
    connect(&Meter.Link, &MeterLink::frameDecoded, this, [this](const LiveFrame& frame, bool previousHold) {
        LastFrame = frame;
        if (FrontPanel)
            FrontPanel->ShowLiveFrame(frame, previousHold);
    });
    connect(&Meter.Link, &MeterLink::sampleDue, this, &TfrmMain::takeSample);
    connect(&Meter.Link, &MeterLink::frameTick, this, &TfrmMain::frameTick);
}
