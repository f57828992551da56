#pragma once
// Keeps Comm1 on the meter's own USB adapter: notes the adapter's lasting
// name (/dev/serial/by-id) whenever the port opens, and after a lost link
// opens the old device name again only while it still leads to that adapter,
// else follows the adapter to whatever device name it came back under.

#include "link/ComPort.h"
#include "link/SystemView.h"

#include <QString>

class AdapterFollower {
public:
    // `names` is read at each call: whoever owns it may replace it.
    AdapterFollower(TComPort& port, const SystemView& names);

    // Opens the port and notes the lasting name of the adapter behind it.
    bool openNoting();
    // The port leads to an adapter not yet noted (its name was set anew).
    void forget() { adapter.clear(); }
    // The /dev/serial/by-id name of the adapter the port was last opened on
    // (its device path when it has none).
    const QString& lastingName() const { return adapter; }
    // After a lost link: reopens the port on its old name while that still
    // leads to the adapter it had, else follows that adapter, or the one
    // `remembered` names (the settings' LastConnectedPortName).
    bool reopen(const QString& remembered);

private:
    // Opens the port, ignoring a failure; true when it is open afterwards.
    bool tryOpen();
    // The adapter named `lasting` came back under another device name: the
    // port moves there. False when there is nothing to follow or it does not open.
    bool follow(const QString& lasting);

    TComPort& port;
    const SystemView& names;
    // After two adapters were unplugged, the other one may get the old
    // device name: opening it then must not count as the meter's port found again.
    QString adapter;
};
