// The checked writer's last step: when the finished file can not take the
// target's place (another program has put a folder there meanwhile), the
// save fails with the reason, the folder keeps what it holds, and the
// temporary file goes. A new file takes its name only when it is whole.
#include "files/CheckedFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

TEST(CheckedFileWriter, ACommitThatCanNotTakeTheFilesPlaceFailsAndLeavesNothing)
{
    struct Case { const char* name; bool oldFile; };
    const Case cases[] = {{"over an existing file", true}, {"a new name", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("run1.csv"));
        if (c.oldFile) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old file\r\n");
        }
        CheckedFileWriter writer(target);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write("the new file\r\n"));

        QFile::remove(target);
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("run1.csv")));
        QFile kept(target + QStringLiteral("/kept"));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("kept");
        kept.close();

        EXPECT_FALSE(writer.commit());
        EXPECT_TRUE(writer.failed());
        EXPECT_TRUE(writer.errorString().contains(QString::fromLocal8Bit(std::strerror(EISDIR))))
            << writer.errorString().toStdString();
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "kept");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("run1.csv")})
            << "no temporary file is left beside it";
    }
}

// A new file that takes the first free name of a row: none of the names
// exists before the file is whole, not even when the program is killed in
// between (kill -9), and a name that another took meanwhile is left alone.
TEST(CheckedFileWriter, ANewFileTakesItsNameOnlyWhenWhole)
{
    QTemporaryDir dir;
    const auto names = [&dir](int copy) {
        return dir.filePath(copy == 1 ? QStringLiteral("run.ghf") : QStringLiteral("run (%1).ghf").arg(copy));
    };
    const auto graphs = [&dir] { return QDir(dir.path()).entryList({QStringLiteral("*.ghf")}, QDir::Files); };
    const auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };

    const pid_t child = ::fork();
    if (child == 0) {
        CheckedFileWriter writer(names(1));
        if (writer.open() && writer.write("half a graph"))
            ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed in the middle";
    EXPECT_EQ(graphs(), QStringList()) << "a killed save leaves no file that reads as a graph";

    CheckedFileWriter slow(names(1)), quick(names(1));
    ASSERT_TRUE(slow.open() && slow.write("slow"));
    ASSERT_TRUE(quick.open() && quick.write("quick"));
    EXPECT_EQ(graphs(), QStringList()) << "no name is taken before a commit";
    EXPECT_EQ(quick.commitAsNew(names, 9), names(1));
    EXPECT_EQ(slow.commitAsNew(names, 9), names(2));
    EXPECT_EQ(contents(names(1)), "quick");
    EXPECT_EQ(contents(names(2)), "slow");

    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    CheckedFileWriter late(names(1));
    ASSERT_TRUE(late.open() && late.write("late"));
    EXPECT_EQ(late.commitAsNew(names, 2), QString()) << "every name was taken";
    EXPECT_TRUE(late.failed());
    EXPECT_EQ(contents(names(1)), "quick");
    EXPECT_EQ(contents(names(2)), "slow");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
        << "no temporary file is left beside them";
}
