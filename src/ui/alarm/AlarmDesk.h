#pragma once
// The desktop program's alarms and schedule: Real Time > Alarms... and
// Schedule..., the alarm rule fed from the ticks and the run, and what each
// alarm shows and does (marks, status bar, the panel's frame, notification,
// sound, program). The main window holds one and routes its menu items here.

#include "app/DateTime.h"
#include "realtime/RunSchedule.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class AlarmNotifier;
class AlarmWatch;
class AlarmResponder;
class DesktopNotifier;
class QLabel;
class QStatusBar;
class QWidget;
class RealTimeRecorder;
class RealTimeSession;
class ScheduledRun;
class TfrmPanel;
struct AlarmEvent;
struct LiveFrame;

class AlarmDesk : public QObject {
    Q_OBJECT
public:
    // What the desk works on, all owned by the main window and outliving the desk.
    struct Program {
        AlarmWatch& alarms;
        RealTimeSession& session;
        RealTimeRecorder& recorder;
        const QString& documentFolder;
        const LiveFrame& lastFrame;   // the latest frame, whose readings, "OL" marks and unit the alarms judge
    };
    // Where the desk shows itself.
    struct Views {
        QWidget& dialogParent;
        QStatusBar& statusBar;
        QLabel& alarmLabel;      // the channels in alarm, while any is
        QLabel& scheduleLabel;   // the schedule in force, while there is one
        const QPointer<TfrmPanel>& frontPanel;
        // A status-bar message that names a file, the name kept whole.
        std::function<void(const QString& text, const QString& file)> fileMessage;
    };

    AlarmDesk(Program program, Views views);
    ~AlarmDesk() override;

    // Notifications and the sound go to `notifier` and `sound` from now on (tests).
    void useAlarmNotifier(AlarmNotifier& notifier, std::function<void()> sound);
    // Makes `plan` the schedule in force, in place of any other.
    void startSchedule(const RunSchedule::Plan& plan);
    // The schedule in force, if any.
    const ScheduledRun* schedule() const { return Scheduled.get(); }

    // Each tick of the link and each sample it takes.
    void frameTick(TDateTime tickTime);
    void takeSample(TDateTime tickTime, const std::array<float, 4>& readings);

    // The status bar and the front panel's frame show the channels in alarm.
    void showAlarms();
    // The user took the run over (Run, Stop): the schedule that recorded it ends.
    void userTakesRunOver();

    // Real Time > Alarms... and Schedule...
    void Alarms1Click();
    void Schedule1Click();

private:
    void alarmEvent(const AlarmEvent& event);
    void showSchedule();

    Program program;
    Views views;
    std::unique_ptr<DesktopNotifier> Notifier;
    std::unique_ptr<AlarmResponder> AlarmResponse;
    // Last: the schedule works the recorder and the responder, and goes first.
    std::unique_ptr<ScheduledRun> Scheduled;
};
