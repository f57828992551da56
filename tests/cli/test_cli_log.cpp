// The connection log file of a long run: turned over at its size as system
// loggers do, FILE becoming FILE.1, so that a week at five frames a second
// does not fill the disk.
#include "CliRun.h"
#include "MeterSim.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QStringList linesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       : QStringList();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(CliLogSize, TheLogIsTurnedOverAtItsSizeKeepingOneOlderFile)
{
    metersim::Options o;
    o.rateMs = 100;
    o.registerPort = false;
    metersim::MeterSim sim(o);
    ASSERT_TRUE(sim.start());
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("link.log"));
    // A log most of the way to its size, and an older one from before.
    writeFile(log, QByteArray(900, 'x') + '\n');
    writeFile(log + ".1", "from an earlier turn\n");

    const CliRun run = runCli({"live", "--port", sim.portPath(), "--count", "4", "--log", log, "--log-size", "1k"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // Each file holds at most its size and the line that reached it.
    EXPECT_LT(QFileInfo(log).size(), 1024);
    EXPECT_GE(QFileInfo(log + ".1").size(), 1024);
    EXPECT_LT(QFileInfo(log + ".1").size(), 1024 + 300);
    EXPECT_FALSE(QFileInfo::exists(log + ".2"));
    const QStringList older = linesOf(log + ".1");
    const QStringList newer = linesOf(log);
    ASSERT_FALSE(older.isEmpty());
    ASSERT_FALSE(newer.isEmpty());
    EXPECT_FALSE(older.contains("from an earlier turn")) << "turned over more than once: the oldest went";
    // The two files follow on from each other: the newer begins after the older ends.
    EXPECT_LE(older.last().section(' ', 0, 0), newer.first().section(' ', 0, 0));
    EXPECT_TRUE(newer.last().contains("tq612.")) << newer.last().toStdString();
}

TEST(CliLogSize, ASizeThatCannotBeUsedIsRefused)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("link.log"));
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--log-size", "1M"}, "tq612-cli: --log-size is for the file: give --log FILE too\n"},
        {{"--log", log, "--log-size", "512"}, "tq612-cli: --log-size must be a number of bytes, or of k, M or G, at least 1k: \"512\"\n"},
        {{"--log", log, "--log-size", "10MB"}, "tq612-cli: --log-size must be a number of bytes, or of k, M or G, at least 1k: \"10MB\"\n"},
        {{"--log", log, "--log-size", "-5k"}, "tq612-cli: --log-size must be a number of bytes, or of k, M or G, at least 1k: \"-5k\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(QStringList{"ports"} + c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, QString::fromUtf8(c.message));
    }
}

} // namespace
