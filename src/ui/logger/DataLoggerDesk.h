#pragma once
// The data logger's work in the program: the memory image parsed into the
// data set model, the scratch file, collection files, the DataLogger window
// with its grid of data sets, and the Load command that fills them.

#include "logger/DataSetParser.h"
#include "logger/LoadCommand.h"
#include "logger/LoadUser.h"
#include "logger/LoggerLink.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class ChildWindows;
class DataSetModel;
class GraphHost;
class MeterLink;
class QTimer;
class QWidget;
class TfrmGraph;

class DataLoggerDesk : public QObject {
    Q_OBJECT
public:
    // What the desk works with; all of it belongs to the program and outlives the desk.
    struct Ties {
        ChildWindows& children;                 // where the DataLogger window opens
        GraphHost& graphs;                      // what a graph window asks of the program
        QWidget& window;                        // the parent of the progress dialog
        MeterLink& link;
        QTimer& mainTimer;
        DataSetModel& dataSets;                 // the data sets shown; replaced by each successful parse
        bool& dataSetsUnsaved;
        const int& meterModel;                  // the model whose image format is parsed
        const QString& documentFolder;          // where the scratch file lives
        QPointer<TfrmGraph>& dataLoggerGraph;   // the DataLogger window; null while closed
    };

    explicit DataLoggerDesk(const Ties& ties);
    ~DataLoggerDesk() override;

    // ---- Data sets -------------------------------------------------------------
    // Parses the model's RawImage by the current MeterModel; on success lists the
    // data sets in the DataLogger window. Returns a LoadResult code.
    int ParseImage();
    // Writes the first `count` bytes of the model's RawImage to the scratch file;
    // a failure is shown to the user and gives false.
    bool WriteScratchFile(int count);
    // "Fixed the error ": keeps the data sets before the bad one of the last
    // parse, as if only they had been loaded (the Load command marks them
    // unsaved). Returns a LoadResult code.
    int KeepGoodDataSets();
    // False when the collection file was not written.
    bool SaveCollection();
    void OpenCollection();
    // Reads a collection file into the model; false (after telling the user)
    // when the file cannot be read or holds no valid data sets.
    bool OpenCollectionFile(const QString& path);
    // Names the collection file the DataLogger window shows in its caption (none: plain "DataLogger").
    void nameDataLoggerWindow(const QString& collectionFile);

    // ---- The DataLogger window ---------------------------------------------------
    // Creates the DataLogger window, or shows the one that exists in its
    // normal state; sets the program's DataLoggerGraph.
    TfrmGraph* ShowDataLoggerGraph();
    // Lists the model's data sets in the DataLogger window's grid.
    void FillDataSetsGrid();
    // Draws the data set of the grid's selected row.
    void Grid2Click();
    // Draws data set k (from 0) of the model in the DataLogger window.
    void DrawDataSet(int k);

    // ---- The Load command ----------------------------------------------------------
    // A load may be running while messages are processed, so the DataLogger
    // window asks first.
    void LoadData1Click();
    bool DataLoggerLoading() const;
    // What the Load command works through.
    std::unique_ptr<LoggerLink> DataLoggerLink;
    std::unique_ptr<DataSetParser> DataLoggerDataSets;
    std::unique_ptr<LoadUser> DataLoggerUser;
    std::unique_ptr<LoadCommand> DataLoggerLoad;

signals:
    // Data set k is drawn in the DataLogger window.
    void dataSetDrawn(int k);

private:
    QString dialogFolder() const;

    Ties t;
};
