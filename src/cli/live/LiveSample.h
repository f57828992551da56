#pragma once
// One live sample as tq612-cli hands it on: the moment it was taken, with the
// local clock's offset from UTC, and the meter's frame at that moment. Every
// output (csv, jsonl, the broker) is made from it here, so they agree.

#include "app/DateTime.h"
#include "link/LiveFrame.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace cli {

struct LiveSample {
    QDateTime time;  // carries its UTC offset
    LiveFrame frame;
};

// The sample taken on the tick at local time `tick`, at the moment
// DateTime::momentOf names; its time is written as DateTime::isoText.
LiveSample makeSample(TDateTime tick, const LiveFrame& frame);

// {"time":..., "T1".."T4": number, "OL" beyond the range or null without a
// reading, "unit": "C"|"F", "hold": bool, "rec": bool}
QJsonObject sampleJson(const LiveSample& sample);
// The object above on one line.
QString jsonLine(const LiveSample& sample);

QString csvHeading();
QString csvLine(const LiveSample& sample);

// InfluxDB line protocol, nanoseconds since 1970 UTC:
// tq612,meter=<id> T1=21.5,T2=-3.2,T4=30,unit="C",hold=false,rec=false 1796958245000000000
// A channel without a number (OL, no reading) is left out, so each field keeps one type.
// `meterId` is made of letters, digits, '-' and '_'.
QString influxLine(const LiveSample& sample, const QString& meterId);

} // namespace cli
