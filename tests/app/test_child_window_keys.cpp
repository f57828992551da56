// The keys of the child windows, pressed as a user presses them: Ctrl+F4 and
// Ctrl+W close the active child, and one holding unsaved samples or data sets
// asks first; Ctrl+Tab and Ctrl+Shift+Tab go round the children; the menus
// stay as they are.
#include "app/UMain.h"
#include "graph/UGraph.h"
#include "panel/UPanel.h"
#include "support/FakePrompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Every entry of every menu with its shortcut, one a line, as the menu bar
// shows them; the Window menu's list of the open windows left out.
std::string menuEntries(QMenuBar& bar)
{
    // Entries as "menu/entry shortcut", joined one a line for a readable diff in TearDown.
    QStringList out;
    for (QAction* entry : bar.actions()) {
        // Menus filled only when they open are filled now, so their entries are counted.
        emit entry->menu()->aboutToShow();
        for (const QAction* a : entry->menu()->actions()) {
            // Entries like "&1 title" are the open windows, which change with the children and are
            // skipped.
            if (a->text().size() > 1 && a->text().at(0) == QLatin1Char('&') && a->text().at(1).isDigit())
                continue;
            out << entry->text() + QLatin1Char('/') + a->text() + QLatin1Char(' ') + a->shortcut().toString();
        }
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

class ChildWindowKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        main = std::make_unique<TfrmMain>();
        // No port: the start-up probe finds nothing and returns at once.
        main->Meter.Link.Ports.setPorts({});
        main->resize(1200, 800);
        main->show();
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QElapsedTimer started;
        started.start();
        // The real-time graph and the front panel are made after show, so this waits up to five
        // seconds for them.
        while (!(main->RealTimeGraph && main->FrontPanel) && started.elapsed() < 5000) {
            QApplication::processEvents();
            QThread::msleep(1);
        }
        ASSERT_TRUE(main->RealTimeGraph && main->FrontPanel);
        // Taken once, compared after each test.
        menus = menuEntries(*main->menuBar());
    }
    void TearDown() override
    {
        EXPECT_EQ(menuEntries(*main->menuBar()), menus) << "the menus are as they were";
        // Cleared so closing the main window at the end asks nothing.
        main->Meter.Session.setRealTimeUnsaved(false);
        main->Meter.DataSetsUnsaved = false;
    }
    // A plain child window, made active with the focus in it.
    QMdiSubWindow* addChild(const QString& title)
    {
        auto* child = new QWidget;
        child->setWindowTitle(title);
        child->setFocusPolicy(Qt::StrongFocus);
        QMdiSubWindow* frame = main->addChild(child);
        frame->show();
        activate(frame);
        return frame;
    }
    void activate(QMdiSubWindow* frame)
    {
        main->MdiArea->setActiveSubWindow(frame);
        // Keys pressed next go to the child, as a click into it would make them.
        frame->widget()->setFocus();
        QApplication::processEvents();
    }
    // Presses the key where the keyboard focus is, as the user would.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* focus = QApplication::focusWidget();
        // Falls back to the main window when nothing has the focus.
        QTest::keyClick(focus ? focus : main.get(), key, modifiers);
        QApplication::processEvents();
        // A closed frame is deleted only later; deleting it now makes a QPointer to it null at
        // once.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString activeTitle() const
    {
        const QMdiSubWindow* active = main->MdiArea->activeSubWindow();
        return active ? active->windowTitle() : QString();
    }

    FakePrompts prompts;
    ScopedPrompts answering{prompts};
    std::unique_ptr<TfrmMain> main;
    std::string menus;
};

struct CloseKey {
    const char* name;
    Qt::Key key;
};
const CloseKey CloseKeys[] = {{"Ctrl+F4", Qt::Key_F4}, {"Ctrl+W", Qt::Key_W}};

} // namespace

TEST_F(ChildWindowKeys, CloseTheActiveChild)
{
    for (const CloseKey& k : CloseKeys) {
        SCOPED_TRACE(k.name);
        // The pointer turns null when the frame is deleted, which is how closing is seen.
        QPointer<QMdiSubWindow> child = addChild(QStringLiteral("run1.txt"));
        press(k.key, Qt::ControlModifier);
        EXPECT_FALSE(child) << "the child is closed";
        EXPECT_TRUE(main->RealTimeGraph && main->FrontPanel) << "the other children stay";
    }
}

TEST_F(ChildWindowKeys, AChildWithUnsavedDataAsksFirst)
{
    struct Case {
        const char* name;
        std::function<TfrmGraph*()> make;   // the window, its data unsaved
        const char* question;
    };
    const Case cases[] = {
        {"real-time samples", [this] {
             main->Meter.Session.setRealTimeUnsaved(true);
             return main->RealTimeGraph.data();
         }, "Save Real-Time Graph ?"},
        {"downloaded data sets", [this] {
             TfrmGraph* logger = main->DataLogger.ShowDataLoggerGraph();
             main->Meter.DataSetsUnsaved = true;
             return logger;
         }, "Save DataLogger Data ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each close key is answered Cancel first, then Ctrl+F4 is answered No.
        QPointer<TfrmGraph> window = c.make();
        ASSERT_TRUE(window);
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        for (const CloseKey& k : CloseKeys) {
            SCOPED_TRACE(k.name);
            activate(frame);
            prompts.messages.clear();
            // One answer for the one question expected.
            prompts.answers = {QMessageBox::Cancel};
            press(k.key, Qt::ControlModifier);
            // Exactly one question, the one for this window's data.
            EXPECT_EQ(prompts.messages, QStringList{QLatin1String(c.question)});
            EXPECT_TRUE(window) << "Cancel keeps the window";
        }
        activate(frame);
        prompts.answers = {QMessageBox::No};
        press(Qt::Key_F4, Qt::ControlModifier);
        EXPECT_FALSE(window) << "No lets it close";
    }
}

TEST_F(ChildWindowKeys, CtrlTabGoesRoundTheChildren)
{
    addChild(QStringLiteral("a.txt"));
    addChild(QStringLiteral("b.txt"));
    // Counts the real-time graph and the front panel as well as the two new children.
    const int children = main->MdiArea->subWindowList().size();
    QStringList visited{activeTitle()};
    // From the first, children - 1 presses visit each child once if they go round in order.
    for (int i = 1; i < children; ++i) {
        press(Qt::Key_Tab, Qt::ControlModifier);
        visited << activeTitle();
    }
    // A child visited twice leaves fewer titles after this, so the check fails.
    visited.removeDuplicates();
    EXPECT_EQ(visited.size(), children) << visited.join(QStringLiteral(", ")).toStdString();
    // One press more wraps round.
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(activeTitle(), visited.first()) << "round to the first again";
    // Qt reports Shift+Tab as Key_Backtab.
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(activeTitle(), visited.last()) << "Ctrl+Shift+Tab goes back";
}
