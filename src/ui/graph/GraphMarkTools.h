#pragma once
// The mark tools of a graph window: the cursor tools (normal, cross, text),
// the colour of marks, and what a click, a double click or the pointer on
// the chart does with them. The program keeps the chosen tool, the colour
// and the highest mark index for all graph windows (GraphHost).

#include "graph/GraphHost.h"

#include <QObject>

class PESGraph;
class TfrmGraph;

class GraphMarkTools : public QObject {
public:
    // Answers the window's cursor and colour buttons and its chart's clicks.
    GraphMarkTools(TfrmGraph& window, GraphHost& host);

    // A tool bar's cursor tool: the chart's pointer and the program's tool.
    void chooseTool(GraphHost::CursorTool tool);
    // "Set Annotation Color": recolours every mark and the colour of new ones.
    void chooseColour();
    // With the cross or text tool, a mark where the chart was clicked.
    void chartClicked();
    // The reading under the pointer, in the readout above the chart.
    void pointerMoved();
    // A click on a point: a black cross there with its time and reading.
    void pointClicked(int subset, int point);
    // A double click on a mark hides it; its index is not used again.
    void markClicked(bool doubleClick, int index);

private:
    TfrmGraph& window;
    GraphHost& host;
};

// Takes the index of a new mark: above the program's highest mark index and
// above every mark `chart` already holds.
int TakeMarkIndex(const PESGraph& chart, GraphHost& host);
