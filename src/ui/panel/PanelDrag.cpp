// Moves the front panel's frame window with the mouse held on its picture.
#include "panel/PanelDrag.h"

#include <QMdiSubWindow>
#include <QMouseEvent>

// Parented to the panel, so it is destroyed with it. It watches the picture's mouse events.
PanelDrag::PanelDrag(QWidget& draggedPanel, QWidget& picture)
    : QObject(&draggedPanel)
    , panel(draggedPanel)
{
    picture.installEventFilter(this);
}

QMdiSubWindow* PanelDrag::frame() const
{
    return qobject_cast<QMdiSubWindow*>(panel.parentWidget());
}

bool PanelDrag::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (QMdiSubWindow* sub = frame()) {
            panel.setFocus(Qt::MouseFocusReason);
            dragging = true;
            // For example, with the mouse at (300,200) and the frame at (100,50), the offset is
            // (200,150). A move to (310,205) then puts the frame at (110,55).
            dragOffset = mouse->globalPosition().toPoint() - sub->pos();
        }
        // A left press is consumed even with no frame, and then no drag starts.
        return true;
    }
    case QEvent::MouseMove:
        if (dragging) {
            if (QMdiSubWindow* sub = frame())
                sub->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        dragging = false;
        // Not consumed, so the picture still receives the release.
        return false;
    default:
        return false;
    }
}
