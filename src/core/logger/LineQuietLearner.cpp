#include "logger/LineQuietLearner.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace {
// The window that covers a gap, with room for the timer's own unevenness.
int withMargin(qint64 gapMs)
{
    return int(gapMs + gapMs / 2 + 4);
}
} // namespace

void LineQuietLearner::delivery(int bytes, qint64 gapMs)
{
    if (bytes <= 0 || gapMs > LongestAdapterGapMs)
        return;
    // A delivery that is no whole multiple of the ones before is a chunk cut
    // short by the adapter's timer.
    const int gcd = std::gcd(sizesGcd, bytes);
    if (gcd != sizesGcd)
        partialChunkGap = std::max(partialChunkGap, gapMs);
    sizesGcd = gcd;
    largestGaps[current] = std::max(largestGaps[current], gapMs);
}

void LineQuietLearner::blockDone()
{
    blockSeen = true;
    blocksSeen = std::min(blocksSeen + 1, RecentBlocks);
    current = (current + 1) % largestGaps.size();
    largestGaps[current] = 0;  // the oldest block leaves the window
}

qint64 LineQuietLearner::recurringGapMs() const
{
    // The latest whole blocks and the one on its way; the slots of blocks not
    // yet seen hold 0 and stay below every gap that counts.
    std::array<qint64, RecentBlocks + 1> gaps = largestGaps;
    const int shown = blocksSeen + 1;
    const int agreeing = std::max(1, shown / RecursInOneBlockOf);
    std::nth_element(gaps.begin(), gaps.begin() + (agreeing - 1), gaps.end(), std::greater<>());
    return gaps[std::size_t(agreeing - 1)];
}

int LineQuietLearner::quietMs() const
{
    const int margin = withMargin(recurringGapMs());
    // A longer gap than the safe window assumes can only make it longer.
    if (!learned())
        return std::max(SafeQuietMs, margin);
    // The timer the chunk sizes proved holds even while the latest blocks
    // come in whole chunks only and show no gap of it.
    return std::max({LeastQuietMs, margin, std::min(SafeQuietMs, withMargin(partialChunkGap))});
}
