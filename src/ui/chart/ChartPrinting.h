#pragma once
// A chart on paper: the paper look, the footer that names the graph, and the
// print itself, laid out at the window's resolution so that the page shows
// the window scaled to the paper.

#include "chart/ChartState.h"
#include "chart/PaperLook.h"

#include <QString>

class ChartView;
class QPrinter;

class ChartPrinting {
public:
    const PaperLook& look() const { return paper; }
    void setLook(const PaperLook& look) { paper = look; }
    // The name the footer gives the graph (its window's caption or file).
    void setName(const QString& name) { paperName = name; }

    // The footer line: the graph's name, the start of its data, the printing date.
    QString footerText(const ChartState& s) const;
    // Draws the plot of `view` onto `printer`, filling its printable area.
    // `s` wears the paper look for this print only; the window keeps its own.
    void print(QPrinter& printer, ChartView& view, ChartState& s, int screenDpi) const;

private:
    PaperLook paper;
    QString paperName;
};
