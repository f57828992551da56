#include "launch/ProgramRunner.h"

#include <csignal>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// How often the groups' time-outs are looked at.
constexpr int SweepMs = 100;

} // namespace

ProgramRunner::ProgramRunner(const QString& label, const QString& program, int timeoutSeconds, QObject* parent)
    : QObject(parent)
    , label(label)
    , path(program)
    , timeoutSeconds(timeoutSeconds)
{
    sweeper.setInterval(SweepMs);
    connect(&sweeper, &QTimer::timeout, this, &ProgramRunner::sweepGroups);
}

ProgramRunner::~ProgramRunner()
{
    // Ending with its owner: nothing of ours is left behind.
    endEverything(false);
}

void ProgramRunner::endAll()
{
    endEverything(true);
}

void ProgramRunner::endEverything(bool report)
{
    sweeper.stop();
    waiting.clear();
    if (running)
        running->disconnect(this);
    for (const ProcessGroups::Group& g : groups.endAll()) {
        if (!report)
            continue;
        if (g.leaderRunning && g.id == runningGroup)
            emit problem(QStringLiteral("%1 was still running at the end; it was ended").arg(g.what));
        else
            emit problem(QStringLiteral("processes %1 started were still running at the end; they were ended").arg(g.what));
    }
    if (running) {
        running->waitForFinished(int(ProcessGroups::GraceMs));
        running.reset();
    }
}

void ProgramRunner::run(const QStringList& arguments)
{
    waiting.push_back(arguments);
    if (waiting.size() > MaxWaiting) {
        waiting.pop_front();
        emit problem(QStringLiteral("%1 %2 is still busy; an earlier alarm event was not given to it").arg(label, path));
    }
    if (!running)
        startNext();
}

void ProgramRunner::startNext()
{
    if (waiting.empty())
        return;
    runningArguments = waiting.front();
    waiting.pop_front();
    timedOutOnce = false;
    running = std::make_unique<QProcess>();
    running->setProgram(path);
    running->setArguments(runningArguments);
    running->setStandardInputFile(QProcess::nullDevice());
    running->setProcessChannelMode(QProcess::ForwardedChannels);
    const pid_t parent = ::getpid();
    running->setChildProcessModifier([parent] {
        // Its own process group, so that a time-out ends whatever it started too.
        ::setpgid(0, 0);
        // A killed parent ends it too.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
        // Its standard output onto our standard error.
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        // Nothing else of ours: a program that lingers must not hold the
        // broker's connection, the meter's port or the recovery file's lock.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    });
    connect(running.get(), &QProcess::finished, this, &ProgramRunner::ended);
    connect(running.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            failedToStart();
    });
    running->start();
    if (running && running->processId() > 0) {
        runningGroup = pid_t(running->processId());
        groups.add(runningGroup, what(), timeoutSeconds);
        sweeper.start();
    }
}

QString ProgramRunner::what() const
{
    return QStringLiteral("%1 %2 (%3)").arg(label, path, runningArguments.mid(0, 3).join(QLatin1Char(' ')));
}

void ProgramRunner::ended(int exitCode, QProcess::ExitStatus status)
{
    groups.leaderEnded(runningGroup);
    if (timedOutOnce)
        emit problem(QStringLiteral("%1 did not end within %2 s; it was ended").arg(what()).arg(timeoutSeconds));
    else if (status == QProcess::CrashExit)
        emit problem(QStringLiteral("%1 was ended by a signal").arg(what()));
    else if (exitCode != 0)
        emit problem(QStringLiteral("%1 failed with exit code %2").arg(what()).arg(exitCode));
    done();
}

void ProgramRunner::failedToStart()
{
    emit problem(QStringLiteral("%1 could not be started: %2").arg(what(), running->errorString()));
    done();
}

void ProgramRunner::sweepGroups()
{
    for (const ProcessGroups::Group& g : groups.sweep()) {
        // A run still going is reported when it ends; what a run left behind, now.
        if (running && g.leaderRunning && g.id == runningGroup)
            timedOutOnce = true;
        else
            emit problem(QStringLiteral("processes %1 started were still running after %2 s; they were ended")
                             .arg(g.what)
                             .arg(timeoutSeconds));
    }
    if (groups.empty())
        sweeper.stop();
}

void ProgramRunner::done()
{
    runningGroup = 0;
    // Deleted later: this may run inside the process's own signal.
    running.release()->deleteLater();
    startNext();
    if (idle())
        emit becameIdle();
}
