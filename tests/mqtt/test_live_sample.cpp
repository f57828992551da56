// The sample object every output of tq612-cli live is made from: its time
// with its UTC offset (the way from a tick to it is in tests/app) and its
// readings as JSON values.
#include "live/LiveSample.h"

#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>

TEST(LiveSampleJson, ReadingsAreNumbersOlOrNullAndCsvSaysTheSame)
{
    LiveFrame frame;
    frame.T1 = 21.5f;
    frame.T2 = -3.2f;  // not -3.2000000476837158
    frame.T3 = 1234.5f;
    frame.T4 = std::nanf("");
    frame.OverRange = 0b0100;  // T3 beyond the range
    frame.Celsius = false;
    frame.Hold = true;
    const cli::LiveSample sample{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, -5 * 3600), frame};
    EXPECT_EQ(cli::jsonLine(sample).toStdString(), "{\"T1\":21.5,\"T2\":-3.2,\"T3\":\"OL\",\"T4\":null,\"hold\":true,"
                                                   "\"rec\":false,\"time\":\"2026-01-02T03:04:05-05:00\",\"unit\":\"F\"}");
    EXPECT_EQ(cli::csvLine(sample).toStdString(), "2026-01-02T03:04:05-05:00,21.5,-3.2,OL,,F");
}
