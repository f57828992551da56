#pragma once
// Shared pieces of the link tests: a listener that records what the link tells,
// a fixture that wires a MeterLink to it, a raw pseudo-terminal, and frames.

#include "link/MeterLink.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <map>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <ostream>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Records what the link tells through its signals.
struct LinkWatch {
    explicit LinkWatch(MeterLink& link)
    {
        QObject::connect(&link, &MeterLink::statusChanged, [this](const LinkStatus& s) {
            statuses << s;
            if (s.state != LinkState::Searching)
                noConnectionVisible = s.offline();
        });
        QObject::connect(&link, &MeterLink::liveFramesStopped, [this] { noConnectionVisible = true; });
        QObject::connect(&link, &MeterLink::frameDecoded, [this](const LiveFrame& f, bool previousHold) {
            frames << f;
            previousHolds << previousHold;
        });
        QObject::connect(&link, &MeterLink::sampleDue,
                         [this](TDateTime t, const MeterLink::Readings& r) { samples.append({t, r}); });
    }
    // The state last told, Searching before any.
    LinkStatus status() const { return statuses.isEmpty() ? LinkStatus{} : statuses.last(); }
    QList<LinkState> states() const
    {
        QList<LinkState> all;
        for (const LinkStatus& s : statuses)
            all << s.state;
        return all;
    }

    QList<LinkStatus> statuses;
    // The front panel's "No Connection": shown while offline and in command mode.
    bool noConnectionVisible = false;
    QList<LiveFrame> frames;
    QList<bool> previousHolds;
    QList<std::pair<TDateTime, MeterLink::Readings>> samples;
};

struct LinkFixture {
    AppSettings settings;
    QTimer mainTimer;
    MeterLink link{settings, mainTimer};
    LinkWatch seen{link};
    LinkFixture() { link.ProbeReplyMs = 60; }
};

// A pseudo-terminal of the test's own: the test plays the device on `master`.
class RawPty {
public:
    RawPty()
    {
        char name[256] = {};
        ::openpty(&master, &slave, name, nullptr, nullptr);
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        path = QString::fromLocal8Bit(name);
    }
    ~RawPty() { hangUp(); }
    RawPty(const RawPty&) = delete;
    RawPty& operator=(const RawPty&) = delete;

    void write(const QByteArray& bytes) { [[maybe_unused]] auto n = ::write(master, bytes.constData(), bytes.size()); }
    QByteArray readAll()
    {
        QByteArray out;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0)
            out.append(buf, int(n));
        return out;
    }
    // The device goes away: the terminal side hangs up.
    void hangUp()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
        slave = master = -1;
    }

    int master = -1;
    int slave = -1;
    QString path;
};

// A live frame with a correct checksum: status bytes and the seven reading words.
inline QByteArray liveFrame(quint8 statusA, quint8 statusB, std::array<quint16, 8> words = {},
                            std::array<quint8, 12> stamps = {})
{
    QByteArray f(33, '\0');
    f[0] = 0x02;
    f[1] = char(statusA);
    f[2] = char(statusB);
    for (int i = 0; i < 8; ++i) {
        f[3 + 2 * i] = char(words[i] >> 8);
        f[4 + 2 * i] = char(words[i] & 0xFF);
    }
    for (int i = 0; i < 12; ++i)
        f[19 + i] = char(stamps[i]);
    quint8 sum = 0;
    for (int i = 1; i <= 30; ++i)
        sum = quint8(sum + quint8(f[i]));
    f[31] = char(sum);
    f[32] = 0x03;
    return f;
}
