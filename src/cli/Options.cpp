// The options of each command, as `tq612-cli <command> --help` lists them.
#include "Commands.h"
#include "Console.h"
#include "live/AlarmOptions.h"
#include "live/ScheduleOptions.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdio>

namespace cli {

namespace {

// Used by live, download and setup, so all three give --port the same description and the same
// value name P. check defines its own --port.
QCommandLineOption portOption()
{
    // The third element is the value name, so the option takes a value.
    return {QStringLiteral("port"),
            QStringLiteral("The meter's serial port (ttyUSB0 or /dev/ttyUSB0). Without it every port is probed."),
            QStringLiteral("P")};
}

// `what` fills in %1, so download and convert describe their files differently under the same
// --csv DIR option. For example, csvOption("the data") reads "Write the data as comma-separated
// files into DIR".
QCommandLineOption csvOption(const QString& what)
{
    return {QStringLiteral("csv"),
            QStringLiteral("Write %1 as comma-separated files into DIR (made when missing), each under a heading "
                           "that names the columns and the unit.").arg(what),
            QStringLiteral("DIR")};
}

// The tab-separated counterpart of csvOption, with the same DIR value and the same `what` wording.
QCommandLineOption txtOption(const QString& what)
{
    return {QStringLiteral("txt"),
            QStringLiteral("Write %1 as tab-separated text files into DIR (made when missing).").arg(what),
            QStringLiteral("DIR")};
}

// The options of `live` that only the broker uses.
const QStringList BrokerOptions{
    QStringLiteral("topic"),       QStringLiteral("qos"),       QStringLiteral("mqtt-user"),
    QStringLiteral("mqtt-password-file"),
    QStringLiteral("mqtt-cafile"), QStringLiteral("mqtt-cert"), QStringLiteral("mqtt-key"),
    QStringLiteral("ha-discovery"),
};

} // namespace

// readLogOptions reads back the option names added here, so both must change together.
void addSharedOptions(QCommandLineParser& parser)
{
    parser.addHelpOption();
    // One option with two names: isSet("verbose") is true for -v as well.
    parser.addOption({{QStringLiteral("v"), QStringLiteral("verbose")},
                      QStringLiteral("Write the connection log (ports asked, answers, frames and download blocks in hex, time-outs) to stderr.")});
    parser.addOption({QStringLiteral("log"), QStringLiteral("Append the connection log to FILE."), QStringLiteral("FILE")});
    // Because of the default, parser.value always gives "10M" when the user gives nothing, so
    // readLogOptions always has a size to parse.
    parser.addOption({QStringLiteral("log-size"),
                      QStringLiteral("Turn the --log FILE over at SIZE bytes, or with k, M or G (10M): it becomes "
                                     "FILE.1, replacing the one before, and FILE begins anew."),
                      QStringLiteral("SIZE"), QStringLiteral("10M")});
}

// Returns either the targets or a message for the user. isSet is false when only the default
// applies, so the default size alone never triggers the "give --log FILE too" error.
std::variant<LinkLogSink::Targets, QString> readLogOptions(const QCommandLineParser& parser)
{
    LinkLogSink::Targets targets;
    targets.toStderr = parser.isSet(QStringLiteral("verbose"));
    targets.file = parser.value(QStringLiteral("log"));
    const QString size = parser.value(QStringLiteral("log-size")).trimmed();
    if (parser.isSet(QStringLiteral("log-size")) && targets.file.isEmpty())
        return QStringLiteral("--log-size is for the file: give --log FILE too");
    // The suffix is case-sensitive: "10M" matches and captures "10" and "M", while "10m" and "10
    // M" do not match.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,12})([kMG]?)$"));
    const QRegularExpressionMatch m = form.match(size);
    // For example, "10M" gives 10 × 1,048,576 = 10,485,760 bytes. With no suffix, or no match, the
    // factor is 1.
    const qint64 factor = m.captured(2) == QLatin1String("k")   ? 1024
                          : m.captured(2) == QLatin1String("M") ? 1024 * 1024
                          : m.captured(2) == QLatin1String("G") ? 1024 * 1024 * 1024
                                                                : 1;
    // At least a line of the log: a smaller file would be turned over at every line.
    constexpr qint64 Least = 1024;
    // hasMatch is tested first, so unmatched text never reaches the size check. "512" is refused
    // as 512 < 1024, and "1k" is accepted as exactly 1024.
    if (!m.hasMatch() || m.captured(1).toLongLong() * factor < Least)
        return QStringLiteral("--log-size must be a number of bytes, or of k, M or G, at least 1k: \"%1\"").arg(size);
    targets.fileBytes = m.captured(1).toLongLong() * factor;
    return targets;
}

// Sets the command's help description and adds its own options. It returns false for a name it
// does not know, and then the parser is left unchanged.
bool addOptions(const QString& command, QCommandLineParser& parser)
{
    // ports adds no options of its own.
    if (command == QLatin1String("ports")) {
        parser.setApplicationDescription(QStringLiteral("List the serial ports and which of them answers as a meter."));
        return true;
    }
    if (command == QLatin1String("check")) {
        parser.setApplicationDescription(QStringLiteral("Tell why the meter is not found: each serial port's adapter, "
                                                        "access, holder and answer, with the fixes."));
        parser.addOptions({
            {QStringLiteral("port"),
             QStringLiteral("Check only this port (ttyUSB0, /dev/ttyUSB0 or a /dev/serial/by-id path)."),
             QStringLiteral("P")},
            {QStringLiteral("root"),
             QStringLiteral("Read /dev, /sys, /proc and /etc below DIR instead of / (a copy of another system's)."),
             QStringLiteral("DIR")},
        });
        return true;
    }
    if (command == QLatin1String("live")) {
        parser.setApplicationDescription(QStringLiteral("Print live readings, one line per sample."));
        // --count has no default, so whether it is set tells whether to stop after N samples or
        // run until Ctrl-C. --format and --every always have a value.
        parser.addOptions({
            portOption(),
            {QStringLiteral("format"), QStringLiteral("csv (the default), jsonl or influx (InfluxDB line protocol)."),
             QStringLiteral("csv|jsonl|influx"),
             QStringLiteral("csv")},
            {QStringLiteral("every"), QStringLiteral("Seconds between samples (whole seconds, 1 by default)."),
             QStringLiteral("SECONDS"), QStringLiteral("1")},
            {QStringLiteral("count"), QStringLiteral("Stop after N samples (without it: until Ctrl-C)."),
             QStringLiteral("N")},
            {QStringLiteral("no-recovery"),
             QStringLiteral("Keep no recovery file (by default the samples are kept where TQ612 offers them back "
                            "after a crash).")},
            {QStringLiteral("mqtt"),
             QStringLiteral("Also publish every sample to the MQTT broker at HOST (port 1883, 8883 with TLS)."),
             QStringLiteral("HOST[:PORT]")},
            {QStringLiteral("topic"), QStringLiteral("Topic prefix: PREFIX/readings and PREFIX/status (tq612)."),
             QStringLiteral("PREFIX"), QStringLiteral("tq612")},
            {QStringLiteral("qos"), QStringLiteral("MQTT quality of service for the readings (1)."),
             QStringLiteral("0|1|2"), QStringLiteral("1")},
            {QStringLiteral("mqtt-user"),
             QStringLiteral("User name at the broker; the password comes from TQ612_MQTT_PASSWORD or "
                            "--mqtt-password-file."),
             QStringLiteral("NAME")},
            {QStringLiteral("mqtt-password-file"), QStringLiteral("Read the broker password from FILE's first line."),
             QStringLiteral("FILE")},
            {QStringLiteral("mqtt-cafile"), QStringLiteral("Connect with TLS, trusting the CA certificates in FILE."),
             QStringLiteral("FILE")},
            {QStringLiteral("mqtt-cert"), QStringLiteral("Client certificate for TLS (with --mqtt-key)."),
             QStringLiteral("FILE")},
            {QStringLiteral("mqtt-key"), QStringLiteral("Private key of the client certificate."), QStringLiteral("FILE")},
            {QStringLiteral("mqtt-wait"),
             QStringLiteral("At the end, wait at most SECONDS for the broker to take the readings still kept (30); "
                            "what it has not taken by then ends the run with exit code 5."),
             QStringLiteral("SECONDS"), QStringLiteral("30")},
            {QStringLiteral("ha-discovery"),
             QStringLiteral("Announce the four channels to Home Assistant (retained homeassistant/sensor/.../config).")},
        });
        // The alarm and schedule options come after the broker options in the help.
        parser.addOptions(alarmOptions());
        parser.addOptions(scheduleOptions());
        return true;
    }
    if (command == QLatin1String("download")) {
        parser.setApplicationDescription(QStringLiteral("Download the data sets recorded in the meter's memory."));
        // -o and --output are one option.
        parser.addOptions({
            portOption(),
            {{QStringLiteral("o"), QStringLiteral("output")},
             QStringLiteral("Write the data set collection file FILE.ch4."), QStringLiteral("FILE.ch4")},
            csvOption(QStringLiteral("one file per data set")),
            txtOption(QStringLiteral("one file per data set")),
            {QStringLiteral("retries"), QStringLiteral("Try a failed download again up to N times (0 by default)."),
             QStringLiteral("N"), QStringLiteral("0")},
        });
        return true;
    }
    if (command == QLatin1String("setup")) {
        parser.setApplicationDescription(QStringLiteral("Set the meter's clock and recording interval, erase its "
                                                        "memory, read its information."));
        // Only --erase uses --yes; runSetup ignores it otherwise.
        parser.addOptions({
            portOption(),
            {QStringLiteral("clock"), QStringLiteral("Set the meter's clock to now or to YYYY-MM-DDTHH:MM:SS."),
             QStringLiteral("now|YYYY-MM-DDTHH:MM:SS")},
            {QStringLiteral("interval"), QStringLiteral("Set the recording interval, 00:01 to 59:59."),
             QStringLiteral("MM:SS")},
            {QStringLiteral("erase"), QStringLiteral("Erase the meter's memory (asks first).")},
            {QStringLiteral("yes"), QStringLiteral("Erase without asking.")},
            {QStringLiteral("info"), QStringLiteral("Print the meter's version, clock, interval and memory use.")},
        });
        return true;
    }
    if (command == QLatin1String("convert")) {
        parser.setApplicationDescription(QStringLiteral("Turn a collection file or a graph file into text files."));
        // The FILE.ch4|FILE.ghf text is the syntax shown for FILE in the usage line.
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A collection file (.ch4) or a graph file (.ghf)."),
                                     QStringLiteral("FILE.ch4|FILE.ghf"));
        parser.addOptions({csvOption(QStringLiteral("the data")), txtOption(QStringLiteral("the data"))});
        return true;
    }
    return false;
}

// Returns the first option in BrokerOptions that the user gave without --mqtt, as "--name", or
// empty when --mqtt is given or none of them is set. Defaults such as topic "tq612" and qos "1"
// are not "set", so they never trigger it. When several are given, the order of BrokerOptions
// decides which one is named.
QString brokerOptionWithoutBroker(const QCommandLineParser& parser)
{
    if (parser.isSet(QStringLiteral("mqtt")))
        return {};
    for (const QString& name : BrokerOptions) {
        if (parser.isSet(name))
            return QStringLiteral("--") + name;
    }
    return {};
}

// Swaps the "Usage: <path started from>" prefix for "Usage: tq612-cli <command>". For example, a
// run as ./build/tq612-cli live shows "Usage: tq612-cli live". Text that does not start with that
// prefix is printed unchanged. It returns Done so the caller can use it as its exit code.
int showHelp(const QCommandLineParser& parser, const QString& command)
{
    QString text = parser.helpText();
    // Qt names the program by the path it was started from (a build folder's, say).
    const QString startedAs = QStringLiteral("Usage: ") + QCoreApplication::arguments().constFirst();
    if (text.startsWith(startedAs))
        text.replace(0, startedAs.size(),
                     QStringLiteral("Usage: tq612-cli") + (command.isEmpty() ? QString() : QLatin1Char(' ') + command));
    // Flushed at once so the help is fully written before the caller goes on.
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
    return Done;
}

} // namespace cli
