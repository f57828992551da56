#pragma once
// A program of the user's own, run at events (an alarm beginning or ending):
// without a shell, once per event, one at a time in the order of the events,
// beside whatever asked for it and never in its way. Its output goes to our
// standard error; it reads nothing and inherits no other file of ours. A
// program that cannot start, fails or outlasts its time-out is reported; one
// that outlasts it is ended, with every process it started. Processes a
// program leaves behind when it ends are held to its time-out too, and
// whatever still runs when the runner is done with is ended.
//
// tq612-cli live --on-alarm and the program's alarms share it; it lives
// beside the core, which launches no process.

#include "launch/ProcessGroups.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <memory>

class ProgramRunner : public QObject {
    Q_OBJECT
public:
    // Events that wait while the program is still busy with earlier ones; the
    // oldest go past this many.
    static constexpr std::size_t MaxWaiting = 100;

    // `label` names the program in reports: "the --on-alarm program".
    ProgramRunner(const QString& label, const QString& program, int timeoutSeconds, QObject* parent = nullptr);
    ~ProgramRunner() override;
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    const QString& program() const { return path; }
    // Runs the program with `arguments` now, or after the runs before it.
    void run(const QStringList& arguments);
    // No run is going or waiting (processes a run left behind may still be).
    bool idle() const { return !running && waiting.empty(); }
    // The end: events still waiting are dropped, and every process a run
    // started that still runs is ended (SIGTERM, then SIGKILL after a grace
    // time) and reported. The destructor does the same without reports.
    void endAll();

signals:
    // A run could not start, failed, was ended, or an event was dropped.
    void problem(const QString& text);
    // The last run asked for has ended.
    void becameIdle();

private:
    void startNext();
    void ended(int exitCode, QProcess::ExitStatus status);
    void failedToStart();
    void sweepGroups();
    void endEverything(bool report);
    void done();
    QString what() const;

    QString label;
    QString path;
    int timeoutSeconds;
    std::deque<QStringList> waiting;
    std::unique_ptr<QProcess> running;
    pid_t runningGroup = 0;
    QStringList runningArguments;
    ProcessGroups groups;
    QTimer sweeper;    // looks at the groups' time-outs while there are any
    bool timedOutOnce = false;
};
