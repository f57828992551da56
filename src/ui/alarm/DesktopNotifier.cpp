/*
 * Sends alarm notifications to the freedesktop notification service over D-Bus without waiting,
 * with one notification slot per channel. notify() first makes sure there is a bus. While the
 * channel's previous Notify is still unanswered, it parks the message as that channel's next;
 * otherwise it sends at once. send() builds a Notify call that replaces the channel's last id. Its
 * answer records the new id and then sends any parked message. Every failure goes through
 * failed(), which reports only once.
 */
#include "alarm/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <utility>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// The urgency hint's values.
constexpr uchar Normal = 1;
constexpr uchar Critical = 2;
// The server's own time-out; a critical one stays until dismissed.
constexpr int ServerDefaultTimeout = -1;

} // namespace

DesktopNotifier::DesktopNotifier(std::optional<QDBusConnection> connection, QObject* parent)
    : QObject(parent)
    , bus(std::move(connection))
{
}

QString DesktopNotifier::unavailableText(const QString& reason)
{
    return QStringLiteral("Alarms are not shown as desktop notifications: no notification service answers (%1).")
        .arg(reason);
}

// The session bus only where the desktop says where it is: asked without an
// address, or with "autolaunch:", the bus library starts a bus of its own.
bool DesktopNotifier::connectBus()
{
    if (bus)
        return true;
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").trimmed();
    if (address.isEmpty() || address.startsWith(QLatin1String("autolaunch:"))) {
        failed(QStringLiteral("no session bus"));
        return false;
    }
    // The connection may still fail. notify() checks isConnected on every call.
    bus = QDBusConnection::sessionBus();
    return true;
}

void DesktopNotifier::notify(int channel, const QString& summary, const QString& body, bool urgent)
{
    if (!connectBus())
        return;
    if (!bus->isConnected()) {
        failed(bus->lastError().isValid() ? bus->lastError().message() : QStringLiteral("no session bus"));
        return;
    }
    const Message message{summary, body, urgent};
    // Only the latest message is parked. For example, an ALARM, then a CLEAR and another ALARM
    // while the first is unanswered: the CLEAR is overwritten, and only the last ALARM follows
    // once the id arrives.
    if (channel >= 0 && channel < Channels && shown[size_t(channel)].waiting) {
        // Its id is not known yet: the message replaces the one on its way once that is shown.
        shown[size_t(channel)].next = message;
        return;
    }
    send(channel, message);
}

void DesktopNotifier::send(int channel, const Message& message)
{
    const bool ofChannel = channel >= 0 && channel < Channels;
    // A channel outside 0 to 3 always sends 0 as its replaces id, so each notification stands
    // alone, and it never waits.
    const uint replaces = ofChannel ? shown[size_t(channel)].id : 0;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(message.urgent ? Critical : Normal));
    hints.insert(QStringLiteral("category"), QStringLiteral("device"));
    // Notify's arguments in order: app name, replaces id, icon (empty), summary, body, actions
    // (none), hints and time-out.
    call << QStringLiteral("TQ612") << replaces << QString() << message.summary << message.body << QStringList()
         << hints << ServerDefaultTimeout;
    if (ofChannel)
        shown[size_t(channel)].waiting = true;
    // The call is asynchronous with a 5000 ms limit. The watcher is parented to the notifier and
    // deletes itself once answered.
    auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(call, ReplyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, channel, ofChannel](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        if (reply.isError())
            failed(reply.error().message());
        if (!ofChannel)
            return;
        Shown& s = shown[size_t(channel)];
        s.waiting = false;
        // After an error the old id is kept, so the next message still replaces the last one
        // shown.
        if (!reply.isError())
            s.id = reply.value();
        if (s.next) {
            const Message next = *std::exchange(s.next, std::nullopt);
            send(channel, next);
        }
    });
}

void DesktopNotifier::failed(const QString& reason)
{
    if (reported)
        return;
    reported = true;
    emit unavailable(unavailableText(reason));
}
