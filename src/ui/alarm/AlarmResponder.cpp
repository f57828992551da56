/*
 * Turns each alarm event into the actions the user chose: a notification on the event's channel, a
 * sound when an alarm begins, and a run of the chosen program through a ProgramRunner. The runner
 * is kept as long as the program path stays the same.
 */
#include "alarm/AlarmResponder.h"

#include "alarm/AlarmNotifier.h"
#include "alarm/AlarmWording.h"
#include "launch/ProgramRunner.h"

AlarmResponder::AlarmResponder(AlarmNotifier& alarmNotifier, std::function<void()> playSound, QObject* parent)
    : QObject(parent)
    , notifier(alarmNotifier)
    , sound(std::move(playSound))
{
}

AlarmResponder::~AlarmResponder() = default;

void AlarmResponder::setActions(const AlarmActions& actions)
{
    // A different path, or none, drops the runner. The same path keeps it, so runs already waiting
    // still go.
    if (actions.program != chosen.program || actions.program.isEmpty())
        program.reset();   // a program still running is ended
    chosen = actions;
    if (!chosen.program.isEmpty() && !program) {
        program = std::make_unique<ProgramRunner>(QStringLiteral("the alarm program"), chosen.program,
                                                  ProgramTimeoutSeconds);
        connect(program.get(), &ProgramRunner::problem, this, &AlarmResponder::problem);
    }
}

void AlarmResponder::respond(const AlarmEvent& event)
{
    if (chosen.notify)
        notifier.notify(event.channel, AlarmWording::summary(event), AlarmWording::body(event), event.begins);
    // The sound plays only at an alarm's beginning, and only if a sound function was given.
    if (chosen.sound && event.begins && sound)
        sound();
    if (program)
        program->run(AlarmWording::programArguments(event));
}
