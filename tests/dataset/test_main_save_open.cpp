// The main window's file commands with their progress dialogs: statistics of
// every graph made from data, Cancel while graphing and opening, saving a
// table, and a graph's way through a text file back into a graph.
#include "MainFilesFixture.h"

#include "app/Regional.h"
#include "app/TimeSlice.h"
#include "chart/PESGraph.h"
#include "chart/GraphFile.h"
#include "files/SaveGraph.h"
#include "files/UOpenSave.h"
#include "prompts/UScope.h"
#include "graph/UGraph.h"
#include "logger/UList.h"
#include "support/ProgressCancel.h"
#include "support/MainGraphHost.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <functional>

namespace {

// Times of every table row and graph point below are counted from T0, so the checks compare
// offsets from it rather than its value.
const TDateTime T0 = DateTime::fromQDateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 0)));

// A table file of `rows` rows ten seconds apart, T1 = first + row, T2..T4 = 1.5.
QByteArray tableText(int rows, double first = 1.5)
{
    QByteArray text;
    for (int r = 0; r < rows; ++r) {
        // Row r lies 10·r seconds after T0, so three rows fall at 0, 10 and 20 seconds.
        const TDateTime t = T0 + r * 10 * DateTime::OneSecond;
        const QString one = Regional::fixed(1.5, 1);
        // With the default first of 1.5, three rows give T1 = 1.5, 2.5 and 3.5. That yields the
        // table graph's max 3.5, min 1.5 and average (1.5+2.5+3.5)/3 = 2.5.
        text += (QStringList{Regional::dateText(t), Regional::timeText(t), Regional::fixed(first + r, 1), one, one, one}
                     .join('\t')
                 + "\r\n")
                    .toUtf8();
    }
    return text;
}

// The helpers work through the main window's documents and MDI area, because the commands under
// test act on whatever child is active.
class MainSaveOpen : public MainFiles {
protected:
    TfrmList* openTable(const char* name, const QByteArray& text)
    {
        writeFile(path(name), text);
        TfrmList* list = main.Documents.OpenTextFile(path(name), '\t');
        // OpenTextFile gives null when no table came of the file; otherwise its subwindow is made
        // active so that btnOutputToGraphClick and Save1Click take this table.
        if (list)
            main.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
        return list;
    }
    TfrmGraph* graphTable(const char* name, const QByteArray& text)
    {
        if (!openTable(name, text))
            return nullptr;
        // This graphs the active table, and the new graph is expected as the active child; the
        // cast gives null if something else is active.
        main.btnOutputToGraphClick();
        return qobject_cast<TfrmGraph*>(main.activeChild());
    }
    void answerRangeAll()
    {
        // The answer is queued for the next dialog: it is taken as the range scope, its All choice
        // is checked, and 1 is returned as the dialog's result.
        prompts.dialogs.push_back([](QDialog& d) {
            dynamic_cast<TfrmScope&>(d).radAll->setChecked(true);
            return 1;
        });
    }
};

} // namespace

TEST_F(MainSaveOpen, StatisticsOfEveryGraphMadeFromData)
{
    // There is one case per way a graph window gets data, with the point count and T1's maximum,
    // minimum and average each source must show.
    struct Case {
        const char* name;
        std::function<TfrmGraph*()> make;
        int points;
        double t1Max, t1Min, t1Avg;
    };
    const Case cases[] = {
        {"drawn data set",
         [this] {
             main.DataLogger.ShowDataLoggerGraph();
             load(buildImage({countingSet(3)}));  // T1 0.0, 0.4, 0.8
             main.DataLogger.DrawDataSet(0);
             return main.DataLoggerGraph.data();
         },
         3, 0.8, 0.0, 0.4},
        {"table graph", [this] { return graphTable("stats.txt", tableText(3)); }, 3, 3.5, 1.5, 2.5},
        {"opened graph file",
         [this] {
             PESGraph source;
             source.setSubsets(4);
             source.setPoints(4);
             // Every subset holds 5, 6, 7, 8 one second apart, so T1 reads max 8, min 5 and
             // average (5+6+7+8)/4 = 6.5.
             for (int p = 0; p < 4; ++p)
                 for (int s = 0; s < 4; ++s) {
                     source.setXDataII(s, p, T0 + p * DateTime::OneSecond);
                     source.setYData(s, p, float(5 + p));
                 }
             // The graph makes a round trip through a file, so the window's statistics come from
             // what was read back.
             EXPECT_TRUE(StoreGraphFile(source, path("stats.ghf")));
             return main.Documents.OpenGraphFile(path("stats.ghf"));
         },
         4, 8.0, 5.0, 6.5},
    };
    for (const Case& c : cases) {
        TfrmGraph* graph = c.make();
        ASSERT_NE(graph, nullptr) << c.name;
        EXPECT_EQ(graph->txtDataNo->text(), QString::number(c.points)) << c.name;
        // The maximum and minimum fields carry the value, then '@' and further text, so only that
        // prefix is compared; the average field holds the bare value.
        EXPECT_TRUE(graph->maxField(0)->text().startsWith(Regional::fixed(c.t1Max, 1) + '@')) << c.name;
        EXPECT_TRUE(graph->minField(0)->text().startsWith(Regional::fixed(c.t1Min, 1) + '@')) << c.name;
        EXPECT_EQ(graph->avgField(0)->text(), Regional::fixed(c.t1Avg, 1)) << c.name;
        // Only T1 is checked exactly; T2..T4 merely must show some average.
        for (int ch = 1; ch < 4; ++ch)
            EXPECT_FALSE(graph->avgField(ch)->text().isEmpty()) << c.name << " T" << ch + 1;
    }
}

TEST_F(MainSaveOpen, CancelWhileGraphingKeepsTheRowsGraphed)
{
    clock.autoAdvanceMs = TimeSlice::DefaultPeriodMs;  // every row a time slice
    // Cancel is pressed on the first scope dialog the predicate accepts: the graphing dialog at
    // progress 3.
    ProgressCancel cancel([](const TfrmScope& scope) {
        return scope.windowTitle() == QLatin1String("Graphing Progress")
               && scope.SText1->text() == QLatin1String("graphing.....") && scope.Progress1->value() == 3;
    });
    TfrmGraph* graph = graphTable("long.txt", tableText(10));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(cancel.presses, 1);
    const PESGraph& chart = *graph->PESGraph1;
    // The graph keeps room for all ten rows, but only points 0..2 got a nonzero time before
    // Cancel.
    ASSERT_EQ(chart.Points(), 10);
    for (int p = 0; p < 10; ++p)
        EXPECT_EQ(chart.XDataII(0, p) != 0, p < 3) << "point " << p;
    // Point 2 is row 2, whose T1 is 1.5 + 2 = 3.5.
    EXPECT_FLOAT_EQ(chart.YData(0, 2), 3.5f);
    // The points never graphed hold "no data": the maximum reads OL, the average leaves them out.
    EXPECT_EQ(graph->maxField(0)->text(), QStringLiteral("OL"));
    // The average of 1.5, 2.5 and 3.5 is 2.5.
    EXPECT_EQ(graph->avgField(0)->text(), Regional::fixed(2.5, 1));
    // No progress dialog may stay open after Cancel.
    EXPECT_EQ(openScopes(), 0);
}

TEST_F(MainSaveOpen, CancelWhileOpeningKeepsTheRowsRead)
{
    clock.autoAdvanceMs = TimeSlice::DefaultPeriodMs;  // every line a time slice
    ProgressCancel cancel([](const TfrmScope& scope) {
        // Cancel comes when the open count reads 3.
        return scope.windowTitle() == QLatin1String("Open Progress") && scope.SText1->text() == QLatin1String("3");
    });
    TfrmList* list = openTable("long.txt", tableText(10));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(cancel.presses, 1);
    EXPECT_EQ(list->dataRowCount(), 3);
    // Rows count from 1, and column 3 holds T1, so the third row shows 1.5 + 2 = 3.5.
    EXPECT_EQ(list->cell(3, 3), Regional::fixed(3.5, 1));
    EXPECT_EQ(openScopes(), 0);
}

TEST_F(MainSaveOpen, SaveCommandWritesTheActiveTable)
{
    ASSERT_NE(openTable("in.txt", tableText(3)), nullptr);
    // This queued name answers the save dialog; the range answer follows.
    prompts.fileNames.push_back(path("out.csv"));
    answerRangeAll();
    main.Save1Click();
    const QList<QByteArray> lines = readFile(path("out.csv")).split('\n');
    ASSERT_EQ(lines.size(), 4);  // three lines and nothing after the last line end
    // Each saved field is followed by a comma, so the six fields give six commas and the line ends
    // ",\r" before the split '\n'.
    EXPECT_TRUE(lines[0].endsWith(",\r"));
    EXPECT_EQ(lines[0].count(','), 6);
}

TEST_F(MainSaveOpen, GraphThroughTextFileBackToTheSamePoints)
{
    PESGraph source;
    source.setSubsets(4);
    source.setPoints(6);
    for (int p = 0; p < 6; ++p)
        for (int s = 0; s < 4; ++s) {
            source.setXDataII(s, p, T0 + 30 * p * DateTime::OneSecond);
            // Y = 2.5·p − s − 20, except one point of subset 1 that holds 9999.0, and the points
            // lie 30 seconds apart.
            source.setYData(s, p, p == 4 && s == 1 ? 9999.0f : float(p) * 2.5f - float(s) - 20.0f);
        }
    const QString file = path("trip.txt");
    prompts.fileNames.push_back(file);
    answerRangeAll();
    // saveGraph takes the file name and range answers queued just above.
    ASSERT_TRUE(host(main).saveGraph(source));

    // The open-mode dialog is answered with a single set, then the name of the file just written.
    prompts.dialogs.push_back([](QDialog&) { return int(TfrmOpenSave::OpenSingleSet); });
    prompts.fileNames.push_back(file);
    main.Open1Click();
    ASSERT_NE(qobject_cast<TfrmList*>(main.activeChild()), nullptr);
    main.btnOutputToGraphClick();
    auto* graph = qobject_cast<TfrmGraph*>(main.activeChild());
    ASSERT_NE(graph, nullptr);
    const PESGraph& chart = *graph->PESGraph1;
    ASSERT_EQ(chart.Points(), 6);
    for (int p = 0; p < 6; ++p)
        for (int s = 0; s < 4; ++s) {
            // Times must come back within a hundredth of a second and values exactly.
            EXPECT_NEAR(chart.XDataII(s, p), source.XDataII(s, p), DateTime::OneSecond / 100) << p << "," << s;
            EXPECT_FLOAT_EQ(chart.YData(s, p), source.YData(s, p)) << p << "," << s;
        }
    // The whole round trip must show the user no message.
    EXPECT_TRUE(userMessages().isEmpty());
}
