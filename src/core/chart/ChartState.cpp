/*
 * Turns the chart's whole state into one checked block and back. serialize writes every field
 * through a Writer in a fixed order, then frames the payload with magic, version, length and an
 * MD5 of it. deserialize checks the frame and the hash before it reads the payload in exactly the
 * same order, with each count and enumerated setting checked against its range. A Reader that has
 * failed yields zeros for the rest, so reading runs on to the end and one check at the end
 * decides. Fields added in version 2 are read only from blocks that carry them.
 */
#include "chart/ChartState.h"

#include "chart/ChartStream.h"

#include <QCryptographicHash>
#include <limits>

// Block layout, all little-endian:
//   u32 magic "TQGS", u16 version, u32 payload length, payload, 16-byte MD5 of the payload.
// The payload is a flat sequence of fields written by ChartStream::Writer; strings
// are UTF-8 with a u32 byte count, arrays a u32 count and raw values. Every
// count is checked against the bytes that remain before anything is allocated.

namespace {

using ChartStream::Reader;
using ChartStream::Writer;

constexpr int MaxSubsets = 256;
constexpr int MaxAxes = 256;
// Two limits per channel; alarm marks as many as the bytes can hold.
constexpr int MaxLimitLines = 2 * MaxSubsets;
constexpr int MaxAlarmMarks = std::numeric_limits<qint32>::max();
constexpr int MaxPaddingPercent = 100;
// Text sizes of the annotations, in percent of the label size.
constexpr int MinTextSizePercent = 10;
constexpr int MaxTextSizePercent = 1000;
constexpr qsizetype HashSize = 16;
// Magic, version and payload length: 4 + 2 + 4 = 10 bytes before the payload.
constexpr qsizetype HeaderSize = 4 + 2 + 4;

// Writes the 17 whole-number settings, then the 22 switches as one byte each, then the two font
// texts; readOptions must take them in this same order, and so must each list here.
void writeOptions(Writer& w, const ChartOptions& o)
{
    for (int v : {o.plottingMethod, o.gridLineControl, o.gridStyle, o.dataShadows, o.borderTypes,
                  o.legendLocation, o.fontSize, o.dataPrecision, o.allowUserInterface, o.zoomStyle,
                  o.autoMinMaxPadding, o.cursorMode, o.defOrientation, o.allowDataLabels, o.allowZooming,
                  o.dateTimeMode, o.multiAxesSeparators})
        w.put<qint32>(v);
    for (bool b : {o.showLegend, o.allowCustomization, o.allowExporting, o.allowMaximization,
                   o.annotationsInFront, o.allowDataHotSpots, o.allowGraphHotSpots, o.allowPopup, o.noHelp,
                   o.prepareImages, o.subsetByPoint, o.focalRect, o.allowBar, o.noRandomPointsToExport,
                   o.scrollingHorzZoom, o.scrollingVertZoom, o.allowAxisPage, o.allowPage1, o.allowPage2,
                   o.allowSubsetsPage, o.allowFontPage, o.usingXDataII})
        w.put(b);
    w.put(o.titleFont);
    w.put(o.labelFont);
}

void readOptions(Reader& r, ChartOptions& o)
{
    // Each setting with the values the chart knows; anything else is damage.
    const struct {
        int* field;
        int low;
        int high;
    } ints[] = {
        {&o.plottingMethod, sgLine, sgArea},
        {&o.gridLineControl, sgGridBoth, sgNoGrid},
        {&o.gridStyle, sgThin, sgOnePixel},
        {&o.dataShadows, sgNoShadows, sgWith3D},
        {&o.borderTypes, sgNoBorder, sgInset},
        {&o.legendLocation, sgLegendTop, sgLegendRight},
        {&o.fontSize, sgSmall, sgLarge},
        {&o.dataPrecision, sgNoDecimals, sgThreeDecimals},
        {&o.allowUserInterface, sgNoInterface, sgAllInterface},
        {&o.zoomStyle, sgFramed, sgFilled},
        {&o.autoMinMaxPadding, 0, MaxPaddingPercent},
        {&o.cursorMode, sgNoCursor, sgCrossHair},
        {&o.defOrientation, sgDriverDefault, sgPortrait},
        {&o.allowDataLabels, sgNoDataLabels, sgBothDataLabels},
        {&o.allowZooming, sgNoZooming, sgHorzPlusVertZooming},
        {&o.dateTimeMode, sgNoDateTimeMode, sgVBDateTime},
        {&o.multiAxesSeparators, sgNoSeparator, sgThickLine},
    };
    // Once one value is out of its range the block is refused, and this and every later setting
    // reads 0.
    for (const auto& v : ints)
        *v.field = r.getInt(v.low, v.high);
    // Any nonzero byte reads as true.
    for (bool* b : {&o.showLegend, &o.allowCustomization, &o.allowExporting, &o.allowMaximization,
                    &o.annotationsInFront, &o.allowDataHotSpots, &o.allowGraphHotSpots, &o.allowPopup, &o.noHelp,
                    &o.prepareImages, &o.subsetByPoint, &o.focalRect, &o.allowBar, &o.noRandomPointsToExport,
                    &o.scrollingHorzZoom, &o.scrollingVertZoom, &o.allowAxisPage, &o.allowPage1, &o.allowPage2,
                    &o.allowSubsetsPage, &o.allowFontPage, &o.usingXDataII})
        *b = r.get<bool>();
    o.titleFont = r.getString();
    o.labelFont = r.getString();
}

// Gives the 16 bytes (HashSize) that follow the payload, by which deserialize tells a damaged
// block.
QByteArray hashOf(QByteArrayView payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Md5);
}

} // namespace

// Keeps at least one subset and no negative point count, and cuts or pads each series with zeros
// to newPoints. x and y then always hold `subsets` series of `points` values each, which serialize
// relies on. Example: resizeData(0, -5) leaves one subset of no points.
void ChartState::resizeData(int newSubsets, int newPoints)
{
    newSubsets = std::max(newSubsets, 1);
    newPoints = std::max(newPoints, 0);
    x.resize(size_t(newSubsets));
    y.resize(size_t(newSubsets));
    for (auto& xs : x)
        xs.resize(size_t(newPoints), 0.0);
    for (auto& ys : y)
        ys.resize(size_t(newPoints), 0.0f);
    subsets = newSubsets;
    points = newPoints;
}

// Clamps the index to 0..255 and grows axes to reach it: axis(300) returns axis 255 after growing
// the list to 256 entries. Growing the vector can leave a reference from an earlier call dangling.
ChartAxis& ChartState::axis(int index)
{
    index = std::clamp(index, 0, MaxAxes - 1);
    if (size_t(index) >= axes.size())
        axes.resize(size_t(index) + 1);
    return axes[size_t(index)];
}

QByteArray ChartState::serialize() const
{
    QByteArray payload;
    // About 12 bytes per point (an 8-byte x and a 4-byte y) plus room for the rest: 4 subsets of
    // 1000 points reserve 52096 bytes.
    payload.reserve(qsizetype(subsets) * points * 12 + 4096);
    Writer w(payload);

    // deserialize reads these fields in this same order; the limit lines and alarm marks, written
    // last, are read only from version 2 on.
    w.put<qint32>(subsets);
    w.put<qint32>(points);
    for (int i = 0; i < subsets; ++i) {
        w.putArray(x[size_t(i)]);
        w.putArray(y[size_t(i)]);
    }
    w.put(nullDataValueY);
    w.put(lineGapThreshold);

    w.put<qint32>(manualScaleControlX);
    w.put(manualMinX);
    w.put(manualMaxX);
    w.put<qint32>(workingAxis);
    w.put<qint32>(qint32(axes.size()));
    for (const ChartAxis& a : axes) {
        w.put<qint32>(a.manualScaleControlY);
        w.put(a.manualMinY);
        w.put(a.manualMaxY);
        w.put(a.label);
        w.put<qint32>(a.multiAxesSubsets);
        w.put(a.multiAxesProportion);
    }

    w.put(mainTitle);
    w.put(subTitle);
    w.put(xAxisLabel);
    w.put<qint32>(qint32(subsetLabels.size()));
    for (const QString& label : subsetLabels)
        w.put(label);
    w.put<qint32>(qint32(subsetColors.size()));
    for (int c : subsetColors)
        w.put<qint32>(c);
    // arrowCursor travels with the colors but is read back on its own, with its range checked.
    for (int c : {graphForeColor, graphBackColor, deskColor, textColor, arrowCursor})
        w.put<qint32>(c);
    writeOptions(w, options);

    w.put<qint32>(qint32(graphAnnotations.size()));
    for (auto it = graphAnnotations.cbegin(); it != graphAnnotations.cend(); ++it) {
        w.put<qint32>(it.key());
        w.put(it->x);
        w.put(it->y);
        w.put<qint32>(it->type);
        w.put(it->text);
        w.put<qint32>(it->color);
    }
    w.put(showGraphAnnotations);
    w.put<qint32>(graphAnnotationTextSize);
    w.put(allowGraphAnnotHotSpots);
    w.put<qint32>(qint32(vertLineAnnotations.size()));
    for (auto it = vertLineAnnotations.cbegin(); it != vertLineAnnotations.cend(); ++it) {
        w.put<qint32>(it.key());
        w.put(it->x);
        w.put(it->text);
        w.put<qint32>(it->color);
    }
    w.put(showVertLineAnnotations);
    w.put(allowVertLineAnnotHotSpots);
    w.put<qint32>(lineAnnotationTextSize);

    w.put<qint32>(qint32(limitLines.size()));
    for (const LimitLine& l : limitLines) {
        w.put<qint32>(l.subset);
        w.put(l.y);
        w.put(l.high);
    }
    w.put<qint32>(qint32(alarmMarks.size()));
    for (const AlarmMark& m : alarmMarks) {
        w.put(m.x);
        w.put<qint32>(m.subset);
        w.put(m.begins);
        w.put(m.text);
    }

    QByteArray block;
    block.reserve(HeaderSize + payload.size() + HashSize);
    Writer head(block);
    head.put<quint32>(Magic);
    head.put<quint16>(Version);
    // The length lets deserialize find where the hash begins.
    head.put<quint32>(quint32(payload.size()));
    block.append(payload);
    block.append(hashOf(payload));
    return block;
}

std::optional<ChartState> ChartState::deserialize(QByteArrayView block, QString* error)
{
    // Sets *error only when the caller passed somewhere to put it.
    const auto fail = [error](const QString& why) -> std::optional<ChartState> {
        if (error)
            *error = why;
        return std::nullopt;
    };

    if (block.isEmpty())
        return fail(QStringLiteral("the chart data is empty"));
    Reader head(block);
    const quint32 magic = head.get<quint32>();
    const quint16 version = head.get<quint16>();
    const quint32 payloadSize = head.get<quint32>();
    // A block shorter than the header leaves the head reader failed with zero fields, and it is
    // refused here as not a chart.
    if (!head.ok() || magic != Magic)
        return fail(QStringLiteral("the data is not a TQ612 chart"));
    // Newer blocks are refused; older ones are read with just the fields their version has.
    if (version < 1 || version > Version)
        return fail(QStringLiteral("the chart data has version %1, this program reads versions 1 to %2")
                        .arg(version).arg(Version));
    // Header, payload and hash must fill the block exactly: a 100-byte payload needs a 126-byte
    // block. A block shorter than 26 bytes gives a negative difference, which no length matches.
    if (qsizetype(payloadSize) != block.size() - HeaderSize - HashSize)
        return fail(QStringLiteral("the chart data is incomplete or has extra bytes"));
    const QByteArrayView payload = block.sliced(HeaderSize, payloadSize);
    // Compared before any field is read, so a damaged block is refused without being parsed.
    if (hashOf(payload) != block.sliced(HeaderSize + payloadSize).toByteArray())
        return fail(QStringLiteral("the chart data is damaged (checksum mismatch)"));

    Reader r(payload);
    ChartState s;
    // points is read raw and checked just below, since its only other bound is that every series
    // must hold exactly that many values.
    s.subsets = r.getCount(MaxSubsets);
    s.points = r.get<qint32>();
    if (s.subsets < 1 || s.points < 0)
        r.fail();
    // subsets is 0 when its count was refused, leaving x and y empty.
    s.x.assign(size_t(std::max(s.subsets, 0)), {});
    s.y.assign(size_t(std::max(s.subsets, 0)), {});
    // r.ok() stops the loop at the first bad series instead of reading on with a failed reader.
    for (int i = 0; r.ok() && i < s.subsets; ++i) {
        s.x[size_t(i)] = r.getArray<double>();
        s.y[size_t(i)] = r.getArray<float>();
        // Every series must match points, giving x and y the same shape that resizeData gives.
        if (s.x[size_t(i)].size() != size_t(s.points) || s.y[size_t(i)].size() != size_t(s.points))
            r.fail();
    }
    s.nullDataValueY = r.getDouble();
    // The gap threshold must be finite and not negative.
    s.lineGapThreshold = r.getDouble(0.0);

    s.manualScaleControlX = r.getInt(sgNoneManual, sgManualMinAndMax);
    s.manualMinX = r.getDouble();
    s.manualMaxX = r.getDouble();
    s.workingAxis = r.get<qint32>();
    const int axisCount = r.getCount(MaxAxes);
    s.axes.assign(size_t(axisCount), {});
    for (ChartAxis& a : s.axes) {
        a.manualScaleControlY = r.getInt(sgNoneManual, sgManualMinAndMax);
        a.manualMinY = r.getDouble();
        a.manualMaxY = r.getDouble();
        a.label = r.getString();
        a.multiAxesSubsets = r.getCount(MaxSubsets);
        // A proportion from 0 to 1.
        a.multiAxesProportion = r.getDouble(0.0, 1.0);
    }
    // workingAxis, read before the axes, is checked only once their count is known: it must name
    // one of them, so at least one axis is required.
    if (s.axes.empty() || s.workingAxis < 0 || s.workingAxis >= axisCount)
        r.fail();

    s.mainTitle = r.getString();
    s.subTitle = r.getString();
    s.xAxisLabel = r.getString();
    const int labelCount = r.getCount(MaxSubsets);
    for (int i = 0; r.ok() && i < labelCount; ++i)
        s.subsetLabels << r.getString();
    const int colorCount = r.getCount(MaxSubsets);
    for (int i = 0; r.ok() && i < colorCount; ++i)
        s.subsetColors.push_back(r.get<qint32>());
    for (int* c : {&s.graphForeColor, &s.graphBackColor, &s.deskColor, &s.textColor})
        *c = r.get<qint32>();
    s.arrowCursor = r.getInt(sgArrowCursor, sgCrossCursor);
    readOptions(r, s.options);

    // These counts are checked only for sign. A false large count ends when the reader runs out of
    // bytes, since each entry is read field by field and nothing is allocated ahead.
    const qint32 annotationCount = r.get<qint32>();
    if (annotationCount < 0)
        r.fail();
    for (qint32 i = 0; r.ok() && i < annotationCount; ++i) {
        const int index = r.get<qint32>();
        GraphAnnotation a;
        a.x = r.getDouble();
        a.y = r.getDouble();
        a.type = r.get<qint32>();
        // Only the two annotation kinds named here are accepted.
        if (a.type != sgAnnotTextOnly && a.type != sgAnnotCross)
            r.fail();
        a.text = r.getString();
        a.color = r.get<qint32>();
        s.graphAnnotations.insert(index, a);
    }
    s.showGraphAnnotations = r.get<bool>();
    s.graphAnnotationTextSize = r.getInt(MinTextSizePercent, MaxTextSizePercent);
    s.allowGraphAnnotHotSpots = r.get<bool>();
    const qint32 lineCount = r.get<qint32>();
    if (lineCount < 0)
        r.fail();
    for (qint32 i = 0; r.ok() && i < lineCount; ++i) {
        const int index = r.get<qint32>();
        VertLineAnnotation l;
        l.x = r.getDouble();
        l.text = r.getString();
        l.color = r.get<qint32>();
        s.vertLineAnnotations.insert(index, l);
    }
    s.showVertLineAnnotations = r.get<bool>();
    s.allowVertLineAnnotHotSpots = r.get<bool>();
    s.lineAnnotationTextSize = r.getInt(MinTextSizePercent, MaxTextSizePercent);

    // Limit lines and alarm marks exist from version 2; a version 1 block leaves both empty.
    if (version >= 2) {
        const int lines = r.getCount(MaxLimitLines);
        for (int i = 0; r.ok() && i < lines; ++i) {
            LimitLine l;
            // Each limit line must belong to a subset the block has: with 4 subsets, 0 to 3.
            l.subset = r.getInt(0, s.subsets - 1);
            l.y = r.getDouble();
            l.high = r.get<bool>();
            s.limitLines.push_back(l);
        }
        // Marks are appended one at a time, so even a count near the int maximum allocates nothing
        // ahead: each mark takes at least 17 bytes (8 + 4 + 1 + 4 for an empty text), and the
        // reader fails when they run out.
        const int marks = r.getCount(MaxAlarmMarks);
        for (int i = 0; r.ok() && i < marks; ++i) {
            AlarmMark m;
            m.x = r.getDouble();
            m.subset = r.getInt(0, s.subsets - 1);
            m.begins = r.get<bool>();
            m.text = r.getString();
            s.alarmMarks.push_back(m);
        }
    }

    // Any refused field, or any byte left after the last field, rejects the whole block; no partly
    // read state is returned.
    if (!r.ok() || !r.atEnd())
        return fail(QStringLiteral("the chart data is damaged (its fields do not fit together)"));
    return s;
}
