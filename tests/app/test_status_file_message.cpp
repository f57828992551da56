// A status-bar message that names a file keeps the name whole at any width
// of the main window: the folder before it, then the words before that, give
// way; the whole message stays in the tool tip; a wider window gets it back.
#include "app/StatusFileMessage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QString Path = QStringLiteral("/home/someone/Documents of a user with a long name/TQ612/Real-Time 2026-12-11 15-14-00.ghf");
const QString Name = QStringLiteral("Real-Time 2026-12-11 15-14-00.ghf");
const QString Message = QStringLiteral("The scheduled Real-Time run ended and was saved to %1.").arg(Path);

// A window whose status bar has the main window's fields on its right.
struct Window {
    QMainWindow window;
    QStatusBar* bar = window.statusBar();
    StatusFileMessage message{*bar};

    Window()
    {
        auto* schedule = new QLabel(QStringLiteral("Scheduled run ends at 06:00:00"), bar);
        auto* noMeter = new QToolButton(bar);
        noMeter->setText(QStringLiteral("No meter"));
        auto* port = new QLabel(QStringLiteral("/dev/ttyUSB0"), bar);
        port->setFixedWidth(150);
        auto* connection = new QLabel(QStringLiteral("Off Connection"), bar);
        connection->setMinimumWidth(50);
        for (QWidget* w : {static_cast<QWidget*>(schedule), static_cast<QWidget*>(noMeter), static_cast<QWidget*>(port),
                           static_cast<QWidget*>(connection)})
            bar->addPermanentWidget(w);
    }
    void resizeTo(int width)
    {
        window.resize(width, 300);
        window.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

TEST(StatusFileMessage, TheFileNameStaysWholeAtEveryWidth)
{
    Window w;
    // The main window's widths on the smallest screens at scale 1 and 2, and a roomy one.
    for (const int width : {1600, 1024, 800}) {
        SCOPED_TRACE(width);
        w.resizeTo(width);
        w.message.show(Message, Path);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        const QString shown = w.bar->currentMessage();
        EXPECT_TRUE(shown.endsWith(Name + QLatin1Char('.'))) << shown.toStdString();
        EXPECT_LE(w.bar->fontMetrics().horizontalAdvance(shown), StatusFileMessage::room(*w.bar)) << shown.toStdString();
        EXPECT_EQ(w.bar->toolTip(), Message);
        if (w.bar->fontMetrics().horizontalAdvance(Message) <= StatusFileMessage::room(*w.bar))
            EXPECT_EQ(shown, Message);
        else
            EXPECT_FALSE(shown.contains(QStringLiteral("Documents of a user"))) << "the folder gives way first";
    }

    // Made wider again, the window shows the whole message.
    w.resizeTo(2400);
    EXPECT_EQ(w.bar->currentMessage(), Message);

    // Another message replaces it and is left as it is.
    w.bar->showMessage(QStringLiteral("The schedule was dropped."));
    w.resizeTo(800);
    EXPECT_EQ(w.bar->currentMessage(), QStringLiteral("The schedule was dropped."));
    EXPECT_EQ(w.bar->toolTip(), QString());
}

TEST(StatusFileMessage, FittedGivesWayFolderFirstThenWords)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const int whole = metrics.horizontalAdvance(Message);
    const int withoutFolder = metrics.horizontalAdvance(QStringLiteral("The scheduled Real-Time run ended and was saved to \u2026/%1.").arg(Name));
    const struct {
        int width;
        bool wordsWhole;
    } cases[] = {{whole, true}, {whole - 40, true}, {withoutFolder + 2, true}, {withoutFolder - 40, false}, {10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const QString text = StatusFileMessage::fitted(Message, Path, metrics, c.width);
        EXPECT_TRUE(text.endsWith(Name + QLatin1Char('.'))) << text.toStdString();
        EXPECT_EQ(text.startsWith(QStringLiteral("The scheduled Real-Time run ended and was saved to ")), c.wordsWhole)
            << text.toStdString();
        if (c.width >= withoutFolder)
            EXPECT_LE(metrics.horizontalAdvance(text), c.width) << text.toStdString();
    }
}
