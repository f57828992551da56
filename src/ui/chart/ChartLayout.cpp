// Lays a chart's state out in its plot and keeps the stacked axes' shares.
#include "chart/ChartLayout.h"

#include "chart/ChartColors.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

QColor colorOf(int ref)
{
    return ChartColor::fromRef(ref);
}

// Any grid style other than dot or dash draws solid.
Qt::PenStyle gridPenStyle(int gridStyle)
{
    switch (gridStyle) {
    case sgDot: return Qt::DotLine;
    case sgDash: return Qt::DashLine;
    default: return Qt::SolidLine;
    }
}

// The axis line, ticks and labels in the text colour, the grid in its own.
void colorAxis(QCPAxis* axis, const QColor& text, const QColor& grid, int gridStyle)
{
    axis->setBasePen(QPen(text, 1));
    axis->setTickPen(QPen(text, 1));
    axis->setSubTickPen(QPen(text, 1));
    axis->setTickLabelColor(text);
    axis->setLabelColor(text);
    axis->grid()->setPen(QPen(grid, 1, gridPenStyle(gridStyle)));
}

} // namespace

ChartLayout::ChartLayout(QCustomPlot& plot)
    : plot(plot)
{
}

int ChartLayout::labelPointSize(int fontSize)
{
    switch (fontSize) {
    case sgSmall: return 8;
    case sgLarge: return 11;
    default: return 9;
    }
}

// Example: 5 subsets, axes taking 2, 2, 0: the 0 stops the loop at [2, 2], and the one left over
// joins the last axis: [2, 3]. With 0 subsets the loop stops at once, giving [0]: one axis rect
// with no lines.
std::vector<int> ChartLayout::axisGroups(const ChartState& s)
{
    std::vector<int> groupSizes;
    int assigned = 0;
    for (const ChartAxis& a : s.axes) {
        if (a.multiAxesSubsets <= 0 || assigned >= s.subsets)
            break;
        const int take = std::min(a.multiAxesSubsets, s.subsets - assigned);
        groupSizes.push_back(take);
        assigned += take;
    }
    if (groupSizes.empty())
        groupSizes.push_back(s.subsets);
    else if (assigned < s.subsets)
        groupSizes.back() += s.subsets - assigned;
    return groupSizes;
}

void ChartLayout::build(const ChartState& s, const QSharedPointer<QCPAxisTicker>& timeTicker)
{
    // Graphs and layout elements go first; the old rect and graph pointers are dropped with them.
    plot.clearGraphs();
    plot.plotLayout()->clear();
    axisRects.clear();
    lines.clear();
    subsetRect.assign(size_t(s.subsets), 0);

    const QColor text = colorOf(s.textColor);
    const QColor grid = colorOf(s.graphForeColor);
    const int labelSize = labelPointSize(s.options.fontSize);
    QFont labelFont(s.options.labelFont);
    labelFont.setPointSize(labelSize);
    QFont titleFont(s.options.titleFont);
    // The title is five points above the labels, the subtitle two.
    titleFont.setPointSize(labelSize + 5);
    titleFont.setBold(true);
    QFont subTitleFont(s.options.titleFont);
    subTitleFont.setPointSize(labelSize + 2);

    plot.setBackground(colorOf(s.deskColor));
    QCPLayoutGrid* layout = plot.plotLayout();
    layout->setRowSpacing(0);
    int row = 0;
    // A title made only of spaces takes no row.
    if (!s.mainTitle.trimmed().isEmpty()) {
        auto* title = new QCPTextElement(&plot, s.mainTitle, titleFont);
        title->setTextColor(text);
        layout->addElement(row++, 0, title);
    }
    if (!s.subTitle.trimmed().isEmpty()) {
        auto* sub = new QCPTextElement(&plot, s.subTitle, subTitleFont);
        sub->setTextColor(text);
        layout->addElement(row++, 0, sub);
    }

    QCPLegend* legend = nullptr;
    if (s.options.showLegend) {
        // The legend is set up here but placed by addLegendStrip, above the axes or below them.
        legend = new QCPLegend;
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        legend->setWrap(0);
        legend->setBrush(Qt::NoBrush);
        legend->setBorderPen(Qt::NoPen);
        legend->setTextColor(text);
        legend->setFont(labelFont);
        legend->setIconSize(24, 10);
        legend->setMargins(QMargins(4, 2, 4, 2));
    }
    const bool legendAtBottom = s.options.legendLocation == sgLegendBottom;
    // The legend sits centred between two stretching spacers, as compact as its entries.
    const auto addLegendStrip = [&](int atRow) {
        auto* strip = new QCPLayoutGrid;
        layout->addElement(atRow, 0, strip);  // in the plot first, so its cells know the plot
        strip->addElement(0, 0, new QCPLayoutGrid);
        strip->addElement(0, 1, legend);
        strip->addElement(0, 2, new QCPLayoutGrid);
        // The legend's column takes almost no spare width; the two spacers share it equally, so
        // the legend stays centred.
        strip->setColumnStretchFactors({1, 0.001, 1});
    };
    if (legend && !legendAtBottom)
        addLegendStrip(row++);

    const std::vector<int> groupSizes = axisGroups(s);

    axesGrid = new QCPLayoutGrid;
    axesGrid->setRowSpacing(0);
    layout->addElement(row, 0, axesGrid);
    // The axes grid takes nearly all spare height; the title and top legend rows before it get
    // almost none.
    layout->setRowStretchFactor(row, 1000);
    ++row;
    for (int r = 0; r < row - 1; ++r)
        layout->setRowStretchFactor(r, 0.001);

    auto* margins = new QCPMarginGroup(&plot);
    // A negative separator width counts as 0.
    const int separatorWidth = std::max(0, s.options.multiAxesSeparators);
    const int groups = int(groupSizes.size());
    int subset = 0;
    for (int g = 0; g < groups; ++g) {
        auto* rect = new QCPAxisRect(&plot, true);
        axesGrid->addElement(g, 0, rect);
        // More than one group only arises from the axes loop in axisGroups, so s.axes has an entry
        // for each g here; a share of 0 or less becomes an equal share of 1/groups.
        const double share = groups == 1 ? 1.0 : s.axes[size_t(g)].multiAxesProportion;
        axesGrid->setRowStretchFactor(g, share > 0 ? share : 1.0 / groups);
        // The shared margin group lines up the left and right edges of every plotting area.
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        const bool last = g == groups - 1;
        // Only the top rect sizes its top margin and only the bottom rect its bottom margin; inner
        // edges take 4 + separator pixels each, so separator 2 gives 12 pixels between two plots.
        rect->setAutoMargins(QCP::msLeft | QCP::msRight | (last ? QCP::msBottom : QCP::msNone) | (g == 0 ? QCP::msTop : QCP::msNone));
        rect->setMargins(QMargins(0, g == 0 ? 0 : 4 + separatorWidth, 0, last ? 0 : 4 + separatorWidth));
        rect->setBackground(colorOf(s.graphBackColor));
        // Top and right axes complete the box but show no ticks, labels or grid.
        rect->setupFullAxesBox(false);

        for (QCPAxis* axis : rect->axes()) {
            colorAxis(axis, text, grid, s.options.gridStyle);
            axis->setTickLabelFont(labelFont);
            axis->setLabelFont(labelFont);
            axis->grid()->setZeroLinePen(Qt::NoPen);
        }
        const bool xGrid = s.options.gridLineControl == sgGridBoth || s.options.gridLineControl == sgXAxis;
        const bool yGrid = s.options.gridLineControl == sgGridBoth || s.options.gridLineControl == sgYAxis;
        rect->axis(QCPAxis::atBottom)->grid()->setVisible(xGrid);
        rect->axis(QCPAxis::atLeft)->grid()->setVisible(yGrid);
        for (QCPAxis* axis : {rect->axis(QCPAxis::atTop), rect->axis(QCPAxis::atRight)}) {
            axis->setTicks(false);
            axis->setTickLabels(false);
            axis->grid()->setVisible(false);
        }
        QCPAxis* xAxis = rect->axis(QCPAxis::atBottom);
        xAxis->setTicker(timeTicker);
        // Only the bottom rect shows time labels and the X axis label.
        xAxis->setTickLabels(last);
        xAxis->setLabel(last ? s.xAxisLabel : QString());
        QCPAxis* yAxis = rect->axis(QCPAxis::atLeft);
        yAxis->setLabel(g < int(s.axes.size()) ? s.axes[size_t(g)].label : QString());
        // General number format with powers shown as superscripts.
        yAxis->setNumberFormat(QStringLiteral("gb"));
        // A starting count; fitValueTicks lowers it to what each rect's height holds.
        yAxis->ticker()->setTickCount(mostValueTicks(groups));
        // Dragging and wheel zoom act on this rect's own axes.
        rect->setRangeZoomAxes(xAxis, yAxis);
        axisRects.push_back(rect);

        // Subsets are numbered on across groups: with groups [2, 3], subsets 0 and 1 go to rect 0,
        // 2 to 4 to rect 1.
        for (int k = 0; k < groupSizes[size_t(g)]; ++k, ++subset) {
            QCPGraph* graph = plot.addGraph(xAxis, yAxis);
            // A subset without a colour entry takes the fallback ref 0xFF0000.
            const int colorRef = size_t(subset) < s.subsetColors.size() ? s.subsetColors[size_t(subset)] : 0xFF0000;
            graph->setPen(QPen(colorOf(colorRef), 1));
            graph->setName(subset < s.subsetLabels.size() ? s.subsetLabels[subset] : QString());
            graph->setAdaptiveSampling(true);
            switch (s.options.plottingMethod) {
            case sgPoint:
                graph->setLineStyle(QCPGraph::lsNone);
                graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 3));
                break;
            case sgPointsPlusLine:
                graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 4));
                break;
            case sgBar:
                graph->setLineStyle(QCPGraph::lsImpulse);
                break;
            default:
                break;
            }
            // Each graph is taken out of any legend and put into this layout's legend only when
            // one is shown.
            graph->removeFromLegend();
            if (legend)
                graph->addToLegend(legend);
            lines.push_back(graph);
            subsetRect[size_t(subset)] = g;
        }
    }
    // The bottom legend row also takes almost no spare height.
    if (legend && legendAtBottom) {
        addLegendStrip(row);
        layout->setRowStretchFactor(row++, 0.001);
    }
    if (legend)
        legend->setLayer(QStringLiteral("legend"));

    shares.clear();
    // Shares for balanceRows: a single axis has 1, otherwise each proportion floored at 1e-3 so no
    // axis gets a zero or negative share.
    for (int g = 0; g < groups; ++g)
        shares.push_back(groups == 1 ? 1.0 : std::max(s.axes[size_t(g)].multiAxesProportion, 1e-3));
    // Needs the axis rects built above.
    applyInteractions(s);
}

void ChartLayout::applyLook(const ChartState& s, int lineWidth)
{
    const QColor text = colorOf(s.textColor);
    plot.setBackground(colorOf(s.deskColor));
    // Walks the layout recursively, so the legend inside its strip is found too.
    for (QCPLayoutElement* element : plot.plotLayout()->elements(true)) {
        if (auto* title = qobject_cast<QCPTextElement*>(element))
            title->setTextColor(text);
        else if (auto* legend = qobject_cast<QCPLegend*>(element))
            legend->setTextColor(text);
    }
    for (QCPAxisRect* rect : axisRects) {
        rect->setBackground(colorOf(s.graphBackColor));
        for (QCPAxis* axis : rect->axes())
            colorAxis(axis, text, colorOf(s.graphForeColor), s.options.gridStyle);
    }
    for (size_t subset = 0; subset < lines.size(); ++subset) {
        const int colorRef = subset < s.subsetColors.size() ? s.subsetColors[subset] : 0xFF0000;
        // Every line takes the given width, while build draws them 1 pixel wide.
        lines[subset]->setPen(QPen(colorOf(colorRef), lineWidth));
    }
}

int ChartLayout::rectOfSubset(int subset) const
{
    // Subsets outside the layout fall back to rect 0.
    return subset >= 0 && size_t(subset) < subsetRect.size() ? subsetRect[size_t(subset)] : 0;
}

QRect ChartLayout::plottingArea() const
{
    QRect area;
    // Uniting with an empty rect yields the other, so this is the union of all rects, or empty
    // when there are none.
    for (QCPAxisRect* r : axisRects)
        area = area.united(r->rect());
    return area;
}

int ChartLayout::mostValueTicks(int groups)
{
    // More than two stacked axes get at most 4 value labels, otherwise 6.
    return groups > 2 ? 4 : 6;
}

int ChartLayout::fittingValueTicks(int rectHeight, int lineHeight, int groups)
{
    // Each label is given twice its line height. Example: 100-pixel rect, 15-pixel lines: 100 / 30
    // = 3; a 40-pixel rect gives 1, raised to 2.
    return std::clamp(rectHeight / std::max(1, 2 * lineHeight), 2, mostValueTicks(groups));
}

// Value labels stand one above another: a short plot (four of them on a small
// or dense screen) gets only as many as its height holds without overlapping.
void ChartLayout::fitValueTicks()
{
    for (QCPAxisRect* rect : axisRects) {
        QCPAxis* values = rect->axis(QCPAxis::atLeft);
        const int lineHeight = QFontMetrics(values->tickLabelFont()).height();
        const int fitting = fittingValueTicks(rect->height(), lineHeight, int(axisRects.size()));
        // An unchanged count skips the re-preparation below.
        if (values->ticker()->tickCount() == fitting)
            continue;
        values->ticker()->setTickCount(fitting);
        rect->update(QCPLayoutElement::upPreparation);  // its ticks anew, before they are drawn
    }
}

std::vector<double> ChartLayout::rowStretches(double gridHeight, const std::vector<double>& shares,
                                              const std::vector<double>& margins)
{
    double marginsTotal = 0;
    double shareTotal = 0;
    for (size_t g = 0; g < shares.size(); ++g) {
        marginsTotal += margins[g];
        shareTotal += shares[g];
    }
    // Shares split the height left after all margins, at least 1 pixel. Example: height 408,
    // margins 4 and 4, shares 3 and 1: inner 400, stretches 304 and 104, so the rects' plotting
    // heights are 300 and 100.
    const double inner = std::max(1.0, gridHeight - marginsTotal);
    std::vector<double> stretches;
    for (size_t g = 0; g < shares.size(); ++g)
        stretches.push_back(inner * shares[g] / shareTotal + margins[g]);
    return stretches;
}

void ChartLayout::balanceRows()
{
    // Stretch factors share the outer heights; give each axis its share of the
    // plotting height itself, so the axis carrying the time labels is not shorter.
    if (!axesGrid || axisRects.size() < 2)
        return;
    std::vector<double> margins;
    for (QCPAxisRect* rect : axisRects)
        margins.push_back(rect->margins().top() + rect->margins().bottom());
    const std::vector<double> stretches = rowStretches(axesGrid->rect().height(), shares, margins);
    for (size_t g = 0; g < stretches.size(); ++g)
        axesGrid->setRowStretchFactor(int(g), stretches[g]);
}

void ChartLayout::applyInteractions(const ChartState& s)
{
    const bool horz = s.options.allowZooming == sgHorzZooming || s.options.allowZooming == sgHorzPlusVertZooming;
    const bool vert = s.options.allowZooming == sgVertZooming || s.options.allowZooming == sgHorzPlusVertZooming;
    // Zooming uses a custom selection rect: the drag is only reported, and the axes are not zoomed
    // by the plot itself.
    plot.setSelectionRectMode(horz || vert ? QCP::srmCustom : QCP::srmNone);
    Qt::Orientations wheel;
    if (horz && s.options.scrollingHorzZoom)
        wheel |= Qt::Horizontal;
    if (vert && s.options.scrollingVertZoom)
        wheel |= Qt::Vertical;
    // Wheel zoom is turned off when no direction both allows zooming and has scroll zoom enabled.
    plot.setInteraction(QCP::iRangeZoom, wheel != Qt::Orientations());
    for (QCPAxisRect* r : axisRects)
        r->setRangeZoom(wheel);
}
