// Print and Printer Setup for the table and graph windows.
#include "print/PrintDesk.h"

#include "chart/ChartTypes.h"
#include "chart/PESGraph.h"
#include "graph/UGraph.h"
#include "logger/UList.h"
#include "print/TablePrintout.h"
#include "prompts/Prompts.h"

QPrinter& PrintDesk::printer()
{
    if (!Printer)
        Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *Printer;
}

void PrintDesk::PrinterSetup1Click()
{
    if (Prompts::current().pageSetupDialog(printer()))
        PrinterChosen = true;
}

void PrintDesk::btnPrintClick(QWidget* child)
{
    if (auto* list = qobject_cast<TfrmList*>(child)) {
        // The printer chosen by Printer Setup, or the default one.
        if (!Prompts::current().printDialog(printer()))
            return;
        if (TablePrintout::print(*Printer, list->model()) == 0)
            Prompts::current().information(QStringLiteral("Could not print on %1.").arg(Printer->printerName()));
        return;
    }
    if (auto* graph = qobject_cast<TfrmGraph*>(child)) {
        PESGraph& chart = *graph->PESGraph1;
        // Fonts, titles and subsets stay as the graph window set them; the
        // user adjusts the rest before printing.
        const auto allowPages = [&chart](bool on) {
            chart.setAllowFontPage(on);
            chart.setAllowPage1(on);
            chart.setAllowPage2(on);
            chart.setAllowSubsetsPage(on);
        };
        allowPages(false);
        const bool accepted = chart.customizeForPrinting();
        allowPages(true);
        // Cancel in the options cancels the print.
        if (!accepted)
            return;
        chart.setPaperName(graph->windowTitle());
        printGraph(chart);
    }
}

// The graph goes to the printer and paper chosen in Printer Setup; until the
// user chose there, it prints in the chart's own orientation (landscape).
void PrintDesk::printGraph(PESGraph& chart)
{
    QPrinter& p = printer();
    if (PrinterChosen) {
        chart.printWithDialog(p);
        return;
    }
    const QPageLayout::Orientation tableOrientation = p.pageLayout().orientation();
    p.setPageOrientation(chart.DefOrientation() == sgPortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    chart.printWithDialog(p);
    p.setPageOrientation(tableOrientation);
}
