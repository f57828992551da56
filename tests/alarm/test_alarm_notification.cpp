// The alarm's desktop notification through a real session bus: a
// dbus-daemon of the test's own, a notification service that the test
// registers on it and that keeps what it was sent, and the program's
// notifier on a connection of its own, as it would be on a desktop.
#include "alarm/AlarmResponder.h"
#include "alarm/DesktopNotifier.h"
#include "app/Regional.h"
#include "support/ScopedEnvironment.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <map>

namespace {

// `dbus-daemon --session` on an address of its own (or on `listen`), ended with the test.
class SessionBus {
public:
    explicit SessionBus(const QString& listen = {})
    {
        daemon.setProgram(QStringLiteral("dbus-daemon"));
        daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                             QStringLiteral("--print-address=1")});
        if (!listen.isEmpty())
            daemon.setArguments(daemon.arguments() << QStringLiteral("--address=") + listen);
        daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon.start();
        if (!daemon.waitForStarted(10000))
            return;
        QDeadlineTimer deadline(10000);
        while (!daemon.canReadLine() && !deadline.hasExpired())
            daemon.waitForReadyRead(int(deadline.remainingTime()));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~SessionBus()
    {
        for (const QString& name : connections)
            QDBusConnection::disconnectFromBus(name);
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
    QDBusConnection connect(const QString& name)
    {
        connections << name;
        return QDBusConnection::connectToBus(address, name);
    }

    QProcess daemon;
    QString address;
    QStringList connections;
};

// What a notification service was sent.
struct Received {
    uint replacesId = 0;
    QString appName;
    QString summary;
    QString body;
    QVariantMap hints;
};

// The freedesktop notification service as a desktop provides it, keeping
// each notification instead of showing it: a notification replaces the one
// whose id it gives, and keeps that id.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    std::vector<Received> received;
    std::map<uint, Received> onScreen;   // by id
    uint lastId = 0;

    // Registered on a connection of `bus`.
    bool serve(QDBusConnection bus)
    {
        return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                  QDBusConnection::ExportAllSlots)
               && bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& /*icon*/, const QString& summary,
                const QString& body, const QStringList& /*actions*/, const QVariantMap& hints, int /*timeout*/)
    {
        received.push_back({replacesId, appName, summary, body, hints});
        const uint id = onScreen.count(replacesId) ? replacesId : ++lastId;
        onScreen[id] = received.back();
        return id;
    }
};

AlarmEvent highAlarm(bool begins, int channel = 0)
{
    AlarmEvent e;
    e.begins = begins;
    e.channel = channel;
    e.kind = AlarmKind::High;
    e.reading = begins ? 26.4 : 25.3;
    e.limit = 26.0;
    e.time = DateTime::fromQDateTime(QDateTime(QDate(2026, 12, 11), QTime(7, 37, 9)));
    return e;
}

} // namespace

TEST(AlarmNotification, TheServiceOnTheSessionBusGetsSummaryBodyAndUrgency)
{
    SessionBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon gave no address";
    QDBusConnection serviceSide = bus.connect(QStringLiteral("notification service"));
    ASSERT_TRUE(serviceSide.isConnected());
    NotificationService service;
    ASSERT_TRUE(service.serve(serviceSide));

    DesktopNotifier notifier(bus.connect(QStringLiteral("program")));
    QStringList unavailable;
    QObject::connect(&notifier, &DesktopNotifier::unavailable, [&](const QString& text) { unavailable << text; });
    AlarmResponder responder(notifier, {});
    responder.setActions({true, false, {}});

    struct Case {
        bool begins;
        const char* summary;
        const char* reading;
        int urgency;   // 2 critical: stays until dismissed; 1 normal
    };
    const Case cases[] = {
        {true, "Alarm T1 above 26.0 °C", "26.4", 2},
        {false, "Alarm over T1 above 26.0 °C", "25.3", 1},
    };
    for (const Case& c : cases) {
        const AlarmEvent event = highAlarm(c.begins);
        responder.respond(event);
        const size_t index = size_t(&c - cases);
        ASSERT_TRUE(waitUntil([&] { return service.received.size() > index; })) << c.summary;
        const Received& got = service.received[index];
        EXPECT_EQ(got.appName, QStringLiteral("TQ612"));
        EXPECT_EQ(got.summary, QString::fromUtf8(c.summary));
        EXPECT_EQ(got.body, QStringLiteral("%1 °C at %2").arg(QString::fromLatin1(c.reading),
                                                             Regional::dateTimeText(event.time)));
        EXPECT_EQ(got.hints.value(QStringLiteral("urgency")).toInt(), c.urgency);
    }
    EXPECT_TRUE(unavailable.isEmpty());
}

// Without a service, or without a bus at all, alarms go on without their
// notification, and the user is told once, not at each alarm.
TEST(AlarmNotification, NoServiceIsSaidOnceAndNothingElseFails)
{
    SessionBus bus;
    ASSERT_FALSE(bus.address.isEmpty());
    struct Case {
        const char* name;
        std::function<QDBusConnection()> connection;
    };
    const Case cases[] = {
        {"a bus without a notification service", [&] { return bus.connect(QStringLiteral("no service")); }},
        {"no bus", [] {
             return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                  QStringLiteral("no bus"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopNotifier notifier(c.connection());
        QStringList unavailable;
        QObject::connect(&notifier, &DesktopNotifier::unavailable, [&](const QString& text) { unavailable << text; });
        for (int i = 0; i < 3; ++i)
            notifier.notify(0, QStringLiteral("Alarm T1 above 26.0 °C"), QStringLiteral("26.4 °C"), true);
        ASSERT_TRUE(waitUntil([&] { return !unavailable.isEmpty(); }));
        waitUntil([] { return false; }, 300);   // the other answers come in too
        ASSERT_EQ(unavailable.size(), 1);
        EXPECT_TRUE(unavailable[0].startsWith(QStringLiteral(
            "Alarms are not shown as desktop notifications: no notification service answers (")))
            << unavailable[0].toStdString();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("no bus"));
}

// A channel that goes back and forth across its limit shows one notification,
// its latest state: each end replaces its beginning, and the next beginning
// that end. Events quicker than the service's answers too.
TEST(AlarmNotification, EachChannelHasOneNotificationThatTheNextReplaces)
{
    SessionBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon gave no address";
    NotificationService service;
    ASSERT_TRUE(service.serve(bus.connect(QStringLiteral("notification service"))));
    DesktopNotifier notifier(bus.connect(QStringLiteral("program")));
    AlarmResponder responder(notifier, {});
    responder.setActions({true, false, {}});

    const auto urgencyOf = [](const Received& r) { return r.hints.value(QStringLiteral("urgency")).toInt(); };
    // T1 crosses its limit nine times, each answered before the next.
    for (int i = 0; i < 9; ++i) {
        const bool begins = i % 2 == 0;
        responder.respond(highAlarm(begins));
        ASSERT_TRUE(waitUntil([&] { return service.received.size() == size_t(i + 1); })) << i;
        ASSERT_EQ(service.onScreen.size(), 1u) << i;
        const Received& shown = service.onScreen.begin()->second;
        EXPECT_EQ(shown.summary.startsWith(QStringLiteral("Alarm over")), !begins) << shown.summary.toStdString();
        EXPECT_EQ(urgencyOf(shown), begins ? 2 : 1) << i;   // critical only while the alarm is on
    }
    // T2 gets one of its own; T1's end, begin and end in a row, sent before
    // any answer, leave T1's showing its end.
    responder.respond(highAlarm(true, 1));
    for (bool begins : {false, true, false})
        responder.respond(highAlarm(begins, 0));
    ASSERT_TRUE(waitUntil([&] {
        return service.onScreen.size() == 2 && service.onScreen[1].summary.startsWith(QStringLiteral("Alarm over"));
    })) << service.onScreen.size();
    waitUntil([] { return false; }, 300);   // nothing else comes
    ASSERT_EQ(service.onScreen.size(), 2u);
    EXPECT_EQ(service.onScreen[1].summary, QStringLiteral("Alarm over T1 above 26.0 °C"));
    EXPECT_EQ(urgencyOf(service.onScreen[1]), 1);
    EXPECT_EQ(service.onScreen[2].summary, QStringLiteral("Alarm T2 above 26.0 °C"));
    EXPECT_EQ(urgencyOf(service.onScreen[2]), 2);
}

namespace {

// Child processes that ended while it was in force: SIGCHLD counted.
class EndedChildren {
public:
    EndedChildren()
    {
        count = 0;
        struct sigaction counting {};
        counting.sa_handler = [](int) { ++count; };
        sigemptyset(&counting.sa_mask);
        sigaction(SIGCHLD, &counting, &before);
    }
    ~EndedChildren() { sigaction(SIGCHLD, &before, nullptr); }
    int ended() const { return count; }

private:
    static inline volatile std::sig_atomic_t count = 0;
    struct sigaction before {};
};

} // namespace

// Without DBUS_SESSION_BUS_ADDRESS the program reaches for no bus: the bus
// library would take one it finds in the runtime folder, or auto-launch a
// bus (and a notification daemon with it) that outlives the program. Alarms
// go on without notifications, said once.
TEST(AlarmNotification, WithoutASessionBusAddressNoBusIsReachedOrStarted)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    struct Case {
        const char* name;
        bool busInRuntimeFolder;
    };
    const Case cases[] = {{"a display to auto-launch a bus on", false}, {"a bus in the runtime folder", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<SessionBus> bus;
        NotificationService service;
        if (c.busInRuntimeFolder) {
            bus.emplace(QStringLiteral("unix:path=") + runtime.filePath(QStringLiteral("bus")));
            ASSERT_FALSE(bus->address.isEmpty()) << "dbus-daemon gave no address";
            ASSERT_TRUE(service.serve(bus->connect(QStringLiteral("notification service"))));
        }
        const ScopedEnvironment desktop({{"XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()}, {"DISPLAY", ":57"}},
                                        {"DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS"});
        const EndedChildren children;
        DesktopNotifier notifier;
        QStringList unavailable;
        QObject::connect(&notifier, &DesktopNotifier::unavailable, [&](const QString& text) { unavailable << text; });
        for (int i = 0; i < 3; ++i)
            notifier.notify(0, QStringLiteral("Alarm T1 above 26.0 °C"), QStringLiteral("26.4 °C"), true);
        waitUntil([&] { return !service.received.empty(); }, 1000);
        EXPECT_TRUE(service.received.empty());
        EXPECT_EQ(children.ended(), 0);
        ASSERT_EQ(unavailable.size(), 1);
        EXPECT_EQ(unavailable[0], DesktopNotifier::unavailableText(QStringLiteral("no session bus")));
    }
}

#include "test_alarm_notification.moc"
