/*
 * Builds the recovery folder and file names, lists the files of both namings, formats each kind of
 * line, and parses a file back into a Run. Writers append the header lines once, then sample,
 * alarm and saved lines as the run goes. The reader needs the magic line and a well-formed
 * start/points header, or it gives nullopt. After that it reads until the end, the first line
 * without a newline, an empty line, or the first line that is neither a known word, a note nor a
 * well-formed sample, and keeps everything read before that.
 */
#include "realtime/RealTimeRecovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cctype>

namespace RealTimeRecovery {

namespace {

// Compared with the first line after trimming, so trailing spaces or a "\r\n" ending still match.
const QByteArray Magic = QByteArrayLiteral("TQ612 real-time recovery 1");
const QString Prefix = QStringLiteral("RealTimeRecovery");
const QString Suffix = QStringLiteral(".txt");
const QByteArray SavedWord = QByteArrayLiteral("saved");
const QByteArray AlarmWord = QByteArrayLiteral("alarm");

// A line of a word and what follows it, not a sample.
bool isNote(const QByteArray& field)
{
    // Sample lines start with a digit or sign of their time, so a leading letter is what sets a
    // note apart.
    return !field.isEmpty() && std::isalpha(static_cast<unsigned char>(field[0]));
}

std::optional<AlarmMark> alarmOf(const QList<QByteArray>& fields)
{
    // Expected fields: the word, the time, the channel, begin or end, then the text's words; any
    // other shape gives nullopt and the line is skipped.
    if (fields.size() < 4 || (fields[3] != "begin" && fields[3] != "end"))
        return std::nullopt;
    bool okTime = false, okChannel = false;
    AlarmMark mark;
    mark.x = fields[1].toDouble(&okTime);
    mark.subset = fields[2].toInt(&okChannel);
    mark.begins = fields[3] == "begin";
    if (!okTime || !okChannel || mark.subset < 0 || mark.subset > 3)
        return std::nullopt;
    // The text is joined with single spaces; alarmLine writes it simplified, so it reads back as
    // written.
    mark.text = QString::fromUtf8(fields.mid(4).join(' '));
    return mark;
}

QByteArray number(double v, int precision)
{
    // QByteArray::number ignores the locale, so '.' is always the decimal point. Precision 17 is
    // used for doubles and 9 for floats, enough digits for either to read back to the same value.
    return QByteArray::number(v, 'g', precision);
}

} // namespace

QString folder(const QString& documentFolder)
{
    if (documentFolder.isEmpty())
        return {};
    // No separator is added, so `documentFolder` is expected to end with one.
    return documentFolder + QStringLiteral("temp/");
}

QString legacyFileName(const QString& folder)
{
    return folder + Prefix + Suffix;
}

QString runFileName(const QString& folder, TDateTime start, qint64 processId, int copy)
{
    QString name = folder + Prefix + QLatin1Char('-')
        + DateTime::wallText(start, QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-')
        + QString::number(processId);
    // Copy 1 adds nothing; copy 2 of a start and process gives "...-4242-2.txt".
    if (copy > 1)
        name += QLatin1Char('-') + QString::number(copy);
    return name + Suffix;
}

QStringList filesIn(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    QStringList paths;
    // The first pattern matches the single legacy name, the second every per-run name. The list
    // comes sorted by name.
    const QStringList patterns{Prefix + Suffix, Prefix + QStringLiteral("-*") + Suffix};
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::CaseSensitive, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

QByteArray headerLines(TDateTime start, int points)
{
    return Magic + '\n' + "start " + number(start, 17) + " points " + QByteArray::number(points) + '\n';
}

QByteArray sampleLine(TDateTime time, const Readings& readings)
{
    QByteArray line = number(time, 17);
    for (float r : readings)
        line += ' ' + number(r, 9);
    return line + '\n';
}

QByteArray alarmLine(const AlarmMark& mark)
{
    return AlarmWord + ' ' + number(mark.x, 17) + ' ' + QByteArray::number(mark.subset) + ' '
        + (mark.begins ? "begin" : "end") + ' ' + mark.text.simplified().toUtf8() + '\n';
}

QByteArray savedLine(int samples)
{
    return SavedWord + ' ' + QByteArray::number(samples) + '\n';
}

std::optional<Run> read(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return read(file);
}

std::optional<Run> read(QIODevice& file)
{
    if (file.readLine().trimmed() != Magic)
        return std::nullopt;

    Run run;
    // simplified() collapses runs of spaces, so "start  x   points n" still splits into four
    // fields.
    const QList<QByteArray> header = file.readLine().simplified().split(' ');
    if (header.size() != 4 || header[0] != "start" || header[2] != "points")
        return std::nullopt;
    bool okStart = false, okPoints = false;
    run.start = header[1].toDouble(&okStart);
    run.points = header[3].toInt(&okPoints);
    if (!okStart || !okPoints)
        return std::nullopt;

    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // A crash mid-write leaves a last line with no newline; it and anything after are dropped.
        if (!line.endsWith('\n'))
            break;   // the last line was cut short
        // An empty line splits into one empty field, matches nothing below and ends the reading.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A later saved line replaces an earlier one, and a malformed one is ignored.
        if (fields[0] == SavedWord) {
            bool ok = false;
            const int saved = fields.size() == 2 ? fields[1].toInt(&ok) : 0;
            // Clamped to the samples read so far: "saved 10" after seven samples gives 7.
            if (ok && saved >= 0)
                run.saved = std::min(saved, int(run.samples.size()));
            continue;
        }
        if (fields[0] == AlarmWord) {
            if (const auto mark = alarmOf(fields))
                run.marks.push_back(*mark);
            continue;
        }
        if (isNote(fields[0]))
            continue;   // a note of a later version
        // A malformed sample ends the reading; the samples before it stay in the run.
        if (fields.size() != 5)
            break;
        Sample sample;
        bool ok = false;
        sample.time = fields[0].toDouble(&ok);
        // Stops at the first field that is not a number, leaving `ok` false.
        for (int i = 0; ok && i < 4; ++i)
            sample.readings[i] = fields[i + 1].toFloat(&ok);
        if (!ok)
            break;
        run.samples.push_back(sample);
    }
    // A run with a valid header but no samples is still returned; callers check for samples.
    return run;
}

} // namespace RealTimeRecovery
