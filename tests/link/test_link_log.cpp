// The link log: quiet by default; switched on, it tells which ports the
// probe asked, why one did not open and what each one answered.
#include "LinkTestSupport.h"
#include "MeterSim.h"
#include "support/LogCapture.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

namespace {

// Messages from the link's log category, collected by capture. It has to be a global because a Qt
// message handler is a plain function pointer that cannot carry state of its own.
QStringList captured;

void capture(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // Keeps only messages of the "tq612.link" category. The category pointer is checked before it
    // is compared. Messages of other categories are dropped, not passed on to the previous
    // handler.
    if (context.category && QLatin1String(context.category) == QLatin1String("tq612.link"))
        captured << message;
}

// Collects the link log's messages while it lives.
class LinkLogCapture {
public:
    // Installs capture and keeps the handler it replaces, so that the destructor can put it back.
    LinkLogCapture() : previous(qInstallMessageHandler(capture)) { captured.clear(); }
    ~LinkLogCapture()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QStringLiteral("tq612.link.debug=false"));
    }

private:
    QtMessageHandler previous;
};

// Probes a list whose first entry cannot be opened and whose second is the simulator. Clearing
// captured first makes the result hold only this probe's messages. The connection check makes sure
// the messages come from a probe that went all the way to the meter.
QStringList probeAMissingPortAndAMeter(metersim::MeterSim& sim)
{
    LinkFixture f;
    f.link.Ports.setPorts({QStringLiteral("/dev/no-such-meter"), sim.portPath()});
    captured.clear();
    f.link.ProbePorts();
    EXPECT_TRUE(f.link.Connected);
    return captured;
}

} // namespace

TEST(LinkLog, TellsWhatTheProbeAskedAndHeardWhenSwitchedOn)
{
    metersim::Options o;
    o.registerPort = false;
    o.rateMs = 0;
    metersim::MeterSim sim(o);
    ASSERT_TRUE(sim.start());
    LinkLogCapture log;

    // This first probe runs before any filter rule switches the category's debug messages on.
    EXPECT_TRUE(probeAMissingPortAndAMeter(sim).isEmpty()) << "quiet unless asked for";

    QLoggingCategory::setFilterRules(QStringLiteral("tq612.link.debug=true"));
    const QString lines = probeAMissingPortAndAMeter(sim).join(QLatin1Char('\n'));
    // The expected lines are the ports asked, the system's error text for the missing path, the
    // simulator's answer in hex, and the model found on its port.
    for (const QString& expected : {QStringLiteral("probe: asking /dev/no-such-meter, ") + sim.portPath(),
                                    QStringLiteral("probe: /dev/no-such-meter does not open: No such file or directory"),
                                    QStringLiteral("probe: ") + sim.portPath() + QStringLiteral(" answers 02 36 31 32"),
                                    QStringLiteral("probe: meter 612 on ") + sim.portPath()})
        EXPECT_TRUE(lines.contains(expected)) << "missing: " << expected.toStdString() << "\n" << lines.toStdString();
}

namespace {

// The live link's events: bytes from the port (some that make no frame, then
// a frame), a command sent, and the device going away.
QStringList liveLinkEvents(const QString& rules, const QByteArray& received)
{
    // The test holds the device side on master; the link opens the terminal side by its path.
    RawPty pty;
    LinkFixture f;
    f.link.Comm1.setDeviceName(pty.path);
    f.link.Comm1.Open();
    f.link.attachReceiver();
    const LogCapture log(rules);
    // The bytes are handed to the link directly rather than through the pseudo-terminal, so they
    // arrive as one block: the junk, then the frame.
    f.link.handleReceived(received.constData(), int(received.size()));
    f.link.SendCommand('a');
    // Closing both ends makes the link's port fail and close itself; waitUntil polls until it
    // does.
    pty.hangUp();
    waitUntil([&] { return !f.link.Comm1.Active(); });
    EXPECT_FALSE(f.link.Comm1.Active()) << "the port closed itself";
    return log.captured();
}

} // namespace

TEST(LinkLog, ShowsTheLiveFramesAndCommandsInHexAndThePortsFailureWhenSwitchedOn)
{
    const QByteArray junk("\x11\x22\x33\x44\x55", 5);
    const QByteArray frame = liveFrame(0x08, 0, {215, 220});
    // Five bytes that make no frame come before a frame with a correct checksum. The log should
    // count the five and show the whole received buffer, then show the frame.
    const QByteArray received = junk + frame;

    EXPECT_EQ(liveLinkEvents(QString(), received), QStringList()) << "quiet unless asked for";

    const QStringList lines = liveLinkEvents(QStringLiteral("tq612.link.debug=true"), received);
    const QString text = lines.join(QLatin1Char('\n'));
    for (const QString& expected :
         {"tq612.link: frame: " + QString::fromLatin1(frame.toHex(' ')),
          "tq612.link: link: 5 bytes make no frame; received " + QString::fromLatin1(received.toHex(' ')),
          QStringLiteral("tq612.link: sent: 02 61 00 00 00 00 00 00 00 03"),
          QStringLiteral("tq612.link: port /dev/pts/")})
        EXPECT_TRUE(text.contains(expected)) << "missing: " << expected.toStdString() << "\n" << text.toStdString();
    // The failure's wording comes from the system, so only this fragment is checked.
    EXPECT_TRUE(text.contains(QLatin1String(" failed: "))) << text.toStdString();
}
