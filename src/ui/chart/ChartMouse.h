#pragma once
// The mouse over a chart's plot: where it last was, a press and release close
// together as a click, a rectangle dragged out as a zoom, the wheel's zoom,
// and the pointer's shape. Only files under src/ui/chart see QCustomPlot.

#include <QObject>
#include <QPoint>
#include <QRect>

class QCustomPlot;
class QMouseEvent;
class QWheelEvent;

class ChartMouse : public QObject {
    Q_OBJECT
public:
    explicit ChartMouse(QCustomPlot& plot);

    // sgArrowCursor, sgTextCursor or sgCrossCursor.
    void setPointer(int kind);

    // Last position over the plot, in client pixels.
    QPoint lastPosition() const { return last; }
    void setLastPosition(QPoint p) { last = p; }

signals:
    void moved();
    void clicked(QPoint pos, bool doubleClick);
    // A rectangle dragged out, in client pixels, not normalised.
    void rectDragged(const QRect& rect);
    // The wheel zoomed the plot.
    void wheelZoomed();

private:
    void onPress(QMouseEvent* e);
    void onMove(QMouseEvent* e);
    void onRelease(QMouseEvent* e);
    void onDoubleClick(QMouseEvent* e);
    void onWheel(QWheelEvent* e);
    // A release this close to the press is a click.
    bool isClick(QPoint releasePos) const;

    QCustomPlot& plot;
    QPoint last;
    QPoint pressPos;
    bool pressed = false;
};
