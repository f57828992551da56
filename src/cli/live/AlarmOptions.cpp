/*
 * Turns the `live` command's alarm options into AlarmOptions, or into the message for the first
 * one that is wrong. alarmOptions declares the options and their defaults for the parser, and
 * readAlarmOptions reads them back in a fixed order: the --alarm limits, the hysteresis, the
 * contradiction check (which needs both), the delay, the --on-alarm program and its time-out. Each
 * --alarm text goes through parseAlarmLimit into its channel's high or low slot. The user's own
 * texts are kept beside the limits so that a contradiction can be named as it was typed.
 */
#include "AlarmOptions.h"

#include "alarm/LimitContradiction.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <array>
#include <cmath>

namespace cli {

namespace {

// These names are used both when the options are declared and when they are read, so the two
// always agree.
const QString Alarm = QStringLiteral("alarm");
const QString Hysteresis = QStringLiteral("alarm-hysteresis");
const QString Delay = QStringLiteral("alarm-delay");
const QString OnAlarm = QStringLiteral("on-alarm");
const QString OnAlarmTimeout = QStringLiteral("on-alarm-timeout");

// Gives nullopt for text that is not an int or is below `least`. With least 1, "3" gives 3, while
// "0" and "2.5" give nullopt. Surrounding spaces are trimmed first.
std::optional<int> wholeNumber(const QString& text, int least)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= least ? std::optional<int>(value) : std::nullopt;
}

// PROGRAM as a path (with a '/') or a name looked up in PATH; never through a
// shell. Its absolute path, or empty with `why` said.
QString findProgram(const QString& given, QString& why)
{
    // A name with a '/' is taken as a path, relative to the working directory if it is not
    // absolute. Any other name is looked up in PATH, and an empty result means it was not found
    // there.
    QString path = given;
    if (!given.contains(QLatin1Char('/'))) {
        path = QStandardPaths::findExecutable(given);
        if (path.isEmpty()) {
            why = QStringLiteral("--on-alarm: there is no program %1 in PATH").arg(given);
            return {};
        }
    }
    // A path from the PATH lookup is checked again here too. Missing, not a regular file and not
    // executable each get their own message; only a usable file returns its absolute path.
    const QFileInfo info(path);
    if (!info.exists())
        why = QStringLiteral("--on-alarm: there is no program %1").arg(given);
    else if (!info.isFile() || !info.isExecutable())
        why = QStringLiteral("--on-alarm: %1 is not an executable file").arg(given);
    else
        return info.absoluteFilePath();
    return {};
}

// Limits of one channel that cannot work together, named as the user gave them.
QString contradictionText(const LimitContradiction& clash, const std::array<QString, 2>& limits,
                          const QString& hysteresis)
{
    // This suffix is added only when the clash arises in a single meter unit, for example " when
    // the meter shows °F".
    const QString meter = clash.onlyIn ? QStringLiteral(" when the meter shows °%1")
                                             .arg(*clash.onlyIn == TemperatureUnit::Celsius ? QLatin1Char('C')
                                                                                            : QLatin1Char('F'))
                                       : QString();
    // The channel is stored from 0, so channel 0 is named T1. limits[0] is the low limit's text
    // and limits[1] the high limit's.
    if (clash.crossed)
        return QStringLiteral("T%1's low limit must be below its high limit%2: --alarm '%3' and --alarm '%4'")
            .arg(clash.channel + 1)
            .arg(meter, limits[0], limits[1]);
    // This is the other kind of clash: the limits are apart, but the hysteresis closes the gap.
    // The high limit's text is named first here.
    return QStringLiteral("--alarm '%1' and --alarm '%2' contradict each other with --alarm-hysteresis %3%4: a "
                          "reading that ends one alarm begins the other; the low limit plus the hysteresis must "
                          "stay below the high limit")
        .arg(limits[1], limits[0], hysteresis, meter);
}

} // namespace

// Accepts T1 to T4, then < or >, then a signed decimal, then an optional C or F with or without °,
// with spaces allowed between the parts and any letter case. For example, "T2<-18.5F" gives
// channel 1, a low limit, -18.5 and Fahrenheit. Without a unit, `unit` is left as AlarmLimit sets
// it, and readAlarmOptions treats that as the meter's unit.
std::optional<AlarmLimit> parseAlarmLimit(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*T([1-4])\\s*([<>])\\s*([-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))\\s*(°?[CF])?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    AlarmLimit limit;
    limit.channel = m.captured(1).toInt() - 1;
    limit.high = m.captured(2) == QLatin1String(">");
    limit.degrees = m.captured(3).toDouble();
    // Upper-casing and matching only the last character makes "c", "°c", "C" and "°C" all Celsius.
    const QString unit = m.captured(4).toUpper();
    if (unit.endsWith(QLatin1Char('C')))
        limit.unit = TemperatureUnit::Celsius;
    else if (unit.endsWith(QLatin1Char('F')))
        limit.unit = TemperatureUnit::Fahrenheit;
    return limit;
}

// --alarm has no default and may be repeated, so parser.values gives every limit. The other
// options have defaults, so their values are always there to parse, and isSet still tells whether
// the user gave them.
QList<QCommandLineOption> alarmOptions()
{
    return {
        {Alarm,
         QStringLiteral("An alarm when a channel goes above (T1>26) or below (T2<-18) a limit, or reads OL or nothing, "
                        "or the meter is lost; once per limit. Degrees in the meter's unit, or end them in C or F: each "
                        "limit keeps its own unit."),
         QStringLiteral("LIMIT")},
        {Hysteresis,
         QStringLiteral("Degrees a reading must come back past its limit before the alarm ends (0.5), in the "
                        "limits' unit when all give the same one, else in the meter's."),
         QStringLiteral("DEGREES"), QStringLiteral("0.5")},
        {Delay, QStringLiteral("Samples in a row beyond a limit (or without a reading) before the alarm begins (0)."),
         QStringLiteral("N"), QStringLiteral("0")},
        {OnAlarm,
         QStringLiteral("Run PROGRAM (no shell) at each alarm and its end with the arguments ALARM|CLEAR, the "
                        "channel, the kind, the reading, the limit and the time."),
         QStringLiteral("PROGRAM")},
        {OnAlarmTimeout,
         QStringLiteral("Seconds the --on-alarm program may take before it is ended (%1).")
             .arg(AlarmOptions::DefaultProgramTimeoutSeconds),
         QStringLiteral("SECONDS"), QString::number(AlarmOptions::DefaultProgramTimeoutSeconds)},
    };
}

std::variant<std::optional<AlarmOptions>, QString> readAlarmOptions(const QCommandLineParser& parser)
{
    // Without any --alarm, an alarm option the user gave is an error. Options left at their
    // defaults are not "set", so they pass. The result is nullopt, meaning no alarms.
    if (!parser.isSet(Alarm)) {
        for (const QString& name : {Hysteresis, Delay, OnAlarm, OnAlarmTimeout}) {
            if (parser.isSet(name))
                return QStringLiteral("--%1 needs at least one --alarm").arg(name);
        }
        return std::nullopt;
    }

    AlarmOptions options;
    AlarmSettings& s = options.settings;
    // Each limit as the user gave it, for the messages: [channel][high].
    std::array<std::array<QString, 2>, AlarmSettings::Channels> given;
    std::optional<TemperatureUnit> sharedUnit;  // the one unit every limit gave, if they all gave the same
    bool oneUnit = true;
    for (const QString& text : parser.values(Alarm)) {
        const auto limit = parseAlarmLimit(text);
        if (!limit)
            return QStringLiteral("--alarm must be a channel, > or < and degrees, like T1>26 or T2<-18.5F: \"%1\"")
                .arg(text);
        ChannelLimits& channel = s.limits[size_t(limit->channel)];
        std::optional<double>& slot = limit->high ? channel.high : channel.low;
        // A second limit for the same channel and side is refused rather than replacing the first,
        // for example T1>26 together with T1>30.
        if (slot)
            return QStringLiteral("--alarm gives T%1 two %2 limits")
                .arg(limit->channel + 1)
                .arg(limit->high ? QStringLiteral("high") : QStringLiteral("low"));
        slot = limit->degrees;
        // A limit keeps its own unit; one without is in the meter's.
        (limit->high ? channel.highUnit : channel.lowUnit) = limit->unit;
        given[size_t(limit->channel)][limit->high ? 1 : 0] = text.trimmed();
        // oneUnit turns false once any limit lacks a unit or differs from the one before it. For
        // "T1>78.8F" and "T2<32F" it stays true and s.unit becomes Fahrenheit. For "T1>26C" and
        // "T2<0" it turns false and s.unit stays unset.
        if (!limit->unit || (sharedUnit && *sharedUnit != *limit->unit))
            oneUnit = false;
        sharedUnit = limit->unit;
    }
    // Limits all in one unit give the hysteresis theirs too ("T1>78.8F" with 0.9 is 0.9 °F).
    if (oneUnit)
        s.unit = sharedUnit;

    bool ok = false;
    // !(x >= 0) also rejects NaN, and isfinite rejects infinity.
    s.hysteresis = parser.value(Hysteresis).trimmed().toDouble(&ok);
    if (!ok || !(s.hysteresis >= 0) || !std::isfinite(s.hysteresis))
        return QStringLiteral("--alarm-hysteresis must be a number of degrees, 0 or more");
    // The contradiction check needs the hysteresis, so it must come after it. The message quotes
    // the clashing channel's limits and the hysteresis as given.
    if (const auto clash = AlarmRules::contradiction(s))
        return contradictionText(*clash, given[size_t(clash->channel)], parser.value(Hysteresis).trimmed());
    const auto delay = wholeNumber(parser.value(Delay), 0);
    if (!delay)
        return QStringLiteral("--alarm-delay must be a whole number of samples, 0 or more");
    s.delaySamples = *delay;

    if (parser.isSet(OnAlarm)) {
        QString why;
        // The program is resolved now, so a missing program is reported before the meter is
        // opened.
        options.program = findProgram(parser.value(OnAlarm), why);
        if (options.program.isEmpty())
            return why;
    }
    // The time-out is checked even without --on-alarm. Its default comes from
    // DefaultProgramTimeoutSeconds, and 0 is refused.
    const auto timeout = wholeNumber(parser.value(OnAlarmTimeout), 1);
    if (!timeout)
        return QStringLiteral("--on-alarm-timeout must be a whole number of seconds, at least 1");
    options.programTimeoutSeconds = *timeout;
    return options;
}

} // namespace cli
