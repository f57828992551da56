#pragma once
// The main window: the multiple-document frame with its menus, tool buttons
// and status bar. It owns everything that lives as long as the program.

#include "alarm/AlarmWatch.h"
#include "app/DateTime.h"
#include "app/Settings.h"
#include "files/DocumentDesk.h"
#include "link/LinkHost.h"
#include "link/MeterLink.h"
#include "logger/DataLoggerDesk.h"
#include "logger/DataSetModel.h"
#include "mdi/ChildWindows.h"
#include "panel/MaxMinBlink.h"
#include "print/PrintDesk.h"
#include "realtime/RealTimeSession.h"
#include "realtime/RunSchedule.h"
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

class AlarmNotifier;
class AlarmResponder;
class DesktopNotifier;
class ScheduledRun;
class StatusFileMessage;
class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class PESGraph;
class QToolBar;
class QToolButton;
class RealTimeRecorder;
class TfrmAbout;
class THelpWindow;
class TfrmGraph;
class TfrmList;
class TfrmPanel;
class PanelLink;
struct LiveFrame;

class TfrmMain : public QMainWindow, public LinkHost, public ChildWindows {
    Q_OBJECT
public:
    // `splash` is closed once the window has been shown for the first time.
    explicit TfrmMain(TfrmAbout* splash = nullptr, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- Application-wide state --------------------------------------------
    AppSettings Settings;                 // RealTimeRate, LastConnectedPort, LastConnectedModel, AnnoColor
    QString DocumentFolder;
    std::array<QPixmap, 4> BatteryBitmaps;

    // Child windows of which at most one each exists; null while closed.
    QPointer<TfrmPanel> FrontPanel;
    QPointer<THelpWindow> HelpWindow;   // the user guide, made on the first F1
    QPointer<TfrmGraph> RealTimeGraph;
    QPointer<TfrmGraph> DataLoggerGraph;

    // Real-time recording: the run with its samples, and the windows' side of
    // it (Run, Stop, the sample of a tick, the rate change). Declared after
    // Settings and DocumentFolder, which the session uses.
    RealTimeSession Session{Settings, DocumentFolder};
    std::unique_ptr<RealTimeRecorder> RealTime;

    // ---- Alarms and the schedule (app/MainAlarms.cpp) -------------------------
    // The limits watched at the sampling rate, run or no run; what an alarm
    // does; the run that starts and stops by itself.
    AlarmWatch Alarms;
    std::unique_ptr<DesktopNotifier> Notifier;
    std::unique_ptr<AlarmResponder> AlarmResponse;
    std::unique_ptr<ScheduledRun> Scheduled;
    // Notifications and the sound go to `notifier` and `sound` from now on (tests).
    void useAlarmNotifier(AlarmNotifier& notifier, std::function<void()> sound);
    // Makes `plan` the schedule in force, in place of any other.
    void startSchedule(const RunSchedule::Plan& plan);
    // The latest frame, whose readings, "OL" marks and unit the alarms judge.
    LiveFrame LastFrame;

    // Data logger.
    bool DataSetsUnsaved = false;
    DataSetModel DataSets;                // the data sets shown; replaced by each successful parse

    // ---- Controls ------------------------------------------------------------
    QMdiArea* MdiArea = nullptr;
    QToolBar* Panel1 = nullptr;
    QComboBox* ComboBoxDeviceName = nullptr;
    QLabel* StatusPanel0 = nullptr;       // Comm1's device name
    QLabel* StatusPanel1 = nullptr;       // "On Connection" / "Off Connection"
    QLabel* StatusAlarm = nullptr;        // the channels in alarm, while any is
    QLabel* StatusSchedule = nullptr;     // the schedule in force, while there is one
    StatusFileMessage* FileMessage = nullptr;   // status-bar messages that name a file, the name kept whole

    // Tool buttons (separate from the menu items: their enabled states differ).
    QAction* SpeedButton1 = nullptr;      // Open File
    QAction* SpeedButton2 = nullptr;      // Save to file
    QAction* btnPrint = nullptr;
    QAction* btnDataLogger = nullptr;
    QAction* btnOutputToGraph = nullptr;
    QAction* btnRun = nullptr;
    QAction* btnStop = nullptr;
    QAction* SpeedButton8 = nullptr;      // Help

    // Menu items.
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* PrinterSetup1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Run1 = nullptr;
    QAction* Stop1 = nullptr;
    QAction* Alarms1 = nullptr;           // Real Time > Alarms...
    QAction* Schedule1 = nullptr;         // Real Time > Schedule...
    QAction* LoadData1 = nullptr;
    QAction* Setup1 = nullptr;
    QAction* ControlPanel1 = nullptr;
    QAction* RealTimeGraph1 = nullptr;
    QAction* Tile1 = nullptr;
    QAction* Cascade1 = nullptr;
    QAction* Minimize1 = nullptr;   // minimises the active window, the front panel too
    QAction* Contents1 = nullptr;
    QAction* ConnectionCheck1 = nullptr;  // Help > Connection Check
    QAction* SaveConnectionLog1 = nullptr;  // Help > Save Connection Log
    QToolButton* btnNoMeter = nullptr;    // in the status bar while no meter answers
    QAction* About1 = nullptr;
    QMenu* Window1 = nullptr;
    QMenu* DataLogger1 = nullptr;   // the "&Data Logger" menu

    QTimer MainTimer;
    QTimer MaxMinTimer;

    // ---- Front panel -------------------------------------------------------------
    // BlinkPhase and InMaxMinTimer: MaxMinTimer blinks the panel's MAX and MIN
    // marks, and its phase runs on while the panel is closed.
    MaxMinBlink MaxMinState;
    // How the panel reaches the meter link (a stand-in that is never connected
    // until the link is attached).
    std::unique_ptr<PanelLink> FrontPanelLink;
    void MaxMinTimerTimer();

    // ---- Meter link --------------------------------------------------------------
    // Declared after Settings and MainTimer, which it uses. The ports, the
    // connection state (Connected, InReceive, InMainTimer, SendingCommand ...),
    // LatestReadings, MeterRecording and WaitMs live in Link.
    MeterLink Link{*this, Settings, MainTimer};
    TComPort& Comm1 = Link.Comm1;
    TComPort& Comm2 = Link.Comm2;
    int& MeterModel = Link.MeterModel;    // 612 or 618; written as LastConnectedModel on closing

    // ---- The desks the menus route to -------------------------------------------
    // Declared after what they work with. Documents answers the graph windows;
    // it reaches DataLogger, declared after it, only once both are made.
    DocumentDesk Documents{{*this, *this, Settings, DocumentFolder, Session, DataLogger, DataSetsUnsaved,
                            RealTimeGraph, DataLoggerGraph}};
    DataLoggerDesk DataLogger{{*this, Documents, *this, Link, MainTimer, DataSets, DataSetsUnsaved, MeterModel,
                               DocumentFolder, DataLoggerGraph}};
    PrintDesk Printing;
    SetupDesk SetupWindow{*this, Link, *this, MainTimer};


    // LinkHost: how the link shows itself in this window (UMainLink.cpp).
    int portCount() const override;
    QString portText(int index) const override;
    void selectPort(int index) override;
    void removePort(int index) override;
    void setControlEnabled(LinkControl control, bool enabled) override;
    void setStatus(const QString& deviceName, const QString& connectionText) override;
    void setNoConnectionVisible(bool visible) override;
    void portsNotOpened(const QList<LinkHost::UnopenedPort>& ports) override;
    void setClearButtonEnabled(bool enabled) override;
    void showLiveFrame(const LiveFrame& frame, bool previousHold) override;
    bool realTimeRunning() const override;
    void takeSample(TDateTime tickTime, const std::array<float, 4>& readings) override;
    void frameTick(TDateTime tickTime) override;

    // ---- Handlers --------------------------------------------------------------
    void Open1Click();
    void Save1Click();
    void btnPrintClick();
    void PrinterSetup1Click();
    void Exit1Click();
    void btnRunClick();
    void btnStopClick();
    void Alarms1Click();
    void Schedule1Click();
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
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void FormCreate();
    void FormShow();
    // Asks every child window whether it may close; false when one refuses.
    bool closeChildren();
    void FormClose();
    // Waits until no frame is being handled and closes Comm1.
    void FormCloseQuery();
    void ComboBoxDeviceNameChange(const QString& text);
    // Enables "Output Tabular to graph" while a table window is active.
    void childActivated(QMdiSubWindow* window);
    // Run and Load, disabled for want of a meter, say so in their tooltips
    // and status tips (UMainLink.cpp).
    void explainMeterControls();
    bool meterOffline = false;
    // Run and Stop, tool buttons and menu items, follow the recording.
    void showRecording(bool running);
    // Alarms (app/MainAlarms.cpp).
    void createAlarms();
    void alarmEvent(const AlarmEvent& event);
    // The status bar and the front panel's frame show the channels in alarm.
    void showAlarms();
    void showSchedule();
    // The user took the run over (Run, Stop): the schedule that recorded it ends.
    void userTakesRunOver();

    // Used only by the main window's own parts.
    // Creates the panel at the top-left corner of the frame and keeps it in FrontPanel.
    void createFrontPanel();
    // Puts the real-time graph beside the panel, filling the rest of the frame.
    void layOutRealTimeGraphBesidePanel();
    // Lays the start-up graph out again for the frame's new size, unless the
    // user has placed it since.
    void keepRealTimeGraphBesidePanel();
    QRect graphPlacedAt;   // where the start-up graph was put; null once the user placed it
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool PortHintShown = false;  // the ports that would not open are told once a run

    QPointer<TfrmAbout> splash;
    bool shownOnce = false;
};
