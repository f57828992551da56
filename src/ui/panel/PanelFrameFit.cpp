#include "panel/PanelFrameFit.h"

#include "panel/PanelLayout.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

PanelFrameFit::PanelFrameFit(QMdiSubWindow& panelFrame, QScrollArea& faceScroller)
    : QObject(&panelFrame)
    , frame(panelFrame)
    , scroller(faceScroller)
{
    if (QMdiArea* area = frame.mdiArea())
        area->viewport()->installEventFilter(this);
    frame.installEventFilter(this);   // a restored panel fits the room as it is now
    fit();
}

QSize PanelFrameFit::frameSize(int roomHeight, int scrollBarWidth)
{
    const QSize face = PanelLayout::Face;
    if (roomHeight >= face.height())
        return face;
    return QSize(face.width() + scrollBarWidth, std::max(roomHeight, LeastHeight));
}

bool PanelFrameFit::eventFilter(QObject* watched, QEvent* event)
{
    const bool roomResized = watched != &frame && event->type() == QEvent::Resize;
    if (roomResized || (watched == &frame && event->type() == QEvent::WindowStateChange))
        fit();
    return QObject::eventFilter(watched, event);
}

void PanelFrameFit::fit()
{
    // Minimised, the frame keeps the size the area gives it.
    if (frame.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    const QMdiArea* area = frame.mdiArea();
    // A client area not yet shown has no height of its own yet.
    const QWidget* room = area ? area->viewport() : nullptr;
    const int roomHeight = room && room->isVisible() ? room->height() : PanelLayout::Face.height();
    frame.setFixedSize(frameSize(roomHeight, scroller.verticalScrollBar()->sizeHint().width()));
}
