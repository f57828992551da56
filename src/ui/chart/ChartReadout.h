#pragma once
// What a chart's plot shows, read back in the chart's units: pixels and graph
// values each way, the visible ranges, the axes' areas and label rows, and the
// points a line holds. The caller lays the plot out first where pixels count.

#include <QPointF>
#include <QRect>
#include <utility>
#include <vector>

class ChartView;

namespace ChartReadout {

// A client pixel in graph units on axis 0 (X as a date-time, Y of axis 0).
QPointF pixelToGraph(const ChartView& view, QPointF pixel);
// Graph units on `axis` to client pixels.
QPointF graphToPixel(const ChartView& view, QPointF value, int axis);

// What the plot holds for `subset`, as (X, Y) with NaN Y where the line has a gap.
std::vector<std::pair<double, double>> plottedData(const ChartView& view, int subset);
// Visible ranges (X in date-times).
std::pair<double, double> visibleXRange(const ChartView& view);
std::pair<double, double> visibleYRange(const ChartView& view, int axis);
// The plotting area of axis `axis`, client pixels.
QRect axisArea(const ChartView& view, int axis);
// The client pixel rows of axis `axis`'s value labels, top to bottom.
std::vector<int> valueLabelRows(const ChartView& view, int axis);

}  // namespace ChartReadout
