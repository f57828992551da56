// The memory download's pace against the protocol's own (10 ms, "y", 100 ms:
// 110 ms a block), over the line models of the goals below: directly at 9600
// baud with ordinary timing jitter, with a sender that hiccups inside about
// one block in twelve, and behind USB serial adapter models. For each line it
// gives the whole time against the protocol's pace and the program's wait
// behind a block, from its last byte to the next "y" (median, mean, 90th
// percentile), and prints whether each goal is kept.
//
// BM_PaceOnFakeClock runs the full memory (130,688 bytes, 2,042 blocks) on
// the fake clock: program time, free of the machine's load; these figures are
// the ones the goals are judged by. BM_PacedDownload runs the same lines in
// real time over a pseudo-terminal against the simulated meter, with the
// processor time the program spends (goal: below 2 % of a core); by default
// 8 KiB, TQ612_BENCH_FULL=1 the full memory (about three minutes a line).
#include "logger/FakeLinePort.h"
#include "MemoryImageBuilder.h"
#include "PtyDownloadMeter.h"
#include "app/Clock.h"
#include "link/ComPort.h"
#include "logger/ComDownloadPort.h"
#include "logger/ImageDownload.h"
#include "logger/LoadResult.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <numeric>

using metersim::DownloadServer;
using metersim::MemoryImageBuilder;
using metersim::PtyDownloadMeter;

namespace {

// A meter's memory full to its last block.
constexpr int FullMemoryBytes = 2042 * 64;

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

QByteArray memoryOf(int bytes)
{
    MemoryImageBuilder b;
    b.addDataSet((bytes - MemoryImageBuilder::HeaderLength - 16) / 8);
    QByteArray image = b.build();
    image.resize(bytes, char(0xFF));
    return image;
}

// The download of `blocks` blocks at the protocol's own pace: the replies to
// "c" and "P" with the first block on the line, one acknowledgement cycle
// (10 ms + 100 ms) per further block, and the ten unanswered cycles after the last.
double protocolPaceSeconds(int blocks)
{
    const double byteMs = DownloadServer::ByteTimeMs;
    const double opening = (10 + 10) * byteMs;
    const double start = (10 + 10 + 65) * byteMs;
    const double cycles = (blocks - 1) * 110.0 + 10 * 110.0;
    return (opening + start + cycles) / 1000.0;
}

// The port as the download uses it, noting when each block was taken and
// when the "y" behind it went: the program's own wait behind the block.
class WaitRecorder : public DownloadPort {
public:
    explicit WaitRecorder(DownloadPort& port) : port(port) {}

    int inputCount() override { return port.inputCount(); }
    QByteArray read(int count) override
    {
        if (count == ImageDownload::BlockSize)
            blockTakenAt = Clock::current().tickMs();
        return port.read(count);
    }
    void write(const QByteArray& bytes) override
    {
        if (bytes.size() > 1 && bytes.at(1) == 'y' && blockTakenAt >= 0)
            waitsMs.push_back(double(Clock::current().tickMs() - blockTakenAt));
        if (bytes.size() > 1)
            blockTakenAt = -1;  // repeats of "y" and "n" wait for the next block
        port.write(bytes);
    }
    void clearInput() override { port.clearInput(); }
    void waitForInput(int wanted, int maxMs) override { port.waitForInput(wanted, maxMs); }
    bool arrivalTimed() const override { return port.arrivalTimed(); }
    qint64 wakeUpDelayNs() const override { return port.wakeUpDelayNs(); }

    std::vector<double> waitsMs;

private:
    DownloadPort& port;
    qint64 blockTakenAt = -1;
};

// The lines, with the goals for each: the whole time as a ratio to the
// protocol's pace, and the wait behind a block (0: no goal).
struct Line {
    const char* name;
    metersim::AdapterModel adapter;
    int hiccupEvery;  // about one block in n hiccups (0: never)
    double paceGoal;
    double meanWaitGoalMs = 0;
    double p90WaitGoalMs = 0;
};
// Bytes reach the program up to 2 ms late, each after the one before.
constexpr double OrdinaryJitterMs = 2;
// The last three adapters' lines may be no slower than before the window
// followed what recurs: their goals are the figures measured then.
const Line Lines[] = {
    {"direct 9600 baud, 2 ms jitter", {0, 0, OrdinaryJitterMs}, 0, 0.80, 12},
    {"direct, 2 ms jitter, a 20-90 ms hiccup in one block of 12", {0, 0, OrdinaryJitterMs}, 12, 0.87, 12, 20},
    {"adapter 62-byte chunks, 16 ms timer", {62, 16}, 0, 1.05},
    {"adapter 13-byte chunks, 16 ms timer", {13, 16}, 0, 0.955},
    {"adapter 64-byte chunks, 40 ms timer", {64, 40}, 0, 1.408},
    {"adapter 5-byte chunks, 40 ms timer", {5, 40}, 0, 1.236},
};

void planHiccups(DownloadServer& meter, const Line& line)
{
    meter.hiccupEvery = line.hiccupEvery;
    meter.seedHiccups(612);
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::size_t(std::lround(q * double(values.size() - 1)))];
}

void goal(const Line& line, const char* what, double value, double limit, const char* unit)
{
    if (limit > 0)
        std::printf("bench_download: %s: %s %.4g%s, goal <= %.4g%s: %s\n", line.name, what, value, unit, limit, unit,
                    value <= limit ? "within goal" : "NOT within goal");
}

// Only the fake clock's figures are judged against the goals: real time
// carries the machine's load.
void report(benchmark::State& state, const Line& line, int bytes, double seconds, const std::vector<double>& waits,
            bool judged)
{
    const double pace = protocolPaceSeconds(bytes / 64);
    const double ratio = seconds / pace;
    const double meanWait = waits.empty() ? 0 : std::accumulate(waits.begin(), waits.end(), 0.0) / double(waits.size());
    state.counters["bytes"] = bytes;
    state.counters["protocol_pace_s"] = pace;
    state.counters["download_s"] = seconds;
    state.counters["ms_a_block"] = 1000.0 * seconds / (bytes / 64);
    state.counters["pace_ratio"] = ratio;
    state.counters["pace_goal"] = line.paceGoal;
    state.counters["wait_median_ms"] = quantile(waits, 0.5);
    state.counters["wait_mean_ms"] = meanWait;
    state.counters["wait_p90_ms"] = quantile(waits, 0.9);
    // The same download had the program waited only the protocol's 10 ms
    // behind each block: the line's own time, which no window can beat.
    const double beyondPause = std::accumulate(waits.begin(), waits.end(), 0.0,
                                               [](double sum, double w) { return sum + std::max(0.0, w - 10); });
    state.counters["pace_ratio_line_alone"] = (seconds - beyondPause / 1000) / pace;
    std::printf("bench_download: %s: whole %.1f s = %.3f of the protocol's pace (%.3f with only the protocol's 10 ms "
                "behind each block); wait behind a block median %.0f ms, mean %.1f ms, p90 %.0f ms\n",
                line.name, seconds, ratio, (seconds - beyondPause / 1000) / pace, quantile(waits, 0.5), meanWait,
                quantile(waits, 0.9));
    if (!judged)
        return;
    goal(line, "whole time / pace", ratio, line.paceGoal, "");
    goal(line, "mean wait", meanWait, line.meanWaitGoalMs, " ms");
    goal(line, "p90 wait", quantile(waits, 0.9), line.p90WaitGoalMs, " ms");
}

void BM_PaceOnFakeClock(benchmark::State& state)
{
    const Line& line = Lines[state.range(0)];
    state.SetLabel(line.name);
    const QByteArray image = memoryOf(FullMemoryBytes);
    double seconds = 0;
    std::vector<double> waits;
    for (auto _ : state) {
        FakeClock clock;
        ScopedClock scoped(clock);
        DownloadServer meter(image);
        planHiccups(meter, line);
        FakeLinePort linePort(meter, clock, line.adapter, true);
        WaitRecorder port(linePort);
        ImageDownload download(port, {[] {}, {}});
        const qint64 start = clock.tick;
        const int code = download.DownloadImage();
        seconds = double(clock.tick - start) / 1000.0;
        waits = port.waitsMs;
        if (code != LoadResult::Success || download.image() != image)
            state.SkipWithError(code == LoadResult::Success ? "a wrong image reported as success"
                                                            : "the download ended with an error code");
        state.SetIterationTime(seconds);
    }
    report(state, line, FullMemoryBytes, seconds, waits, true);
}
BENCHMARK(BM_PaceOnFakeClock)->DenseRange(0, std::size(Lines) - 1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_PacedDownload(benchmark::State& state)
{
    const Line& line = Lines[state.range(0)];
    state.SetLabel(line.name);
    const bool full = qEnvironmentVariableIntValue("TQ612_BENCH_FULL") == 1;
    const int bytes = full ? FullMemoryBytes : 128 * 64;
    const QByteArray image = memoryOf(bytes);
    DownloadServer meter(image);
    planHiccups(meter, line);
    PtyDownloadMeter pty(meter, true, line.adapter);
    if (!pty.isOpen()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    double wall = 0, cpu = 0;
    std::vector<double> waits;
    for (auto _ : state) {
        // Comm2 as the program opens it for a download.
        TComPort comm2;
        comm2.BaudRate = TBaudRate::br9600;
        comm2.DataBits = TDataBits::db8;
        comm2.Parity = TParity::paNone;
        comm2.StopBits = TStopBits::sb1;
        comm2.setDeviceName(pty.devicePath());
        comm2.Open();
        ComDownloadPort comPort(comm2);
        WaitRecorder port(comPort);
        ImageDownload download(port, {[] { QCoreApplication::processEvents(); }, {}});
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuSeconds();
        const int code = download.DownloadImage();
        cpu = threadCpuSeconds() - cpuStart;
        wall = timer.nsecsElapsed() * 1e-9;
        waits = port.waitsMs;
        if (code != LoadResult::Success || download.image() != image)
            state.SkipWithError(code == LoadResult::Success ? "a wrong image reported as success"
                                                            : "the download ended with an error code");
        state.SetIterationTime(wall);
    }
    report(state, line, bytes, wall, waits, false);
    state.counters["cpu_pct_of_core"] = 100.0 * cpu / wall;  // goal < 2
    goal(line, "processor time, % of a core", 100.0 * cpu / wall, 2, " %");
}
BENCHMARK(BM_PacedDownload)->DenseRange(0, std::size(Lines) - 1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
