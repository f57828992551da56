// tq612-cli live --mqtt against a real broker (mosquitto on 127.0.0.1) and the
// simulated meter on a pseudo-terminal: what a subscriber receives, what
// stays retained, what survives the broker going away, and how a refused
// password ends. Also the queue that keeps the readings meanwhile.
#include "../cli/CliRun.h"
#include "ConnectionCutter.h"
#include "MeterSim.h"
#include "MqttBroker.h"
#include "MqttSubscriber.h"
#include "ResettingTlsServer.h"
#include "TestCertificates.h"
#include "TestMeter.h"

#include "mqtt/ReadingQueue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>

using metersim::MeterSim;

namespace {

// An invalid line gives a null document, whose object() is empty, so a bad line fails the field
// checks instead of throwing.
QJsonObject parse(const QString& line)
{
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

} // namespace

// ---- a broker that stays --------------------------------------------------------------------

TEST(MqttLive, EverySampleReachesTheBrokerAndTheStatusIsRetained)
{
    MqttBroker broker;
    ASSERT_TRUE(broker.start());
    const auto sim = startMeter(true);
    ASSERT_TRUE(sim);
    // Subscribed before the run starts, so the first message it can see is the program's online
    // status, as checked at the end.
    MqttSubscriber sub(broker, QStringLiteral("tq612/#"));

    QString out, err, statusWhileRunning;
    // The callback runs while the program is still running: after its first printed line the
    // retained status is read, so the online value is taken mid-run, not after the clean end.
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--mqtt", broker.address(), "--count", "4",
                               "--format", "jsonl"},
                              {}, [&](QProcess& p) {
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return out.contains('\n'); }));
                                  statusWhileRunning = retained(broker, QStringLiteral("tq612/status"));
                              });
    // Lines already read in the callback come first and runCli's remaining output follows, so
    // `out` holds every printed line in order.
    out += run.out;
    EXPECT_EQ(run.exitCode, 0) << (err + run.err).toStdString();
    EXPECT_EQ(statusWhileRunning, QStringLiteral("online"));
    EXPECT_EQ(retained(broker, QStringLiteral("tq612/status")), QStringLiteral("offline")) << "said on a clean end";

    // The second status message is offline, which the last check expects to come after all
    // readings, so waiting for it also waits for the readings.
    ASSERT_TRUE(sub.collect(5000, [&] { return sub.payloads("tq612/status").size() >= 2; }));
    const QStringList printed = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList readings = sub.payloads(QStringLiteral("tq612/readings"));
    EXPECT_EQ(readings.join('\n').toStdString(), printed.join('\n').toStdString())
        << "the broker gets the lines printed, in order";
    ASSERT_EQ(readings.size(), 4);
    QString previous;
    for (const QString& r : readings) {
        const QJsonObject o = parse(r);
        EXPECT_EQ(o.value("T1").toDouble(), 21.5) << r.toStdString();
        EXPECT_EQ(o.value("T2").toDouble(), -3.2);
        EXPECT_EQ(o.value("T3").toString(), QStringLiteral("OL"));
        EXPECT_EQ(o.value("T4").toDouble(), 30.0);
        EXPECT_EQ(o.value("unit").toString(), QStringLiteral("C"));
        EXPECT_TRUE(o.value("hold").toBool());
        EXPECT_TRUE(o.value("rec").toBool());
        const QString time = o.value("time").toString();
        // Times are compared as strings; the empty `previous` is less than any time, so the first
        // sample always passes.
        EXPECT_GT(time, previous) << "one sample per tick, in order";
        previous = time;
    }
    const QStringList all = sub.messages();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.first(), QStringLiteral("tq612/status online"));
    EXPECT_EQ(all.last(), QStringLiteral("tq612/status offline"));
}

TEST(MqttLive, EachQualityOfServiceDeliversEveryReadingAndEnds)
{
    MqttBroker broker;
    ASSERT_TRUE(broker.start());
    const auto sim = startMeter(false);
    ASSERT_TRUE(sim);
    // Each level gets its own topic prefix and a fresh subscriber at that QoS, so messages left
    // from one round cannot count in the next.
    for (const QString qos : {"0", "1", "2"}) {
        SCOPED_TRACE(qos.toStdString());
        const QString prefix = QStringLiteral("qos") + qos;
        MqttSubscriber sub(broker, prefix + "/#", {"-q", qos});
        const CliRun run = runCli({"live", "--port", sim->portPath(), "--mqtt", broker.address(), "--count", "3",
                                   "--format", "jsonl", "--qos", qos, "--topic", prefix});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QStringList expected{prefix + "/status online"};
        // A run without alarms clears any alarm state an earlier run left.
        for (const char* channel : {"T1", "T2", "T3", "T4"})
            expected << prefix + "/alarm/" + channel + " (null)";
        for (const QString& line : run.outLines())
            expected << prefix + "/readings " + line;
        expected << prefix + "/status offline";
        // The result is not asserted: if too few messages came, the full comparison below shows
        // which are missing.
        sub.collect(5000, [&] { return sub.messages().size() >= expected.size(); });
        EXPECT_EQ(sub.messages().join('\n').toStdString(), expected.join('\n').toStdString());
    }
}

TEST(MqttLive, AKilledProgramLeavesOfflineByItsLastWill)
{
    MqttBroker broker;
    ASSERT_TRUE(broker.start());
    const auto sim = startMeter(false);
    ASSERT_TRUE(sim);
    QString out, err;
    // Without a recovery file: the kill would leave one for the later runs to keep.
    runCli({"live", "--port", sim->portPath(), "--no-recovery", "--mqtt", broker.address(), "--topic", "lab/bench2"}, {},
           [&](QProcess& p) {
               ASSERT_TRUE(readUntil(p, out, err, [&] { return out.count('\n') >= 2; }));
               ASSERT_EQ(retained(broker, QStringLiteral("lab/bench2/status")), QStringLiteral("online"));
               // SIGKILL lets the program publish nothing more, so offline can only come from the
               // will the broker holds.
               sendSignal(p, SIGKILL);
           });
    QString status;
    // Polled up to 50 times, because the broker publishes the will only once it notices the
    // dropped connection.
    for (int i = 0; i < 50 && status != QLatin1String("offline"); ++i)
        status = retained(broker, QStringLiteral("lab/bench2/status"));
    EXPECT_EQ(status, QStringLiteral("offline"));
}

// ---- a broker that goes away -----------------------------------------------------------------

TEST(MqttLive, ABrokerThatGoesAndComesBackLosesNoReading)
{
    MqttBroker broker;
    ASSERT_TRUE(broker.start());
    const auto sim = startMeter(false);  // readings that change from sample to sample
    ASSERT_TRUE(sim);
    MqttSubscriber sub(broker, QStringLiteral("tq612/#"));

    QString out, err;
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--mqtt", broker.address(), "--count", "10",
                               "--format", "jsonl"},
                              {}, [&](QProcess& p) {
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return out.count('\n') >= 3; }));
                                  // After three printed lines the broker goes; the callback waits
                                  // for the warning, then for three more lines printed with no
                                  // broker, then starts it again on the same port.
                                  broker.stop();
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return err.contains("lost the broker"); }));
                                  const int printed = int(out.count('\n'));
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return out.count('\n') >= printed + 3; }))
                                      << "samples go on meanwhile";
                                  ASSERT_TRUE(broker.start()) << "the same port again";
                              });
    out += run.out;
    err += run.err;
    EXPECT_EQ(run.exitCode, 0) << err.toStdString();
    // Printed once for the whole outage, however many reconnect attempts fail meanwhile.
    EXPECT_EQ(err.count("lost the broker"), 1) << "said once: " << err.toStdString();
    EXPECT_TRUE(err.contains("answers again")) << err.toStdString();

    const QStringList printed = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), 10);
    // Compared with repeats set aside, as a reading sent before the stop may reach the broker
    // again when the program resends after reconnecting.
    ASSERT_TRUE(sub.collect(20000, [&] {
        return withoutRepeats(sub.payloads(QStringLiteral("tq612/readings"))).size() >= 10;
    })) << sub.messages().join('\n').toStdString();
    EXPECT_EQ(withoutRepeats(sub.payloads(QStringLiteral("tq612/readings"))).join('\n').toStdString(),
              printed.join('\n').toStdString());
    EXPECT_EQ(retained(broker, QStringLiteral("tq612/status")), QStringLiteral("offline"));
}

TEST(MqttLive, ReadingsLostOnAConnectionThatFailsAreSentAgain)
{
    MqttBroker broker;
    ASSERT_TRUE(broker.start());
    // Only the program goes through the relay; the subscriber connects to the broker directly, so
    // cutting the relay never drops what the subscriber receives.
    ConnectionCutter network(broker.port());
    const auto sim = startMeter(false);
    ASSERT_TRUE(sim);
    MqttSubscriber sub(broker, QStringLiteral("tq612/readings"));

    QString out, err;
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--mqtt", network.address(), "--count", "7",
                               "--format", "jsonl"},
                              {}, [&](QProcess& p) {
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return out.count('\n') >= 2; }));
                                  // From the second printed line on, what the program sends
                                  // through the relay is read and thrown away while the broker
                                  // sees the connection as alive.
                                  network.loseWhatIsSent();
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return out.count('\n') >= 4; }));
                                  // cut() also clears the losing flag, so the program's next
                                  // connection is relayed faithfully and its resent readings
                                  // arrive.
                                  network.cut();
                              });
    out += run.out;
    err += run.err;
    EXPECT_EQ(run.exitCode, 0) << err.toStdString();
    const QStringList printed = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), 7);
    sub.collect(10000, [&] { return withoutRepeats(sub.payloads(QStringLiteral("tq612/readings"))).size() >= 7; });
    EXPECT_EQ(withoutRepeats(sub.payloads(QStringLiteral("tq612/readings"))).join('\n').toStdString(),
              printed.join('\n').toStdString())
        << "the two readings lost on the way come again, in their place";
}

TEST(MqttLive, ABrokerNotThereAtTheStartGetsTheReadingsWhenItComes)
{
    MqttBroker broker;
    ASSERT_TRUE(broker.start());
    MqttSubscriber sub(broker, QStringLiteral("tq612/readings"));  // its session outlives the broker's absence
    broker.stop();
    const auto sim = startMeter(false);
    ASSERT_TRUE(sim);
    QString out, err;
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--mqtt", broker.address(), "--count", "4",
                               "--format", "jsonl"},
                              {}, [&](QProcess& p) {
                                  // The program reports the missing broker once, goes on printing
                                  // until all four readings are out, and only then is the broker
                                  // started.
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return err.contains("cannot reach the broker"); }));
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return out.count('\n') >= 4; }));
                                  ASSERT_TRUE(broker.start());
                              });
    out += run.out;
    err += run.err;
    EXPECT_EQ(run.exitCode, 0) << err.toStdString();
    EXPECT_EQ(err.count("cannot reach the broker"), 1) << "said once: " << err.toStdString();
    const QStringList printed = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    sub.collect(10000, [&] { return withoutRepeats(sub.payloads(QStringLiteral("tq612/readings"))).size() >= 4; });
    EXPECT_EQ(withoutRepeats(sub.payloads(QStringLiteral("tq612/readings"))).join('\n').toStdString(),
              printed.join('\n').toStdString());
    // The retained offline status shows the late connection was made and closed cleanly.
    EXPECT_EQ(retained(broker, QStringLiteral("tq612/status")), QStringLiteral("offline"))
        << "the program connected, sent and said goodbye";
}

TEST(MqttLive, AtTheEndItWaitsForTheBrokerUntilStoppedAndSaysWhatWasNotSent)
{
    // Never started, so every connection attempt fails for the whole run.
    MqttBroker broker;  // never started
    const auto sim = startMeter(false);
    ASSERT_TRUE(sim);
    QString out, err;
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--mqtt", broker.address(), "--count", "2"}, {},
                              [&](QProcess& p) {
                                  // The program has printed its hint and is still running; SIGINT
                                  // then makes it give up and report what stayed unsent.
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return err.contains("Ctrl-C leaves without"); }));
                                  EXPECT_EQ(p.state(), QProcess::Running) << "the readings wait for the broker";
                                  sendSignal(p, SIGINT);
                              });
    err += run.err;
    EXPECT_EQ(run.exitCode, 0) << err.toStdString();
    // Both readings of --count 2 were kept and none could be sent.
    EXPECT_TRUE(err.contains("sending 2 kept reading(s)")) << err.toStdString();
    EXPECT_TRUE(err.contains("2 reading(s) were not sent to the broker")) << err.toStdString();

    // A service manager stops it once (SIGTERM): it tries a while and ends by itself.
    QString out2, err2;
    // Without --count the run goes on until SIGTERM; how many readings are unsent depends on
    // timing, so the check below matches any number.
    const CliRun stopped = runCli({"live", "--port", sim->portPath(), "--mqtt", broker.address()}, {},
                                  [&](QProcess& p) {
                                      ASSERT_TRUE(readUntil(p, out2, err2, [&] { return out2.count('\n') >= 3; }));
                                      sendSignal(p, SIGTERM);
                                  });
    err2 += stopped.err;
    EXPECT_EQ(stopped.exitCode, 0) << err2.toStdString();
    EXPECT_TRUE(err2.contains(QRegularExpression("\\d+ reading\\(s\\) were not sent to the broker"))) << err2.toStdString();
}

TEST(MqttLive, BrokerOptionsThatCannotBeUsedAreRefusedBeforeTheMeterIsAsked)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing");
    // The port path does not exist; each case checks it is never named in the errors, which shows
    // the options are rejected before the port is opened.
    const QStringList live{"live", "--port", "/dev/tq612-none", "--count", "1"};
    struct Case {
        const char* name;
        QStringList args;
        QString inErr;
    };
    // The last wait value times 1000 ms is 2147484000, just above the largest 32-bit signed int,
    // 2147483647; the range check refuses it first.
    const Case cases[] = {
        {"port beyond 65535", {"--mqtt", "broker:70000"}, "--mqtt must be HOST or HOST:PORT"},
        {"empty host", {"--mqtt", ":1883"}, "--mqtt must be HOST or HOST:PORT"},
        {"qos 3", {"--mqtt", "broker", "--qos", "3"}, "--qos must be 0, 1 or 2"},
        {"wildcard in the topic", {"--mqtt", "broker", "--topic", "lab/#"}, "--topic must be"},
        {"password file missing", {"--mqtt", "broker", "--mqtt-user", "u", "--mqtt-password-file", missing},
         "the password file " + missing + " cannot be read"},
        {"client certificate without a CA", {"--mqtt", "broker", "--mqtt-cert", missing, "--mqtt-key", missing},
         "need --mqtt-cafile"},
        {"CA file missing", {"--mqtt", "broker", "--mqtt-cafile", missing}, "the file " + missing + " cannot be read"},
        {"format unknown", {"--format", "xml"}, "--format must be csv, jsonl or influx"},
        {"no wait at the end", {"--mqtt", "broker", "--mqtt-wait", "0"}, "--mqtt-wait must be a whole number"},
        {"a wait at the end beyond a timer's reach", {"--mqtt", "broker", "--mqtt-wait", "2147484"},
         "--mqtt-wait must be a whole number of seconds from 1 to 86400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = runCli(live + c.args);
        // Exit code 1 marks a rejected option in every case here.
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.inErr)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("tq612-none")) << "the port is not tried: " << run.err.toStdString();
    }
}

// ---- user names and passwords ------------------------------------------------------------------

TEST(MqttLive, PasswordsComeFromTheEnvironmentOrAFileAndARefusalEndsWithItsReason)
{
    MqttBroker broker;
    const QString passwords = broker.path(QStringLiteral("passwords"));
    // mosquitto_passwd -b -c creates the password file with the one user lab and its password,
    // read by the broker through the lines appended to its configuration below.
    ASSERT_EQ(QProcess::execute(QStringLiteral("mosquitto_passwd"), {"-b", "-c", passwords, "lab", "s3cret"}), 0);
    {
        QFile conf(broker.path(QStringLiteral("mosquitto.conf")));
        conf.open(QIODevice::Append);
        conf.write(QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(passwords).toUtf8());
    }
    ASSERT_TRUE(broker.start());
    const auto sim = startMeter(false);
    ASSERT_TRUE(sim);
    const QString right = broker.path(QStringLiteral("right")), wrong = broker.path(QStringLiteral("wrong"));
    // Two password files, one right and one wrong, for the cases that read the password from a
    // file.
    for (const auto& [file, text] : {std::pair{right, "s3cret\n"}, std::pair{wrong, "guess\n"}}) {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    struct Case {
        const char* name;
        QStringList args;
        QByteArray environmentPassword;  // TQ612_MQTT_PASSWORD, empty: unset
        int exitCode;
        QString inErr;
    };
    const QStringList base{"live", "--port", sim->portPath(), "--mqtt", broker.address(), "--count", "2"};
    const Case cases[] = {
        {"right password in a file", base + QStringList{"--mqtt-user", "lab", "--mqtt-password-file", right}, {}, 0, {}},
        {"right password in the environment", base + QStringList{"--mqtt-user", "lab"}, "s3cret", 0, {}},
        {"wrong password in a file", base + QStringList{"--mqtt-user", "lab", "--mqtt-password-file", wrong}, {}, 4,
         "refused the connection: Connection Refused: not authori"},
        {"wrong password in the environment", base + QStringList{"--mqtt-user", "lab"}, "guess", 4,
         "refused the connection: Connection Refused: not authori"},
        {"no user name", base, {}, 4, "not authori"},
        {"a password on the command line is no option", base + QStringList{"--mqtt-password", "s3cret"}, {}, 1,
         "mqtt-password"},
        {"a password without a user", base + QStringList{"--mqtt-password-file", right}, {}, 1, "--mqtt-user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty environmentPassword means the variable is removed, not set to an empty string.
        if (c.environmentPassword.isEmpty())
            qunsetenv("TQ612_MQTT_PASSWORD");
        else
            qputenv("TQ612_MQTT_PASSWORD", c.environmentPassword);
        const CliRun run = runCli(c.args);
        // Removed after each run so the next case never inherits the password.
        qunsetenv("TQ612_MQTT_PASSWORD");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.inErr)) << run.err.toStdString();
        // Exit code 4 marks a refusal by the broker, as against 1 for a bad option.
        if (c.exitCode == 4) {
            // One clear message and no retries; readings taken before the
            // answer came (a busy machine) are said to be kept, no more.
            EXPECT_EQ(run.err.count(QStringLiteral("refused the connection")), 1) << run.err.toStdString();
            EXPECT_FALSE(run.err.contains(QStringLiteral("asking again"))) << run.err.toStdString();
        }
        if (c.exitCode == 0) {
            // Anonymous access is off, so the retained status can only be read with the lab
            // credentials.
            EXPECT_EQ(retained(broker, QStringLiteral("tq612/status"), {"-u", "lab", "-P", "s3cret"}),
                      QStringLiteral("offline"));
        }
    }
}

// ---- the queue behind it ---------------------------------------------------------------------------

TEST(MqttReadingQueue, KeepsOrderResendsWhatWasNotTakenAndDropsTheOldestPastItsBound)
{
    using cli::mqtt::ReadingQueue;
    // Takes entries until takeNext returns nothing and collects their payloads in order.
    const auto drain = [](ReadingQueue& q) {
        QByteArrayList sent;
        while (const auto e = q.takeNext())
            sent << e->payload;
        return sent;
    };

    // A queue bounded to four entries.
    ReadingQueue q(4);
    for (const char* r : {"a", "b", "c"})
        q.push(r);
    const auto a = q.takeNext(), b = q.takeNext(), c = q.takeNext();
    ASSERT_TRUE(a && b && c);
    // b is confirmed first while a and c are still out.
    q.delivered(b->id);  // confirmations may come out of order
    EXPECT_EQ(q.size(), 3u) << "a is not taken yet, so b waits behind it";
    q.rewind();          // the connection went
    EXPECT_EQ(drain(q), (QByteArrayList{"a", "c"})) << "what was not taken goes again, in order, b not twice";
    q.delivered(a->id);
    q.delivered(c->id);
    EXPECT_TRUE(q.empty());

    // Six pushes into a bound of four: 1 and 2, the oldest, are dropped, so the count is 2 and 3
    // to 6 remain.
    for (const char* r : {"1", "2", "3", "4", "5", "6"})
        q.push(r);
    EXPECT_EQ(q.takeDroppedCount(), 2u);
    EXPECT_EQ(q.takeDroppedCount(), 0u) << "counted once";
    EXPECT_EQ(drain(q), (QByteArrayList{"3", "4", "5", "6"})) << "the oldest went";

    // Dropped while on its way: its late confirmation changes nothing else.
    ReadingQueue r(2);
    r.push("x");
    const auto x = r.takeNext();
    r.push("y");
    // With a bound of two, pushing z drops x, the oldest, though it was already taken and not yet
    // confirmed.
    r.push("z");
    r.delivered(x->id);
    EXPECT_EQ(r.size(), 2u);
    r.rewind();
    EXPECT_EQ(drain(r), (QByteArrayList{"y", "z"}));
}

// ---- TLS, Home Assistant, InfluxDB ---------------------------------------------------------------


// A broker whose reset overtakes its alert about our certificate, every time:
// the run ends as refused after a few tries and says what it saw, instead of
// waiting for ever for a broker that answers every time.
TEST(MqttLive, ABrokerThatResetsEveryTlsConnectionWithoutAWordEndsAsRefused)
{
    QTemporaryDir certs;
    ASSERT_TRUE(makeCertificates(certs.path(), "broker"));
    const QString dir = certs.path() + QLatin1Char('/');
    ResettingTlsServer broker(dir + "broker.crt", dir + "broker.key");
    const auto sim = startMeter(true);
    ASSERT_TRUE(sim);
    // Run under timeout with SIGINT after 20 s: a run that kept waiting would be stopped and end
    // with timeout's 124, not the 4 of a refusal.
    const CliRun run = runProgram(QStringLiteral("timeout"),
                                  QStringList{"-s", "INT", "20", TQ612_CLI, "live", "--port", sim->portPath(), "--mqtt",
                                              broker.address(), "--count", "1", "--mqtt-cafile",
                                              dir + "broker-ca.crt", "--no-recovery"});
    EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("refused the connection: TLS: the broker ended the connection in or after the "
                                 "handshake, 3 times without answering or saying why"))
        << run.err.toStdString();
    // At least three handshakes completed, matching the three attempts the message reports.
    EXPECT_GE(broker.handshakes(), 3);
}

// A TLS broker that took the run and then, restarted, ends handshakes without
// a word for a while (as one still starting up, or a proxy before it, does)
// has not refused us: the run waits for it and it gets every reading.
TEST(MqttLive, ATlsBrokerThatTookTheRunAndThenEndsHandshakesAfterARestartIsWaitedFor)
{
    QTemporaryDir certs;
    ASSERT_TRUE(makeCertificates(certs.path(), "broker"));
    const QString dir = certs.path() + QLatin1Char('/');
    MqttBroker broker(QStringLiteral("allow_anonymous true\ncafile %1broker-ca.crt\ncertfile %1broker.crt\n"
                                     "keyfile %1broker.key\n")
                          .arg(dir));
    ASSERT_TRUE(broker.start());
    // Uses the same certificate as the real broker, so the program's handshakes with it succeed
    // and only the reset follows.
    ResettingTlsServer restarting(dir + "broker.crt", dir + "broker.key");
    // The program reaches the real broker through the relay, whose target can be switched mid-run.
    ConnectionCutter network(broker.port());
    const auto sim = startMeter(false);
    ASSERT_TRUE(sim);
    MqttSubscriber sub(broker, QStringLiteral("tq612/readings"), {"--cafile", dir + "broker-ca.crt"});

    QString out, err;
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--mqtt", network.address(), "--count", "5",
                               "--format", "jsonl", "--mqtt-cafile", dir + "broker-ca.crt", "--mqtt-wait", "120",
                               "--no-recovery"},
                              {}, [&](QProcess& p) {
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return out.count('\n') >= 2; }));
                                  // After two readings the relay sends new connections to the
                                  // resetting server and closes the current one, so the program
                                  // sees a broker restarted and ending every handshake.
                                  network.sendTo(restarting.portNumber());
                                  network.cut();
                                  // Waits up to 60 s for three reset handshakes, or for the
                                  // program to end, which the exit-code check below would then
                                  // catch.
                                  ASSERT_TRUE(readUntil(p, out, err, [&] {
                                      return restarting.handshakes() >= 3 || p.state() == QProcess::NotRunning;
                                  }, 60000));
                                  // From here the program's next connection reaches the real
                                  // broker again; --mqtt-wait 120 leaves it time to send the held
                                  // readings.
                                  network.sendTo(broker.port());
                              });
    out += run.out;
    err += run.err;
    EXPECT_EQ(run.exitCode, 0) << err.toStdString();
    EXPECT_FALSE(err.contains("refused")) << err.toStdString();
    EXPECT_EQ(err.count("lost the broker"), 1) << "said once: " << err.toStdString();
    EXPECT_TRUE(err.contains("answers again")) << err.toStdString();
    const QStringList printed = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), 5);
    sub.collect(10000, [&] { return withoutRepeats(sub.payloads(QStringLiteral("tq612/readings"))).size() >= 5; });
    EXPECT_EQ(withoutRepeats(sub.payloads(QStringLiteral("tq612/readings"))).join('\n').toStdString(),
              printed.join('\n').toStdString());
}

TEST(MqttLive, TlsWithTheBrokersCaSendsAnotherCaEndsWithTheReasonAndClientCertificatesWork)
{
    QTemporaryDir certs;
    ASSERT_TRUE(makeCertificates(certs.path(), "broker"));
    // A second CA and its certificates, which the broker does not trust, used for the refused
    // cases.
    ASSERT_TRUE(makeCertificates(certs.path(), "stranger"));
    const QString dir = certs.path() + QLatin1Char('/');
    MqttBroker broker(QStringLiteral("allow_anonymous true\ncafile %1broker-ca.crt\ncertfile %1broker.crt\n"
                                     "keyfile %1broker.key\n")
                          .arg(dir));
    ASSERT_TRUE(broker.start());
    const auto sim = startMeter(true);
    ASSERT_TRUE(sim);
    const QStringList tls{"--cafile", dir + "broker-ca.crt"};
    MqttSubscriber sub(broker, QStringLiteral("tq612/readings"), tls);

    // With the broker's own CA the TLS connection works and both readings reach the subscriber,
    // which also uses TLS.
    const CliRun good = runCli({"live", "--port", sim->portPath(), "--mqtt", broker.address(), "--count", "2",
                                "--format", "jsonl", "--mqtt-cafile", dir + "broker-ca.crt"});
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    sub.collect(5000, [&] { return sub.payloads(QStringLiteral("tq612/readings")).size() >= 2; });
    EXPECT_EQ(sub.payloads(QStringLiteral("tq612/readings")).join('\n').toStdString(),
              good.outLines().join('\n').toStdString());

    // Trusting only the other CA, the program cannot verify the broker's certificate and ends with
    // exit code 4.
    const CliRun bad = runCli({"live", "--port", sim->portPath(), "--mqtt", broker.address(), "--count", "2",
                               "--mqtt-cafile", dir + "stranger-ca.crt"});
    EXPECT_EQ(bad.exitCode, 4) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains("certificate verify failed")) << bad.err.toStdString();

    // A broker that asks for a client certificate.
    MqttBroker strict(QStringLiteral("allow_anonymous true\ncafile %1broker-ca.crt\ncertfile %1broker.crt\n"
                                     "keyfile %1broker.key\nrequire_certificate true\n")
                          .arg(dir));
    ASSERT_TRUE(strict.start());
    const QStringList toStrict{"live", "--port", sim->portPath(), "--mqtt", strict.address(), "--count", "1",
                               "--mqtt-cafile", dir + "broker-ca.crt"};
    // A client certificate the broker does not take is answered by a TLS alert
    // after the handshake; it is a wrong setting, not a broker that is away.
    struct Case {
        const char* name;
        QStringList certificate;
        int exitCode;
        QString inErr;
    };
    const Case cases[] = {
        {"a certificate from the broker's CA",
         {"--mqtt-cert", dir + "broker-client.crt", "--mqtt-key", dir + "broker-client.key"}, 0, {}},
        {"a certificate from another CA",
         {"--mqtt-cert", dir + "stranger-client.crt", "--mqtt-key", dir + "stranger-client.key"}, 4,
         "refused the connection: TLS: it does not accept the client certificate (tlsv1 alert unknown ca)"},
        {"no certificate", {}, 4,
         "refused the connection: TLS: it requires a client certificate (tlsv13 alert certificate required); give "
         "one with --mqtt-cert and --mqtt-key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal taken for a broker that is away would be waited for: stopped after a while (124).
        const CliRun run = runProgram(QStringLiteral("timeout"), QStringList{"-s", "INT", "15", TQ612_CLI} + toStrict
                                                                     + c.certificate + QStringList{"--no-recovery"});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // On a busy machine the broker's reset may overtake its alert, each time: then it says so.
        const bool reasonLost = run.err.contains("without answering or saying why");
        // When the broker's reset came before its alert, the specific reason is lost and the
        // general message is accepted instead.
        EXPECT_TRUE(run.err.contains(c.inErr) || reasonLost) << run.err.toStdString();
        if (c.exitCode == 0) {
            // Reading the retained status needs a client certificate from the broker's CA, as this
            // broker requires one from every client.
            EXPECT_EQ(retained(strict, QStringLiteral("tq612/status"),
                               {"--cafile", dir + "broker-ca.crt", "--cert", dir + "broker-client.crt", "--key",
                                dir + "broker-client.key"}),
                      QStringLiteral("offline"))
                << "it was there and said goodbye";
        }
    }
}

TEST(MqttLive, HomeAssistantFindsFourTemperatureSensorsInTheMetersUnit)
{
    MqttBroker broker;
    ASSERT_TRUE(broker.start());
    const auto sim = startMeter(true);
    ASSERT_TRUE(sim);
    {
        // The meter state is changed under the simulator's lock so that no frame is built from
        // half-changed values.
        auto locked = sim->lock();
        sim->meter().celsius = false;
        // Fahrenheit values, so each discovery config must carry °F.
        sim->meter().shown = {70.7, 28.2, 3000.0, 86.0};
    }
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--mqtt", broker.address(), "--count", "2",
                               "--topic", "lab/oven", "--ha-discovery", "--format", "jsonl"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    QProcess p;
    // -W 2 stops the subscriber after two seconds; with --retained-only it prints only the
    // retained configs, one per line as topic and payload.
    p.start(QStringLiteral("mosquitto_sub"), {"-h", "127.0.0.1", "-p", QString::number(broker.port()), "-t",
                                              "homeassistant/sensor/+/config", "-v", "--retained-only", "-W", "2"});
    p.waitForFinished(10000);
    const QStringList configs = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(configs.size(), 4) << configs.join('\n').toStdString();
    const QJsonObject reading = parse(run.outLines().constFirst());
    for (int c = 1; c <= 4; ++c) {
        const QString channel = QStringLiteral("T%1").arg(c);
        // Assumes the configs come back in T1 to T4 order.
        const QString line = configs[c - 1];
        const QString topic = line.section(' ', 0, 0);
        const QJsonObject config = parse(line.section(' ', 1));
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^homeassistant/sensor/tq612-[A-Za-z0-9_-]+_%1/config$").arg(channel))
                        .match(topic)
                        .hasMatch());
        // The unique_id must be the third topic segment, the one that ends in the channel name.
        EXPECT_EQ(config.value("unique_id").toString(), topic.section('/', 2, 2));
        EXPECT_EQ(config.value("device_class").toString(), QStringLiteral("temperature"));
        EXPECT_EQ(config.value("unit_of_measurement").toString(), QStringLiteral("°F"));
        EXPECT_EQ(config.value("state_topic").toString(), QStringLiteral("lab/oven/readings"));
        EXPECT_EQ(config.value("availability_topic").toString(), QStringLiteral("lab/oven/status"));
        EXPECT_EQ(config.value("value_template").toString(),
                  QStringLiteral("{{ value_json.%1 if value_json.%1 is number else None }}").arg(channel));
        EXPECT_TRUE(reading.contains(channel)) << "the template reads a key the readings have";
    }
}

TEST(MqttLive, InfluxLinesTagTheMeterAndStampNanoseconds)
{
    const auto sim = startMeter(true);
    ASSERT_TRUE(sim);
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--count", "2", "--format", "influx"});
    // Taken after the run, so the stamps lie a little before it; 10 s of tolerance covers the run
    // time.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(run.outLines().size(), 2) << run.out.toStdString();
    // T3 is absent: on this meter it reads OL, and the expected line carries no field for it.
    const QRegularExpression form(QStringLiteral(
        "^tq612,meter=(tq612-[A-Za-z0-9_-]+) T1=21\\.5,T2=-3\\.2,T4=30\\.0,unit=\"C\",hold=true,rec=true (\\d+)$"));
    for (const QString& line : run.outLines()) {
        const auto m = form.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_TRUE(m.captured(1).endsWith(QFileInfo(sim->portPath()).fileName())) << "names the port";
        // Dividing the nanosecond stamp by 1000000 gives milliseconds since the epoch, comparable
        // with `now`.
        EXPECT_LT(std::abs(m.captured(2).toLongLong() / 1000000 - now), 10000) << "nanoseconds since 1970 UTC";
    }
}
