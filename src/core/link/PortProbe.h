#pragma once
// The start-up search for the meter: every listed port is asked "K" in turn
// on Comm1 (the port last used first, wherever the system has put it in the
// list this time), and the first whose reply names a model is the meter's.
// Ports that do not open leave the list, except one another program holds;
// those this account may not open, or another program holds, are noted.

#include "link/ComPort.h"
#include "link/CommandFrame.h"
#include "link/LinkStatus.h"
#include "link/PortList.h"

#include <QByteArray>
#include <QString>

class PortProbe {
public:
    struct Outcome {
        int model = 0;                // 612 or 618; 0 when no meter answered
        int port = -1;                // the meter's entry in the list
        QString portInUse;            // the first port another program held
        QList<UnopenedPort> unopened;
    };

    // The model code in an identify reply: 612 or 618 when its first four
    // bytes name one (612 wins when both appear), else 0.
    static int modelFromIdentity(const QByteArray& reply);

    // `comm1` reports its failures into `lastError` and `lastText` (its OnError).
    PortProbe(TComPort& comm1, PortList& ports, int& lastError, const QString& lastText);

    // Asks the ports with `identify`, `first` (an entry, or -1) before the
    // others, waiting `replyMs` for each reply. Comm1 stays open on the
    // meter's port when one answers; it is closed otherwise.
    Outcome ask(const TCommandFrame& identify, int first, int replyMs);

private:
    // Points Comm1 at entry `index` and selects it in the list.
    void select(int index);

    TComPort& comm1;
    PortList& ports;
    int& lastError;
    const QString& lastText;
};
