#pragma once
// Keeps every axis of a chart at least LeastArea pixels high, whatever room
// the fonts of its titles, legend and scales take: after each resize it
// measures the chart's layout and raises the chart's least height where an
// axis fell short, so that the window around it scrolls rather than squeeze
// an axis. It belongs to the chart.

#include <QObject>

class PESGraph;

class AxisRoomKeeper : public QObject {
public:
    static constexpr int LeastArea = 44;   // the least usable plot (40), with room to spare

    explicit AxisRoomKeeper(PESGraph& watched);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepRoom();

    PESGraph& chart;
};
