// The main window's collection files, Save and Open routing and table windows.
#include "MainFilesFixture.h"

#include "app/UMain.h"
#include "files/UOpenSave.h"
#include "graph/UGraph.h"
#include "logger/CollectionFile.h"
#include "logger/DataSetsGrid.h"
#include "logger/LoadResult.h"
#include "logger/UList.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/UnwritableFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>


// Saves a downloaded collection, loads other data over it, opens the saved file again and saves
// once more, checking at each step that the bytes and the table rows stay those of the first
// image.
TEST_F(MainFiles, CollectionRoundTrip)
{
    const QByteArray first = buildImage({countingSet(3), countingSet(5, 200)});
    load(first);
    const auto rows = gridRows(main.Meter.DataSets);
    // The readings are copied now because the second load below replaces them, and the reopened
    // file must bring these values back.
    const auto readings = main.Meter.DataSets.Readings;

    // The fake prompts answer the next file dialog with this path, so the name must be queued
    // before the call that asks for it.
    prompts.fileNames.push_back(path("sets.CH4"));
    main.DataLogger.SaveCollection();
    // The saved collection equals the downloaded image byte for byte, so the file holds the raw
    // image unchanged.
    EXPECT_EQ(readFile(path("sets.CH4")), first);
    EXPECT_FALSE(main.Meter.DataSetsUnsaved);
    // Exactly one file dialog is expected for one save, and it must offer the collection filter
    // and add CH4 when the user types no suffix.
    ASSERT_EQ(prompts.fileRequests.size(), 1);
    EXPECT_EQ(prompts.fileRequests[0].filter, CollectionFile::SaveFilter);
    EXPECT_EQ(prompts.fileRequests[0].defaultSuffix, QStringLiteral("CH4"));

    // Another load, then the saved file opened again.
    load(buildImage({countingSet(1)}));
    prompts.fileNames.push_back(path("sets.CH4"));
    // Only the load of the single-set image stands between the save and this open, so matching
    // rows and readings afterwards can only come from the file.
    main.DataLogger.OpenCollection();
    EXPECT_EQ(userMessages(), QStringList());
    EXPECT_EQ(gridRows(main.Meter.DataSets), rows);
    EXPECT_EQ(main.Meter.DataSets.Readings, readings);
    // Opening a file leaves no raw image behind, just as load() clears it after a download.
    EXPECT_TRUE(main.Meter.DataSets.RawImage.isEmpty());
    EXPECT_EQ(prompts.fileRequests.last().filter, CollectionFile::OpenFilter);

    // Saving again gives a file equal to the one just opened.
    EXPECT_EQ(readFile(scratch()), first);
    prompts.fileNames.push_back(path("again.CH4"));
    main.DataLogger.SaveCollection();
    EXPECT_EQ(readFile(path("again.CH4")), first);
}

// A collection that cannot be written: a warning with the file and the
// system's reason, and the data sets stay marked unsaved.
TEST_F(MainFiles, FailedSaveWarnsWithTheReasonAndKeepsUnsaved)
{
    // One data set is enough; each case only needs something unsaved to write.
    load(buildImage({countingSet(2)}));
    const struct {
        QString target;
        QString reason;
    } cases[] = {
        {path("missing-folder/sets.CH4"), QString::fromLocal8Bit(std::strerror(ENOENT))},
        {unwritableFolder(dir) + QStringLiteral("/sets.CH4"), QString::fromLocal8Bit(std::strerror(EACCES))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // Warnings are cleared on each pass so that the count of one belongs to this target alone.
        prompts.warnings.clear();
        prompts.fileNames.push_back(c.target);
        EXPECT_FALSE(main.DataLogger.SaveCollection());
        ASSERT_EQ(prompts.warnings.size(), 1);
        EXPECT_TRUE(prompts.warnings[0].contains(c.target));
        EXPECT_TRUE(prompts.warnings[0].contains(c.reason)) << prompts.warnings[0].toStdString();
        // The warning is the only thing shown; no further message may follow it.
        EXPECT_EQ(userMessages(), QStringList());
        // A failed save must not leave a partial file at the target.
        EXPECT_FALSE(QFile::exists(c.target));
        EXPECT_TRUE(main.Meter.DataSetsUnsaved);
    }
}

// The DataLogger window names the collection file only once the file was
// written; without a scratch file there is nothing to write, and nothing may
// count as saved.
TEST_F(MainFiles, OnlyAWrittenCollectionFileCountsAsSaved)
{
    const QByteArray image = buildImage({countingSet(2)});
    const struct {
        const char* name;
        bool scratchFile;
        const char* caption;
    } cases[] = {
        {"with a scratch file", true, "DataLogger - sets.CH4"},
        {"without a scratch file", false, "DataLogger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The DataLogger window must exist for its caption to be checked.
        ASSERT_TRUE(main.DataLogger.ShowDataLoggerGraph());
        // The caption is reset on each pass, so a name left by the first case cannot pass the
        // second.
        main.DataLogger.nameDataLoggerWindow(QString());
        load(image);
        // Removing the scratch file leaves the save nothing to copy from, which is the second
        // case.
        if (!c.scratchFile)
            ASSERT_TRUE(QFile::remove(scratch()));
        // The target left by the first case is deleted, so the existence check reflects only this
        // save.
        QFile::remove(path("sets.CH4"));
        prompts.fileNames.push_back(path("sets.CH4"));
        prompts.warnings.clear();
        EXPECT_EQ(main.DataLogger.SaveCollection(), c.scratchFile);
        EXPECT_EQ(QFile::exists(path("sets.CH4")), c.scratchFile);
        EXPECT_EQ(main.DataLoggerGraph->windowTitle(), QLatin1String(c.caption));
        // With nothing written the data sets stay unsaved, so closing still asks about them.
        EXPECT_EQ(main.Meter.DataSetsUnsaved, !c.scratchFile) << "the close question must still come";
        EXPECT_EQ(prompts.warnings.size(), c.scratchFile ? 0 : 1) << "nothing written is said";
    }
}

// No file name is queued, so the save dialog has nothing to return, and the test expects that to
// be treated as Cancel.
TEST_F(MainFiles, CancelledSaveChangesNothing)
{
    load(buildImage({countingSet(2)}));
    main.DataLogger.SaveCollection();
    EXPECT_TRUE(main.Meter.DataSetsUnsaved);
    // Cancelling is silent: no message of any kind.
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// Each unreadable file is refused with one message naming it, while the one-set collection loaded
// before stays in memory and in the scratch file.
TEST_F(MainFiles, BadCollectionIsReportedAndChangesNothing)
{
    const QByteArray good = buildImage({countingSet(3)});
    load(good);
    // Setting marker0 of the second set to zero breaks an otherwise well-formed image.
    DataSetSpec broken = countingSet(2);
    broken.marker0 = 0;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"empty.CH4", {}}, {"broken.CH4", buildImage({broken})}, {"nosets.CH4", buildImage({})}};
    for (const auto& c : cases) {
        writeFile(path(c.name), c.bytes);
        // Messages are cleared per case so the size check counts one open only.
        prompts.messages.clear();
        EXPECT_FALSE(main.DataLogger.OpenCollectionFile(path(c.name))) << c.name;
        ASSERT_EQ(userMessages().size(), 1) << c.name;
        EXPECT_TRUE(userMessages()[0].contains(path(c.name)));
        EXPECT_EQ(main.Meter.DataSets.dataSetCount(), 1) << c.name;
        EXPECT_EQ(readFile(scratch()), good) << c.name;
    }
    prompts.messages.clear();
    EXPECT_FALSE(main.DataLogger.OpenCollectionFile(path("does-not-exist.CH4")));
    // A missing file also yields exactly one message; its text is not checked here.
    EXPECT_EQ(userMessages().size(), 1);
}

TEST_F(MainFiles, FixedErrorKeepsDataSetsBeforeTheBadOne)
{
    // Four equal sets, the third with marker1 zeroed, so parsing meets the bad set after two good
    // ones.
    std::vector<DataSetSpec> sets(4, countingSet(2));
    sets[2].marker1 = 0;
    main.Meter.DataSets.RawImage = buildImage(sets);
    ASSERT_EQ(main.DataLogger.ParseImage(), LoadResult::DataError);
    // The raw image is cleared as load() does, so keeping the good sets must work from the parsed
    // data alone.
    main.Meter.DataSets.RawImage.clear();

    EXPECT_EQ(main.DataLogger.KeepGoodDataSets(), LoadResult::Success);
    EXPECT_EQ(main.Meter.DataSets.dataSetCount(), 2);
    const QByteArray scratchBytes = readFile(scratch());
    // Two kept sets give 257 + 2 * 32 = 321 bytes in the scratch file.
    EXPECT_EQ(scratchBytes.size(), 257 + 2 * 32);
    // Byte 10 of the rewritten scratch file is expected to equal the kept count, 2.
    EXPECT_EQ(scratchBytes[10], 2);
}

TEST_F(MainFiles, OpenChoiceTexts)
{
    QStringList texts;
    // The queued dialog handler reads the open choice's title and both button texts, then answers
    // Cancel.
    prompts.dialogs.push_back([&texts](QDialog& d) {
        auto& choice = dynamic_cast<TfrmOpenSave&>(d);
        texts << choice.windowTitle() << choice.btnOpenSets->text() << choice.btnOpenSingleSet->text();
        return int(TfrmOpenSave::Cancel);
    });
    main.Open1Click();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("Open File"));
    EXPECT_EQ(texts[1], QStringLiteral("Open a data set collection file(*.CH4)"));
    // Either of two texts is accepted for the single-file button.
    EXPECT_TRUE(texts[2] == QStringLiteral("Open single data file(*.TXT,*.CSV,*.GHF)")
                || texts[2] == QStringLiteral("Open single data flle(*.TXT,*.GHF)"));
    EXPECT_TRUE(prompts.fileRequests.isEmpty()) << "Cancel opens nothing";

    // A choice dialog built directly keeps its default Save texts, which differ from the Open ones
    // set by Open1Click.
    TfrmOpenSave save;
    EXPECT_EQ(save.windowTitle(), QStringLiteral("Save File"));
    EXPECT_EQ(save.btnOpenSets->text(), QStringLiteral("Save all data sets to a data set collection file(*.ch4)"));
    EXPECT_EQ(save.btnOpenSingleSet->text(), QStringLiteral("Save single selected  data set to a  file"));
}

TEST_F(MainFiles, OpenTextFilesByExtension)
{
    // The mixed-case ".Txt" and upper-case ".CSV" names are both recognized; the tab file also
    // lacks a final line break.
    writeFile(path("data.Txt"), "d1\tt1\t1.0\t2.0\t3.0\t4.0\r\nd2\tt2\t5.0\t6.0\t7.0\t8.0");
    writeFile(path("data.CSV"), "d1,t1,1.0,2.0,3.0,4.0\r\nd2,t2,5.0,6.0,7.0,8.0\r\n");
    for (const char* name : {"data.Txt", "data.CSV"}) {
        // Each pass first answers the choice dialog with the single-file option and then the file
        // dialog with the name.
        prompts.dialogs.push_back([](QDialog&) { return int(TfrmOpenSave::OpenSingleSet); });
        prompts.fileNames.push_back(path(name));
        main.Open1Click();
        auto* list = qobject_cast<TfrmList*>(main.activeChild());
        ASSERT_NE(list, nullptr) << name;
        EXPECT_EQ(list->windowTitle(), path(name));
        ASSERT_EQ(list->dataRowCount(), 2) << name;
        // Row 2 is the second data line, and its first column shows its number, 2.
        EXPECT_EQ(list->cell(2, 0), QStringLiteral("2"));
        EXPECT_EQ(list->rowFields(2), (QStringList{"d2", "t2", "5.0", "6.0", "7.0", "8.0"})) << name;
        // Activating a table window enables the graph button.
        EXPECT_TRUE(main.Controls.btnOutputToGraph->isEnabled()) << "a table window is active";
    }
}

TEST_F(MainFiles, GraphButtonFollowsTheActiveChild)
{
    writeFile(path("one.txt"), "d1\tt1\t1.0\n");
    TfrmList* list = main.Documents.OpenTextFile(path("one.txt"), '\t');
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(main.Controls.btnOutputToGraph->isEnabled());

    // A plain widget in its own sub window stands for a window that is not a table, which turns
    // the button off.
    auto* other = new QWidget;
    other->setObjectName(QStringLiteral("graph"));
    main.addChild(other)->show();
    main.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->parentWidget()));
    EXPECT_FALSE(main.Controls.btnOutputToGraph->isEnabled());

    // Returning to the table turns the button on again, so the button tracks each change of active
    // window.
    main.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
    EXPECT_TRUE(main.Controls.btnOutputToGraph->isEnabled());
}

TEST_F(MainFiles, TableWithoutFirstDateHasNoDataToGraph)
{
    // The line starts with a tab, so its date field is empty.
    writeFile(path("nodate.txt"), "\tt1\t1.0\n");
    ASSERT_NE(main.Documents.OpenTextFile(path("nodate.txt"), '\t'), nullptr);
    main.btnOutputToGraphClick();
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("No data to graph !")});
}

#include "app/Regional.h"
#include "chart/PESGraph.h"
#include "graph/UGraph.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

TEST_F(MainFiles, GridClickDrawsTheChosenDataSet)
{
    // Data set k holds k + 2 records, so sets of different lengths are easy to tell apart.
    std::vector<DataSetSpec> sets;
    for (int k = 0; k < 5; ++k)
        sets.push_back(countingSet(k + 2, std::uint16_t(100 * k)));
    // Data set index 3 is left with no records, to check that drawing an empty set clears the
    // chart.
    sets[3].records.clear();  // a data set without records
    const QByteArray image = buildImage(sets);
    writeFile(path("five.CH4"), image);
    prompts.fileNames.push_back(path("five.CH4"));
    main.DataLogger.OpenCollection();
    TfrmGraph* graph = main.DataLoggerGraph;
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle(), QStringLiteral("DataLogger - five.CH4")) << "the caption names the collection";
    ASSERT_EQ(graph->Grid2->rowCount(), 5);
    // Opening draws the first data set, which has 2 records.
    EXPECT_EQ(graph->txtDataNo->text(), QStringLiteral("2")) << "data set 1 is drawn after opening";

    graph->Grid2->selectRow(2);
    main.DataLogger.Grid2Click();
    const PESGraph& chart = *graph->PESGraph1;
    // Sets 0 and 1 hold 2 and 3 records of 4 readings each, so set 2 begins at reading 4 * (2 + 3)
    // = 20.
    const int first = 4 * (2 + 3);
    ASSERT_EQ(chart.Subsets(), 4);
    ASSERT_EQ(chart.Points(), 4);
    // Reading first + 4 * r + c is record r of channel c, and the chart holds it as subset c,
    // point r.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(chart.YData(c, r), main.Meter.DataSets.Readings[first + 4 * r + c]) << r << "," << c;
            EXPECT_DOUBLE_EQ(chart.XDataII(c, r), main.Meter.DataSets.ReadingTimes[first + 4 * r + c]);
        }
    EXPECT_FLOAT_EQ(chart.YData(0, 0), 20.0f);
    EXPECT_EQ(graph->txtDataNo->text(), QStringLiteral("4"));
    EXPECT_EQ(graph->txtStartTime->text(), Regional::dateTimeText(main.Meter.DataSets.StartTimes[2]));
    // The two combo boxes show the two parts of the "00:30" in column 3 of the chosen row.
    EXPECT_EQ(graph->ComboBox1->currentText(), QStringLiteral("00"));
    EXPECT_EQ(graph->ComboBox2->currentText(), QStringLiteral("30"));
    EXPECT_EQ(graph->Grid2->item(2, 3)->text(), QStringLiteral("00:30"));

    graph->Grid2->selectRow(3);
    main.DataLogger.Grid2Click();
    // The empty set draws no points, and the count box and grid both say 0.
    EXPECT_EQ(chart.Points(), 0);
    EXPECT_EQ(graph->txtDataNo->text(), QStringLiteral("0"));
    EXPECT_EQ(graph->Grid2->item(3, 4)->text(), QStringLiteral("0"));
}

TEST_F(MainFiles, OneClickOrKeyDrawsTheChosenDataSetOnce)
{
    std::vector<DataSetSpec> sets;
    for (int k = 0; k < 5; ++k)
        sets.push_back(countingSet(k + 2, std::uint16_t(100 * k)));
    writeFile(path("five.CH4"), buildImage(sets));
    prompts.fileNames.push_back(path("five.CH4"));
    main.DataLogger.OpenCollection();
    TfrmGraph* graph = main.DataLoggerGraph;
    ASSERT_NE(graph, nullptr);
    QTableWidget& grid = *graph->Grid2;
    // The window is enlarged and events are run so the grid is laid out; the synthesized clicks
    // land only if the cell lies within the viewport.
    graph->parentWidget()->resize(900, 600);
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid.isVisible());
    ASSERT_TRUE(grid.viewport()->rect().contains(grid.visualItemRect(grid.item(2, 1)).center()))
        << grid.viewport()->width() << "x" << grid.viewport()->height();

    QList<int> drawn;
    // Every dataSetDrawn signal is recorded, so a click that drew twice would show up as two
    // entries.
    QObject::connect(&main.DataLogger, &DataLoggerDesk::dataSetDrawn, [&](int k) { drawn << k; });
    const auto click = [&](int row) {
        const QPoint at = grid.visualItemRect(grid.item(row, 1)).center();
        // A press then a release at the cell's center, sent to the viewport as a real mouse click
        // would be, with events run after each.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(grid.viewport(), &event);
            QCoreApplication::processEvents();
        }
    };
    const auto keyDown = [&] {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(&grid, &event);
        QCoreApplication::processEvents();
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        QList<int> drawn;
    };
    const Step steps[] = {
        {"click on data set 3", [&] { click(2); }, {2}},
        {"click on it again", [&] { click(2); }, {2}},
        {"arrow key down", keyDown, {3}},
        {"click on data set 1", [&] { click(0); }, {0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        drawn.clear();
        step.act();
        EXPECT_EQ(drawn, step.drawn);
        // Set k has k + 2 records, which is what the count box must show.
        EXPECT_EQ(graph->txtDataNo->text(), QString::number(step.drawn.last() + 2));
    }
}

TEST_F(MainFiles, TableToGraph)
{
    const TDateTime t0 = DateTime::fromQDateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 0)));
    // Dates, times and numbers are written with the regional formatters, so reading them back uses
    // the same formats.
    const auto line = [](TDateTime t, const QString& a, const QString& b, const QString& c, const QString& d) {
        return (QStringList{Regional::dateText(t), Regional::timeText(t), a, b, c, d}.join('\t') + "\r\n").toUtf8();
    };
    const QString one = Regional::fixed(1.5, 1);
    QByteArray text;
    for (int r = 0; r < 6; ++r) {
        const TDateTime t = t0 + r * 10 * DateTime::OneSecond;
        if (r == 4)
            text += line(t, one, "OL", one, one);
        else if (r == 2)
            text += line(t, one, one, "n/a", one);
        else
            text += line(t, one, one, one, one);
    }
    writeFile(path("table.txt"), text);
    TfrmList* list = main.Documents.OpenTextFile(path("table.txt"), '\t');
    ASSERT_NE(list, nullptr);
    // The graph button acts on the active child, so the table is activated first.
    main.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
    main.btnOutputToGraphClick();

    auto* graph = qobject_cast<TfrmGraph*>(main.activeChild());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle(), path("table.txt"));
    const PESGraph& chart = *graph->PESGraph1;
    ASSERT_EQ(chart.Points(), 6);
    // The last point lies 50 seconds after the first, within a tenth of a second.
    EXPECT_NEAR(chart.XDataII(0, 5), t0 + 50 * DateTime::OneSecond, DateTime::OneSecond / 10);
    // An "OL" reading is drawn as 9999.
    EXPECT_FLOAT_EQ(chart.YData(1, 4), 9999.0f) << "OL";
    EXPECT_FLOAT_EQ(chart.YData(0, 4), 1.5f);
    // An unreadable T3 keeps X, T1 and T2 and leaves T3 and T4 empty.
    EXPECT_NEAR(chart.XDataII(3, 2), t0 + 20 * DateTime::OneSecond, DateTime::OneSecond / 10);
    EXPECT_FLOAT_EQ(chart.YData(1, 2), 1.5f);
    EXPECT_FLOAT_EQ(chart.YData(2, 2), 9999.0f);
    EXPECT_FLOAT_EQ(chart.YData(3, 2), 9999.0f);
    // A graph made from a table leaves the DataLogger window pointer null.
    EXPECT_EQ(main.DataLoggerGraph, nullptr) << "a table graph is not the DataLogger window";
}

// "Output Tabular to graph" opens its window at the graph window's own size,
// a client area of 1175 × 612, at the top left of the frame's room, a title
// bar down and right of the windows there (the table), or as large as the
// room there where that is smaller.
TEST_F(MainFiles, TableGraphOpensAtItsOwnSizeOrTheFrames)
{
    const TDateTime t0 = DateTime::fromQDateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 0)));
    QByteArray text;
    for (int r = 0; r < 3; ++r) {
        const TDateTime t = t0 + r * 10 * DateTime::OneSecond;
        const QString one = Regional::fixed(1.5, 1);
        text += (QStringList{Regional::dateText(t), Regional::timeText(t), one, one, one, one}.join('\t') + "\r\n").toUtf8();
    }
    writeFile(path("table.txt"), text);
    const struct {
        QSize frame;
        bool fits;
    } cases[] = {{{1600, 1000}, true}, {{900, 500}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.width());
        // Events are run after the resize so the MDI area has its new size before the windows
        // open.
        frame->resize(c.frame);
        QCoreApplication::processEvents();
        TfrmList* list = main.Documents.OpenTextFile(path("table.txt"), '\t');
        ASSERT_NE(list, nullptr);
        main.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
        main.btnOutputToGraphClick();
        auto* graph = qobject_cast<TfrmGraph*>(main.activeChild());
        ASSERT_NE(graph, nullptr);
        QCoreApplication::processEvents();
        const QRect client = main.MdiArea->viewport()->rect();
        const QRect window = graph->parentWidget()->geometry();
        if (c.fits) {
            EXPECT_EQ(graph->size(), QSize(1175, 612));
            EXPECT_TRUE(client.contains(window));
            // The graph is offset down and right from the table by the same amount, its own y, on
            // both axes.
            EXPECT_EQ(window.topLeft(), list->parentWidget()->geometry().topLeft() + QPoint(1, 1) * window.y())
                << "cascaded after the table";
            // A positive y shows the graph was actually moved off the table's corner.
            EXPECT_GT(window.y(), 0);
            auto* scroller = graph->findChild<QScrollArea*>(QStringLiteral("GraphScroller"));
            ASSERT_NE(scroller, nullptr);
            // At its full size the graph fits its scroll area, so neither scroll bar appears.
            EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
            EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
        } else {
            EXPECT_TRUE(client.contains(window));
            EXPECT_EQ(window.bottomRight(), client.bottomRight()) << "as large as the room below its place";
        }
        // Both windows are closed and their deferred deletes run, so the next frame size starts
        // with none of this case's windows.
        graph->parentWidget()->close();
        list->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
