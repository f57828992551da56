// The desktop program's alarms and schedule: the dialogs of Real Time >
// Alarms... and Schedule..., and what each alarm and the schedule show and do.

#include "alarm/AlarmDesk.h"

#include "alarm/AlarmResponder.h"
#include "alarm/AlarmWatch.h"
#include "alarm/AlarmWording.h"
#include "alarm/DesktopNotifier.h"
#include "alarm/UAlarms.h"
#include "alarm/USchedule.h"
#include "app/Clock.h"
#include "app/Regional.h"
#include "app/Settings.h"
#include "graph/UGraph.h"   // the recorder keeps its graph window
#include "panel/UPanel.h"
#include "prompts/Prompts.h"
#include "realtime/RealTimeRecorder.h"
#include "realtime/ScheduledRun.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>

namespace {

// The moment the alarm rule is given, read through Clock::current() and turned into a TDateTime,
// so whatever clock that returns sets the alarms' time.
TDateTime now()
{
    return DateTime::fromQDateTime(Clock::current().now());
}

// A QDateTime in the regional date-and-time form, by way of TDateTime; the schedule label uses it
// for its start and end moments.
QString momentText(const QDateTime& moment)
{
    return Regional::dateTimeText(DateTime::fromQDateTime(moment));
}

} // namespace

// The order matters: the notifier must exist before useAlarmNotifier hands it to the responder,
// and the responder must exist before its actions are set. The alarm settings come last, after
// every connection, so that whatever setSettings signals reaches the slots above.
AlarmDesk::AlarmDesk(Program work, Views shownOn)
    : program(work)
    , views(std::move(shownOn))
{
    // One settings file, read for both the actions and the alarm settings.
    const auto file = AppSettings::open();
    Notifier = std::make_unique<DesktopNotifier>();
    connect(Notifier.get(), &DesktopNotifier::unavailable, this, [this](const QString& text) {
        views.statusBar.showMessage(text);
    });
    // Makes the first responder; QApplication::beep is its sound.
    useAlarmNotifier(*Notifier, [] { QApplication::beep(); });
    // Only valid after the line above, since AlarmResponse is null until useAlarmNotifier creates
    // it.
    AlarmResponse->setActions(AlarmActions::load(*file));

    connect(&program.alarms, &AlarmWatch::alarm, this, &AlarmDesk::alarmEvent);
    connect(&program.alarms, &AlarmWatch::activeChanged, this, &AlarmDesk::showAlarms);
    connect(&program.alarms, &AlarmWatch::limitsChanged, this,
            [this] { program.recorder.showLimits(program.alarms.rule().limitsInForce()); });
    connect(&program.alarms.rule(), &AlarmRule::limitsConverted, this, [this](TemperatureUnit unit) {
        views.statusBar.showMessage(
            QStringLiteral("The meter shows %1 now: the alarm limits are converted to it.").arg(AlarmWording::unitText(unit)));
    });
    // A run that begins while channels are in alarm shows them from its start.
    connect(&program.session, &RealTimeSession::runStarted, this, [this] {
        // Each event is a copy, so its time can become the run's start without touching the
        // watch's own events.
        for (AlarmEvent alarm : program.alarms.activeAlarms()) {
            alarm.time = program.session.startTime();
            program.recorder.markAlarm(alarm);
        }
    });
    // The saved settings take effect at the current moment.
    program.alarms.setSettings(AlarmSettings::load(*file), now());
}

AlarmDesk::~AlarmDesk() = default;

// The new responder replaces any previous one, which is destroyed on reassignment. Its actions are
// therefore read first and handed on. On the first call there is none, and default actions are
// used.
void AlarmDesk::useAlarmNotifier(AlarmNotifier& notifier, std::function<void()> sound)
{
    const AlarmActions actions = AlarmResponse ? AlarmResponse->actions() : AlarmActions{};
    AlarmResponse = std::make_unique<AlarmResponder>(notifier, std::move(sound));
    // The runner words its reports for a line of its own ("the alarm program ... failed").
    connect(AlarmResponse.get(), &AlarmResponder::problem, this, [this](const QString& text) {
        // The runner's text begins in lower case and has no full stop. For example, "the alarm
        // program ... failed with exit code 2" is shown as "The alarm program ... failed with exit
        // code 2."
        views.statusBar.showMessage(text.left(1).toUpper() + text.mid(1) + QLatin1Char('.'));
    });
    AlarmResponse->setActions(actions);
}

void AlarmDesk::frameTick(TDateTime tickTime)
{
    // Each tick looks at the schedule too: its own timer may sleep long.
    if (Scheduled)
        Scheduled->check();
    // The rule judges the tick against the latest frame, the session's rate and whether a
    // Real-Time run is going.
    program.alarms.frameTick(tickTime, program.lastFrame, program.session.rate(), program.session.RealTimeRunning());
}

void AlarmDesk::takeSample(TDateTime tickTime, const std::array<float, 4>& readings)
{
    // A scheduled run takes no sample past its end.
    if (Scheduled && Scheduled->recording() && !Scheduled->takesSampleAt(tickTime))
        return;
    // The recorder may decline a sample. Only a rise in the sample count means one was taken. For
    // example, with 10 before and 10 after, neither the rule nor the schedule sees it.
    const int before = program.session.SampleCount();
    program.recorder.sampleDue(tickTime, readings);
    if (program.session.SampleCount() == before)
        return;
    // The rule judges only samples the recorder actually kept.
    program.alarms.runSample(tickTime, program.lastFrame);
    if (Scheduled && Scheduled->recording())
        Scheduled->sampleTaken();
}

void AlarmDesk::alarmEvent(const AlarmEvent& event)
{
    // The user's chosen actions come first, then the graph mark.
    AlarmResponse->respond(event);
    // Marked before a run it starts, which marks the alarms that are on at its start.
    program.recorder.markAlarm(event);
    // Only the beginning of an alarm counts, and only while the schedule is unfinished; this is
    // what lets a schedule start on its first alarm.
    if (event.begins && Scheduled && !Scheduled->finished())
        Scheduled->alarmBegan();
}

void AlarmDesk::showAlarms()
{
    QStringList alarms;
    for (const AlarmEvent& alarm : program.alarms.activeAlarms())
        alarms << AlarmWording::stateText(alarm);
    // Two channels in alarm give "Alarm: " followed by both states joined by ", ". With none, the
    // text is empty and the label is hidden.
    const QString text = alarms.isEmpty() ? QString() : QStringLiteral("Alarm: ") + alarms.join(QStringLiteral(", "));
    views.alarmLabel.setText(text);
    views.alarmLabel.setAccessibleName(text);
    views.alarmLabel.setVisible(!alarms.isEmpty());
    // frontPanel is a QPointer and is null once the panel is gone.
    if (views.frontPanel)
        views.frontPanel->showChannelsInAlarm(program.alarms.channelsInAlarm(), text);
}

void AlarmDesk::Alarms1Click()
{
    const auto file = AppSettings::open();
    TfrmAlarms dialog(&views.dialogParent);
    dialog.setSettings(program.alarms.rule().settings(), AlarmResponse->actions());
    dialog.setMeterUnit(program.alarms.rule().meterShows());
    // Cancelling leaves both settings and actions as they were.
    if (Prompts::current().exec(dialog) != QDialog::Accepted)
        return;
    const AlarmSettings settings = dialog.settings();
    const AlarmActions actions = dialog.actions();
    settings.save(*file);
    actions.save(*file);
    // The file is written out before its status is checked. A failure is only reported: the new
    // settings and actions below still take effect for this session.
    file->sync();
    if (file->status() != QSettings::NoError)
        views.statusBar.showMessage(QStringLiteral("The alarms could not be kept in %1; they hold until the program ends.")
                                        .arg(QDir::toNativeSeparators(file->fileName())));
    AlarmResponse->setActions(actions);
    program.alarms.setSettings(settings, now());
}

// ---- The schedule -----------------------------------------------------------------

void AlarmDesk::Schedule1Click()
{
    // The dialog is shown the current schedule label only while a schedule is unfinished;
    // otherwise it gets an empty string.
    const QString pending = Scheduled && !Scheduled->finished() ? views.scheduleLabel.text() : QString();
    TfrmSchedule dialog(pending, program.session.rate(), &views.dialogParent);
    if (Scheduled)
        dialog.setPlan(Scheduled->schedule().plan());
    const int result = Prompts::current().exec(dialog);
    // CancelSchedule is the dialog's own result, apart from Accepted and Rejected. It drops the
    // schedule in force, if any, and updates the label.
    if (result == TfrmSchedule::CancelSchedule) {
        if (Scheduled)
            Scheduled->cancel();
        views.statusBar.showMessage(QStringLiteral("The schedule was dropped."));
        showSchedule();
    } else if (result == QDialog::Accepted) {
        startSchedule(dialog.plan());
    }
}

void AlarmDesk::startSchedule(const RunSchedule::Plan& plan)
{
    // The old schedule is cancelled before it is destroyed by the reassignment below.
    if (Scheduled)
        Scheduled->cancel();
    Scheduled = std::make_unique<ScheduledRun>(program.recorder, program.documentFolder, plan);
    connect(Scheduled.get(), &ScheduledRun::started, this, [this](const QString& savedTo) {
        // An empty savedTo means no earlier run was saved when this one began.
        if (savedTo.isEmpty())
            views.statusBar.showMessage(QStringLiteral("The scheduled Real-Time run began."));
        else
            views.fileMessage(QStringLiteral("The scheduled Real-Time run began; the run before it was saved to %1.")
                                  .arg(QDir::toNativeSeparators(savedTo)),
                              QDir::toNativeSeparators(savedTo));
        showSchedule();
    });
    connect(Scheduled.get(), &ScheduledRun::failed, this, [this](const QString& why) {
        views.statusBar.showMessage(why);
        // showSchedule may hide the label for a finished schedule, so the failure text is set and
        // shown after it.
        showSchedule();
        views.scheduleLabel.setText(QStringLiteral("Scheduled run not started"));
        views.scheduleLabel.setToolTip(why);
        views.scheduleLabel.show();
    });
    connect(Scheduled.get(), &ScheduledRun::ended, this,
            [this](RunSchedule::Ending, const QString& savedTo, const QString& saveError) {
                // Three endings: saved to a file; not saved, with the folder and the error named
                // and the samples left in the graph; or nothing to say about saving.
                if (!savedTo.isEmpty())
                    views.fileMessage(QStringLiteral("The scheduled Real-Time run ended and was saved to %1.")
                                          .arg(QDir::toNativeSeparators(savedTo)),
                                      QDir::toNativeSeparators(savedTo));
                else if (!saveError.isEmpty())
                    views.statusBar.showMessage(QStringLiteral("The scheduled Real-Time run ended; its samples could not "
                                                               "be saved to %1 (%2). They are still in the Real-Time graph.")
                                                    .arg(QDir::toNativeSeparators(program.documentFolder), saveError));
                else
                    views.statusBar.showMessage(QStringLiteral("The scheduled Real-Time run ended."));
                showSchedule();
            });
    // Begun only after every connection, so none of its signals is missed.
    Scheduled->begin();
    showSchedule();
}

void AlarmDesk::showSchedule()
{
    // No schedule, or a finished one, leaves no label.
    if (!Scheduled || Scheduled->finished()) {
        views.scheduleLabel.hide();
        return;
    }
    const RunSchedule& schedule = Scheduled->schedule();
    QString text;
    if (schedule.state() == RunSchedule::State::Waiting) {
        QStringList starts;
        if (schedule.plan().startAt)
            starts << QStringLiteral("at ") + momentText(*schedule.plan().startAt);
        if (schedule.plan().startOnAlarm)
            starts << QStringLiteral("at the first alarm");
        // With both start conditions in the plan, the text reads "Scheduled run starts at <moment>
        // or at the first alarm". With only one, only that part appears.
        text = QStringLiteral("Scheduled run starts ") + starts.join(QStringLiteral(" or "));
    } else {
        // Once recording, the label names the end moment if the schedule has one; otherwise it
        // just says the run is recording.
        text = schedule.endsAt() ? QStringLiteral("Scheduled run until ") + momentText(*schedule.endsAt())
                                 : QStringLiteral("Scheduled run recording");
    }
    views.scheduleLabel.setText(text);
    views.scheduleLabel.setToolTip(text);
    views.scheduleLabel.show();
}

void AlarmDesk::userTakesRunOver()
{
    // Only a schedule that is recording is cancelled. One still waiting to start stays in force.
    if (Scheduled && Scheduled->recording()) {
        Scheduled->cancel();
        showSchedule();
    }
}
