#pragma once
// What state the meter link is in, as the link tells it: searching, a meter
// answering on a port, the link lost, or no meter found (with the ports that
// could not even be opened). Views turn it into their own words.

#include <QList>
#include <QString>

enum class LinkState {
    Searching,  // the start-up probe is asking the ports
    Connected,  // a meter answers on Comm1
    Lost,       // frames stopped coming; the link asks the meter to start again
    NoMeter,    // the probe found no meter
};

// A port the probe could not open: this account may not, or another program holds it.
struct UnopenedPort {
    QString device;
    int errorCode = 0;  // errno of the failed open
};

struct LinkStatus {
    LinkState state = LinkState::Searching;
    QString device;               // Comm1's device
    int model = 0;                // 612 or 618 while Connected, else 0
    QList<UnopenedPort> unopened; // NoMeter: the ports that did not open

    bool online() const { return state == LinkState::Connected; }
    // No meter answers, as far as the link knows (the front panel's "No Connection").
    bool offline() const { return state == LinkState::Lost || state == LinkState::NoMeter; }
};
