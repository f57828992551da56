/*
 * Words an alarm event and the limits in force as single lines, using AlarmWording for the channel
 * names, subjects, readings and degrees.
 */
#include "AlarmText.h"

#include "alarm/AlarmWording.h"
#include "app/DateTime.h"

namespace cli {

using AlarmWording::channelName;
using AlarmWording::degreesText;

// The ": reading" part appears only when AlarmWording gives a reading, so a lost-meter event ends
// right after its subject.
QString alarmLine(const AlarmEvent& event, const QDateTime& moment)
{
    const QString reading = AlarmWording::readingText(event);
    return QStringLiteral("%1 %2 %3%4 at %5")
        .arg(event.begins ? QStringLiteral("ALARM") : QStringLiteral("CLEAR"), channelName(event.channel),
             AlarmWording::subject(event), reading.isEmpty() ? QString() : QStringLiteral(": ") + reading,
             DateTime::isoText(moment));
}

// Channels are listed in order, each with its high limit before its low one, and only the limits
// that are set. The hysteresis is always added at the end.
QString limitsText(const AlarmSettings& limits)
{
    QStringList parts;
    for (int c = 0; c < AlarmSettings::Channels; ++c) {
        const ChannelLimits& l = limits.limits[size_t(c)];
        if (l.high)
            parts << QStringLiteral("%1 above %2").arg(channelName(c), degreesText(*l.high));
        if (l.low)
            parts << QStringLiteral("%1 below %2").arg(channelName(c), degreesText(*l.low));
    }
    return QStringLiteral("%1 (hysteresis %2)").arg(parts.join(QStringLiteral(", ")), degreesText(limits.hysteresis));
}

} // namespace cli
