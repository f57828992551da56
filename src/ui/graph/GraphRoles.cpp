// What each role of a graph window adds to the shared window.
#include "graph/GraphRoles.h"

#include "chart/PESGraph.h"
#include "graph/ChartPresets.h"
#include "graph/GraphHost.h"
#include "graph/UGraph.h"
#include "prompts/Prompts.h"

#include <QFrame>
#include <QLineEdit>
#include <QToolButton>

namespace {

// "Clear" of the real-time graph: offers to save first; a save that was
// cancelled or failed clears nothing.
void clearAfterAsking(TfrmGraph& window)
{
    if (Prompts::current().confirm(QStringLiteral("Save Real-Time Graph ?"), QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes
        && !window.Host().saveGraph(*window.PESGraph1))
        return;
    window.PESGraph1->PEactions(sgUndoZoom);
    window.UndoZoom->setEnabled(false);
    ClearGraph(window);
}

} // namespace

void DressForRole(TfrmGraph& window, GraphRole role)
{
    switch (role) {
    case GraphRole::RealTime:
        window.setWindowTitle(QString::fromLatin1(TfrmGraph::RealTimeCaption));
        window.showClearButton(true);
        QObject::connect(window.tbntClr, &QToolButton::clicked, &window, [&window] { clearAfterAsking(window); });
        break;
    case GraphRole::DataLogger:
        window.setWindowTitle(QString::fromLatin1(TfrmGraph::DataLoggerCaption));
        window.pnlDataSets->show();
        break;
    case GraphRole::GraphFile:
    case GraphRole::TableGraph:
        break;
    }
}

void ClearGraph(TfrmGraph& window)
{
    PESGraph& chart = *window.PESGraph1;
    EmptyChartPoints(chart);
    window.txtDataNo->clear();
    for (int c = 0; c < 4; ++c) {
        window.maxField(c)->clear();
        window.minField(c)->clear();
        window.avgField(c)->clear();
    }
    GraphHost& host = window.Host();
    for (int i = 3; i <= host.annotationCount(); ++i) {
        if (!chart.hasGraphAnnotation(i))
            continue;
        chart.setGraphAnnotationX(i, 0);
        chart.setGraphAnnotationY(i, 0);
    }
    host.setAnnotationCount(3);
    // The alarms of the samples go with them; the limits stay.
    chart.clearAlarmMarks();
    chart.redraw();
    emit window.cleared();
}
