// The meter setup window opened from the frame, and the commands it sends.
#include "setup/SetupDesk.h"

#include "mdi/ChildWindows.h"
#include "prompts/Prompts.h"
#include "setup/MeterSetup.h"
#include "setup/USetup.h"

#include <QMdiArea>
#include <QMdiSubWindow>

SetupDesk::SetupDesk(ChildWindows& children, MeterLink& link, QTimer& mainTimer)
    : children(children)
    , link(link)
    , mainTimer(mainTimer)
{
}

SetupDesk::~SetupDesk() = default;

void SetupDesk::Setup1Click()
{
    // Only one setup window at a time. frmSetup turns null when its window is destroyed, so after
    // closing, a new window can be made.
    if (frmSetup) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(frmSetup->parentWidget()))
            frame->showNormal();
        return;
    }
    if (!Setup) {
        // Made once and kept across openings, so closing the window keeps the MeterSetup.
        Setup = std::make_unique<MeterSetup>(link, mainTimer);
        Setup->showMessage = [](const QString& text) { Prompts::current().information(text); };
    }
    auto* window = new TfrmSetup(*Setup);
    QMdiSubWindow* frame = children.addChild(window);  // the frame window owns the setup window
    frame->adjustSize();
    const QMdiArea& area = children.childArea();
    // Centred in the MDI area and clamped at 0 when the frame is larger. For example, an area 800
    // wide and a frame 300 wide give x = 250.
    frame->move(std::max(0, (area.width() - frame->width()) / 2),
                std::max(0, (area.height() - frame->height()) / 2));
    frame->show();
    frmSetup = window;
}
