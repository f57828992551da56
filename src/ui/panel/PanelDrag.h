#pragma once
// Dragging the front panel by its picture: a press anywhere on the meter's
// face takes the panel's frame window along until the button is released.

#include <QObject>
#include <QPoint>

class QMdiSubWindow;
class QWidget;

class PanelDrag : public QObject {
public:
    // Watches `picture` for the panel `panel`, whose parent is its frame window.
    PanelDrag(QWidget& panel, QWidget& picture);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiSubWindow* frame() const;

    QWidget& panel;
    bool dragging = false;
    QPoint dragOffset;   // mouse position minus frame position while dragging
};
