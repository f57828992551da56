#pragma once
// The serial ports the user can choose from and the one selected: the model
// behind the main window's port list. The link selects and removes entries;
// a view mirrors it. Selecting here is never the user changing the port.

#include <QObject>
#include <QStringList>

class PortList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setPorts(const QStringList& ports);
    void append(const QString& port);
    void remove(int index);
    // Selects entry `index`; an index outside the list selects none (-1).
    void select(int index);

    const QStringList& ports() const { return entries; }
    int count() const { return int(entries.size()); }
    QString text(int index) const { return entries.value(index); }
    int indexOf(const QString& text) const { return int(entries.indexOf(text)); }
    int selected() const { return current; }

signals:
    // Entries were set, added or removed (the selection may have moved with them).
    void portsChanged();
    void selectionChanged(int index);

private:
    QStringList entries;
    int current = -1;
};
