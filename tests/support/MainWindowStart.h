#pragma once
// Shows a main window whose port list holds only `port` (the simulated
// meter's), so its start-up probe asks that port alone and quickly.

#include "app/UMain.h"
#include "graph/UGraph.h"
#include "panel/UPanel.h"
#include "support/WaitUntil.h"


inline void showWithOnlyPort(TfrmMain& window, const QString& port)
{
    window.Meter.Link.Ports.setPorts({port});
    window.Meter.Link.Ports.select(0);
    window.Meter.Link.ProbeReplyMs = 60;
    window.show();
}

// Shows a main window with an empty port list, so its start-up probe finds
// nothing and returns at once, and waits until its start-up windows (the
// real-time graph, and the front panel where the settings show it) are there.
inline void showWithoutPorts(TfrmMain& window, QSize size)
{
    window.Meter.Link.Ports.setPorts({});
    window.resize(size);
    window.show();
    waitUntil([&] { return window.RealTimeGraph && window.FrontPanel; }, 5000);
}
