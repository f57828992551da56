#pragma once
// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus), as desktop programs
// send them. The call never waits: a service that does not answer, or a
// desktop without one, costs nothing but the one report of unavailable().
//
// Each channel has one notification, which the next of the channel replaces
// (Notify's replaces_id): a channel that goes back and forth across its
// limit shows its latest state, not a pile. Without a session bus
// (DBUS_SESSION_BUS_ADDRESS unset) nothing is connected: the bus library
// would otherwise auto-launch a bus of its own, and with it a notification
// daemon, both outliving the program.

#include "alarm/AlarmNotifier.h"

#include <QDBusConnection>
#include <QObject>
#include <array>
#include <optional>

class DesktopNotifier : public QObject, public AlarmNotifier {
    Q_OBJECT
public:
    // How long a service may take to answer before it counts as absent.
    static constexpr int ReplyTimeoutMs = 5000;
    static constexpr int Channels = 4;

    // Without a connection the session bus is used, reached at the first notification.
    explicit DesktopNotifier(std::optional<QDBusConnection> bus = std::nullopt, QObject* parent = nullptr);

    void notify(int channel, const QString& summary, const QString& body, bool urgent) override;

    // The text of unavailable(): no notification service answers.
    static QString unavailableText(const QString& reason);

signals:
    // No service took a notification; said once per notifier.
    void unavailable(const QString& text);

private:
    struct Message {
        QString summary;
        QString body;
        bool urgent = false;
    };
    // What a channel's notification is on the service.
    struct Shown {
        uint id = 0;                    // the service's id; 0 before the first answer
        bool waiting = false;           // a Notify is on its way; its answer brings the id
        std::optional<Message> next;    // sent once that answer is in, to replace it
    };

    bool connectBus();
    void send(int channel, const Message& message);
    void failed(const QString& reason);

    std::optional<QDBusConnection> bus;
    std::array<Shown, Channels> shown{};
    bool reported = false;
};
