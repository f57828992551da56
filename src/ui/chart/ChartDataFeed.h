#pragma once
// Feeds each subset's line from the chart state: the points that carry data,
// broken where a null point or a wide X jump lies between two of them; after
// single points were written it appends what it can instead of refilling;
// and before each replot it hands each large line the level of detail its
// visible span needs. It keeps the span of the drawn points for the ranges.
// Only files under src/ui/chart see QCustomPlot.

#include "chart/ChartState.h"
#include "chart/DetailLevels.h"
#include "chart/PointRange.h"

#include <qcustomplot.h>
#include <limits>
#include <utility>
#include <vector>

class ChartDataFeed {
public:
    // The lines of a new layout, by subset; each holds its own container until filled.
    void attach(const std::vector<QCPGraph*>& graphs);
    // Refills every line from the state.
    void syncData(const ChartState& s);
    // Brings the lines up to date after the points `changed` (by subset) were
    // written: points added after a subset's last drawn point are appended,
    // any other change refills that subset.
    void syncChangedPoints(const ChartState& s, const std::vector<PointRange>& changed);
    // Each large line is drawn from the level of detail its visible span needs.
    void chooseDetail();

    // Every point the subset's line holds, whatever level of detail is drawn.
    QSharedPointer<QCPGraphDataContainer> fullDataOf(int subset) const;
    int subsetCount() const { return int(drawnSubsets.size()); }
    // Lowest and highest X (date-times, 0 left out) of all drawn points; min > max when none.
    std::pair<double, double> xExtent() const;
    // Lowest and highest Y that `subset` draws (min > max when it draws none).
    std::pair<double, double> yExtent(int subset) const;

private:
    // What a subset's container holds: its points that carry data, in index
    // order when their X rise, with a NaN break where a null point or a wide
    // X jump lies between two of them; and the span of those points.
    struct DrawnSubset {
        int lastDrawn = -1;          // index of the last point in the container
        double lastKey = 0;
        double lastX = 0;
        bool inIndexOrder = true;    // false: the container had to be sorted
        double minX = std::numeric_limits<double>::infinity();   // X = 0 left out
        double maxX = -std::numeric_limits<double>::infinity();
        double minY = std::numeric_limits<double>::infinity();
        double maxY = -std::numeric_limits<double>::infinity();
    };
    // Appends the drawn points of [from, to) to `out`, updating `drawn`.
    static void collectPoints(const ChartState& s, int subset, int from, int to, DrawnSubset& drawn,
                              QVector<QCPGraphData>& out);
    void refillSubset(const ChartState& s, int subset);

    std::vector<QCPGraph*> graphs;       // by subset
    std::vector<QSharedPointer<QCPGraphDataContainer>> fullData;  // by subset: every drawn point
    std::vector<DetailLevels> detail;    // by subset
    std::vector<DrawnSubset> drawnSubsets;  // by subset
};
