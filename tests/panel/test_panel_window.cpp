// The front panel as a child window of the main window: creation from the
// View menu, closing, moving, activation, and frames across a reopened panel.
#include "app/Regional.h"
#include "app/UMain.h"
#include "link/LiveFrame.h"
#include "panel/ClickArea.h"
#include "panel/UPanel.h"
#include "support/FakePrompts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Uses a full TfrmMain, with user prompts captured by FakePrompts instead of shown.
class MainWindowPanel : public ::testing::Test {
protected:
    MainWindowPanel() : scopedPrompts(prompts) { main = std::make_unique<TfrmMain>(); }

    QMdiSubWindow* frame() const
    {
        // The sub-window that holds the panel, or null when no panel exists.
        return main->FrontPanel ? qobject_cast<QMdiSubWindow*>(main->FrontPanel->parentWidget()) : nullptr;
    }
    void closePanelWithItsCloseArea()
    {
        QMetaObject::invokeMethod(main->FrontPanel->btnClose, &ClickArea::clicked);
        // Processing the pending deferred deletions removes the closed panel now, so FrontPanel
        // tests false right after the click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FakePrompts prompts;
    ScopedPrompts scopedPrompts;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(MainWindowPanel, ViewControlPanelCreatesClosesAndRestores)
{
    ASSERT_FALSE(main->FrontPanel);
    main->Controls.ControlPanel1->trigger();
    ASSERT_TRUE(main->FrontPanel);
    EXPECT_TRUE(main->Controls.ControlPanel1->isChecked());
    ASSERT_NE(frame(), nullptr);
    // The panel opens at the area's origin in a 160 x 493 frameless sub-window, and the panel
    // fills it.
    EXPECT_EQ(frame()->pos(), QPoint(0, 0));
    EXPECT_EQ(frame()->size(), QSize(160, 493));
    EXPECT_TRUE(frame()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(main->FrontPanel->geometry(), QRect(0, 0, 160, 493));

    closePanelWithItsCloseArea();
    EXPECT_FALSE(main->FrontPanel);
    EXPECT_FALSE(main->Controls.ControlPanel1->isChecked());
    EXPECT_TRUE(main->MdiArea->subWindowList().isEmpty());

    main->Controls.ControlPanel1->trigger();
    ASSERT_TRUE(main->FrontPanel);
    EXPECT_TRUE(main->Controls.ControlPanel1->isChecked());

    // With the panel open the item restores it instead of making a second one.
    TfrmPanel* first = main->FrontPanel;
    // Minimizing before the second trigger shows that the item restores the existing sub-window
    // instead of adding another.
    frame()->showMinimized();
    main->Controls.ControlPanel1->trigger();
    EXPECT_EQ(main->FrontPanel.data(), first);
    EXPECT_FALSE(frame()->isMinimized());
    EXPECT_TRUE(main->Controls.ControlPanel1->isChecked());
    EXPECT_EQ(main->MdiArea->subWindowList().size(), 1);
}

TEST_F(MainWindowPanel, DraggingThePictureMovesThePanel)
{
    main->ControlPanel1Click();
    QLabel* picture = main->FrontPanel->imgPanel;
    const QPoint start(80, 200);
    // The local position stays at the press point while the global position moves, so only the
    // global offset can move the panel.
    const auto send = [picture, start](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(start), QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(picture, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(30, 40), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(30, 40), Qt::NoButton);
    // Press at (80,200), move to (110,240): the offset (30,40) moves the sub-window from (0,0) to
    // (30,40). The move after release changes nothing.
    EXPECT_EQ(frame()->pos(), QPoint(30, 40));
    send(QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton);
    EXPECT_EQ(frame()->pos(), QPoint(30, 40));
}

TEST_F(MainWindowPanel, ActivatingThePanelDisablesOutputToGraph)
{
    main->ControlPanel1Click();
    // Another active sub-window first, so activating the panel is a real change of the active
    // window.
    auto* other = main->addChild(new QWidget);
    other->show();
    main->MdiArea->setActiveSubWindow(other);
    main->Controls.btnOutputToGraph->setEnabled(true);
    main->MdiArea->setActiveSubWindow(frame());
    EXPECT_FALSE(main->Controls.btnOutputToGraph->isEnabled());
}

TEST_F(MainWindowPanel, FramesReachThePanelOnlyWhileItExists)
{
    LiveFrame f;
    f.T1 = 21.5f;
    const auto linkIs = [&](LinkState state) { emit main->Meter.Link.statusChanged({state, QStringLiteral("ttyUSB0")}); };
    // With no panel, a frame or a status change must not reach a deleted or missing panel.
    emit main->Meter.Link.frameDecoded(f, false);   // no panel: nothing to show, nothing breaks
    linkIs(LinkState::Lost);

    main->ControlPanel1Click();
    emit main->Meter.Link.frameDecoded(f, false);
    EXPECT_EQ(main->FrontPanel->lblT1Value->text(), Regional::fixed(21.5, 1));
    linkIs(LinkState::Lost);
    // The no-connection label is shown for Lost and NoMeter, hidden for Connected, and shown again
    // once command mode starts.
    EXPECT_TRUE(main->FrontPanel->lblNoConnection->isVisibleTo(main->FrontPanel));
    linkIs(LinkState::Connected);
    EXPECT_FALSE(main->FrontPanel->lblNoConnection->isVisibleTo(main->FrontPanel));
    linkIs(LinkState::NoMeter);
    EXPECT_TRUE(main->FrontPanel->lblNoConnection->isVisibleTo(main->FrontPanel));
    linkIs(LinkState::Connected);
    main->Meter.Link.commandModeEntered();   // the meter setup
    EXPECT_TRUE(main->FrontPanel->lblNoConnection->isVisibleTo(main->FrontPanel));
}

TEST_F(MainWindowPanel, PanelReopenedDuringHoldStaysFrozenUntilOneFrameAfterRelease)
{
    // PreviousHold belongs to the decoder and follows every frame, panel or not.
    bool previousHold = false;
    const auto decode = [&](bool hold, float t1) {
        LiveFrame f;
        f.Hold = hold;
        f.T1 = t1;
        emit main->Meter.Link.frameDecoded(f, previousHold);
        previousHold = hold;
    };
    main->ControlPanel1Click();
    decode(false, 1.0f);
    decode(true, 2.0f);
    closePanelWithItsCloseArea();
    // The decoder's hold bit moves on while the panel is closed, so the reopened panel first sees
    // 4.0 with previousHold already true.
    decode(true, 3.0f);

    main->ControlPanel1Click();
    const QString dashes = QStringLiteral("-------");
    decode(true, 4.0f);
    // Both the reopened panel's held frame and its first released frame are frozen, so T1 keeps
    // its initial dashes until 6.0 arrives.
    EXPECT_EQ(main->FrontPanel->lblT1Value->text(), dashes);
    EXPECT_TRUE(main->FrontPanel->imgHOLD->isVisibleTo(main->FrontPanel));
    decode(false, 5.0f);
    EXPECT_EQ(main->FrontPanel->lblT1Value->text(), dashes);
    decode(false, 6.0f);
    EXPECT_EQ(main->FrontPanel->lblT1Value->text(), Regional::fixed(6.0, 1));
}

TEST_F(MainWindowPanel, BlinkRunsOnWhileThePanelIsClosed)
{
    main->ControlPanel1Click();
    LiveFrame both;
    both.Mode = 3;
    emit main->Meter.Link.frameDecoded(both, false);
    EXPECT_TRUE(main->MaxMinTimer.isActive());
    // The blink state belongs to the main window; the first tick lights MAX on the open panel.
    main->MaxMinTimerTimer();
    EXPECT_TRUE(main->FrontPanel->lblMAX->isVisibleTo(main->FrontPanel));

    closePanelWithItsCloseArea();
    // After the panel is closed, ticks still flip MaxMinState: false, then true.
    main->MaxMinTimerTimer();
    EXPECT_FALSE(main->MaxMinState.BlinkPhase);
    main->MaxMinTimerTimer();
    EXPECT_TRUE(main->MaxMinState.BlinkPhase);
}

TEST_F(MainWindowPanel, KeysWithoutAMeterLinkSendNothing)
{
    main->ControlPanel1Click();
    // The stand-in link is never connected: the keys stay silent.
    main->FrontPanel->btnHOLDClick();
    main->FrontPanel->btnMMAMouseDown();
    main->FrontPanel->btnMMAMouseUp();
    // The HOLD click and the press and release of the MAX/MIN/AVG key together leave exactly one
    // "No Connection" prompt and no command.
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("No Connection")});
}

} // namespace
