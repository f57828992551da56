#pragma once
// The front panel's keys: each sends its command to the meter once the link
// is free; MAX/MIN/AVG tells a click from a long press by its timer; the
// letters H, R, C, T and M press the keys from the keyboard.

#include <QObject>
#include <QTimer>

class PanelLink;
class QKeyEvent;

class PanelKeys : public QObject {
    Q_OBJECT
public:
    explicit PanelKeys(PanelLink& link);

    // Sends one key command: waits for the link to be free, writes if connected, beeps.
    void command(char letter);

    // MAX/MIN/AVG: released before the third tick of the timer it steps to the
    // next mode; held to the third tick it leaves the modes.
    void maxMinAvgDown();
    void maxMinAvgUp();
    void maxMinAvgTick();

    bool maxMinAvgPressed() const { return pressed; }
    int maxMinAvgTicks() const { return ticks; }
    QTimer& maxMinAvgTimer() { return timer; }
    const QTimer& maxMinAvgTimer() const { return timer; }

    // A key typed on the panel; false when it is none of the keys' letters.
    bool keyPress(QKeyEvent* event);
    bool keyRelease(QKeyEvent* event);

    // The panel closes: a press in progress sends nothing more.
    void stop() { timer.stop(); }

private:
    void endPress();

    PanelLink& link;
    QTimer timer;
    bool pressed = false;
    int ticks = 0;
    bool mKeyDown = false;   // M held on the keyboard
};
