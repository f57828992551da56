// Alarm limits and marks on the screen: each limit a dashed line across its
// channel's plot in a lighter tone of the channel's colour, standing apart
// from the curve it watches; each alarm's beginning a solid line with its
// words, whole and readable inside the plot, and its end a dotted one; a
// graph file brings them back as they were, and a graph file written before
// alarms existed still opens.
#include "chart/ChartColors.h"
#include "chart/PESGraph.h"
#include "chart/GraphFile.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

constexpr double Start = 46000.5;
constexpr double Second = 1.0 / 86400;
constexpr int Points = 40;

// Four channels, one axis each, calm curves between 20 and 30 on -10 .. 50,
// grid lines every 10 degrees and 5 seconds (the limits and marks lie between
// them), on black. `flatAt`: every curve runs flat there instead, on the
// real-time graph's 0 .. 100.
void prepare(PESGraph& chart, std::optional<double> flatAt = std::nullopt)
{
    chart.resize(900, 600);
    chart.show();
    chart.setSubsets(4);
    chart.setPoints(Points);
    chart.setNullDataValueY(9999);
    chart.setManualScaleControlX(sgManualMinAndMax);
    chart.setManualMinX(Start);
    chart.setManualMaxX(Start + Points * Second);
    for (int axis = 0; axis < 4; ++axis) {
        chart.setWorkingAxis(axis);
        chart.setManualScaleControlY(sgManualMinAndMax);
        chart.setManualMinY(flatAt ? 0 : -10);
        chart.setManualMaxY(flatAt ? 100 : 50);
        chart.setMultiAxesSubsets(axis, 1);
        chart.setMultiAxesProportions(axis, 0.25);
    }
    chart.setWorkingAxis(0);
    for (int s = 0; s < 4; ++s)
        for (int p = 0; p < Points; ++p) {
            chart.setXDataII(s, p, Start + p * Second);
            chart.setYData(s, p, float(flatAt.value_or(25 + 5 * std::sin(p / 5.0 + s))));
        }
    chart.setGraphBackColor(0x000000);
    chart.PEactions(sgReinitAndReset);
}

// A pixel of `color`'s hue at a third of its strength or more: antialiasing
// spreads a thin line over two rows or columns at part strength, on black.
bool near(const QColor& pixel, const QColor& color)
{
    const int p = std::max({pixel.red(), pixel.green(), pixel.blue()});
    const int c = std::max({color.red(), color.green(), color.blue()});
    if (p * 3 < c || p == 0)
        return false;
    return std::abs(pixel.red() * 255 / p - color.red() * 255 / c) < 60
           && std::abs(pixel.green() * 255 / p - color.green() * 255 / c) < 60
           && std::abs(pixel.blue() * 255 / p - color.blue() * 255 / c) < 60;
}

// A pixel of a lighter tone of `color` (whitened, not white), at a third of
// its strength or more: where `color` is strongest the pixel is too, where
// `color` has nothing the pixel has some.
bool lighterTone(const QColor& pixel, const QColor& color)
{
    const int p = std::max({pixel.red(), pixel.green(), pixel.blue()});
    const int c = std::max({color.red(), color.green(), color.blue()});
    if (p * 3 < c || p == 0)
        return false;
    for (auto part : {&QColor::red, &QColor::green, &QColor::blue}) {
        const int mine = (pixel.*part)() * 255 / p;
        const int channels = (color.*part)() * 255 / c;
        const bool fits = channels == 255 ? mine > 205 : mine > channels + 40 && mine < 215;
        if (!fits)
            return false;
    }
    return true;
}

using Looks = std::function<bool(const QColor&)>;

Looks nearTo(const QColor& color)
{
    return [color](const QColor& pixel) { return near(pixel, color); };
}

Looks lighterToneOf(const QColor& color)
{
    return [color](const QColor& pixel) { return lighterTone(pixel, color); };
}

// A pixel that `looks` at (x, y) or beside it across the line's direction.
bool hitAcross(const QImage& image, int x, int y, bool alongRow, const Looks& looks)
{
    for (int d = -1; d <= 1; ++d) {
        const QPoint p = alongRow ? QPoint(x, y + d) : QPoint(x + d, y);
        if (image.rect().contains(p) && looks(image.pixelColor(p)))
            return true;
    }
    return false;
}

// Along a row or a column of the picture inside `area`: the pixels that
// `looks` and the runs they make (a dashed line makes many).
struct Trace {
    int pixels = 0;
    int runs = 0;
};

Trace traceRow(const QImage& image, int y, const QRect& area, const Looks& looks)
{
    Trace t;
    bool inside = false;
    for (int x = area.left(); x <= area.right(); ++x) {
        const bool hit = hitAcross(image, x, y, true, looks);
        t.pixels += hit;
        t.runs += hit && !inside;
        inside = hit;
    }
    return t;
}

Trace traceColumn(const QImage& image, int x, const QRect& area, const QColor& color)
{
    Trace t;
    bool inside = false;
    for (int y = area.top() + 10; y <= area.bottom(); ++y) {   // below the mark's triangle
        const bool hit = hitAcross(image, x, y, false, nearTo(color));
        t.pixels += hit;
        t.runs += hit && !inside;
        inside = hit;
    }
    return t;
}

QColor colorOf(const PESGraph& chart, int subset)
{
    return ChartColor::fromRef(chart.SubsetColors(subset));
}

int rowOf(const PESGraph& chart, int axis, double y)
{
    return int(std::lround(chart.graphToPixel({Start, y}, axis).y()));
}

int columnOf(const PESGraph& chart, int axis, double x)
{
    return int(std::lround(chart.graphToPixel({x, 0}, axis).x()));
}

const std::vector<LimitLine> Limits{{0, 37.0, true}, {2, 5.0, false}};
const std::vector<AlarmMark> Marks{{Start + 12 * Second, 1, true, QStringLiteral("T2 above 28.0")},
                                   {Start + 27 * Second, 1, false, QString()}};

void addAlarms(PESGraph& chart)
{
    chart.setLimitLines(Limits);
    for (const AlarmMark& m : Marks)
        chart.addAlarmMark(m);
    chart.redrawNow();
}

} // namespace

TEST(AlarmLines, LimitsAreDashedInALighterToneAndMarksAreLinesInTheChannelsColour)
{
    PESGraph plain;
    prepare(plain);
    plain.redrawNow();
    PESGraph chart;
    prepare(chart);
    addAlarms(chart);
    const QImage without = plain.grab().toImage();
    const QImage with = chart.grab().toImage();

    for (const LimitLine& l : Limits) {
        SCOPED_TRACE(l.subset);
        const QRect area = chart.axisArea(l.subset);
        const int y = rowOf(chart, l.subset, l.y);
        const Trace drawn = traceRow(with, y, area, lighterToneOf(colorOf(chart, l.subset)));
        // Across the plot, dashed: many runs that cover much of the row but not all of it.
        EXPECT_GT(drawn.pixels, area.width() / 3);
        EXPECT_LT(drawn.pixels, area.width() * 9 / 10);
        EXPECT_GT(drawn.runs, 10);
        // Without the limit only the curve and the grid's dots cross that row.
        EXPECT_LT(traceRow(without, y, area, nearTo(colorOf(chart, l.subset))).pixels, area.width() / 20);
    }

    const QRect area = chart.axisArea(1);
    const Trace begins = traceColumn(with, columnOf(chart, 1, Marks[0].x), area, colorOf(chart, 1));
    const Trace ends = traceColumn(with, columnOf(chart, 1, Marks[1].x), area, colorOf(chart, 1));
    EXPECT_GT(begins.pixels, (area.height() - 10) * 9 / 10);   // solid
    EXPECT_GT(ends.pixels, (area.height() - 10) / 4);           // dotted
    EXPECT_GT(ends.runs, 5);
    EXPECT_LT(traceColumn(without, columnOf(chart, 1, Marks[0].x), area, colorOf(chart, 1)).pixels, 8);
    // The other channels' plots show no mark of T2's alarm.
    EXPECT_LT(traceColumn(with, columnOf(chart, 0, Marks[0].x), chart.axisArea(0), colorOf(chart, 1)).pixels, 8);
}

// A curve that runs along its own limit on 0 .. 100, where a degree is a
// pixel or two: the limit's dashes still show, in a tone the curve has not.
TEST(AlarmLines, ALimitStandsApartFromTheCurveItWatches)
{
    constexpr double Limit = 26.0;
    PESGraph chart;
    prepare(chart, Limit);
    std::vector<LimitLine> limits;
    for (int s = 0; s < 4; ++s)
        limits.push_back({s, Limit, true});
    chart.setLimitLines(limits);
    chart.redrawNow();
    const QImage with = chart.grab().toImage();
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        const QRect area = chart.axisArea(s);
        const Trace dashes = traceRow(with, rowOf(chart, s, Limit), area, lighterToneOf(colorOf(chart, s)));
        EXPECT_GT(dashes.pixels, area.width() / 3);
        EXPECT_GT(dashes.runs, 10);
    }
}

namespace {

// Where the words of one mark show: the pixels that it changes in the rows
// of its words, away from its line and triangle, and the brightest of them.
struct Words {
    QRect box;
    double contrast = 0;   // the brightest pixel's against black (1 to 21)
};

double relativeLuminance(const QColor& c)
{
    const auto linear = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

Words wordsOf(const AlarmMark& mark)
{
    PESGraph plain;
    prepare(plain);
    plain.redrawNow();
    PESGraph chart;
    prepare(chart);
    chart.addAlarmMark(mark);
    chart.redrawNow();
    const QImage without = plain.grab().toImage();
    const QImage with = chart.grab().toImage();
    const QRect area = chart.axisArea(mark.subset);
    const int line = columnOf(chart, mark.subset, mark.x);
    Words w;
    for (int y = area.top(); y < area.top() + 30; ++y)
        for (int x = 0; x < with.width(); ++x) {
            if (std::abs(x - line) <= 6 || with.pixel(x, y) == without.pixel(x, y))
                continue;
            w.box |= QRect(x, y, 1, 1);
            w.contrast = std::max(w.contrast, (relativeLuminance(with.pixelColor(x, y)) + 0.05) / 0.05);
        }
    return w;
}

} // namespace

// At the plot's right end a mark's words turn to the left of its line, and
// each channel's words read on black as well as text must (WCAG's 4.5:1).
TEST(AlarmLines, AMarksWordsShowWholeInsideThePlotAndReadable)
{
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        const QString text = QStringLiteral("T%1 above 26.0").arg(s + 1);
        const Words middle = wordsOf({Start + 12 * Second, s, true, text});
        const Words end = wordsOf({Start + (Points - 0.5) * Second, s, true, text});
        ASSERT_FALSE(middle.box.isEmpty());
        PESGraph chart;
        prepare(chart);
        chart.redrawNow();
        const QRect area = chart.axisArea(s);
        for (const Words& w : {middle, end}) {
            EXPECT_TRUE(area.contains(w.box)) << w.box.left() << ".." << w.box.right() << " in " << area.left()
                                              << ".." << area.right();
            EXPECT_GE(w.contrast, 4.5);
        }
        EXPECT_GE(end.box.width(), middle.box.width() - 2) << "the words at the end are cut";
    }
}

TEST(AlarmLines, AGraphFileBringsThemBackAsTheyWere)
{
    QTemporaryDir dir;
    PESGraph chart;
    prepare(chart);
    addAlarms(chart);
    const QString path = dir.filePath(QStringLiteral("alarms.ghf"));
    ASSERT_TRUE(StoreGraphFile(chart, path));

    PESGraph opened;
    opened.resize(900, 600);
    opened.show();
    ASSERT_TRUE(LoadGraphFile(opened, path));
    opened.redrawNow();
    EXPECT_EQ(opened.LimitLines(), Limits);
    EXPECT_EQ(opened.AlarmMarks(), Marks);
    EXPECT_EQ(opened.grab().toImage(), chart.grab().toImage());
}

TEST(AlarmLines, AGraphFileFromBeforeAlarmsStillOpens)
{
    // Written by the program before graph files held alarms (version 1).
    PESGraph chart;
    ASSERT_TRUE(LoadGraphFile(chart, QStringLiteral(TQ612_SOURCE_DIR "/fuzz/corpus/graphfile/template.ghf")));
    EXPECT_EQ(chart.Subsets(), 4);
    EXPECT_TRUE(chart.LimitLines().empty());
    EXPECT_TRUE(chart.AlarmMarks().empty());
}
