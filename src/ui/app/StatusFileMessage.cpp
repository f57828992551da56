#include "app/StatusFileMessage.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

} // namespace

StatusFileMessage::StatusFileMessage(QStatusBar& statusBar)
    : QObject(&statusBar)
    , bar(&statusBar)
{
    statusBar.installEventFilter(this);
    connect(&statusBar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message != shown) {
            // Another message took the bar's place.
            shown.clear();
            fullText.clear();
            if (bar)
                bar->setToolTip(QString());
        }
    });
}

void StatusFileMessage::show(const QString& text, const QString& path)
{
    fullText = text;
    filePath = path;
    bar->setToolTip(text);
    refit();
}

int StatusFileMessage::room(const QStatusBar& statusBar)
{
    // As the bar draws its message: from 6 pixels in to 2 before the first field on its right.
    int right = statusBar.width() - 12;
    for (const QObject* child : statusBar.children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget && widget->isVisibleTo(&statusBar) && !widget->isWindow() && widget->x() > 6)
            right = std::min(right, widget->x() - 2);
    }
    return right - 6;
}

QString StatusFileMessage::fitted(const QString& text, const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const qsizetype at = path.isEmpty() ? -1 : text.indexOf(path);
    if (at < 0)
        return metrics.elidedText(text, Qt::ElideRight, width);
    const QString before = text.left(at);
    const QString after = text.mid(at + path.size());
    const QString name = QFileInfo(path).fileName();
    const QString folder = path.left(path.size() - name.size());

    // The folder gives way first, from its middle: its start and its last part stay readable.
    const int folderRoom = width - metrics.horizontalAdvance(before + name + after);
    if (folderRoom >= metrics.horizontalAdvance(Ellipsis + folder.right(1)))
        return before + metrics.elidedText(folder, Qt::ElideMiddle, folderRoom) + name + after;
    // Then the words before it.
    const QString shortFolder = Ellipsis + folder.right(1);
    const int beforeRoom = width - metrics.horizontalAdvance(shortFolder + name + after);
    return metrics.elidedText(before, Qt::ElideMiddle, std::max(0, beforeRoom)) + shortFolder + name + after;
}

bool StatusFileMessage::eventFilter(QObject* watched, QEvent* event)
{
    // The room changes with the bar's size and with its fields coming and going;
    // their places are known once the bar's layout has run.
    const QEvent::Type type = event->type();
    if (watched == bar && !fullText.isEmpty() && !refitDue
        && (type == QEvent::Resize || type == QEvent::LayoutRequest || type == QEvent::Show)) {
        refitDue = true;
        QTimer::singleShot(0, this, [this] {
            refitDue = false;
            if (!fullText.isEmpty())
                refit();
        });
    }
    return QObject::eventFilter(watched, event);
}

void StatusFileMessage::refit()
{
    if (!bar)
        return;
    // A bar that is not on the screen has no room to speak of: it keeps the whole text.
    const QString text = bar->isVisible() ? fitted(fullText, filePath, bar->fontMetrics(), room(*bar)) : fullText;
    if (text == shown && bar->currentMessage() == shown)
        return;
    shown = text;
    bar->showMessage(text);
}
