// The download's log as the user gets it in the connection log: the commands
// and blocks in hex, bad checksums, repeats, time-outs and retries, the quiet
// window the line asks for; quiet,
// whatever happens, while it is off.
#include "FakeLinePort.h"
#include "MemoryImageBuilder.h"
#include "logger/ImageDownload.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using metersim::BlockFault;
using metersim::DownloadServer;
using metersim::MemoryImageBuilder;

namespace {

// toHex(' ') gives lowercase hex pairs split by single spaces, the same form as the frames in the
// expected lines (such as "02 63 00 …"), so a served block can be matched against the log text as
// it stands.
QString hexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// One case of the table: the faults the simulated meter gets, whether the download's debug
// category is switched on, and what the log must then show.
struct LogRow {
    const char* name;
    // Handed to the DownloadServer unchanged; empty means a clean download.
    std::vector<BlockFault> faults;
    // When false, LogCapture gets an empty rule and the test demands that nothing at all is
    // captured.
    bool logOn;
    // Lines (or the start of lines) the log must hold, in this order.
    QStringList expected;
};

// Built from the image itself, so the block contents and the byte count in the expected lines are
// exactly what this meter serves. Faulty rows mostly check only the start of a line, where the
// rest (a sum, a block's bytes) is not fixed here.
std::vector<LogRow> logRows(const QByteArray& image)
{
    const QString block0 = hexOf(DownloadServer::block(image, 0));
    const QString block2 = hexOf(DownloadServer::block(image, 2));
    // Feeds "ended with N of N bytes", the whole image. The silent row instead expects 128 bytes,
    // which is blocks 0 and 1 at 64 bytes each, since the meter goes quiet after sending block 1.
    const int length = int(image.size());
    return {
        {"CleanDownload", {}, true,
         {"tq612.download: sent 'c': 02 63 00 00 00 00 00 00 00 03",
          "tq612.download: opening: 'c' answered with 10 bytes",
          "tq612.download: sent 'P': 02 50 00 00 00 00 00 00 00 03",
          "tq612.download: start: 'P' answered: 02 50",
          "tq612.download: block 0 received: " + block0,
          "tq612.download: the memory announces",
          "tq612.download: sent 'y': 02 79 00 00 00 00 00 00 00 03",
          "tq612.download: block 2 received: " + block2,
          "tq612.download: sent 'Q': 02 51 00 00 00 00 00 00 00 03",
          QStringLiteral("tq612.download: ended with %1 of %1 bytes").arg(length)}},
        {"BadChecksumIsAskedAgain", {{BlockFault::Kind::BadChecksum, 2}}, true,
         {"tq612.download: block 2 received: ",
          "tq612.download: block 2: checksum bad, the bytes sum to ",
          "tq612.download: block 2 asked again with 'n', error 1 of 20",
          "tq612.download: sent 'n': 02 6e 00 00 00 00 00 00 00 03",
          "tq612.download: block 2 received: " + block2,
          QStringLiteral("tq612.download: ended with %1 of %1 bytes").arg(length)}},
        {"StalledBlockTimesOutAndIsAskedAgain", {{BlockFault::Kind::Stall, 3, 1, 20}}, true,
         {"tq612.download: time-out: block 3 stalled at 20 bytes, nothing more for 1500 ms",
          "tq612.download: block 3 asked again with 'n', error 1 of 20",
          "tq612.download: sent 'n'",
          "tq612.download: block 3 received: ",
          QStringLiteral("tq612.download: ended with %1 of %1 bytes").arg(length)}},
        {"SilentMeterRetriesTheAcknowledgementThenTimesOut", {{BlockFault::Kind::SilenceAfter, 1}}, true,
         {"tq612.download: block 1 received: ",
          "tq612.download: time-out: no answer to 'y' within 100 ms; sending 1 of 10",
          "tq612.download: time-out: no answer to 'y' within 100 ms; sending 10 of 10",
          "tq612.download: time-out: no block for 5000 ms",
          "tq612.download: ended with 128 of "}},
        {"APauseOfTheMeterShowsInTheQuietWindow", {{BlockFault::Kind::Pause, 3, 1, 32, {}, 40}}, true,
         {"tq612.download: block 0: the line must be quiet for 60 ms behind a block; gap recurring in one block of "
          "4 of the latest 32 blocks 0 ms, no timer seen yet",
          "tq612.download: block 3: the line must be quiet for 64 ms behind a block; gap recurring in one block of "
          "4 of the latest 32 blocks 40 ms, no timer seen yet",
          QStringLiteral("tq612.download: ended with %1 of %1 bytes").arg(length)}},
        {"OffSaysNothingEvenOnFaults",
         {{BlockFault::Kind::BadChecksum, 2}, {BlockFault::Kind::SilenceAfter, 4}}, false, {}},
    };
}

// Every row gets its own clock, meter, port, download and capture, so no state carries over from
// one row to the next. SCOPED_TRACE puts the row's name on any failure.
TEST(DownloadLog, TellsTheBlocksRepeatsAndTimeOutsOnlyWhenOn)
{
    MemoryImageBuilder b;
    // One data set of readings, enough for the image to hold the blocks 0 to 4 that the faults
    // name.
    b.addDataSet(40);
    const QByteArray image = b.build();
    for (const LogRow& row : logRows(image)) {
        SCOPED_TRACE(row.name);
        FakeClock clock;
        // Bound to this iteration's scope, so each row starts on a fresh fake clock.
        ScopedClock scoped(clock);
        DownloadServer meter(image);
        meter.faults = row.faults;
        FakeLinePort port(meter, clock, {}, false);
        // The callback does nothing here, where no Qt events need to run.
        ImageDownload download(port, {[] {}, {}});
        // Created before DownloadImage so that every line the download writes falls inside the
        // capture.
        const LogCapture log(row.logOn ? QStringLiteral("tq612.download.debug=true") : QString());

        download.DownloadImage();

        // This check runs only for rows with the log off. There, any captured line at all fails
        // the test, even with faults that would otherwise be logged.
        if (!row.logOn)
            EXPECT_TRUE(log.captured().isEmpty()) << log.text().toStdString();
        // The returned text names the first expected line that was not found after the one before
        // it. The failure message adds the whole log so the order can be compared.
        const QString missing = log.firstMissing(row.expected);
        EXPECT_TRUE(missing.isEmpty()) << "missing, or out of order: " << missing.toStdString() << "\n"
                                       << log.text().toStdString();
    }
}

} // namespace
