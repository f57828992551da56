#include "realtime/RunFile.h"

#include "link/LinkLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>

namespace RealTimeRecovery {

namespace {

// The file of the versions before one file per run was locked through a
// file of its own beside it; a run's own file is locked itself.
bool isLegacy(const QString& path)
{
    return QFileInfo(path).fileName() == QFileInfo(legacyFileName(QString())).fileName();
}

QString lockFileName(const QString& path)
{
    return isLegacy(path) ? path + QStringLiteral(".lock") : path;
}

bool sameFile(const QFile& a, const QFile& b)
{
    struct stat sa {}, sb {};
    return ::fstat(a.handle(), &sa) == 0 && ::fstat(b.handle(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

// The open file still has a name: nobody removed it since it was opened.
bool stillNamed(const QFile& file)
{
    struct stat st {};
    return ::fstat(file.handle(), &st) == 0 && st.st_nlink > 0;
}

// A run's readings are the user's own: the folder is theirs alone (0700)
// and each file too (0600), whatever the umask. A folder made wider by its
// owner is left as it is, and said so.
bool makePrivateFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(folder);
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode) && (st.st_mode & 077) != 0)
            qCDebug(linkLog).noquote() << QStringLiteral("the recovery folder %1 may be read by other users (mode %2); it is left as it is")
                                              .arg(QDir::toNativeSeparators(path))
                                              .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
        return S_ISDIR(st.st_mode);
    }
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    if (::mkdir(name.constData(), 0700) == 0)
        return ::chmod(name.constData(), 0700) == 0;
    return errno == EEXIST && QFileInfo(path).isDir();   // another program made it a moment ago
}

} // namespace

RunFile::RunFile(std::chrono::milliseconds gap)
    : syncGap(gap)
{
}

RunFile::~RunFile()
{
    keep();
}

bool RunFile::takeLock(bool wait)
{
    return ::flock(lock.handle(), LOCK_EX | (wait ? 0 : LOCK_NB)) == 0;
}

bool RunFile::create(const QString& folder, TDateTime start, int points)
{
    release();
    error.clear();
    if (folder.isEmpty()) {
        error = QStringLiteral("no documents folder");
        return false;
    }
    if (!makePrivateFolder(folder)) {
        name = runFileName(folder, start, QCoreApplication::applicationPid(), 1);
        error = QStringLiteral("the folder can not be created");
        return false;
    }
    // A name nobody has: made new, never opened over another run's file.
    constexpr int Copies = 1000;
    for (int copy = 1; copy <= Copies && !held; ++copy) {
        name = runFileName(folder, start, QCoreApplication::applicationPid(), copy);
        data.setFileName(name);
        if (!data.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (QFileInfo::exists(name))
                continue;   // taken: the next copy
            error = data.errorString();
            return false;
        }
        ::fchmod(data.handle(), 0600);   // the umask may have taken more
        // Another program looking for left-over runs may have found the file
        // empty before it was locked, and removed it: then it takes the next name.
        // Such a look lasts a moment, so waiting for its lock is short.
        lock.setFileName(name);
        held = lock.open(QIODevice::ReadOnly) && takeLock(true) && stillNamed(lock) && sameFile(data, lock);
        if (!held) {
            data.close();
            lock.close();
        }
    }
    if (!held) {
        error = QStringLiteral("no free file name");
        return false;
    }
    sync = std::make_unique<DiskSync>(data.handle(), syncGap);
    return writeLine(headerLines(start, points));
}

bool RunFile::adopt(const QString& path)
{
    release();
    error.clear();
    name = path;
    lock.setFileName(lockFileName(path));
    if (isLegacy(path)) {
        // Where no lock file can be made, no other run can hold one either.
        held = !lock.open(QIODevice::ReadWrite) || takeLock(false);
    } else {
        held = lock.open(QIODevice::ReadOnly) && takeLock(false) && stillNamed(lock);
    }
    if (held && !QFileInfo::exists(path))
        held = false;
    if (!held) {
        lock.close();
        error = QStringLiteral("another run of TQ612 is recording into it");
    }
    return held;
}

bool RunFile::append(TDateTime time, const Readings& readings)
{
    if (!data.isOpen())
        return false;
    if (const int why = sync->failure()) {
        error = QStringLiteral("the disk did not take the samples: %1").arg(QString::fromLocal8Bit(std::strerror(why)));
        return false;
    }
    return writeLine(sampleLine(time, readings));
}

bool RunFile::markSaved(int samples)
{
    return data.isOpen() && writeLine(savedLine(samples));
}

bool RunFile::appendAlarm(const AlarmMark& mark)
{
    return data.isOpen() && writeLine(alarmLine(mark));
}

bool RunFile::writeLine(const QByteArray& line)
{
    if (data.write(line) != line.size()) {
        error = data.errorString();
        return false;
    }
    sync->written();
    return true;
}

void RunFile::stopWriting()
{
    sync.reset();   // what was written still goes to the disk
    data.close();
}

bool RunFile::waitUntilOnDisk(std::chrono::milliseconds timeout)
{
    return !sync || sync->waitUntilOnDisk(timeout);
}

void RunFile::keep()
{
    stopWriting();
    release();
}

void RunFile::discard()
{
    if (sync)
        sync->abandon();
    sync.reset();
    data.close();
    // Removed while still locked, so that no other run takes it up in between;
    // the lock file of the versions before one file per run goes with it.
    if (held) {
        QFile::remove(name);
        if (isLegacy(name))
            QFile::remove(lockFileName(name));
    }
    release();
}

void RunFile::release()
{
    sync.reset();
    data.close();
    lock.close();
    held = false;
}

} // namespace RealTimeRecovery
