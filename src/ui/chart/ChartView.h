#pragma once
// The drawing side of PESGraph: owns the QCustomPlot with its layout, the
// lines' data feed and the layers over the curves, sets the unzoomed and
// zoomed ranges, keeps the axes' times in step, and finds the data point
// under a pixel. Only files under src/ui/chart see QCustomPlot.

#include "chart/ChartDataFeed.h"
#include "chart/ChartLayout.h"
#include "chart/ChartState.h"
#include "chart/PointRange.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <qcustomplot.h>
#include <utility>
#include <vector>

class PESGraph;
class AnnotationLayer;
class OffScaleLayer;

class ChartView : public QObject {
    Q_OBJECT
public:
    // How near a pixel must come to a point or an annotation to hit it.
    static constexpr int HotSpotRadius = 6;

    explicit ChartView(PESGraph& owner);
    ~ChartView() override;

    QCustomPlot* plot() const { return customPlot; }

    // Rebuilds axis rectangles, titles, legend, colours and graphs.
    void rebuildLayout(const ChartState& s);
    // Refills every graph's data container from the state.
    void syncData(const ChartState& s) { feed.syncData(s); }
    // Brings the containers up to date after the points `changed` (by subset) were written.
    void syncChangedPoints(const ChartState& s, const std::vector<PointRange>& changed)
    {
        feed.syncChangedPoints(s, changed);
    }
    // Sets the unzoomed ranges from the manual scales or from the data.
    void applyRanges(const ChartState& s);
    // Colours and line width of what is laid out, without laying it out
    // again, so that a print keeps the zoom.
    void applyLook(const ChartState& s, int lineWidth) { layout.applyLook(s, lineWidth); }
    // Lays the plot out without drawing, so that pixel positions are current.
    void ensureLayout();
    void markLayoutStale() { layoutStale = true; }

    int rectCount() const { return layout.rectCount(); }
    QCPAxisRect* rect(int i) const { return layout.rect(i); }
    // Axis rectangle that draws `subset`.
    int rectOfSubset(int subset) const { return layout.rectOfSubset(subset); }
    // Every point the subset's line holds, whatever level of detail is drawn.
    QSharedPointer<QCPGraphDataContainer> fullDataOf(int subset) const { return feed.fullDataOf(subset); }
    QRect plottingArea() const { return layout.plottingArea(); }

    // Date-time (days since 1899-12-30) to plot key and back.
    static double keyOf(double days);
    static double daysOf(double key);

    void zoomTo(const QRect& pixelRect);
    // Index of the graph annotation under a client pixel, or −1.
    int annotationAt(QPointF pos) const;
    // (subset, point) of the data point under a client pixel, or (−1, −1).
    std::pair<int, int> dataPointAt(QPointF pos) const;
    // Lowest and highest Y that `subset` draws (min > max when it draws none).
    std::pair<double, double> dataYExtent(int subset) const { return feed.yExtent(subset); }
    const OffScaleLayer& offScaleLayer() const { return *offScale; }

private:
    void syncXRanges(const QCPRange& range);
    void updateTickFormat(const QCPRange& range);

    PESGraph& owner;
    QCustomPlot* customPlot = nullptr;
    ChartLayout layout;
    ChartDataFeed feed;
    AnnotationLayer* annotations = nullptr;
    OffScaleLayer* offScale = nullptr;
    QSharedPointer<QCPAxisTickerDateTime> timeTicker;
    bool syncingX = false;
    bool layoutStale = true;
};
