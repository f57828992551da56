/*
 * onBytes cuts raw input into command letters for onCommand, which moves the meter between Idle,
 * Transferring and Silent and calls sendBlock to build each block with its planned faults and
 * pauses. The timing of each answer travels beside it in lastDelayMs and lastPauses: onCommand
 * clears them, sendBlock adds pause offsets, and onCommand and onBytes shift those offsets by
 * whatever bytes come before the block in the final answer. sentCount, reset by setImage, counts
 * the sendings of each block so that a fault spoils only its first `times` sendings.
 */
#include "DownloadServer.h"

#include <algorithm>

namespace metersim {

DownloadServer::DownloadServer(QByteArray image)
{
    setImage(image);
}

void DownloadServer::setImage(const QByteArray& image)
{
    memory = image;
    // Pads with 0xFF to whole blocks: a 100-byte image gets 28 bytes and becomes two blocks. An
    // empty image stays empty and has no blocks.
    if (memory.size() % 64)
        memory.append(QByteArray(64 - memory.size() % 64, char(0xFF)));
    sentCount.assign(std::size_t(blockCount()), 0);
    state = State::Idle;
    current = 0;
    acksSeen = 0;
}

QByteArray DownloadServer::defaultReply(char letter)
{
    QByteArray reply(10, '\0');
    reply[0] = 0x02;
    reply[1] = letter;
    reply[9] = 0x03;
    return reply;
}

QByteArray DownloadServer::block(const QByteArray& image, int index)
{
    // The padded memory always gives 64 bytes here; the uint8_t sum wraps modulo 256, and the
    // result is 65 bytes.
    QByteArray b = image.mid(index * 64, 64);
    std::uint8_t sum = 0;
    for (char c : b)
        sum += std::uint8_t(c);
    b.append(char(sum));
    return b;
}

int DownloadServer::sendings(int index) const
{
    return sentCount[std::size_t(index)];
}

QByteArray DownloadServer::sendBlock(int index)
{
    if (index >= blockCount())
        return {};
    // The count before this sending decides whether a fault applies: with times 1, only the first
    // sending (earlier 0) is spoiled and the repeat comes out clean.
    const int earlier = sendings(index);
    ++sentCount[std::size_t(index)];
    ++blocksSent;
    QByteArray out = block(memory, index);
    QByteArray before;
    bool silenceAfter = false;
    std::vector<SendPause> pauses;  // offsets in `out`
    if (pauseEvery > 0 && (index + 1) % pauseEvery == 0)
        pauses.push_back({pauseAt, pauseMs});
    // One chance in hiccupEvery per block, drawn from the seeded generator, so a given seed
    // repeats the same hiccups.
    if (hiccupEvery > 0 && std::uniform_int_distribution<int>(1, hiccupEvery)(hiccups) == 1) {
        // Before any byte but the first: a pause before it is a late answer.
        const int at = std::uniform_int_distribution<int>(1, 64)(hiccups);
        pauses.push_back({at, std::uniform_int_distribution<int>(ShortestHiccupMs, LongestHiccupMs)(hiccups)});
    }
    for (const BlockFault& f : faults) {
        if (f.block != index || earlier >= f.times)
            continue;
        switch (f.kind) {
        case BlockFault::Kind::BadChecksum:
            out[64] = char(out.at(64) + 1);
            break;
        case BlockFault::Kind::Stall:
            out.truncate(f.position);
            break;
        case BlockFault::Kind::DropByte:
            out.remove(f.position, 1);
            break;
        case BlockFault::Kind::InsertGarbage:
            before += f.garbage;
            break;
        case BlockFault::Kind::SilenceAfter:
            silenceAfter = true;
            break;
        case BlockFault::Kind::Pause:
            pauses.push_back({f.position, f.pauseMs});
            break;
        }
    }
    if (silenceAfter)
        state = State::Silent;
    for (SendPause& p : pauses) {
        // Offsets are shifted past any garbage that goes before the block.
        if (p.at > 0 && p.at < out.size())  // inside the block only: before it, it is a late answer
            lastPauses.push_back({int(before.size()) + p.at, p.ms});
    }
    std::sort(lastPauses.begin(), lastPauses.end(), [](const SendPause& a, const SendPause& b) { return a.at < b.at; });
    return before + out;
}

QByteArray DownloadServer::onCommand(char letter)
{
    commandsSeen.append(letter);
    lastDelayMs = 0;
    lastPauses.clear();
    // Counts every "y", even one a silent meter ignores; with lateAckEvery 3, the 3rd, 6th and
    // later multiples are late.
    if (letter == 'y' && lateAckEvery > 0 && ++acksSeen % lateAckEvery == 0)
        lastDelayMs = lateAckMs;
    // A silent meter ignores the block commands; a new handshake wakes it.
    if (state == State::Silent && (letter == 'y' || letter == 'n'))
        return {};
    switch (letter) {
    case 'c':
        return openingReply;
    case 'P': {
        if (!answerStart)
            return {};
        QByteArray reply = defaultReply('P');
        // Scripted replies are used up in order, one per answered "P"; after that the default
        // reply is used.
        if (startRepliesUsed < startReplies.size())
            reply = startReplies[startRepliesUsed++];
        // A refused start leaves the state as it was and sends no block.
        if (reply.size() < 2 || reply.at(1) != 'P')
            return reply;  // the meter did not start
        state = State::Transferring;
        current = 0;
        const QByteArray first = sendBlock(0);
        // The first block follows the reply, so its pauses move back by the reply's length, 10
        // bytes for the default reply.
        for (SendPause& p : lastPauses)
            p.at += int(reply.size());
        return reply + first;
    }
    case 'y':
        // After the last block, "y" gets nothing and `current` stays on that block.
        if (state != State::Transferring || current + 1 >= blockCount())
            return {};
        return sendBlock(++current);
    case 'n':
        if (state != State::Transferring)
            return {};
        return sendBlock(current);
    case 'Q':
        // Also ends Silent, so after "Q" the meter answers block commands again.
        state = State::Idle;
        return {};
    default:
        return {};
    }
}

QByteArray DownloadServer::onBytes(const QByteArray& bytes)
{
    pending += bytes;
    QByteArray out;
    int delayMs = 0;
    std::vector<SendPause> pauses;
    for (;;) {
        const int start = int(pending.indexOf(char(0x02)));
        if (start < 0) {
            pending.clear();
            break;
        }
        // Bytes before the start byte are dropped; an incomplete frame stays in `pending` for the
        // next call.
        pending.remove(0, start);
        if (pending.size() < 10)
            break;
        if (pending.at(9) == char(0x03)) {
            const QByteArray answer = onCommand(pending.at(1));
            // Several frames in one batch give one answer, so each answer's pauses are moved past
            // the bytes already in `out`.
            for (const SendPause& p : lastPauses)
                pauses.push_back({int(out.size()) + p.at, p.ms});
            out += answer;
            // The batch starts as late as its latest command asks.
            delayMs = std::max(delayMs, lastDelayMs);
            pending.remove(0, 10);
        } else {
            pending.remove(0, 1);  // not a frame: look for the next start byte
        }
    }
    lastDelayMs = delayMs;
    lastPauses = pauses;
    return out;
}

} // namespace metersim
