#pragma once
// Data Logger > Setup (a hidden menu item): the meter setup window, one at a
// time, and its commands, whose frame and reply time-out keep their changes
// for the rest of the run.

#include <QPointer>
#include <memory>

class ChildWindows;
class MeterLink;
class MeterSetup;
class QTimer;
class TfrmSetup;

class SetupDesk {
public:
    SetupDesk(ChildWindows& children, MeterLink& link, QTimer& mainTimer);
    ~SetupDesk();

    // Opens the setup window in the middle of the frame, or shows the open one.
    void Setup1Click();

    QPointer<TfrmSetup> frmSetup;         // the setup window while it is open
    std::unique_ptr<MeterSetup> Setup;    // made on the first opening

private:
    ChildWindows& children;
    MeterLink& link;
    QTimer& mainTimer;
};
