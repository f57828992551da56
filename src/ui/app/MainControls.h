#pragma once
// The main window's menus, tool bar and status bar: every item and field with
// its text, shortcut, icon and object name, in the order the user sees them.
// Built into a QMainWindow; the window connects the items to what they do.

class QAction;
class QComboBox;
class QLabel;
class QMainWindow;
class QMdiArea;
class QMenu;
class QToolBar;
class QToolButton;
class StatusFileMessage;

struct MainControls {
    // Builds the controls into `window`, whose child windows `children` holds.
    // Tile, Cascade, Minimize and the window list work on `children` here.
    static MainControls build(QMainWindow& window, QMdiArea& children);

    QToolBar* Panel1 = nullptr;
    QComboBox* ComboBoxDeviceName = nullptr;
    QLabel* StatusPanel0 = nullptr;       // Comm1's device name
    QLabel* StatusPanel1 = nullptr;       // "On Connection" / "Off Connection"
    QLabel* StatusAlarm = nullptr;        // the channels in alarm, while any is
    QLabel* StatusSchedule = nullptr;     // the schedule in force, while there is one
    QToolButton* btnNoMeter = nullptr;    // in the status bar while no meter answers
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
    QAction* Minimize1 = nullptr;         // minimises the active window, the front panel too
    QAction* Contents1 = nullptr;
    QAction* ConnectionCheck1 = nullptr;  // Help > Connection Check
    QAction* SaveConnectionLog1 = nullptr;  // Help > Save Connection Log
    QAction* About1 = nullptr;
    QMenu* Window1 = nullptr;
    QMenu* DataLogger1 = nullptr;         // the "&Data Logger" menu

private:
    void createActions(QMainWindow& window, QMdiArea& children);
    void createMenus(QMainWindow& window, QMdiArea& children);
    void createToolBar(QMainWindow& window);
    void createStatusBar(QMainWindow& window);
};
