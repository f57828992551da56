#pragma once
// The frame's child windows as the desks that open them see it: a place to put
// a new child, the active one, and the area they share. The main window
// implements it; tests can fake it in a few lines.

class QMdiArea;
class QMdiSubWindow;
class QWidget;

class ChildWindows {
public:
    virtual ~ChildWindows() = default;

    // Adds a child window to the frame and returns its frame window, which owns it.
    virtual QMdiSubWindow* addChild(QWidget* child) = 0;
    // The widget of the active child window, or null.
    virtual QWidget* activeChild() const = 0;
    // The area the child windows share.
    virtual QMdiArea& childArea() const = 0;
};
