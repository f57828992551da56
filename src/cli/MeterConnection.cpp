/*
 * Finds a meter for the command line and keeps it talking. connect() takes the requested port, or
 * every port the program lists when none was given, and opens each once so that any it cannot use
 * is named with its reason. It hands the usable ones to the MeterLink probe and starts the
 * one-second timer the link runs on. While that runs, the decoded-frame handler keeps the latest
 * frame and a frame count, which waitForFrame polls. Status changes become linkChanged signals
 * only when the online state flips.
 */
#include "MeterConnection.h"

#include "Console.h"
#include "link/PortAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cerrno>

namespace {
// One second between timer ticks: the pace at which the link is driven once connect() starts the
// timer.
constexpr int TickMs = 1000;
} // namespace

MeterConnection::MeterConnection(const QString& port)
    : requestedPort(port)
    , appSettings(AppSettings::load())
    , meterLink(appSettings, timer)
{
    timer.setInterval(TickMs);
    // A coarse timer may tick 5 % early: two samples would share a printed second.
    timer.setTimerType(Qt::PreciseTimer);
    // Every status goes through followStatus, which reports only changes of the online state.
    QObject::connect(&meterLink, &MeterLink::statusChanged, this, &MeterConnection::followStatus);
    // The latest frame is kept for callers; framesSeen only grows, and waitForFrame compares it
    // against a count taken earlier.
    QObject::connect(&meterLink, &MeterLink::frameDecoded, this, [this](const LiveFrame& frame) {
        latestFrame = frame;
        ++framesSeen;
    });
}

void MeterConnection::followStatus(const LinkStatus& status)
{
    // Searching statuses come while ports are probed; they are skipped, so a probe neither sets
    // nor flips the online state.
    if (status.state == LinkState::Searching)
        return;
    const bool up = status.online();
    // The first status only records the state; from then on a flip is printed and signalled. For
    // example, online true then a status that is not online prints the no-frames line and emits
    // linkChanged(false).
    if (online && *online != up) {
        if (up)
            cli::error(QStringLiteral("the meter on %1 answers again").arg(status.device));
        else
            cli::error(QStringLiteral("no live frames from the meter on %1; asking it to start again").arg(status.device));
        emit linkChanged(up);
    }
    online = up;
}

MeterConnection::~MeterConnection()
{
    // The timer is stopped first, so no tick reaches the link while its receiver is detached and
    // both ports close.
    timer.stop();
    meterLink.detachReceiver();
    meterLink.Comm1.Close();
    meterLink.Comm2.Close();
}

QStringList MeterConnection::programPorts()
{
    QStringList ports;
    TComPort::ListPorts(ports);
    return ports;
}

bool MeterConnection::checkUsable(const QString& device)
{
    TComPort port;
    try {
        port.setDeviceName(device);
        port.Open();
        return true;
    } catch (const EComError& e) {
        if (PortAccess::isPermissionDenied(e.code()))
            cli::error(PortAccess::permissionHint(device));
        else if (PortAccess::isInUse(e.code()))
            cli::error(PortAccess::inUseText(device));
        else if (e.code() == ENOENT)
            cli::error(QStringLiteral("there is no serial port %1").arg(device));
        else
            cli::error(QStringLiteral("the serial port %1 cannot be opened: %2").arg(device, e.message()));
        return false;
    }
}

int MeterConnection::connect()
{
    // An empty --port means every port the program lists is tried.
    const QStringList ports = requestedPort.isEmpty() ? programPorts() : QStringList{requestedPort};
    // Ports that cannot be opened are named with the reason; the probe skips them.
    QStringList usable;
    for (const QString& port : ports) {
        if (checkUsable(TComPort::devicePathFor(port)))
            usable << port;
    }
    if (usable.isEmpty()) {
        // With ports found but none usable, checkUsable has already named each one's reason, so
        // only the exit code is added here.
        if (ports.isEmpty())
            cli::error(QStringLiteral("no serial port found"));
        return cli::NoMeter;
    }
    // Only ports that opened are probed.
    meterLink.Ports.setPorts(usable);

    meterLink.ProbePorts();
    if (!meterLink.Connected) {
        if (requestedPort.isEmpty())
            cli::error(QStringLiteral("no meter answered on %1").arg(usable.join(QStringLiteral(", "))));
        else
            cli::error(QStringLiteral("no meter answered on %1").arg(TComPort::devicePathFor(requestedPort)));
        return cli::NoMeter;
    }
    // The timer starts only after a meter answered; on every failure it stays stopped.
    timer.start();
    return cli::Done;
}

bool MeterConnection::waitForFrame(int ms)
{
    // Frames are counted from this call on. With ms at 0 or below the loop never runs and the
    // result is false.
    const int before = framesSeen;
    QElapsedTimer waited;
    waited.start();
    while (framesSeen == before && waited.elapsed() < ms)
        MeterLink::WaitMs(10);
    return framesSeen != before;
}
