// While the meter setup holds Comm1 (frame receiver detached), neither the
// panel's keys nor the Load command may talk to the meter.
#include "app/UMain.h"
#include "logger/LoggerLink.h"
#include "panel/PanelLink.h"

#include <gtest/gtest.h>

TEST(SetupHoldsThePort, KeysAndLoadWaitForTheLiveLink)
{
    TfrmMain window;
    window.Meter.Link.Connected = true;

    window.Meter.Link.attachReceiver();
    EXPECT_TRUE(window.FrontPanelLink->connected());
    EXPECT_TRUE(window.DataLogger.DataLoggerLink->Connected());

    window.Meter.Link.detachReceiver();   // what command mode does
    EXPECT_FALSE(window.FrontPanelLink->connected());
    EXPECT_FALSE(window.DataLogger.DataLoggerLink->Connected());
}
