#pragma once
// The main window: the multiple-document frame with its menus, tool buttons
// and status bar. It owns everything that lives as long as the program.

#include "alarm/AlarmWatch.h"
#include "app/DateTime.h"
#include "app/MainControls.h"
#include "app/Settings.h"
#include "graph/GraphHost.h"
#include "link/MeterLink.h"
#include "logger/DataSetModel.h"
#include "panel/MaxMinBlink.h"
#include "realtime/RealTimeSession.h"
#include "realtime/RunSchedule.h"
#include "session/MeterSession.h"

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
class QPrinter;
class PESGraph;
class QToolBar;
class QToolButton;
class RealTimeRecorder;
class StartupLayout;
class TfrmAbout;
class THelpWindow;
class TfrmGraph;
class TfrmList;
class TfrmPanel;
class PanelLink;
struct LiveFrame;
class LoggerLink;
class DataSetParser;
class LoadUser;
class LoadCommand;
class MeterSetup;
class TfrmSetup;
class MeterControls;
class LinkStatusView;
class PortListCombo;

class TfrmMain : public QMainWindow, public GraphHost {
    Q_OBJECT
public:
    // `splash` is closed once the window has been shown for the first time.
    explicit TfrmMain(TfrmAbout* splash = nullptr, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- The meter session: the link, the run, the alarms, the data sets -----
    MeterSession Meter;
    // Kept while the windows move to the session.
    AppSettings& Settings = Meter.Settings;
    QString& DocumentFolder = Meter.DocumentFolder;
    QTimer& MainTimer = Meter.MainTimer;
    MeterLink& Link = Meter.Link;
    RealTimeSession& Session = Meter.Session;
    AlarmWatch& Alarms = Meter.Alarms;
    DataSetModel& DataSets = Meter.DataSets;
    bool& DataSetsUnsaved = Meter.DataSetsUnsaved;

    // ---- Application-wide state --------------------------------------------
    std::array<QPixmap, 4> BatteryBitmaps;

    // Child windows of which at most one each exists; null while closed.
    QPointer<TfrmPanel> FrontPanel;
    QPointer<THelpWindow> HelpWindow;   // the user guide, made on the first F1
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

    // Data logger (its data sets are Meter's).
    // The Load command and what it works through; a load may be running
    // while messages are processed, so the DataLogger window asks first.
    std::unique_ptr<LoggerLink> DataLoggerLink;
    std::unique_ptr<DataSetParser> DataLoggerDataSets;
    std::unique_ptr<LoadUser> DataLoggerUser;
    std::unique_ptr<LoadCommand> DataLoggerLoad;
    bool DataLoggerLoading() const;

    // ---- Controls ------------------------------------------------------------
    QMdiArea* MdiArea = nullptr;
    MainControls Controls;   // the menus, the tool bar and the status bar
    // The link's host (UMainLink.cpp) and the table output (MainOpenSave.cpp)
    // still reach these controls by their own names.
    QAction *&btnRun = Controls.btnRun, *&Run1 = Controls.Run1, *&btnStop = Controls.btnStop, *&Stop1 = Controls.Stop1;
    QAction *&btnDataLogger = Controls.btnDataLogger, *&LoadData1 = Controls.LoadData1;
    QAction*& btnOutputToGraph = Controls.btnOutputToGraph;
    QMenu*& DataLogger1 = Controls.DataLogger1;
    QComboBox*& ComboBoxDeviceName = Controls.ComboBoxDeviceName;
    QLabel *&StatusPanel0 = Controls.StatusPanel0, *&StatusPanel1 = Controls.StatusPanel1;
    QToolButton*& btnNoMeter = Controls.btnNoMeter;

    QTimer MaxMinTimer;

    // ---- Front panel -------------------------------------------------------------
    // BlinkPhase and InMaxMinTimer: MaxMinTimer blinks the panel's MAX and MIN
    // marks, and its phase runs on while the panel is closed.
    MaxMinBlink MaxMinState;
    // How the panel reaches the meter link (a stand-in that is never connected
    // until the link is attached).
    std::unique_ptr<PanelLink> FrontPanelLink;
    void MaxMinTimerTimer();
    std::unique_ptr<QPrinter> Printer;    // the printer chosen by Printer Setup

    // ---- Meter link --------------------------------------------------------------
    // The ports, the connection state (Connected, InReceive, InMainTimer,
    // SendingCommand ...), LatestReadings, MeterRecording and WaitMs live in Link.
    TComPort& Comm1 = Link.Comm1;
    TComPort& Comm2 = Link.Comm2;
    int& MeterModel = Link.MeterModel;    // 612 or 618; written as LastConnectedModel on closing

    // ---- Meter setup (MainSetup.cpp) -----------------------------------------
    // The setup window while it is open, and its commands, whose frame and
    // reply time-out keep their changes for the rest of the run.
    QPointer<TfrmSetup> frmSetup;
    std::unique_ptr<MeterSetup> Setup;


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

    // ---- Data sets (MainDataSets.cpp) -----------------------------------
    // Parses DataSets.RawImage by the current MeterModel; on success lists the
    // data sets in the DataLogger window. Returns a LoadResult code.
    int ParseImage();
    // Writes the first `count` bytes of DataSets.RawImage to the scratch file;
    // a failure is shown to the user and gives false.
    bool WriteScratchFile(int count);
    // "Fixed the error ": keeps the data sets before the bad one of the last
    // parse, as if only they had been loaded (the Load command marks them
    // unsaved). Returns a LoadResult code.
    int KeepGoodDataSets();
    // False when the collection file was not written.
    bool SaveCollection();
    void OpenCollection();
    // Names the collection file the DataLogger window shows in its caption (none: plain "DataLogger").
    void nameDataLoggerWindow(const QString& collectionFile);
    // Creates the DataLogger window (DataLoggerWindow.cpp), or shows
    // the one that exists in its normal state; sets DataLoggerGraph.
    TfrmGraph* ShowDataLoggerGraph();
    // Lists the model's data sets in the DataLogger window's grid.
    void FillDataSetsGrid();
    // Draws the data set of the grid's selected row.
    void Grid2Click();
    // Draws data set k (from 0) of the model in the DataLogger window.
    void DrawDataSet(int k);
    // Reads a collection file into the model; false (after telling the user)
    // when the file cannot be read or holds no valid data sets.
    bool OpenCollectionFile(const QString& path);

    // ---- Save and Open (MainOpenSave.cpp) ------------------------------
    // Reads a TAB- or comma-separated text file into a new table window.
    TfrmList* OpenTextFile(const QString& path, QChar separator);
    // Reads a graph file into a new graph window; null when it cannot be read.
    TfrmGraph* OpenGraphFile(const QString& path);
    // Where the file dialogs start.
    QString dialogFolder() const;

    // Adds a child window to the frame and returns its frame window.
    QMdiSubWindow* addChild(QWidget* child) override;
    // The widget of the active child window, or null.
    QWidget* activeChild() const;

signals:
    // Data set k is drawn in the DataLogger window.
    void dataSetDrawn(int k);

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

    // GraphHost: what the graph windows share and ask of the program (app/MainGraphHost.cpp).
    CursorTool cursorTool() const override { return CursorMode; }
    void setCursorTool(CursorTool tool) override { CursorMode = tool; }
    int annotationColor() const override { return Settings.AnnoColor; }
    void setAnnotationColor(int color) override { Settings.AnnoColor = color; }
    int annotationCount() const override { return AnnotationCount; }
    void setAnnotationCount(int count) override { AnnotationCount = count; }
    bool saveGraph(PESGraph& chart) override;
    bool graphMayClose(TfrmGraph& graph) override;
    void graphClosing(TfrmGraph& graph) override;

    // Graph marks, shared by all graph windows.
    int AnnotationCount = 3;
    CursorTool CursorMode = CursorTool::Normal;
    // The file type last chosen in the graph save dialog, counted from 1.
    int SaveDialog1FilterIndex = 1;

    // Used only by the main window's own parts.
    // Creates the panel at the top-left corner of the frame and keeps it in FrontPanel.
    void createFrontPanel();
    // The panel and the real-time graph's places at start-up.
    std::unique_ptr<StartupLayout> Layout;
    bool PrinterChosen = false;           // the user accepted Printer Setup
    // Saves the graph or table window `child` as Save does; false when nothing
    // was written (dialog cancelled, write failed).
    bool SaveChild(QWidget* child);
    void printGraph(PESGraph& chart);
    void OpenSingleFile();

    QPointer<TfrmAbout> splash;
    bool shownOnce = false;
};
