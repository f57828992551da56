#pragma once
// The view tools of a graph window: the panels shown, the split or single
// view, zoom, the Y axis ranges, the chart's own options and the panels' font.

#include <QObject>

class GraphHost;
class TfrmGraph;

class GraphViewTools : public QObject {
public:
    // Answers the window's view buttons and its chart's zoom and options.
    GraphViewTools(TfrmGraph& window, GraphHost& host);

    // Enables the cross and text tools exactly when the chart shows one axis.
    void updateForLayout();
    // The split (four axes) or single view; it ends any zoom.
    void applySplit(bool split);
    void undoZoom();
    // "Y Axis": each channel's range, fitted to its readings on request.
    void changeYScale();
    // "Graph Option": the chart's own options dialog.
    void customize();
    // After the chart's options dialog: offers its look as the template.
    void offerTemplate();
    // "Font" of the facts strip and the statistics.
    void chooseFont();

private:
    TfrmGraph& window;
    GraphHost& host;
};
