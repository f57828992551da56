#pragma once
// Run, Stop and Data Logger as the main window has them, following a link
// through MeterControls: what the user finds enabled.

#include "app/MeterControls.h"
#include "link/MeterLink.h"

#include <QAction>
#include <QMenu>

struct ControlsRig {
    explicit ControlsRig(MeterLink& meterLink)
        : link(meterLink)
    {
        for (QAction* a : all())
            a->setObjectName(a == DataLogger1.menuAction() ? QStringLiteral("DataLogger1") : a->text());
        QObject::connect(&link, &MeterLink::statusChanged, &controls,
                         [this](const LinkStatus& s) { controls.setLinkState(s.state); });
    }
    // A real-time run starts or ends: the link samples, the controls follow.
    void setRunning(bool running)
    {
        link.setRealTimeRunning(running);
        controls.setRunning(running);
    }
    QList<QAction*> all() { return {&btnRun, &Run1, &btnStop, &Stop1, &btnDataLogger, DataLogger1.menuAction(), &LoadData1}; }

    MeterLink& link;
    QAction btnRun{QStringLiteral("btnRun")}, Run1{QStringLiteral("Run1")}, btnStop{QStringLiteral("btnStop")},
        Stop1{QStringLiteral("Stop1")}, btnDataLogger{QStringLiteral("btnDataLogger")}, LoadData1{QStringLiteral("LoadData1")};
    QMenu DataLogger1;
    bool clearEnabled = true;   // the real-time graph's Clear
    MeterControls controls{{&btnRun, &Run1, &btnStop, &Stop1, &btnDataLogger, &DataLogger1, &LoadData1,
                            [this](bool on) { clearEnabled = on; }}};
};
