#pragma once
// The main window: the multiple-document frame with its menus, tool buttons
// and status bar. It owns everything that lives as long as the program.

#include "alarm/AlarmWatch.h"
#include "app/DateTime.h"
#include "app/MainControls.h"
#include "app/Settings.h"
#include "app/HelpDesk.h"
#include "files/DocumentDesk.h"
#include "link/MeterLink.h"
#include "logger/DataLoggerDesk.h"
#include "logger/DataSetModel.h"
#include "mdi/ChildWindows.h"
#include "panel/MaxMinBlink.h"
#include "print/PrintDesk.h"
#include "realtime/RealTimeSession.h"
#include "realtime/RunSchedule.h"
#include "session/MeterSession.h"
#include "setup/SetupDesk.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class AlarmDesk;
class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class PESGraph;
class QToolBar;
class QToolButton;
class RealTimeRecorder;
class StartupLayout;
class TfrmAbout;
class TfrmGraph;
class TfrmList;
class TfrmPanel;
class PanelLink;
struct LiveFrame;
class MeterControls;
class LinkStatusView;
class PortListCombo;

class TfrmMain : public QMainWindow, public ChildWindows {
    Q_OBJECT
public:
    // `splash` is closed once the window has been shown for the first time.
    explicit TfrmMain(TfrmAbout* splash = nullptr, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- The meter session: the link, the run, the alarms, the data sets -----
    MeterSession Meter;

    // ---- Application-wide state --------------------------------------------
    std::array<QPixmap, 4> BatteryBitmaps;

    // Child windows of which at most one each exists; null while closed.
    QPointer<TfrmPanel> FrontPanel;
    QPointer<TfrmGraph> RealTimeGraph;
    QPointer<TfrmGraph> DataLoggerGraph;

    // Real-time recording: the windows' side of the run in Session (Run, Stop,
    // the sample of a tick, the rate change).
    std::unique_ptr<RealTimeRecorder> RealTime;

    // ---- Alarms and the schedule -------------------------------------------------
    // The limits watched at the sampling rate, run or no run; and the desk of
    // what an alarm does and of the run that starts and stops by itself.
    std::unique_ptr<AlarmDesk> AlarmsAndSchedule;
    // The latest frame, whose readings, "OL" marks and unit the alarms judge.
    LiveFrame LastFrame;


    // ---- Controls ------------------------------------------------------------
    QMdiArea* MdiArea = nullptr;
    MainControls Controls;   // the menus, the tool bar and the status bar

    QTimer MaxMinTimer;

    // ---- Front panel -------------------------------------------------------------
    // BlinkPhase and InMaxMinTimer: MaxMinTimer blinks the panel's MAX and MIN
    // marks, and its phase runs on while the panel is closed.
    MaxMinBlink MaxMinState;
    // How the panel reaches the meter link (a stand-in that is never connected
    // until the link is attached).
    std::unique_ptr<PanelLink> FrontPanelLink;
    void MaxMinTimerTimer();

    // ---- The desks the menus route to -------------------------------------------
    // Declared after what they work with. Documents answers the graph windows;
    // it reaches DataLogger, declared after it, only once both are made.
    DocumentDesk Documents{{*this, *this, Meter.Settings, Meter.DocumentFolder, Meter.Session, DataLogger,
                            Meter.DataSetsUnsaved,
                            RealTimeGraph, DataLoggerGraph}};
    DataLoggerDesk DataLogger{{*this, Documents, *this, Meter.Link, Meter.MainTimer, Meter.DataSets,
                               Meter.DataSetsUnsaved, Meter.Link.MeterModel, Meter.DocumentFolder, DataLoggerGraph}};
    PrintDesk Printing;
    SetupDesk SetupWindow{*this, Meter.Link, Meter.MainTimer};
    HelpDesk Help{*this, Meter.Link, Meter.DocumentFolder};


    // How the link shows itself in this window (UMainLink.cpp): the status
    // bar, the port list, Run, Stop and Data Logger, the front panel.
    LinkStatusView* LinkView = nullptr;
    PortListCombo* PortCombo = nullptr;
    MeterControls* RunControls = nullptr;
    // A sample due on this tick goes to the recorder; every tick with a frame
    // to the alarms and the schedule (app/MainAlarms.cpp).
    void takeSample(TDateTime tickTime, const std::array<float, 4>& readings);
    void frameTick(TDateTime tickTime);

    // ---- Handlers --------------------------------------------------------------
    void Open1Click();
    void Save1Click();
    void btnPrintClick();
    void PrinterSetup1Click();
    void Exit1Click();
    void btnRunClick();
    void btnStopClick();
    void LoadData1Click();
    void Setup1Click();
    void ControlPanel1Click();
    void RealTimeGraph1Click();
    void Contents1Click();
    void ConnectionCheck1Click();
    void SaveConnectionLog1Click();
    void About1Click();
    void btnOutputToGraphClick();

    // Adds a child window to the frame and returns its frame window.
    QMdiSubWindow* addChild(QWidget* child) override;
    // The widget of the active child window, or null.
    QWidget* activeChild() const override;
    QMdiArea& childArea() const override { return *MdiArea; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Connects each menu item, tool button and status-bar button to its handler.
    void routeControls();
    void FormCreate();
    void FormShow();
    // Asks every child window whether it may close; false when one refuses.
    bool closeChildren();
    void FormClose();
    // Waits until no frame is being handled and closes Comm1.
    void FormCloseQuery();
    // Subscribes the status bar, the port list, the controls and the child
    // windows to the link (UMainLink.cpp).
    void subscribeToLink();
    // Enables "Output Tabular to graph" while a table window is active.
    void childActivated(QMdiSubWindow* window);
    // Run and Stop, tool buttons and menu items, follow the recording.
    void showRecording(bool running);

    // Used only by the main window's own parts.
    // Creates the panel at the top-left corner of the frame and keeps it in FrontPanel.
    void createFrontPanel();
    // The panel and the real-time graph's places at start-up.
    std::unique_ptr<StartupLayout> Layout;

    QPointer<TfrmAbout> splash;
    bool shownOnce = false;
};
