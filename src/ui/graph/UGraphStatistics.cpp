/*
 * Fills the facts strip and the statistics fields from the chart's point arrays, then can copy
 * those fields onto the chart as text annotations. ComputeGraphStatistics hands the raw x and y
 * arrays to GraphStatistics::compute and writes its formatted results into the window's controls.
 * ShowMaxMinOnGraph reads the MAX, MIN and AVG text back from those fields, so it shows whatever
 * the last computation left there, or empty text after ClearGraph.
 */
#include "graph/UGraphStatistics.h"

#include "app/Regional.h"
#include "chart/ChartTypes.h"
#include "chart/PESGraph.h"
#include "stats/GraphStatistics.h"
#include "graph/GraphMarkTools.h"
#include "graph/UGraph.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The rate boxes are display-only here; a value beyond their items is added.
void showInBox(QComboBox* box, const QString& text)
{
    // A rate text such as one missing from the box's list is appended and then selected, so the
    // box always displays the computed rate.
    int index = box->findText(text);
    if (index < 0) {
        box->addItem(text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

} // namespace

void ComputeGraphStatistics(TfrmGraph& window)
{
    // Straight from the chart's arrays: this runs over every point of large graphs.
    const ChartState& data = window.PESGraph1->state();
    const GraphStatistics::Result r = GraphStatistics::compute(
        data.points, data.subsets,
        [&data](int s, int p) { return data.x[size_t(s)][size_t(p)]; },
        [&data](int s, int p) { return data.y[size_t(s)][size_t(p)]; });

    // With no points there is no first sample, so the start time field is left empty.
    window.txtStartTime->setText(r.points > 0 ? Regional::dateTimeText(r.start) : QString());
    showInBox(window.ComboBox1, GraphStatistics::minutesText(r.rateSeconds));
    showInBox(window.ComboBox2, GraphStatistics::secondsText(r.rateSeconds));
    window.txtDataNo->setText(QString::number(r.points));

    for (int c = 0; c < GraphStatistics::Channels; ++c)
        window.maxField(c)->setText(GraphStatistics::extremeText(r.extremes[c].max, r.extremes[c].maxTime));
    for (int c = 0; c < GraphStatistics::Channels; ++c)
        window.minField(c)->setText(GraphStatistics::extremeText(r.extremes[c].min, r.extremes[c].minTime));
    for (int c = 0; c < GraphStatistics::Channels; ++c)
        window.avgField(c)->setText(GraphStatistics::averageText(r.averages[c], 1));
}

void ShowMaxMinOnGraph(TfrmGraph& window)
{
    PESGraph& chart = *window.PESGraph1;
    const QRect area = chart.PlottingArea();
    // The first channel's text goes 80 pixels right of and 20 below the plotting area's top-left
    // corner; each further channel is 20 pixels lower, so four lines stack without overlapping.
    QPoint pixel(area.left() + 80, area.top() + 20);
    for (int c = 0; c < GraphStatistics::Channels; ++c) {
        // The pixel is converted to graph coordinates because annotation positions are set in data
        // units, not pixels.
        const QPointF at = chart.pixelToGraph(pixel);
        // The annotation index for each channel's text comes from TakeMarkIndex with the window's
        // host.
        const int i = TakeMarkIndex(chart, window.Host());
        chart.setGraphAnnotationType(i, sgAnnotTextOnly);
        chart.setGraphAnnotationX(i, at.x());
        chart.setGraphAnnotationY(i, at.y());
        chart.setGraphAnnotationColor(i, window.Host().annotationColor());
        chart.setGraphAnnotationText(i, GraphStatistics::annotationText(c, window.maxField(c)->text(),
                                                                          window.minField(c)->text(),
                                                                          window.avgField(c)->text()));
        pixel.ry() += 20;
    }
    chart.redraw();
}
