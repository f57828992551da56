#pragma once
// Counts the frames a meter link decodes, keeping none of them, so that a
// long run measures the link and not a growing list.

#include "link/MeterLink.h"

struct FrameCounter {
    explicit FrameCounter(MeterLink& link)
    {
        QObject::connect(&link, &MeterLink::frameDecoded, [this] { ++frames; });
    }
    int frames = 0;
};
