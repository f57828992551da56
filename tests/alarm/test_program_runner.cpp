// The runner of the user's alarm program, as tq612-cli and the program's
// windows use it, with real scripts: what a time-out ends, what a program
// leaves behind when it ends, what is left when the runner is done with
// (the desktop program's exit), the input a program gets, and the bound on
// events that wait. What counts is the processes left: none.
#include "launch/ProgramRunner.h"
#include "support/ShellScript.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Processes of process group `group` that still run (not ended and waiting to be reaped).
int processesIn(qint64 group)
{
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString stat = readText(QStringLiteral("/proc/%1/stat").arg(pid));
        const QStringList fields = stat.mid(stat.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (fields.size() > 2 && fields[0] != QLatin1String("Z") && fields[2].toLongLong() == group)
            ++count;
    }
    return count;
}

struct Hook {
    QTemporaryDir dir;
    QString pidFile = dir.filePath(QStringLiteral("group"));
    QString script;
    // `body` after the line that leaves the script's process group in `pidFile`.
    explicit Hook(const QString& body)
        : script(writeScript(dir.path(), QStringLiteral("hook"),
                             QStringLiteral("echo $$ > '%1'\n").arg(pidFile) + body))
    {
    }
    qint64 group() const { return readText(pidFile).trimmed().toLongLong(); }
};

struct Heard {
    QStringList problems;
    explicit Heard(ProgramRunner& runner)
    {
        QObject::connect(&runner, &ProgramRunner::problem, [this](const QString& text) { problems << text; });
    }
};

// ---- the time-out ------------------------------------------------------------------------------

struct TimeOutCase {
    const char* name;
    const char* body;
    const char* said;  // how the report about "the alarm program HOOK (ALARM T1 high)" ends
};

std::ostream& operator<<(std::ostream& os, const TimeOutCase& c)
{
    return os << c.name;
}

const TimeOutCase TimeOutCases[] = {
    {"IgnoresTerm", "trap '' TERM\nsleep 300", "did not end within 1 s; it was ended"},
    // The first process dies of SIGTERM; the one it started does not.
    {"EndsOnTermButItsChildDoesNot", "(trap '' TERM; exec sleep 300) &\nsleep 300",
     "did not end within 1 s; it was ended"},
    {"LeavesAChildBehindAndEndsAtOnce", "sleep 300 &",
     "(ALARM T1 high) started were still running after 1 s; they were ended"},
    {"LeavesAChildThatIgnoresTerm", "(trap '' TERM; exec sleep 300) &",
     "(ALARM T1 high) started were still running after 1 s; they were ended"},
};

class ProgramTimeOut : public ::testing::TestWithParam<TimeOutCase> {};

TEST_P(ProgramTimeOut, EndsEveryProcessOfTheRunSigkillAfterTheGrace)
{
    Hook hook(QString::fromLatin1(GetParam().body));
    ProgramRunner runner(QStringLiteral("the alarm program"), hook.script, 1);
    Heard heard(runner);
    QElapsedTimer took;
    took.start();
    runner.run({"ALARM", "T1", "high"});
    ASSERT_TRUE(waitUntil([&] { return hook.group() > 0; }, 5000));
    // SIGTERM after 1 s, SIGKILL 2 s later: gone well before the 300 s they wanted.
    EXPECT_TRUE(waitUntil([&] { return runner.idle() && processesIn(hook.group()) == 0 && !heard.problems.isEmpty(); },
                        10000))
        << processesIn(hook.group()) << " process(es) left after " << took.elapsed() << " ms";
    ASSERT_EQ(heard.problems.size(), 1) << heard.problems.join('\n').toStdString();
    EXPECT_TRUE(heard.problems[0].endsWith(QLatin1String(GetParam().said))) << heard.problems[0].toStdString();
    EXPECT_TRUE(heard.problems[0].contains("the alarm program " + hook.script + " (ALARM T1 high) "))
        << heard.problems[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Hooks, ProgramTimeOut, ::testing::ValuesIn(TimeOutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the end -----------------------------------------------------------------------------------

TEST(ProgramEnd, WhatARunLeftBehindIsEndedAndNamedAtTheEnd)
{
    Hook hook(QStringLiteral("(trap '' TERM; exec sleep 300) &"));
    ProgramRunner runner(QStringLiteral("the alarm program"), hook.script, 60);
    Heard heard(runner);
    runner.run({"ALARM", "T1", "high"});
    ASSERT_TRUE(waitUntil([&] { return runner.idle() && hook.group() > 0; }, 5000));
    ASSERT_EQ(processesIn(hook.group()), 1) << "the child it left";
    runner.endAll();
    // Killed at once; the kernel takes a moment to take a killed process down.
    EXPECT_TRUE(waitUntil([&] { return processesIn(hook.group()) == 0; }, 2000))
        << processesIn(hook.group()) << " process(es) left";
    EXPECT_EQ(heard.problems, QStringList{"processes the alarm program " + hook.script
                                          + " (ALARM T1 high) started were still running at the end; they were ended"});
}

TEST(ProgramEnd, TheRunnersOwnerEndingEndsEveryRunAndWhatItLeft)
{
    // The desktop program closing while a program runs, and another's child lingers.
    Hook lingering(QStringLiteral("sleep 300 &"));
    Hook running(QStringLiteral("trap '' TERM\nsleep 300"));
    {
        ProgramRunner left(QStringLiteral("the alarm program"), lingering.script, 60);
        ProgramRunner busy(QStringLiteral("the alarm program"), running.script, 60);
        left.run({"ALARM", "T1", "high"});
        busy.run({"ALARM", "T2", "high"});
        ASSERT_TRUE(waitUntil([&] { return left.idle() && lingering.group() > 0 && running.group() > 0; }, 5000));
        ASSERT_TRUE(waitUntil([&] { return processesIn(lingering.group()) == 1 && processesIn(running.group()) == 2; },
                              5000));
    }
    EXPECT_TRUE(waitUntil([&] { return processesIn(lingering.group()) == 0 && processesIn(running.group()) == 0; },
                          2000))
        << processesIn(lingering.group()) << " and " << processesIn(running.group()) << " process(es) left";
}

// ---- what a program gets -----------------------------------------------------------------------

TEST(ProgramInput, IsEmptySoAProgramThatReadsItDoesNotWaitForIt)
{
    // As logger or mail read their standard input.
    QTemporaryDir dir;
    const QString done = dir.filePath(QStringLiteral("done"));
    const QString script = writeScript(dir.path(), QStringLiteral("reads"),
                                       QStringLiteral("cat > /dev/null\necho read > '%1'").arg(done));
    ProgramRunner runner(QStringLiteral("the alarm program"), script, 20);
    Heard heard(runner);
    runner.run({"ALARM", "T1", "high"});
    EXPECT_TRUE(waitUntil([&] { return runner.idle(); }, 10000)) << "it waited for its input";
    EXPECT_EQ(readText(done), QStringLiteral("read\n"));
    EXPECT_TRUE(heard.problems.isEmpty()) << heard.problems.join('\n').toStdString();
}

TEST(ProgramQueue, KeepsTheNewestEventsWhileTheProgramIsBusyAndSaysWhatItDropped)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("events"));
    const QString script = writeScript(dir.path(), QStringLiteral("logs"), QStringLiteral("echo \"$1\" >> '%1'").arg(log));
    ProgramRunner runner(QStringLiteral("the alarm program"), script, 20);
    Heard heard(runner);
    const int events = int(ProgramRunner::MaxWaiting) + 5;
    for (int i = 0; i < events; ++i)
        runner.run({QString::number(i)});
    ASSERT_TRUE(waitUntil([&] { return runner.idle(); }, 60000));
    // The first runs at once, 100 wait; 1 to 4 went past the bound.
    QStringList expected{"0"};
    for (int i = 5; i < events; ++i)
        expected << QString::number(i);
    EXPECT_EQ(readText(log).split('\n', Qt::SkipEmptyParts), expected);
    ASSERT_EQ(heard.problems.size(), 4);
    EXPECT_EQ(heard.problems[0], "the alarm program " + script + " is still busy; an earlier alarm event was not given to it");
}

} // namespace
