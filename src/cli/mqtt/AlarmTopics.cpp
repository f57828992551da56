/*
 * Builds the MQTT topic names and compact JSON payloads for alarms. These are an event message for
 * each alarm that begins or clears, a summary of each channel's state, and Home Assistant
 * binary-sensor configurations, plus empty payloads that erase the last two for unwatched
 * channels. Topic names come from settings.topicPrefix and settings.meterId. The sensor
 * configuration points both its state topic and its attribute topic at the channel topic that
 * alarmStateJson fills. The sensor then reads "state" as ON or OFF and takes the "alarms" list as
 * its attributes.
 */
#include "AlarmTopics.h"

#include "HaDiscovery.h"
#include "app/DateTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace cli::mqtt {

namespace {

QString channelName(int channel)
{
    // Channels are counted from 0, so channel 0 is "T1".
    return QStringLiteral("T%1").arg(channel + 1);
}

QString alarmSensorId(const MqttSettings& settings, int channel)
{
    // A meterId of "lab" and channel 2 give "lab_T3_alarm". It serves as the unique_id and in the
    // discovery topic, so it must not change between runs, or the erasing messages would miss the
    // earlier sensor.
    return QStringLiteral("%1_%2_alarm").arg(settings.meterId, channelName(channel));
}

QString alarmSensorTopic(const QString& id)
{
    return QStringLiteral("homeassistant/binary_sensor/%1/config").arg(id);
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QString alarmTopic(const MqttSettings& settings)
{
    return settings.topicPrefix + QStringLiteral("/alarm");
}

QString alarmStateTopic(const MqttSettings& settings, int channel)
{
    // A prefix of "tq612/lab" gives "tq612/lab/alarm/T1" for channel 0.
    return alarmTopic(settings) + QLatin1Char('/') + channelName(channel);
}

QByteArray alarmEventJson(const AlarmEvent& event, const QDateTime& moment)
{
    QJsonValue reading;  // null: none
    // Over-range wins over a reading; with neither, the value stays null.
    if (event.overRange)
        reading = QStringLiteral("OL");
    else if (event.reading)
        reading = *event.reading;
    // The limit is rounded to hundredths: 78.80000000000001 × 100 rounds to 7880, which gives
    // 78.8. A missing limit gives null.
    return compact({
        {QStringLiteral("event"), event.begins ? QStringLiteral("ALARM") : QStringLiteral("CLEAR")},
        {QStringLiteral("channel"), channelName(event.channel)},
        {QStringLiteral("kind"), alarmKindText(event.kind)},
        {QStringLiteral("reading"), reading},
        // 78.8, not 78.80000000000001 after a conversion.
        {QStringLiteral("limit"), event.limit ? QJsonValue(std::round(*event.limit * 100.0) / 100.0) : QJsonValue()},
        {QStringLiteral("unit"), event.unit == TemperatureUnit::Celsius ? QStringLiteral("C") : QStringLiteral("F")},
        {QStringLiteral("time"), DateTime::isoText(moment)},
    });
}

QByteArray alarmStateJson(const AlarmRule& rule, int channel, const QDateTime& moment)
{
    QJsonArray alarms;
    // The kinds are listed in this fixed order, whatever order they came on in, so the array is
    // stable between messages.
    for (AlarmKind kind : {AlarmKind::High, AlarmKind::Low, AlarmKind::NoReading, AlarmKind::NoMeter}) {
        if (rule.isActive(channel, kind))
            alarms.append(alarmKindText(kind));
    }
    return compact({
        {QStringLiteral("state"), alarms.isEmpty() ? QStringLiteral("OFF") : QStringLiteral("ON")},
        {QStringLiteral("alarms"), alarms},
        {QStringLiteral("time"), DateTime::isoText(moment)},
    });
}

QList<std::pair<QString, QByteArray>> haAlarmDiscoveryMessages(const MqttSettings& settings,
                                                             const AlarmSettings& alarms)
{
    QList<std::pair<QString, QByteArray>> messages;
    for (int c = 0; c < AlarmSettings::Channels; ++c) {
        // Unwatched channels get no sensor; unwatchedAlarmMessages takes exactly those, so the two
        // functions split the four channels between them.
        if (!alarms.limits[size_t(c)].watched())
            continue;
        const QString id = alarmSensorId(settings, c);
        const QString topic = alarmSensorTopic(id);
        const QString state = alarmStateTopic(settings, c);
        const QJsonObject config{
            {QStringLiteral("name"), QStringLiteral("%1 alarm").arg(channelName(c))},
            {QStringLiteral("unique_id"), id},
            {QStringLiteral("device_class"), QStringLiteral("problem")},
            {QStringLiteral("state_topic"), state},
            {QStringLiteral("value_template"), QStringLiteral("{{ value_json.state }}")},
            {QStringLiteral("payload_on"), QStringLiteral("ON")},
            {QStringLiteral("payload_off"), QStringLiteral("OFF")},
            // The kinds of alarm that are on, as the sensor's attributes.
            {QStringLiteral("json_attributes_topic"), state},
            {QStringLiteral("availability_topic"), settings.statusTopic()},
            {QStringLiteral("payload_available"), QStringLiteral("online")},
            {QStringLiteral("payload_not_available"), QStringLiteral("offline")},
            {QStringLiteral("device"), haDevice(settings)},
        };
        messages.append({topic, compact(config)});
    }
    return messages;
}

QList<std::pair<QString, QByteArray>> unwatchedAlarmMessages(const MqttSettings& settings,
                                                           const AlarmSettings& alarms)
{
    QList<std::pair<QString, QByteArray>> messages;
    for (int c = 0; c < AlarmSettings::Channels; ++c) {
        if (alarms.limits[size_t(c)].watched())
            continue;
        // Retained, an empty payload makes the broker drop the message it kept on that topic. Home
        // Assistant removes a sensor whose configuration is emptied.
        messages.append({alarmStateTopic(settings, c), QByteArray()});
        messages.append({alarmSensorTopic(alarmSensorId(settings, c)), QByteArray()});
    }
    return messages;
}

} // namespace cli::mqtt
