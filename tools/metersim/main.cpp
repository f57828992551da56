// tq612-metersim: a simulated meter on a pseudo-terminal.
//
// Prints the terminal's path on standard output once it is registered, then
// runs until SIGINT or SIGTERM, when it unregisters the port. SIGUSR1 makes
// the meter fall silent or speak again.
//
// The logger memory that Data Logger > Load downloads is a few demonstration
// data sets, a collection file (--memory), or nothing (--empty-memory).
#include "DemoMemory.h"
#include "MemoryImageBuilder.h"
#include "MeterSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <pthread.h>

using metersim::BadIdentify;

namespace {

// An option with a value whose help names the value it takes when not given.
QCommandLineOption withDefault(const QString& name, const QString& description, const QString& valueName,
                               const QString& defaultValue)
{
    // The help text gets the default appended, and the same text is what the parser returns when
    // the option is absent. For example, withDefault("rate-ms", "Live-frame period in ms.", "ms",
    // "500") shows "Live-frame period in ms. Default: 500." and yields "500".
    return {name, QStringLiteral("%1 Default: %2.").arg(description, defaultValue), valueName, defaultValue};
}

} // namespace

// Reads and checks the options into metersim::Options, starts the simulator and prints its port
// path. It then blocks on signals until a terminating one arrives. Exit codes are 2 for a bad
// option, 1 for a failed start and 0 after a signalled stop.
int main(int argc, char* argv[])
{
    // Block the handledSignals before any thread starts, then wait for them here.
    sigset_t handledSignals;
    sigemptyset(&handledSignals);
    sigaddset(&handledSignals, SIGINT);
    sigaddset(&handledSignals, SIGTERM);
    sigaddset(&handledSignals, SIGHUP);
    sigaddset(&handledSignals, SIGUSR1);
    // Threads created after this point inherit the mask, so these signals stay pending until
    // sigwait below collects them. Without the mask, SIGINT or SIGTERM would take its default
    // action and end the process, and sim.stop() would never run.
    pthread_sigmask(SIG_BLOCK, &handledSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tq612-metersim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A simulated TQ612 meter on a pseudo-terminal."));
    parser.addHelpOption();
    QCommandLineOption model = withDefault(QStringLiteral("model"), QStringLiteral("Model code, 612 or 618."),
                                           QStringLiteral("code"), QStringLiteral("612"));
    QCommandLineOption rate = withDefault(QStringLiteral("rate-ms"), QStringLiteral("Live-frame period in ms."),
                                          QStringLiteral("ms"), QStringLiteral("500"));
    QCommandLineOption badIdentify(QStringLiteral("bad-identify"),
                                   QStringLiteral("Answer K wrongly: short or wrong (without it: rightly)."), QStringLiteral("kind"));
    QCommandLineOption noRegister(QStringLiteral("no-register"), QStringLiteral("Do not list the port in the settings file."));
    QCommandLineOption keepAlive = withDefault(QStringLiteral("keepalive-ms"),
                                               QStringLiteral("Stop streaming after this long without X (0: never)."),
                                               QStringLiteral("ms"), QStringLiteral("5000"));
    QCommandLineOption memory(QStringLiteral("memory"),
                              QStringLiteral("Serve the data sets of this collection file (*.ch4) "
                                             "(without it: three demonstration data sets)."),
                              QStringLiteral("file"));
    QCommandLineOption emptyMemory(QStringLiteral("empty-memory"), QStringLiteral("Serve a memory without data sets."));
    QCommandLineOption unpaced(QStringLiteral("unpaced"), QStringLiteral("Send downloads at once instead of at 9600 baud."));
    QCommandLineOption chunk = withDefault(QStringLiteral("chunk"),
                                           QStringLiteral("Behave like a USB serial adapter: hand bytes over in chunks "
                                                          "of at most this many (0: as they come)."),
                                           QStringLiteral("bytes"), QStringLiteral("0"));
    QCommandLineOption latency = withDefault(QStringLiteral("latency-ms"),
                                             QStringLiteral("The adapter's latency timer: a chunk that is not full goes "
                                                            "this long after its first byte."),
                                             QStringLiteral("ms"), QStringLiteral("16"));
    QCommandLineOption lateAckEvery = withDefault(QStringLiteral("late-ack-every"),
                                                  QStringLiteral("Answer every n-th acknowledgement of a download late "
                                                                 "(0: none)."),
                                                  QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption lateAckMs = withDefault(QStringLiteral("late-ack-ms"), QStringLiteral("How late such an answer comes."),
                                               QStringLiteral("ms"), QStringLiteral("150"));
    QCommandLineOption pauseEvery = withDefault(QStringLiteral("pause-every"),
                                                QStringLiteral("Pause inside every n-th block of a download, as a meter "
                                                               "reading its next memory page (0: never)."),
                                                QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption pauseMs = withDefault(QStringLiteral("pause-ms"), QStringLiteral("How long such a pause lasts."),
                                             QStringLiteral("ms"), QStringLiteral("40"));
    QCommandLineOption hiccupEvery = withDefault(QStringLiteral("hiccup-every"),
                                                 QStringLiteral("Hiccup inside about one block in n of a download, "
                                                                "chosen at random: a pause of 20 to 90 ms before a "
                                                                "random byte, as a sender whose host is busy for a "
                                                                "moment (0: never)."),
                                                 QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption hiccupSeed = withDefault(QStringLiteral("hiccup-seed"),
                                                QStringLiteral("Seed of the hiccups: the same seed repeats them."),
                                                QStringLiteral("seed"), QStringLiteral("612"));
    parser.addOptions({model, rate, badIdentify, noRegister, keepAlive, memory, emptyMemory, unpaced, chunk, latency,
                       lateAckEvery, lateAckMs, pauseEvery, pauseMs, hiccupEvery, hiccupSeed});
    // process() deals with --help and with parse errors itself by exiting the process, so the code
    // below only ever sees well-formed options.
    parser.process(app);

    metersim::Options options;
    // toInt gives 0 for text that is not a number, so "--model abc" becomes 0 and fails the check
    // below with exit code 2.
    options.model = parser.value(model).toInt();
    if (options.model != 612 && options.model != 618) {
        std::fprintf(stderr, "tq612-metersim: --model must be 612 or 618\n");
        return 2;
    }
    // Text that is not a number becomes 0, and std::max turns negatives into 0, so "--rate-ms -5"
    // gives 0. For keepalive, late acks, pauses and hiccups, 0 means off, as their help texts say.
    options.rateMs = std::max(0, parser.value(rate).toInt());
    options.keepAliveTimeoutMs = std::max(0, parser.value(keepAlive).toInt());
    options.registerPort = !parser.isSet(noRegister);
    options.pacedDownload = !parser.isSet(unpaced);
    // clamp bounds the adapter settings: "--chunk 10000" becomes 4096 and "--latency-ms -3"
    // becomes 0.
    options.adapter.chunk = std::clamp(parser.value(chunk).toInt(), 0, 4096);
    options.adapter.latencyMs = std::clamp(parser.value(latency).toInt(), 0, 1000);
    options.lateAckEvery = std::max(0, parser.value(lateAckEvery).toInt());
    options.lateAckMs = std::clamp(parser.value(lateAckMs).toInt(), 0, 10000);
    options.pauseEvery = std::max(0, parser.value(pauseEvery).toInt());
    options.pauseMs = std::clamp(parser.value(pauseMs).toInt(), 0, 10000);
    options.hiccupEvery = std::max(0, parser.value(hiccupEvery).toInt());
    // toUInt gives 0 when it fails, so a negative or non-numeric seed quietly becomes seed 0
    // rather than an error.
    options.hiccupSeed = parser.value(hiccupSeed).toUInt();
    // Both flags together are rejected before any collection file is read.
    if (parser.isSet(memory) && parser.isSet(emptyMemory)) {
        std::fprintf(stderr, "tq612-metersim: --memory and --empty-memory exclude each other\n");
        return 2;
    }
    if (parser.isSet(memory)) {
        options.memory = metersim::MemoryImageBuilder::loadCollectionFile(parser.value(memory));
        // An empty image counts as a read failure, so a collection file that loads to no data is
        // also refused with exit code 2.
        if (options.memory.isEmpty()) {
            std::fprintf(stderr, "tq612-metersim: cannot read %s\n", qPrintable(parser.value(memory)));
            return 2;
        }
    } else if (!parser.isSet(emptyMemory)) {
        // The demonstration data is chosen by the already-validated model code, so 612 and 618 can
        // get different data sets.
        options.memory = metersim::demoMemory(options.model);
    }
    // Without the option, badIdentify keeps its value from Options. The kind must match exactly,
    // so "Short" is refused with exit code 2.
    if (parser.isSet(badIdentify)) {
        const QString kind = parser.value(badIdentify);
        if (kind == QLatin1String("short"))
            options.badIdentify = BadIdentify::Short;
        else if (kind == QLatin1String("wrong"))
            options.badIdentify = BadIdentify::Wrong;
        else {
            std::fprintf(stderr, "tq612-metersim: --bad-identify must be short or wrong\n");
            return 2;
        }
    }

    metersim::MeterSim sim(options);
    QString error;
    // start reports its reason through error, and exit code 1 keeps a failed start apart from
    // option errors.
    if (!sim.start(&error)) {
        std::fprintf(stderr, "tq612-metersim: %s\n", qPrintable(error));
        return 1;
    }
    // stdout is fully buffered when it is not a terminal, so without the flush a process reading a
    // pipe would not see the path until this program exits.
    std::printf("%s\n", qPrintable(sim.portPath()));
    std::fflush(stdout);

    // app.exec() is never called: the main thread spends its life blocked in sigwait, and the work
    // of MeterSim happens outside this loop.
    for (;;) {
        int signal = 0;
        // sigwait returns an error number rather than a signal on failure, and the loop simply
        // waits again.
        if (sigwait(&handledSignals, &signal) != 0)
            continue;
        // Each SIGUSR1 flips the state: the first makes the meter silent, the second makes it
        // speak again, and each change is reported on stderr.
        if (signal == SIGUSR1) {
            sim.setSilent(!sim.silent());
            std::fprintf(stderr, "tq612-metersim: %s\n", sim.silent() ? "silent" : "speaking");
            continue;
        }
        // Any other signal in the set (SIGINT, SIGTERM or SIGHUP) leaves the loop, so stop() runs
        // and the process exits with 0.
        break;
    }
    // This is reached only through a terminating signal, after the port path has already been
    // printed.
    sim.stop();
    return 0;
}
