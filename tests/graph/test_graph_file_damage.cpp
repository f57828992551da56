// Graph files at the edges: a graph without points, the pointer of the cross
// tool, and files whose settings or ranges no chart can draw.
#include "app/AppPaths.h"
#include "app/UMain.h"
#include "chart/PESGraph.h"
#include "chart/GraphFile.h"
#include "files/OpenGraphFile.h"
#include "graph/UGraph.h"
#include "graph/USetupScale.h"
#include "support/FakePrompts.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// Base X value of every test graph; points are laid out from here in steps of Second.
const double Start = 46000.5;
// One second as a fraction of a day (86400 seconds), so Start + n * Second lies n seconds after
// Start.
const double Second = 1.0 / 86400;

// Each test gets its own prompt recorder, an empty template folder, a scratch folder and a main
// window whose Documents hold the graph windows. Members are built in declaration order, so
// prompts exists before scopedPrompts installs it, and templateDir exists before the template
// folder is pointed at it.
class GraphFileEdges : public ::testing::Test {
protected:
    FakePrompts prompts;
    ScopedPrompts scopedPrompts{prompts};
    QTemporaryDir templateDir;
    // With the template folder empty, PrepareGraph finds no user template and uses its defaults;
    // makeWindow drops the message it raises.
    AppPaths::ScopedTemplateFolder scopedTemplate{templateDir.path()};
    QTemporaryDir dir;
    TfrmMain main;

    // Shows a window of 4 subsets with Y from -10 to 50 and X from Start to points seconds later.
    // For example, points 20 gives an X maximum of Start + 20 / 86400; points 0 gives a range from
    // Start to Start.
    std::unique_ptr<TfrmGraph> makeWindow(int points)
    {
        auto window = std::make_unique<TfrmGraph>(main.Documents);
        window->setWindowTitle(QStringLiteral("DataLogger"));
        PrepareGraph(*window->PESGraph1, 4, 50, -10, Start + points * Second, Start, points);
        window->show();
        // Prompts raised while preparing, such as the missing-template notice, are dropped so each
        // test counts only its own.
        prompts.messages.clear();
        return window;
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // The pointer the plot shows, read from the widget under the mouse.
    static Qt::CursorShape pointerShape(PESGraph& chart)
    {
        // The plot is found by class name. If no plot exists, BlankCursor is returned, which no
        // case expects, so the comparison fails.
        for (QWidget* child : chart.findChildren<QWidget*>())
            if (QLatin1String(child->metaObject()->className()) == QLatin1String("QCustomPlot"))
                return child->cursor().shape();
        return Qt::BlankCursor;
    }
};

} // namespace

// A graph with no points must round-trip: it is stored, then reopened without any prompt, with its
// four subsets and nothing plotted.
TEST_F(GraphFileEdges, AGraphWithoutPointsSavesAndOpensAsAnEmptyGraph)
{
    auto window = makeWindow(0);
    ASSERT_EQ(window->PESGraph1->Points(), 0);
    const QString file = path("empty.ghf");
    ASSERT_TRUE(StoreGraphFile(*window->PESGraph1, file));

    TfrmGraph* opened = OpenGraphFile(main.Documents, file);
    // If the open is refused, the collected prompt texts are printed to show why.
    ASSERT_NE(opened, nullptr) << prompts.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(opened->PESGraph1->Subsets(), 4);
    EXPECT_EQ(opened->PESGraph1->Points(), 0);
    for (int subset = 0; subset < 4; ++subset)
        EXPECT_TRUE(opened->PESGraph1->plottedData(subset).empty());
}

TEST_F(GraphFileEdges, TheCrossToolsPointerIsSavedWithTheGraph)
{
    auto window = makeWindow(20);
    // The single view is set first, because the mark tools are enabled only there (see
    // SplitDisablesTheMarkTools).
    window->applySplit(false);
    // Each tool sets the chart's pointer code. After a store and reopen, the code must survive and
    // the plot must show the matching Qt shape; the cross is a bitmap cursor.
    const struct {
        QToolButton* tool;
        int pointer;
        Qt::CursorShape shape;
    } cases[] = {
        {window->ToolButton5, sgCrossCursor, Qt::BitmapCursor},
        {window->ToolButton9, sgTextCursor, Qt::IBeamCursor},
        {window->ToolButton4, sgArrowCursor, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        c.tool->click();
        EXPECT_EQ(window->PESGraph1->ArrowCursor(), c.pointer);
        // The same file is overwritten on each round, so every reopen reads only the pointer just
        // chosen.
        const QString file = path("pointer.ghf");
        ASSERT_TRUE(StoreGraphFile(*window->PESGraph1, file));
        TfrmGraph* opened = OpenGraphFile(main.Documents, file);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->PESGraph1->ArrowCursor(), c.pointer);
        EXPECT_EQ(pointerShape(*opened->PESGraph1), c.shape) << c.pointer;
    }
}

// Each case takes a good chart state, spoils one setting and writes the file. The open must then
// fail with exactly one message naming the file, and no sub-window may be left.
TEST_F(GraphFileEdges, FilesThatNoChartCanDrawAreRefusedWithTheirPath)
{
    const struct {
        const char* name;
        void (*damage)(ChartState&);
    } cases[] = {
        {"separator.ghf", [](ChartState& s) { s.options.multiAxesSeparators = 1'100'000'000; }},
        {"nan-range.ghf", [](ChartState& s) { s.axis(1).manualMaxY = std::numeric_limits<double>::quiet_NaN(); }},
        {"nan-share.ghf", [](ChartState& s) { s.axis(2).multiAxesProportion = std::numeric_limits<double>::quiet_NaN(); }},
    };
    auto window = makeWindow(20);
    for (const auto& c : cases) {
        // The state is copied into a local each round, so each file carries only its own damage.
        ChartState state = window->PESGraph1->state();
        c.damage(state);
        QString error;
        // The serialized state goes to disk through writeBlock, with no chart in between.
        ASSERT_TRUE(GraphFile::writeBlock(path(c.name), state.serialize(), &error));
        // The messages are cleared just before the open, so the expected count of one covers only
        // the refusal.
        prompts.messages.clear();
        EXPECT_EQ(OpenGraphFile(main.Documents, path(c.name)), nullptr) << c.name;
        ASSERT_EQ(prompts.messages.size(), 1) << c.name;
        EXPECT_TRUE(prompts.messages[0].contains(QLatin1String(c.name))) << prompts.messages[0].toStdString();
        EXPECT_TRUE(main.MdiArea->subWindowList().isEmpty()) << c.name;
    }
}

// NaN as T1's minimum and 1e300 as T2's maximum are put on the chart directly. The dialog must
// show NAN for the first and must not show that digit run for the second. Accepting reports one
// invalid field and leaves T2's maximum as it was.
TEST_F(GraphFileEdges, TheYAxisDialogShowsRangesNoWholeNumberHoldsAsInvalid)
{
    auto window = makeWindow(20);
    PESGraph& chart = *window->PESGraph1;
    // setManualMinY and setManualMaxY act on the working axis. The axis is switched before each
    // call and set back to 0 before the dialog opens.
    chart.setWorkingAxis(0);
    chart.setManualMinY(std::numeric_limits<double>::quiet_NaN());
    chart.setWorkingAxis(1);
    chart.setManualMaxY(1e300);
    chart.setWorkingAxis(0);

    QString shownMin;
    QString shownMax;
    // The handler only reads the two fields as shown, then accepts without editing them.
    prompts.dialogs.push_back([&](QDialog& d) {
        auto& dialog = static_cast<TfrmSetupScale&>(d);
        shownMin = dialog.edtT1Min->text();
        shownMax = dialog.edtT2Max->text();
        return int(QDialog::Accepted);
    });
    window->btnChangeScale->click();
    EXPECT_EQ(shownMin, QStringLiteral("NAN"));
    EXPECT_FALSE(shownMax.contains(QLatin1String("9223372036854775")));
    // Accepting such fields changes nothing: they are reported as invalid.
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].endsWith(QStringLiteral(" is invalid.")));
    chart.setWorkingAxis(1);
    EXPECT_EQ(chart.ManualMaxY(), 1e300);
}
