// F1 shows the user guide in a window of the program, with its contents'
// links, Back and Forward, and Find; a guide that is missing is said there.
#include "app/AppPaths.h"
#include "app/HelpWindow.h"
#include "app/UMain.h"
#include "support/FakePrompts.h"

#include <QAction>
#include <QLineEdit>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>

// TfrmMain builds the help window when Contents1 is first triggered and keeps it as its own child,
// so findChild finds it; the second trigger must reuse that child, not add another.
TEST(HelpWindow, F1ShowsTheGuideInAWindowOfTheProgram)
{
    FakePrompts prompts;
    ScopedPrompts answering(prompts);
    TfrmMain window;
    window.Controls.Contents1->trigger();
    auto* help = window.findChild<THelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->browser->toPlainText().isEmpty());
    window.Controls.Contents1->trigger();
    EXPECT_EQ(window.findChildren<THelpWindow*>().size(), 1) << "F1 again shows the same window";
}

TEST(HelpWindow, TheGuideHasItsLinksBackForwardAndFind)
{
    THelpWindow window;
    THelpWindow* help = &window;
    // TQ612_SOURCE_DIR is a string macro joined to the literal, so the guide is read from the
    // source tree rather than from an installed copy.
    help->showGuide(QStringLiteral(TQ612_SOURCE_DIR "/resources/TQ612HELP.htm"));
    EXPECT_TRUE(help->browser->toPlainText().contains(QStringLiteral("Four Channel Thermometer Software")));
    // A freshly shown guide has no history yet, so Back starts disabled.
    EXPECT_FALSE(help->actBack->isEnabled());

    // A fragment-only URL moves within the same document and adds a history entry, which enables
    // Back; Back then enables Forward.
    help->browser->setSource(QUrl(QStringLiteral("#printing")));   // as the contents' link does
    EXPECT_TRUE(help->actBack->isEnabled());
    help->actBack->trigger();
    EXPECT_TRUE(help->actForward->isEnabled());
    help->actForward->trigger();
    EXPECT_EQ(help->browser->source().fragment(), QStringLiteral("printing"));

    help->edtFind->setText(QStringLiteral("Printer Setup"));
    // findNext returns true and leaves the match selected in the browser's text cursor; text that
    // appears nowhere returns false.
    EXPECT_TRUE(help->findNext());
    EXPECT_EQ(help->browser->textCursor().selectedText(), QStringLiteral("Printer Setup"));
    help->edtFind->setText(QStringLiteral("no such words here"));
    EXPECT_FALSE(help->findNext());
}

TEST(HelpWindow, AMissingGuideIsSaidInTheWindow)
{
    THelpWindow help;
    // The path does not exist, so showGuide has to put its own words into the browser instead of
    // leaving it empty.
    help.showGuide(QStringLiteral("/nonexistent/TQ612HELP.htm"));
    EXPECT_TRUE(help.browser->toPlainText().contains(QStringLiteral("not installed")));
}
