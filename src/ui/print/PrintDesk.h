#pragma once
// Print and Printer Setup: a table window as lines of text, a graph window
// through its chart's customisation and print dialogs, on the printer and
// paper chosen in Printer Setup.

#include <QPrinter>
#include <memory>

class PESGraph;
class QWidget;

class PrintDesk {
public:
    // Prints the table or graph window `child`; anything else prints nothing.
    void btnPrintClick(QWidget* child);
    // File > Printer Setup.
    void PrinterSetup1Click();

    std::unique_ptr<QPrinter> Printer;    // the printer chosen by Printer Setup

private:
    void printGraph(PESGraph& chart);
    // The printer of Printer Setup, made on first use.
    QPrinter& printer();

    bool PrinterChosen = false;           // the user accepted Printer Setup
};
