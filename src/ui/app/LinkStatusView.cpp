/*
 * Shows each LinkStatus in the status bar's widgets and, through Hooks, tells the owner when the
 * meter starts or stops answering. show ignores Searching states and keeps `offline` so that the
 * hook and the status-bar message run only on a change. A NoMeter status with ports that would not
 * open goes to tellUnopened.
 */
#include "app/LinkStatusView.h"

#include "app/MeterControls.h"
#include "link/PortAccess.h"
#include "prompts/Prompts.h"

#include <QLabel>
#include <QStatusBar>
#include <QStringList>
#include <QToolButton>

LinkStatusView::LinkStatusView(Widgets widgets, Hooks linkHooks, QObject* parent)
    : QObject(parent)
    , w(widgets)
    , hooks(std::move(linkHooks))
{
}

void LinkStatusView::show(const LinkStatus& status)
{
    // While a search is in progress the last shown state stays, so a probe does not flip the
    // labels.
    if (status.state == LinkState::Searching)
        return;
    w.device->setText(status.device);
    w.connection->setText(status.online() ? QStringLiteral("On Connection") : QStringLiteral("Off Connection"));
    w.noMeter->setVisible(!status.online());
    // The two values are equal only when the online state has just changed; `offline` starts
    // false, so an offline first status reports a change and an online one does not.
    if (offline == status.online()) {
        offline = !status.online();
        hooks.onlineChanged(status.online());
        const QString why = MeterControls::connectMeterFirst();
        if (offline)
            w.bar->showMessage(why);
        else if (w.bar->currentMessage() == why)
            w.bar->clearMessage();
    }
    if (status.state == LinkState::NoMeter && !status.unopened.isEmpty())
        tellUnopened(status.unopened);
}

void LinkStatusView::tellUnopened(const QList<UnopenedPort>& ports)
{
    // A port the account may not open does not matter when the meter answers on another.
    QStringList reasons;
    QString inUse;
    for (const UnopenedPort& port : ports) {
        const bool held = PortAccess::isInUse(port.errorCode);
        const QString reason = held ? PortAccess::inUseText(port.device) : PortAccess::permissionHint(port.device);
        // Ports that give the same reason are listed once. The first in-use reason goes to the
        // status bar even after the message has already been shown.
        if (!reasons.contains(reason))
            reasons << reason;
        if (held && inUse.isEmpty())
            inUse = reason;
    }
    if (!inUse.isEmpty())
        w.bar->showMessage(inUse);
    if (portHintShown || reasons.isEmpty())
        return;
    portHintShown = true;
    hooks.beforeMessage();
    Prompts::current().information(QStringLiteral("No meter found.\n\n") + reasons.join(QStringLiteral("\n\n")));
}
