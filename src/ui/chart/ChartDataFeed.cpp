// Fills each subset's line from the chart state, appending where it can.
#include "chart/ChartDataFeed.h"

#include "chart/ChartView.h"

#include <algorithm>
#include <cmath>

// Takes each line's current container as its full data and gives each an empty DetailLevels, so
// graphs, fullData and detail share subset indexes; drawnSubsets is left to syncData.
void ChartDataFeed::attach(const std::vector<QCPGraph*>& lines)
{
    graphs = lines;
    fullData.clear();
    detail.clear();
    for (QCPGraph* graph : graphs) {
        fullData.push_back(graph->data());
        detail.emplace_back();
    }
}

void ChartDataFeed::collectPoints(const ChartState& s, int subset, int from, int to, DrawnSubset& drawn,
                              QVector<QCPGraphData>& out)
{
    const double nullY = s.nullDataValueY;
    const double gap = s.lineGapThreshold;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The state's X and Y are indexed by subset, then by point.
    const auto& xs = s.x[size_t(subset)];
    const auto& ys = s.y[size_t(subset)];
    for (int p = from; p < to; ++p) {
        const double y = double(ys[size_t(p)]);
        // A point holding the null value is a gap in the line, not a drop to it;
        // it stays out of the container so that the points keep their X order.
        if (y == nullY)
            continue;
        const double x = xs[size_t(p)];
        const double key = ChartView::keyOf(x);
        // A NaN break goes halfway between two drawn keys when a point between them was skipped
        // (last drawn 3, now 5) or, with a positive threshold, X jumped more than it (threshold
        // 60, last X 100, now 200). Once a key falls below the previous one, no more breaks are
        // added.
        if (drawn.lastDrawn >= 0) {
            if (key < drawn.lastKey)
                drawn.inIndexOrder = false;
            else if (drawn.inIndexOrder && (p > drawn.lastDrawn + 1 || (gap > 0 && x - drawn.lastX > gap)))
                out.append(QCPGraphData((drawn.lastKey + key) / 2, nan));
        }
        out.append(QCPGraphData(key, y));
        drawn.lastDrawn = p;
        drawn.lastKey = key;
        drawn.lastX = x;
        // An X of 0 stays in the container but not in the X span.
        if (x != 0) {
            drawn.minX = std::min(drawn.minX, x);
            drawn.maxX = std::max(drawn.maxX, x);
        }
        // Infinite or NaN Y values are drawn but kept out of the Y span.
        if (std::isfinite(y)) {
            drawn.minY = std::min(drawn.minY, y);
            drawn.maxY = std::max(drawn.maxY, y);
        }
    }
}

void ChartDataFeed::refillSubset(const ChartState& s, int subset)
{
    DrawnSubset& drawn = drawnSubsets[size_t(subset)];
    // Starts from an empty span and order so nothing from the previous fill survives.
    drawn = DrawnSubset{};
    QVector<QCPGraphData> data;
    data.reserve(qsizetype(s.points) + 8);
    collectPoints(s, subset, 0, s.points, drawn, data);
    // When a key fell back, the container is told the data are unsorted and orders them by key
    // itself.
    fullData[size_t(subset)]->set(data, drawn.inIndexOrder);
    // Levels built from the old points no longer match; the line draws the full container until
    // chooseDetail runs.
    detail[size_t(subset)].clear();
    graphs[size_t(subset)]->setData(fullData[size_t(subset)]);
}

void ChartDataFeed::syncData(const ChartState& s)
{
    // Sized to the state's subsets; any subset beyond the attached lines keeps an empty span (min
    // > max).
    drawnSubsets.assign(size_t(s.subsets), DrawnSubset{});
    for (int subset = 0; subset < int(graphs.size()) && subset < s.subsets; ++subset)
        refillSubset(s, subset);
}

void ChartDataFeed::syncChangedPoints(const ChartState& s, const std::vector<PointRange>& changed)
{
    // A changed subset count leaves the drawn state by subset meaningless, so everything is
    // refilled.
    if (drawnSubsets.size() != size_t(s.subsets)) {
        syncData(s);
        return;
    }
    for (int subset = 0; subset < int(graphs.size()) && subset < s.subsets && size_t(subset) < changed.size(); ++subset) {
        const PointRange range = changed[size_t(subset)];
        if (range.empty())
            continue;
        DrawnSubset& drawn = drawnSubsets[size_t(subset)];
        // Only points after the last drawn one can be appended; a change among
        // the drawn points may remove, move or split them: refill.
        if (!drawn.inIndexOrder || range.first <= drawn.lastDrawn || range.last >= s.points) {
            refillSubset(s, subset);
            continue;
        }
        // Works on a copy so that `drawn` changes only once the append is kept. Example: last
        // drawn 9, range 10 to 12 with rising keys: appended.
        DrawnSubset extended = drawn;
        QVector<QCPGraphData> added;
        collectPoints(s, subset, range.first, range.last + 1, extended, added);
        // A key below the last drawn one would need the container sorted: the collected points are
        // dropped and the subset refilled.
        if (!extended.inIndexOrder) {
            refillSubset(s, subset);
            continue;
        }
        // Passed as sorted, since every added key is at least the last drawn key.
        fullData[size_t(subset)]->add(added, true);
        detail[size_t(subset)].clear();
        graphs[size_t(subset)]->setData(fullData[size_t(subset)]);
        drawn = extended;
    }
}

void ChartDataFeed::chooseDetail()
{
    for (size_t subset = 0; subset < graphs.size() && subset < fullData.size(); ++subset) {
        QCPGraph* graph = graphs[subset];
        // The chosen container depends on the visible key range and the axis rect's width in
        // pixels; setData is called only when it differs from what the line already draws.
        const auto chosen = detail[subset].forView(fullData[subset], graph->keyAxis()->range(),
                                                   graph->keyAxis()->axisRect()->width());
        if (graph->data() != chosen)
            graph->setData(chosen);
    }
}

QSharedPointer<QCPGraphDataContainer> ChartDataFeed::fullDataOf(int subset) const
{
    // Null for a subset outside the attached lines.
    return subset >= 0 && size_t(subset) < fullData.size() ? fullData[size_t(subset)] : nullptr;
}

std::pair<double, double> ChartDataFeed::xExtent() const
{
    // With no drawn subsets, or only X of 0, the result stays at +infinity, -infinity.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const DrawnSubset& drawn : drawnSubsets) {
        lo = std::min(lo, drawn.minX);
        hi = std::max(hi, drawn.maxX);
    }
    return {lo, hi};
}

std::pair<double, double> ChartDataFeed::yExtent(int subset) const
{
    // A subset outside the drawn state reads as one that draws nothing.
    if (subset < 0 || size_t(subset) >= drawnSubsets.size())
        return {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    const DrawnSubset& drawn = drawnSubsets[size_t(subset)];
    return {drawn.minY, drawn.maxY};
}
