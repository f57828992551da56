// The setup window: opened from the hidden Setup item, its controls and
// texts, one window at most, and its reference cleared on closing.
#include "app/UMain.h"
#include "setup/MeterSetup.h"
#include "setup/USetup.h"
#include "support/FakePrompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>


TEST(SetupWindow, HiddenItemOpensOneWindowWithTheControlsAndTexts)
{
    FakePrompts prompts;
    ScopedPrompts answering(prompts);
    TfrmMain main;
    // The Setup item is hidden. trigger() still fires it, which is the only way the user-facing
    // path is reached here.
    EXPECT_FALSE(main.Controls.Setup1->isVisible());
    EXPECT_EQ(main.Controls.Setup1->text(), QStringLiteral("&Setup"));

    main.Controls.Setup1->trigger();
    // The window is held in a pointer that is cleared when the window is deleted, as the closing
    // steps below check.
    ASSERT_TRUE(main.SetupWindow.frmSetup);
    TfrmSetup& w = *main.SetupWindow.frmSetup;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Data Logger Setup"));
    EXPECT_EQ(w.Button1->text(), QStringLiteral("Adjust Meter Time To Computer Time"));
    EXPECT_EQ(w.Button2->text(), QStringLiteral("Adjust Meter Recording Interval "));
    EXPECT_EQ(w.Button3->text(), QStringLiteral("Erase Meter Memory"));
    EXPECT_EQ(w.Button4->text(), QStringLiteral("Read  "));
    EXPECT_EQ(w.Button5->text(), QStringLiteral("ALL"));
    EXPECT_TRUE(w.Button5->font().bold());
    EXPECT_TRUE(w.lblsetuptime->font().bold());
    // The interval edits start at 00 and 02.
    EXPECT_EQ(w.edtInt1->text(), QStringLiteral("00"));
    EXPECT_EQ(w.edtInt2->text(), QStringLiteral("02"));
    // The status labels start as OK before any operation has run.
    for (const QLabel* status : {w.lblsetuptime, w.lblsetupint, w.lblerase, w.lblread})
        EXPECT_EQ(status->text(), QStringLiteral("OK"));

    QStringList groups;
    for (const auto* g : w.findChildren<QGroupBox*>())
        groups << g->title();
    // The group titles are compared in the order findChildren returns them.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Meter Recording Interval "),
                                   QStringLiteral("Meter DataLogger Information"), QStringLiteral("argument")}));
    QStringList labels;
    for (const auto* l : w.findChildren<QLabel*>())
        labels << l->text();
    for (const char* caption : {"mm:ss(00:01~59:59)", "Firmware Version::", "Meter Time:", "Recording Interval:",
                                "Data Sets In Memory:", "Memory Available:", "Tspsn(20 21 22)", "Toffset(23 24)",
                                "TLcnt(25 26)", "THcnt(27 28)", "Tcoffset", "Extoffset"})
        EXPECT_TRUE(labels.contains(QLatin1String(caption))) << caption;
    // edt32 to edt43 are twelve edits, one for each parameter, so parameters[i] shows in edt(32 +
    // i).
    for (int i = 32; i <= 43; ++i)
        EXPECT_TRUE(w.findChild<QLineEdit*>(QStringLiteral("edt%1").arg(i))) << i;

    // Shown texts follow the setup's.
    main.SetupWindow.Setup->display.lblDataSets = QStringLiteral("7");
    main.SetupWindow.Setup->display.parameters[11] = QStringLiteral("AB");
    // Changes reach the window only through displayChanged. Setting the fields alone does not
    // update it.
    main.SetupWindow.Setup->displayChanged();
    EXPECT_EQ(w.lblDataSets->text(), QStringLiteral("7"));
    // parameters[11] appears in edt43.
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("edt43"))->text(), QStringLiteral("AB"));

    // Again while minimised: the same window comes back.
    auto* frame = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    ASSERT_TRUE(frame);
    frame->showMinimized();
    // Triggering again reuses and restores the minimised window instead of opening a second one.
    main.Controls.Setup1->trigger();
    EXPECT_EQ(main.SetupWindow.frmSetup.data(), &w);
    EXPECT_FALSE(frame->isMinimized());
    const auto windows = main.MdiArea->subWindowList();
    // Exactly one MDI child may hold a setup window.
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QMdiSubWindow* s) { return qobject_cast<TfrmSetup*>(s->widget()) != nullptr; }),
              1);

    // Closing frees it and clears the reference; the commands' state stays.
    main.SetupWindow.Setup->ReplyTimeout = 1000;
    frame->close();
    // The closed window is deleted later. Running the deferred deletes lets the guarded pointer
    // clear now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main.SetupWindow.frmSetup);
    main.Controls.Setup1->trigger();
    ASSERT_TRUE(main.SetupWindow.frmSetup);
    // The new window uses the same setup object, so the lowered wait survives.
    EXPECT_EQ(main.SetupWindow.Setup->ReplyTimeout, 1000);
}

TEST(SetupWindow, StatusChangesKeepTypedParametersAndANewWindowStartsWithoutOldReadings)
{
    FakePrompts prompts;
    ScopedPrompts answering(prompts);
    TfrmMain main;
    main.Controls.Setup1->trigger();
    ASSERT_TRUE(main.SetupWindow.frmSetup);
    MeterSetup::Display& d = main.SetupWindow.Setup->display;
    d.lblFirmwareVersion = QStringLiteral("12");
    d.lblDataSets = QStringLiteral("3");
    // All twelve parameters get "20", so the edit text "7F" typed below differs from what the
    // setup holds.
    d.parameters.fill(QStringLiteral("20"));
    main.SetupWindow.Setup->displayChanged();

    auto* edt35 = main.SetupWindow.frmSetup->findChild<QLineEdit*>(QStringLiteral("edt35"));
    edt35->setText(QStringLiteral("7F"));
    // Status labels change as an operation runs and ends.
    for (const char* status : {"", "fail"}) {
        d.lblerase = QLatin1String(status);
        // A refresh that changes only a status label must not overwrite what the user typed into a
        // parameter edit.
        main.SetupWindow.Setup->displayChanged();
        EXPECT_EQ(edt35->text(), QStringLiteral("7F")) << "what the user typed stays";
    }
    EXPECT_EQ(main.SetupWindow.frmSetup->lblerase->text(), QStringLiteral("fail"));

    auto* frame = qobject_cast<QMdiSubWindow*>(main.SetupWindow.frmSetup->parentWidget());
    // Closing and deleting the window leaves the setup's display, firmware "12" and data sets "3",
    // as it was.
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.Controls.Setup1->trigger();
    ASSERT_TRUE(main.SetupWindow.frmSetup);
    TfrmSetup& again = *main.SetupWindow.frmSetup;
    // A new window must not show the old readings, even though the setup still holds them.
    for (const QLabel* info : {again.lblFirmwareVersion, again.lblMeterTime, again.lblInt, again.lblDataSets,
                               again.lblMemoryAvailable})
        EXPECT_TRUE(info->text().isEmpty()) << info->objectName().toStdString();
    for (const QLineEdit* edit : again.parameterEdits)
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    // Its status labels start as OK again, not as the last fail.
    for (const QLabel* status : {again.lblsetuptime, again.lblsetupint, again.lblerase, again.lblread})
        EXPECT_EQ(status->text(), QStringLiteral("OK"));
}
