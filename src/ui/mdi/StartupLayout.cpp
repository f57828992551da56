// Places the front panel and the real-time graph at start-up, and keeps the
// graph beside the panel while the frame takes its final size.

#include "mdi/StartupLayout.h"

#include "panel/UPanel.h"

#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

StartupLayout::StartupLayout(QMainWindow& frameWindow, QMdiArea& children, QToolBar& tools,
                             std::function<QWidget*()> realTimeGraph, std::function<QWidget*()> frontPanel)
    : QObject(&frameWindow)
    , frame(frameWindow)
    , area(children)
    , toolBar(tools)
    , graph(std::move(realTimeGraph))
    , panel(std::move(frontPanel))
{
    area.viewport()->installEventFilter(this);
}

void StartupLayout::placeFrontPanel(TfrmPanel& panel, QMdiSubWindow& panelFrame)
{
    panel.fitFrame(panelFrame);
    panelFrame.move(0, 0);
}

void StartupLayout::layOutRealTimeGraphBesidePanel()
{
    graphPlacedAt = QRect();
    QWidget* graphWindow = graph();
    QWidget* panelWindow = panel();
    if (!graphWindow || !panelWindow)
        return;
    auto* graphFrame = qobject_cast<QMdiSubWindow*>(graphWindow->parentWidget());
    auto* panelFrame = qobject_cast<QMdiSubWindow*>(panelWindow->parentWidget());
    if (!graphFrame || !panelFrame)
        return;
    // From the main window's size: beside the panel, above the status bar.
    const int left = panelFrame->width();
    QRect place(left, 0, frame.width() - left - 5,
                frame.height() - toolBar.height() - frame.statusBar()->height() - 40);
    // Never beyond the client area, whose scroll bars would then hide the graph's edges.
    place = place.intersected(area.viewport()->rect());
    if (place.width() < 200 || place.height() < 200)
        place.setSize(place.size().expandedTo(QSize(200, 200)));
    graphFrame->setGeometry(place);
    graphPlacedAt = graphFrame->geometry();
}

void StartupLayout::keepRealTimeGraphBesidePanel()
{
    QWidget* graphWindow = graph();
    const auto* graphFrame = graphWindow ? qobject_cast<QMdiSubWindow*>(graphWindow->parentWidget()) : nullptr;
    // Once the user has moved or resized the graph (or closed it), it stays as they left it.
    if (graphPlacedAt.isNull() || !graphFrame || graphFrame->geometry() != graphPlacedAt) {
        graphPlacedAt = QRect();
        return;
    }
    layOutRealTimeGraphBesidePanel();
}

bool StartupLayout::eventFilter(QObject* watched, QEvent* event)
{
    // The frame takes its final size after it was first shown (a window
    // manager maximises it a moment later): the start-up graph follows.
    if (watched == area.viewport() && event->type() == QEvent::Resize)
        keepRealTimeGraphBesidePanel();
    return QObject::eventFilter(watched, event);
}
