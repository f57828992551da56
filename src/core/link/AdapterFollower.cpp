/*
 * Open the port and tell whether it took: tryOpen hides an aborted open, openNoting notes the
 * adapter's lasting name after each success, and reopen retries the old device name only while the
 * noted by-id link still leads to it. Otherwise follow moves the port to wherever that link, or
 * the remembered one, now leads.
 */
#include "link/AdapterFollower.h"

#include "link/LinkLog.h"

#include <QFileInfo>

namespace {
const QLatin1String ById("/dev/serial/by-id/");
}

AdapterFollower::AdapterFollower(TComPort& comPort, const SystemView& systemNames)
    : port(comPort)
    , names(systemNames)
{
}

bool AdapterFollower::tryOpen()
{
    try {
        port.Open();
    } catch (const EComAbort&) {
    }
    return port.Active();
}

bool AdapterFollower::openNoting()
{
    if (!tryOpen())
        return false;
    adapter = names.stablePortName(port.DeviceName());
    return true;
}

bool AdapterFollower::reopen(const QString& remembered)
{
    // The old name leads to another adapter now when the adapter's by-id
    // link leads elsewhere or is gone (the adapter is away).
    const bool sameAdapter = !adapter.startsWith(ById) || names.namesPort(adapter, port.DeviceName());
    // A noted name outside by-id cannot be checked, so the old device name is tried as before.
    if (sameAdapter && tryOpen())
        return true;
    if (!sameAdapter)
        qCDebug(linkLog).noquote() << "link:" << port.DeviceName() << "is no longer" << adapter;
    // The adapter noted at the last open goes first; the remembered settings name is the fallback.
    return follow(adapter) || follow(remembered);
}

bool AdapterFollower::follow(const QString& lasting)
{
    if (!lasting.startsWith(ById))
        return false;
    const QString device = QFileInfo(names.underRoot(lasting)).canonicalFilePath();
    // The device just tried, or a vanished link, gives nothing new to open.
    if (device.isEmpty() || device == QFileInfo(port.DeviceName()).canonicalFilePath())
        return false;
    qCDebug(linkLog).noquote() << "link:" << lasting << "is now" << device;
    port.setDeviceName(device);
    return openNoting();
}
