// The chart component's actions, handed to the units that draw, print and read back.
#include "chart/PESGraph.h"

#include "prompts/Prompts.h"
#include "chart/ChartCustomizeDialog.h"
#include "chart/ChartReadout.h"
#include "chart/ChartView.h"
#include "chart/OffScaleLayer.h"
#include "chart/PlotPictures.h"

#include <QPrinter>
#include <QResizeEvent>

PESGraph::PESGraph(QWidget* parent)
    : QWidget(parent)
    , view(std::make_unique<ChartView>(*this))
    , mouse(std::make_unique<ChartMouse>(*view->plot()))
{
    // The plot fills the chart exactly, so its pixels are the chart's client pixels.
    view->plot()->setGeometry(rect());
    // Move events reach the widget even with no button held.
    setMouseTracking(true);
    // Order matters: rebuildLayout creates the graphs that syncData fills, and applyRanges then
    // sets the unzoomed ranges, which may come from that data.
    view->rebuildLayout(s);
    view->syncData(s);
    view->applyRanges(s);
    connect(mouse.get(), &ChartMouse::moved, this, &PESGraph::OnMouseMove);
    connect(mouse.get(), &ChartMouse::clicked, this, &PESGraph::handleClick);
    connect(mouse.get(), &ChartMouse::rectDragged, this, &PESGraph::zoomToPixelRect);
    // A wheel zoom skips zoomToPixelRect, so the flag is set here; otherwise the next applyPending
    // would reset the ranges and undo the wheel zoom.
    connect(mouse.get(), &ChartMouse::wheelZoomed, this, [this] {
        zoomed = true;
        emit OnZoomIn();
    });
}

PESGraph::~PESGraph() = default;

// ---- Mouse --------------------------------------------------------------------

void PESGraph::setArrowCursor(int kind)
{
    // Kept in the state so a saved block carries the cursor, and setState applies it again.
    s.arrowCursor = kind;
    mouse->setPointer(kind);
}

QRect PESGraph::PlottingArea() const
{
    // A resize only marks the layout stale, so any pixel query lays the plot out first.
    view->ensureLayout();
    return view->plottingArea();
}

QPointF PESGraph::pixelToGraph(QPoint pixel) const
{
    return pixelToGraph(QPointF(pixel));
}

QPointF PESGraph::pixelToGraph(QPointF pixel) const
{
    view->ensureLayout();
    return ChartReadout::pixelToGraph(*view, pixel);
}

QPointF PESGraph::graphToPixel(QPointF value, int axis) const
{
    view->ensureLayout();
    return ChartReadout::graphToPixel(*view, value, axis);
}

void PESGraph::handleClick(QPoint pos, bool doubleClick)
{
    // The hot-spot signals carry the double-click flag as 1 or 0.
    const int dbl = doubleClick ? 1 : 0;
    if (!doubleClick)
        emit OnClick();
    // An annotation hit wins and returns, so the same click never also reports a data point.
    if (s.allowGraphAnnotHotSpots) {
        const int index = view->annotationAt(pos);
        if (index >= 0) {
            emit OnGraphAnnotHotSpot(dbl, index);
            return;
        }
    }
    if (s.options.allowDataHotSpots) {
        const auto [subset, point] = view->dataPointAt(pos);
        if (subset >= 0)
            emit OnDataHotSpot(dbl, subset, point);
    }
}

// ---- Actions ------------------------------------------------------------------

void PESGraph::applyPending(bool resetRanges)
{
    // A rebuilt layout has new graphs, so it needs a full refill; otherwise only the written
    // ranges are synced, and a clean state with no changed points syncs nothing.
    if (layoutDirty)
        view->rebuildLayout(s);
    if (dataDirty || layoutDirty)
        view->syncData(s);
    else if (!changedPoints.empty())
        view->syncChangedPoints(s, changedPoints);
    // Cleared in every case so that the same ranges are never synced twice.
    changedPoints.clear();
    // The zoomed ranges survive only when the caller keeps them and the layout was not rebuilt; a
    // rebuild also ends the zoom.
    if (resetRanges || layoutDirty || !zoomed)
        view->applyRanges(s);
    if (layoutDirty)
        zoomed = false;
    layoutDirty = false;
    dataDirty = false;
}

void PESGraph::PEactions(int action)
{
    switch (action) {
    // Forces a full rebuild with unzoomed ranges, then queues a repaint.
    case sgReinitAndReset:
        layoutDirty = true;
        zoomed = false;
        applyPending(true);
        view->plot()->replot(QCustomPlot::rpQueuedReplot);
        break;
    // Brings the plot up to date without repainting; sgInvalidateImage only queues the repaint.
    case sgResetImage:
        applyPending(false);
        break;
    case sgInvalidateImage:
        view->plot()->replot(QCustomPlot::rpQueuedReplot);
        break;
    case sgCustomize:
        customize();
        break;
    case sgPrintDialog:
        printWithDialog();
        break;
    case sgUndoZoom:
        undoZoom();
        break;
    default:
        break;
    }
}

void PESGraph::redraw()
{
    // Both action arguments are zeroed first, as the program's redraw expects.
    narg1 = 0;
    narg2 = 0;
    PEactions(sgResetImage);
    PEactions(sgInvalidateImage);
}

void PESGraph::redrawNow()
{
    applyPending(false);
    // Paints at once instead of queuing, for callers that need the pixels now.
    view->plot()->replot(QCustomPlot::rpImmediateRefresh);
}

void PESGraph::undoZoom()
{
    zoomed = false;
    applyPending(true);
    view->plot()->replot(QCustomPlot::rpQueuedReplot);
}

void PESGraph::zoomToPixelRect(const QRect& rect)
{
    // A drag under 2 pixels wide or tall, such as a 1x50 drag, is taken as a click and does not
    // zoom.
    if (rect.width() < 2 || rect.height() < 2)
        return;
    // Pending changes come first, because their range reset would otherwise overwrite the new
    // zoom; normalized() accepts drags made up or to the left.
    applyPending(false);
    view->ensureLayout();
    view->zoomTo(rect.normalized());
    zoomed = true;
    view->plot()->replot(QCustomPlot::rpQueuedReplot);
    emit OnZoomIn();
}

void PESGraph::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The plot keeps the chart's size, so plot pixels stay client pixels.
    view->plot()->setGeometry(rect());
    view->markLayoutStale();
}

void PESGraph::customize()
{
    // Reset first so that a cancelled dialog reads back 0; OnCustomizeDlg fires either way.
    dialogResult = 0;
    ChartCustomizeDialog dialog(*this, this);
    if (Prompts::current().exec(dialog) == QDialog::Accepted) {
        setState(dialog.appliedTo(s));
        dialogResult = 1;
    }
    emit OnCustomizeDlg();
}

// ---- Printing and export ------------------------------------------------------

bool PESGraph::customizeForPrinting()
{
    dialogResult = 0;
    // The dialog starts from the current paper look; on acceptance both the paper look and the new
    // state are applied, and setState drops any zoom.
    ChartCustomizeDialog dialog(*this, this, &printing.look());
    if (Prompts::current().exec(dialog) == QDialog::Accepted) {
        printing.setLook(dialog.paperLook());
        setState(dialog.appliedTo(s));
        dialogResult = 1;
    }
    emit OnCustomizeDlg();
    return dialogResult == 1;
}

void PESGraph::print(QPrinter& printer)
{
    // Applied without resetting ranges, so the print keeps the zoom on screen.
    applyPending(false);
    printing.print(printer, *view, s, logicalDpiY());
}

bool PESGraph::printWithDialog(QPrinter& printer)
{
    if (!Prompts::current().printDialog(printer))
        return false;
    print(printer);
    return true;
}

void PESGraph::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    // The page orientation comes from the chart's default orientation option.
    printer.setPageOrientation(s.options.defOrientation == sgPortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printWithDialog(printer);
}

bool PESGraph::exportPng(const QString& fileName, int width, int height, QString* error)
{
    applyPending(false);
    const QByteArray picture = PlotPictures::png(*view->plot(), width, height);
    // Rendering at another size can relayout the plot, so the next pixel query must lay it out
    // again for the window.
    view->markLayoutStale();
    return PlotPictures::write(fileName, picture, error);
}

bool PESGraph::exportPdf(const QString& fileName, QString* error)
{
    applyPending(false);
    const QByteArray document = PlotPictures::pdf(*view->plot());
    view->markLayoutStale();
    return PlotPictures::write(fileName, document, error);
}

// ---- State --------------------------------------------------------------------

bool PESGraph::loadState(QByteArrayView block, QString* error)
{
    // On a bad block, setState is never reached, so the chart keeps its old state.
    std::optional<ChartState> loaded = ChartState::deserialize(block, error);
    if (!loaded)
        return false;
    setState(std::move(*loaded));
    return true;
}

void PESGraph::setState(ChartState state)
{
    // Replacing the state always rebuilds the layout, drops the zoom and restores the unzoomed
    // ranges.
    s = std::move(state);
    setArrowCursor(s.arrowCursor);
    markLayoutDirty();
    zoomed = false;
    applyPending(true);
    view->plot()->replot(QCustomPlot::rpQueuedReplot);
}

// ---- What the plot shows ------------------------------------------------------

std::vector<std::pair<double, double>> PESGraph::plottedData(int subset) const
{
    // Reads data, not pixels, so no layout pass is needed.
    return ChartReadout::plottedData(*view, subset);
}

std::pair<double, double> PESGraph::visibleXRange() const
{
    return ChartReadout::visibleXRange(*view);
}

std::pair<double, double> PESGraph::visibleYRange(int axis) const
{
    return ChartReadout::visibleYRange(*view, axis);
}

int PESGraph::axisRectCount() const
{
    return view->rectCount();
}

QRect PESGraph::axisArea(int axis) const
{
    view->ensureLayout();
    return ChartReadout::axisArea(*view, axis);
}

std::vector<int> PESGraph::valueLabelRows(int axis) const
{
    view->ensureLayout();
    return ChartReadout::valueLabelRows(*view, axis);
}

std::vector<OffScaleMark> PESGraph::offScaleMarks() const
{
    view->ensureLayout();
    return view->offScaleLayer().marks();
}
