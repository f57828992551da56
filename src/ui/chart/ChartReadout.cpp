// Reads back what the plot shows in the chart's units.
#include "chart/ChartReadout.h"

#include "chart/ChartView.h"

#include <algorithm>
#include <cmath>

namespace ChartReadout {

// X and Y both come from axis rect 0; with no rects laid out, the result is (0, 0).
QPointF pixelToGraph(const ChartView& view, QPointF pixel)
{
    if (view.rectCount() == 0)
        return {};
    QCPAxisRect* r = view.rect(0);
    // The plot's keys are seconds, so daysOf turns X back into the chart's day count.
    return {ChartView::daysOf(r->axis(QCPAxis::atBottom)->pixelToCoord(pixel.x())),
            r->axis(QCPAxis::atLeft)->pixelToCoord(pixel.y())};
}

QPointF graphToPixel(const ChartView& view, QPointF value, int axis)
{
    if (view.rectCount() == 0)
        return {};
    // An axis past the last rect maps onto the last rect, and a negative axis maps onto rect 0.
    QCPAxisRect* r = view.rect(std::clamp(axis, 0, view.rectCount() - 1));
    return {r->axis(QCPAxis::atBottom)->coordToPixel(ChartView::keyOf(value.x())),
            r->axis(QCPAxis::atLeft)->coordToPixel(value.y())};
}

std::vector<std::pair<double, double>> plottedData(const ChartView& view, int subset)
{
    std::vector<std::pair<double, double>> out;
    const auto data = view.fullDataOf(subset);
    // A subset with no line gives an empty list.
    if (!data)
        return out;
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        out.emplace_back(ChartView::daysOf(it->key), it->value);
    return out;
}

std::pair<double, double> visibleXRange(const ChartView& view)
{
    if (view.rectCount() == 0)
        return {0, 0};
    // Rect 0 stands for all rects, because the view keeps every X axis on the same range.
    const QCPRange r = view.rect(0)->axis(QCPAxis::atBottom)->range();
    return {ChartView::daysOf(r.lower), ChartView::daysOf(r.upper)};
}

std::pair<double, double> visibleYRange(const ChartView& view, int axis)
{
    if (axis < 0 || axis >= view.rectCount())
        return {0, 0};
    const QCPRange r = view.rect(axis)->axis(QCPAxis::atLeft)->range();
    return {r.lower, r.upper};
}

QRect axisArea(const ChartView& view, int axis)
{
    return axis >= 0 && axis < view.rectCount() ? view.rect(axis)->rect() : QRect();
}

std::vector<int> valueLabelRows(const ChartView& view, int axis)
{
    std::vector<int> rows;
    if (axis < 0 || axis >= view.rectCount())
        return rows;
    QCPAxis* values = view.rect(axis)->axis(QCPAxis::atLeft);
    for (double tick : values->tickVector()) {
        // Ticks outside the visible range are left out, so only labels that are drawn count.
        if (values->range().contains(tick))
            rows.push_back(int(std::lround(values->coordToPixel(tick))));
    }
    // Pixel rows grow downward, so ascending order runs from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace ChartReadout
