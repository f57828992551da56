// Help > Connection Check: the report in a window, the live link's own port
// described from the link instead of being asked again, and Copy.
#include "MeterSim.h"
#include "app/UConnectionCheck.h"
#include "app/UMain.h"
#include "support/FakePrompts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

// The real clock: asking a port waits for its reply.
class ConnectionCheckWindow : public ::testing::Test {
protected:
    // Members are built in order, so the prompts answer before the window exists and still answer
    // while it is destroyed first.
    FakePrompts prompts;
    ScopedPrompts scopedPrompts{prompts};
    TfrmMain main;
};

TEST_F(ConnectionCheckWindow, ShowsTheReportWithTheLinksPortAndCopiesIt)
{
    metersim::Options o;
    // Listed among the ports, so the check describes it as it would a real one.
    o.registerPort = true;  // listed like a real port
    o.rateMs = 0;
    metersim::MeterSim sim(o);
    ASSERT_TRUE(sim.start());
    // The link is opened on the simulator and marked connected with model 618 by hand, without a
    // probe, so the report can only learn them from the link.
    main.Meter.Link.Comm1.setDeviceName(sim.portPath());
    main.Meter.Link.Comm1.Open();
    main.Meter.Link.Connected = true;
    main.Meter.Link.MeterModel = 618;

    const QMenu* help = main.menuBar()->findChild<QMenu*>(QStringLiteral("Help1"));
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->actions().contains(main.Controls.ConnectionCheck1));
    EXPECT_EQ(main.Controls.ConnectionCheck1->text(), QStringLiteral("Connection C&heck"));

    QString shown, copied;
    prompts.dialogs.push_back([&](QDialog& d) {
        auto& window = dynamic_cast<TfrmConnectionCheck&>(d);
        shown = window.memReport->toPlainText();
        // Cleared first, so text on the clipboard can only come from Copy.
        QGuiApplication::clipboard()->clear();
        window.btnCopy->click();
        copied = QGuiApplication::clipboard()->text();
        return int(QDialog::Accepted);
    });
    main.Controls.ConnectionCheck1->trigger();

    // The simulator's port has no by-id name, and the report says so.
    EXPECT_TRUE(shown.contains(sim.portPath() + QStringLiteral(" (no /dev/serial/by-id name)"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("meter: model 618, connected to this program"))) << shown.toStdString();
    // The verdict is the last line of the trimmed report.
    EXPECT_TRUE(shown.trimmed().section(QLatin1Char('\n'), -1).startsWith(QLatin1String("verdict: the meter answers on ")))
        << shown.toStdString();
    EXPECT_EQ(copied, shown);
    // No 'K' command reached the simulator, so the check asked nothing of the port the link
    // already holds.
    EXPECT_EQ(sim.commandCount('K'), 0) << "the link's port is not opened a second time";
    EXPECT_TRUE(main.Meter.Link.Comm1.Active());
}
