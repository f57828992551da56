#pragma once
// ComboBoxDeviceName as a mirror of the link's port list: its entries and
// selection follow the model quietly (the link choosing a port is not the
// user changing it); what the user picks or types goes to the link as a
// port change.

#include <QObject>

class MeterLink;
class QComboBox;

class PortListCombo : public QObject {
    Q_OBJECT
public:
    PortListCombo(QComboBox& box, MeterLink& link, QObject* parent = nullptr);

private:
    void showPorts();
    void showSelection(int index);

    QComboBox& box;
    MeterLink& link;
};
