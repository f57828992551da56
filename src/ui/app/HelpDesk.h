#pragma once
// The Help menu's work: the user guide, the connection check, saving the
// connection log and the About box.

#include <QPointer>
#include <QString>

class MeterLink;
class QWidget;
class THelpWindow;

class HelpDesk {
public:
    // `frame` parents the windows; `documentFolder` is where the log is offered.
    HelpDesk(QWidget& frame, MeterLink& link, const QString& documentFolder);

    void Contents1Click();
    void ConnectionCheck1Click();
    void SaveConnectionLog1Click();
    void About1Click();

private:
    QWidget& frame;
    MeterLink& link;
    const QString& documentFolder;
    QPointer<THelpWindow> helpWindow;   // the user guide, made on the first F1
};
