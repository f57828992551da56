// The plot of a chart: its ranges, the axes' times in step, the data point under a pixel.
#include "chart/ChartView.h"

#include "app/Regional.h"
#include "chart/AnnotationLayer.h"
#include "chart/OffScaleLayer.h"
#include "chart/PESGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// 1970-01-01 as a day count since 1899-12-30.
constexpr double UnixEpochDays = 25569.0;
constexpr double SecondsPerDay = 86400.0;

} // namespace

ChartView::ChartView(PESGraph& chart)
    : owner(chart)
    , customPlot(new QCustomPlot(&chart))
    , layout(*customPlot)
{
    customPlot->setObjectName(QStringLiteral("plot"));
    customPlot->setAccessibleName(QStringLiteral("Graph"));
    customPlot->setNoAntialiasingOnDrag(true);
    // Thin lines without antialiasing keep redraws of large graphs fast and crisp.
    customPlot->setNotAntialiasedElements(QCP::aePlottables | QCP::aeGrid | QCP::aeAxes);
    customPlot->setPlottingHint(QCP::phCacheLabels, true);
    // A layer above "main" makes the annotations draw over the lines.
    customPlot->addLayer(QStringLiteral("annotations"), customPlot->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    // With srmCustom, the plot draws the dragged rectangle and only reports it; it does not zoom
    // by itself.
    customPlot->setSelectionRectMode(QCP::srmCustom);
    customPlot->selectionRect()->setPen(QPen(Qt::white, 1, Qt::DashLine));
    customPlot->selectionRect()->setBrush(QColor(255, 255, 255, 40));

    timeTicker.reset(new QCPAxisTickerDateTime);
    timeTicker->setDateTimeSpec(Qt::UTC);  // keys are local wall time counted as UTC
    timeTicker->setTickCount(8);

    annotations = new AnnotationLayer(customPlot, chart, *this);
    offScale = new OffScaleLayer(customPlot, chart, *this);

    // Balance the axis heights before a replot lays the plot out.
    connect(customPlot, &QCustomPlot::beforeReplot, this, &ChartView::ensureLayout);
    // Before each replot: each large line is drawn from the level of detail its visible span needs.
    connect(customPlot, &QCustomPlot::beforeReplot, this, [this] { feed.chooseDetail(); });
    // After the layout has fixed each axis's height, the value ticks are fitted to it.
    connect(customPlot, &QCustomPlot::afterLayout, this, [this] { layout.fitValueTicks(); });
}

ChartView::~ChartView() = default;

double ChartView::keyOf(double days)
{
    // Days since 1899-12-30 become seconds since 1970-01-01, the key the date-time ticker works
    // in: 25570.5 days gives (25570.5 - 25569) × 86400 = 129600 s.
    return (days - UnixEpochDays) * SecondsPerDay;
}

double ChartView::daysOf(double key)
{
    // This is the inverse of keyOf: 129600 s gives 25570.5 days.
    return key / SecondsPerDay + UnixEpochDays;
}

void ChartView::ensureLayout()
{
    if (!layoutStale)
        return;
    // The viewport is set to the widget's full rect, so the grid is laid out at the current size
    // before it is drawn.
    customPlot->setViewport(customPlot->rect());
    QCPLayoutGrid* grid = customPlot->plotLayout();
    grid->setOuterRect(customPlot->viewport());
    // balanceRows changes the rows' heights after a pass, so a second pass lays out the margins
    // and axes again with those heights.
    for (int pass = 0; pass < 2; ++pass) {
        grid->update(QCPLayoutElement::upPreparation);
        grid->update(QCPLayoutElement::upMargins);
        grid->update(QCPLayoutElement::upLayout);
        layout.balanceRows();
    }
    layoutStale = false;
}

void ChartView::rebuildLayout(const ChartState& s)
{
    layout.build(s, timeTicker);
    // Each rect's X axis reports its range changes to syncXRanges, so a drag or zoom on one rect
    // moves all rects together.
    for (QCPAxisRect* rect : layout.rects())
        connect(rect->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                &ChartView::syncXRanges);
    // The feed gets the new graphs before the next replot asks it for a level of detail.
    feed.attach(layout.graphs());
    layoutStale = true;
}

void ChartView::applyRanges(const ChartState& s)
{
    if (layout.rectCount() == 0)
        return;
    // New ranges change the tick labels and so the axis widths, so the next replot lays the plot
    // out again.
    layoutStale = true;
    // X: manual, or the span of the points that hold data.
    auto [lo, hi] = feed.xExtent();
    // An empty extent, with no points or a NaN, falls back to 0..1 days.
    if (!(lo <= hi)) {
        lo = 0;
        hi = 1;
    }
    if (s.manualScaleControlX == sgManualMin || s.manualScaleControlX == sgManualMinAndMax)
        lo = s.manualMinX;
    if (s.manualScaleControlX == sgManualMax || s.manualScaleControlX == sgManualMinAndMax)
        hi = s.manualMaxX;
    // A zero span is widened by one second each way, which is 1/86400 of a day.
    if (hi - lo < 1e-9) {
        lo -= 1.0 / SecondsPerDay;
        hi += 1.0 / SecondsPerDay;
    }
    // Only rect 0's X range is set here; the rangeChanged connection made in rebuildLayout carries
    // it to every other rect.
    layout.rect(0)->axis(QCPAxis::atBottom)->setRange(keyOf(lo), keyOf(hi));

    // Y per axis: manual, or the data of the axis's subsets padded a little.
    for (int g = 0; g < layout.rectCount(); ++g) {
        // An axis beyond the stored ones uses default settings.
        const ChartAxis axis = g < int(s.axes.size()) ? s.axes[size_t(g)] : ChartAxis{};
        double ylo = std::numeric_limits<double>::infinity();
        double yhi = -ylo;
        for (int subset = 0; subset < feed.subsetCount(); ++subset) {
            if (rectOfSubset(subset) != g)
                continue;
            const auto [low, high] = feed.yExtent(subset);
            ylo = std::min(ylo, low);
            yhi = std::max(yhi, high);
        }
        // An axis with no data gets the range 0..100.
        if (!(ylo <= yhi)) {
            ylo = 0;
            yhi = 100;
        }
        // Padding is added before the manual limits, so manual values are kept exactly: data
        // 10..50 with 5 percent padding gives a pad of 2 and a range of 8..52.
        const double pad = (yhi - ylo) * s.options.autoMinMaxPadding / 100.0;
        ylo -= pad;
        yhi += pad;
        if (axis.manualScaleControlY == sgManualMin || axis.manualScaleControlY == sgManualMinAndMax)
            ylo = axis.manualMinY;
        if (axis.manualScaleControlY == sgManualMax || axis.manualScaleControlY == sgManualMinAndMax)
            yhi = axis.manualMaxY;
        // Equal limits are widened by 1 on each side.
        if (std::abs(yhi - ylo) < 1e-9) {
            ylo -= 1;
            yhi += 1;
        }
        QCPAxis* yAxis = layout.rect(g)->axis(QCPAxis::atLeft);
        // A manual minimum above its maximum is drawn upside down, as entered.
        yAxis->setRangeReversed(ylo > yhi);
        yAxis->setRange(std::min(ylo, yhi), std::max(ylo, yhi));
    }
}

void ChartView::syncXRanges(const QCPRange& range)
{
    // setRange below emits rangeChanged on each rect, which leads back here; the flag stops that
    // from recursing.
    if (syncingX)
        return;
    syncingX = true;
    for (QCPAxisRect* r : layout.rects())
        r->axis(QCPAxis::atBottom)->setRange(range);
    updateTickFormat(range);
    syncingX = false;
}

void ChartView::updateTickFormat(const QCPRange& range)
{
    // Time of day for spans within a day; the date joins in for longer spans.
    const QString time = Regional::longTimeFormat();
    // range.size() is in seconds, so a span of 86400 or less shows only the long time format.
    if (range.size() <= SecondsPerDay)
        timeTicker->setDateTimeFormat(time);
    else
        timeTicker->setDateTimeFormat(Regional::shortDateFormat() + QStringLiteral("\nhh:mm"));
}

void ChartView::zoomTo(const QRect& pixelRect)
{
    // Drags under 2 pixels in either direction are treated as clicks and ignored.
    if (layout.rectCount() == 0 || pixelRect.width() < 2 || pixelRect.height() < 2)
        return;
    layoutStale = true;
    const ChartState& s = owner.state();
    const bool horz = s.options.allowZooming == sgHorzZooming || s.options.allowZooming == sgHorzPlusVertZooming;
    const bool vert = s.options.allowZooming == sgVertZooming || s.options.allowZooming == sgHorzPlusVertZooming;
    // The zoom acts on the rect under the middle of the dragged area, or on rect 0 when that point
    // lies outside every rect.
    QCPAxisRect* target = customPlot->axisRectAt(pixelRect.center());
    if (!target)
        target = layout.rect(0);
    if (horz) {
        QCPAxis* x = target->axis(QCPAxis::atBottom);
        const double a = x->pixelToCoord(pixelRect.left());
        const double b = x->pixelToCoord(pixelRect.right());
        // Setting the target's X range emits rangeChanged, so syncXRanges applies the zoom to
        // every rect; a vertical zoom stays on the target only.
        x->setRange(std::min(a, b), std::max(a, b));
    }
    if (vert) {
        QCPAxis* y = target->axis(QCPAxis::atLeft);
        const double a = y->pixelToCoord(pixelRect.top());
        const double b = y->pixelToCoord(pixelRect.bottom());
        y->setRange(std::min(a, b), std::max(a, b));
    }
}

int ChartView::annotationAt(QPointF pos) const
{
    return annotations->annotationAt(pos);
}

std::pair<int, int> ChartView::dataPointAt(QPointF pos) const
{
    const ChartState& s = owner.state();
    std::pair<int, int> found{-1, -1};
    // Only points closer than HotSpotRadius + 1 pixels can be found; on a tie, the earlier subset
    // and point are kept.
    double best = HotSpotRadius + 1;
    // The loop is limited by both the lines that were built and the subsets in the state.
    for (int subset = 0; subset < int(layout.graphs().size()) && subset < s.subsets; ++subset) {
        const QCPAxisRect* r = layout.rect(layout.rectOfSubset(subset));
        // Subsets whose rect does not contain the pixel are skipped.
        if (!r->rect().contains(pos.toPoint()))
            continue;
        QCPAxis* x = r->axis(QCPAxis::atBottom);
        QCPAxis* y = r->axis(QCPAxis::atLeft);
        const auto& xs = s.x[size_t(subset)];
        const auto& ys = s.y[size_t(subset)];
        for (size_t p = 0; p < xs.size(); ++p) {
            // Points holding the null value draw nothing and cannot be hit.
            if (double(ys[p]) == s.nullDataValueY)
                continue;
            const double dx = x->coordToPixel(keyOf(xs[p])) - pos.x();
            // The horizontal distance alone is a lower bound of the full distance, so points
            // already that far away skip the hypot.
            if (std::abs(dx) >= best)
                continue;
            const double distance = std::hypot(dx, y->coordToPixel(ys[p]) - pos.y());
            if (distance < best) {
                best = distance;
                found = {subset, int(p)};
            }
        }
    }
    // Returns (-1, -1) when no point lies within reach.
    return found;
}
