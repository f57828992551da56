// The data logger's work in the program: data sets, collection files, the
// DataLogger window and the Load command's wiring.
#include "logger/DataLoggerDesk.h"

#include "app/AppPaths.h"
#include "app/Clock.h"
#include "app/Regional.h"
#include "chart/ChartTypes.h"
#include "chart/PESGraph.h"
#include "graph/GraphHost.h"
#include "graph/UGraph.h"
#include "graph/UGraphStatistics.h"
#include "logger/CollectionFile.h"
#include "logger/DataSetModel.h"
#include "logger/DataSetTable.h"
#include "logger/DataSetsGrid.h"
#include "logger/ErrorDialogUser.h"
#include "logger/LoadResult.h"
#include "logger/MeterLoggerLink.h"
#include "logger/RetrievingProgress.h"
#include "logger/WaitCursor.h"
#include "mdi/ChildPlacement.h"
#include "mdi/ChildWindows.h"
#include "prompts/Prompts.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <utility>

namespace {

// The Load command's way to the data set model and the DataLogger window. The
// model parses and keeps `RawImage`, which holds the image only while it is used.
class DeskDataSets : public DataSetParser {
public:
    // Keeps references to the desk and to the program's data set model; the desk owns this object
    // through DataLoggerDataSets, and the model comes from Ties, so both outlive it.
    DeskDataSets(DataLoggerDesk& desk, DataSetModel& model) : desk(desk), model(model) {}

    // Creates the DataLogger window or restores the open one to its normal state.
    void showDataLoggerWindow() override { desk.ShowDataLoggerGraph(); }
    // The image sits in the model's RawImage only for this call: the desk parses whatever RawImage
    // holds, and the result is taken before `loaded` is destroyed and clears it.
    int ParseImage(const QByteArray& image) override
    {
        const ImageInModel loaded(model, image);
        return desk.ParseImage();
    }
    bool WriteScratchFile(const QByteArray& image) override
    {
        const ImageInModel loaded(model, image);
        // The whole image is written, since ImageLength was just set to its size.
        return desk.WriteScratchFile(model.ImageLength);
    }
    // Unlike the two calls above, the desk sets and clears RawImage itself here, from the part of
    // the last image before its bad data set.
    int KeepGoodDataSets() override { return desk.KeepGoodDataSets(); }
    // The Load command counts data sets from 1 and the desk from 0, so number 1 draws set 0.
    void drawDataSet(int number) override { desk.DrawDataSet(number - 1); }

private:
    // RawImage and ImageLength hold `image` for the lifetime of this object.
    class ImageInModel {
    public:
        // For a 4096-byte image, RawImage gets those bytes and ImageLength becomes 4096; only
        // RawImage is cleared on destruction, so ImageLength keeps the last length.
        ImageInModel(DataSetModel& model, const QByteArray& image) : model(model)
        {
            model.RawImage = image;
            model.ImageLength = int(image.size());
        }
        ~ImageInModel() { model.RawImage.clear(); }
        // Without copying, no second object can clear RawImage while the first one still needs it.
        ImageInModel(const ImageInModel&) = delete;
        ImageInModel& operator=(const ImageInModel&) = delete;

    private:
        DataSetModel& model;
    };

    DataLoggerDesk& desk;
    DataSetModel& model;
};

} // namespace

// The link, the data set adapter and the user must exist before the LoadCommand, which is given
// references to all three.
DataLoggerDesk::DataLoggerDesk(const Ties& ties)
    : t(ties)
{
    DataLoggerLink = std::make_unique<MeterLoggerLink>(t.link, t.mainTimer);
    DataLoggerDataSets = std::make_unique<DeskDataSets>(*this, t.dataSets);
    DataLoggerUser = std::make_unique<ErrorDialogUser>();
    LoadCommand::Hooks hooks;
    // The dialog takes the number of bytes to transfer and is parented to the program's window.
    hooks.openProgress = [this](int total) { return openRetrievingProgress(total, &t.window); };
    // A download that replaces the data sets resets the caption to the plain window name.
    hooks.markDataSetsUnsaved = [this] {
        t.dataSetsUnsaved = true;
        nameDataLoggerWindow({});   // fresh from the meter: no file yet
    };
    // The command asks to run `again` 100 ms later; with t.window as the context object, Qt drops
    // the call if that window is destroyed first.
    hooks.defer = [this](std::function<void()> again) { QTimer::singleShot(100, &t.window, std::move(again)); };
    // The command holds the returned WaitCursor for as long as it wants the busy cursor shown.
    hooks.showBusy = [] { return std::make_unique<WaitCursor>(); };
    DataLoggerLoad = std::make_unique<LoadCommand>(*DataLoggerLink, *DataLoggerDataSets, *DataLoggerUser,
                                                   std::move(hooks));
}

// Members are destroyed in reverse order of declaration, so DataLoggerLoad is destroyed before the
// link, adapter and user it refers to.
DataLoggerDesk::~DataLoggerDesk() = default;

QString DataLoggerDesk::dialogFolder() const
{
    return AppPaths::dialogFolder(t.documentFolder);
}

// ---- Data sets -------------------------------------------------------------------

int DataLoggerDesk::ParseImage()
{
    // On a failed parse the grid keeps its old rows; only a successful parse refills it. The code
    // is passed on either way.
    const int code = t.dataSets.ParseImage(t.meterModel);
    if (code == LoadResult::Success)
        FillDataSetsGrid();
    return code;
}

// `count` bytes of RawImage go to the scratch file in the document folder; a returned error means
// the write failed.
bool DataLoggerDesk::WriteScratchFile(int count)
{
    const auto error = t.dataSets.WriteScratchFile(count, t.documentFolder);
    if (!error)
        return true;
    // An older scratch file belongs to other data sets: a later Save must not copy it.
    QFile::remove(DataSetModel::scratchFilePath(t.documentFolder));
    // The user is told here, so callers only act on the false result.
    Prompts::current().warning(*error);
    return false;
}

// An empty result means no good data set comes before the bad one, and the model is left as it
// was. Otherwise the kept bytes are parsed and written, and set 0 is drawn.
int DataLoggerDesk::KeepGoodDataSets()
{
    DataSetModel& model = t.dataSets;
    const QByteArray kept = model.imageBeforeBadDataSet();
    if (kept.isEmpty())
        return LoadResult::DataError;
    model.RawImage = kept;
    model.ImageLength = static_cast<int>(kept.size());
    // This parse refills the grid with only the kept data sets.
    int code = ParseImage();
    if (code == LoadResult::Success) {
        if (WriteScratchFile(model.ImageLength))
            DrawDataSet(0);
        else
            code = LoadResult::ScratchFileError;
    }
    // Every path after the kept bytes were installed ends here, so the model never keeps the
    // image.
    model.RawImage.clear();
    return code;
}

// The collection file is a copy of the scratch file, not of the model. Cancelling the file dialog
// returns false and leaves the unsaved flag as it was.
bool DataLoggerDesk::SaveCollection()
{
    FileDialogRequest request;
    request.directory = dialogFolder();
    request.filter = CollectionFile::SaveFilter;
    request.defaultSuffix = CollectionFile::DefaultExtension;
    const QString name = Prompts::current().saveFileName(request);
    if (name.isEmpty())
        return false;
    const QString scratch = DataSetModel::scratchFilePath(t.documentFolder);
    const auto result = CollectionFile::copyScratchFile(scratch, name);
    if (result.outcome == CollectionFile::CopyResult::Failed) {
        // The data sets are still only in the scratch file: keep them marked unsaved.
        Prompts::current().warning(QStringLiteral("Can not save the data sets to ") + result.error);
        return false;
    }
    if (result.outcome == CollectionFile::CopyResult::NoScratchFile) {
        // Nothing was written, so nothing counts as saved: the close question still comes.
        Prompts::current().warning(QStringLiteral("Can not save the data sets: the downloaded data (") + scratch
                                   + QStringLiteral(") is gone"));
        return false;
    }
    // Only a completed copy clears the flag and puts the file's name into the caption.
    t.dataSetsUnsaved = false;
    nameDataLoggerWindow(name);
    return true;
}

// For the path "/data/run1.col" the title becomes the caption, " - " and "run1.col"; no window
// means there is nothing to name.
void DataLoggerDesk::nameDataLoggerWindow(const QString& collectionFile)
{
    // The window says which collection it shows; a fresh download names none.
    if (!t.dataLoggerGraph)
        return;
    const QString caption = QString::fromLatin1(TfrmGraph::DataLoggerCaption);
    t.dataLoggerGraph->setWindowTitle(collectionFile.isEmpty()
                                          ? caption
                                          : caption + QStringLiteral(" - ") + QFileInfo(collectionFile).fileName());
}

void DataLoggerDesk::OpenCollection()
{
    // The window is shown before the dialog, so it stays open even when the user cancels.
    ShowDataLoggerGraph();
    FileDialogRequest request;
    request.directory = dialogFolder();
    request.filter = CollectionFile::OpenFilter;
    request.defaultSuffix = CollectionFile::DefaultExtension;
    const QString name = Prompts::current().openFileName(request);
    if (name.isEmpty())
        return;
    OpenCollectionFile(name);
}

// A read error is reported and nothing in the model changes. An empty file counts as invalid
// without being parsed.
bool DataLoggerDesk::OpenCollectionFile(const QString& path)
{
    const auto file = CollectionFile::read(path);
    if (!file.error.isEmpty()) {
        Prompts::current().information(QStringLiteral("Can not open ") + file.error);
        return false;
    }
    t.dataSets.RawImage = file.bytes;
    // With the window closed, ParseImage and DrawDataSet skip the grid and the chart; only the
    // model and the scratch file change.
    const bool parsed = !file.bytes.isEmpty() && ParseImage() == LoadResult::Success;
    if (parsed) {
        // A failed write has already been reported, and the opened data sets are still drawn.
        WriteScratchFile(static_cast<int>(file.bytes.size()));
        DrawDataSet(0);
        nameDataLoggerWindow(path);
    } else
        Prompts::current().information(path + QStringLiteral(" is not a valid data set collection file."));
    // RawImage is cleared on both outcomes, as ImageInModel does for the Load command.
    t.dataSets.RawImage.clear();
    return parsed;
}

// ---- The DataLogger window ---------------------------------------------------------

TfrmGraph* DataLoggerDesk::ShowDataLoggerGraph()
{
    // t.dataLoggerGraph is a QPointer, so a closed and deleted window reads as null here and a new
    // one is built.
    if (t.dataLoggerGraph) {
        if (QWidget* sub = t.dataLoggerGraph->parentWidget())
            sub->showNormal();
        return t.dataLoggerGraph;
    }
    auto* graph = new TfrmGraph(t.graphs, GraphRole::DataLogger);
    t.dataLoggerGraph = graph;
    // A key that moves to another row draws the chosen data set, and so does
    // a click. A click on another row moves the current row first, in the
    // same mouse press (before the selection follows): that press then draws
    // nothing more.
    QTableWidget* grid = graph->Grid2;
    // Shared by both lambdas below, and kept alive by them after this function returns.
    auto rowJustMoved = std::make_shared<bool>(false);
    // A row with no data set, such as the blank row of an empty grid, draws nothing.
    const auto drawRow = [this, grid](int row) {
        if (const auto k = DataSetsGrid::dataSetAt(*grid, row))
            DrawDataSet(*k);
    };
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this, drawRow, rowJustMoved](int row, int, int previousRow, int) {
                // A move to another column of the same row is not a new data set.
                if (row == previousRow)
                    return;
                drawRow(row);
                *rowJustMoved = true;
                // The flag clears on the next pass of the event loop, so a key move cannot swallow
                // a later click.
                QTimer::singleShot(0, this, [rowJustMoved] { *rowJustMoved = false; });
            });
    connect(grid, &QTableWidget::cellPressed, this, [drawRow, rowJustMoved](int row, int) {
        // If a row move just drew this set, the press only clears the flag. A press on the current
        // row redraws its set.
        if (!std::exchange(*rowJustMoved, false))
            drawRow(row);
    });
    // The drawn data set's numbers, as its saved text file would show them.
    auto* btnTable = new QPushButton(QStringLiteral("Table"), graph->pnlDataSets);
    btnTable->setObjectName(QStringLiteral("btnTable"));
    btnTable->setToolTip(QStringLiteral("Show the drawn data set's readings in a table"));
    // pnlDataSets must already have a layout, or this call dereferences null.
    graph->pnlDataSets->layout()->addWidget(btnTable);
    connect(btnTable, &QPushButton::clicked, this, [this] {
        if (t.dataLoggerGraph)
            OpenDataSetTable(*t.dataLoggerGraph);
    });

    QMdiSubWindow* sub = t.children.addChild(graph);
    const QSize client = t.children.childArea().viewport()->size();
    // A 1000×700 viewport gives 1000×640; the height never goes below 200, so a 240-high viewport
    // still asks for 200.
    ChildPlacement::placeBesidePanel(*sub, QSize(client.width(), std::max(client.height() - 60, 200)));
    const TDateTime now = DateTime::fromQDateTime(Clock::current().now());
    // Until a data set is drawn, the chart's time axis runs from now to 500 seconds later.
    PrepareGraph(*graph->PESGraph1, 1, 130, 30, now + 500 * DateTime::OneSecond, now, 500);
    sub->showNormal();
    return graph;
}

void DataLoggerDesk::FillDataSetsGrid()
{
    if (!t.dataLoggerGraph)
        return;
    QTableWidget& grid = *t.dataLoggerGraph->Grid2;
    // Filling selects row 0, which would fire currentCellChanged and draw. The blocker stops that,
    // and callers draw the set they want.
    const QSignalBlocker quiet(grid);  // filling draws nothing; the caller draws
    DataSetsGrid::fill(grid, t.dataSets);
}

void DataLoggerDesk::Grid2Click()
{
    if (!t.dataLoggerGraph)
        return;
    if (const auto k = DataSetsGrid::selectedDataSet(*t.dataLoggerGraph->Grid2))
        DrawDataSet(*k);
}

void DataLoggerDesk::DrawDataSet(int k)
{
    TfrmGraph* graph = t.dataLoggerGraph;
    const DataSetModel& model = t.dataSets;
    // An out-of-range k, or a closed window, draws nothing and emits no signal.
    if (!graph || k < 0 || k >= model.dataSetCount())
        return;
    const int first = model.firstReadingIndex(k);
    const int n = model.RecordCounts[k];
    const int interval = model.IntervalSecs[k];
    const TDateTime start = model.StartTimes[k];
    // n is made double first, so n times interval is not multiplied in int. For 120 records 30 s
    // apart, the end is start + 3600 s.
    const TDateTime end = start + double(n) * interval * DateTime::OneSecond;

    PESGraph& chart = *graph->PESGraph1;
    PrepareGraph(chart, 4, 100, -20, end, start, n);
    graph->updateToolsForLayout();
    // Each record has four entries, starting at `first` in both arrays, so 4·n points are loaded.
    chart.loadXDataII(model.ReadingTimes.data() + first, 4 * qsizetype(n));
    chart.loadYData(model.Readings.data() + first, 4 * qsizetype(n));
    ComputeGraphStatistics(*graph);

    graph->txtStartTime->setText(Regional::dateTimeText(start));
    {
        const QSignalBlocker quiet1(graph->ComboBox1);
        const QSignalBlocker quiet2(graph->ComboBox2);
        // The combo boxes show minutes and seconds by index, so 90 s selects index 1 and index 30;
        // the blockers keep their change handlers from running.
        graph->ComboBox1->setCurrentIndex(interval / 60);
        graph->ComboBox2->setCurrentIndex(interval % 60);
    }
    graph->txtDataNo->setText(QString::number(n));

    chart.PEactions(sgUndoZoom);
    chart.redraw();
    // Emitted only after the chart, start time, rate and count show set k.
    emit dataSetDrawn(k);
}

// ---- The Load command --------------------------------------------------------------

void DataLoggerDesk::LoadData1Click()
{
    DataLoggerLoad->LoadData1Click();
}

bool DataLoggerDesk::DataLoggerLoading() const
{
    // True only while the command reports that a load is running.
    return DataLoggerLoad && DataLoggerLoad->running();
}
