// tq612-cli live with alarms and a schedule, against the simulated meter, as
// a script or a service runs it: the ALARM and CLEAR lines on stderr with the
// times of the samples on stdout, the --on-alarm program as a real script in
// a folder whose name holds a space, a program that fails or hangs, a lost
// meter, a meter turned to °F, and runs that start and stop by the clock.
#include "CliRun.h"
#include "MeterSim.h"
#include "support/ShellScript.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fstream>
#include <unistd.h>

using metersim::MeterSim;

namespace {

// Matches a date and time to the second followed by a signed hours:minutes offset; it is used
// where the exact time of an event line is not known to the test, only its form.
const QString Stamp = QStringLiteral(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");

// A meter whose display holds `shown` (°C) in every frame.
std::unique_ptr<MeterSim> heldMeter(const std::array<double, 4>& shown)
{
    // Each test gets its own simulator with a frame every 100 ms, so waits for new samples stay
    // short; a failed start returns nullptr, which the caller's ASSERT_TRUE turns into a stopped
    // test.
    metersim::Options o;
    o.rateMs = 100;
    o.registerPort = false;
    auto sim = std::make_unique<MeterSim>(o);
    if (!sim->start())
        return nullptr;
    // `locked` lives to the end of the function, so `hold` and `shown` are both set before the
    // simulator can send a frame with only one of them changed.
    auto locked = sim->lock();
    sim->meter().hold = true;
    sim->meter().shown = shown;
    return sim;
}

// The values are always given in °C; with `celsius` false the meter reports the same temperatures
// in °F, so 25.0 is read as 77.0 in the Fahrenheit test.
void show(MeterSim& sim, const std::array<double, 4>& shown, bool celsius = true)
{
    auto locked = sim.lock();
    sim.meter().shown = shown;
    sim.meter().celsius = celsius;
}

// A missing or unreadable file gives an empty string, so callers can poll for a file the hook has
// not written yet, or for a /proc entry that has gone, with a plain isEmpty().
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The lines of `text` that begin with ALARM or CLEAR.
QStringList eventLines(const QString& text)
{
    // Skipping empty parts drops the blank after the last newline; the trailing space in each
    // prefix drops every other stderr line, such as the tq612-cli messages and the hook's own
    // output, while keeping the events in order.
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return !l.startsWith(QLatin1String("ALARM ")) && !l.startsWith(QLatin1String("CLEAR ")); });
    return lines;
}

// The time of the first sample line of `csv` whose T1 is `t1`.
QString timeOfSampleWith(const QString& csv, const QString& t1)
{
    // Only a line of exactly six comma fields whose second field equals `t1` as text counts, so
    // "30.0" does not match "30.00"; the first field, the sample's time, is what the event lines
    // must repeat word for word.
    for (const QString& line : csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() == 6 && fields[1] == t1)
            return fields[0];
    }
    // Empty when no sample held that value, which the callers assert against before building
    // expected lines.
    return {};
}

// ---- events ------------------------------------------------------------------------------------

TEST(CliAlarms, EachAlarmAndItsEndIsALineOnStderrAndARunOfTheProgram)
{
    // T1 at 30.0 is above 26 and T2 at -20.0 is below -18, while T3 at 21.0 is under its limit of
    // 25, so the first sample raises exactly two alarms.
    const auto sim = heldMeter({30.0, -20.0, 21.0, 21.0});
    ASSERT_TRUE(sim);
    QTemporaryDir dir;
    // Without a shell: the space stays in the path and every argument stays whole.
    const QString args = dir.filePath(QStringLiteral("args.txt"));
    // Both the folder "on alarm" and the file "notify me.sh" contain a space. Each run appends its
    // arguments, each followed by "|", then a newline to args.txt, so one run is one line. The
    // echo checks where the program's own output goes.
    const QString script = writeScript(dir.filePath(QStringLiteral("on alarm")), QStringLiteral("notify me.sh"),
                                       QStringLiteral("printf '%s|' \"$@\" >> '%1'\necho >> '%1'\n"
                                                      "echo 'the program speaks'")
                                           .arg(args));

    // These collect what readUntil reads while the run is live; whatever is left when the process
    // ends arrives in run.out and run.err and is appended below.
    QString out, err;
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--alarm", "T1>26", "--alarm", "T2<-18", "--alarm",
                               "T3>25", "--on-alarm", script},
                              {}, [&](QProcess& p) {
                                  // T2's alarm follows T1's in the same sample, so seeing it means
                                  // both first alarms have been printed.
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return err.contains("ALARM T2"); }));
                                  // The door closed on T1; T3's probe is pulled out.
                                  show(*sim, {25.4, -20.0, 3000.0, 21.0});
                                  // Four lines in args.txt mean the hook has run once for each of
                                  // the four events, so SIGTERM cannot cut off a run that is still
                                  // pending.
                                  ASSERT_TRUE(readUntil(p, out, err, [&] {
                                      return err.contains("CLEAR T1") && readText(args).count('\n') >= 4;
                                  }));
                                  ::kill(pid_t(p.processId()), SIGTERM);
                              });
    // Output read inside the callback comes first, so appending keeps the whole stream in order.
    out += run.out;
    err += run.err;
    // SIGTERM ends the run with exit code 0, as a service stop would.
    EXPECT_EQ(run.exitCode, 0) << err.toStdString();

    // The first sample holding 30.0 is the one that raised T1's and T2's alarms; the first holding
    // 25.4 is the one that cleared T1 and raised T3's.
    const QString first = timeOfSampleWith(out, QStringLiteral("30.0"));
    const QString later = timeOfSampleWith(out, QStringLiteral("25.4"));
    ASSERT_FALSE(first.isEmpty()) << out.toStdString();
    ASSERT_FALSE(later.isEmpty()) << out.toStdString();
    // Within one sample the events follow channel order: CLEAR T1 comes before ALARM T3. Limits
    // and readings have one decimal, and each line ends with its sample's exact time.
    EXPECT_EQ(eventLines(err), (QStringList{
                                   "ALARM T1 above 26.0: 30.0 at " + first,
                                   "ALARM T2 below -18.0: -20.0 at " + first,
                                   "CLEAR T1 above 26.0: 25.4 at " + later,
                                   "ALARM T3 no reading: OL at " + later,
                               }))
        << err.toStdString();
    // The program gets the event, the channel, high, low or no reading, the reading, the limit
    // (empty when there is none, as for OL) and the time; printf leaves a "|" after the last one.
    EXPECT_EQ(readText(args).split('\n', Qt::SkipEmptyParts),
              (QStringList{
                  "ALARM|T1|high|30.0|26.0|" + first + "|",
                  "ALARM|T2|low|-20.0|-18.0|" + first + "|",
                  "CLEAR|T1|high|25.4|26.0|" + later + "|",
                  "ALARM|T3|no reading|OL||" + later + "|",
              }));
    // Standard output stays the samples' alone.
    EXPECT_FALSE(out.contains("the program speaks"));
    // Four events, four runs: each run's output ends up on stderr and never mixes into the CSV.
    EXPECT_EQ(err.count("the program speaks"), 4);
}

TEST(CliAlarms, AMeterTurnedToFahrenheitConvertsTheLimitsAndSaysSo)
{
    // 25.0 °C stays under the 26 °C limit, so no alarm is raised before the switch to °F.
    const auto sim = heldMeter({25.0, 21.0, 21.0, 21.0});
    ASSERT_TRUE(sim);
    QString out, err;
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--alarm", "T1>26"}, {}, [&](QProcess& p) {
        // Two lines are the heading and a first sample read in °C.
        ASSERT_TRUE(readUntil(p, out, err, [&] { return out.count('\n') >= 2; }));
        // 25 × 9/5 + 32 = 77.0 °F, still under the converted limit of 78.8 °F.
        show(*sim, {25.0, 21.0, 21.0, 21.0}, false);  // 77.0 °F
        // A sample carrying the F unit means the CLI has seen the switch before the reading rises.
        ASSERT_TRUE(readUntil(p, out, err, [&] { return out.contains(",F"); }));
        // 26.5 × 9/5 + 32 = 79.7 °F, above 78.8, so this is the only reading that crosses.
        show(*sim, {26.5, 21.0, 21.0, 21.0}, false);  // 79.7 °F
        ASSERT_TRUE(readUntil(p, out, err, [&] { return err.contains("ALARM"); }));
        ::kill(pid_t(p.processId()), SIGTERM);
    });
    err += run.err;
    // 26 °C × 9/5 + 32 = 78.8 °F. A hysteresis of 0.9 °F is the same width as 0.5 °C, because a
    // difference scales by 9/5 with no offset.
    EXPECT_TRUE(err.contains("tq612-cli: the meter now shows °F; the alarm limits are converted: T1 above 78.8 "
                             "(hysteresis 0.9)\n"))
        << err.toStdString();
    const QStringList events = eventLines(err);
    // The 77.0 °F reading never crossed the limit, so one ALARM and no CLEAR is expected.
    ASSERT_EQ(events.size(), 1) << err.toStdString();
    EXPECT_TRUE(QRegularExpression("^ALARM T1 above 78.8: 79.7 at " + Stamp + "$").match(events[0]).hasMatch())
        << events[0].toStdString();
}

TEST(CliAlarms, ALostMeterIsAnAlarmOnEveryWatchedChannelUntilItsFramesComeBack)
{
    // Every channel holds 21.0, inside both limits, so any event in this test can only come from
    // losing the meter.
    const auto sim = heldMeter({21.0, 21.0, 21.0, 21.0});
    ASSERT_TRUE(sim);
    QString out, err;
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--alarm", "T1>26", "--alarm", "T4<-40"}, {},
                              [&](QProcess& p) {
                                  // Waiting for the heading and a first sample makes the loss
                                  // happen on a link that was already running.
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return out.count('\n') >= 2; }));
                                  sim->setSilent(true);
                                  // T4's alarm is printed after T1's, so seeing it means both
                                  // watched channels have raised the loss.
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return err.contains("ALARM T4 no meter"); }));
                                  sim->setSilent(false);
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return err.contains("CLEAR T4 no meter"); }));
                                  ::kill(pid_t(p.processId()), SIGTERM);
                              });
    err += run.err;
    EXPECT_EQ(run.exitCode, 0);
    const QStringList events = eventLines(err);
    // Only the watched channels, T1 and T4, report the loss: two alarms, then two clears once
    // frames return. T2 and T3 stay silent.
    ASSERT_EQ(events.size(), 4) << err.toStdString();
    const QStringList expected = {"ALARM T1 no meter", "ALARM T4 no meter", "CLEAR T1 no meter", "CLEAR T4 no meter"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(QRegularExpression("^" + expected[i] + " at " + Stamp + "$").match(events[i]).hasMatch())
            << events[i].toStdString();
    // The alarms must come only after the link itself has reported "no live frames".
    EXPECT_LT(err.indexOf("no live frames"), err.indexOf("ALARM T1 no meter")) << "after the link's own watchdog";
}

// A watch that begins by the clock while the meter is already lost: the lost
// meter is its first alarm, at its start, not a silence.
TEST(CliAlarms, AWatchThatStartsWhileTheMeterIsLostBeginsWithNoMeter)
{
    // Readings stay inside the limit, so the only alarm that can come is the lost meter.
    const auto sim = heldMeter({21.0, 21.0, 21.0, 21.0});
    ASSERT_TRUE(sim);
    const QDateTime now = QDateTime::currentDateTime();
    // Adds 8000 ms less the current milliseconds to land on a whole second 7–8 s ahead: at x.300 s
    // it adds 7700 ms. --start-at takes no fractions.
    const QDateTime start = now.addMSecs(8000 - now.time().msec());
    QString out, err;
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--alarm", "T1>26", "--start-at",
                               start.time().toString("HH:mm:ss")},
                              {}, [&](QProcess& p) {
                                  // The waiting message comes before the start time, while the
                                  // meter is still answering.
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return err.contains("waiting until"); }));
                                  sim->setSilent(true);
                                  ASSERT_TRUE(readUntil(p, out, err, [&] { return err.contains("no live frames"); }));
                                  // The loss must be detected before the scheduled start, so the
                                  // watch begins with the meter already lost.
                                  EXPECT_LT(QDateTime::currentDateTime(), start) << "lost before the start";
                                  // 15 s covers the rest of the 8 s wait with room to spare; the
                                  // result is kept so the process is killed before the assertion
                                  // can return from the callback.
                                  const bool said = readUntil(p, out, err, [&] { return err.contains("ALARM T1"); }, 15000);
                                  ::kill(pid_t(p.processId()), SIGTERM);
                                  ASSERT_TRUE(said) << err.toStdString();
                              });
    err += run.err;
    const QStringList events = eventLines(err);
    ASSERT_FALSE(events.isEmpty()) << err.toStdString();
    // The event's time is the start itself to the second, whether the offset prints as a number or
    // as Z.
    EXPECT_TRUE(QRegularExpression("^ALARM T1 no meter at " + QRegularExpression::escape(start.toString(Qt::ISODate))
                                   + "(?:[+-]\\d\\d:\\d\\d|Z)$")
                    .match(events[0])
                    .hasMatch())
        << events[0].toStdString();
}

// ---- the program that fails or hangs ----------------------------------------------------------

struct ProgramCase {
    // Used both as the suffix of each instantiated test name and as what gtest prints for the
    // case.
    const char* name;
    const char* body;     // the script; $PIDFILE is where it leaves the process it started
    const char* message;  // what stderr says about it
};

// Lets gtest print a case by its name rather than dumping its bytes.
std::ostream& operator<<(std::ostream& os, const ProgramCase& c)
{
    return os << c.name;
}

class CliAlarmProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(CliAlarmProgram, IsReportedAndNeverHoldsUpTheSamples)
{
    // T1 at 30.0 is above 26 in every frame, so the first sample raises one alarm and the hook
    // runs once.
    const auto sim = heldMeter({30.0, 21.0, 21.0, 21.0});
    ASSERT_TRUE(sim);
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("child.pid"));
    // $PIDFILE is replaced by the quoted temp path before the script is written, so the path may
    // contain spaces.
    const QString script = writeScript(dir.filePath(QStringLiteral("hook dir")), QStringLiteral("hook"),
                                       QString::fromLatin1(GetParam().body).replace("$PIDFILE", "'" + pidFile + "'"));
    QElapsedTimer took;
    took.start();
    // --count 5 ends the run without a signal, and --on-alarm-timeout 2 bounds how long the hook
    // may run.
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--count", "5", "--alarm", "T1>26", "--on-alarm",
                               script, "--on-alarm-timeout", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 20 s is far below the 60 s that the hanging case's sleep would last if anything waited for
    // it.
    EXPECT_LT(took.elapsed(), 20000) << "nothing waited for the 60 s the program wanted";
    // The fixed prefix, naming the script and the event, is escaped; the case's message part is
    // matched as a regular expression.
    EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(
                                       "tq612-cli: the --on-alarm program " + script + " (ALARM T1 high) ")
                                   + GetParam().message)
                    .match(run.err)
                    .hasMatch())
        << run.err.toStdString();

    // A sample a second while the program ran: five in about four seconds (a
    // wait for the program would add its time-out), each on its own second.
    QList<QDateTime> times;
    // mid(1) skips the heading; the first field of each sample is its ISO time.
    for (const QString& line : run.outLines().mid(1))
        times << QDateTime::fromString(line.section(',', 0, 0), Qt::ISODate);
    ASSERT_EQ(times.size(), 5) << run.out.toStdString();
    for (int i = 1; i < times.size(); ++i)
        EXPECT_LT(times[i - 1], times[i]) << run.out.toStdString();
    // Five samples a second apart span about four seconds; waiting on the 2 s time-out would make
    // it at least six, above this bound of five.
    EXPECT_LE(times.first().secsTo(times.last()), 5) << run.out.toStdString();

    // Whatever the program started is ended with it.
    const QString child = readText(pidFile).trimmed();
    // Only the Hangs case writes a pid file, for the background sleep; the other cases leave it
    // empty and skip this check.
    if (!child.isEmpty()) {
        // The third field of /proc/PID/stat is the process state. A zombie (Z) has already ended,
        // and an empty read means the process is gone.
        const QString stat = readText(QStringLiteral("/proc/%1/stat").arg(child));
        EXPECT_TRUE(stat.isEmpty() || stat.section(' ', 2, 2) == QLatin1String("Z")) << "still running: " << stat.toStdString();
    }
}

// One case per way of failing: exit 3; a shell that kills itself with SIGKILL ($$ is its own pid);
// and a shell that starts sleep 60 in the background, records its pid and waits, outlasting the 2
// s time-out. The last argument names each test after ProgramCase::name.
INSTANTIATE_TEST_SUITE_P(
    Programs, CliAlarmProgram,
    ::testing::Values(ProgramCase{"Fails", "exit 3", R"(failed with exit code 3)"},
                      ProgramCase{"DiesOfASignal", "kill -KILL $$", R"(was ended by a signal)"},
                      ProgramCase{"Hangs", "sleep 60 &\necho $! > $PIDFILE\nwait",
                                  R"(did not end within 2 s; it was ended)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliAlarms, AProgramGoneSinceTheStartIsReportedAndTheRunGoesOn)
{
    // T1 and T2 both cross in the first sample, so the hook is due to run twice in a row.
    const auto sim = heldMeter({30.0, 30.0, 21.0, 21.0});
    ASSERT_TRUE(sim);
    QTemporaryDir dir;
    // The first alarm's run takes the program away from the second.
    const QString script = writeScript(dir.path(), QStringLiteral("once"), QStringLiteral("rm -f \"$0\""));
    const CliRun run = runCli({"live", "--port", sim->portPath(), "--count", "3", "--alarm", "T1>26", "--alarm",
                               "T2>26", "--on-alarm", script});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The heading plus all three counted samples show the run carried on after the failed start.
    EXPECT_EQ(run.outLines().size(), 4) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("tq612-cli: the --on-alarm program " + script + " (ALARM T2 high) could not be started"))
        << run.err.toStdString();
}

TEST(CliAlarms, AProgramStillRunningEndsWithAKilledRun)
{
    const auto sim = heldMeter({30.0, 21.0, 21.0, 21.0});
    ASSERT_TRUE(sim);
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("program.pid"));
    // exec replaces the shell with sleep under the same pid, so the pid written is the
    // long-running program itself.
    const QString script = writeScript(dir.path(), QStringLiteral("hook"),
                                       QStringLiteral("echo $$ > '%1'\nexec sleep 60").arg(pidFile));
    QString out, err;
    // SIGKILL gives the CLI no chance to clean up in a handler, yet its running hook must still
    // end.
    runCli({"live", "--port", sim->portPath(), "--alarm", "T1>26", "--on-alarm", script}, {}, [&](QProcess& p) {
        // A non-empty pid file means the hook is running before the kill.
        ASSERT_TRUE(readUntil(p, out, err, [&] { return !readText(pidFile).isEmpty(); }));
        ::kill(pid_t(p.processId()), SIGKILL);
    });
    const QString program = readText(pidFile).trimmed();
    ASSERT_FALSE(program.isEmpty());
    QElapsedTimer waited;
    waited.start();
    QString stat;
    // Polls every 100 ms for up to 10 s until the program has gone or become a zombie.
    do {
        QThread::msleep(100);
        stat = readText(QStringLiteral("/proc/%1/stat").arg(program));
    } while (!stat.isEmpty() && stat.section(' ', 2, 2) != QLatin1String("Z") && waited.elapsed() < 10000);
    EXPECT_TRUE(stat.isEmpty() || stat.section(' ', 2, 2) == QLatin1String("Z")) << "still running: " << stat.toStdString();
}

// ---- the command line ---------------------------------------------------------------------------

struct UsageCase {
    QStringList args;
    const char* message;
};

TEST(CliAlarms, OptionsThatCannotBeUsedAreRefusedBeforeTheMeterIsAsked)
{
    QTemporaryDir dir;
    // Opening for writing creates an empty file with no execute permission; the temporary QFile
    // closes it at the end of the statement.
    const QString notExecutable = dir.filePath(QStringLiteral("notify.txt"));
    QFile(notExecutable).open(QIODevice::WriteOnly);
    // Each message is matched as a substring, so several cases check only a shared beginning. With
    // T1>26, T1<25 and a hysteresis of 5, the high alarm ends only below 26 − 5 = 21, already
    // below 25, where the low alarm starts.
    const UsageCase cases[] = {
        {{"--alarm", "T5>26"}, "--alarm must be a channel, > or < and degrees, like T1>26 or T2<-18.5F: \"T5>26\""},
        {{"--alarm", "T1=26"}, "--alarm must be a channel, > or < and degrees"},
        {{"--alarm", "T1>warm"}, "--alarm must be a channel, > or < and degrees"},
        {{"--alarm", "T1>26", "--alarm", "T1>30"}, "--alarm gives T1 two high limits"},
        {{"--alarm", "T2>-20", "--alarm", "T2<-18"}, "T2's low limit must be below its high limit: --alarm 'T2<-18' and --alarm 'T2>-20'"},
        {{"--alarm", "T1>26", "--alarm", "T1<25", "--alarm-hysteresis", "5"},
         "--alarm 'T1>26' and --alarm 'T1<25' contradict each other with --alarm-hysteresis 5: a reading that ends one "
         "alarm begins the other"},
        {{"--alarm", "T1<25", "--alarm", "T1>80F", "--alarm-hysteresis", "2"},
         "--alarm 'T1>80F' and --alarm 'T1<25' contradict each other with --alarm-hysteresis 2 when the meter shows "},
        {{"--alarm", "T1>26", "--alarm-hysteresis", "-1"}, "--alarm-hysteresis must be a number of degrees, 0 or more"},
        {{"--alarm", "T1>26", "--alarm-hysteresis", "inf"}, "--alarm-hysteresis must be a number of degrees, 0 or more"},
        {{"--alarm", "T1>26", "--alarm-delay", "1.5"}, "--alarm-delay must be a whole number of samples, 0 or more"},
        {{"--on-alarm", "/bin/true"}, "--on-alarm needs at least one --alarm"},
        {{"--alarm-delay", "2"}, "--alarm-delay needs at least one --alarm"},
        {{"--alarm", "T1>26", "--on-alarm", "no-such-program-here"}, "--on-alarm: there is no program no-such-program-here in PATH"},
        {{"--alarm", "T1>26", "--on-alarm", notExecutable}, "is not an executable file"},
        {{"--alarm", "T1>26", "--on-alarm", "/bin/true", "--on-alarm-timeout", "0"},
         "--on-alarm-timeout must be a whole number of seconds, at least 1"},
        {{"--start-at", "25:00"}, "--start-at must be HH:MM, HH:MM:SS or YYYY-MM-DDTHH:MM[:SS]"},
        {{"--start-at", "2001-01-01T00:00"}, "--start-at 2001-01-01T00:00 has passed"},
        {{"--until", "tomorrow"}, "--until must be HH:MM, HH:MM:SS or YYYY-MM-DDTHH:MM[:SS]"},
        {{"--start-at", "2199-01-02T00:00", "--until", "2199-01-01T00:00"}, "--until 2199-01-01T00:00 is not after the start"},
        {{"--duration", "0"}, "--duration must be a whole number of seconds, at least 1"},
        {{"--duration", "9223372036854775807", "--count", "3"}, "--duration 9223372036854775807 ends beyond any date"},
        {{"--start-at", "2199-01-01T00:00", "--duration", "252460800000"}, "--duration 252460800000 ends beyond any date"},
    };
    // Every case runs as its own process and must exit with 1 and a message prefixed with the
    // program's name.
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // A port that does not exist: a refusal must come before it is looked at.
        const CliRun run = runCli(QStringList{"live", "--port", "/dev/no-such-port"} + c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("tq612-cli: "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
    }
}

// ---- the schedule ------------------------------------------------------------------------------

TEST(CliSchedule, ARunStartsAtItsTimeAndStopsAfterItsDurationOrAtItsEnd)
{
    const auto sim = heldMeter({21.0, 21.0, 21.0, 21.0});
    ASSERT_TRUE(sim);
    // The same schedule is checked with both ways of stopping: a length of time and an end time.
    for (const bool byDuration : {true, false}) {
        SCOPED_TRACE(byDuration ? "--duration" : "--until");
        // Whole seconds: the options take no fractions.
        const QDateTime now = QDateTime::currentDateTime();
        // The next whole second 2–3 s ahead: at x.400 s it adds 2600 ms; the end is 3 s later and
        // also a whole second.
        const QDateTime start = now.addMSecs(3000 - now.time().msec());
        const QDateTime end = start.addSecs(3);
        const QStringList stop = byDuration ? QStringList{"--duration", "3"}
                                            : QStringList{"--until", end.toString(Qt::ISODate)};
        const CliRun run = runCli(QStringList{"live", "--port", sim->portPath(), "--start-at",
                                              start.time().toString("HH:mm:ss")}
                                  + stop);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // MultilineOption lets ^ and $ match this one line among the others on stderr.
        EXPECT_TRUE(QRegularExpression("^waiting until " + Stamp + " to start$", QRegularExpression::MultilineOption)
                        .match(run.err)
                        .hasMatch())
            << run.err.toStdString();
        const QStringList samples = run.outLines().mid(1);
        EXPECT_GE(samples.size(), 2) << run.out.toStdString();
        // Every sample must fall in [start, end): none before the start, none at or after the end.
        for (const QString& line : samples) {
            const QDateTime taken = QDateTime::fromString(line.section(',', 0, 0), Qt::ISODate);
            EXPECT_GE(taken, start) << line.toStdString();
            EXPECT_LT(taken, end) << line.toStdString();
        }
        // The process did not return before its end time.
        EXPECT_GE(QDateTime::currentDateTime(), end);
    }
}

// --until a second ahead: the options are read in time, but the end has
// passed when the meter has answered. The run ends there with a message
// instead of printing its heading and waiting for ever.
TEST(CliSchedule, AnEndThatPassesWhileTheMeterIsConnectedEndsTheRunAtOnce)
{
    const auto sim = heldMeter({21.0, 21.0, 21.0, 21.0});
    ASSERT_TRUE(sim);
    // The options are read some time after the launch, and the meter answers
    // at least the probe's 0.3 s later: launched `leadMs` before the end, the
    // end must fall between the two. How long the start takes depends on the
    // machine: a lead too short reads an end already passed, one too long
    // starts the run; the lead is fitted until the end falls between.
    int leadMs = 700;
    // Ten attempts to find a lead that puts the end between reading the options and the meter's
    // answer.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QDateTime now = QDateTime::currentDateTime();
        // The whole second 1–2 s ahead: at x.250 s it adds 1750 ms.
        const QDateTime end = now.addMSecs(2000 - now.time().msec());  // a whole second
        // Sleeps until `leadMs` before the end, or not at all if that moment has already passed.
        QThread::msleep(std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(end) - leadMs));
        QElapsedTimer took;
        took.start();
        const CliRun run = runCli({"live", "--port", sim->portPath(), "--until", end.toString(Qt::ISODate)});
        // The end had already passed when the options were read, so the next launch comes 150 ms
        // earlier.
        if (run.err.contains(QLatin1String("is not after the start"))) {
            leadMs += 150;
            continue;
        }
        // Exit code 0 means the meter answered before the end and the run went ahead, so the next
        // lead is 100 ms shorter.
        if (run.exitCode == 0) {
            leadMs -= 100;
            continue;
        }
        EXPECT_LT(took.elapsed(), 15000) << "it waited on after its end";
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(QRegularExpression("^tq612-cli: the run's end, " + QRegularExpression::escape(end.toString(Qt::ISODate))
                                       + "(?:[+-]\\d\\d:\\d\\d|Z), had passed when the meter answered; no sample was taken\n$")
                        .match(run.err)
                        .hasMatch())
            << run.err.toStdString();
        // Only the heading is printed, with no sample lines after it.
        EXPECT_EQ(run.outLines().size(), 1) << "the heading alone: " << run.out.toStdString();
        return;
    }
    // Ten attempts without the end falling in the gap skip the test rather than fail it.
    GTEST_SKIP() << "the end never fell between reading the options and the meter's answer";
}

} // namespace
