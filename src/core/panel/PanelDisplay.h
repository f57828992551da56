#pragma once
// What the meter's display shows, and how each live frame changes it. The
// front panel paints this description; a screen reader reads it as text.

#include "link/LiveFrame.h"

#include <QString>
#include <array>

struct PanelDisplay {
    // The four rows, T1 at the top: a channel's name and its value.
    std::array<QString, 4> names{QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"),
                                 QStringLiteral("T4")};
    std::array<QString, 4> values{QString(EmptyValue), QString(EmptyValue), QString(EmptyValue),
                                  QString(EmptyValue)};
    // The unit mark beside each row's value: °C, °F or neither.
    std::array<bool, 4> celsius{};
    std::array<bool, 4> fahrenheit{};

    // The mode marks. In the MAX-and-MIN mode MAX and MIN blink: the blinking
    // shows and hides them, a frame leaves them as they are.
    bool max = false;
    bool min = false;
    bool avg = false;
    bool maxMinBlinking = false;

    bool hold = false;
    bool rec = false;
    bool full = false;      // the meter's memory is full
    bool autoOff = false;   // the meter switches itself off when idle
    int battery = 3;        // 0 (empty) to 3 (full)

    // What a row shows before the first frame.
    static constexpr QLatin1String EmptyValue{"-------"};

    // The display after `frame`. `previousHold` is the HOLD bit of the frame
    // before it: the rows freeze from the second held frame on, the marks do not.
    PanelDisplay after(const LiveFrame& frame, bool previousHold) const;

    // As a screen reader reads it: "T1 23.4 °C, T2 10.0, ..., HOLD, REC".
    QString spoken() const;

    bool operator==(const PanelDisplay&) const = default;
};

// The spoken name of a mark's picture: "DEGC" is "°C", "AUTOOFF" is
// "Auto power off", the others are read as they are written.
QString spokenMark(const QString& picture);
