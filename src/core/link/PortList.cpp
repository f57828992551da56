/*
 * Edits the entries and keeps the selection on the same entry, announcing each change.
 */
#include "link/PortList.h"

void PortList::setPorts(const QStringList& ports)
{
    entries = ports;
    current = -1;
    emit portsChanged();
}

void PortList::append(const QString& port)
{
    entries.append(port);
    emit portsChanged();
}

void PortList::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    entries.removeAt(index);
    // Removing entry 1 while entry 3 is selected moves the selection to 2.
    if (current == index)
        current = -1;
    else if (current > index)
        --current;
    emit portsChanged();
}

void PortList::select(int index)
{
    current = index >= 0 && index < count() ? index : -1;
    emit selectionChanged(current);
}
