#pragma once
// The keys that multiple-document programs teach for their child windows,
// kept out of the menus: Ctrl+F4 closes the active child as Ctrl+W does,
// Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous child. Closing
// goes through the child's own close, so one holding unsaved data asks first.

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace ChildWindowKeys {

// Gives `window`, which holds `area`, the keys that go from child to child.
void install(QWidget& window, QMdiArea& area);

// Gives the close action of `frame` Ctrl+F4 besides the desktop's own close
// keys (Ctrl+W on most Linux desktops). The key stays the frame's own: a
// second action on the same key would make every press ambiguous.
void addCloseKey(QMdiSubWindow& frame);

} // namespace ChildWindowKeys
