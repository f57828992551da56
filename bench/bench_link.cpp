// The live link's costs: cutting frames out of the byte stream, the delay
// from the meter's last byte to the readings, and the CPU the link uses.
//
// TQ612_BENCH_CPU_SECONDS sets how long the CPU measurement streams
// (default 3; 60 for the full measurement).
#include "FrameCounter.h"
#include "MeterSim.h"
#include "link/FrameReceiver.h"
#include "link/LinkTestSupport.h"
#include "link/MeterLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>

namespace {

// A long stream: mostly good frames, every fifth corrupted, some garbage between.
QByteArray mixedStream(int frames)
{
    QByteArray s;
    for (int i = 0; i < frames; ++i) {
        // Payloads cycle through 0 to 1999.
        QByteArray f = liveFrame(0x08, 0, {quint16(i % 2000)});
        // Frames 4, 9, 14 and so on have byte 12 XORed with 0x55, so one frame in five is damaged.
        if (i % 5 == 4)
            f[12] = char(f[12] ^ 0x55);
        s += f;
        // Junk goes after frames 0, 7, 14 and so on, giving the receiver bytes to skip between
        // frames.
        if (i % 7 == 0)
            s += "\x11\x02junk";
    }
    return s;
}

void BM_FrameReceiverThroughput(benchmark::State& state)
{
    const QByteArray stream = mixedStream(20000);
    // Bytes are fed in slices of 33 or 256; the last slice is cut to what remains.
    const int chunk = int(state.range(0));
    std::int64_t valid = 0;
    for (auto _ : state) {
        FrameReceiver r;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            r.append(stream.constData() + at, int(std::min<qsizetype>(chunk, stream.size() - at)));
            // Drains every frame completed by this slice before appending more; `valid` counts the
            // frames returned, whatever the decode yields.
            while (const auto f = r.takeFrame()) {
                benchmark::DoNotOptimize(DecodeLiveFrame(f->data(), 612));
                ++valid;
            }
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * stream.size());
    // Frames handed out per full pass over the stream.
    state.counters["frames_per_pass"] = double(valid) / double(state.iterations());
}
BENCHMARK(BM_FrameReceiverThroughput)->Arg(33)->Arg(256);

struct LinkOnSimulator {
    // Starts the simulated meter and probes only its port; callers check `link.Connected` before
    // measuring.
    explicit LinkOnSimulator(int rateMs)
    {
        metersim::Options o;
        o.rateMs = rateMs;
        o.registerPort = false;
        o.keepAliveTimeoutMs = 0;
        sim = std::make_unique<metersim::MeterSim>(o);
        sim->start();
        link.Ports.append(sim->portPath());
        link.ProbeReplyMs = 50;
        link.ProbePorts();
    }
    // Declaration order matters: `settings` and `timer` are built before the link that takes them,
    // and `counted` after the link it watches.
    AppSettings settings;
    QTimer timer;
    MeterLink link{settings, timer};
    FrameCounter counted{link};
    std::unique_ptr<metersim::MeterSim> sim;
};

void BM_FrameLatencyOverPty(benchmark::State& state)
{
    LinkOnSimulator rig(0);
    if (!rig.link.Connected) {
        state.SkipWithError("the simulator did not answer");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        const int before = rig.counted.frames;
        rig.sim->sendLiveFrame();
        const auto sent = std::chrono::steady_clock::now();
        // Spins the event loop until the counter moves, so each sample covers the send, the
        // delivery and the handling of exactly one frame.
        while (rig.counted.frames == before)
            QCoreApplication::processEvents();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count();
        micros.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    // With 500 iterations the median is element 250 and the 99th percentile element 495; min()
    // keeps the index in range for short runs.
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_FrameLatencyOverPty)->UseManualTime()->Iterations(500);

double processCpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    // User plus system time of the whole process, seconds and microseconds summed separately.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_StreamingCpu(benchmark::State& state)
{
    // A missing, zero or negative value falls back to 3 seconds.
    const int seconds = std::max(1, qEnvironmentVariableIntValue("TQ612_BENCH_CPU_SECONDS") > 0
                                        ? qEnvironmentVariableIntValue("TQ612_BENCH_CPU_SECONDS")
                                        : 3);
    for (auto _ : state) {
        LinkOnSimulator rig(int(state.range(0)));
        rig.timer.start(1000);
        // The simulator runs in this process, so its own loop time is taken out, leaving the
        // link's share.
        const double cpuBefore = processCpuSeconds() - rig.sim->loopCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = processCpuSeconds() - rig.sim->loopCpuSeconds() - cpuBefore;
        // For example, 0.03 s of CPU over 3 s of wall time reports 1 %.
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
        state.counters["frames"] = rig.counted.frames;
    }
}
// The arguments are the simulator's frame interval in milliseconds.
BENCHMARK(BM_StreamingCpu)->Arg(500)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

