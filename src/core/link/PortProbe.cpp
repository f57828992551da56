/*
 * Searches the listed ports for the meter through Comm1: ask opens each port in turn, writes the
 * identify frame, waits replyMs and hands up to eight reply bytes to modelFromIdentity. Ports that
 * fail to open leave the list unless another program holds them.
 */
#include "link/PortProbe.h"

#include "link/LinkLog.h"
#include "link/MeterLink.h"
#include "link/PortAccess.h"

#include <algorithm>

namespace {
// The identify reply buffer; only its first four bytes are looked at.
constexpr int ReplyBufferSize = 8;
}

int PortProbe::modelFromIdentity(const QByteArray& reply)
{
    if (reply.size() < 4)
        return 0;
    const QByteArray identity = reply.left(4);
    if (identity.contains("612"))
        return 612;
    return identity.contains("618") ? 618 : 0;
}

PortProbe::PortProbe(TComPort& port, PortList& list, int& error, const QString& text)
    : comm1(port)
    , ports(list)
    , lastError(error)
    , lastText(text)
{
}

void PortProbe::select(int index)
{
    ports.select(index);
    const QString text = ports.text(index);
    comm1.setDeviceName(text.isEmpty() ? QString() : TComPort::devicePathFor(text));
}

PortProbe::Outcome PortProbe::ask(const TCommandFrame& identify, int first, int replyMs)
{
    QStringList order = ports.ports();
    // Moving entry 2 to the front turns A,B,C,D into C,A,B,D; a first of 0 is already in front,
    // and -1 keeps the list's order.
    if (first > 0)
        order.move(first, 0);
    qCDebug(linkLog).noquote() << "probe: asking" << (order.isEmpty() ? QStringLiteral("no port") : order.join(QStringLiteral(", ")));
    Outcome outcome;
    for (const QString& text : std::as_const(order)) {
        const int portIndex = ports.indexOf(text);  // ports that failed to open have left the list
        select(portIndex);
        // Cleared before Open, so a failure that Comm1's error handler records belongs to this
        // port and not to an earlier one.
        lastError = 0;
        try {
            comm1.Open();
        } catch (const EComAbort&) {
        }
        // Open's EComAbort is swallowed above, so Active is what tells whether the port opened.
        if (!comm1.Active()) {
            qCDebug(linkLog).noquote() << "probe:" << comm1.DeviceName() << "does not open:" << lastText;
            const bool inUse = PortAccess::isInUse(lastError);
            if (inUse || PortAccess::isPermissionDenied(lastError))
                outcome.unopened.append({comm1.DeviceName(), lastError});
            if (inUse && outcome.portInUse.isEmpty())
                outcome.portInUse = text;
            // A port another program holds stays listed so it can still be chosen; later entries
            // are looked up by name, so this removal does not disturb the loop.
            if (!inUse)
                ports.remove(portIndex);
            continue;
        }
        QByteArray reply;
        try {
            comm1.Write(identify.data(), TCommandFrame::Size);
            MeterLink::WaitMs(replyMs);
            char buffer[ReplyBufferSize];
            // Never more than the buffer holds; further reply bytes stay in the port's input.
            const int waiting = std::min(comm1.InputCount(), ReplyBufferSize);
            reply = QByteArray(buffer, comm1.Read(buffer, waiting));
        } catch (const EComAbort&) {
            // A port that fails while asked is simply not the meter.
        }
        qCDebug(linkLog).noquote() << "probe:" << comm1.DeviceName() << "answers"
                                   << (reply.isEmpty() ? QStringLiteral("nothing") : LinkLog::hex(reply));
        if (const int model = modelFromIdentity(reply)) {
            outcome.model = model;
            outcome.port = portIndex;
            return outcome;
        }
        // Closed so the next port can be opened on the same Comm1; only the meter's port is
        // returned still open.
        comm1.Close();
    }
    return outcome;
}
