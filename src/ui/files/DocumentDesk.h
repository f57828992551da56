#pragma once
// Open and Save, and what every graph window asks of the program: the marks
// they share, the graph save dialog with its last file type, a place among
// the child windows, and the questions before a graph window closes.

#include "graph/GraphHost.h"

#include <QChar>
#include <QPointer>
#include <QString>

struct AppSettings;
class ChildWindows;
class DataLoggerDesk;
class RealTimeSession;
class TfrmList;

class DocumentDesk : public GraphHost {
public:
    // What the desk works with; all of it belongs to the program and outlives the desk.
    struct Ties {
        ChildWindows& children;                 // where opened files show
        QWidget& window;                        // the parent of the dialogs
        AppSettings& settings;                  // AnnoColor
        const QString& documentFolder;
        RealTimeSession& session;               // whether the real-time samples are saved
        DataLoggerDesk& dataLogger;             // collection files, a running load
        bool& dataSetsUnsaved;
        QPointer<TfrmGraph>& realTimeGraph;
        QPointer<TfrmGraph>& dataLoggerGraph;
    };

    explicit DocumentDesk(const Ties& ties) : t(ties) {}

    // File > Open: a collection of data sets, or a single graph or text file.
    void Open1Click();
    // Saves the graph or table window `child` as Save does; false when nothing
    // was written (dialog cancelled, write failed, not a graph or table).
    bool SaveChild(QWidget* child);
    // Reads a TAB- or comma-separated text file into a new table window.
    TfrmList* OpenTextFile(const QString& path, QChar separator);
    // Reads a graph file into a new graph window; null when it cannot be read.
    TfrmGraph* OpenGraphFile(const QString& path);
    // Where the file dialogs start.
    QString dialogFolder() const;

    // GraphHost
    CursorTool cursorTool() const override { return CursorMode; }
    void setCursorTool(CursorTool tool) override { CursorMode = tool; }
    int annotationColor() const override;
    void setAnnotationColor(int color) override;
    int annotationCount() const override { return AnnotationCount; }
    void setAnnotationCount(int count) override { AnnotationCount = count; }
    bool saveGraph(PESGraph& chart) override;
    QMdiSubWindow* addChild(QWidget* child) override;
    bool graphMayClose(TfrmGraph& graph) override;
    void graphClosing(TfrmGraph& graph) override;

private:
    void OpenSingleFile();

    Ties t;
    // Graph marks, shared by all graph windows.
    int AnnotationCount = 3;
    CursorTool CursorMode = CursorTool::Normal;
    // The file type last chosen in the graph save dialog, counted from 1.
    int SaveDialog1FilterIndex = 1;
};
