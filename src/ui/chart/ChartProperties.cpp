// The chart's properties and the record of what changed since the last draw.
#include "chart/ChartProperties.h"

#include <algorithm>

// Four labels and four colours are set here; subsets past them read back as an empty label and
// colour 0 through the getters.
ChartProperties::ChartProperties()
{
    // The defaults of a graph window's chart before a template or PrepareGraph changes them.
    s.subsetLabels = {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("T4")};
    s.subsetColors = {0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF};
}

// ---- Data -------------------------------------------------------------------

void ChartProperties::setSubsets(int count)
{
    // A count below 1, or the current count, returns before any resize, so nothing is marked
    // dirty.
    if (count < 1 || count == s.subsets)
        return;
    s.resizeData(count, s.points);
    // A new subset count changes the lines and axes to lay out, so the layout is marked, and with
    // it all the data.
    markLayoutDirty();
}

void ChartProperties::setPoints(int count)
{
    // Zero points is allowed; a negative or unchanged count is ignored.
    if (count < 0 || count == s.points)
        return;
    s.resizeData(s.subsets, count);
    // Only the data is marked, not the layout, because the subsets and their axes stay as they
    // were.
    markDataDirty();
}

// This is the shared bounds check of the point accessors: reads outside the table give 0, and
// writes outside it are dropped.
static bool inRange(const ChartState& s, int subset, int point)
{
    return subset >= 0 && subset < s.subsets && point >= 0 && point < s.points;
}

double ChartProperties::XDataII(int subset, int point) const
{
    return inRange(s, subset, point) ? s.x[size_t(subset)][size_t(point)] : 0.0;
}

void ChartProperties::setXDataII(int subset, int point, double x)
{
    if (!inRange(s, subset, point))
        return;
    s.x[size_t(subset)][size_t(point)] = x;
    // A single write records only this point, so the next refresh can take the changed points
    // instead of every point.
    markPointChanged(subset, point);
}

float ChartProperties::YData(int subset, int point) const
{
    return inRange(s, subset, point) ? s.y[size_t(subset)][size_t(point)] : 0.0f;
}

void ChartProperties::setYData(int subset, int point, float y)
{
    if (!inRange(s, subset, point))
        return;
    // y is stored as float, so setYDataII's double is narrowed here and YDataII widens it back;
    // for example, 0.1 reads back as about 0.10000000149.
    s.y[size_t(subset)][size_t(point)] = y;
    markPointChanged(subset, point);
}

void ChartProperties::setYDataII(int subset, int point, double y)
{
    // With subset -1, the second argument names the subset, not a point: setYDataII(-1, 2, 5.0)
    // sets every point of subset 2 to 5, and a subset outside 0..Subsets-1 is ignored.
    if (subset == -1) {
        // Every point of subset `point`.
        if (point < 0 || point >= s.subsets)
            return;
        std::fill(s.y[size_t(point)].begin(), s.y[size_t(point)].end(), float(y));
        // A whole subset changed, so the whole data is marked dirty instead of recording each
        // point.
        markDataDirty();
        return;
    }
    setYData(subset, point, float(y));
}

void ChartProperties::loadXDataII(const double* values, qsizetype count)
{
    // Only whole records are taken. With 4 subsets, 100 points and count 10, n = 10/4 = 2 points
    // per subset, and entries 8 and 9 are ignored. n never exceeds Points, so a longer buffer
    // fills the table and stops.
    const qsizetype n = std::min<qsizetype>(count / s.subsets, s.points);
    for (int c = 0; c < s.subsets; ++c) {
        double* out = s.x[size_t(c)].data();
        for (qsizetype r = 0; r < n; ++r)
            out[r] = values[r * s.subsets + c];
    }
    markDataDirty();
}

void ChartProperties::loadYData(const float* values, qsizetype count)
{
    // Uses the same record layout as loadXDataII, written into the float y table.
    const qsizetype n = std::min<qsizetype>(count / s.subsets, s.points);
    for (int c = 0; c < s.subsets; ++c) {
        float* out = s.y[size_t(c)].data();
        for (qsizetype r = 0; r < n; ++r)
            out[r] = values[r * s.subsets + c];
    }
    markDataDirty();
}

void ChartProperties::setNullDataValueY(double v)
{
    // The null value decides which points every line treats as missing, so the whole data is
    // marked, not a single point.
    s.nullDataValueY = v;
    markDataDirty();
}

void ChartProperties::setLineGapThreshold(double v)
{
    // The gap threshold applies to every line, so it also marks the whole data.
    s.lineGapThreshold = v;
    markDataDirty();
}

// ---- Scales -----------------------------------------------------------------

void ChartProperties::setManualScaleControlX(int v) { s.manualScaleControlX = v; }
// The X scale setters, like setAutoMinMaxPadding, store their value without marking the layout or
// the data dirty.
void ChartProperties::setManualMinX(double v) { s.manualMinX = v; }
void ChartProperties::setManualMaxX(double v) { s.manualMaxX = v; }

void ChartProperties::setWorkingAxis(int axis)
{
    s.axis(axis);  // make sure it exists
    // The clamp keeps workingAxis inside s.axes, which the getters below index without a check of
    // their own.
    s.workingAxis = std::clamp(axis, 0, int(s.axes.size()) - 1);
}

// The getters read s.axes directly at workingAxis, while the setters go through s.axis().
int ChartProperties::ManualScaleControlY() const { return s.axes[size_t(s.workingAxis)].manualScaleControlY; }
void ChartProperties::setManualScaleControlY(int v) { s.axis(s.workingAxis).manualScaleControlY = v; }
double ChartProperties::ManualMinY() const { return s.axes[size_t(s.workingAxis)].manualMinY; }
void ChartProperties::setManualMinY(double v) { s.axis(s.workingAxis).manualMinY = v; }
double ChartProperties::ManualMaxY() const { return s.axes[size_t(s.workingAxis)].manualMaxY; }
void ChartProperties::setManualMaxY(double v) { s.axis(s.workingAxis).manualMaxY = v; }
QString ChartProperties::YAxisLabel() const { return s.axes[size_t(s.workingAxis)].label; }

void ChartProperties::setYAxisLabel(const QString& text)
{
    s.axis(s.workingAxis).label = text;
    markLayoutDirty();
}

int ChartProperties::MultiAxesSubsets(int axis) const
{
    // An axis outside the array reads as 0 subsets and is not created.
    return axis >= 0 && size_t(axis) < s.axes.size() ? s.axes[size_t(axis)].multiAxesSubsets : 0;
}

void ChartProperties::setMultiAxesSubsets(int axis, int count)
{
    // -1 clears every axis whatever count says; other negative axes change nothing, yet every case
    // marks the layout dirty.
    if (axis == -1) {
        for (ChartAxis& a : s.axes)
            a.multiAxesSubsets = 0;
    } else if (axis >= 0) {
        // A negative count is stored as 0.
        s.axis(axis).multiAxesSubsets = std::max(count, 0);
    }
    markLayoutDirty();
}

double ChartProperties::MultiAxesProportions(int axis) const
{
    return axis >= 0 && size_t(axis) < s.axes.size() ? s.axes[size_t(axis)].multiAxesProportion : 0.0;
}

void ChartProperties::setMultiAxesProportions(int axis, double share)
{
    // Negative axes are ignored; any other index is reached through s.axis().
    if (axis < 0)
        return;
    s.axis(axis).multiAxesProportion = share;
    markLayoutDirty();
}

void ChartProperties::setMultiAxesSeparators(int v)
{
    // Values outside sgNoSeparator..sgThickLine are pinned to the nearer end.
    s.options.multiAxesSeparators = std::clamp(v, int(sgNoSeparator), int(sgThickLine));
    markLayoutDirty();
}

void ChartProperties::setAllowZooming(int v)
{
    s.options.allowZooming = v;
    markLayoutDirty();
}

void ChartProperties::setScrollingHorzZoom(bool on)
{
    s.options.scrollingHorzZoom = on;
    markLayoutDirty();
}

void ChartProperties::setScrollingVertZoom(bool on)
{
    s.options.scrollingVertZoom = on;
    markLayoutDirty();
}

// ---- Look -------------------------------------------------------------------

void ChartProperties::setMainTitle(const QString& t) { s.mainTitle = t; markLayoutDirty(); }
void ChartProperties::setSubTitle(const QString& t) { s.subTitle = t; markLayoutDirty(); }
void ChartProperties::setXAxisLabel(const QString& t) { s.xAxisLabel = t; markLayoutDirty(); }

QString ChartProperties::SubsetLabels(int subset) const
{
    return subset >= 0 && subset < s.subsetLabels.size() ? s.subsetLabels[subset] : QString();
}

void ChartProperties::setSubsetLabels(int subset, const QString& label)
{
    // Labels are kept for subsets 0 to 255 only, whatever Subsets is.
    if (subset < 0 || subset >= 256)
        return;
    // Missing labels up to the index are added as empty strings: with 4 labels, setting subset 6
    // appends empty labels at 4, 5 and 6, then writes 6.
    while (s.subsetLabels.size() <= subset)
        s.subsetLabels << QString();
    s.subsetLabels[subset] = label;
    markLayoutDirty();
}

int ChartProperties::SubsetColors(int subset) const
{
    return subset >= 0 && size_t(subset) < s.subsetColors.size() ? s.subsetColors[size_t(subset)] : 0;
}

void ChartProperties::setSubsetColors(int subset, int colorRef)
{
    if (subset < 0 || subset >= 256)
        return;
    // Same padding as the labels, with colour 0 in the added slots.
    if (size_t(subset) >= s.subsetColors.size())
        s.subsetColors.resize(size_t(subset) + 1, 0);
    s.subsetColors[size_t(subset)] = colorRef;
    markLayoutDirty();
}

void ChartProperties::setGraphForeColor(int c) { s.graphForeColor = c; markLayoutDirty(); }
void ChartProperties::setGraphBackColor(int c) { s.graphBackColor = c; markLayoutDirty(); }
void ChartProperties::setDeskColor(int c) { s.deskColor = c; markLayoutDirty(); }
void ChartProperties::setTextColor(int c) { s.textColor = c; markLayoutDirty(); }
void ChartProperties::setGridStyle(int v) { s.options.gridStyle = v; markLayoutDirty(); }
void ChartProperties::setGridLineControl(int v) { s.options.gridLineControl = v; markLayoutDirty(); }
void ChartProperties::setPlottingMethod(int v) { s.options.plottingMethod = v; markLayoutDirty(); }
void ChartProperties::setShowLegend(bool on) { s.options.showLegend = on; markLayoutDirty(); }
void ChartProperties::setLegendLocation(int v) { s.options.legendLocation = v; markLayoutDirty(); }
void ChartProperties::setFontSize(int v) { s.options.fontSize = v; markLayoutDirty(); }
void ChartProperties::setTitleFont(const QString& family) { s.options.titleFont = family; markLayoutDirty(); }
void ChartProperties::setLabelFont(const QString& family) { s.options.labelFont = family; markLayoutDirty(); }
// The view reads this percent when it fits the Y ranges; setting it marks nothing dirty.
void ChartProperties::setAutoMinMaxPadding(int percent) { s.options.autoMinMaxPadding = percent; }

// ---- Annotations --------------------------------------------------------------

void ChartProperties::setGraphAnnotationX(int i, double x) { s.graphAnnotations[i].x = x; }
void ChartProperties::setGraphAnnotationY(int i, double y) { s.graphAnnotations[i].y = y; }
void ChartProperties::setGraphAnnotationType(int i, int type) { s.graphAnnotations[i].type = type; }
void ChartProperties::setGraphAnnotationText(int i, const QString& text) { s.graphAnnotations[i].text = text; }
void ChartProperties::setGraphAnnotationColor(int i, int colorRef) { s.graphAnnotations[i].color = colorRef; }
void ChartProperties::setShowGraphAnnotations(bool on) { s.showGraphAnnotations = on; }
void ChartProperties::setGraphAnnotationTextSize(int percent) { s.graphAnnotationTextSize = percent; }
void ChartProperties::setVertLineAnnotation(int i, double x) { s.vertLineAnnotations[i].x = x; }
void ChartProperties::setVertLineAnnotationText(int i, const QString& text) { s.vertLineAnnotations[i].text = text; }
void ChartProperties::setVertLineAnnotationColor(int i, int colorRef) { s.vertLineAnnotations[i].color = colorRef; }
void ChartProperties::setShowVertLineAnnotations(bool on) { s.showVertLineAnnotations = on; }
void ChartProperties::setLineAnnotationTextSize(int percent) { s.lineAnnotationTextSize = percent; }

// ---- Alarms -------------------------------------------------------------------

void ChartProperties::setLimitLines(std::vector<LimitLine> lines) { s.limitLines = std::move(lines); }
void ChartProperties::addAlarmMark(const AlarmMark& mark) { s.alarmMarks.push_back(mark); }
void ChartProperties::clearAlarmMarks() { s.alarmMarks.clear(); }

// ---- Pending changes ----------------------------------------------------------

void ChartProperties::markLayoutDirty()
{
    // A layout change implies a full data refill, so the layout flag always brings the data flag
    // with it.
    layoutDirty = true;
    markDataDirty();
}

void ChartProperties::markDataDirty()
{
    dataDirty = true;
    // A full refill covers any single points recorded so far, so the list is dropped.
    changedPoints.clear();
}

void ChartProperties::markPointChanged(int subset, int point)
{
    // While a full refill is pending, single points need no record.
    if (dataDirty)
        return;
    // The list is rebuilt to one range per subset after markDataDirty has emptied it or the subset
    // count has changed.
    if (changedPoints.size() != size_t(s.subsets))
        changedPoints.resize(size_t(s.subsets));
    // subset is not checked here; both callers pass only indices that inRange has accepted.
    changedPoints[size_t(subset)].add(point);
}
