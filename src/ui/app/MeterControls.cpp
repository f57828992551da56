#include "app/MeterControls.h"

#include <QAction>
#include <QMenu>

QString MeterControls::connectMeterFirst()
{
    return QStringLiteral("Connect the meter first");
}

MeterControls::MeterControls(Actions actions, QObject* parent)
    : QObject(parent)
    , a(std::move(actions))
{
    apply();
}

void MeterControls::setLinkState(LinkState newState)
{
    state = newState;
    apply();
    // A meter that answers (again) leaves the samples of a stopped run clearable.
    if (state == LinkState::Connected)
        a.setClearEnabled(!running);
}

void MeterControls::setRunning(bool isRunning)
{
    running = isRunning;
    apply();
}

void MeterControls::apply()
{
    // Run needs a meter; a run goes on without one (its samples wait for it)
    // and can always be stopped. Load is refused only once a meter was lost:
    // after a start without one it answers for itself when used.
    const bool run = state == LinkState::Connected && !running;
    const bool load = state != LinkState::Lost;
    a.btnRun->setEnabled(run);
    a.Run1->setEnabled(run);
    a.btnStop->setEnabled(running);
    a.Stop1->setEnabled(running);
    a.btnDataLogger->setEnabled(load);
    a.DataLogger1->menuAction()->setEnabled(load);
    a.LoadData1->setEnabled(load);
    explain();
}

void MeterControls::explain()
{
    const bool offline = state == LinkState::Lost || state == LinkState::NoMeter;
    for (QAction* action : {a.btnRun, a.Run1, a.btnDataLogger, a.LoadData1}) {
        const bool why = offline && !action->isEnabled();
        action->setToolTip(QString());   // back to the hint the action's text gives
        if (why)
            action->setToolTip(action->toolTip() + QLatin1Char('\n') + connectMeterFirst());
        action->setStatusTip(why ? connectMeterFirst() : QString());
    }
}
