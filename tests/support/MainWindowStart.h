#pragma once
// Shows a main window whose port list holds only `port` (the simulated
// meter's), so its start-up probe asks that port alone and quickly.

#include "app/UMain.h"
#include "graph/UGraph.h"
#include "panel/UPanel.h"
#include "support/WaitUntil.h"

#include <QComboBox>

inline void showWithOnlyPort(TfrmMain& window, const QString& port)
{
    window.Controls.ComboBoxDeviceName->blockSignals(true);
    window.Controls.ComboBoxDeviceName->clear();
    window.Controls.ComboBoxDeviceName->addItem(port);
    window.Controls.ComboBoxDeviceName->blockSignals(false);
    window.Link.ProbeReplyMs = 60;
    window.show();
}

// Shows a main window with an empty port list, so its start-up probe finds
// nothing and returns at once, and waits until its start-up windows (the
// real-time graph, and the front panel where the settings show it) are there.
inline void showWithoutPorts(TfrmMain& window, QSize size)
{
    window.Controls.ComboBoxDeviceName->blockSignals(true);
    window.Controls.ComboBoxDeviceName->clear();
    window.Controls.ComboBoxDeviceName->blockSignals(false);
    window.resize(size);
    window.show();
    waitUntil([&] { return window.RealTimeGraph && window.FrontPanel; }, 5000);
}
