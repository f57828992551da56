#include "mdi/ChildWindowKeys.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace ChildWindowKeys {

void install(QWidget& window, QMdiArea& area)
{
    const auto key = [&window](const char* name, const QKeySequence& keys) {
        auto* action = new QAction(&window);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        window.addAction(action);   // works in the whole window, shows in no menu
        return action;
    };
    QObject::connect(key("NextChildKey", QKeySequence(Qt::CTRL | Qt::Key_Tab)), &QAction::triggered, &area,
                     &QMdiArea::activateNextSubWindow);
    QObject::connect(key("PreviousChildKey", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)), &QAction::triggered,
                     &area, &QMdiArea::activatePreviousSubWindow);
}

void addCloseKey(QMdiSubWindow& frame)
{
    // The frame's system menu actions are the frame's own; its close action
    // carries the desktop's close keys.
    const QList<QKeySequence> desktopKeys = QKeySequence::keyBindings(QKeySequence::Close);
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    if (desktopKeys.isEmpty() || desktopKeys.contains(ctrlF4))
        return;
    for (QAction* action : frame.actions()) {
        if (action->shortcuts() == desktopKeys)
            action->setShortcuts(desktopKeys + QList<QKeySequence>{ctrlF4});
    }
}

} // namespace ChildWindowKeys
