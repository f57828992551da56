// A graph window's chart at its start: template or default look, empty points.
#include "graph/ChartPresets.h"

#include "app/AppPaths.h"
#include "chart/ChartTemplate.h"
#include "chart/GraphFile.h"
#include "chart/PESGraph.h"
#include "prompts/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// The look a chart takes when no template was loaded. The labels T1 to T4 and the four colours are
// paired by index. Four axes each hold one subset at a quarter of the height. The manual Y range
// is set on every axis from 0 to max(subsets, 4) - 1.
void setDefaultLook(PESGraph& chart, int subsets, double ymax, double ymin)
{
    chart.setShowVertLineAnnotations(true);
    chart.setAllowVertLineAnnotHotSpots(true);
    chart.setVertLineAnnotationColor(0, 0xFF0000);
    chart.setVertLineAnnotationColor(1, 0x0000FF);
    chart.setLineAnnotationTextSize(80);
    chart.setLineAnnotationTextSize(100);
    chart.setShowGraphAnnotations(true);
    chart.setGraphAnnotationTextSize(100);
    chart.setGridStyle(sgDot);
    chart.setMainTitle(QString());
    chart.setSubTitle(QStringLiteral(" "));
    const int colors[] = {0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF};
    for (int i = 0; i < 4; ++i) {
        chart.setSubsetLabels(i, QStringLiteral("T%1").arg(i + 1));
        chart.setSubsetColors(i, colors[i]);
    }
    chart.setDateTimeMode(sgVBDateTime);
    chart.setUsingXDataII(true);
    chart.setXAxisLabel(QStringLiteral("Time"));
    chart.setAllowZooming(sgHorzPlusVertZooming);
    chart.setScrollingHorzZoom(true);
    chart.setScrollingVertZoom(true);
    chart.setGraphForeColor(0x008000);
    chart.setGraphBackColor(0x000000);
    chart.setDeskColor(0xC0C0C0);
    chart.setTextColor(0x000000);
    chart.setAllowAxisPage(false);
    chart.setArrowCursor(sgArrowCursor);
    chart.setMultiAxesSeparators(sgThinLine);
    for (int axis = 0; axis < 4; ++axis) {
        chart.setMultiAxesSubsets(axis, 1);
        chart.setMultiAxesProportions(axis, 0.25);
    }
    // With 2 subsets all four default axes still get ymin..ymax. With 6 subsets axes 0 to 5 get
    // it.
    for (int axis = 0; axis < std::max(subsets, 4); ++axis) {
        chart.setWorkingAxis(axis);
        chart.setYAxisLabel(QString());
        chart.setManualScaleControlY(sgManualMinAndMax);
        chart.setManualMinY(ymin);
        chart.setManualMaxY(ymax);
    }
}

} // namespace

// Each subset gets NoReadingValue through the point index -1. Then every point's X is set to 0.
// SaveGraphAsText treats an X of 0 as the end of the recorded points, so a cleared chart saves no
// lines past the last real reading.
void EmptyChartPoints(PESGraph& chart)
{
    for (int s = 0; s < chart.Subsets(); ++s) {
        chart.setYDataII(-1, s, NoReadingValue);
        for (int p = 0; p < chart.Points(); ++p)
            chart.setXDataII(s, p, 0);
    }
}

// The order matters. The template is loaded first, and the settings after it override what the
// template held. Subsets, points and the null value therefore always come from the arguments,
// never from the template. The default look is applied only when no template was loaded.
void PrepareGraph(PESGraph& chart, int subsets, double ymax, double ymin, double xmax, double xmin, int points)
{
    const QString templatePath = AppPaths::templateFileToRead();
    const bool haveTemplate = !templatePath.isEmpty();
    // A template that exists but cannot be read has been reported by the reader;
    // the chart then takes the defaults as if there were none.
    const bool loaded = haveTemplate && LoadGraphFile(chart, templatePath);
    // A template saved by an earlier version may still hold a graph's marks.
    if (loaded)
        chart.setState(ChartTemplate::lookOf(chart.state()));

    chart.setPrepareImages(true);
    chart.setNullDataValueY(NoReadingValue);
    chart.setSubsetByPoint(false);
    chart.setSubsets(subsets);
    chart.setPoints(points);
    chart.setNoHelp(true);
    chart.setAllowPopup(false);

    // This runs after setPoints, so every point of the new count is cleared, including points that
    // a template or an earlier run left behind.
    EmptyChartPoints(chart);
    // An xmin of 0 leaves the X scale as the template or the chart had it, and then xmax is
    // ignored. For example, xmin 0 with xmax 100 sets no manual X range.
    if (xmin != 0) {
        chart.setManualScaleControlX(sgManualMinAndMax);
        chart.setManualMinX(xmin);
        chart.setManualMaxX(xmax);
    }
    chart.setAllowDataLabels(sgNoDataLabels);

    // This is shown only when no template path was found at all. A template that exists but fails
    // to load falls through to the defaults below without this message.
    if (!haveTemplate) {
        Prompts::current().information(
            QStringLiteral("Can not fine the file ") + QDir::toNativeSeparators(AppPaths::userTemplateFile())
            + QStringLiteral(" to initialize the graph ,it will use default setting. You can click Graph Option button , then make some change and save."));
    }
    if (!loaded)
        setDefaultLook(chart, subsets, ymax, ymin);

    // setDefaultLook leaves the last axis of its loop as the working axis, so later per-axis
    // settings would otherwise go to that axis.
    chart.setWorkingAxis(0);
    chart.setAllowGraphAnnotHotSpots(true);
    chart.redraw();
}

// The template's folder is created first so the file can be written where that folder does not
// exist yet. The result is that of StoreGraphState alone.
bool StoreChartTemplate(const PESGraph& chart)
{
    const QString path = AppPaths::userTemplateFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return StoreGraphState(ChartTemplate::lookOf(chart.state()), path);
}
