// Split, zoom, Y axis, options and font of a graph window.
#include "graph/GraphViewTools.h"

#include "app/Regional.h"
#include "chart/PESGraph.h"
#include "graph/ChartPresets.h"
#include "graph/GraphHost.h"
#include "graph/ScaleFit.h"
#include "graph/UGraph.h"
#include "graph/USetupScale.h"
#include "prompts/Prompts.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A range bound as the scale fields show it: truncated toward zero. A value
// no int holds is shown as it is, and the field then reads as invalid.
QString wholeNumberText(double value)
{
    const double whole = std::trunc(value);
    if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())
        return QString::number(static_cast<int>(whole));
    return Regional::fixed(value, 0);
}

} // namespace

GraphViewTools::GraphViewTools(TfrmGraph& graphWindow, GraphHost& graphHost)
    : QObject(&graphWindow)
    , window(graphWindow)
    , host(graphHost)
{
    TfrmGraph& w = window;
    connect(w.ToolButton1, &QToolButton::clicked, this, [&w] { w.pnlGraphStatistic->setVisible(w.ToolButton1->isChecked()); });
    connect(w.ToolButton2, &QToolButton::clicked, this, [&w] {
        const bool show = w.ToolButton2->isChecked();
        w.pnlStatistic->setVisible(show);
        w.PESGraph1->setShowVertLineAnnotations(show);
        w.PESGraph1->redraw();
    });
    connect(w.UndoZoom, &QToolButton::clicked, this, &GraphViewTools::undoZoom);
    connect(w.chkSplit, &QCheckBox::clicked, this, [this] { applySplit(window.chkSplit->isChecked()); });
    connect(w.Button1, &QPushButton::clicked, this, &GraphViewTools::customize);
    connect(w.btnChangeScale, &QPushButton::clicked, this, &GraphViewTools::changeYScale);
    connect(w.Button3, &QPushButton::clicked, this, &GraphViewTools::chooseFont);
    connect(w.PESGraph1, &PESGraph::OnZoomIn, this, [&w] { w.UndoZoom->setEnabled(true); });
    connect(w.PESGraph1, &PESGraph::OnCustomizeDlg, this, &GraphViewTools::offerTemplate);
}

void GraphViewTools::updateForLayout()
{
    PESGraph& chart = *window.PESGraph1;
    const bool single = chart.MultiAxesProportions(0) == 1.0;
    window.ToolButton5->setEnabled(single);
    window.ToolButton9->setEnabled(single);
    // The box shows the layout that is drawn, also one a template brought.
    const QSignalBlocker quiet(window.chkSplit);
    window.chkSplit->setChecked(!single);
    // Each axis of a split chart keeps room for its line and its scale.
    constexpr int LeastAxisHeight = 55;
    constexpr int TimeScaleHeight = 40;
    chart.setMinimumHeight(std::max(TfrmGraph::MinimumPlotHeight, chart.axisRectCount() * LeastAxisHeight + TimeScaleHeight));
}

void GraphViewTools::applySplit(bool split)
{
    PESGraph& chart = *window.PESGraph1;
    if (split) {
        for (int axis = 0; axis < 4; ++axis) {
            chart.setMultiAxesSubsets(axis, 1);
            chart.setMultiAxesProportions(axis, 0.25);
        }
        window.ToolButton5->setEnabled(false);
        window.ToolButton9->setEnabled(false);
        chart.setArrowCursor(sgArrowCursor);
        host.setCursorTool(GraphHost::CursorTool::Normal);
    } else {
        chart.setMultiAxesSubsets(-1, 0);
        chart.setMultiAxesProportions(0, 1);
        window.ToolButton5->setEnabled(true);
        window.ToolButton9->setEnabled(true);
    }
    chart.redraw();
    chart.PEactions(sgReinitAndReset);
    // Rebuilding the axes ends any zoom.
    window.UndoZoom->setEnabled(false);
}

void GraphViewTools::undoZoom()
{
    PESGraph& chart = *window.PESGraph1;
    chart.PEactions(sgUndoZoom);
    chart.setPEnarg1(0);
    chart.setPEnarg2(0);
    chart.PEactions(sgResetImage);
    window.UndoZoom->setEnabled(false);
}

void GraphViewTools::changeYScale()
{
    PESGraph& chart = *window.PESGraph1;
    TfrmSetupScale dialog(&window);
    for (int i = 0; i < 4; ++i) {
        chart.setWorkingAxis(i);
        dialog.minField(i)->setText(wholeNumberText(chart.ManualMinY()));
        dialog.maxField(i)->setText(wholeNumberText(chart.ManualMaxY()));
    }
    chart.setWorkingAxis(0);
    const int channels = std::min(4, chart.Subsets());
    const auto reading = [&chart](int channel, int point) { return double(chart.YData(channel, point)); };
    std::array<std::optional<ScaleFit::Range>, 4> fits;
    if (chart.MultiAxesProportions(0) == 1.0) {
        // One axis shared by every channel: it must hold all of their readings.
        const auto shared = ScaleFit::forChannels(channels, chart.Points(), reading, chart.NullDataValueY());
        for (int i = 0; i < channels; ++i)
            fits[size_t(i)] = shared;
    } else {
        for (int i = 0; i < channels; ++i)
            fits[size_t(i)] = ScaleFit::forReadings(chart.Points(), [&](int p) { return reading(i, p); },
                                                    chart.NullDataValueY());
    }
    dialog.setDataFits(fits);
    if (Prompts::current().exec(dialog) != QDialog::Accepted)
        return;

    QString refusal;
    const std::optional<TfrmSetupScale::Ranges> ranges = dialog.ranges(&refusal);
    if (!ranges) {
        Prompts::current().information(refusal);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        chart.setWorkingAxis(i);
        chart.setManualMinY(ranges->mins[size_t(i)]);
        chart.setManualMaxY(ranges->maxs[size_t(i)]);
    }
    chart.setWorkingAxis(0);
    chart.redraw();
    if (dialog.chkSave->isChecked())
        StoreChartTemplate(chart);
}

void GraphViewTools::customize()
{
    PESGraph& chart = *window.PESGraph1;
    chart.PEactions(sgCustomize);
    // Cancel changes nothing, the zoom included.
    if (chart.DialogResult() != 1)
        return;
    // The dialog leaves the X range alone; a sample taken while it was open
    // may have moved its end, and that stays. Each channel keeps its own Y
    // range: only a range the dialog itself changed is new. Giving every
    // channel the working axis's range would push the others' lines off scale.
    chart.setManualScaleControlX(sgManualMinAndMax);
    chart.setWorkingAxis(0);
    chart.PEactions(sgUndoZoom);
    window.UndoZoom->setEnabled(false);
    chart.redraw();
}

void GraphViewTools::offerTemplate()
{
    if (window.PESGraph1->DialogResult() != 1)
        return;
    if (Prompts::current().confirm(QStringLiteral("Do you want to save the changes ?"),
                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        StoreChartTemplate(*window.PESGraph1);
}

void GraphViewTools::chooseFont()
{
    const auto font = Prompts::current().chooseFont(window.pnlStatistic->font());
    if (!font)
        return;
    window.pnlStatistic->setFont(*font);
    window.pnlGraphStatistic->setFont(*font);
}
