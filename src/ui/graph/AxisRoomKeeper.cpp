#include "graph/AxisRoomKeeper.h"

#include "chart/PESGraph.h"

#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

AxisRoomKeeper::AxisRoomKeeper(PESGraph& watched)
    : QObject(&watched)
    , chart(watched)
{
    chart.installEventFilter(this);
}

bool AxisRoomKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // The chart lays itself out for its new size once it has handled the event.
    if (watched == &chart && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { keepRoom(); });
    return false;
}

void AxisRoomKeeper::keepRoom()
{
    const int count = chart.axisRectCount();
    if (count == 0 || !chart.isVisible())
        return;
    int areas = 0;
    int smallest = std::numeric_limits<int>::max();
    for (int axis = 0; axis < count; ++axis) {
        const int h = std::max(0, chart.axisArea(axis).height());
        areas += h;
        smallest = std::min(smallest, h);
    }
    // The axes share their rows in fixed proportions: the smallest sets the need.
    const int inner = smallest > 0 ? int(std::ceil(double(areas) * LeastArea / smallest)) : count * LeastArea;
    const int needed = chart.height() - areas + inner;
    if (needed > chart.minimumHeight())
        chart.setMinimumHeight(needed);
}
