/*
 * Chooses the geometry of a new MDI child. placeBesidePanel gathers the visible front panel's
 * rectangle and the top-left corners of other visible, unminimized children. roomBeside then finds
 * the area right of the panel, and cascade picks a free diagonal position in it.
 */
#include "mdi/ChildPlacement.h"

#include "panel/UPanel.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

namespace ChildPlacement {

QRect roomBeside(const QRect& client, const QRect& panel, int leastWidth)
{
    // Client right edge 999, panel right edge 299, least width 200: 700 is enough, so the room
    // starts at x 300.
    if (!panel.isValid() || client.right() - panel.right() < leastWidth)
        return client;
    return QRect(QPoint(panel.right() + 1, client.top()), client.bottomRight());
}

QRect cascade(const QRect& room, QSize wanted, QSize least, const QList<QPoint>& taken, int step)
{
    // In an 800×600 room with step 20, offsets run 0 to 300. A step of zero or less tries no
    // position.
    for (int i = 0; step > 0 && i * step <= std::min(room.width(), room.height()) / 2; ++i) {
        const QPoint at = room.topLeft() + QPoint(i * step, i * step);
        const QSize size = wanted.boundedTo(QSize(room.right() - at.x() + 1, room.bottom() - at.y() + 1));
        if (size.width() < least.width() || size.height() < least.height())
            break;   // further down the window would stick out of the room
        if (!taken.contains(at))
            return QRect(at, size);
    }
    // When every position is taken or too tight, the window goes to the room's top-left corner,
    // shrunk to fit.
    return QRect(room.topLeft(), wanted.boundedTo(room.size()));
}

void placeBesidePanel(QMdiSubWindow& frame, QSize wanted)
{
    const QMdiArea* area = frame.mdiArea();
    if (!area)
        return;
    QRect panel;
    QList<QPoint> taken;
    for (const QMdiSubWindow* sub : area->subWindowList()) {
        if (sub == &frame || !sub->isVisible() || sub->isMinimized())
            continue;
        if (qobject_cast<const TfrmPanel*>(sub->widget()))
            panel = sub->geometry();
        else
            taken << sub->pos();
    }
    // The room beside the panel must be at least 200 pixels wide, or wider if the frame needs
    // more.
    const int leastWidth = std::max(frame.minimumSizeHint().width(), 200);
    const QRect room = roomBeside(area->viewport()->rect(), panel, leastWidth);
    const int step = frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &frame);
    frame.setGeometry(cascade(room, wanted.isValid() ? wanted : room.size(), frame.minimumSizeHint(), taken, step));
}

} // namespace ChildPlacement
