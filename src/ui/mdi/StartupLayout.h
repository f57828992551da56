#pragma once
// The child windows' places at start-up: the front panel at the top-left
// corner of the frame, the real-time graph beside it filling the rest. The
// graph follows the frame's size until the user moves or resizes it.

#include <QObject>
#include <QRect>
#include <functional>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class QWidget;
class TfrmPanel;

class StartupLayout : public QObject {
    Q_OBJECT
public:
    // The layout of `frame`, whose children `area` holds below `toolBar`; `graph` and
    // `panel` give the real-time graph and the front panel of the moment (null while closed).
    StartupLayout(QMainWindow& frame, QMdiArea& area, QToolBar& toolBar, std::function<QWidget*()> graph,
                  std::function<QWidget*()> panel);

    // Puts the panel's frame window at the top-left corner, fitted to the panel.
    static void placeFrontPanel(TfrmPanel& panel, QMdiSubWindow& panelFrame);
    // Puts the real-time graph beside the panel, filling the rest of the frame.
    void layOutRealTimeGraphBesidePanel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lays the start-up graph out again for the frame's new size, unless the
    // user has placed it since.
    void keepRealTimeGraphBesidePanel();

    QMainWindow& frame;
    QMdiArea& area;
    QToolBar& toolBar;
    std::function<QWidget*()> graph;
    std::function<QWidget*()> panel;
    QRect graphPlacedAt;   // where the start-up graph was put; null once the user placed it
};
