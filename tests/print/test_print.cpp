// Printing: table lines of padded fixed-pitch text with their pages, and the
// graph's customisation before its print dialog.
#include "PrintFixture.h"

#include "app/AppPaths.h"
#include "app/Regional.h"
#include "app/UMain.h"
#include "chart/PESGraph.h"
#include "graph/UGraph.h"
#include "logger/UList.h"
#include "print/TablePrintout.h"
#include "support/PdfText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTabWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

// The cases show the padding rule: a cell shorter than its column's width gets two spaces for each
// missing character, and one at or over the width gets a single space. Column 3 is 10 wide, so
// "23.4" becomes 2 x 10 - 4 = 16. Column 2 is 17 wide, so "12:34:56" becomes 2 x 17 - 8 = 26. The
// 12-character date and the exactly-10 cell each get one space.
TEST(TablePrintout, CellsArePaddedTwoSpacesPerMissingCharacter)
{
    // Each case gives the cell, its column index and the padded length expected.
    struct Case { const char* name; QString cell; int column; int length; };
    const Case cases[] = {
        {"reading in column 3", "23.4", 3, 16},
        {"time in column 2", "12:34:56", 2, 26},
        {"long date in column 1", "2026-03-04xx", 1, 13},
        {"exactly the width", "0123456789", 4, 11},
        {"empty cell", "", 0, 20},
    };
    for (const Case& c : cases) {
        const QString padded = TablePrintout::paddedCell(c.cell, c.column);
        EXPECT_EQ(padded.size(), c.length) << c.name;
        EXPECT_TRUE(padded.startsWith(c.cell)) << c.name;
        // With startsWith, this shows the padding is only whitespace added after the cell.
        EXPECT_EQ(padded.trimmed(), c.cell.trimmed()) << c.name;
    }
    // A line is the padded cells joined: "1" and "d" in 10-wide columns take 2 x 10 - 1 = 19
    // characters each, and "t" in the 17-wide column takes 2 x 17 - 1 = 33.
    EXPECT_EQ(TablePrintout::line({"1", "d", "t"}), "1" + QString(18, ' ') + "d" + QString(18, ' ') + "t" + QString(32, ' '));
}

// place(row, 5, 10) has 5 lines per page and 10 units per line; top is (row % 5 + 1) x 10, one
// line below the page top, so row 11 lands on page 2 at (1 + 1) x 10 = 20.
TEST(TablePrintout, PagesBeginEveryLinesPerPageRows)
{
    struct Case { int row; int page; int top; };
    const Case cases[] = {{0, 0, 10}, {4, 0, 50}, {5, 1, 10}, {11, 2, 20}};
    for (const Case& c : cases) {
        const auto at = TablePrintout::place(c.row, 5, 10);
        EXPECT_EQ(at.page, c.page) << "row " << c.row;
        EXPECT_EQ(at.top, c.top) << "row " << c.row;
    }
    // Below the one-line top margin the last line still ends on the page.
    EXPECT_EQ(TablePrintout::linesPerPage(1000, 100), 9);
    // Integer division: 1099 / 100 = 10 lines, less the margin line, is 9.
    EXPECT_EQ(TablePrintout::linesPerPage(1099, 100), 9);
    // The page always gets at least one line, even when the margin leaves none or the line height
    // is zero.
    EXPECT_EQ(TablePrintout::linesPerPage(150, 100), 1);
    EXPECT_EQ(TablePrintout::linesPerPage(100, 0), 1);
}

namespace {

// Counts page objects in the raw PDF bytes, and returns 0 when the file cannot be opened, as when
// nothing was printed.
int pdfPages(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Latin-1 maps each byte to one character, so binary streams cannot break the text search.
    const QString text = QString::fromLatin1(f.readAll());
    // The negative lookahead keeps "/Type /Pages" tree nodes out of the count.
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}

class PrintCommand : public PrintFixture {
protected:
    // Lines per page of the fake printer, as the printout measures them.
    int linesPerPage()
    {
        // The probe is set up like the fixture's printer, so its layout gives the same lines per
        // page as a real print.
        QPrinter probe(QPrinter::HighResolution);
        probe.setOutputFormat(QPrinter::PdfFormat);
        probe.setOutputFileName(dir.filePath(QStringLiteral("probe.pdf")));
        return TablePrintout::layout(probe).linesPerPage;
    }
    // Prints a table of `dataRows` rows; the number of pages printed.
    int printTable(int dataRows, const char* name)
    {
        auto* list = new TfrmList;
        // Data rows are numbered from 1 and all hold the same six cells.
        for (int k = 1; k <= dataRows; ++k)
            list->setRow(k, {"2026-03-04", "05:06:07", "1.0", "2.0", "3.0", "4.0"});
        activate(list);
        const QString pdf = dir.filePath(QLatin1String(name));
        main.Printing.Printer->setOutputFileName(pdf);
        // Answers are queued before the click; printing takes the front answer as the print
        // dialog's reply.
        prompts.printAnswers.push_back(true);
        main.btnPrintClick();
        // The page count is 0 if no PDF was written.
        return pdfPages(pdf);
    }
};

} // namespace

TEST_F(PrintCommand, TableRowsFillPagesBelowTheHeadings)
{
    const int perPage = linesPerPage();
    // With more than 10 lines, perPage - 1 is above 1, so the three prints test different page
    // fills.
    ASSERT_GT(perPage, 10);
    EXPECT_EQ(printTable(1, "one.pdf"), 1) << "the headings and one row";
    EXPECT_EQ(printTable(perPage - 1, "full.pdf"), 1) << "rows 0..L-1 fill page 1";
    EXPECT_EQ(printTable(perPage, "next.pdf"), 2) << "row L is the first line of page 2";
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(PrintCommand, CancelledPrintDialogPrintsNothing)
{
    auto* list = new TfrmList;
    list->setRow(1, {"d", "t", "1.0", "2.0", "3.0", "4.0"});
    activate(list);
    const QString pdf = dir.filePath(QStringLiteral("none.pdf"));
    main.Printing.Printer->setOutputFileName(pdf);
    prompts.printAnswers.push_back(false);
    main.btnPrintClick();
    // The queued "no" was used up, which shows the dialog was asked before printing was skipped.
    EXPECT_TRUE(prompts.printAnswers.empty()) << "the print dialog was asked";
    EXPECT_FALSE(QFile::exists(pdf));
}

// The customisation dialog runs before the print dialog; while it is open the chart's four pages
// are turned off, and they are back on afterwards.
TEST_F(PrintCommand, GraphIsCustomisedWithoutItsFourPagesThenPrinted)
{
    auto* graph = new TfrmGraph(main.Documents);
    activate(graph);
    PESGraph& chart = *graph->PESGraph1;
    bool pagesDuringCustomize = true;
    prompts.dialogs.push_back([&chart, &pagesDuringCustomize](QDialog&) {
        // Records, from inside the dialog, whether any of the four pages was allowed while it was
        // showing.
        pagesDuringCustomize = chart.AllowFontPage() || chart.AllowPage1() || chart.AllowPage2() || chart.AllowSubsetsPage();
        return int(QDialog::Accepted);
    });
    // The print dialog is declined, so this test only checks what happens before it.
    prompts.printAnswers.push_back(false);
    main.btnPrintClick();
    EXPECT_TRUE(prompts.dialogs.empty()) << "the customisation dialog was shown";
    EXPECT_FALSE(pagesDuringCustomize);
    EXPECT_TRUE(chart.AllowFontPage() && chart.AllowPage1() && chart.AllowPage2() && chart.AllowSubsetsPage());
    EXPECT_TRUE(prompts.printAnswers.empty()) << "then the print dialog";
}

// Rejecting the customisation stops the print, so the queued print answer is never used and no
// file appears.
TEST_F(PrintCommand, CancelInTheGraphOptionsCancelsThePrint)
{
    auto* graph = new TfrmGraph(main.Documents);
    activate(graph);
    const QString pdf = dir.filePath(QStringLiteral("cancelled.pdf"));
    main.Printing.Printer->setOutputFileName(pdf);
    prompts.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
    prompts.printAnswers.push_back(true);
    main.btnPrintClick();
    EXPECT_EQ(prompts.printAnswers.size(), 1u) << "the print dialog was not asked";
    EXPECT_FALSE(QFile::exists(pdf)) << "nothing was printed";
}

// Neither an empty workspace nor a plain widget uses either queued reply.
TEST_F(PrintCommand, OtherWindowsPrintNothing)
{
    prompts.printAnswers.push_back(true);
    prompts.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
    main.btnPrintClick();  // no child window
    activate(new QWidget);
    main.btnPrintClick();
    EXPECT_EQ(prompts.printAnswers.size(), 1u);
    EXPECT_EQ(prompts.dialogs.size(), 1u);
}

// A graph window of four channels over 100 seconds, titled "Kiln".
TfrmGraph* kilnGraph(TfrmMain& main, double start)
{
    auto* graph = new TfrmGraph(main.Documents);
    PrepareGraph(*graph->PESGraph1, 4, 50, -10, start + 110.0 / 86400, start, 100);
    PESGraph& chart = *graph->PESGraph1;
    for (int p = 0; p < 100; ++p)
        for (int c = 0; c < 4; ++c) {
            // X values are in days, so one second is 1/86400 and the 100 points are one second
            // apart.
            chart.setXDataII(c, p, start + p / 86400.0);
            // Channel c reads 5c plus a sawtooth of 0..8, so the four lines are stacked apart.
            chart.setYData(c, p, float(5 * c + p % 9));
        }
    chart.setMainTitle(QStringLiteral("Kiln"));
    chart.setWorkingAxis(0);
    chart.setYAxisLabel(QStringLiteral("Celsius"));
    chart.redraw();
    return graph;
}

// The share of the printed page's pixels that are nearly white.
double whiteShareOf(const QString& pdf)
{
    const QString base = pdf + QStringLiteral(".page");
    QProcess tool;
    // pdftoppm renders the page at 30 dpi into one PNG named base + ".png".
    tool.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("30"),
                                            QStringLiteral("-singlefile"), pdf, base});
    EXPECT_TRUE(tool.waitForFinished(30000)) << "pdftoppm (poppler-utils) runs";
    const QImage page(base + QStringLiteral(".png"));
    EXPECT_FALSE(page.isNull());
    qint64 white = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            white += qGray(page.pixel(x, y)) > 230;
    // Returns 0 if the PNG could not be loaded, which fails the white-paper checks.
    return page.isNull() ? 0 : double(white) / (double(page.width()) * page.height());
}

TEST_F(PrintCommand, GraphPrintsLikeTheWindowScaledToThePage)
{
    // An empty template folder gives the chart its default look.
    QTemporaryDir templates;   // no template: the chart takes the default look
    AppPaths::ScopedTemplateFolder noTemplate{templates.path()};
    auto* graph = kilnGraph(main, 46000.5);
    activate(graph);
    // The printer starts on A4; with nothing chosen in Printer Setup, a graph prints on it in
    // landscape, 842 x 595 points.
    main.Printing.Printer->setPageSize(QPageSize(QPageSize::A4));

    struct Case {
        const char* name;
        std::function<void()> setup;   // what the user did in File > Printer Setup
        QSizeF page;                   // in points
    };
    const Case cases[] = {
        {"nothing chosen: landscape", [] {}, {842, 595}},
        {"A5 portrait chosen", [this] {
             main.Printing.Printer->setPageSize(QPageSize(QPageSize::A5));
             main.Printing.Printer->setPageOrientation(QPageLayout::Portrait);
             prompts.printAnswers.push_back(true);
             // Printer Setup confirmed with A5 portrait; the graph then prints on 420 x 595 points
             // and keeps that orientation.
             main.PrinterSetup1Click();
         }, {420, 595}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        // The file is named after the page width, so each case writes its own PDF.
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(c.page.width()));
        main.Printing.Printer->setOutputFileName(pdf);
        prompts.dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });  // the customisation
        prompts.printAnswers.push_back(true);
        main.btnPrintClick();
        // After a graph print the printer is back in portrait, so later table prints use the paper
        // as it was set.
        EXPECT_EQ(main.Printing.Printer->pageLayout().orientation(), QPageLayout::Portrait) << "tables keep their paper";

        const PdfText::Page page = PdfText::read(pdf);
        // A tolerance of 2 points allows for rounding of the page size in the PDF.
        EXPECT_NEAR(page.size.width(), c.page.width(), 2);
        EXPECT_NEAR(page.size.height(), c.page.height(), 2);
        PdfText::expectReadableGraph(page, {"Kiln", "T1", "T2", "T3", "T4", "Time", "Celsius"});
    }
}

TEST_F(PrintCommand, GraphPrintsOnWhitePaperWithAFooterOrAsOnTheScreen)
{
    QTemporaryDir templates;
    AppPaths::ScopedTemplateFolder noTemplate{templates.path()};
    const double start = 46000.5;
    TfrmGraph* graph = kilnGraph(main, start);
    graph->setWindowTitle(QStringLiteral("kiln-run.ghf"));
    activate(graph);
    struct Case {
        const char* name;
        // Index 0 gives white paper; index 1 prints the screen's black background.
        int colors;    // index in the Paper page's colour choice
        bool footer;
        bool white;    // most of the page is white
    } cases[] = {
        {"the default: white paper with a footer", 0, true, true},
        {"the screen's black, no footer", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = dir.filePath(QStringLiteral("paper%1.pdf").arg(c.colors));
        main.Printing.Printer->setOutputFileName(pdf);
        bool paperPageFirst = false;
        // The callback runs inside btnPrintClick during this loop pass, so the captured c and
        // paperPageFirst are still valid.
        prompts.dialogs.push_back([&](QDialog& dialog) {
            auto* pages = dialog.findChild<QTabWidget*>();
            paperPageFirst = pages && pages->count() > 0 && pages->tabText(0) == QStringLiteral("&Paper");
            dialog.findChild<QComboBox*>(QStringLiteral("cboPaperColors"))->setCurrentIndex(c.colors);
            dialog.findChild<QCheckBox*>(QStringLiteral("chkFooter"))->setChecked(c.footer);
            return int(QDialog::Accepted);
        });
        prompts.printAnswers.push_back(true);
        main.btnPrintClick();
        EXPECT_TRUE(paperPageFirst) << "printing offers the Paper page";

        const PdfText::Page page = PdfText::read(pdf);
        const QString text = PdfText::texts(page.words).join(' ');
        // The footer holds the window title, the start of the data as a date, and the word
        // "Printed".
        for (const QString& w : {QStringLiteral("kiln-run.ghf"), QStringLiteral("Started ") + Regional::dateText(start),
                                 QStringLiteral("Printed ")}) {
            // Each footer word must appear exactly when the footer box was checked.
            EXPECT_EQ(text.contains(w), c.footer) << w.toStdString() << " in " << text.toStdString();
        }
        PdfText::expectReadableGraph(page, {"Kiln", "T1", "T4", "Celsius"});
        const double white = whiteShareOf(pdf);
        // White paper leaves more than 80% of the page nearly white; the black background leaves
        // less than half.
        if (c.white)
            EXPECT_GT(white, 0.8);
        else
            EXPECT_LT(white, 0.5);
    }
    // The window keeps its own look.
    EXPECT_EQ(graph->PESGraph1->state().graphBackColor, 0x000000);
}
