// The keyboard reaches every menu and item: each menu of the menu bar, and
// each item within its menu, has a mnemonic of its own, and the real-time
// run starts and stops with F5 and Shift+F5.
#include "app/UMain.h"
#include "panel/UPanel.h"
#include "support/FakePrompts.h"
#include "support/MainWindowStart.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// The mnemonic letters of the visible, named entries; a repeated or missing one fails.
void expectOwnMnemonics(const QList<QAction*>& actions, const QString& where)
{
    // Maps each mnemonic already seen to the text of the entry that took it, so a clash can name
    // both entries.
    QMap<QKeySequence, QString> taken;
    for (const QAction* a : actions) {
        // Separators, hidden entries and entries without text cannot be reached by a mnemonic, and
        // would otherwise be reported as missing one.
        if (a->isSeparator() || !a->isVisible() || a->text().isEmpty())
            continue;
        // QKeySequence::mnemonic takes the letter after the '&' in the text, so "&File" gives
        // Alt+F; a text without '&' gives an empty sequence.
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        EXPECT_FALSE(key.isEmpty()) << where.toStdString() << ": \"" << a->text().toStdString() << "\" has no mnemonic";
        // A missing key is reported once and then skipped, so two empty sequences are not also
        // reported as sharing a mnemonic.
        if (key.isEmpty())
            continue;
        EXPECT_FALSE(taken.contains(key)) << where.toStdString() << ": \"" << a->text().toStdString()
                                          << "\" shares its mnemonic with \"" << taken.value(key).toStdString() << '"';
        taken.insert(key, a->text());
    }
}

} // namespace

TEST(Keyboard, EveryMenuAndItemHasItsOwnMnemonicAndRunAndStopHaveKeys)
{
    FakePrompts prompts;
    ScopedPrompts answering(prompts);
    TfrmMain window;
    const QList<QAction*> menus = window.menuBar()->actions();
    expectOwnMnemonics(menus, QStringLiteral("menu bar"));
    for (QAction* entry : menus) {
        QMenu* menu = entry->menu();
        // Every top-level entry of the menu bar must carry a menu; the ASSERT ends the test before
        // a null menu is used.
        ASSERT_NE(menu, nullptr);
        // Emitting aboutToShow by hand runs whatever fills a menu on demand, such as the Window
        // list, so those items are checked as well.
        emit menu->aboutToShow();   // menus that are filled as they open
        expectOwnMnemonics(menu->actions(), menu->title());
    }
    EXPECT_EQ(window.Controls.Run1->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(window.Controls.Stop1->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5));
}

TEST(WindowMenu, WindowsOfOneFileAreToldApart)
{
    FakePrompts prompts;
    ScopedPrompts answering(prompts);
    TfrmMain window;
    // Two of the three children share the title "run1.txt", so the Window menu has to tell them
    // apart; the test expects the second one to read "run1.txt (2)".
    for (int i = 0; i < 3; ++i) {
        auto* child = new QWidget;
        child->setWindowTitle(i < 2 ? QStringLiteral("run1.txt") : QStringLiteral("run2.txt"));
        window.addChild(child);
    }
    emit window.Controls.Window1->aboutToShow();
    QStringList entries;
    for (const QAction* a : window.Controls.Window1->actions()) {
        // Window-list entries look like "&2 run1.txt (2)": an '&' followed by a digit. section('
        // ', 1) drops that numbered prefix and keeps the rest, spaces included.
        if (!a->isSeparator() && a->text().startsWith(QLatin1Char('&')) && a->text().at(1).isDigit())
            entries << a->text().section(QLatin1Char(' '), 1);
    }
    EXPECT_TRUE(entries.contains(QStringLiteral("run1.txt")));
    EXPECT_TRUE(entries.contains(QStringLiteral("run1.txt (2)")));
    EXPECT_TRUE(entries.contains(QStringLiteral("run2.txt")));
    // removeDuplicates returns how many entries it removed, so zero means every title is distinct;
    // the list is printed on failure.
    EXPECT_EQ(entries.removeDuplicates(), 0) << entries.join(QStringLiteral(", ")).toStdString();
}

TEST(WindowMenu, TheFrontPanelCanBeMinimisedAndBroughtBack)
{
    FakePrompts prompts;
    ScopedPrompts answering(prompts);
    TfrmMain window;
    showWithOnlyPort(window, QStringLiteral("/nonexistent/ttyTQ612"));
    // The front panel appears only after events are processed, so the loop gives it at most 50
    // rounds before the ASSERT below gives up.
    for (int i = 0; i < 50 && !window.FrontPanel; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(window.FrontPanel);
    auto* frame = qobject_cast<QMdiSubWindow*>(window.FrontPanel->parentWidget());
    ASSERT_NE(frame, nullptr);
    // The frame is made active, and the Window menu is refreshed, before Minimize1 is checked,
    // since minimising is expected to act on this frame.
    window.MdiArea->setActiveSubWindow(frame);
    emit window.Controls.Window1->aboutToShow();
    ASSERT_TRUE(window.Controls.Minimize1->isEnabled());
    window.Controls.Minimize1->trigger();
    EXPECT_TRUE(frame->isMinimized());

    // Its entry in the Window menu brings it back.
    emit window.Controls.Window1->aboutToShow();
    for (QAction* a : window.Controls.Window1->actions()) {
        // The frame's entry is the one whose text starts with '&' and ends with its title;
        // triggering it has to restore the minimised frame.
        if (a->text().endsWith(frame->windowTitle()) && a->text().startsWith(QLatin1Char('&')))
            a->trigger();
    }
    EXPECT_FALSE(frame->isMinimized());
}
