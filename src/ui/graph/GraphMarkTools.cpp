// The cursor tools and marks of a graph window's chart.
#include "graph/GraphMarkTools.h"

#include "app/Regional.h"
#include "chart/ChartColors.h"
#include "chart/PESGraph.h"
#include "graph/GraphToolBar.h"
#include "graph/UAnnoEdit.h"
#include "graph/UGraph.h"
#include "prompts/Prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

// The tools are children of the window and go with it. The chosen tool, the colour and the mark
// count live in the host, so every graph window shares them.
GraphMarkTools::GraphMarkTools(TfrmGraph& graphWindow, GraphHost& graphHost)
    : QObject(&graphWindow)
    , window(graphWindow)
    , host(graphHost)
{
    using Tool = GraphHost::CursorTool;
    connect(window.ToolButton4, &QToolButton::clicked, this, [this] { chooseTool(Tool::Normal); });
    connect(window.ToolButton5, &QToolButton::clicked, this, [this] { chooseTool(Tool::Cross); });
    connect(window.ToolButton9, &QToolButton::clicked, this, [this] { chooseTool(Tool::Text); });
    connect(window.ToolButton15, &QToolButton::clicked, this, &GraphMarkTools::chooseColour);
    PESGraph* chart = window.PESGraph1;
    connect(chart, &PESGraph::OnClick, this, &GraphMarkTools::chartClicked);
    connect(chart, &PESGraph::OnMouseMove, this, &GraphMarkTools::pointerMoved);
    // The hot spot's first argument is not used. Only the subset and the point decide where the
    // cross goes.
    connect(chart, &PESGraph::OnDataHotSpot, this,
            [this](int, int subset, int point) { pointClicked(subset, point); });
    connect(chart, &PESGraph::OnGraphAnnotHotSpot, this,
            [this](int dblClick, int index) { markClicked(dblClick != 0, index); });
}

void GraphMarkTools::chooseTool(GraphHost::CursorTool tool)
{
    using Tool = GraphHost::CursorTool;
    // Any tool other than Cross or Text, including Normal, gets the arrow pointer.
    window.PESGraph1->setArrowCursor(tool == Tool::Cross  ? sgCrossCursor
                                     : tool == Tool::Text ? sgTextCursor
                                                          : sgArrowCursor);
    host.setCursorTool(tool);
}

// Cancelling the colour dialog changes nothing, neither the marks nor the host's colour.
void GraphMarkTools::chooseColour()
{
    PESGraph& chart = *window.PESGraph1;
    const auto chosen = Prompts::current().chooseColor(ChartColor::fromRef(host.annotationColor()));
    if (!chosen)
        return;
    const int color = ChartColor::toRef(*chosen);
    // The loop includes annotationCount because TakeMarkIndex stores the last index it handed out
    // as that count. Indices with no mark are skipped.
    for (int i = 0; i <= host.annotationCount(); ++i)
        if (chart.hasGraphAnnotation(i))
            chart.setGraphAnnotationColor(i, color);
    host.setAnnotationColor(color);
    window.ToolButton15->setIcon(markColourIcon(*chosen));
    chart.redraw();
}

// With the Normal tool a click places nothing. The click point is shifted by the pointer's offset,
// and a shifted point outside the plotting area is ignored.
void GraphMarkTools::chartClicked()
{
    if (host.cursorTool() == GraphHost::CursorTool::Normal)
        return;
    PESGraph& chart = *window.PESGraph1;
    const bool text = host.cursorTool() == GraphHost::CursorTool::Text;
    // The pointer's hot spot sits above and left of where the mark goes.
    const QPoint at = chart.LastMousePosition() + (text ? QPoint(1, 7) : QPoint(15, 15));
    const QPointF value = chart.pixelToGraph(at);
    if (!chart.PlottingArea().contains(at))
        return;
    if (text) {
        // The index is taken only after the dialog is accepted, so a cancelled text mark uses up
        // no index.
        TfrmAnnoEdit dialog(&window);
        if (Prompts::current().exec(dialog) == QDialog::Accepted) {
            const int index = TakeMarkIndex(chart, host);
            chart.setGraphAnnotationType(index, sgAnnotTextOnly);
            chart.setGraphAnnotationX(index, value.x());
            chart.setGraphAnnotationY(index, value.y());
            chart.setGraphAnnotationText(index, dialog.Edit1->text());
            chart.setGraphAnnotationColor(index, host.annotationColor());
        }
    } else {
        const int index = TakeMarkIndex(chart, host);
        chart.setGraphAnnotationType(index, sgAnnotCross);
        chart.setGraphAnnotationX(index, value.x());
        chart.setGraphAnnotationY(index, value.y());
        chart.setGraphAnnotationColor(index, host.annotationColor());
        // A cross carries empty text, so only its symbol is drawn.
        chart.setGraphAnnotationText(index, QString());
    }
    chart.redraw();
}

// With a host count of 5 and a highest chart key of 9, the new index is 10 and the host count
// becomes 10. On an empty chart with a count of 0 the index is 1. The count therefore only grows,
// and index 0 is never handed out.
int TakeMarkIndex(const PESGraph& chart, GraphHost& host)
{
    // Marks loaded from a graph file or the template keep their indices.
    const auto& marks = chart.state().graphAnnotations;
    const int highestInChart = marks.isEmpty() ? 0 : marks.lastKey();
    const int index = std::max(host.annotationCount(), highestInChart) + 1;
    host.setAnnotationCount(index);
    return index;
}

void GraphMarkTools::pointerMoved()
{
    PESGraph& chart = *window.PESGraph1;
    // Outside the plotting area the readout keeps the last text it showed.
    const QPoint at = chart.LastMousePosition();
    if (!chart.PlottingArea().contains(at))
        return;
    const QPointF value = chart.pixelToGraph(at);
    // The readout reads as the value with one decimal, then "@", then the time.
    window.Panel12->setText(Regional::fixed(value.y(), 1) + QLatin1Char('@') + Regional::timeText(value.x()));
}

// This always writes mark index 2, so each point click moves the same cross rather than adding
// one. Its text is the time, a carriage return, then the reading.
void GraphMarkTools::pointClicked(int subset, int point)
{
    PESGraph& chart = *window.PESGraph1;
    const double x = chart.XDataII(subset, point);
    const float y = chart.YData(subset, point);
    chart.setGraphAnnotationType(2, sgAnnotCross);
    chart.setGraphAnnotationColor(2, 0);
    chart.setGraphAnnotationX(2, x);
    chart.setGraphAnnotationY(2, y);
    chart.setGraphAnnotationText(2, Regional::timeText(x) + QChar(13) + Regional::fixed(y, 1));
    chart.redraw();
}

// A single click is ignored. A double click turns the mark into empty text-only, which draws
// nothing. Its entry stays in the chart's marks, so TakeMarkIndex still counts its key.
void GraphMarkTools::markClicked(bool doubleClick, int index)
{
    if (!doubleClick)
        return;
    PESGraph& chart = *window.PESGraph1;
    chart.setGraphAnnotationType(index, sgAnnotTextOnly);
    chart.setGraphAnnotationText(index, QString());
    chart.redraw();
}
