/*
 * Keeps timed process groups and signals whole groups through a negative pid. sweep() is called
 * repeatedly: it forgets groups whose leader was reported ended and that have no live member,
 * sends SIGTERM once when the time is up, and sends SIGKILL after GraceMs. endAll() does this at
 * once for every group and blocks for up to GraceMs. Liveness checks /proc as well, because
 * zombies still satisfy kill().
 */
#include "launch/ProcessGroups.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <csignal>
#include <thread>

namespace {

constexpr auto PollInterval = std::chrono::milliseconds(20);

// The state and process group of /proc/PID/stat: "pid (comm) S ppid pgrp ...";
// comm may hold spaces and parentheses, so the fields count from its last ')'.
bool runsInGroup(const QString& pid, pid_t group)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The last ')' is used because comm itself may contain ')'.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return false;
    // After ") ", fields[0] is the state, fields[1] the ppid and fields[2] the pgrp; a zombie
    // ("Z") does not count.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return fields.size() > 2 && fields[0] != "Z" && fields[2].toLongLong() == group;
}

} // namespace

bool ProcessGroups::alive(pid_t group)
{
    // Signal 0 only probes whether the group exists. A group of 0 or less is rejected, since kill
    // would then target the caller's own group or a single process.
    if (group <= 0 || ::kill(-group, 0) != 0)
        return false;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return std::any_of(pids.begin(), pids.end(), [&](const QString& pid) {
        return pid.front().isDigit() && runsInGroup(pid, group);
    });
}

void ProcessGroups::add(pid_t id, const QString& what, int timeoutSeconds)
{
    // The cast keeps seconds × 1000 from overflowing int.
    groups.push_back({id, what, clock.elapsed() + qint64(timeoutSeconds) * 1000, std::nullopt, true});
}

void ProcessGroups::leaderEnded(pid_t id)
{
    for (Group& g : groups) {
        if (g.id == id)
            g.leaderRunning = false;
    }
}

std::vector<ProcessGroups::Group> ProcessGroups::sweep()
{
    const qint64 now = clock.elapsed();
    std::vector<Group> terminated;
    // A group is forgotten only once its first process was reaped: until
    // then its number cannot name another group.
    std::erase_if(groups, [](const Group& g) { return !g.leaderRunning && !alive(g.id); });
    for (Group& g : groups) {
        // killMs marks that SIGTERM was sent, so it goes out only once. For example, a group added
        // at 1000 ms with 5 s is due at 6000; a sweep at 6020 sends SIGTERM and sets 8020 for
        // SIGKILL.
        if (!g.killMs && now >= g.dueMs) {
            ::kill(-g.id, SIGTERM);
            g.killMs = now + GraceMs;
            terminated.push_back(g);
        } else if (g.killMs && now >= *g.killMs) {
            ::kill(-g.id, SIGKILL);
        }
    }
    return terminated;
}

std::vector<ProcessGroups::Group> ProcessGroups::endAll()
{
    std::vector<Group> ended;
    for (const Group& g : groups) {
        if (alive(g.id)) {
            ::kill(-g.id, SIGTERM);
            ended.push_back(g);
        }
    }
    groups.clear();
    QElapsedTimer grace;
    grace.start();
    const auto anyAlive = [&] {
        return std::any_of(ended.begin(), ended.end(), [](const Group& g) { return alive(g.id); });
    };
    while (anyAlive() && grace.elapsed() < GraceMs)
        std::this_thread::sleep_for(PollInterval);
    // SIGKILL goes to every ended group, including those that left during the grace.
    for (const Group& g : ended)
        ::kill(-g.id, SIGKILL);
    return ended;
}
