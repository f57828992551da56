#pragma once
// The framing of a graph file (.ghf): a 4-byte little-endian length N
// followed by the N bytes of the chart's state block.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace GraphFile {

// The state block of a graph file, or nothing with the reason in `error`.
// Reads no more than the file holds, whatever its length field says.
std::optional<QByteArray> readBlock(const QString& fileName, QString* error);
// Writes a state block as a graph file (atomically); false with the reason in `error`.
bool writeBlock(const QString& fileName, const QByteArray& block, QString* error);
// Writes a state block as a new graph file under the first free name of
// names(1) .. names(copies), replacing nothing; returns that name, or empty
// with the reason in `error`.
QString writeNewBlock(const std::function<QString(int)>& names, int copies, const QByteArray& block, QString* error);

} // namespace GraphFile
