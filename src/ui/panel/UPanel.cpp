// The front panel window: shows each frame's display description, routes
// its keys, draws its face for the screen and fits its caption-less frame.
#include "panel/UPanel.h"

#include "panel/ClickArea.h"
#include "panel/KeyCommands.h"
#include "panel/PanelAlarmFrame.h"
#include "panel/PanelDrag.h"
#include "panel/PanelFrameFit.h"
#include "panel/PanelLayout.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QVBoxLayout>

TfrmPanel::TfrmPanel(const PanelHost& panelHost, QWidget* parent)
    : QWidget(parent)
    , host(panelHost)
    , keys(panelHost.link)
{
    setObjectName(QStringLiteral("frmPanel"));
    setAccessibleName(QStringLiteral("Front panel of the meter"));
    setWindowTitle(QStringLiteral("Control Panel"));
    resize(PanelLayout::Face);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFocusPolicy(Qt::StrongFocus);

    // The face keeps its size; where the window is shorter, it scrolls.
    scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("PanelScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    face = new QWidget;
    face->setObjectName(QStringLiteral("PanelFace"));
    face->setFixedSize(PanelLayout::Face);
    scroller->setWidget(face);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);

    createControls(this, face, host.batteryBitmaps[3]);
    drawPictures(devicePixelRatioF());
    new PanelDrag(*this, *imgPanel);
    connectKeys();
    // The main window's timer blinks on while no panel is open.
    shown.maxMinBlinking = host.maxMinTimer.isActive();
}

void TfrmPanel::connectKeys()
{
    connect(btnClose, &ClickArea::clicked, this, &TfrmPanel::btnCloseClick);
    connect(btnHOLD, &ClickArea::clicked, this, &TfrmPanel::btnHOLDClick);
    connect(btnRec, &ClickArea::clicked, this, &TfrmPanel::btnRecClick);
    connect(btnCF, &ClickArea::clicked, this, &TfrmPanel::btnCFClick);
    connect(btnT1_T2, &ClickArea::clicked, this, &TfrmPanel::btnT1_T2Click);
    connect(btnMMA, &ClickArea::mouseDown, this, &TfrmPanel::btnMMAMouseDown);
    connect(btnMMA, &ClickArea::mouseUp, this, &TfrmPanel::btnMMAMouseUp);
}

// ---- Frame display -------------------------------------------------------------

void TfrmPanel::ShowLiveFrame(const LiveFrame& frame, bool previousHold)
{
    shown = shown.after(frame, previousHold);
    showDisplay(shown, host.batteryBitmaps);
    // Further blinking frames must not restart the timer, or it would never tick.
    if (!shown.maxMinBlinking)
        host.maxMinTimer.stop();
    else if (!host.maxMinTimer.isActive())
        host.maxMinTimer.start();
    // A screen reader reads the drawn display as this text.
    imgPanel->setAccessibleDescription(displayText());
}

void TfrmPanel::showMaxMinMarks(bool lit)
{
    shown.max = lit;
    shown.min = lit;
    PanelControls::showMaxMinMarks(lit);
}

void TfrmPanel::showChannelsInAlarm(unsigned channels, const QString& description)
{
    pnlAlarmFrame->showChannels(channels, description);
}

// ---- Keys ------------------------------------------------------------------------

void TfrmPanel::btnHOLDClick() { KeyCommand(KeyCommands::Hold); }
void TfrmPanel::btnRecClick() { KeyCommand(KeyCommands::Rec); }
void TfrmPanel::btnCFClick() { KeyCommand(KeyCommands::CelsiusFahrenheit); }
void TfrmPanel::btnT1_T2Click() { KeyCommand(KeyCommands::T1MinusT2); }

void TfrmPanel::keyPressEvent(QKeyEvent* event)
{
    if (!keys.keyPress(event))
        QWidget::keyPressEvent(event);
}

void TfrmPanel::keyReleaseEvent(QKeyEvent* event)
{
    if (!keys.keyRelease(event))
        QWidget::keyReleaseEvent(event);
}

bool TfrmPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A key reached with Tab scrolls into sight.
    if (event->type() == QEvent::FocusIn)
        scroller->ensureWidgetVisible(static_cast<QWidget*>(watched), 0, 0);
    return QWidget::eventFilter(watched, event);
}

// ---- Window --------------------------------------------------------------------

QMdiSubWindow* TfrmPanel::frame() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TfrmPanel::fitFrame(QMdiSubWindow& frame)
{
    // No caption and no border: the meter picture fills the whole window.
    frame.setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    frame.setContentsMargins(0, 0, 0, 0);
    new PanelFrameFit(frame, *scroller);
}

bool TfrmPanel::event(QEvent* event)
{
    // The face and the marks are drawn for the pixel density of the panel's
    // screen; again whenever the panel moves to a screen of another density.
    switch (event->type()) {
    case QEvent::ParentChange:
        watchFrame();
        drawPictures(devicePixelRatioF());
        break;
    case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
        drawPictures(devicePixelRatioF());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TfrmPanel::watchFrame()
{
    if (QMdiSubWindow* sub = frame())
        connect(sub, &QMdiSubWindow::windowStateChanged, this, &TfrmPanel::frameStateChanged, Qt::UniqueConnection);
}

void TfrmPanel::frameStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    if (newState.testFlag(Qt::WindowActive) && !oldState.testFlag(Qt::WindowActive))
        FormActivate();
}

void TfrmPanel::FormActivate()
{
    emit activated();   // the main window disables btnOutputToGraph
}

void TfrmPanel::btnCloseClick()
{
    if (QMdiSubWindow* sub = frame())
        sub->close();
    else
        close();
}

void TfrmPanel::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    event->accept();
    FormClose();
}

void TfrmPanel::FormCloseQuery()
{
    while (host.blink.InMaxMinTimer)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void TfrmPanel::FormClose()
{
    keys.stop();
    emit closed();   // the main window clears FrontPanel and unchecks ControlPanel1
}
