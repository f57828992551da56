#pragma once
// The chart keeps colours as Windows colour references (0x00BBGGRR), which
// the graph file stores; the windows draw with QColor.

#include <QColor>
#include <algorithm>
#include <cmath>

namespace ChartColor {

// Windows colour reference 0x00BBGGRR to a colour, and back.
inline QColor fromRef(int ref)
{
    const auto v = static_cast<quint32>(ref);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

inline int toRef(const QColor& c)
{
    return int(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

// Perceived brightness, 0 to 255.
inline double luma(const QColor& c)
{
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
}

// `color` moved by `share` (0 to 1) toward white on a dark ground, toward
// black on a light one.
inline QColor towardContrast(const QColor& color, const QColor& ground, double share)
{
    const int target = luma(ground) < 128 ? 255 : 0;
    const auto mix = [&](int v) { return int(v + (target - v) * share + 0.5); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

// `color`, or the least move of it toward the ground's contrast that makes
// words in it readable on `ground` (dark blue on black is not).
inline QColor readableOn(const QColor& color, const QColor& ground)
{
    constexpr double LeastContrast = 130;
    const double needed = LeastContrast - std::abs(luma(color) - luma(ground));
    if (needed <= 0)
        return color;
    const double room = std::abs((luma(ground) < 128 ? 255.0 : 0.0) - luma(color));
    return towardContrast(color, ground, room > 0 ? std::min(1.0, needed / room) : 0.0);
}

} // namespace ChartColor
