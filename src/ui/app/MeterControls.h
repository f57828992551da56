#pragma once
// The one place where Run, Stop and Data Logger (tool buttons, menu items
// and the Data Logger menu) are enabled or disabled: from the link's state
// and whether a real-time run is going. Run and Load, disabled for want of
// a meter, say so in their tooltips and status tips.

#include "link/LinkStatus.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;

class MeterControls : public QObject {
    Q_OBJECT
public:
    struct Actions {
        QAction* btnRun = nullptr;
        QAction* Run1 = nullptr;
        QAction* btnStop = nullptr;
        QAction* Stop1 = nullptr;
        QAction* btnDataLogger = nullptr;
        QMenu* DataLogger1 = nullptr;   // the menu itself
        QAction* LoadData1 = nullptr;
        // The real-time graph's Clear, wherever that graph is now (may do nothing).
        std::function<void(bool)> setClearEnabled = [](bool) {};
    };

    // The reason a disabled Run or Load gives.
    static QString connectMeterFirst();

    MeterControls(Actions actions, QObject* parent = nullptr);

    void setLinkState(LinkState state);
    void setRunning(bool running);

private:
    void apply();
    void explain();

    Actions a;
    LinkState state = LinkState::Searching;
    bool running = false;
};
