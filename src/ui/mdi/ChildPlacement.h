#pragma once
// Where a new child window opens: in the room beside the front panel, so that
// it does not cover the panel's keys, cascaded a title bar's height down and
// right of the windows already there, as the real-time graph opens beside it.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QMdiSubWindow;

namespace ChildPlacement {

// The part of `client` right of `panel`; all of `client` when there is no
// panel (an invalid rectangle) or the part would be narrower than `leastWidth`.
QRect roomBeside(const QRect& client, const QRect& panel, int leastWidth);

// A place of `wanted` size (shrunk to fit, never below `least`) in `room`: the
// first cascade position, `step` apart, that no window holds yet (`taken`,
// their top-left corners); back at the first once the cascade has run across
// half the room or a window of `least` size would stick out of it.
QRect cascade(const QRect& room, QSize wanted, QSize least, const QList<QPoint>& taken, int step);

// Puts `frame` into the room beside the front panel of its area, cascaded
// after the other windows, at `wanted` size where the room allows.
void placeBesidePanel(QMdiSubWindow& frame, QSize wanted);

} // namespace ChildPlacement
