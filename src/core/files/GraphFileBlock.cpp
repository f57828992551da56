/*
 * Stores a chart block in a file behind a 4-byte little-endian length, and reads it back.
 * readBlock checks that the file holds as many bytes as the length claims before reading them. The
 * write functions go through CheckedFileWriter, so a failed write leaves any old file unchanged.
 * Each function writes to *error without checking the pointer, so callers must pass one.
 */
#include "files/GraphFileBlock.h"

#include "files/CheckedFileWriter.h"

#include <QFile>
#include <QtEndian>

namespace GraphFile {

std::optional<QByteArray> readBlock(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    char head[4];
    if (file.read(head, 4) != 4) {
        *error = QStringLiteral("the file is too short to be a graph file");
        return std::nullopt;
    }
    const quint32 length = qFromLittleEndian<quint32>(head);
    const qint64 remaining = file.size() - 4;
    // A length of 100 in a 90-byte file leaves 86 bytes after the length and is refused before
    // anything is read; bytes after the block are never read.
    if (qint64(length) > remaining) {
        *error = QStringLiteral("the file ends before its %1 bytes of graph data (only %2 present)")
                     .arg(length).arg(remaining);
        return std::nullopt;
    }
    QByteArray block = file.read(length);
    if (block.size() != qsizetype(length)) {
        *error = file.errorString();
        return std::nullopt;
    }
    return block;
}

namespace {

bool writeFramed(CheckedFileWriter& file, const QByteArray& block)
{
    char head[4];
    qToLittleEndian<quint32>(quint32(block.size()), head);
    return file.open() && file.write(QByteArrayView(head, 4)) && file.write(block);
}

} // namespace

bool writeBlock(const QString& fileName, const QByteArray& block, QString* error)
{
    CheckedFileWriter file(fileName);
    if (writeFramed(file, block) && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

QString writeNewBlock(const std::function<QString(int)>& names, int copies, const QByteArray& block, QString* error)
{
    // The writer is made for names(1) so its temporary lies beside that name; commitAsNew then
    // takes the first free name, and an empty result means failure.
    CheckedFileWriter file(names(1));
    QString name;
    if (writeFramed(file, block))
        name = file.commitAsNew(names, copies);
    if (name.isEmpty())
        *error = file.errorString();
    return name;
}

} // namespace GraphFile
