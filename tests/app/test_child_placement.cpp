// New child windows open where the user looks: in the room beside the front
// panel, never over its keys, each a title bar down and right of the one
// before, so that every caption stays in sight.
#include "app/UMain.h"
#include "chart/PESGraph.h"
#include "chart/GraphFile.h"
#include "graph/UGraph.h"
#include "logger/UList.h"
#include "panel/UPanel.h"
#include "support/FakePrompts.h"
#include "support/MainWindowStart.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The child window that `open` adds to `main`.
QMdiSubWindow* opened(TfrmMain& main, const std::function<void()>& open)
{
    // Frames present before `open` runs; the first frame not among them is the new one, or nullptr
    // if none appeared.
    const QList<QMdiSubWindow*> before = main.MdiArea->subWindowList();
    open();
    // Lets the new window be added and placed before the list is read again.
    QApplication::processEvents();
    for (QMdiSubWindow* sub : main.MdiArea->subWindowList()) {
        if (!before.contains(sub))
            return sub;
    }
    return nullptr;
}

} // namespace

TEST(ChildPlacement, NewWindowsOpenBesideThePanelCascaded)
{
    FakePrompts prompts;
    ScopedPrompts answering(prompts);
    QTemporaryDir dir;
    TfrmMain main;
    // Wide enough that room is left beside the panel.
    showWithoutPorts(main, QSize(1400, 900));
    ASSERT_TRUE(main.RealTimeGraph && main.FrontPanel);
    // The panel's frame, in the same coordinates as the child frames it is compared with.
    const QRect panel = main.FrontPanel->parentWidget()->geometry();
    const QRect client = main.MdiArea->viewport()->rect();

    const QString tableFile = dir.filePath(QStringLiteral("table.txt"));
    QFile text(tableFile);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Two tab-separated rows of date, time and four values, with CRLF line ends.
    text.write("04/03/2026\t05:06:07\t20.0\t21.0\t22.0\t23.0\r\n04/03/2026\t05:06:08\t20.5\t21.5\t22.5\t23.5\r\n");
    text.close();
    PESGraph stored;
    const QString graphFile = dir.filePath(QStringLiteral("graph.ghf"));
    // An empty graph saved to a file, so it can be opened twice.
    ASSERT_TRUE(StoreGraphFile(stored, graphFile));

    struct Case {
        const char* name;
        std::function<void()> open;
    };
    // The same graph opened twice checks that a second window is placed anew and not over the
    // first.
    const Case cases[] = {
        {"the DataLogger window", [&] { main.DataLogger.ShowDataLoggerGraph(); }},
        {"an opened graph", [&] { main.Documents.OpenGraphFile(graphFile); }},
        {"another opened graph", [&] { main.Documents.OpenGraphFile(graphFile); }},
        {"a table's graph", [&] {
             TfrmList* table = main.Documents.OpenTextFile(tableFile, QLatin1Char('\t'));
             ASSERT_NE(table, nullptr);
             // Output to graph acts on the active window, so the table is made active first.
             main.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(table->parentWidget()));
             // The graph is added here, so the outer call to opened() returns the table's frame.
             opened(main, [&] { main.btnOutputToGraphClick(); });
         }},
    };
    // The real-time graph's corner is taken from the start, so no new window may sit on it.
    QList<QPoint> corners{main.RealTimeGraph->parentWidget()->pos()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMdiSubWindow* frame = opened(main, c.open);
        ASSERT_NE(frame, nullptr);
        // A table's case brings back the table's frame; its graph is the window added last.
        if (qobject_cast<TfrmGraph*>(frame->widget()) == nullptr)   // the table before its graph
            frame = main.MdiArea->subWindowList().last();
        const QRect placed = frame->geometry();
        SCOPED_TRACE(QStringLiteral("at %1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height()).toStdString());
        EXPECT_FALSE(placed.intersects(panel)) << "the panel's keys stay in sight";
        EXPECT_TRUE(client.contains(placed)) << "inside the client area";
        // Each corner must differ from every one before, the real-time graph's included.
        EXPECT_FALSE(corners.contains(placed.topLeft())) << "its caption is not hidden behind another's";
        corners << placed.topLeft();
    }
}
