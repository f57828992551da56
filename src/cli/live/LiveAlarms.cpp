/*
 * Links the live loop to an AlarmRule. Samples and link changes go in, and each alarm event comes
 * out as a stderr line, an optional --on-alarm program run and, once publishTo has been called,
 * MQTT messages. The expected order is publishTo (if a broker is used), then start, then sample
 * and linkChanged as they come, and waitForPrograms last. `running` decides whether input reaches
 * the rule. `linkUp` is kept even before start, so a meter already lost at start still raises its
 * alarm.
 */
#include "LiveAlarms.h"

#include "AlarmProgram.h"
#include "AlarmText.h"
#include "Console.h"
#include "alarm/AlarmWording.h"
#include "mqtt/AlarmTopics.h"
#include "mqtt/MqttPublisher.h"

namespace cli {

LiveAlarms::LiveAlarms(const AlarmOptions& options)
    : alarmRule(options.settings)
{
    if (!options.program.isEmpty())
        program = std::make_unique<AlarmProgram>(options.program, options.programTimeoutSeconds);
    // Every event the rule raises reaches handle, which words, runs and publishes it.
    connect(&alarmRule, &AlarmRule::alarm, this, &LiveAlarms::handle);
    // When the meter switches units, the rule converts the limits and the new limits are shown on
    // stderr.
    connect(&alarmRule, &AlarmRule::limitsConverted, this, [this](TemperatureUnit unit) {
        error(QStringLiteral("the meter now shows °%1; the alarm limits are converted: %2")
                  .arg(unit == TemperatureUnit::Celsius ? QLatin1Char('C') : QLatin1Char('F'))
                  .arg(limitsText(alarmRule.limitsInForce())));
    });
}

LiveAlarms::~LiveAlarms() = default;

// The publisher is kept by pointer, so it must outlive this object's use of it. Retained messages
// for the unwatched alarms are set at once, and the Home Assistant discovery messages only when
// haDiscovery is set.
void LiveAlarms::publishTo(mqtt::MqttPublisher& to, const mqtt::MqttSettings& settings)
{
    publisher = &to;
    broker = settings;
    for (const auto& [topic, payload] : mqtt::unwatchedAlarmMessages(settings, alarmRule.settings()))
        publisher->setRetained(topic, payload);
    if (settings.haDiscovery) {
        for (const auto& [topic, payload] : mqtt::haAlarmDiscoveryMessages(settings, alarmRule.settings()))
            publisher->setRetained(topic, payload);
    }
}

// The states are published first. A link that went down before start reaches the rule only now,
// with the start time.
void LiveAlarms::start(TDateTime time)
{
    running = true;
    publishStates(DateTime::momentOf(time));
    if (!linkUp)
        alarmRule.linkLost(time);
}

// Samples that arrive before start or after waitForPrograms are dropped.
void LiveAlarms::sample(const LiveSample& sample, TDateTime tickTime)
{
    if (running)
        alarmRule.takeSample(AlarmSample::fromFrame(tickTime, sample.frame));
}

// The state is stored even when not running, so that start can act on it.
void LiveAlarms::linkChanged(bool connected, TDateTime time)
{
    linkUp = connected;
    if (!running)
        return;
    if (connected)
        alarmRule.linkFound(time);
    else
        alarmRule.linkLost(time);
}

// Every watched channel's state, and nothing for the others: a state an
// earlier run left there would otherwise stay.
void LiveAlarms::publishStates(const QDateTime& moment)
{
    if (!publisher)
        return;
    for (int c = 0; c < AlarmRule::Channels; ++c) {
        const bool watched = alarmRule.settings().limits[size_t(c)].watched();
        publisher->setRetained(mqtt::alarmStateTopic(*broker, c),
                               watched ? mqtt::alarmStateJson(alarmRule, c, moment) : QByteArray());
    }
}

// Sending the event and then the channel's new retained state keeps the broker's state in step
// with the last event.
void LiveAlarms::handle(const AlarmEvent& event)
{
    // The time as the sample's line on standard output shows it.
    const QDateTime moment = DateTime::momentOf(event.time);
    note(alarmLine(event, moment));
    if (program)
        program->run(AlarmWording::programArguments(event));
    if (publisher) {
        publisher->publishMessage(mqtt::alarmTopic(*broker), mqtt::alarmEventJson(event, moment));
        publisher->setRetained(mqtt::alarmStateTopic(*broker, event.channel),
                               mqtt::alarmStateJson(alarmRule, event.channel, moment));
    }
}

// Clearing `running` first stops new samples from raising alarms while waiting. The wait loop runs
// only while a program is busy, and it is quit by becameIdle.
void LiveAlarms::waitForPrograms(QEventLoop& wait)
{
    running = false;
    if (!program)
        return;
    if (!program->idle()) {
        note(QStringLiteral("waiting for the --on-alarm program; Ctrl-C ends it"));
        connect(program.get(), &AlarmProgram::becameIdle, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // A run Ctrl-C cut short, and whatever the runs left behind, is ended and named.
    program->endAll();
    program.reset();
}

} // namespace cli
