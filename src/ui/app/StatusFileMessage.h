#pragma once
// A status-bar message that names a file keeps the file's name whole: when
// the message is wider than the room beside the bar's permanent fields, the
// folder before the name loses letters from its middle first, then the
// words before it; never the name. It is fitted again when the bar's room
// changes, and its tool tip holds it whole.

#include <QObject>
#include <QPointer>
#include <QString>

class QFontMetrics;
class QStatusBar;

class StatusFileMessage : public QObject {
    Q_OBJECT
public:
    explicit StatusFileMessage(QStatusBar& bar);

    // Shows `text`, in which `path` appears as the file it names.
    void show(const QString& text, const QString& path);

    // `text` as it fits `width` pixels of `metrics`, `path` in it kept as said above.
    static QString fitted(const QString& text, const QString& path, const QFontMetrics& metrics, int width);
    // The pixels the bar has for a message beside its permanent fields.
    static int room(const QStatusBar& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refit();

    QPointer<QStatusBar> bar;
    QString fullText;
    QString filePath;
    QString shown;        // what the bar shows of it; another message replaces it
    bool refitDue = false;
};
