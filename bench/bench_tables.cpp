// Large tables, side by side in one run: opening a 1,000,000-line CSV written
// by the program (to its last row shown) beside a plain read-and-split of the
// same file, graphing that table, one wheel-zoom redraw of 4 × 1,000,000
// points (and a rectangle zoom and Undo Zoom), a 400 MB file without a line
// break, and how soon Cancel ends an open. Each measurement runs in a child
// process of its own, so its peak memory (VmHWM) is its own.
#include "app/Regional.h"
#include "app/UMain.h"
#include "chart/ChartTypes.h"
#include "chart/PESGraph.h"
#include "files/TextLines.h"
#include "prompts/UScope.h"
#include "graph/UGraph.h"
#include "logger/UList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// One million: the CSV's line count and the points per subset of the zoom chart.
constexpr int Rows = 1000000;

QTemporaryDir& scratch()
{
    // Made on first use and shared by every benchmark, so each generated file is written once per
    // run. Children leave through _exit, which runs no destructors, so no child removes this
    // directory.
    static QTemporaryDir dir;
    return dir;
}

// The peak resident memory of this process in MB.
double peakMB()
{
    // Reads /proc/self/status word by word. The number after "VmHWM:" is in kB: for example,
    // 204800 gives 200 MB.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
        // The rest of each line (value and unit) is skipped, so only the first word of a line is
        // ever compared as a key.
        status.ignore(1 << 12, '\n');
    }
    // Without a VmHWM line, as on a system without /proc, the figure is 0.
    return 0;
}

using Figures = std::map<std::string, double>;

// CPU seconds this process has used: beside the wall time, a figure that a
// machine busy with other work inflates far less.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // For example, 2 s and 500000000 ns give 2.5.
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Runs `work` in a child process and returns the figures it reports, its
// peak memory included as "peak_MB".
template <typename Work> Figures inChild(Work work)
{
    // The pipe carries the child's figures back as text, one "key value" line each.
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Writing 5 to clear_refs resets this process's peak resident size. The forked child
        // starts with the parent's memory, so without it VmHWM would include the parent's peak.
        std::ofstream("/proc/self/clear_refs") << "5";  // peak memory counts from here
        Figures figures = work();
        // The peak is read after the work, so it covers everything the work touched.
        figures["peak_MB"] = peakMB();
        std::string text;
        for (const auto& [k, v] : figures)
            text += k + " " + std::to_string(v) + "\n";
        // Keys must hold no whitespace, because the parent reads them back with >>. std::to_string
        // gives six decimals.
        [[maybe_unused]] const auto written = write(fds[1], text.data(), text.size());
        // _exit leaves without running destructors or atexit handlers, so the copy of the
        // application in the child is not torn down.
        _exit(0);
    }
    // The write end is closed here, so read returns 0 once the child exits and the loop below
    // ends.
    close(fds[1]);
    std::string text;
    std::array<char, 4096> buffer;
    for (ssize_t n; (n = read(fds[0], buffer.data(), buffer.size())) > 0;)
        text.append(buffer.data(), size_t(n));
    close(fds[0]);
    // The child is reaped only after its whole reply has been read.
    waitpid(pid, nullptr, 0);
    Figures figures;
    std::istringstream in(text);
    std::string key;
    double value = 0;
    // A child that wrote nothing gives an empty map.
    while (in >> key >> value)
        figures[key] = value;
    return figures;
}

// A million lines as the program writes a graph as CSV: one sample a second.
QString millionLineCsv()
{
    const QString path = scratch().filePath(QStringLiteral("million.csv"));
    // Three benchmarks share this file; only the first call writes it.
    if (QFile::exists(path))
        return path;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // Row r is stamped at a fixed start plus r seconds.
    const TDateTime start = DateTime::fromQDateTime(QDateTime(QDate(2026, 1, 13), QTime(14, 0, 0)));
    QByteArray chunk;
    for (int r = 0; r < Rows; ++r) {
        const TDateTime x = start + r * DateTime::OneSecond;
        // Four channels. The first swings between 15 and 25. The second steps from -50 to 149.9
        // and repeats every 2000 rows. The third is 9999 on each 997th row (row 0 included) and
        // -12.5 otherwise. The fourth runs from 0 to 29.9 every 300 rows.
        const std::array<float, 4> y{float(20 + std::sin(r * 1e-3) * 5), float(r % 2000) / 10.0f - 50.0f,
                                     r % 997 == 0 ? 9999.0f : -12.5f, float(r % 300) / 10.0f};
        chunk += TextLines::graphLine(x, y, QLatin1Char(',')).toUtf8() + "\r\n";
        // Written in pieces just over 1 MiB, so memory stays flat while a million lines are built.
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

// 400 MB in one line: fields and commas, never a line break.
QString noLineBreakFile()
{
    const QString path = scratch().filePath(QStringLiteral("noline.csv"));
    if (QFile::exists(path))
        return path;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray chunk;
    // "21.5," is 5 bytes; after truncation to 1048576 bytes the chunk holds 209715 whole fields
    // and one stray "2".
    while (chunk.size() < (1 << 20))
        chunk += "21.5,";
    chunk.truncate(1 << 20);
    // 400 chunks make 419430400 bytes with no line break anywhere.
    for (int i = 0; i < 400; ++i)
        file.write(chunk);
    return path;
}

// A main window whose frame is shown, as the user sees tables in it.
struct ShownMain {
    TfrmMain main;
    std::unique_ptr<QMdiArea> frame;
    ShownMain()
    {
        // The MDI area is lifted out of the main window and shown as its own top-level window.
        // frame then owns it, and frame is destroyed before main because it is declared after it.
        frame.reset(main.MdiArea);
        frame->setParent(nullptr);
        frame->resize(1280, 900);
        frame->show();
        // Pending show and resize events are handled here, before any timer starts.
        QApplication::processEvents();
    }
};

// Manual time: the iteration's time is the named figure in seconds, or 0 when the child did not
// report it. Every figure also becomes a counter.
void report(benchmark::State& state, const Figures& figures, const std::string& seconds)
{
    for (auto _ : state)
        state.SetIterationTime(figures.count(seconds) ? figures.at(seconds) : 0);
    for (const auto& [k, v] : figures)
        state.counters[k] = v;
}

void BM_OpenCsv1MBesideReadAndSplit(benchmark::State& state)
{
    const QString path = millionLineCsv();
    // The baseline runs first in its own child, so neither measurement shares a process or a peak
    // with the other.
    const Figures split = inChild([&path] {
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuSeconds();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        qint64 fields = 0;
        while (!file.atEnd())
            fields += file.readLine().split(',').size();
        return Figures{{"s", timer.nsecsElapsed() / 1e9}, {"cpu_s", cpuSeconds() - cpu}, {"fields", double(fields)}};
    });
    const Figures open = inChild([&path] {
        ShownMain shown;
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuSeconds();
        // The timing covers the open, the scroll to the last row and a repaint, so it ends when
        // that row has been drawn.
        TfrmList* list = shown.main.Documents.OpenTextFile(path, QLatin1Char(','));
        list->Grid1->scrollToBottom();
        list->Grid1->viewport()->repaint();
        const double seconds = timer.nsecsElapsed() / 1e9;
        return Figures{{"s", seconds}, {"cpu_s", cpuSeconds() - cpu}, {"rows", double(list->dataRowCount())}};
    });
    // Ratios compare the two children: an open of 3 s beside a split of 0.5 s gives open_per_split
    // 6.
    Figures figures{{"open_s", open.at("s")},
                    {"split_s", split.at("s")},
                    {"open_per_split", open.at("s") / split.at("s")},
                    {"open_cpu_s", open.at("cpu_s")},
                    {"split_cpu_s", split.at("cpu_s")},
                    {"open_per_split_cpu", open.at("cpu_s") / split.at("cpu_s")},
                    {"open_peak_MB", open.at("peak_MB")},
                    {"split_peak_MB", split.at("peak_MB")},
                    {"rows", open.at("rows")}};
    report(state, figures, "open_s");
}
// One iteration per benchmark: the child's single measurement is the result.
BENCHMARK(BM_OpenCsv1MBesideReadAndSplit)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GraphTable1M(benchmark::State& state)
{
    const QString path = millionLineCsv();
    const Figures figures = inChild([&path] {
        ShownMain shown;
        TfrmList* list = shown.main.Documents.OpenTextFile(path, QLatin1Char(','));
        // The table is made the active subwindow before timing; the graph is afterwards read back
        // as the active child.
        shown.main.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuSeconds();
        shown.main.btnOutputToGraphClick();
        auto* graph = qobject_cast<TfrmGraph*>(shown.main.activeChild());
        // An immediate redraw is inside the timing, so graph_s includes drawing the points and not
        // only building them.
        graph->PESGraph1->redrawNow();
        const double seconds = timer.nsecsElapsed() / 1e9;
        return Figures{{"graph_s", seconds}, {"graph_cpu_s", cpuSeconds() - cpu},
                       {"points", double(graph->PESGraph1->Points())}};
    });
    report(state, figures, "graph_s");
}
BENCHMARK(BM_GraphTable1M)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ZoomRedraw4x1M(benchmark::State& state)
{
    const Figures figures = inChild([] {
        // The chart stands alone at 1175×480, with no main window.
        PESGraph chart;
        chart.resize(1175, 480);
        chart.setSubsets(4);
        chart.setPoints(Rows);
        // Four values per row, interleaved: row r, channel c sits at r*4+c. X steps 1/86400 per
        // row, one second as a fraction of a day.
        std::vector<double> xs(size_t(Rows) * 4);
        std::vector<float> ys(size_t(Rows) * 4);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < 4; ++c) {
                xs[size_t(r) * 4 + c] = 46000.0 + r / 86400.0;
                ys[size_t(r) * 4 + c] = float(20 + c * 5 + 10 * std::sin(r * 1e-4 + c) + (r % 7) * 0.1);
            }
        chart.loadXDataII(xs.data(), qsizetype(xs.size()));
        chart.loadYData(ys.data(), qsizetype(ys.size()));
        // Reinit and the first redraw run before any timing, so the first wheel does not pay for
        // the initial drawing.
        chart.PEactions(sgReinitAndReset);
        chart.redrawNow();
        QCustomPlot* plot = chart.findChild<QCustomPlot*>();
        const QPointF centre(plot->width() / 2.0, plot->height() / 2.0);
        double cpuTotal = 0;
        // Returns wall time in ms and adds the CPU seconds to cpuTotal.
        const auto timed = [&cpuTotal](const auto& action) {
            QElapsedTimer timer;
            timer.start();
            const double cpu = cpuSeconds();
            action();
            cpuTotal += cpuSeconds() - cpu;
            return timer.nsecsElapsed() / 1e6;
        };
        double wheelTotal = 0;
        double wheelWorst = 0;
        const int wheels = 20;
        for (int i = 0; i < wheels; ++i) {
            // In and out in turn, so the view stays near the whole graph.
            const int delta = i % 2 == 0 ? 120 : -120;
            const double ms = timed([&] {
                // An angle delta of 120 is one wheel notch, sent at the plot's centre.
                QWheelEvent wheel(centre, plot->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(plot, &wheel);
                // An immediate replot, so the redraw happens inside the timed part.
                plot->replot(QCustomPlot::rpImmediateRefresh);
            });
            wheelTotal += ms;
            wheelWorst = std::max(wheelWorst, ms);
        }
        // Read before the rectangle zoom and Undo Zoom add to cpuTotal, so this average covers
        // only the 20 wheels.
        const double wheelCpu = cpuTotal * 1000 / wheels;
        const double rect = timed([&] {
            // The middle half of the width and height: a quarter of the plot's area.
            chart.zoomToPixelRect(QRect(plot->width() / 4, plot->height() / 4, plot->width() / 2, plot->height() / 2));
            plot->replot(QCustomPlot::rpImmediateRefresh);
        });
        const double undo = timed([&] {
            chart.PEactions(sgUndoZoom);
            plot->replot(QCustomPlot::rpImmediateRefresh);
        });
        return Figures{{"wheel_ms", wheelTotal / wheels}, {"wheel_cpu_ms", wheelCpu}, {"wheel_worst_ms", wheelWorst}, {"rect_zoom_ms", rect},
                       {"undo_zoom_ms", undo}};
    });
    for (auto _ : state)
        state.SetIterationTime(figures.at("wheel_ms") / 1000);
    for (const auto& [k, v] : figures)
        state.counters[k] = v;
}
BENCHMARK(BM_ZoomRedraw4x1M)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NoLineBreak400MB(benchmark::State& state)
{
    const QString path = noLineBreakFile();
    const Figures figures = inChild([&path] {
        ShownMain shown;
        QElapsedTimer timer;
        timer.start();
        // Timed until the open returns. When it returns null, rows is reported as 0.
        TfrmList* list = shown.main.Documents.OpenTextFile(path, QLatin1Char(','));
        return Figures{{"s", timer.nsecsElapsed() / 1e9}, {"rows", list ? double(list->dataRowCount()) : 0.0},
                       {"file_MB", QFile(path).size() / 1048576.0}};
    });
    report(state, figures, "s");
}
BENCHMARK(BM_NoLineBreak400MB)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CancelWhileOpening1M(benchmark::State& state)
{
    const QString path = millionLineCsv();
    const Figures figures = inChild([&path] {
        ShownMain shown;
        QElapsedTimer pressed;
        // Cancel is pressed 200 ms into the open, as a user would.
        QTimer::singleShot(200, [&pressed] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* scope = qobject_cast<TfrmScope*>(w); scope && scope->isVisible()) {
                    scope->BitBtn2->click();
                    pressed.start();
                }
        });
        TfrmList* list = shown.main.Documents.OpenTextFile(path, QLatin1Char(','));
        // Measured from the click until the open returns. -1 when no click happened: the timer
        // never fired, or no scope was visible at 200 ms.
        const double answered = pressed.isValid() ? pressed.nsecsElapsed() / 1e9 : -1;
        return Figures{{"cancel_answer_s", answered}, {"rows_kept", list ? double(list->dataRowCount()) : 0.0}};
    });
    report(state, figures, "cancel_answer_s");
}
BENCHMARK(BM_CancelWhileOpening1M)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
