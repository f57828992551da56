/*
 * Takes the extensions out of a "Text|*.EXT" filter and, when the user switches type in the save
 * dialog, gives the typed name and the dialog's default suffix the new extension;
 * Prompts::saveFileName connects SaveDialog1TypeChange to the dialog's filterSelected signal.
 */
#include "prompts/SaveDialogType.h"

#include <QFileDialog>
#include <QFileInfo>

namespace SaveDialogType {

QStringList filterExtensions(const QString& filter)
{
    static const QLatin1String pattern("*.");
    QStringList extensions;
    QStringView rest(filter);
    // Each pass skips two "*." marks and takes the four characters after the second, the dot and
    // three letters: "Graph (*.GHF)|*.GHF|Text (*.TXT)|*.TXT" gives ".GHF" and ".TXT".
    while (extensions.size() < 5) {
        // The first "*." is in the type's text, the second one is its pattern.
        qsizetype at = rest.indexOf(pattern);
        if (at < 0)
            break;
        rest = rest.mid(at + 1);
        at = rest.indexOf(pattern);
        if (at < 0)
            break;
        rest = rest.mid(at + 1);
        if (rest.size() < 4)
            break;
        extensions << rest.left(4).toString();
    }
    return extensions;
}

QString nameForType(const QString& fileName, const QString& filter, int filterIndex)
{
    const QStringList extensions = filterExtensions(filter);
    if (filterIndex < 1 || filterIndex > extensions.size())
        return {};
    const QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty())
        return {};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot is not an extension, so ".ghf" keeps its whole name as stem. Example:
    // "/data/run1.GHF" with type 2 of the filter above gives "run1.txt".
    const QString stem = dot > 0 ? name.left(dot) : name;
    return stem + extensions[filterIndex - 1].toLower();
}

void SaveDialog1TypeChange(QFileDialog& dialog, const QString& filter, int filterIndex)
{
    const QStringList extensions = filterExtensions(filter);
    if (filterIndex >= 1 && filterIndex <= extensions.size())
        dialog.setDefaultSuffix(extensions[filterIndex - 1].mid(1).toLower());
    const QStringList typed = dialog.selectedFiles();
    // With nothing typed, selectedFiles gives the current folder, which must not be renamed.
    if (typed.isEmpty() || QFileInfo(typed.constFirst()).isDir())
        return;  // no name in the box yet
    const QString renamed = nameForType(typed.constFirst(), filter, filterIndex);
    if (!renamed.isEmpty())
        dialog.selectFile(renamed);
}

} // namespace SaveDialogType
