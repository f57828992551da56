#pragma once
// Lays a chart's state out in its plot: the titles, the legend strip, one
// axis rectangle per axis group with its graphs, the colours and fonts; and
// keeps each axis at its share of the plotting height with as many value
// labels as it holds. Only files under src/ui/chart see QCustomPlot.

#include "chart/ChartState.h"

#include <QRect>
#include <qcustomplot.h>
#include <vector>

class ChartLayout {
public:
    explicit ChartLayout(QCustomPlot& plot);

    // Clears the plot and lays `s` out anew; every X axis takes `timeTicker`.
    void build(const ChartState& s, const QSharedPointer<QCPAxisTicker>& timeTicker);
    // Colours and line width of what is laid out, without laying it out
    // again, so that a print keeps the zoom.
    void applyLook(const ChartState& s, int lineWidth);
    // Gives each axis its share of the plotting height itself.
    void balanceRows();
    // Each axis as many value labels as its height holds apart.
    void fitValueTicks();

    int rectCount() const { return int(axisRects.size()); }
    QCPAxisRect* rect(int i) const { return axisRects.at(size_t(i)); }
    const std::vector<QCPAxisRect*>& rects() const { return axisRects; }
    // The lines, by subset.
    const std::vector<QCPGraph*>& graphs() const { return lines; }
    // Axis rectangle that draws `subset`.
    int rectOfSubset(int subset) const;
    QRect plottingArea() const;

    // The point size of the chart's labels for a FontSize (sgSmall ...).
    static int labelPointSize(int fontSize);
    // How many subsets each axis draws: axis g the next MultiAxesSubsets(g);
    // without any assignment every subset shares axis 0, and subsets left
    // over join the last axis.
    static std::vector<int> axisGroups(const ChartState& s);
    // Row stretch factors that give each axis rectangle `shares` of the grid
    // height left after every rectangle's top and bottom `margins`.
    static std::vector<double> rowStretches(double gridHeight, const std::vector<double>& shares,
                                            const std::vector<double>& margins);
    // Value labels on an axis `rectHeight` pixels high, one above another:
    // as many as fit, at least two, at most what `groups` axes allow.
    static int fittingValueTicks(int rectHeight, int lineHeight, int groups);

private:
    static int mostValueTicks(int groups);
    void applyInteractions(const ChartState& s);

    QCustomPlot& plot;
    std::vector<QCPAxisRect*> axisRects;
    QCPLayoutGrid* axesGrid = nullptr;
    std::vector<double> shares;          // plotting height share by axis rect
    std::vector<QCPGraph*> lines;        // by subset
    std::vector<int> subsetRect;         // by subset
};
