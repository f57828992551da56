#pragma once
// The port's line settings as the terminal interface spells them.

#include "link/ComPort.h"

#include <termios.h>

namespace TermiosValues {

// B0 for a rate the terminal interface has no constant for (brDefault).
speed_t speedOf(TBaudRate rate);
// CS8 unless five, six or seven bits are asked for.
tcflag_t sizeOf(TDataBits bits);

} // namespace TermiosValues
