#pragma once
// How long the line must stay quiet behind a block before nothing of it can
// still be on its way. A USB serial adapter hands bytes over in chunks and
// holds a partial chunk back until its latency timer runs out, so the quiet
// needed depends on the adapter. It is learned from the gaps between the
// deliveries of one sending.
//
// The window follows the gap that recurs, not the largest one. An adapter's
// timer holds bytes back alike in every block, so its gap shows in each of
// them; a sender that stalls now and then (its host busy for a moment, a
// meter's firmware reading its next page) shows a long gap in one block. The
// window covers the largest gap that at least one block in four of the latest
// blocks shows: a stall costs its own block and no other, while an adapter's
// timer is covered from the first block that shows it (with fewer blocks
// seen, fewer must agree, down to the largest gap of the first few). Stalls
// would have to come in one block of four to widen the window, and then they
// are the line's pace.
//
// A stall inside a block only delays its read: it could matter only right
// behind the 65th byte of a block read out of step, a moment no window short
// of the longest stall could guard, the old largest-gap window included.
//
// A gap only tells the truth once the adapter has been seen to flush a
// partial chunk on its timer: while every delivery is a whole multiple of one
// size, a short tail could still be held for a timer never seen, and the
// safe window stays. An adapter whose chunks fit a block exactly shows its
// timer only in a sending of odd length (the first, or one behind a stray
// byte): the gap of such a partial chunk, seen while the sizes still had a
// common length, is what the chunk sizes prove, and it is kept for the whole
// download, as long as it asks for no more than the safe window (a pause of
// the meter may have stretched it).

#include <QtGlobal>

#include <array>
#include <cstddef>

class LineQuietLearner {
public:
    // Longer than any adapter's usual latency timer (up to about 40 ms).
    static constexpr int SafeQuietMs = 60;
    // Enough for a line that delivers every byte as it comes.
    static constexpr int LeastQuietMs = 8;
    // A longer gap inside a sending is a stalled meter, not an adapter's timer.
    static constexpr int LongestAdapterGapMs = 100;
    // The window is judged from the deliveries of this many latest blocks ...
    static constexpr int RecentBlocks = 32;
    // ... and covers a gap that one block in this many of them shows.
    static constexpr int RecursInOneBlockOf = 4;

    // `bytes` arrived `gapMs` after the previous delivery of the same sending.
    void delivery(int bytes, qint64 gapMs);
    // A block arrived whole.
    void blockDone();

    int quietMs() const;
    // True once the deliveries have shown how this line holds bytes back.
    bool learned() const { return blockSeen && sizesGcd == 1; }
    // The gap that recurs in the latest blocks, for the log.
    qint64 recurringGapMs() const;

private:
    // The largest gap of each of the latest whole blocks and of the one on
    // its way, round robin.
    std::array<qint64, RecentBlocks + 1> largestGaps{};
    std::size_t current = 0;
    int blocksSeen = 0;          // whole blocks, up to RecentBlocks
    int sizesGcd = 0;            // of every delivery so far
    qint64 partialChunkGap = 0;  // of the deliveries that brought it down
    bool blockSeen = false;
};
