#pragma once
// Where an alarm's desktop notification goes: the freedesktop notification
// service in the program, a fake in tests.

#include <QString>

class AlarmNotifier {
public:
    virtual ~AlarmNotifier() = default;
    // One notification per `channel` (0 to 3): a new one replaces the
    // channel's last, so an alarm's end takes the place of its beginning.
    // `urgent`: an alarm that begins; it stays until the user dismisses it.
    virtual void notify(int channel, const QString& summary, const QString& body, bool urgent) = 0;
};
