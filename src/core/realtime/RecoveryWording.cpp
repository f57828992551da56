/*
 * Builds the two questions the program asks at start about a run left in the recovery folder,
 * filling in its sample count and its dates as Regional::dateTimeText writes them.
 */
#include "realtime/RecoveryWording.h"

#include "app/Regional.h"

namespace RecoveryWording {

QString offerQuestion(const RealTimeRecovery::LeftOver& leftOver)
{
    const RealTimeRecovery::Run& run = leftOver.run;
    // Each multi-string arg fills the lowest free markers in turn, so %2, %3 and %4 take start,
    // end and last saved time; %3 appears twice, so the end date shows in both places. Example:
    // 100 samples with saved 60 name sample 59's time as the last save, and 40 unsaved samples
    // from sample 60's time.
    if (run.saved > 0) {
        // Only the samples after the last save are news to the user.
        return QStringLiteral("A Real-Time recording of %1 samples (%2 to %3) was saved up to %4; its last %5 "
                              "samples (%6 to %3) were not saved when the program ended.\n"
                              "Do you want to open it in the Real-Time graph ?\n"
                              "(No discards the samples, Cancel keeps them for the next start.)")
            .arg(run.samples.size())
            .arg(Regional::dateTimeText(run.start), Regional::dateTimeText(leftOver.end()),
                 Regional::dateTimeText(run.samples[size_t(run.saved - 1)].time))
            .arg(run.samples.size() - size_t(run.saved))
            .arg(Regional::dateTimeText(run.samples[size_t(run.saved)].time));
    }
    return QStringLiteral("A Real-Time recording of %1 samples (%2 to %3) was not saved when the program ended.\n"
                          "Do you want to open it in the Real-Time graph ?\n"
                          "(No discards the samples, Cancel keeps them for the next start.)")
        .arg(leftOver.run.samples.size())
        .arg(Regional::dateTimeText(leftOver.run.start), Regional::dateTimeText(leftOver.end()));
}

// Counts every sample of the run, saved or not, since all of them would be deleted.
QString discardQuestion(const RealTimeRecovery::LeftOver& leftOver)
{
    return QStringLiteral("The %1 samples of the Real-Time recording from %2 to %3 will be deleted.\n"
                          "Do you want to delete them ?")
        .arg(leftOver.run.samples.size())
        .arg(Regional::dateTimeText(leftOver.run.start), Regional::dateTimeText(leftOver.end()));
}

} // namespace RecoveryWording
