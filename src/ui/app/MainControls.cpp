// Builds the main window's menus, tool bar and status bar.

#include "app/MainControls.h"

#include "app/StatusFileMessage.h"
#include "app/ToolIcons.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

// Steps run in a fixed order: createActions must come first, because the menus and tool bar only
// add the QAction pointers it stored. The struct is returned by value; the copy keeps the same
// pointers, whose objects belong to the window's object tree.
MainControls MainControls::build(QMainWindow& window, QMdiArea& children)
{
    MainControls controls;
    controls.createActions(window, children);
    controls.createMenus(window, children);
    controls.createToolBar(window);
    controls.createStatusBar(window);
    return controls;
}

void MainControls::createActions(QMainWindow& window, QMdiArea& children)
{
    // Each action gets the window as its QObject parent, so the window deletes it, and the given
    // ASCII name as its object name.
    const auto make = [&window](const QString& text, const char* name) {
        auto* a = new QAction(text, &window);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QStyle* s = window.style();

    SpeedButton1 = make(QStringLiteral("Open File"), "SpeedButton1");
    SpeedButton1->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    SpeedButton2 = make(QStringLiteral("Save to file"), "SpeedButton2");
    SpeedButton2->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    btnPrint = make(QStringLiteral("Print"), "btnPrint");
    // The theme's print icon is used where the platform theme has one; otherwise the style's
    // detailed-view icon stands in, so the button never shows up without an icon.
    btnPrint->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), s->standardIcon(QStyle::SP_FileDialogDetailedView)));
    btnDataLogger = make(QStringLiteral("Data Logger"), "btnDataLogger");
    btnDataLogger->setIcon(s->standardIcon(QStyle::SP_ArrowDown));
    btnOutputToGraph = make(QStringLiteral("Output Tabular to graph"), "btnOutputToGraph");
    btnOutputToGraph->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    // btnOutputToGraph starts off; childActivated turns it on only while the active child window
    // holds a TfrmList table.
    btnOutputToGraph->setEnabled(false);
    btnRun = make(QStringLiteral("Start Graphing Real Time Data"), "btnRun");
    btnRun->setIcon(s->standardIcon(QStyle::SP_MediaPlay));
    // Run and Stop start disabled, on the tool bar and in the menu alike; the menu items are
    // separate QActions, so each pair must be enabled or disabled on its own.
    btnRun->setEnabled(false);
    btnStop = make(QStringLiteral("Stop Graphing Real Time Data"), "btnStop");
    btnStop->setIcon(s->standardIcon(QStyle::SP_MediaStop));
    btnStop->setEnabled(false);
    SpeedButton8 = make(QStringLiteral("Help"), "SpeedButton8");
    SpeedButton8->setIcon(ToolIcons::help());

    Open1 = make(QStringLiteral("&Open"), "Open1");
    Open1->setShortcut(QKeySequence::Open);
    Save1 = make(QStringLiteral("&Save"), "Save1");
    Save1->setShortcut(QKeySequence::Save);
    Print1 = make(QStringLiteral("&Print"), "Print1");
    Print1->setShortcut(QKeySequence::Print);
    PrinterSetup1 = make(QStringLiteral("Printer Set&up"), "PrinterSetup1");
    Exit1 = make(QStringLiteral("E&xit"), "Exit1");
    Run1 = make(QStringLiteral("&Run"), "Run1");
    // Run takes F5 and Stop takes Shift+F5; both stay disabled until the window enables them.
    Run1->setShortcut(Qt::Key_F5);
    Run1->setEnabled(false);
    Stop1 = make(QStringLiteral("&Stop"), "Stop1");
    Stop1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    Stop1->setEnabled(false);
    Alarms1 = make(QStringLiteral("&Alarms..."), "Alarms1");
    Schedule1 = make(QStringLiteral("Sc&hedule..."), "Schedule1");
    LoadData1 = make(QStringLiteral("&Load "), "LoadData1");
    Setup1 = make(QStringLiteral("&Setup"), "Setup1");
    // Setup stays in the Data Logger menu but hidden, so it is neither shown nor triggerable until
    // made visible.
    Setup1->setVisible(false);
    ControlPanel1 = make(QStringLiteral("&Control Panel"), "ControlPanel1");
    // The View items start checked, since both windows start shown.
    ControlPanel1->setCheckable(true);
    ControlPanel1->setChecked(true);
    RealTimeGraph1 = make(QStringLiteral("Real Time &Graph"), "RealTimeGraph1");
    RealTimeGraph1->setCheckable(true);
    RealTimeGraph1->setChecked(true);
    // Tile, Cascade and Minimize are built by hand, but to the same effect as make: the window as
    // parent plus an object name. Each is wired here to the MDI area itself.
    Tile1 = new QAction(QStringLiteral("&Tile"), &window);
    Tile1->setObjectName(QStringLiteral("Tile1"));
    QObject::connect(Tile1, &QAction::triggered, &children, &QMdiArea::tileSubWindows);
    Cascade1 = new QAction(QStringLiteral("&Cascade"), &window);
    Cascade1->setObjectName(QStringLiteral("Cascade1"));
    QObject::connect(Cascade1, &QAction::triggered, &children, &QMdiArea::cascadeSubWindows);
    // The front panel has no title bar of its own: this is its way to the side.
    Minimize1 = new QAction(QStringLiteral("Minimi&ze"), &window);
    Minimize1->setObjectName(QStringLiteral("Minimize1"));
    Minimize1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // The MDI area is the connection's context, so the slot goes away with the area; with no
    // active child, the item does nothing.
    QObject::connect(Minimize1, &QAction::triggered, &children, [&children] {
        if (QMdiSubWindow* w = children.activeSubWindow())
            w->showMinimized();
    });
    Contents1 = make(QStringLiteral("&Contents"), "Contents1");
    Contents1->setShortcut(QKeySequence::HelpContents);
    ConnectionCheck1 = make(QStringLiteral("Connection C&heck"), "ConnectionCheck1");
    SaveConnectionLog1 = make(QStringLiteral("Save Connection &Log..."), "SaveConnectionLog1");
    About1 = make(QStringLiteral("&About"), "About1");
}

void MainControls::createMenus(QMainWindow& window, QMdiArea& children)
{
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->addAction(Open1);
    file->addAction(Save1);
    file->addSeparator();
    file->addAction(Print1);
    file->addAction(PrinterSetup1);
    file->addSeparator();
    file->addAction(Exit1);

    QMenu* realTime = bar->addMenu(QStringLiteral("&Real Time"));
    realTime->setObjectName(QStringLiteral("RealTime1"));
    realTime->addAction(Run1);
    // Tool tips are switched on per menu; without this, a tool tip set on Run1 would never show in
    // the menu.
    realTime->setToolTipsVisible(true);   // Run says why it is disabled
    realTime->addAction(Stop1);
    realTime->addSeparator();
    realTime->addAction(Alarms1);
    realTime->addAction(Schedule1);

    DataLogger1 = bar->addMenu(QStringLiteral("&Data Logger"));
    DataLogger1->setObjectName(QStringLiteral("DataLogger1"));
    DataLogger1->addAction(LoadData1);
    DataLogger1->setToolTipsVisible(true);     // Load says why it is disabled
    DataLogger1->addAction(Setup1);

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("View1"));
    view->addAction(ControlPanel1);
    view->addAction(RealTimeGraph1);

    Window1 = bar->addMenu(QStringLiteral("&Window"));
    Window1->setObjectName(QStringLiteral("Window1"));
    // The window menu lists the open child windows below Tile and Cascade
    // (the lambda keeps the items, not this struct, which is copied away).
    const auto listWindows = [menu = Window1, tile = Tile1, cascade = Cascade1, minimize = Minimize1, &children] {
        // clear deletes the window entries the menu created last time, but only removes Tile,
        // Cascade and Minimize, which the main window owns and which are added again next.
        menu->clear();
        menu->addAction(tile);
        menu->addAction(cascade);
        menu->addAction(minimize);
        minimize->setEnabled(children.activeSubWindow() != nullptr);
        const auto windows = children.subWindowList();
        if (!windows.isEmpty())
            menu->addSeparator();
        // The "&" before the number makes its first digit the entry's access key.
        int n = 1;
        // Two windows of one file are told apart: run1.txt, run1.txt (2).
        QHash<QString, int> seen;
        for (QMdiSubWindow* w : windows) {
            // Repeated titles count up in seen: for titles A, B, A the entries read "&1 A", "&2 B"
            // and "&3 A (2)".
            const int copy = ++seen[w->windowTitle()];
            const QString name = copy == 1 ? w->windowTitle() : QStringLiteral("%1 (%2)").arg(w->windowTitle()).arg(copy);
            QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(n++).arg(name));
            a->setCheckable(true);
            a->setChecked(w == children.activeSubWindow());
            // The entry keeps a raw pointer to its subwindow, which stays valid only while this
            // build of the menu exists; a minimized child is restored before it is activated.
            QObject::connect(a, &QAction::triggered, &children, [&children, w] {
                if (w->isMinimized())
                    w->showNormal();
                children.setActiveSubWindow(w);
            });
        }
    };
    // Tile, Cascade and Minimize are added now as well, so the menu holds them, and Minimize's
    // shortcut can act, before the first aboutToShow.
    QObject::connect(Window1, &QMenu::aboutToShow, &window, listWindows);
    Window1->addAction(Tile1);
    Window1->addAction(Cascade1);
    Window1->addAction(Minimize1);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addAction(Contents1);
    help->addAction(ConnectionCheck1);
    help->addAction(SaveConnectionLog1);
    help->addSeparator();
    help->addAction(About1);
}

void MainControls::createToolBar(QMainWindow& window)
{
    Panel1 = window.addToolBar(QStringLiteral("Tools"));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The tool bar is fixed in place, with 24×24 icons.
    Panel1->setMovable(false);
    Panel1->setIconSize(QSize(24, 24));
    Panel1->addAction(SpeedButton1);
    Panel1->addAction(SpeedButton2);
    Panel1->addAction(btnPrint);
    Panel1->addSeparator();
    Panel1->addAction(btnDataLogger);
    Panel1->addAction(btnOutputToGraph);
    Panel1->addSeparator();
    Panel1->addAction(btnRun);
    Panel1->addAction(btnStop);
    Panel1->addSeparator();
    Panel1->addAction(SpeedButton8);
    Panel1->addSeparator();

    // The port box is editable with NoInsert, so typed text stays in the edit field and is never
    // added to the list; the line edit gets the same accessible name, since it is the part that
    // takes focus.
    ComboBoxDeviceName = new QComboBox(Panel1);
    ComboBoxDeviceName->setObjectName(QStringLiteral("ComboBoxDeviceName"));
    ComboBoxDeviceName->setEditable(true);
    ComboBoxDeviceName->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxDeviceName->setMinimumWidth(160);
    ComboBoxDeviceName->setToolTip(QStringLiteral("ComPort"));
    ComboBoxDeviceName->setAccessibleName(QStringLiteral("Serial port of the meter"));
    ComboBoxDeviceName->lineEdit()->setAccessibleName(ComboBoxDeviceName->accessibleName());
    ComboBoxDeviceName->lineEdit()->setPlaceholderText(QStringLiteral("ComPort"));
    Panel1->addWidget(ComboBoxDeviceName);
}

void MainControls::createStatusBar(QMainWindow& window)
{
    QStatusBar* bar = window.statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    StatusPanel0 = new QLabel(bar);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    // The device-name panel has a fixed width, so the panels beside it do not shift as the name
    // changes.
    StatusPanel0->setFixedWidth(150);
    StatusPanel1 = new QLabel(bar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setMinimumWidth(50);
    // Offered while no meter answers: the check tells why and how to fix it.
    btnNoMeter = new QToolButton(bar);
    btnNoMeter->setObjectName(QStringLiteral("btnNoMeter"));
    btnNoMeter->setText(QStringLiteral("No meter found: Connection Check..."));
    btnNoMeter->setAutoRaise(true);
    // Alarm, schedule and the no-meter button start hidden; permanent widgets keep their place in
    // the order even while hidden.
    btnNoMeter->hide();
    // The channels in alarm, in red while any is.
    StatusAlarm = new QLabel(bar);
    StatusAlarm->setObjectName(QStringLiteral("StatusAlarm"));
    StatusAlarm->setStyleSheet(QStringLiteral("QLabel { color: white; background: #c4161c; padding: 0 4px; }"));
    StatusAlarm->hide();
    StatusSchedule = new QLabel(bar);
    StatusSchedule->setObjectName(QStringLiteral("StatusSchedule"));
    StatusSchedule->hide();
    // Permanent widgets sit on the right of the status bar in the order they are added: alarm,
    // schedule, no-meter button, then the two panels.
    bar->addPermanentWidget(StatusAlarm);
    bar->addPermanentWidget(StatusSchedule);
    bar->addPermanentWidget(btnNoMeter);
    bar->addPermanentWidget(StatusPanel0);
    bar->addPermanentWidget(StatusPanel1);
    // FileMessage is built on the status bar after the permanent widgets exist.
    FileMessage = new StatusFileMessage(*bar);
}
