// The main window's frame: it builds the menus, tool bar and status bar, routes
// their items to the desks and windows that do the work, and opens and closes
// the program. The meter session it owns holds the state; the windows follow it.
#include "app/UMain.h"

#include "alarm/AlarmDesk.h"
#include "app/AppPaths.h"
#include "mdi/ChildWindowKeys.h"
#include "mdi/StartupLayout.h"
#include "prompts/CloseQuery.h"
#include "app/StatusFileMessage.h"
#include "app/UAbout.h"
#include "app/MeterControls.h"
#include "app/MeterPanelLink.h"
#include "panel/PanelLayout.h"
#include "panel/PanelPictures.h"
#include "panel/UPanel.h"
#include "graph/UGraph.h"
#include "realtime/RealTimeRecorder.h"
#include "logger/TableGraph.h"
#include "logger/UList.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolButton>

TfrmMain::TfrmMain(TfrmAbout* splashScreen, QWidget* parent)
    : QMainWindow(parent)
    , splash(splashScreen)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("TQ612"));

    MdiArea = new QMdiArea(this);
    // A child that does not fit (the front panel on a small or scaled screen)
    // is scrolled to, never cut off.
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(MdiArea);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::childActivated);
    ChildWindowKeys::install(*this, *MdiArea);

    Controls = MainControls::build(*this, *MdiArea);
    routeControls();
    Layout = std::make_unique<StartupLayout>(*this, *MdiArea, *Controls.Panel1,
                                             [this] { return RealTimeGraph.data(); },
                                             [this] { return FrontPanel.data(); });

    MaxMinTimer.setInterval(500);
    connect(&MaxMinTimer, &QTimer::timeout, this, &TfrmMain::MaxMinTimerTimer);
    FrontPanelLink = std::make_unique<MeterPanelLink>(Meter.Link);

    FormCreate();
    RealTime = std::make_unique<RealTimeRecorder>(Documents, Meter.Session);
    subscribeToLink();
    connect(&Meter.Session, &RealTimeSession::runStarted, this, [this] { showRecording(true); });
    connect(&Meter.Session, &RealTimeSession::runStopped, this, [this] { showRecording(false); });
    connect(&Meter.Session, &RealTimeSession::samplesDiscarded, this, [this] { showRecording(false); });
    connect(&Meter.Session, &RealTimeSession::recoveryFailed, this, [this](const QString& text) {
        Controls.FileMessage->show(text, QDir::toNativeSeparators(Meter.Session.recoveryFileName()));
    });
    connect(RealTime.get(), &RealTimeRecorder::realTimeGraphOpened, this, [this](TfrmGraph* window) {
        RealTimeGraph = window;
        Controls.RealTimeGraph1->setChecked(true);
    });
    connect(RealTime.get(), &RealTimeRecorder::realTimeGraphClosed, this, [this] {
        Controls.RealTimeGraph1->setChecked(false);
        RealTimeGraph = nullptr;
        // A new run makes a new window.
        Meter.followRun();
        showRecording(false);
    });
    AlarmsAndSchedule = std::make_unique<AlarmDesk>(
        AlarmDesk::Program{Meter.Alarms, Meter.Session, *RealTime, Meter.DocumentFolder, LastFrame},
        AlarmDesk::Views{*this, *statusBar(), *Controls.StatusAlarm, *Controls.StatusSchedule, FrontPanel,
                         [this](const QString& text, const QString& file) { Controls.FileMessage->show(text, file); }});
}

TfrmMain::~TfrmMain()
{
    // The schedule works the recorder: the desk that holds it goes first.
    AlarmsAndSchedule.reset();
    // The recorder goes before the child windows, so that tearing them down
    // is not taken for the user closing them.
    RealTime.reset();
}

// What each menu item, tool button and status-bar button does.
void TfrmMain::routeControls()
{
    using Handler = void (TfrmMain::*)();
    const std::pair<QAction*, Handler> routes[] = {
        // The tool bar.
        {Controls.SpeedButton1, &TfrmMain::Open1Click},    {Controls.SpeedButton2, &TfrmMain::Save1Click},
        {Controls.btnPrint, &TfrmMain::btnPrintClick},     {Controls.btnDataLogger, &TfrmMain::LoadData1Click},
        {Controls.btnRun, &TfrmMain::btnRunClick},         {Controls.btnStop, &TfrmMain::btnStopClick},
        {Controls.SpeedButton8, &TfrmMain::Contents1Click},
        {Controls.btnOutputToGraph, &TfrmMain::btnOutputToGraphClick},
        // The menus.
        {Controls.Open1, &TfrmMain::Open1Click},           {Controls.Save1, &TfrmMain::Save1Click},
        {Controls.Print1, &TfrmMain::btnPrintClick},       {Controls.PrinterSetup1, &TfrmMain::PrinterSetup1Click},
        {Controls.Exit1, &TfrmMain::Exit1Click},           {Controls.Run1, &TfrmMain::btnRunClick},
        {Controls.Stop1, &TfrmMain::btnStopClick},         {Controls.LoadData1, &TfrmMain::LoadData1Click},
        {Controls.Setup1, &TfrmMain::Setup1Click},         {Controls.ControlPanel1, &TfrmMain::ControlPanel1Click},
        {Controls.Contents1, &TfrmMain::Contents1Click},   {Controls.RealTimeGraph1, &TfrmMain::RealTimeGraph1Click},
        {Controls.About1, &TfrmMain::About1Click},         {Controls.ConnectionCheck1, &TfrmMain::ConnectionCheck1Click},
        {Controls.SaveConnectionLog1, &TfrmMain::SaveConnectionLog1Click},
    };
    for (const auto& [action, handler] : routes)
        connect(action, &QAction::triggered, this, handler);
    // The alarms and the schedule have a desk of their own.
    connect(Controls.Alarms1, &QAction::triggered, this, [this] { AlarmsAndSchedule->Alarms1Click(); });
    connect(Controls.Schedule1, &QAction::triggered, this, [this] { AlarmsAndSchedule->Schedule1Click(); });
    connect(Controls.btnNoMeter, &QToolButton::clicked, this, &TfrmMain::ConnectionCheck1Click);
}

void TfrmMain::FormCreate()
{
    Meter.Settings = AppSettings::load();

    // ---- Meter link: the port list and Comm1's device ----
    QStringList ports;
    TComPort::ListPorts(ports);
    Meter.Link.Ports.setPorts(ports);
    Meter.Link.Ports.select(0);
    Meter.Link.Comm1.setDeviceName(ports.isEmpty() ? QString() : TComPort::devicePathFor(ports.first()));
    // ---- end meter link ----

    // Drawn for the densest screen: sharp there, smoothly reduced elsewhere.
    const qreal ratio = qApp->devicePixelRatio();
    for (int i = 0; i < 4; ++i)
        BatteryBitmaps[i] = PanelPictures::mark(QStringLiteral("BAT%1").arg(i), PanelLayout::Battery.size(), ratio);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce)
        return;
    shownOnce = true;
    // Let the maximised frame take its size before the children are laid out.
    QTimer::singleShot(0, this, &TfrmMain::FormShow);
}

void TfrmMain::FormShow()
{
    Meter.DocumentFolder = AppPaths::makeDocumentFolder();
    Meter.Session.setXExtensionStep(10 * DateTime::OneSecond);

    // ---- Child windows created at start-up: the real-time graph and the front panel ----
    // (created here, before the probe, so that the probe can show the link state on them)
    RealTime->CreateRealTimeGraph();
    createFrontPanel();
    Layout->layOutRealTimeGraphBesidePanel();
    if (RealTimeGraph)
        RealTimeGraph->setFocus();
    // ---- end child windows ----

    // ---- Meter link: find the meter, start the live frames, start the watchdog ----
    Meter.Link.ProbePorts();
    Meter.MainTimer.start();
    // ---- end meter link ----

    if (splash)
        splash->close();
    // Samples of a run that never ended properly are offered back.
    RealTime->offerRecovery();
}

QMdiSubWindow* TfrmMain::addChild(QWidget* child)
{
    QMdiSubWindow* sub = MdiArea->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    ChildWindowKeys::addCloseKey(*sub);
    return sub;
}

QWidget* TfrmMain::activeChild() const
{
    QMdiSubWindow* sub = MdiArea->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

void TfrmMain::childActivated(QMdiSubWindow* window)
{
    if (!window || !Controls.btnOutputToGraph)
        return;
    // Only a table can be graphed; the other children (graphs, the panel) turn it off.
    Controls.btnOutputToGraph->setEnabled(qobject_cast<TfrmList*>(window->widget()) != nullptr);
}

bool TfrmMain::closeChildren()
{
    // Every child is asked before any closes: one that refuses keeps them all.
    QList<CloseQuery*> agreed;
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        auto* child = dynamic_cast<CloseQuery*>(sub->widget());
        if (!child)
            continue;
        if (!child->queryClose()) {
            for (CloseQuery* other : agreed)
                other->closeCancelled();
            return false;
        }
        agreed << child;
    }
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        if (!sub->close())
            return false;
    }
    return true;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!closeChildren()) {
        event->ignore();
        return;
    }
    FormCloseQuery();
    FormClose();
    event->accept();
}

void TfrmMain::FormCloseQuery()
{
    // Never close the port in the middle of handling a frame.
    while (Meter.Link.InReceive)
        QApplication::processEvents();
    Meter.MainTimer.stop();
    Meter.Link.Comm1.Close();
}

void TfrmMain::FormClose()
{
    Meter.Settings.LastConnectedModel = Meter.Link.MeterModel;
    Meter.Settings.save();
    RealTime->programClosing();
}

// File > Exit closes the main window the normal way, so that no child window
// loses unsaved data without being asked and the settings are written.
void TfrmMain::Exit1Click()
{
    close();
}

// ---- Menu items whose work a desk does ------------------------------------------------
void TfrmMain::Open1Click() { Documents.Open1Click(); }
void TfrmMain::Save1Click() { Documents.SaveChild(activeChild()); }
void TfrmMain::btnPrintClick() { Printing.btnPrintClick(activeChild()); }
void TfrmMain::PrinterSetup1Click() { Printing.PrinterSetup1Click(); }
void TfrmMain::LoadData1Click() { DataLogger.LoadData1Click(); }
void TfrmMain::Setup1Click() { SetupWindow.Setup1Click(); }
void TfrmMain::btnOutputToGraphClick() { OutputTableToGraph(activeChild(), *this, Documents, this); }

void TfrmMain::Contents1Click() { Help.Contents1Click(); }
void TfrmMain::ConnectionCheck1Click() { Help.ConnectionCheck1Click(); }
void TfrmMain::SaveConnectionLog1Click() { Help.SaveConnectionLog1Click(); }
void TfrmMain::About1Click() { Help.About1Click(); }

void TfrmMain::RealTimeGraph1Click()
{
    if (RealTimeGraph) {
        Controls.RealTimeGraph1->setChecked(true);   // the item stays checked while the window exists
        if (auto* sub = qobject_cast<QMdiSubWindow*>(RealTimeGraph->parentWidget()))
            sub->showNormal();
        return;
    }
    RealTime->CreateRealTimeGraph();
}
void TfrmMain::showRecording(bool running)
{
    RunControls->setRunning(running);
}

void TfrmMain::btnRunClick()
{
    AlarmsAndSchedule->userTakesRunOver();
    RealTime->Run();
}

void TfrmMain::btnStopClick()
{
    AlarmsAndSchedule->userTakesRunOver();
    RealTime->Stop();
}
// LinkHost: each tick and each sample go by the alarms and the schedule.
void TfrmMain::frameTick(TDateTime tickTime)
{
    if (AlarmsAndSchedule)
        AlarmsAndSchedule->frameTick(tickTime);
}

void TfrmMain::takeSample(TDateTime tickTime, const std::array<float, 4>& readings)
{
    if (AlarmsAndSchedule)
        AlarmsAndSchedule->takeSample(tickTime, readings);
}
// ---- Front panel -------------------------------------------------------------------

void TfrmMain::createFrontPanel()
{
    auto* panel = new TfrmPanel(PanelHost{*FrontPanelLink, MaxMinTimer, BatteryBitmaps, MaxMinState});
    QMdiSubWindow* frame = addChild(panel);   // the frame window owns the panel
    StartupLayout::placeFrontPanel(*panel, *frame);
    connect(panel, &TfrmPanel::activated, this, [this] { Controls.btnOutputToGraph->setEnabled(false); });
    connect(panel, &TfrmPanel::closed, this, [this] {
        FrontPanel = nullptr;
        Controls.ControlPanel1->setChecked(false);
    });
    frame->show();
    FrontPanel = panel;
    Controls.ControlPanel1->setChecked(true);
    AlarmsAndSchedule->showAlarms();
}

void TfrmMain::ControlPanel1Click()
{
    if (FrontPanel) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(FrontPanel->parentWidget()))
            frame->showNormal();
        Controls.ControlPanel1->setChecked(true);   // the menu click toggled it
        return;
    }
    createFrontPanel();
}

void TfrmMain::MaxMinTimerTimer()
{
    MaxMinState.MaxMinTimerTimer(FrontPanel.data());
}
