#pragma once
// The front panel: a picture of the meter's face that mirrors the meter's
// display frame by frame, and whose keys send the meter's key commands.

#include "link/LiveFrame.h"
#include "panel/MaxMinBlink.h"
#include "panel/PanelControls.h"
#include "panel/PanelDisplay.h"
#include "panel/PanelKeys.h"
#include "panel/PanelLink.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>

class QMdiSubWindow;
class QScrollArea;

// What the panel uses of the main window, which owns all of it and outlives
// every panel.
struct PanelHost {
    PanelLink& link;
    QTimer& maxMinTimer;                          // 500 ms, blinks MAX and MIN in mode 3
    const std::array<QPixmap, 4>& batteryBitmaps; // battery levels 0 to 3
    MaxMinBlink& blink;
};

// The controls on the face (PanelControls) are the panel's public members.
class TfrmPanel : public QWidget, public PanelControls {
    Q_OBJECT
public:
    explicit TfrmPanel(const PanelHost& host, QWidget* parent = nullptr);

    // Shows one decoded live frame. `previousHold` is the HOLD bit of the
    // frame before it: the values freeze from the second held frame on.
    void ShowLiveFrame(const LiveFrame& frame, bool previousHold);

    // What the display shows, as a screen reader reads it: "T1 23.4 °C, ..., HOLD".
    QString displayText() const { return shown.spoken(); }

    // The frame shows the channels in alarm (bit c: channel c), described by
    // `description`; the display goes on showing what the meter shows.
    void showChannelsInAlarm(unsigned channels, const QString& description);

    // Shows or hides both blinking marks (driven by MaxMinBlink).
    void showMaxMinMarks(bool shown);

    // Sends one key command: waits for the link to be free, writes if connected, beeps.
    void KeyCommand(char letter) { keys.command(letter); }

    // ---- Key handlers ----------------------------------------------------------
    void btnHOLDClick();
    void btnRecClick();
    void btnCFClick();
    void btnT1_T2Click();
    void btnMMAMouseDown() { keys.maxMinAvgDown(); }
    void btnMMAMouseUp() { keys.maxMinAvgUp(); }
    void MMATimerTimer() { keys.maxMinAvgTick(); }
    void btnCloseClick();

    bool mmaPressed() const { return keys.maxMinAvgPressed(); }
    int mmaTicks() const { return keys.maxMinAvgTicks(); }
    // The long press fires on the third tick of this timer (1000 ms normally).
    void setMmaTimerInterval(int ms) { keys.maxMinAvgTimer().setInterval(ms); }
    const QTimer& mmaTimer() const { return keys.maxMinAvgTimer(); }

    // Gives the panel's frame window its caption-less look, the face's size,
    // and no more height than the client area has.
    void fitFrame(QMdiSubWindow& frame);

signals:
    void activated();   // the panel became the active child window
    void closed();      // the panel is closing and frees itself

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void connectKeys();
    void FormActivate();
    void FormCloseQuery();
    void FormClose();
    void watchFrame();
    void frameStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
    QMdiSubWindow* frame() const;

    PanelHost host;
    PanelKeys keys;
    PanelDisplay shown;                // what the display shows now
    QScrollArea* scroller = nullptr;   // shows `face`, scrolling where the window is shorter
    QWidget* face = nullptr;           // the meter's face and all controls on it
};
