#pragma once
// Serves the event loop until a condition holds or the time is up: serial
// events, timers and queued signals all arrive while a test waits.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

// Returns whether `done` holds at the end.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return done();
}
