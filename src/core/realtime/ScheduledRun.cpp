/*
 * Drives the host's real-time run from a RunSchedule. The schedule's started signal reaches
 * startRun, which first saves the samples of any earlier run and only then asks the host to start.
 * Its ended signal stops and saves the run this object started. finish() marks the object done,
 * drops ownership and blocks the schedule's signals, so after a failure, a cancel or an end
 * nothing more is acted on.
 */
#include "realtime/ScheduledRun.h"

#include <QDir>
#include <cmath>

ScheduledRun::ScheduledRun(ScheduledRunHost& runHost, const QString& folder, const RunSchedule::Plan& plan,
                           QObject* parent)
    : QObject(parent)
    , host(runHost)
    , documentFolder(folder)
    , runSchedule(plan)
{
    connect(&runSchedule, &RunSchedule::started, this, &ScheduledRun::startRun);
    // Only a run this object started (ownsRun) is stopped and saved here; after cancel() the flag
    // is false and the user's run is left alone.
    connect(&runSchedule, &RunSchedule::ended, this, [this](RunSchedule::Ending why) {
        if (done)
            return;
        QString savedTo, error;
        if (ownsRun) {
            host.stopRun();
            // The run's samples are on the disk by the time the schedule is over.
            if (host.hasUnsavedRun())
                savedTo = saveUnsaved(&error);
        }
        // Finishing before the emit lets handlers of ended already see finished() true and
        // recording() false.
        finish();
        emit ended(why, savedTo, error);
    });
}

void ScheduledRun::begin()
{
    runSchedule.begin();
}

bool ScheduledRun::takesSampleAt(TDateTime time)
{
    return !done && runSchedule.takesSampleAt(DateTime::momentOf(time));
}

void ScheduledRun::cancel()
{
    finish();
}

void ScheduledRun::finish()
{
    done = true;
    ownsRun = false;
    // The schedule's timer must not wake a schedule that is over.
    runSchedule.blockSignals(true);
}

int ScheduledRun::pointsFor(const RunSchedule::Plan& plan, const QDateTime& start,
                            const std::optional<QDateTime>& endsAt, int rateSeconds)
{
    qint64 points = DefaultPoints;
    if (endsAt) {
        // A sample at the start and one every rate until the end, the end's own not included.
        const qint64 span = std::max<qint64>(0, start.secsTo(*endsAt));
        // The interval is at least one second and the span is never negative. For example, from
        // 10:00:00 to 10:01:00 at 10 s gives 60 / 10 + 1 = 7 points, and an end before the start
        // gives 1 point.
        points = span / std::max(1, rateSeconds) + 1;
    }
    if (plan.sampleCount)
        points = endsAt ? std::min<qint64>(points, *plan.sampleCount) : *plan.sampleCount;
    // A sample count of 0 still gives 1 point.
    return int(std::clamp<qint64>(points, 1, MaxPoints));
}

QString ScheduledRun::fileNameFor(const QString& folder, TDateTime runStart, int copy)
{
    const QString stem = QStringLiteral("Real-Time ")
                         + DateTime::wallText(runStart, QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    // Copy 1 gets the bare stem; copy 3 gets "stem (3)".
    const QString name = copy <= 1 ? stem : QStringLiteral("%1 (%2)").arg(stem).arg(copy);
    return QDir(folder).filePath(name + QStringLiteral(".ghf"));
}

QString ScheduledRun::saveUnsaved(QString* error)
{
    const QString folder = documentFolder;
    const QDir dir(folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("the folder %1 can not be made").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    const TDateTime runStart = host.unsavedRunStart();
    const QString savedTo = host.saveUnsavedRun(
        [folder, runStart](int copy) { return fileNameFor(folder, runStart, copy); }, SaveCopies, error);
    // An empty name with no reason means every one of the SaveCopies names was taken.
    if (savedTo.isEmpty() && error->isEmpty())
        *error = QStringLiteral("every name for it in %1 is taken").arg(QDir::toNativeSeparators(folder));
    return savedTo;
}

void ScheduledRun::startRun(const QDateTime& at)
{
    if (done)
        return;
    QString savedTo;
    // Earlier samples are saved before the new run begins; if that fails, nothing starts and the
    // samples stay with the host.
    if (host.hasUnsavedRun()) {
        QString error;
        savedTo = saveUnsaved(&error);
        if (savedTo.isEmpty()) {
            const QString why = QStringLiteral("The scheduled Real-Time run did not start: the samples of the run "
                                               "before could not be saved to %1 (%2). They are still in the "
                                               "Real-Time graph.")
                                    .arg(QDir::toNativeSeparators(documentFolder), error);
            finish();
            emit failed(why);
            return;
        }
    }
    // Set before the start, so the ended handler knows to stop and save this run.
    ownsRun = true;
    host.startRun(DateTime::fromQDateTime(at), pointsFor(runSchedule.plan(), at, runSchedule.endsAt(), host.rateSeconds()));
    emit started(savedTo);
}
