#pragma once
// The link's state in the main window's status bar: Comm1's device,
// "On Connection" / "Off Connection", the Connection Check button while no
// meter answers, and, when the probe found none, why ports would not open.

#include "link/LinkStatus.h"

#include <QObject>
#include <functional>

class QLabel;
class QStatusBar;
class QToolButton;

class LinkStatusView : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QStatusBar* bar = nullptr;
        QLabel* device = nullptr;       // StatusPanel0
        QLabel* connection = nullptr;   // StatusPanel1
        QToolButton* noMeter = nullptr; // btnNoMeter
    };
    struct Hooks {
        // The meter stopped answering or answers again (once per change).
        std::function<void(bool online)> onlineChanged = [](bool) {};
        // Runs before the message about ports that would not open (the splash goes).
        std::function<void()> beforeMessage = [] {};
    };

    LinkStatusView(Widgets widgets, Hooks hooks, QObject* parent = nullptr);

    void show(const LinkStatus& status);

private:
    // Said once a run, and only when no meter was found.
    void tellUnopened(const QList<UnopenedPort>& ports);

    Widgets w;
    Hooks hooks;
    bool offline = false;
    bool portHintShown = false;
};
