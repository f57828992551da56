#pragma once
// Draws what the program and the user lay over a chart's curves: the alarm
// limits and alarm marks of each channel's axis, the vertical line
// annotations across the plotting area, and the graph annotations (crosses
// and texts) in the units of axis 0; and tells which annotation lies under
// a pixel. Only files under src/ui/chart see QCustomPlot.

#include "chart/ChartState.h"

#include <qcustomplot.h>
#include <optional>

class ChartView;
class PESGraph;

class AnnotationLayer : public QCPLayerable {
public:
    AnnotationLayer(QCustomPlot* plot, const PESGraph& chart, const ChartView& view);

    // Index of the graph annotation under `pos`, or −1.
    int annotationAt(QPointF pos) const;

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    QRect clipRect() const override;
    void draw(QCPPainter* painter) override;

private:
    static bool isVisible(const GraphAnnotation& a);
    QFont annotationFont(int percent) const;
    QRectF textRect(const GraphAnnotation& a, QPointF at) const;
    // A mark in a colour close to the plot's background (black on black by
    // default) gets a thin outline in a contrasting colour, so it stays visible.
    static std::optional<QColor> haloFor(const QColor& mark, const QColor& background);
    void drawGraphAnnotations(QCPPainter* painter, const ChartState& s);
    void drawLimitLines(QCPPainter* painter, const ChartState& s);
    void drawAlarmMarks(QCPPainter* painter, const ChartState& s);
    void drawVertLines(QCPPainter* painter, const ChartState& s);

    const PESGraph& chart;
    const ChartView& view;
};
