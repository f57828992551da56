// The chart's data API, its state block and the graph file.
#include "chart/PESGraph.h"
#include "chart/GraphFile.h"
#include "support/FakePrompts.h"
#include "support/PdfText.h"
#include "support/UnwritableFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// A chart with something in every part of its state.
void fillChart(PESGraph& chart)
{
    // Sizes the data first, so the loops below write inside four subsets of fifty points each.
    chart.setSubsets(4);
    chart.setPoints(50);
    for (int s = 0; s < 4; ++s)
        for (int p = 0; p < 50; ++p) {
            // X values are day numbers, and p / 86400 adds p seconds. Point 49 lies 49 s after
            // 46000.5, so the last X is about 46000.50057, inside the manual X range set further
            // down.
            chart.setXDataII(s, p, 46000.5 + p / 86400.0);
            // Each subset gets its own level, s * 10 plus a tenth per point: subset 2, point 7
            // would be 20.7 before the next line overwrites it.
            chart.setYData(s, p, float(s * 10 + p * 0.1));
        }
    // 9999 is the value the chart plots as a gap (see NullValuesAreGapsNotDrops). It has to
    // survive a store and load as it is.
    chart.setYData(2, 7, 9999);
    chart.setMainTitle(QStringLiteral("Oven run"));
    chart.setSubTitle(QStringLiteral("batch 7"));
    chart.setXAxisLabel(QStringLiteral("Time"));
    chart.setSubsetLabels(3, QStringLiteral("Lid"));
    chart.setSubsetColors(1, 0x123456);
    chart.setGraphBackColor(0x101010);
    chart.setGridStyle(sgDash);
    // Each of the four axes gets one subset, a quarter of the height and its own manual Y range.
    // The Y scale calls act on the axis chosen by setWorkingAxis just before them.
    for (int axis = 0; axis < 4; ++axis) {
        chart.setMultiAxesSubsets(axis, 1);
        chart.setMultiAxesProportions(axis, 0.25);
        chart.setWorkingAxis(axis);
        chart.setManualScaleControlY(sgManualMinAndMax);
        // The ranges differ per axis (axis 2 runs from -7 to 52), so a load that swapped two axes
        // would not compare equal.
        chart.setManualMinY(-5 - axis);
        chart.setManualMaxY(50 + axis);
        chart.setYAxisLabel(QStringLiteral("°C %1").arg(axis));
    }
    // The working axis goes back to 0 before the X scale settings.
    chart.setWorkingAxis(0);
    chart.setManualScaleControlX(sgManualMinAndMax);
    chart.setManualMinX(46000.5);
    chart.setManualMaxX(46000.6);
    // Annotation 2 gets a type and text but no position. Annotation 4 gets position, text and
    // colour, and 5000 a type alone. The round trip has to keep sparse and far indices as well as
    // full ones.
    chart.setGraphAnnotationType(2, sgAnnotCross);
    // The text holds a carriage return, so the stored block has to carry control characters inside
    // strings.
    chart.setGraphAnnotationText(2, QStringLiteral("10:00:00\r21.5"));
    chart.setGraphAnnotationX(4, 46000.51);
    chart.setGraphAnnotationY(4, 22.5);
    chart.setGraphAnnotationText(4, QStringLiteral("peak"));
    chart.setGraphAnnotationColor(4, 0x0000FF);
    chart.setGraphAnnotationType(5000, sgAnnotCross);
    chart.setVertLineAnnotation(0, 46000.52);
    chart.setVertLineAnnotationColor(0, 0xFF0000);
    chart.setVertLineAnnotationText(0, QStringLiteral("door"));
    chart.setAllowGraphAnnotHotSpots(true);
    chart.setLineGapThreshold(1e20);
    chart.redraw();
}

} // namespace

// Stores one chart's whole state as a block and loads it into a second chart. The equality of the
// two states decides the test, and the spot checks below name the part that went wrong.
TEST(ChartState, StoreAndLoadRestoresTheWholeChart)
{
    PESGraph original;
    fillChart(original);
    PESGraph copy;
    QString error;
    // On failure loadState fills the error text, which is printed with the assertion.
    ASSERT_TRUE(copy.loadState(original.storeState(), &error)) << error.toStdString();
    EXPECT_TRUE(copy.state() == original.state());
    EXPECT_EQ(copy.YData(2, 7), 9999.0f);
    EXPECT_EQ(copy.SubsetColors(1), 0x123456);
    EXPECT_EQ(copy.MultiAxesSubsets(3), 1);
    EXPECT_EQ(copy.GraphAnnotationType(5000), sgAnnotCross);
    EXPECT_EQ(copy.VertLineAnnotationText(0), QStringLiteral("door"));
    // Four axis rectangles after loading show that the layout is rebuilt from the loaded
    // assignments, not only that the values are stored.
    EXPECT_EQ(copy.axisRectCount(), 4);

    // The other direction: a default chart's block loaded into a filled chart has to reset every
    // part, not merge with what is there.
    PESGraph fresh;
    PESGraph fromFresh;
    fillChart(fromFresh);
    ASSERT_TRUE(fromFresh.loadState(fresh.storeState()));
    EXPECT_TRUE(fromFresh.state() == fresh.state());
}

// Each damaged block is refused, gives a reason, and leaves the chart's earlier state exactly as
// it was.
TEST(ChartState, BadBlocksFailWithAReasonAndLeaveTheChartAlone)
{
    PESGraph source;
    fillChart(source);
    const QByteArray good = source.storeState();

    // The block's version sits as a little-endian 16-bit value at byte offset 4. Writing Version +
    // 1 there gives a block that is whole except for its version.
    QByteArray wrongVersion = good;
    qToLittleEndian<quint16>(ChartState::Version + 1, wrongVersion.data() + 4);
    QByteArray flipped = good;
    // Flipping one bit in the middle keeps the size unchanged, so only a check of the contents can
    // find the damage.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x40);
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';

    const struct {
        const char* name;
        QByteArray block;
    } cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(10)},
        {"truncated", good.left(good.size() / 2)},
        {"one byte short", good.chopped(1)},
        {"extra byte", good + '\0'},
        {"damaged", flipped},
        {"other version", wrongVersion},
        {"not a chart", wrongMagic},
    };
    // A fresh chart with a title set for each case: a failed load that wrote anything at all would
    // differ from `before`.
    for (const auto& c : cases) {
        PESGraph chart;
        chart.setMainTitle(QStringLiteral("keep me"));
        const ChartState before = chart.state();
        QString error;
        EXPECT_FALSE(chart.loadState(c.block, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_TRUE(chart.state() == before) << c.name;
    }
    QString error;
    PESGraph chart;
    // The version error names the version found, for example "version 3" when Version is 2.
    chart.loadState(wrongVersion, &error);
    EXPECT_TRUE(error.contains(QStringLiteral("version %1").arg(ChartState::Version + 1))) << error.toStdString();
}

// The bulk loaders take records one after another, one value per subset: element 4 * r + c goes to
// subset c, point r. Twelve values fill four subsets of three points, and element 6 lands in
// subset 2, point 1.
TEST(ChartData, BulkLoadsSpreadRecordsOverSubsets)
{
    PESGraph chart;
    chart.setSubsets(4);
    chart.setPoints(3);
    const double xs[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const float ys[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    chart.loadXDataII(xs, 12);
    chart.loadYData(ys, 12);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(chart.XDataII(c, r), 4 * r + c);
            EXPECT_EQ(chart.YData(c, r), float(4 * r + c));
        }

    // Subset −1 with k in the point place fills all of subset k, and only it.
    chart.setYDataII(-1, 2, 9999);
    // Subset 2 holds 9999 at every point, while subset 1 keeps its loaded 4 * r + 1.
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(chart.YData(2, r), 9999.0f);
        EXPECT_EQ(chart.YData(1, r), float(4 * r + 1));
    }
}

TEST(ChartData, NullValuesAreGapsNotDrops)
{
    PESGraph chart;
    chart.setSubsets(1);
    chart.setPoints(4);
    const double day = 46000;
    const float ys[] = {20, 9999, 22, 23};
    for (int p = 0; p < 4; ++p) {
        // Points one second apart, so the four seconds of manual X range hold them all.
        chart.setXDataII(0, p, day + p / 86400.0);
        chart.setYData(0, p, ys[p]);
    }
    chart.setManualScaleControlX(sgManualMinAndMax);
    chart.setManualMinX(day);
    chart.setManualMaxX(day + 4 / 86400.0);
    chart.redraw();

    // All four points stay in the plotted data, and the 9999 becomes NaN in its place. The line
    // breaks there instead of joining 20 to 22.
    const auto plotted = chart.plottedData(0);
    ASSERT_EQ(plotted.size(), 4u);
    EXPECT_EQ(plotted[0].second, 20);
    EXPECT_TRUE(std::isnan(plotted[1].second));
    EXPECT_EQ(plotted[2].second, 22);
    // The automatic Y range covers the data, not the null value.
    EXPECT_LT(chart.visibleYRange(0).second, 100);
}

// Pixel and graph coordinates are converted both ways, first with one axis filling the plotting
// area and then with four stacked axes.
TEST(ChartView, SplitAndSingleViewAndPixelConversion)
{
    PESGraph chart;
    // A known widget size, so the plotting area is wide enough for the 1.5-pixel tolerances below.
    chart.resize(800, 600);
    chart.setSubsets(4);
    chart.setPoints(2);
    chart.setManualScaleControlX(sgManualMinAndMax);
    chart.setManualMinX(46000.0);
    chart.setManualMaxX(46000.5);
    // Every axis gets the same 0 to 100 Y range, so the conversions can be checked on whichever
    // axis a pixel falls in.
    for (int axis = 0; axis < 4; ++axis) {
        chart.setWorkingAxis(axis);
        chart.setManualScaleControlY(sgManualMinAndMax);
        chart.setManualMinY(0);
        chart.setManualMaxY(100);
    }
    // A proportion of 1 on axis 0 with no subset assignment gives one axis rectangle.
    chart.setMultiAxesProportions(0, 1);
    chart.redraw();
    EXPECT_EQ(chart.axisRectCount(), 1);
    const QRect area = chart.PlottingArea();
    ASSERT_TRUE(area.isValid());
    ASSERT_GT(area.width(), 400);

    // The X range is half a day, so the pixels per day are the width / 0.5. At 700 px that is 1400
    // px a day, and the 1.5 px tolerance below is about 0.00107 days.
    const double pxPerDay = area.width() / 0.5;
    const struct {
        QPoint pixel;
        double x, y;
    } single[] = {
        {area.topLeft(), 46000.0, 100},
        {area.bottomRight(), 46000.5, 0},
        {area.center(), 46000.25, 50},
    };
    // Screen Y grows downward: the top-left pixel maps to the lowest X and the highest Y, and the
    // bottom-right to the highest X and Y = 0.
    for (const auto& c : single) {
        const QPointF g = chart.pixelToGraph(c.pixel);
        EXPECT_NEAR(g.x(), c.x, 1.5 / pxPerDay);
        EXPECT_NEAR(g.y(), c.y, 100.0 * 1.5 / area.height());
        EXPECT_TRUE(area.contains(c.pixel));
    }
    // QRect's bottomRight is inside the rectangle, and one pixel to its right is not.
    EXPECT_FALSE(area.contains(area.bottomRight() + QPoint(1, 0)));

    for (int axis = 0; axis < 4; ++axis) {
        chart.setMultiAxesSubsets(axis, 1);
        chart.setMultiAxesProportions(axis, 0.25);
    }
    // The new assignments take effect only after this reinitialisation, as the count of four
    // shows.
    chart.PEactions(sgReinitAndReset);
    EXPECT_EQ(chart.axisRectCount(), 4);
    const QRect split = chart.PlottingArea();
    // Axis 0 takes the top quarter: the middle of the area lies below its minimum.
    EXPECT_LT(chart.pixelToGraph(split.center()).y(), 0);
    // graphToPixel takes the axis index. The top of axis 0's range lands on the top edge of the
    // split area.
    const QPointF top = chart.graphToPixel({46000.0, 100}, 0);
    EXPECT_NEAR(top.y(), split.top(), 1.5);

    // After this call and a proportion of 1 on axis 0, the layout is back to one axis.
    chart.setMultiAxesSubsets(-1, 0);
    chart.setMultiAxesProportions(0, 1);
    chart.PEactions(sgReinitAndReset);
    EXPECT_EQ(chart.axisRectCount(), 1);
}

TEST(ChartView, ZoomAndUndoZoom)
{
    PESGraph chart;
    chart.resize(800, 600);
    chart.setManualScaleControlX(sgManualMinAndMax);
    chart.setManualMinX(46000.0);
    chart.setManualMaxX(46001.0);
    chart.redraw();
    int zooms = 0;
    // Counts OnZoomIn signals: one zoom has to emit exactly one.
    QObject::connect(&chart, &PESGraph::OnZoomIn, [&] { ++zooms; });
    const QRect area = chart.PlottingArea();
    // The selection starts at the middle of the area, so the visible X range starts half-way
    // through the day, near 46000.5.
    chart.zoomToPixelRect(QRect(area.center(), area.bottomRight()));
    EXPECT_EQ(zooms, 1);
    EXPECT_TRUE(chart.isZoomed());
    EXPECT_NEAR(chart.visibleXRange().first, 46000.5, 0.01);
    // Undoing the zoom restores the manual range exactly, within 1e-9 day.
    chart.PEactions(sgUndoZoom);
    EXPECT_FALSE(chart.isZoomed());
    EXPECT_NEAR(chart.visibleXRange().first, 46000.0, 1e-9);
    EXPECT_NEAR(chart.visibleXRange().second, 46001.0, 1e-9);
}

// Each function pushed onto prompts.dialogs is given the next dialog shown, and returns that
// dialog's result instead of a user.
TEST(ChartDialogs, CustomizeAppliesOnlyWhenAccepted)
{
    FakePrompts prompts;
    ScopedPrompts scoped(prompts);
    PESGraph chart;
    int closed = 0;
    QObject::connect(&chart, &PESGraph::OnCustomizeDlg, [&] { ++closed; });

    // The title is typed, then the dialog is cancelled. The chart keeps its empty title and
    // DialogResult reads 0.
    prompts.dialogs.push_back([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("edtMainTitle"))->setText(QStringLiteral("New title"));
        return int(QDialog::Rejected);
    });
    chart.PEactions(sgCustomize);
    EXPECT_EQ(chart.DialogResult(), 0);
    EXPECT_EQ(chart.MainTitle(), QString());

    // With the axis page disallowed, the accepted dialog shows four tab pages.
    chart.setAllowAxisPage(false);
    int pagesShown = -1;
    prompts.dialogs.push_back([&](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("edtMainTitle"))->setText(QStringLiteral("New title"));
        pagesShown = d.findChild<QTabWidget*>()->count();
        return int(QDialog::Accepted);
    });
    chart.PEactions(sgCustomize);
    EXPECT_EQ(chart.DialogResult(), 1);
    EXPECT_EQ(chart.MainTitle(), QStringLiteral("New title"));
    EXPECT_EQ(pagesShown, 4);
    // OnCustomizeDlg fires after each close, whether the dialog was cancelled or accepted: 2.
    EXPECT_EQ(closed, 2);
}

// Export PNG or PDF from the Graph Option dialog into a folder that can not
// be written: a warning names the file and the system's reason, and no file
// appears.
TEST(ChartDialogs, AnExportThatCanNotBeWrittenSaysWhy)
{
    // ScopedPrompts sends the program's prompts to the fake for as long as it lives.
    FakePrompts prompts;
    ScopedPrompts scoped(prompts);
    QTemporaryDir dir;
    const QString folder = unwritableFolder(dir);
    PESGraph chart;
    fillChart(chart);
    struct Case { const char* button; const char* file; };
    const Case cases[] = {{"btnExportPng", "chart.png"}, {"btnExportPdf", "chart.pdf"}};
    // The dialog clicks the export button and is then cancelled, so the warning can only come from
    // the export itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = folder + QLatin1Char('/') + QLatin1String(c.file);
        prompts.warnings.clear();
        // The one file name the save prompt answers with.
        prompts.fileNames = {file};
        prompts.dialogs.push_back([&](QDialog& d) {
            d.findChild<QPushButton*>(QLatin1String(c.button))->click();
            return int(QDialog::Rejected);
        });
        chart.PEactions(sgCustomize);
        ASSERT_EQ(prompts.warnings.size(), 1);
        EXPECT_TRUE(prompts.warnings[0].contains(file)) << prompts.warnings[0].toStdString();
        // The warning quotes the system's own text for EACCES, in the local encoding.
        EXPECT_TRUE(prompts.warnings[0].contains(QString::fromLocal8Bit(std::strerror(EACCES))))
            << prompts.warnings[0].toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST(ChartDialogs, PrintsToPdfAndExports)
{
    QTemporaryDir dir;
    PESGraph chart;
    fillChart(chart);
    // A landscape PDF printer. A file over 1000 bytes shows that something was drawn on the page.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setOutputFileName(dir.filePath(QStringLiteral("chart.pdf")));
    chart.print(printer);
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("chart.pdf"))).size(), 1000);

    // exportPng draws at the size asked for, not at the widget's size.
    EXPECT_TRUE(chart.exportPng(dir.filePath(QStringLiteral("chart.png")), 600, 400));
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("chart.png"))).width(), 600);

    // The exported PDF is the chart on a page of its size, one point a pixel,
    // with its titles, legend and time axis as text.
    chart.resize(900, 560);
    // Shown, so the widget is laid out at 900 x 560 before the PDF is made at that size.
    chart.show();
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    QString error;
    ASSERT_TRUE(chart.exportPdf(pdf, &error)) << error.toStdString();
    const PdfText::Page page = PdfText::read(pdf);
    EXPECT_NEAR(page.size.width(), 900, 1);
    EXPECT_NEAR(page.size.height(), 560, 1);
    PdfText::expectReadableGraph(page, {QStringLiteral("Oven"), QStringLiteral("run"), QStringLiteral("batch"),
                                        QStringLiteral("Lid")});

    // The fake prompts answer the print dialog with a cancel, and PEactions has to return without
    // printing or hanging.
    FakePrompts prompts;  // print dialog cancelled: nothing happens
    ScopedPrompts scoped(prompts);
    chart.PEactions(sgPrintDialog);
}

// ---- Graph file -------------------------------------------------------------

class GraphFileTest : public ::testing::Test {
protected:
    // Each test gets its own fake prompts and temporary folder, destroyed after it.
    FakePrompts prompts;
    ScopedPrompts scoped{prompts};
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(GraphFileTest, RoundTripAndLayout)
{
    PESGraph chart;
    fillChart(chart);
    ASSERT_TRUE(StoreGraphFile(chart, path("a.ghf")));
    QFile f(path("a.ghf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The first four bytes are the little-endian length of what follows: a 1004-byte file starts
    // with 1000.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData()), quint32(bytes.size() - 4));

    PESGraph loaded;
    ASSERT_TRUE(LoadGraphFile(loaded, path("a.ghf")));
    EXPECT_TRUE(loaded.state() == chart.state());
    EXPECT_TRUE(prompts.messages.isEmpty());

    // Storing again under the same name replaces the file completely.
    PESGraph small;
    // The smaller chart's block is shorter. Loading back exactly its state shows that no tail of
    // the longer file remains.
    ASSERT_TRUE(StoreGraphFile(small, path("a.ghf")));
    ASSERT_TRUE(LoadGraphFile(loaded, path("a.ghf")));
    EXPECT_TRUE(loaded.state() == small.state());
}

TEST_F(GraphFileTest, BadFilesAreReportedWithTheirPathAndChangeNothing)
{
    PESGraph good;
    fillChart(good);
    const QByteArray block = good.storeState();
    // A correct length for the whole block, used below in front of a block cut 10 bytes short.
    QByteArray header(4, '\0');
    qToLittleEndian<quint32>(quint32(block.size()), header.data());
    // A length far beyond any file here.
    QByteArray huge(4, '\0');
    qToLittleEndian<quint32>(0xFFFFFFF0u, huge.data());

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty.ghf", QByteArray()},
        {"short.ghf", QByteArray("\x01\x00", 2)},
        {"zero.ghf", QByteArray(4, '\0')},
        {"cut.ghf", header + block.left(block.size() - 10)},
        {"huge.ghf", huge + block},
        {"junk.ghf", QByteArray("\x05\x00\x00\x00hello", 9)},
    };
    for (const auto& c : cases) {
        write(path(c.name), c.bytes);
        PESGraph chart;
        chart.setMainTitle(QStringLiteral("untouched"));
        const ChartState before = chart.state();
        prompts.messages.clear();
        EXPECT_FALSE(LoadGraphFile(chart, path(c.name))) << c.name;
        // Exactly one message per bad file, and it names the file.
        ASSERT_EQ(prompts.messages.size(), 1) << c.name;
        EXPECT_TRUE(prompts.messages[0].contains(QLatin1String(c.name))) << c.name;
        EXPECT_TRUE(chart.state() == before) << c.name;
    }
    prompts.messages.clear();
    PESGraph chart;
    // A file that does not exist is reported the same way, with its name.
    EXPECT_FALSE(LoadGraphFile(chart, path("missing.ghf")));
    EXPECT_TRUE(prompts.messages.value(0).contains(QLatin1String("missing.ghf")));
}

TEST_F(GraphFileTest, AFailedSaveReportsAndKeepsTheOldFile)
{
    // The folder does not exist. The failure comes as a warning, not as a message.
    PESGraph chart;
    const QString target = path("no-such-folder/x.ghf");
    EXPECT_FALSE(StoreGraphFile(chart, target));
    ASSERT_EQ(prompts.warnings.size(), 1);
    EXPECT_TRUE(prompts.warnings[0].contains(QLatin1String("x.ghf")));
    EXPECT_TRUE(prompts.messages.isEmpty());

    // A directory in the way of the file: the save fails and the directory stays.
    QDir(dir.path()).mkdir(QStringLiteral("taken.ghf"));
    // The directory in the way is neither removed nor replaced by the failed save.
    EXPECT_FALSE(StoreGraphFile(chart, path("taken.ghf")));
    EXPECT_TRUE(QFileInfo(path("taken.ghf")).isDir());
}
