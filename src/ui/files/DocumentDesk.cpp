// Open and Save, chosen by the active child window and the choice dialog, and
// how the program answers its graph windows.
#include "files/DocumentDesk.h"

#include "app/AppPaths.h"
#include "app/Regional.h"
#include "app/Settings.h"
#include "app/TimeSlice.h"
#include "chart/PESGraph.h"
#include "files/OpenGraphFile.h"
#include "files/SaveAsText.h"
#include "files/SaveGraph.h"
#include "files/TableTextReader.h"
#include "files/UOpenSave.h"
#include "graph/UGraph.h"
#include "logger/DataLoggerDesk.h"
#include "logger/UList.h"
#include "mdi/ChildWindows.h"
#include "prompts/Prompts.h"
#include "prompts/UScope.h"
#include "realtime/RealTimeSession.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMessageBox>

namespace {

bool decimalComma()
{
    return Regional::decimalPoint() == QLatin1Char(',');
}

} // namespace

QString DocumentDesk::dialogFolder() const
{
    return AppPaths::dialogFolder(t.documentFolder);
}

// ---- Save and Open -------------------------------------------------------------------

bool DocumentDesk::SaveChild(QWidget* child)
{
    if (auto* list = qobject_cast<TfrmList*>(child))
        return SaveGridAsText(*list, t.documentFolder);
    auto* graph = qobject_cast<TfrmGraph*>(child);
    if (!graph)
        return false;
    if (graph == t.dataLoggerGraph) {
        TfrmOpenSave choice(&t.window);
        choice.setUpForSave();
        const int result = Prompts::current().exec(choice);
        if (result == TfrmOpenSave::OpenSets)
            return t.dataLogger.SaveCollection();
        if (result == TfrmOpenSave::OpenSingleSet)
            return saveGraph(*graph->PESGraph1);
        return false;
    }
    if (!saveGraph(*graph->PESGraph1))
        return false;
    // A saved real-time graph counts as saved, as the close question's save does.
    if (graph == t.realTimeGraph)
        t.session.samplesSaved();
    return true;
}

void DocumentDesk::Open1Click()
{
    TfrmOpenSave choice(&t.window);
    choice.setUpForOpen(decimalComma());
    const int result = Prompts::current().exec(choice);
    if (result == TfrmOpenSave::OpenSets)
        t.dataLogger.OpenCollection();
    else if (result == TfrmOpenSave::OpenSingleSet)
        OpenSingleFile();
}

void DocumentDesk::OpenSingleFile()
{
    FileDialogRequest request;
    request.directory = dialogFolder();
    request.filter = decimalComma()
        ? QStringLiteral("Graph file(*.ghf,only for TQ612)|*.GHF|TXT file(*.txt,data seperated by tab)|*.TXT")
        : QStringLiteral("Graph file(*.ghf,only for TQ612)|*.GHF|TXT file(*.txt,data seperated by tab)|*.TXT"
                         "|EXCEL file format(*.CSV,seperated by comma)|*.CSV");
    request.defaultSuffix = QStringLiteral("ghf");
    const QString name = Prompts::current().openFileName(request);
    if (name.isEmpty())
        return;
    const QString ext = QFileInfo(name).suffix().toLower();
    if (ext == QLatin1String("ghf"))
        OpenGraphFile(name);
    else if (ext == QLatin1String("csv"))
        OpenTextFile(name, QLatin1Char(','));
    else if (ext == QLatin1String("txt"))
        OpenTextFile(name, QLatin1Char('\t'));
}

TfrmList* DocumentDesk::OpenTextFile(const QString& path, QChar separator)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;  // as when the file was never chosen

    TableRows rows;
    bool cancelled = false;
    {
        const auto progress = TfrmScope::openDialog(&t.window);
        progress->show();
        // The count shows and Cancel is served once per time slice; Cancel
        // stops before the next line and the rows read so far stay.
        TimeSlice slice;
        TableTextReader::read(file, separator, rows, [&](int k) {
            cancelled = progress->cancelled();
            if (cancelled)
                return false;
            if (slice.due()) {
                progress->setLinesRead(k);
                QApplication::processEvents();
            }
            return true;
        });
    }
    if (rows.isEmpty()) {
        // A note or a picture named .txt: say so rather than show an empty table.
        if (!cancelled)
            Prompts::current().information(
                QStringLiteral("%1 holds no data lines TQ612 can read.").arg(QDir::toNativeSeparators(path)));
        return nullptr;
    }
    auto* list = new TfrmList(std::move(rows));
    list->setWindowTitle(path);
    QMdiSubWindow* frame = addChild(list);
    list->placeIn(*frame, t.children.childArea());
    frame->show();
    return list;
}

TfrmGraph* DocumentDesk::OpenGraphFile(const QString& path)
{
    return ::OpenGraphFile(*this, path);
}

// ---- What the graph windows ask ------------------------------------------------------

int DocumentDesk::annotationColor() const
{
    return t.settings.AnnoColor;
}

void DocumentDesk::setAnnotationColor(int color)
{
    t.settings.AnnoColor = color;
}

QMdiSubWindow* DocumentDesk::addChild(QWidget* child)
{
    return t.children.addChild(child);
}

bool DocumentDesk::saveGraph(PESGraph& chart)
{
    return SaveGraph(chart, t.documentFolder, SaveDialog1FilterIndex);
}

bool DocumentDesk::graphMayClose(TfrmGraph& graph)
{
    const bool isDataLogger = &graph == t.dataLoggerGraph;
    // A running load parses into the DataLogger window and draws in it.
    if (isDataLogger && t.dataLogger.DataLoggerLoading())
        return false;
    if (t.dataSetsUnsaved && isDataLogger) {
        const auto answer = Prompts::current().confirm(QStringLiteral("Save DataLogger Data ?"),
                                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return false;
        // A save that was cancelled or failed keeps the window and its data.
        if (answer == QMessageBox::Yes && !SaveChild(&graph))
            return false;
        t.dataSetsUnsaved = false;
    }
    if (t.session.RealTimeUnsaved() && graph.role() == GraphRole::RealTime) {
        const auto answer = Prompts::current().confirm(QStringLiteral("Save Real-Time Graph ?"),
                                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return false;
        // A save that was cancelled or failed keeps the window, its samples and
        // their recovery file.
        if (answer == QMessageBox::Yes) {
            if (!saveGraph(*graph.PESGraph1))
                return false;
            t.session.samplesSaved();
        }
        t.session.setRealTimeUnsaved(false);
    }
    return true;
}

void DocumentDesk::graphClosing(TfrmGraph& graph)
{
    // Only the DataLogger window's closing ends its data sets: another graph
    // closing must not let them go later without the question.
    if (t.dataLoggerGraph == &graph) {
        t.dataSetsUnsaved = false;
        t.dataLoggerGraph = nullptr;
    }
}
