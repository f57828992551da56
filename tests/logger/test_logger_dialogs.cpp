// The error dialog and the data retrieving progress dialog: their texts,
// buttons and results.
#include "prompts/UScope.h"
#include "logger/RetrievingProgress.h"
#include "logger/UErr.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

// Each button's caption, and the dialog result its click sets.
TEST(TfrmErr, ButtonsGiveTheirResults)
{
    TfrmErr dialog;
    EXPECT_EQ(dialog.windowTitle(), "Error Message");
    // A fixed size shows as equal minimum and maximum sizes.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed size";
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    struct Case { QPushButton* button; const char* text; int result; };
    const Case cases[] = {
        {dialog.Button2, "Try Again", 4},
        {dialog.Button1, "Fixed the error ", 1},
        {dialog.Button3, "Cancel", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.button->text(), c.text);
        // Cleared before each click, so a result left over from the previous button cannot make
        // this one pass.
        dialog.setResult(0);
        c.button->click();
        EXPECT_EQ(dialog.result(), c.result) << c.text;
    }
}

TEST(RetrievingProgress, ShowsTotalAndReceivedAndClosesWithItsOwner)
{
    QWidget main;
    // Returns an owning handle for a total of 320 bytes. The dialog is a child of main, found by
    // its object name.
    auto progress = openRetrievingProgress(320, &main);
    auto* dialog = main.findChild<TfrmScope*>(QStringLiteral("frmScope"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->mode(), TfrmScope::Mode::DataRetrieving);
    EXPECT_EQ(dialog->windowTitle(), "Data Retriving Progress");
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    // The bar's maximum and the total label both take the total; value and received label start at
    // 0.
    auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("Progress1"));
    const auto label = [&](const char* name) { return dialog->findChild<QLabel*>(QLatin1String(name))->text(); };
    EXPECT_EQ(bar->maximum(), 320);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(label("lblTotalBytes"), "320");
    EXPECT_EQ(label("lblBytesReceived"), "0");
    EXPECT_EQ(label("SText1"), "bytes received");
    EXPECT_EQ(label("SText2"), "total bytes");
    progress->setReceived(128);
    EXPECT_EQ(bar->value(), 128);
    EXPECT_EQ(label("lblBytesReceived"), "128");
    // Dropping the handle closes the dialog and removes it from main's children.
    progress.reset();
    EXPECT_FALSE(main.findChild<QDialog*>(QStringLiteral("frmScope")));

    // A main window that goes first takes the dialog with it.
    auto orphan = std::make_unique<QWidget>();
    progress = openRetrievingProgress(64, orphan.get());
    // The owner is destroyed first, taking the dialog with it. The handle must still take
    // setReceived and its own reset afterwards.
    orphan.reset();
    progress->setReceived(64);
    progress.reset();
}

// The cancel button, BitBtn2, sets the handle's cancelled flag, which starts false.
TEST(RetrievingProgress, CancelAsksTheTransferToStop)
{
    QWidget main;
    auto progress = openRetrievingProgress(640, &main);
    auto* dialog = main.findChild<TfrmScope*>(QStringLiteral("frmScope"));
    ASSERT_TRUE(dialog);
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("BitBtn2"));
    ASSERT_TRUE(cancel);
    // Visible only because the dialog itself is shown.
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_FALSE(progress->cancelled());
    cancel->click();
    EXPECT_TRUE(progress->cancelled());
}
