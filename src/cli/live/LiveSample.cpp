/*
 * Turns a meter frame and its moment into the three outputs: a compact JSON object, a CSV row
 * under a fixed heading, and an InfluxDB line. Each format tests every channel the same way and in
 * the same order: over-range first, then whether the float is finite, then one-decimal text. So
 * the formats agree on which readings exist and how they round. makeSample only pairs the frame
 * with the moment DateTime::momentOf gives for the tick.
 */
#include "LiveSample.h"

#include "app/DateTime.h"

#include <QJsonDocument>
#include <QStringList>
#include <cmath>

namespace cli {

namespace {

// The channel is 0 to 3, in the order T1 to T4; every caller here loops c from 0 to 3.
float channelValue(const LiveFrame& frame, int channel)
{
    const float values[] = {frame.T1, frame.T2, frame.T3, frame.T4};
    return values[channel];
}

bool hasReading(const LiveFrame& frame, int channel)
{
    // A NaN or infinite value means the meter sent no reading for that channel.
    return std::isfinite(channelValue(frame, channel));
}

// A reading as the meter shows it: one decimal.
QString shownValue(const LiveFrame& frame, int channel)
{
    return QString::number(double(channelValue(frame, channel)), 'f', 1);
}

QString unit(const LiveFrame& frame)
{
    return frame.Celsius ? QStringLiteral("C") : QStringLiteral("F");
}

} // namespace

LiveSample makeSample(TDateTime tick, const LiveFrame& frame)
{
    return {DateTime::momentOf(tick), frame};
}

QJsonObject sampleJson(const LiveSample& sample)
{
    QJsonObject object{{QStringLiteral("time"), DateTime::isoText(sample.time)}};
    for (int c = 0; c < 4; ++c) {
        QJsonValue value;  // null: no reading
        // Over-range is tested before hasReading, so an OL channel gives "OL" whatever float it
        // carries.
        if (sample.frame.overRange(c))
            value = QStringLiteral("OL");
        else if (hasReading(sample.frame, c))
            value = shownValue(sample.frame, c).toDouble();  // 21.5, not 21.500000953674316
        // The key is c + 1, so channel 0 is "T1"; a null value is still inserted, so all four keys
        // are always present.
        object.insert(QStringLiteral("T%1").arg(c + 1), value);
    }
    object.insert(QStringLiteral("unit"), unit(sample.frame));
    object.insert(QStringLiteral("hold"), sample.frame.Hold);
    object.insert(QStringLiteral("rec"), sample.frame.Recording);
    return object;
}

QString jsonLine(const LiveSample& sample)
{
    // Compact leaves out spaces and newlines, so each sample is exactly one line of text.
    return QString::fromUtf8(QJsonDocument(sampleJson(sample)).toJson(QJsonDocument::Compact));
}

QString csvHeading()
{
    return QStringLiteral("time,T1,T2,T3,T4,unit");
}

QString csvLine(const LiveSample& sample)
{
    QStringList fields{DateTime::isoText(sample.time)};
    for (int c = 0; c < 4; ++c) {
        if (sample.frame.overRange(c))
            fields << QStringLiteral("OL");
        else
            fields << (hasReading(sample.frame, c) ? shownValue(sample.frame, c) : QString());
    }
    fields << unit(sample.frame);
    return fields.join(QLatin1Char(','));
}

QString influxLine(const LiveSample& sample, const QString& meterId)
{
    // Influx booleans are written as bare lowercase words.
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    QStringList fields;
    for (int c = 0; c < 4; ++c) {
        // Both OL and a missing reading are skipped here, unlike JSON and CSV, which keep a place
        // for them.
        if (!sample.frame.overRange(c) && hasReading(sample.frame, c))
            fields << QStringLiteral("T%1=%2").arg(c + 1).arg(shownValue(sample.frame, c));
    }
    fields << QStringLiteral("unit=\"%1\"").arg(unit(sample.frame)) << QStringLiteral("hold=") + flag(sample.frame.Hold)
           << QStringLiteral("rec=") + flag(sample.frame.Recording);
    // The first arg fills %1 and %2, and the second fills %3; a moment of 1000 ms after 1970
    // becomes 1000000000 ns.
    return QStringLiteral("tq612,meter=%1 %2 %3")
        .arg(meterId, fields.join(QLatin1Char(',')))
        .arg(sample.time.toMSecsSinceEpoch() * 1000000);
}

} // namespace cli
