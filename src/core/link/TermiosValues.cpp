/*
 * Maps the port's enum line settings to the terminal interface's constants.
 */
#include "link/TermiosValues.h"

namespace TermiosValues {

speed_t speedOf(TBaudRate rate)
{
    switch (rate) {
    case TBaudRate::br50: return B50;
    case TBaudRate::br75: return B75;
    case TBaudRate::br110: return B110;
    case TBaudRate::br150: return B150;
    case TBaudRate::br300: return B300;
    case TBaudRate::br600: return B600;
    case TBaudRate::br1200: return B1200;
    case TBaudRate::br1800: return B1800;
    case TBaudRate::br2400: return B2400;
    case TBaudRate::br4800: return B4800;
    case TBaudRate::br9600: return B9600;
    case TBaudRate::br19200: return B19200;
    case TBaudRate::br38400: return B38400;
    case TBaudRate::br57600: return B57600;
    case TBaudRate::br115200: return B115200;
    case TBaudRate::br230400: return B230400;
    case TBaudRate::brDefault: break;
    }
    // brDefault, and any value the switch has no case for, ends here as B0.
    return B0;
}

tcflag_t sizeOf(TDataBits bits)
{
    switch (bits) {
    case TDataBits::db5: return CS5;
    case TDataBits::db6: return CS6;
    case TDataBits::db7: return CS7;
    // db8 and any other value give eight bits, so an unexpected enum value still yields a valid
    // size mask.
    default: return CS8;
    }
}

} // namespace TermiosValues
