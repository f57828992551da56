#pragma once
// The chart component of every graph window: subsets of points over a
// date-time X axis, one or several stacked Y axes, annotations, mouse zoom,
// customisation, printing and a binary state block. Its properties live in
// ChartProperties; this face carries out its actions (PEactions) and hands
// drawing, the mouse, printing and the read-back to the units beside it.
// Drawn with QCustomPlot, which stays hidden behind this interface.

#include "chart/ChartMouse.h"
#include "chart/ChartPrinting.h"
#include "chart/ChartProperties.h"
#include "chart/OffScaleMarks.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

class QPrinter;
class ChartView;

class PESGraph : public QWidget, public ChartProperties {
    Q_OBJECT
public:
    explicit PESGraph(QWidget* parent = nullptr);
    ~PESGraph() override;

    bool isZoomed() const { return zoomed; }

    // ---- Mouse -----------------------------------------------------------
    // sgArrowCursor, sgTextCursor or sgCrossCursor; kept in the chart's state.
    void setArrowCursor(int kind);

    // Last mouse position over the chart, in client pixels.
    QPoint LastMousePosition() const { return mouse->lastPosition(); }
    void setLastMousePosition(QPoint p) { mouse->setLastPosition(p); }
    // The plotting area (all axes together), client pixels; edges belong to it.
    QRect PlottingArea() const;
    // A client pixel in graph units on axis 0 (X as a date-time, Y of axis 0).
    QPointF pixelToGraph(QPoint pixel) const;
    QPointF pixelToGraph(QPointF pixel) const;
    // Graph units on `axis` to client pixels.
    QPointF graphToPixel(QPointF value, int axis = 0) const;

    // ---- Actions ---------------------------------------------------------
    void PEactions(int action);
    int PEnarg1() const { return narg1; }
    void setPEnarg1(int v) { narg1 = v; }
    int PEnarg2() const { return narg2; }
    void setPEnarg2(int v) { narg2 = v; }
    // 1 when the last customisation dialog was accepted, else 0.
    int DialogResult() const { return dialogResult; }

    // The redraw the program uses everywhere: PEnarg 0, sgResetImage, sgInvalidateImage.
    void redraw();
    // Applies pending changes and draws at once (benchmarks, screenshots).
    void redrawNow();

    // The customisation before a print: the pages left to adjust for paper,
    // among them the paper look. False when cancelled.
    bool customizeForPrinting();
    const PaperLook& paperLook() const { return printing.look(); }
    void setPaperLook(const PaperLook& look) { printing.setLook(look); }
    // The name the printed footer gives the graph (its window's caption or file).
    void setPaperName(const QString& name) { printing.setName(name); }
    // Prints the chart onto `printer` in the paper look, filling its printable area.
    void print(QPrinter& printer);
    // The print dialog for `printer`, then the print; false when cancelled.
    bool printWithDialog(QPrinter& printer);
    // Exports the chart as picture or PDF. The file is rendered in memory and
    // then written whole: on a failure the old file stays, and the reason is
    // in `error`.
    bool exportPng(const QString& fileName, int width = 0, int height = 0, QString* error = nullptr);
    bool exportPdf(const QString& fileName, QString* error = nullptr);

    // ---- State block -----------------------------------------------------
    QByteArray storeState() const { return s.serialize(); }
    // Loads a block; on a damaged or foreign block returns false with the
    // reason in `error` and leaves the chart as it was.
    bool loadState(QByteArrayView block, QString* error = nullptr);
    const ChartState& state() const { return s; }
    void setState(ChartState state);

    // What the plot holds for `subset` after the last reset, as (X, Y) with
    // NaN Y where the line has a gap; for tests of the drawing.
    std::vector<std::pair<double, double>> plottedData(int subset) const;
    // Visible ranges of axis `axis` (X in date-times).
    std::pair<double, double> visibleXRange() const;
    std::pair<double, double> visibleYRange(int axis) const;
    int axisRectCount() const;
    // The plotting area of axis `axis`, client pixels.
    QRect axisArea(int axis) const;
    // The client pixel rows of axis `axis`'s value labels, top to bottom.
    std::vector<int> valueLabelRows(int axis) const;
    // The marks of channels whose points lie outside their axis's visible Y range.
    std::vector<OffScaleMark> offScaleMarks() const;

    // Zoom helpers, also used by the mouse: zoom to a rectangle in client pixels.
    void zoomToPixelRect(const QRect& rect);

signals:
    void OnClick();
    void OnMouseMove();
    void OnZoomIn();
    void OnDataHotSpot(int dblClick, int subsetIndex, int pointIndex);
    void OnGraphAnnotHotSpot(int dblClick, int nIndex);
    void OnCustomizeDlg();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Brings the plot up to date with the state; `resetRanges` also restores unzoomed ranges.
    void applyPending(bool resetRanges);
    void customize();
    void printWithDialog();
    void undoZoom();
    void handleClick(QPoint pos, bool doubleClick);

    std::unique_ptr<ChartView> view;
    std::unique_ptr<ChartMouse> mouse;
    ChartPrinting printing;
    int narg1 = 0;
    int narg2 = 0;
    int dialogResult = 0;
    bool zoomed = false;
};
