// The main window's alarms and schedule: Real Time > Alarms... and
// Schedule..., the alarm rule fed from the link and the run, and what each
// alarm shows and does (marks, status bar, the panel's frame, notification,
// sound, program).

#include "app/UMain.h"

#include "alarm/AlarmResponder.h"
#include "alarm/AlarmWording.h"
#include "alarm/DesktopNotifier.h"
#include "alarm/UAlarms.h"
#include "alarm/USchedule.h"
#include "app/Clock.h"
#include "prompts/Prompts.h"
#include "app/Regional.h"
#include "app/StatusFileMessage.h"
#include "graph/UGraph.h"
#include "panel/UPanel.h"
#include "realtime/RealTimeRecorder.h"
#include "realtime/ScheduledRun.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>

namespace {

// The current time from Clock::current, as the TDateTime that AlarmWatch::setSettings takes.
TDateTime now()
{
    return DateTime::fromQDateTime(Clock::current().now());
}

// A QDateTime in the regional date and time wording, used in the schedule's status text.
QString momentText(const QDateTime& moment)
{
    return Regional::dateTimeText(DateTime::fromQDateTime(moment));
}

} // namespace

// The signal connections are made before Alarms.setSettings, so any signal that call emits reaches
// them. The actions are set after useAlarmNotifier, because that call makes AlarmResponse.
void TfrmMain::createAlarms()
{
    const auto file = AppSettings::open();
    Notifier = std::make_unique<DesktopNotifier>();
    connect(Notifier.get(), &DesktopNotifier::unavailable, this, [this](const QString& text) {
        statusBar()->showMessage(text);
    });
    // The application beep serves as the alarm sound.
    useAlarmNotifier(*Notifier, [] { QApplication::beep(); });
    AlarmResponse->setActions(AlarmActions::load(*file));

    connect(&Alarms, &AlarmWatch::alarm, this, &TfrmMain::alarmEvent);
    connect(&Alarms, &AlarmWatch::activeChanged, this, &TfrmMain::showAlarms);
    connect(&Alarms, &AlarmWatch::limitsChanged, this, [this] { RealTime->showLimits(Alarms.rule().limitsInForce()); });
    connect(&Alarms.rule(), &AlarmRule::limitsConverted, this, [this](TemperatureUnit unit) {
        statusBar()->showMessage(
            QStringLiteral("The meter shows %1 now: the alarm limits are converted to it.").arg(AlarmWording::unitText(unit)));
    });
    // A run that begins while channels are in alarm shows them from its start.
    connect(&Session, &RealTimeSession::runStarted, this, [this] {
        // Each active alarm is copied and its time moved to the run's start, so its mark lies
        // inside the run rather than before it.
        for (AlarmEvent alarm : Alarms.activeAlarms()) {
            alarm.time = Session.startTime();
            RealTime->markAlarm(alarm);
        }
    });
    Alarms.setSettings(AlarmSettings::load(*file), now());
}

// Replaces AlarmResponse with one that uses `notifier`, carrying the old actions over. On the
// first call there is no responder yet, so default actions are used.
void TfrmMain::useAlarmNotifier(AlarmNotifier& notifier, std::function<void()> sound)
{
    const AlarmActions actions = AlarmResponse ? AlarmResponse->actions() : AlarmActions{};
    AlarmResponse = std::make_unique<AlarmResponder>(notifier, std::move(sound));
    // The runner words its reports for a line of its own ("the alarm program ... failed").
    connect(AlarmResponse.get(), &AlarmResponder::problem, this, [this](const QString& text) {
        // The first letter is raised and a full stop added: "the alarm program failed" becomes
        // "The alarm program failed."
        statusBar()->showMessage(text.left(1).toUpper() + text.mid(1) + QLatin1Char('.'));
    });
    AlarmResponse->setActions(actions);
}

void TfrmMain::frameTick(TDateTime tickTime)
{
    // Each tick looks at the schedule too: its own timer may sleep long.
    if (Scheduled)
        Scheduled->check();
    Alarms.frameTick(tickTime, LastFrame, Session.rate(), Session.RealTimeRunning());
}

void TfrmMain::takeSample(TDateTime tickTime, const std::array<float, 4>& readings)
{
    // A scheduled run takes no sample past its end.
    if (Scheduled && Scheduled->recording() && !Scheduled->takesSampleAt(tickTime))
        return;
    // Comparing the sample count before and after shows whether sampleDue really took a sample; if
    // it did not, neither the alarm check nor the schedule's count moves on.
    const int before = Session.SampleCount();
    RealTime->sampleDue(tickTime, readings);
    if (Session.SampleCount() == before)
        return;
    Alarms.runSample(tickTime, LastFrame);
    if (Scheduled && Scheduled->recording())
        Scheduled->sampleTaken();
}

void TfrmMain::alarmEvent(const AlarmEvent& event)
{
    // The response comes first, then the mark, then the schedule.
    AlarmResponse->respond(event);
    // Marked before a run it starts, which marks the alarms that are on at its start.
    RealTime->markAlarm(event);
    // Only an alarm that begins, and only while the schedule is unfinished, is passed on; the
    // ScheduledRun decides whether it starts a run.
    if (event.begins && Scheduled && !Scheduled->finished())
        Scheduled->alarmBegan();
}

void TfrmMain::showAlarms()
{
    QStringList alarms;
    for (const AlarmEvent& alarm : Alarms.activeAlarms())
        alarms << AlarmWording::stateText(alarm);
    // With no active alarm the text is empty and the label is hidden; otherwise it reads, for
    // example, "Alarm: " followed by each alarm's state, joined by commas.
    const QString text = alarms.isEmpty() ? QString() : QStringLiteral("Alarm: ") + alarms.join(QStringLiteral(", "));
    StatusAlarm->setText(text);
    StatusAlarm->setAccessibleName(text);
    StatusAlarm->setVisible(!alarms.isEmpty());
    // The front panel may not exist; when it does, it gets the same text and the channels in
    // alarm.
    if (FrontPanel)
        FrontPanel->showChannelsInAlarm(Alarms.channelsInAlarm(), text);
}

void TfrmMain::Alarms1Click()
{
    const auto file = AppSettings::open();
    TfrmAlarms dialog(this);
    dialog.setSettings(Alarms.rule().settings(), AlarmResponse->actions());
    dialog.setMeterUnit(Alarms.rule().meterShows());
    if (Prompts::current().exec(dialog) != QDialog::Accepted)
        return;
    const AlarmSettings settings = dialog.settings();
    const AlarmActions actions = dialog.actions();
    // The new settings are written and synced before they take effect. If the write fails, only a
    // status message follows, and the settings still apply until the program ends.
    settings.save(*file);
    actions.save(*file);
    file->sync();
    if (file->status() != QSettings::NoError)
        statusBar()->showMessage(QStringLiteral("The alarms could not be kept in %1; they hold until the program ends.")
                                     .arg(QDir::toNativeSeparators(file->fileName())));
    AlarmResponse->setActions(actions);
    Alarms.setSettings(settings, now());
}

// ---- The schedule -----------------------------------------------------------------

void TfrmMain::Schedule1Click()
{
    // The waiting or recording description is taken from the status label, and only while the
    // schedule is unfinished; otherwise the dialog shows that none is pending.
    const QString pending = Scheduled && !Scheduled->finished() ? StatusSchedule->text() : QString();
    TfrmSchedule dialog(pending, Session.rate(), this);
    if (Scheduled)
        dialog.setPlan(Scheduled->schedule().plan());
    const int result = Prompts::current().exec(dialog);
    // Dropping cancels any schedule and shows a message; Accepted replaces the schedule; Close
    // changes nothing.
    if (result == TfrmSchedule::CancelSchedule) {
        if (Scheduled)
            Scheduled->cancel();
        statusBar()->showMessage(QStringLiteral("The schedule was dropped."));
        showSchedule();
    } else if (result == QDialog::Accepted) {
        startSchedule(dialog.plan());
    }
}

void TfrmMain::startSchedule(const RunSchedule::Plan& plan)
{
    // An older schedule is cancelled before the new one replaces it. The signals are connected
    // before begin() so that a start, failure or end during begin() is still shown.
    if (Scheduled)
        Scheduled->cancel();
    Scheduled = std::make_unique<ScheduledRun>(*RealTime, DocumentFolder, plan);
    connect(Scheduled.get(), &ScheduledRun::started, this, [this](const QString& savedTo) {
        if (savedTo.isEmpty())
            statusBar()->showMessage(QStringLiteral("The scheduled Real-Time run began."));
        else
            FileMessage->show(QStringLiteral("The scheduled Real-Time run began; the run before it was saved to %1.")
                                  .arg(QDir::toNativeSeparators(savedTo)),
                              QDir::toNativeSeparators(savedTo));
        showSchedule();
    });
    connect(Scheduled.get(), &ScheduledRun::failed, this, [this](const QString& why) {
        statusBar()->showMessage(why);
        showSchedule();
        // showSchedule has just hidden the finished schedule; the label is then shown again to
        // report the failure, with the reason in its tooltip.
        StatusSchedule->setText(QStringLiteral("Scheduled run not started"));
        StatusSchedule->setToolTip(why);
        StatusSchedule->show();
    });
    connect(Scheduled.get(), &ScheduledRun::ended, this,
            [this](RunSchedule::Ending, const QString& savedTo, const QString& saveError) {
                if (!savedTo.isEmpty())
                    FileMessage->show(QStringLiteral("The scheduled Real-Time run ended and was saved to %1.")
                                          .arg(QDir::toNativeSeparators(savedTo)),
                                      QDir::toNativeSeparators(savedTo));
                else if (!saveError.isEmpty())
                    statusBar()->showMessage(QStringLiteral("The scheduled Real-Time run ended; its samples could not "
                                                            "be saved to %1 (%2). They are still in the Real-Time graph.")
                                                 .arg(QDir::toNativeSeparators(DocumentFolder), saveError));
                else
                    statusBar()->showMessage(QStringLiteral("The scheduled Real-Time run ended."));
                showSchedule();
            });
    Scheduled->begin();
    showSchedule();
}

void TfrmMain::showSchedule()
{
    // With no schedule, or a finished one, the label is hidden.
    if (!Scheduled || Scheduled->finished()) {
        StatusSchedule->hide();
        return;
    }
    const RunSchedule& schedule = Scheduled->schedule();
    QString text;
    if (schedule.state() == RunSchedule::State::Waiting) {
        // The start conditions are joined with "or", for example "Scheduled run starts at <time>
        // or at the first alarm".
        QStringList starts;
        if (schedule.plan().startAt)
            starts << QStringLiteral("at ") + momentText(*schedule.plan().startAt);
        if (schedule.plan().startOnAlarm)
            starts << QStringLiteral("at the first alarm");
        text = QStringLiteral("Scheduled run starts ") + starts.join(QStringLiteral(" or "));
    } else {
        // When recording, the text shows the end moment if the schedule has one; otherwise it just
        // says the run is recording.
        text = schedule.endsAt() ? QStringLiteral("Scheduled run until ") + momentText(*schedule.endsAt())
                                 : QStringLiteral("Scheduled run recording");
    }
    StatusSchedule->setText(text);
    StatusSchedule->setToolTip(text);
    StatusSchedule->show();
}

void TfrmMain::userTakesRunOver()
{
    // Only a schedule that is recording is cancelled here; one that is still waiting is kept.
    if (Scheduled && Scheduled->recording()) {
        Scheduled->cancel();
        showSchedule();
    }
}
