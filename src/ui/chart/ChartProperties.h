/*
 * Holds a graph's whole configuration in one ChartState and exposes it as getter and setter pairs
 * grouped by data, scales, look, annotations and alarms. Setters that change what the plot shows
 * record the change in three members. layoutDirty marks changes that need the axes and lines
 * rebuilt, dataDirty marks changes that need every point refilled, and changedPoints records
 * single point writes. A layout mark always sets the data mark, and a data mark empties the point
 * list, so the three form a ladder from the cheapest refresh to the fullest. The constructor and
 * the members are protected, so only a derived class creates the object and reads the flags.
 */
#pragma once
// The chart's properties as the program sets and reads them (data, scales,
// look, annotations, alarm lines), and which of them changed since the plot
// was last brought up to date. Drawing them is PESGraph's job.

#include "chart/ChartState.h"
#include "chart/PointRange.h"

#include <QString>
#include <vector>

class ChartProperties {
public:
    // ---- Data ------------------------------------------------------------
    int Subsets() const { return s.subsets; }
    // Counts below 1 are ignored.
    void setSubsets(int count);
    int Points() const { return s.points; }
    // 0 is accepted; negative or unchanged counts are ignored.
    void setPoints(int count);

    // Indices out of range read as 0.
    double XDataII(int subset, int point) const;
    void setXDataII(int subset, int point, double x);
    float YData(int subset, int point) const;
    void setYData(int subset, int point, float y);
    // Reads the float store widened to double, so it has only YData's precision.
    double YDataII(int subset, int point) const { return YData(subset, point); }
    // Subset −1 with subset k in the point place sets every point of subset k.
    void setYDataII(int subset, int point, double y);

    // Bulk loads in record order: entry 4r + c (with 4 = Subsets) goes to
    // point r of subset c. Extra entries are ignored.
    void loadXDataII(const double* values, qsizetype count);
    // The float counterpart of loadXDataII; both mark the whole data dirty.
    void loadYData(const float* values, qsizetype count);

    double NullDataValueY() const { return s.nullDataValueY; }
    void setNullDataValueY(double v);
    double LineGapThreshold() const { return s.lineGapThreshold; }
    void setLineGapThreshold(double v);
    // These two setters write straight to the options and mark nothing dirty.
    bool UsingXDataII() const { return s.options.usingXDataII; }
    void setUsingXDataII(bool on) { s.options.usingXDataII = on; }
    int DateTimeMode() const { return s.options.dateTimeMode; }
    void setDateTimeMode(int mode) { s.options.dateTimeMode = mode; }

    // ---- Scales ----------------------------------------------------------
    int ManualScaleControlX() const { return s.manualScaleControlX; }
    // Like the other X scale setters, this marks nothing dirty.
    void setManualScaleControlX(int v);
    double ManualMinX() const { return s.manualMinX; }
    void setManualMinX(double v);
    double ManualMaxX() const { return s.manualMaxX; }
    void setManualMaxX(double v);

    int WorkingAxis() const { return s.workingAxis; }
    // The index is clamped into the axes that exist once the call has made sure axis `axis`
    // exists.
    void setWorkingAxis(int axis);
    // Of the working axis.
    int ManualScaleControlY() const;
    // The working-axis setters mark nothing dirty, except setYAxisLabel, which marks the layout.
    void setManualScaleControlY(int v);
    double ManualMinY() const;
    void setManualMinY(double v);
    double ManualMaxY() const;
    void setManualMaxY(double v);
    QString YAxisLabel() const;
    void setYAxisLabel(const QString& text);

    // An axis that does not exist reads as 0.
    int MultiAxesSubsets(int axis) const;
    // Axis −1 with 0 resets every axis to hold no subsets (the single view).
    void setMultiAxesSubsets(int axis, int count);
    double MultiAxesProportions(int axis) const;
    // Negative axes are ignored; any other index is created if needed.
    void setMultiAxesProportions(int axis, double share);
    int MultiAxesSeparators() const { return s.options.multiAxesSeparators; }
    // Clamped into the range of separator styles.
    void setMultiAxesSeparators(int v);

    int AllowZooming() const { return s.options.allowZooming; }
    // The zoom settings mark the layout dirty; the view reads allowZooming on each zoom to pick
    // which axes change.
    void setAllowZooming(int v);
    bool ScrollingHorzZoom() const { return s.options.scrollingHorzZoom; }
    void setScrollingHorzZoom(bool on);
    bool ScrollingVertZoom() const { return s.options.scrollingVertZoom; }
    void setScrollingVertZoom(bool on);

    // ---- Look ------------------------------------------------------------
    QString MainTitle() const { return s.mainTitle; }
    void setMainTitle(const QString& t);
    QString SubTitle() const { return s.subTitle; }
    void setSubTitle(const QString& t);
    QString XAxisLabel() const { return s.xAxisLabel; }
    void setXAxisLabel(const QString& t);
    QString SubsetLabels(int subset) const;
    // Only indices 0 to 255 are kept; gaps are filled with empty labels.
    void setSubsetLabels(int subset, const QString& label);
    int SubsetColors(int subset) const;
    // The same 0 to 255 limit applies; gaps are filled with colour 0.
    void setSubsetColors(int subset, int colorRef);
    int GraphForeColor() const { return s.graphForeColor; }
    void setGraphForeColor(int c);
    int GraphBackColor() const { return s.graphBackColor; }
    void setGraphBackColor(int c);
    int DeskColor() const { return s.deskColor; }
    void setDeskColor(int c);
    int TextColor() const { return s.textColor; }
    void setTextColor(int c);
    int GridStyle() const { return s.options.gridStyle; }
    void setGridStyle(int v);
    int GridLineControl() const { return s.options.gridLineControl; }
    void setGridLineControl(int v);
    int PlottingMethod() const { return s.options.plottingMethod; }
    void setPlottingMethod(int v);
    bool ShowLegend() const { return s.options.showLegend; }
    void setShowLegend(bool on);
    int LegendLocation() const { return s.options.legendLocation; }
    void setLegendLocation(int v);
    int FontSize() const { return s.options.fontSize; }
    void setFontSize(int v);
    QString TitleFont() const { return s.options.titleFont; }
    void setTitleFont(const QString& family);
    QString LabelFont() const { return s.options.labelFont; }
    void setLabelFont(const QString& family);
    int AutoMinMaxPadding() const { return s.options.autoMinMaxPadding; }
    // The percent of each axis's data span added above and below when the Y range comes from the
    // data.
    void setAutoMinMaxPadding(int percent);

    // Settings kept and stored, without effect on the drawing.
    int DataShadows() const { return s.options.dataShadows; }
    void setDataShadows(int v) { s.options.dataShadows = v; }
    int BorderTypes() const { return s.options.borderTypes; }
    void setBorderTypes(int v) { s.options.borderTypes = v; }
    int DataPrecision() const { return s.options.dataPrecision; }
    void setDataPrecision(int v) { s.options.dataPrecision = v; }
    bool AllowCustomization() const { return s.options.allowCustomization; }
    void setAllowCustomization(bool on) { s.options.allowCustomization = on; }
    bool AllowExporting() const { return s.options.allowExporting; }
    void setAllowExporting(bool on) { s.options.allowExporting = on; }
    bool AllowMaximization() const { return s.options.allowMaximization; }
    void setAllowMaximization(bool on) { s.options.allowMaximization = on; }
    int AllowUserInterface() const { return s.options.allowUserInterface; }
    void setAllowUserInterface(int v) { s.options.allowUserInterface = v; }
    bool AnnotationsInFront() const { return s.options.annotationsInFront; }
    void setAnnotationsInFront(bool on) { s.options.annotationsInFront = on; }
    int ZoomStyle() const { return s.options.zoomStyle; }
    void setZoomStyle(int v) { s.options.zoomStyle = v; }
    bool AllowDataHotSpots() const { return s.options.allowDataHotSpots; }
    void setAllowDataHotSpots(bool on) { s.options.allowDataHotSpots = on; }
    bool AllowGraphHotSpots() const { return s.options.allowGraphHotSpots; }
    void setAllowGraphHotSpots(bool on) { s.options.allowGraphHotSpots = on; }
    int CursorMode() const { return s.options.cursorMode; }
    void setCursorMode(int v) { s.options.cursorMode = v; }
    int DefOrientation() const { return s.options.defOrientation; }
    void setDefOrientation(int v) { s.options.defOrientation = v; }
    int AllowDataLabels() const { return s.options.allowDataLabels; }
    void setAllowDataLabels(int v) { s.options.allowDataLabels = v; }
    bool AllowPopup() const { return s.options.allowPopup; }
    void setAllowPopup(bool on) { s.options.allowPopup = on; }
    bool NoHelp() const { return s.options.noHelp; }
    void setNoHelp(bool on) { s.options.noHelp = on; }
    bool PrepareImages() const { return s.options.prepareImages; }
    void setPrepareImages(bool on) { s.options.prepareImages = on; }
    bool SubsetByPoint() const { return s.options.subsetByPoint; }
    void setSubsetByPoint(bool on) { s.options.subsetByPoint = on; }
    bool FocalRect() const { return s.options.focalRect; }
    void setFocalRect(bool on) { s.options.focalRect = on; }
    bool AllowBar() const { return s.options.allowBar; }
    void setAllowBar(bool on) { s.options.allowBar = on; }
    bool NoRandomPointsToExport() const { return s.options.noRandomPointsToExport; }
    void setNoRandomPointsToExport(bool on) { s.options.noRandomPointsToExport = on; }

    // Pages of the customisation dialog.
    bool AllowAxisPage() const { return s.options.allowAxisPage; }
    void setAllowAxisPage(bool on) { s.options.allowAxisPage = on; }
    bool AllowPage1() const { return s.options.allowPage1; }
    void setAllowPage1(bool on) { s.options.allowPage1 = on; }
    bool AllowPage2() const { return s.options.allowPage2; }
    void setAllowPage2(bool on) { s.options.allowPage2 = on; }
    bool AllowSubsetsPage() const { return s.options.allowSubsetsPage; }
    void setAllowSubsetsPage(bool on) { s.options.allowSubsetsPage = on; }
    bool AllowFontPage() const { return s.options.allowFontPage; }
    void setAllowFontPage(bool on) { s.options.allowFontPage = on; }

    // ---- Annotations -----------------------------------------------------
    // Indices may be sparse; reading an unused index gives an empty text annotation.
    double GraphAnnotationX(int i) const { return s.graphAnnotations.value(i).x; }
    // The annotation setters write straight to the state and mark nothing dirty.
    void setGraphAnnotationX(int i, double x);
    double GraphAnnotationY(int i) const { return s.graphAnnotations.value(i).y; }
    void setGraphAnnotationY(int i, double y);
    int GraphAnnotationType(int i) const { return s.graphAnnotations.value(i).type; }
    void setGraphAnnotationType(int i, int type);
    QString GraphAnnotationText(int i) const { return s.graphAnnotations.value(i).text; }
    void setGraphAnnotationText(int i, const QString& text);
    int GraphAnnotationColor(int i) const { return s.graphAnnotations.value(i).color; }
    void setGraphAnnotationColor(int i, int colorRef);
    // True only once a setter has written index i.
    bool hasGraphAnnotation(int i) const { return s.graphAnnotations.contains(i); }
    bool ShowGraphAnnotations() const { return s.showGraphAnnotations; }
    void setShowGraphAnnotations(bool on);
    int GraphAnnotationTextSize() const { return s.graphAnnotationTextSize; }
    void setGraphAnnotationTextSize(int percent);
    bool AllowGraphAnnotHotSpots() const { return s.allowGraphAnnotHotSpots; }
    void setAllowGraphAnnotHotSpots(bool on) { s.allowGraphAnnotHotSpots = on; }

    // Vertical line annotations by index.
    double VertLineAnnotation(int i) const { return s.vertLineAnnotations.value(i).x; }
    void setVertLineAnnotation(int i, double x);
    QString VertLineAnnotationText(int i) const { return s.vertLineAnnotations.value(i).text; }
    void setVertLineAnnotationText(int i, const QString& text);
    int VertLineAnnotationColor(int i) const { return s.vertLineAnnotations.value(i).color; }
    void setVertLineAnnotationColor(int i, int colorRef);
    int vertLineAnnotationCount() const { return int(s.vertLineAnnotations.size()); }
    bool ShowVertLineAnnotations() const { return s.showVertLineAnnotations; }
    void setShowVertLineAnnotations(bool on);
    bool AllowVertLineAnnotHotSpots() const { return s.allowVertLineAnnotHotSpots; }
    void setAllowVertLineAnnotHotSpots(bool on) { s.allowVertLineAnnotHotSpots = on; }
    int LineAnnotationTextSize() const { return s.lineAnnotationTextSize; }
    void setLineAnnotationTextSize(int percent);

    // ---- Alarms ----------------------------------------------------------
    // Each limit a dashed line in its channel's colour; each alarm's
    // beginning and end a mark across its channel's axis.
    const std::vector<LimitLine>& LimitLines() const { return s.limitLines; }
    // Replaces the whole set of limit lines and marks nothing dirty.
    void setLimitLines(std::vector<LimitLine> lines);
    const std::vector<AlarmMark>& AlarmMarks() const { return s.alarmMarks; }
    // Marks are only appended here and only removed all at once, by clearAlarmMarks.
    void addAlarmMark(const AlarmMark& mark);
    void clearAlarmMarks();

    // ---- Mouse -----------------------------------------------------------
    // sgArrowCursor, sgTextCursor or sgCrossCursor; PESGraph sets the pointer to it.
    int ArrowCursor() const { return s.arrowCursor; }

protected:
    // Only a derived class can create the object, and copying is disabled, so one object owns its
    // state.
    ChartProperties();
    ~ChartProperties() = default;
    ChartProperties(const ChartProperties&) = delete;
    ChartProperties& operator=(const ChartProperties&) = delete;

    // Call this when axes, labels, colours or options change; it also marks the data.
    void markLayoutDirty();
    // Every point may have changed: the plot is refilled.
    void markDataDirty();
    // One point was written: the plot takes only the points written since its last fill.
    void markPointChanged(int subset, int point);

    // Everything the getters and setters expose.
    ChartState s;
    // Set when the axes and lines must be rebuilt.
    bool layoutDirty = false;
    // Set when every point must be refilled; while it is set, single points are not recorded.
    bool dataDirty = false;
    std::vector<PointRange> changedPoints;   // by subset, while !dataDirty
};
