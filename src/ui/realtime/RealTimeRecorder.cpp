/*
 * Shows a real-time run kept by RealTimeSession in one graph window and asks the user the
 * questions the session needs answered. The constructor makes this object the session's user and
 * connects the session's signals to the drawing slots. The window is held in a QPointer, so
 * graph() turns null once the window is destroyed, and most methods check it first. Run (which
 * asks the user) and startRun (which asks nothing) both create the window when it is missing and
 * then go through beginRun, which resets the chart before the session starts. Limit lines are kept
 * in limitLines, so a graph created later draws them too.
 */
#include "realtime/RealTimeRecorder.h"

#include "alarm/AlarmWording.h"
#include "app/Clock.h"
#include "prompts/Prompts.h"
#include "app/Regional.h"
#include "chart/ChartTypes.h"
#include "chart/PESGraph.h"
#include "files/GraphFileBlock.h"
#include "stats/GraphStatistics.h"
#include "graph/GraphHost.h"
#include "graph/UGraph.h"
#include "realtime/RecoveryWording.h"
#include "realtime/USetupRealtime.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolButton>

namespace {

constexpr int Channels = GraphStatistics::Channels;
// The Y value that emptyPoints writes to mark a point as holding no sample.
constexpr double NoDataValue = 9999;

TDateTime now()
{
    return DateTime::fromQDateTime(Clock::current().now());
}

void restoreNormal(QWidget* window)
{
    // A window that is not inside a QMdiSubWindow gets a null cast and is left alone.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->showNormal();
}

int rateOfBoxes(const QComboBox* minutes, const QComboBox* seconds)
{
    // Gives the rate in seconds. For example, "1" and "30" give 90. Text that is not a number
    // counts as 0.
    return minutes->currentText().toInt() * 60 + seconds->currentText().toInt();
}

void showRate(QComboBox* minutes, QComboBox* seconds, int rate)
{
    // findText returns -1 for text not in the list, so the box falls back to its first item.
    minutes->setCurrentIndex(qMax(0, minutes->findText(GraphStatistics::minutesText(rate))));
    seconds->setCurrentIndex(qMax(0, seconds->findText(GraphStatistics::secondsText(rate))));
}

// Every point of every subset back to "no data".
void emptyPoints(PESGraph& chart)
{
    for (int s = 0; s < chart.Subsets(); ++s) {
        for (int p = 0; p < chart.Points(); ++p)
            chart.setXDataII(s, p, 0);
        chart.setYDataII(-1, s, NoDataValue);
    }
}

} // namespace

RealTimeRecorder::RealTimeRecorder(GraphHost& graphHost, RealTimeSession& runSession)
    : host(graphHost)
    , session(runSession)
{
    // From here on the session calls askToSave and saveSamples when it needs the user.
    session.setUser(this);
    connect(&session, &RealTimeSession::sampleTaken, this, &RealTimeRecorder::drawSample);
    connect(&session, &RealTimeSession::runStarted, this, &RealTimeRecorder::runStarted);
    connect(&session, &RealTimeSession::runStopped, this, &RealTimeRecorder::runStopped);
    connect(&session, &RealTimeSession::rateChanged, this, &RealTimeRecorder::rateChanged);
    connect(&session, &RealTimeSession::samplesDiscarded, this, &RealTimeRecorder::samplesDiscarded);
}

QString RealTimeRecorder::runQuestion()
{
    return QStringLiteral("There are datas in Real_Time graph ,it have to reset the graph.\n")
        + QStringLiteral("Do you want to save the Real-Time graph ?");
}

QString RealTimeRecorder::rateQuestion()
{
    return QStringLiteral("Sampling Rate is being changed and it is recording Real-Time data or there are data in Real_Time graph.")
        + QStringLiteral("If you want to make new sampling rate effective,it have to reset the graph.\n")
        + QStringLiteral("Do you want to save the Real-Time graph ?");
}

RealTimeUser::Answer RealTimeRecorder::askToSave(Question question)
{
    const auto answer = Prompts::current().confirm(question == Question::BeforeRun ? runQuestion() : rateQuestion(),
                                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return Answer::Yes;
    // Cancel, and any other result such as closing the box, counts as Cancel.
    return answer == QMessageBox::No ? Answer::No : Answer::Cancel;
}

bool RealTimeRecorder::saveSamples()
{
    TfrmGraph* g = graph();
    // The session is told the samples are saved only when a graph exists and the host's save
    // succeeded.
    if (!g || !host.saveGraph(*g->PESGraph1))
        return false;
    session.samplesSaved();
    return true;
}

void RealTimeRecorder::setClearEnabled(bool enabled)
{
    if (TfrmGraph* g = graph())
        g->tbntClr->setEnabled(enabled);
}

// ---- The real-time window ---------------------------------------------------

void RealTimeRecorder::CreateRealTimeGraph()
{
    auto* window = new TfrmGraph(host, GraphRole::RealTime);
    QMdiSubWindow* sub = host.addChild(window);
    sub->move(sub->x(), 0);

    PESGraph& chart = *window->PESGraph1;
    const TDateTime start = now();
    PrepareGraph(chart, Channels, 50, -10, start + 110 * DateTime::OneSecond, start, 100);
    window->updateToolsForLayout();
    chart.setNoRandomPointsToExport(true);
    chart.setFocalRect(false);
    chart.setAllowBar(false);
    breakLinesAtMissedSamples(chart);
    // A new window draws the line-gap threshold for the current rate and any limits set earlier.
    chart.setLimitLines(limitLines);

    window->ComboBox1->setEnabled(true);
    window->ComboBox2->setEnabled(true);
    showRate(window->ComboBox1, window->ComboBox2, session.rate());
    // activated fires only on the user's choice, so showRate setting indexes in code does not
    // re-enter RateBoxChange.
    connect(window->ComboBox1, &QComboBox::activated, this, &RealTimeRecorder::RateBoxChange);
    connect(window->ComboBox2, &QComboBox::activated, this, &RealTimeRecorder::RateBoxChange);
    attachRealTimeGraph(*window);
    sub->show();
}

void RealTimeRecorder::attachRealTimeGraph(TfrmGraph& window)
{
    realTimeGraph = &window;
    TfrmGraph* w = &window;
    connect(w, &TfrmGraph::cleared, this, [this, w] {
        // A Clear from a window that is no longer the real-time graph does not clear the session.
        if (graph() == w)
            session.clear();
    });
    connect(w, &TfrmGraph::closing, this, [this, w] { graphClosed(w); });
    // Closing the window after its samples were saved or discarded ends the recovery file.
    connect(w, &QObject::destroyed, &session, &RealTimeSession::endRecoveryUnlessUnsaved);
    emit realTimeGraphOpened(w);
}

void RealTimeRecorder::graphClosed(TfrmGraph* window)
{
    // The closing of a window that was replaced as the real-time graph changes nothing.
    if (graph() != window)
        return;
    realTimeGraph = nullptr;
    session.graphClosed();
    emit realTimeGraphClosed();
}

void RealTimeRecorder::programClosing()
{
    // Unsaved samples were offered for saving when their window closed.
    session.endRecoveryUnlessUnsaved();
}

// ---- Run ----------------------------------------------------------------------

void RealTimeRecorder::Run()
{
    // Without a connected meter, Run does nothing and asks nothing.
    if (!session.meterLink().connected())
        return;

    if (TfrmGraph* g = graph()) {
        restoreNormal(g);
        // The session may ask to save the current samples first. A false result (Cancel, or a save
        // that failed) ends Run here.
        if (!session.mayDiscardSamples(Question::BeforeRun))
            return;
    } else {
        CreateRealTimeGraph();
    }
    // Read again because CreateRealTimeGraph has just set the graph.
    TfrmGraph* g = graph();

    TfrmSetupRealTime setup(g);
    setup.setRateBoxes(g->ComboBox1->currentText(), g->ComboBox2->currentText());
    setup.showOpeningPeriod(session.rate());
    if (Prompts::current().exec(setup) != QDialog::Accepted)
        return;
    // The dialog's choices are copied back by index, so both pairs of boxes are expected to list
    // the same items.
    g->ComboBox1->setCurrentIndex(setup.ComboBox1->currentIndex());
    g->ComboBox2->setCurrentIndex(setup.ComboBox2->currentIndex());
    const QString numberText = setup.edtRealTimeNo->text();
    bool ok = false;
    // Leading and trailing spaces are allowed. For example, " 200 " gives 200, while "abc" sets ok
    // to false.
    const int points = numberText.trimmed().toInt(&ok);
    // A graph of no points could hold no sample.
    if (!ok || points < 1) {
        Prompts::current().information(numberText + QStringLiteral(" is not valid.\n"));
        return;
    }

    const int chosenRate = rateOfBoxes(g->ComboBox1, g->ComboBox2);
    session.setRate(chosenRate);
    // The session can keep a rate other than the one chosen (as with 00:00); if so, the boxes show
    // what it kept.
    if (chosenRate != session.rate())
        showRate(g->ComboBox1, g->ComboBox2, session.rate());
    beginRun(*g, now(), points);
}

void RealTimeRecorder::beginRun(TfrmGraph& window, TDateTime start, int points)
{
    PESGraph& chart = *window.PESGraph1;
    // Recomputed first, because Run may have just changed the session's rate.
    breakLinesAtMissedSamples(chart);
    // The point count is fixed before the points are emptied, so every point of the new count
    // starts as no data.
    chart.setPoints(points);
    emptyPoints(chart);
    chart.clearAlarmMarks();
    chart.setLimitLines(limitLines);

    for (int c = 0; c < Channels; ++c) {
        window.minField(c)->clear();
        window.maxField(c)->clear();
    }
    for (int c = 0; c < Channels; ++c)
        window.avgField(c)->clear();

    window.txtStartTime->setText(Regional::dateTimeText(start));
    chart.setManualMinX(start);
    // The first 100 seconds are shown. drawSample widens the range once a sample passes it.
    chart.setManualMaxX(start + 100 * DateTime::OneSecond);
    chart.redraw();

    // The session starts last, so its first sample finds a chart that is already reset.
    session.startRun(start, points);
}

// ---- A run by the clock ------------------------------------------------------------

bool RealTimeRecorder::hasUnsavedRun() const
{
    // True only for unsaved samples that are still being taken or already exist.
    return session.RealTimeUnsaved() && (session.RealTimeRunning() || session.SampleCount() > 0);
}

QString RealTimeRecorder::saveUnsavedRun(const CheckedFileWriter::Names& names, int copies, QString* error)
{
    TfrmGraph* g = graph();
    if (!g) {
        *error = QStringLiteral("the Real-Time graph is closed");
        return {};
    }
    // A running run is stopped, without waiting, before the chart's state is stored.
    if (session.RealTimeRunning())
        session.stopWithoutWaiting();
    const QString savedTo = GraphFile::writeNewBlock(names, copies, g->PESGraph1->storeState(), error);
    // An empty path means the write failed, and then the samples stay unsaved.
    if (!savedTo.isEmpty())
        session.samplesSaved();
    return savedTo;
}

void RealTimeRecorder::startRun(TDateTime start, int points)
{
    if (!graph())
        CreateRealTimeGraph();
    TfrmGraph* g = graph();
    restoreNormal(g);
    // A run started by the clock skips mayDiscardSamples, so the user is asked nothing about
    // samples already in the graph.
    beginRun(*g, start, points);
}

void RealTimeRecorder::stopRun()
{
    if (session.RealTimeRunning())
        session.stopWithoutWaiting();
}

// ---- Alarms ------------------------------------------------------------------------

void RealTimeRecorder::showLimits(const AlarmSettings& limits)
{
    // Rebuilt from scratch on each call. A high limit of 26 on channel 0 and a low limit of -18.5
    // on channel 2 give {0, 26, true} and {2, -18.5, false}.
    limitLines.clear();
    for (int c = 0; c < Channels; ++c) {
        const ChannelLimits& l = limits.limits[size_t(c)];
        if (l.high)
            limitLines.push_back({c, *l.high, true});
        if (l.low)
            limitLines.push_back({c, *l.low, false});
    }
    if (TfrmGraph* g = graph()) {
        g->PESGraph1->setLimitLines(limitLines);
        g->PESGraph1->redraw();
    }
}

void RealTimeRecorder::markAlarm(const AlarmEvent& event)
{
    TfrmGraph* g = graph();
    // Alarms are marked only while a run is running in an open graph.
    if (!g || !session.RealTimeRunning())
        return;
    PESGraph& chart = *g->PESGraph1;
    // Only the start of an alarm carries text; its end is a mark without words.
    const AlarmMark mark{event.time, event.channel, event.begins, event.begins ? AlarmWording::markText(event) : QString()};
    chart.addAlarmMark(mark);
    chart.redraw();
    session.alarmMarked(mark);
}

void RealTimeRecorder::runStarted()
{
    setClearEnabled(false);
}

// ---- Sampling -------------------------------------------------------------------

void RealTimeRecorder::sampleDue(TDateTime tickTime, const Readings& readings)
{
    if (graph())
        session.sampleDue(tickTime, readings);
}

bool RealTimeRecorder::TakeSample(TDateTime t, const Readings& readings)
{
    return graph() && session.TakeSample(t, readings);
}

void RealTimeRecorder::drawSample(int index, unsigned newMax, unsigned newMin)
{
    TfrmGraph* g = graph();
    if (!g)
        return;
    PESGraph& chart = *g->PESGraph1;
    // A sample past the chart's last point is not drawn.
    if (index >= chart.Points())
        return;
    const RealTimeSession::Sample& sample = session.samples()[size_t(index)];
    const TDateTime t = sample.time;
    if (chart.ManualMaxX() < t)
        chart.setManualMaxX(t + session.XExtensionStep());
    for (int i = 0; i < Channels; ++i) {
        // The subset index is the channel index.
        chart.setXDataII(i, index, t);
        chart.setYData(i, index, sample.readings[size_t(i)]);
    }
    for (int c = 0; c < Channels; ++c) {
        const GraphStatistics::Extremes& extremes = session.extremes(c);
        // Bit c of each mask marks a new extreme on channel c. For example, newMax 0b0101 rewrites
        // the MAX fields of channels 0 and 2.
        if (newMax & (1u << c))
            g->maxField(c)->setText(GraphStatistics::extremeText(extremes.max, t));
        if (newMin & (1u << c))
            g->minField(c)->setText(GraphStatistics::extremeText(extremes.min, t));
    }
    chart.redraw();
    g->txtDataNo->setText(QString::number(session.SampleCount()));
}

// ---- Stop -----------------------------------------------------------------------

void RealTimeRecorder::runStopped()
{
    TfrmGraph* g = graph();
    if (!g)
        return;
    restoreNormal(g);
    setClearEnabled(true);
    const TDateTime t = now();

    PESGraph& chart = *g->PESGraph1;
    const int n = session.SampleCount();
    // A run stopped before filling its points shrinks the chart to the samples taken. For example,
    // 40 samples out of 100 points gives setPoints(40). Subset 3's last point is saved before the
    // resize and written back after it. With no samples, or a full chart, the point count stays.
    if (n >= 1 && n < chart.Points()) {
        const double lastX = chart.XDataII(3, n - 1);
        const float lastY = chart.YData(3, n - 1);
        chart.setPoints(n);
        chart.setXDataII(3, n - 1, lastX);
        chart.setYData(3, n - 1, lastY);
    }
    // The X axis ends at the moment of stopping, not at the last sample.
    chart.setManualMaxX(t);

    for (int c = 0; c < Channels; ++c)
        g->avgField(c)->setText(GraphStatistics::averageText(session.averages()[size_t(c)], 3));
    chart.redraw();
}

// ---- Sampling rate ----------------------------------------------------------------

void RealTimeRecorder::breakLinesAtMissedSamples(PESGraph& chart) const
{
    // Samples come one rate apart, on whole timer ticks. Where the meter fell
    // silent none were taken, and a line drawn across would show readings
    // that never were: the line breaks once the next sample is half a rate
    // and a tick late.
    const double rate = session.rate();
    // For example, a rate of 10 s gives a threshold of (1.5 × 10 + 1) = 16 seconds.
    chart.setLineGapThreshold((1.5 * rate + 1) * DateTime::OneSecond);
}

void RealTimeRecorder::RateBoxChange()
{
    TfrmGraph* g = graph();
    if (!g)
        return;
    const int rate = rateOfBoxes(g->ComboBox1, g->ComboBox2);
    // The session decides whether this rate takes effect and whether the graph must be reset.
    session.changeRate(rate);
    // 00:00 shows the rate it fell back to.
    if (rate == 0 && graph() == g)
        showRate(g->ComboBox1, g->ComboBox2, session.rate());
}

void RealTimeRecorder::rateChanged()
{
    if (TfrmGraph* g = graph())
        breakLinesAtMissedSamples(*g->PESGraph1);
}

void RealTimeRecorder::samplesDiscarded()
{
    TfrmGraph* g = graph();
    // Enabled before the null check, though setClearEnabled itself does nothing when there is no
    // graph.
    setClearEnabled(true);
    if (!g)
        return;
    ClearGraph(*g);
    breakLinesAtMissedSamples(*g->PESGraph1);
    g->PESGraph1->setFocus();
}

// ---- Recovery after a crash ---------------------------------------------------------

void RealTimeRecorder::offerRecovery()
{
    // Each leftover is taken by reference so that it can be moved into openRecoveredRun. Yes opens
    // it, No asks again before discarding it, and Cancel keeps it.
    for (RealTimeRecovery::LeftOver& leftOver : RealTimeRecovery::leftOverRuns(session.recoveryFolder())) {
        const auto answer = Prompts::current().confirm(RecoveryWording::offerQuestion(leftOver),
                                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::No) {
            if (Prompts::current().confirm(RecoveryWording::discardQuestion(leftOver), QMessageBox::Yes | QMessageBox::No)
                == QMessageBox::Yes)
                leftOver.file->discard();
        } else if (answer == QMessageBox::Yes) {
            openRecoveredRun(std::move(leftOver));
        }
        // What was neither opened nor discarded is given back for a later start.
    }
}

void RealTimeRecorder::openRecoveredRun(RealTimeRecovery::LeftOver leftOver)
{
    if (!graph())
        CreateRealTimeGraph();
    // Samples in the graph already (a run opened a moment ago) are offered for saving first.
    if (!graph() || !session.mayDiscardSamples(Question::BeforeRun))
        return;
    // Copied before leftOver is moved into the session, since the moved-from object is not read
    // after the move.
    const std::vector<AlarmMark> marks = leftOver.run.marks;
    // The run is drawn only when the session accepted it.
    if (session.loadRecoveredRun(std::move(leftOver)))
        drawRecoveredRun(marks);
}

// The recovered samples become the real-time graph, as if that run had been stopped.
void RealTimeRecorder::drawRecoveredRun(const std::vector<AlarmMark>& marks)
{
    // Reached only from openRecoveredRun after a successful load with the graph open.
    // samples.back() needs at least one sample.
    TfrmGraph* g = graph();
    PESGraph& chart = *g->PESGraph1;
    chart.clearAlarmMarks();
    for (const AlarmMark& mark : marks)
        chart.addAlarmMark(mark);
    const auto& samples = session.samples();
    const int n = int(samples.size());
    // The chart gets exactly as many points as there are samples, unlike beginRun, which fixes the
    // count before sampling.
    chart.setPoints(n);
    g->txtStartTime->setText(Regional::dateTimeText(session.startTime()));
    chart.setManualMinX(session.startTime());
    chart.setManualMaxX(samples.back().time);
    for (int p = 0; p < n; ++p) {
        for (int c = 0; c < Channels; ++c) {
            chart.setXDataII(c, p, samples[size_t(p)].time);
            chart.setYData(c, p, samples[size_t(p)].readings[size_t(c)]);
        }
    }
    for (int c = 0; c < Channels; ++c) {
        const GraphStatistics::Extremes& extremes = session.extremes(c);
        // A MAX or MIN that no sample reached (no data all along) shows nothing.
        if (extremes.maxTime != 0)
            g->maxField(c)->setText(GraphStatistics::extremeText(extremes.max, extremes.maxTime));
        if (extremes.minTime != 0)
            g->minField(c)->setText(GraphStatistics::extremeText(extremes.min, extremes.minTime));
        // Averages are written for every channel, even one whose extremes stay empty.
        g->avgField(c)->setText(GraphStatistics::averageText(session.averages()[size_t(c)], 3));
    }
    g->txtDataNo->setText(QString::number(n));
    setClearEnabled(true);
    chart.redraw();
}
