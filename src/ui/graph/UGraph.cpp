// The graph window's frame: its parts put together, its size and its closing.
#include "graph/UGraph.h"

#include "chart/PESGraph.h"
#include "graph/AxisRoomKeeper.h"
#include "graph/GraphMarkTools.h"
#include "graph/GraphPanels.h"
#include "graph/GraphToolBar.h"
#include "graph/GraphViewTools.h"
#include "mdi/ChildPlacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmGraph::TfrmGraph(GraphHost& graphHost, GraphRole role, QWidget* parent)
    : QWidget(parent)
    , host(graphHost)
    , ownRole(role)
{
    setObjectName(QStringLiteral("frmGraph"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A window smaller than its contents need (a small or scaled screen)
    // scrolls them instead of squeezing the chart away or the labels together.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("GraphScroller"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);   // its contents take the focus, not the frame
    outer->addWidget(scroller);
    Splitter1 = new QSplitter(Qt::Horizontal);
    scroller->setWidget(Splitter1);
    Splitter1->addWidget(buildDataSetsPanel(*this));

    auto* right = new QWidget(Splitter1);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    ToolBar1 = new QToolBar(right);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(20, 20));
    buildGraphToolBar(*this);
    rightLayout->addWidget(ToolBar1);
    rightLayout->addWidget(buildFactsStrip(*this));

    Splitter2 = new QSplitter(Qt::Vertical, right);
    Splitter2->addWidget(buildChartPane(Splitter2));
    Splitter2->addWidget(buildStatisticsPanel(*this));
    Splitter2->setChildrenCollapsible(false);   // the chart never shrinks to nothing
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    Splitter2->setCollapsible(0, false);
    rightLayout->addWidget(Splitter2, 1);
    Splitter1->addWidget(right);
    Splitter1->setStretchFactor(1, 1);
    pnlDataSets->hide();

    markTools = new GraphMarkTools(*this, host);
    viewTools = new GraphViewTools(*this, host);
    DressForRole(*this, role);
    resize(DesignedSize);
}

TfrmGraph::~TfrmGraph() = default;

QWidget* TfrmGraph::buildChartPane(QWidget* parent)
{
    // The mouse readout sits on a line of its own at the chart's top left
    // corner, where it hides neither the legend nor the titles.
    auto* chartPane = new QWidget(parent);
    auto* chartLayout = new QVBoxLayout(chartPane);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    Panel12 = new QLabel(chartPane);
    Panel12->setObjectName(QStringLiteral("Panel12"));
    Panel12->setFrameShape(QFrame::Panel);
    Panel12->setFrameShadow(QFrame::Sunken);
    Panel12->setMinimumWidth(170);
    Panel12->setContentsMargins(4, 1, 4, 1);
    Panel12->setMinimumHeight(Panel12->fontMetrics().height() + 4);  // the line stays while it is empty
    chartLayout->addWidget(Panel12, 0, Qt::AlignLeft);
    PESGraph1 = new PESGraph(chartPane);
    PESGraph1->setObjectName(QStringLiteral("PESGraph1"));
    PESGraph1->setMinimumHeight(MinimumPlotHeight);
    chartLayout->addWidget(PESGraph1, 1);
    new AxisRoomKeeper(*PESGraph1);

    // The chart starts with the form's own settings.
    PESGraph1->setPlottingMethod(sgLine);
    PESGraph1->setGridLineControl(sgYPlusXAxis);
    PESGraph1->setShowLegend(true);
    PESGraph1->setLegendLocation(sgLegendTop);
    PESGraph1->setFontSize(sgMedium);
    PESGraph1->setAllowDataHotSpots(false);
    PESGraph1->setAllowGraphHotSpots(false);
    PESGraph1->setCursorMode(sgNoCursor);
    PESGraph1->setDefOrientation(sgLandscape);
    return chartPane;
}

QLineEdit* TfrmGraph::maxField(int channel) const
{
    QLineEdit* const f[] = {txtT1Max, txtT2Max, txtT3Max, txtT4Max};
    return f[channel];
}

QLineEdit* TfrmGraph::minField(int channel) const
{
    QLineEdit* const f[] = {txtT1Min, txtT2Min, txtT3Min, txtT4Min};
    return f[channel];
}

QLineEdit* TfrmGraph::avgField(int channel) const
{
    QLineEdit* const f[] = {txtT1Avg, txtT2Avg, txtT3Avg, txtT4Avg};
    return f[channel];
}

void TfrmGraph::updateToolsForLayout()
{
    viewTools->updateForLayout();
}

void TfrmGraph::applySplit(bool split)
{
    viewTools->applySplit(split);
}

void TfrmGraph::showClearButton(bool show)
{
    tbntClrAction->setVisible(show);
    ClearSeparator->setVisible(show);
}

void TfrmGraph::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The facts strip takes two lines where one is too narrow for it, so
    // that the chart below keeps the window's width without scrolling.
    const int dataSets = pnlDataSets->isVisibleTo(this) ? pnlDataSets->width() + Splitter1->handleWidth() : 0;
    fitFactsStrip(*pnlGraphStatistic, width() - dataSets);
}

void TfrmGraph::openAtDesignedSize()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame)
        return;
    // The frame's title bar and borders come on top of the client size.
    ChildPlacement::placeBesidePanel(*frame, DesignedSize.grownBy(frame->contentsMargins()));
}

void TfrmGraph::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ToolButton4->setChecked(true);
    markTools->chooseTool(GraphHost::CursorTool::Normal);
}

// ---- Closing ----------------------------------------------------------------------

bool TfrmGraph::mayClose()
{
    return host.graphMayClose(*this);
}

bool TfrmGraph::queryClose()
{
    closeAgreed = closed || mayClose();
    return closeAgreed;
}

void TfrmGraph::closeEvent(QCloseEvent* event)
{
    if (closed) {
        event->accept();
        return;
    }
    if (!closeAgreed && !mayClose()) {
        event->ignore();
        return;
    }
    closed = true;
    event->accept();
    // Tells the program, and the closing() signal's listeners, that the window closes.
    host.graphClosing(*this);
    emit closing();
}
