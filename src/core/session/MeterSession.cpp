/*
 * Wires the session's parts together: MainTimer ticks every second, the session reads the link's
 * connection and timer state and sets its RateTicks, and every run start, stop or discard copies
 * the session's running state into the link.
 */
#include "session/MeterSession.h"

MeterSession::MeterSession(QObject* parent)
    : QObject(parent)
{
    MainTimer.setInterval(1000);
    Session.setLink({[this] { return Link.Connected; },
                     [this] { return Link.InMainTimer; },
                     [this](int ticks) { Link.RateTicks = ticks; }});
    for (auto runChange : {&RealTimeSession::runStarted, &RealTimeSession::runStopped, &RealTimeSession::samplesDiscarded})
        connect(&Session, runChange, this, &MeterSession::followRun);
}

MeterSession::~MeterSession() = default;

void MeterSession::followRun()
{
    Link.setRealTimeRunning(Session.RealTimeRunning());
}
