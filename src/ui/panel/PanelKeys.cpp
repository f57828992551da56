// Sends the front panel's key commands, from the mouse and the keyboard.
#include "panel/PanelKeys.h"

#include "app/Clock.h"
#include "panel/KeyCommands.h"
#include "panel/PanelLink.h"
#include "prompts/Prompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

// Waits until the link is free, then writes the key's frame if a meter is
// connected and beeps. Touches only the link, which outlives the panel, so a
// panel closed during one of the waits does no harm.
void sendWhenFree(PanelLink& link, char letter, bool waitForMainTimer)
{
    const QByteArray frame = KeyCommands::frame(letter);
    if (waitForMainTimer && link.sendingCommand())
        link.waitMs(100);
    // A bound, not a delay: ends as soon as the receiver is idle.
    const qint64 start = Clock::current().tickMs();
    while (link.inReceive() && Clock::current().tickMs() - start < 3000)
        link.waitMs(10);
    if (link.connected()) {
        if (link.writeCommand(frame))
            QApplication::beep();
    }
}

} // namespace

PanelKeys::PanelKeys(PanelLink& panelLink)
    : link(panelLink)
{
    timer.setObjectName(QStringLiteral("MMATimer"));
    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, &PanelKeys::maxMinAvgTick);
}

void PanelKeys::command(char letter)
{
    sendWhenFree(link, letter, true);
}

void PanelKeys::maxMinAvgDown()
{
    pressed = true;
    ticks = 0;
    timer.start();
}

void PanelKeys::endPress()
{
    pressed = false;
    ticks = 0;
    timer.stop();
}

void PanelKeys::maxMinAvgTick()
{
    ++ticks;
    if (ticks <= 2)
        return;
    // The long press fires once: end it before the waits of the send, so a
    // tick or a release handled during them cannot send a second command.
    endPress();
    sendWhenFree(link, KeyCommands::LeaveMaxMinAvgModes, true);
}

void PanelKeys::maxMinAvgUp()
{
    if (!link.connected()) {
        // The timer, if running, ends on its third tick without sending.
        Prompts::current().information(QStringLiteral("No Connection"));
        return;
    }
    QPointer<PanelKeys> alive(this);
    if (link.sendingCommand())
        link.waitMs(100);
    if (!alive || !pressed)
        return;   // the panel closed meanwhile, or the long press has fired
    endPress();
    sendWhenFree(link, KeyCommands::NextMaxMinAvgMode, false);
}

bool PanelKeys::keyPress(QKeyEvent* event)
{
    // Keyboard access to the keys: the letters of their names.
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    if (event->isAutoRepeat()) {
        event->accept();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_H: command(KeyCommands::Hold); break;
    case Qt::Key_R: command(KeyCommands::Rec); break;
    case Qt::Key_C: command(KeyCommands::CelsiusFahrenheit); break;
    case Qt::Key_T: command(KeyCommands::T1MinusT2); break;
    case Qt::Key_M:
        mKeyDown = true;
        maxMinAvgDown();
        break;
    default: return false;
    }
    event->accept();
    return true;
}

bool PanelKeys::keyRelease(QKeyEvent* event)
{
    if (event->key() != Qt::Key_M || event->isAutoRepeat() || !mKeyDown)
        return false;
    mKeyDown = false;
    event->accept();
    maxMinAvgUp();
    return true;
}
