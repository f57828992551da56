// Draws alarm limits and marks, vertical lines and graph annotations over the curves.
#include "chart/AnnotationLayer.h"

#include "chart/ChartColors.h"
#include "chart/ChartLayout.h"
#include "chart/ChartView.h"
#include "chart/PESGraph.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {

// How far a limit line's tone moves from its channel's colour toward the ground's contrast.
constexpr double LimitToneShare = 0.45;
// Between an alarm mark's line and its words: clear of the triangle above it.
constexpr double MarkTextGap = 7;

QColor colorOf(int ref)
{
    return ChartColor::fromRef(ref);
}

// A subset without a stored colour falls back to reference 0xFF0000, which fromRef reads as
// 0x00BBGGRR: red 0, green 0, blue 255, so pure blue.
QColor subsetColor(const ChartState& s, int subset)
{
    return colorOf(size_t(subset) < s.subsetColors.size() ? s.subsetColors[size_t(subset)] : 0xFF0000);
}

} // namespace

// Joins the plot on the layer named "annotations". It keeps references, so chart and view must
// outlive this layer.
AnnotationLayer::AnnotationLayer(QCustomPlot* plot, const PESGraph& chart, const ChartView& view)
    : QCPLayerable(plot, QStringLiteral("annotations"))
    , chart(chart)
    , view(view)
{
}

// Picks the nearest visible annotation whose anchor lies closer than HotSpotRadius + 1 pixels. A
// hit inside an annotation's text box counts as distance 0, so it beats any anchor that is only
// near. With equal distances the strict < keeps the first in iteration order. The result is the
// container's key for that annotation.
int AnnotationLayer::annotationAt(QPointF pos) const
{
    const ChartState& s = chart.state();
    // Mirrors draw(): what is not painted cannot be hit.
    if (!s.showGraphAnnotations || view.rectCount() == 0)
        return -1;
    int found = -1;
    double best = ChartView::HotSpotRadius + 1;
    for (auto it = s.graphAnnotations.cbegin(); it != s.graphAnnotations.cend(); ++it) {
        if (!isVisible(*it))
            continue;
        // Graph annotations sit in the units of axis 0, whatever channel they refer to.
        const QPointF p = chart.graphToPixel({it->x, it->y}, 0);
        double distance = QLineF(p, pos).length();
        if (!it->text.isEmpty() && textRect(*it, p).contains(pos))
            distance = 0;
        if (distance < best) {
            best = distance;
            found = it.key();
        }
    }
    return found;
}

void AnnotationLayer::applyDefaultAntialiasingHint(QCPPainter* painter) const
{
    applyAntialiasingHint(painter, true, QCP::aeItems);
}

QRect AnnotationLayer::clipRect() const
{
    // Widened by one pixel right and down, because the drawing methods accept lines exactly on
    // area.right() and area.bottom(), and those would otherwise lose their pixels.
    return view.plottingArea().adjusted(0, 0, 1, 1);
}

void AnnotationLayer::draw(QCPPainter* painter)
{
    const ChartState& s = chart.state();
    if (view.rectCount() == 0)
        return;
    // Later calls paint over earlier ones, so graph annotations end on top of vertical lines,
    // marks and limits. Limits and marks have no show flag and are always drawn.
    drawLimitLines(painter, s);
    drawAlarmMarks(painter, s);
    if (s.showVertLineAnnotations)
        drawVertLines(painter, s);
    if (s.showGraphAnnotations)
        drawGraphAnnotations(painter, s);
}

bool AnnotationLayer::isVisible(const GraphAnnotation& a)
{
    // A cross always shows. A text-type annotation shows only when it has words.
    return a.type == sgAnnotCross || !a.text.isEmpty();
}

QFont AnnotationLayer::annotationFont(int percent) const
{
    const ChartState& s = chart.state();
    QFont f(s.options.labelFont);
    // The percent is clamped to 10..1000. For example, a 9 pt label size at 150 gives 13.5 pt, and
    // 5 is raised to 10, giving 0.9 pt.
    f.setPointSizeF(ChartLayout::labelPointSize(s.options.fontSize) * std::clamp(percent, 10, 1000) / 100.0);
    return f;
}

QRectF AnnotationLayer::textRect(const GraphAnnotation& a, QPointF at) const
{
    const QFontMetricsF fm(annotationFont(chart.state().graphAnnotationTextSize));
    // '\r' becomes '\n' so Qt lays the text out as lines. drawGraphAnnotations does the same, so
    // the hit box matches the drawn text.
    const QString text = QString(a.text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QRectF box = fm.boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, text);
    // A cross's words start HotSpotRadius + 3 right of the anchor, past the cross's arm. Plain
    // text starts at the anchor. Both are centred vertically on it.
    const double left = at.x() + (a.type == sgAnnotCross ? ChartView::HotSpotRadius + 3 : 0);
    return QRectF(left, at.y() - box.height() / 2, box.width(), box.height());
}

std::optional<QColor> AnnotationLayer::haloFor(const QColor& mark, const QColor& background)
{
    const auto luma = [](const QColor& c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); };
    // Example: a black mark on black differs by 0, so it gets a halo of (220,220,220) because the
    // ground's luma is under 128. Pure red (luma about 76) on black also gets one, since 76 < 80.
    if (std::abs(luma(mark) - luma(background)) >= 80)
        return std::nullopt;
    return luma(background) < 128 ? QColor(220, 220, 220) : QColor(40, 40, 40);
}

void AnnotationLayer::drawGraphAnnotations(QCPPainter* painter, const ChartState& s)
{
    painter->setFont(annotationFont(s.graphAnnotationTextSize));
    const QColor background = colorOf(s.graphBackColor);
    for (const GraphAnnotation& a : s.graphAnnotations) {
        if (!isVisible(a))
            continue;
        const QPointF p = chart.graphToPixel({a.x, a.y}, 0);
        const QColor color = colorOf(a.color);
        const std::optional<QColor> halo = haloFor(color, background);
        if (a.type == sgAnnotCross) {
            const QLineF across(QPointF(p.x() - ChartView::HotSpotRadius, p.y()), QPointF(p.x() + ChartView::HotSpotRadius, p.y()));
            const QLineF down(QPointF(p.x(), p.y() - ChartView::HotSpotRadius), QPointF(p.x(), p.y() + ChartView::HotSpotRadius));
            if (halo) {
                // The 3.5-wide halo goes first and the 1.5-wide cross is drawn over it, leaving an
                // outline of one pixel each side.
                painter->setPen(QPen(*halo, 3.5, Qt::SolidLine, Qt::SquareCap));
                painter->drawLine(across);
                painter->drawLine(down);
            }
            painter->setPen(QPen(color, 1.5));
            painter->drawLine(across);
            painter->drawLine(down);
        }
        if (!a.text.isEmpty()) {
            const QString text = QString(a.text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            const QRectF box = textRect(a, p);
            if (halo) {
                painter->setPen(*halo);
                // The halo text is drawn at the eight one-pixel offsets, then the real text on
                // top, giving an outline around each glyph.
                for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1),
                                             QPointF(-1, -1), QPointF(1, 1), QPointF(-1, 1), QPointF(1, -1)})
                    painter->drawText(box.translated(offset), Qt::AlignLeft | Qt::AlignTop, text);
            }
            painter->setPen(color);
            painter->drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
}

// A limit across the axis of its channel, dashed, in a tone of the
// channel's colour nearer the ground's contrast (lighter on black): on
// the curve it watches it must not read as a piece of that curve.
void AnnotationLayer::drawLimitLines(QCPPainter* painter, const ChartState& s)
{
    const QColor ground = colorOf(s.graphBackColor);
    for (const LimitLine& line : s.limitLines) {
        // Limits of subsets outside 0..subsets-1 are skipped, as is a value whose pixel is not
        // finite or falls outside its axis area.
        if (line.subset < 0 || line.subset >= s.subsets)
            continue;
        const int axis = view.rectOfSubset(line.subset);
        const QRect area = chart.axisArea(axis);
        const double py = chart.graphToPixel({0, line.y}, axis).y();
        if (!std::isfinite(py) || py < area.top() || py > area.bottom())
            continue;
        // Example: blue (0,0,255) on a black ground moves 0.45 toward white. int(0 + 255·0.45 +
        // 0.5) = 115, so the line is drawn in (115,115,255).
        QPen pen(ChartColor::towardContrast(subsetColor(s, line.subset), ground, LimitToneShare), 1.5,
                 Qt::CustomDashLine, Qt::FlatCap);
        // Qt measures dash patterns in pen widths, so with width 1.5 this is 6 pixels on and 4.5
        // off.
        pen.setDashPattern({4, 3});
        painter->setPen(pen);
        painter->drawLine(QPointF(area.left(), py), QPointF(area.right(), py));
    }
}

// An alarm's beginning: a solid line down its channel's axis under a
// filled triangle, with its words; its end: a dotted line under an open one.
// The words stand right of the line, or left of it where the plot ends
// first, in a tone of the channel's colour that the ground lets read.
void AnnotationLayer::drawAlarmMarks(QCPPainter* painter, const ChartState& s)
{
    painter->setFont(annotationFont(s.lineAnnotationTextSize));
    const QFontMetricsF metrics(painter->font());
    const double ascent = metrics.ascent();
    const QColor ground = colorOf(s.graphBackColor);
    for (const AlarmMark& mark : s.alarmMarks) {
        if (mark.subset < 0 || mark.subset >= s.subsets)
            continue;
        const int axis = view.rectOfSubset(mark.subset);
        const QRect area = chart.axisArea(axis);
        const double px = chart.graphToPixel({mark.x, 0}, axis).x();
        if (!std::isfinite(px) || px < area.left() || px > area.right())
            continue;
        const QColor color = subsetColor(s, mark.subset);
        // A beginning is drawn solid and an end dotted. The filled or open triangle below repeats
        // the same difference at the axis top.
        painter->setPen(QPen(color, 1, mark.begins ? Qt::SolidLine : Qt::DotLine));
        painter->drawLine(QPointF(px, area.top()), QPointF(px, area.bottom()));
        const double top = area.top();
        // The triangle is 10 pixels wide and 7 tall, pointing down from the axis top. MarkTextGap
        // 7 puts the words 2 pixels clear of its half-width of 5.
        const QPolygonF triangle({QPointF(px - 5, top), QPointF(px + 5, top), QPointF(px, top + 7)});
        painter->setPen(QPen(color, 1));
        painter->setBrush(mark.begins ? QBrush(color) : QBrush(Qt::NoBrush));
        painter->drawPolygon(triangle);
        // The brush is reset so nothing drawn later with this painter picks up the fill.
        painter->setBrush(Qt::NoBrush);
        if (mark.begins && !mark.text.isEmpty()) {
            const double width = metrics.horizontalAdvance(mark.text);
            double left = px + MarkTextGap;
            // Example: px 500, text width 80, area right 550. Since 507 + 80 > 550, the words move
            // left to max(area.left + 1, 500 − 7 − 80 = 413).
            if (left + width > area.right())
                left = std::max(double(area.left()) + 1, px - MarkTextGap - width);
            painter->setPen(ChartColor::readableOn(color, ground));
            painter->drawText(QPointF(left, top + ascent + 1), mark.text);
        }
    }
}

void AnnotationLayer::drawVertLines(QCPPainter* painter, const ChartState& s)
{
    // Vertical lines span the whole plotting area and use axis 0's x, unlike alarm marks, which
    // stay within their channel's axis area.
    const QRect area = view.plottingArea();
    painter->setFont(annotationFont(s.lineAnnotationTextSize));
    for (const VertLineAnnotation& line : s.vertLineAnnotations) {
        const double px = chart.graphToPixel({line.x, 0}, 0).x();
        if (px < area.left() || px > area.right())
            continue;
        const QColor color = colorOf(line.color);
        painter->setPen(QPen(color, 1, Qt::DashLine));
        painter->drawLine(QPointF(px, area.top()), QPointF(px, area.bottom()));
        if (!line.text.isEmpty()) {
            painter->setPen(color);
            painter->drawText(QPointF(px + 3, area.top() + QFontMetricsF(painter->font()).ascent() + 2), line.text);
        }
    }
}
