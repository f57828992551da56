/*
 * Keeps the combo box in step with the link's port list, refilling it on portsChanged and moving
 * its selection on selectionChanged, and sends each user pick or typed text to the link with its
 * index in the box, -1 when unlisted.
 */
#include "app/PortListCombo.h"

#include "link/MeterLink.h"

#include <QComboBox>
#include <QSignalBlocker>

PortListCombo::PortListCombo(QComboBox& comboBox, MeterLink& meterLink, QObject* parent)
    : QObject(parent)
    , box(comboBox)
    , link(meterLink)
{
    // Fills the box once now, since only later changes are signalled.
    showPorts();
    connect(&link.Ports, &PortList::portsChanged, this, &PortListCombo::showPorts);
    connect(&link.Ports, &PortList::selectionChanged, this, &PortListCombo::showSelection);
    // A pick from the list and every keystroke in it change the port.
    connect(&box, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { link.ComboBoxDeviceNameChange(text, box.findText(text)); });
}

void PortListCombo::showPorts()
{
    // Blocking stops clear, addItems and setCurrentIndex from firing currentTextChanged, which
    // would hand the link's own choice back to it as a user change.
    const QSignalBlocker quiet(&box);
    box.clear();
    box.addItems(link.Ports.ports());
    box.setCurrentIndex(link.Ports.selected());
}

void PortListCombo::showSelection(int index)
{
    const QSignalBlocker quiet(&box);
    box.setCurrentIndex(index);
}
