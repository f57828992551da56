/*
 * Builds a TfrmPanel in isolation for gtest, with a FakePanelLink that logs every ten-byte command
 * and every wait instead of talking to a meter. Each waitMs call moves the shared FakeClock
 * forward and then runs duringWait, so a test can act at a given point in a wait. PanelFixture
 * owns the clock, the prompts, the link, the timer, the battery pictures and the blink state, and
 * passes them to the panel through PanelHost. Its accessors return the four row labels in row
 * order T1 to T4, for table-driven checks.
 */
#pragma once
// A front panel on its own, with a scripted meter link, the main window's
// MaxMinTimer and battery pictures, and a fake clock that the link's waits move.

#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "UserNumber.h"
#include "link/LiveFrame.h"
#include "panel/KeyCommands.h"
#include "panel/UPanel.h"

#include <QLabel>
#include <QList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The public flags start as a connected link that is idle, and tests change them directly to put
// the panel in other link states.
class FakePanelLink : public PanelLink {
public:
    explicit FakePanelLink(FakeClock& clock) : clock(clock) {}

    bool isConnected = true;
    bool isSendingCommand = false;
    bool isInReceive = false;
    QList<QByteArray> written;
    QList<int> waits;
    std::function<void()> duringWait;   // runs inside every wait, like a message loop

    bool connected() const override { return isConnected; }
    bool sendingCommand() const override { return isSendingCommand; }
    bool inReceive() const override { return isInReceive; }
    // The clock is advanced before duringWait runs, so the callback already sees the time after
    // the wait.
    void waitMs(int ms) override
    {
        waits << ms;
        clock.advance(ms);
        if (duringWait)
            duringWait();
    }
    // Every write succeeds; the frame is kept as given, in order, for letters() and for direct
    // checks.
    bool writeCommand(const QByteArray& tenBytes) override { written << tenBytes; return true; }

    // The letters of the frames written so far.
    QString letters() const
    {
        QString text;
        // Reads byte 1 of each frame, so every recorded frame must be at least two bytes long.
        for (const QByteArray& frame : written)
            text += QLatin1Char(frame.at(1));
        return text;
    }

private:
    // A reference, so the clock must outlive the link; the fixture declares clock first for that
    // reason.
    FakeClock& clock;
};

// One picture per battery level (index 0 to 3), each a separate pixmap so its cacheKey identifies
// the level.
inline QPixmap solidPixmap(Qt::GlobalColor color)
{
    QPixmap pixmap(22, 11);
    pixmap.fill(color);
    return pixmap;
}

class PanelFixture : public ::testing::Test {
protected:
    PanelFixture()
        : scopedClock(clock)
        , scopedPrompts(prompts)
        , link(clock)
        , batteries{solidPixmap(Qt::red), solidPixmap(Qt::yellow), solidPixmap(Qt::green), solidPixmap(Qt::blue)}
    {
        // 500 ms is the blink period that the remainingTime check in the MAX/MIN test measures
        // against.
        maxMinTimer.setInterval(500);
        // panel is declared last, so it is built after everything it is handed and destroyed
        // before any of it.
        panel = std::make_unique<TfrmPanel>(PanelHost{link, maxMinTimer, batteries, blink});
    }

    // isVisibleTo the panel checks the widget's own visibility chain, so it works even though the
    // panel is never shown on screen.
    bool shown(const QWidget* widget) const { return widget->isVisibleTo(panel.get()); }
    QString valueText(int row) const { return values()[row]->text(); }
    std::array<QLabel*, 4> names() const { return {panel->lblT1, panel->lblT2, panel->lblT3, panel->lblT4}; }
    std::array<QLabel*, 4> values() const
    {
        return {panel->lblT1Value, panel->lblT2Value, panel->lblT3Value, panel->lblT4Value};
    }
    std::array<QLabel*, 4> celsiusMarks() const { return {panel->imgT1C, panel->imgT2C, panel->imgT3C, panel->imgT4C}; }
    std::array<QLabel*, 4> fahrenheitMarks() const { return {panel->imgt1F, panel->imgT2F, panel->imgT3F, panel->imgT4F}; }

    FakeClock clock;
    ScopedClock scopedClock;
    FakePrompts prompts;
    ScopedPrompts scopedPrompts;
    FakePanelLink link;
    QTimer maxMinTimer;
    std::array<QPixmap, 4> batteries;
    MaxMinBlink blink;
    std::unique_ptr<TfrmPanel> panel;
};
