#pragma once
// Keeps the front panel's frame window inside the height of the main
// window's client area. The face keeps its size: a client area shorter than
// the face gets a panel that scrolls, its scroll bar beside the face, so the
// user sees that there is more below.

#include <QObject>
#include <QSize>

class QMdiSubWindow;
class QScrollArea;

class PanelFrameFit : public QObject {
public:
    // Lives as long as `frame`, which owns `scroller`.
    PanelFrameFit(QMdiSubWindow& frame, QScrollArea& scroller);

    // The frame's size for a client area `roomHeight` high: the whole face
    // when it fits, else as high as the room and wider by the scroll bar.
    static QSize frameSize(int roomHeight, int scrollBarWidth);

    // The least height of the panel's window, on the smallest client area.
    static constexpr int LeastHeight = 60;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    QMdiSubWindow& frame;
    QScrollArea& scroller;
};
