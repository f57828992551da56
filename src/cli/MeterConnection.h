#pragma once
// The live link as the command-line program holds it: the same MeterLink as
// the program's main window, its state told on the console. It
// probes like the program's start-up (or asks only the port given), keeps
// the live frames coming with MainTimer and reconnects after a lost link.

#include "app/Settings.h"
#include "link/MeterLink.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <optional>

class MeterConnection : public QObject {
    Q_OBJECT
public:
    // `port`: a port name or path; empty to probe every port the program would list.
    explicit MeterConnection(const QString& port);
    ~MeterConnection() override;

    // Finds the meter and starts the live link; returns cli::Done or cli::NoMeter
    // after saying why on stderr.
    int connect();
    // Processes events until a live frame has come, at most `ms`; true when one came.
    bool waitForFrame(int ms);

    MeterLink& link() { return meterLink; }
    QTimer& mainTimer() { return timer; }
    AppSettings& settings() { return appSettings; }
    // The latest decoded frame, once one came.
    const std::optional<LiveFrame>& lastFrame() const { return latestFrame; }

    // The ports the program would list, in its order.
    static QStringList programPorts();
    // Tries to open `device` (a path) and says on stderr why it cannot be
    // used: missing, held by another program, or not permitted. True when it opens.
    static bool checkUsable(const QString& device);

signals:
    // The link was lost, or is back (told on stderr first).
    void linkChanged(bool connected);

private:
    // Tells on stderr when the link is lost and when it is back.
    void followStatus(const LinkStatus& status);

    QString requestedPort;
    AppSettings appSettings;
    QTimer timer;
    MeterLink meterLink;
    std::optional<LiveFrame> latestFrame;
    int framesSeen = 0;
    std::optional<bool> online;  // since the probe's answer
};
