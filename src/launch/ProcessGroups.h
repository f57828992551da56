#pragma once
// The process groups of the programs a ProgramRunner started, each with the
// moment its time is up. A program that ends in time may leave processes of
// its own behind (`sleep 300 &`); they stay in its group and are held to
// the same time. A group whose time is up gets SIGTERM and, a grace time
// later, SIGKILL, whether or not its first process has gone by then.

#include <QElapsedTimer>
#include <QString>
#include <optional>
#include <sys/types.h>
#include <vector>

class ProcessGroups {
public:
    static constexpr qint64 GraceMs = 2000;

    struct Group {
        pid_t id = 0;         // the group, named after its first process
        QString what;         // the run that started it, for the reports
        qint64 dueMs = 0;     // its time is up then (on `clock`)
        std::optional<qint64> killMs;  // SIGTERM sent; SIGKILL then
        bool leaderRunning = true;
    };

    ProcessGroups() { clock.start(); }

    void add(pid_t id, const QString& what, int timeoutSeconds);
    // The group's first process has ended (it may leave others behind).
    void leaderEnded(pid_t id);
    bool empty() const { return groups.empty(); }

    // Forgets the groups that are gone, sends SIGTERM to those whose time is
    // up and SIGKILL to those past their grace. The groups just sent SIGTERM.
    std::vector<Group> sweep();
    // Ends every group still running, SIGTERM then SIGKILL after the grace
    // time at most (waiting here); the groups that were ended.
    std::vector<Group> endAll();

    // Some process of the group still runs (one that has ended but not been
    // reaped yet does not count).
    static bool alive(pid_t group);

private:
    std::vector<Group> groups;
    QElapsedTimer clock;
};
