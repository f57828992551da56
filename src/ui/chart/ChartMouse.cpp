// Turns the mouse over the plot into clicks, dragged zooms, wheel zooms and a pointer.
#include "chart/ChartMouse.h"

#include "chart/ChartTypes.h"

#include <QPainter>
#include <qcustomplot.h>

namespace {

// The pointer of the cross tool: a thin cross whose centre is the hot spot.
QCursor crossPointer()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(16, 4, 16, 28);
    p.drawLine(4, 16, 28, 16);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(16, 4, 16, 28);
    p.drawLine(4, 16, 28, 16);
    return QCursor(pixmap, 16, 16);
}

} // namespace

ChartMouse::ChartMouse(QCustomPlot& plot)
    : plot(plot)
{
    connect(&plot, &QCustomPlot::mousePress, this, &ChartMouse::onPress);
    connect(&plot, &QCustomPlot::mouseMove, this, &ChartMouse::onMove);
    connect(&plot, &QCustomPlot::mouseRelease, this, &ChartMouse::onRelease);
    connect(&plot, &QCustomPlot::mouseDoubleClick, this, &ChartMouse::onDoubleClick);
    connect(&plot, &QCustomPlot::mouseWheel, this, &ChartMouse::onWheel);
    // One gesture, one effect: a release within the click tolerance is a click, never a zoom.
    connect(plot.selectionRect(), &QCPSelectionRect::accepted, this, [this](const QRect& r, QMouseEvent* e) {
        if (!isClick(e->position().toPoint()))
            emit rectDragged(r);
    });
}

void ChartMouse::setPointer(int kind)
{
    switch (kind) {
    case sgTextCursor:
        plot.setCursor(Qt::IBeamCursor);
        break;
    case sgCrossCursor:
        plot.setCursor(crossPointer());
        break;
    default:
        plot.setCursor(Qt::ArrowCursor);
        break;
    }
}

void ChartMouse::onPress(QMouseEvent* e)
{
    pressPos = e->position().toPoint();
    pressed = true;
}

bool ChartMouse::isClick(QPoint releasePos) const
{
    return (releasePos - pressPos).manhattanLength() <= plot.selectionTolerance();
}

void ChartMouse::onMove(QMouseEvent* e)
{
    last = e->position().toPoint();
    emit moved();
}

void ChartMouse::onRelease(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    last = pos;
    if (pressed && isClick(pos))
        emit clicked(pos, false);
    pressed = false;
}

void ChartMouse::onDoubleClick(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    last = pos;
    emit clicked(pos, true);
}

void ChartMouse::onWheel(QWheelEvent*)
{
    if (plot.interactions().testFlag(QCP::iRangeZoom))
        emit wheelZoomed();
}
