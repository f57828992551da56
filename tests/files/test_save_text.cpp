// Saving graphs and tables as text: the range question, the lines, the
// separators, and that Cancel or a failed save keeps the old file.
#include "app/Regional.h"
#include "prompts/SaveDialogType.h"
#include "chart/PESGraph.h"
#include "files/SaveAsText.h"
#include "files/SaveGraph.h"
#include "files/TextLines.h"
#include "prompts/UScope.h"
#include "logger/UList.h"
#include "support/FakePrompts.h"
#include "support/ProgressCancel.h"
#include "support/UnwritableFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include "logger/CollectionFile.h"
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>

namespace {

constexpr int PointCount = 12;
// Each point's X is Start plus p seconds, so no recorded point has an X of zero;
// AllStopsAtTheFirstEmptyPoint sets X to 0 to mark points that hold no recording.
const TDateTime Start = DateTime::fromQDateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));

// Each test gets a fresh temporary folder for its files, fake prompts installed for the fixture's
// lifetime, and a chart of 4 subsets by PointCount points filled in SetUp.
class SaveAsText : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakePrompts prompts;
    // Members are built in declaration order, so prompts already exists when scoped takes it.
    ScopedPrompts scoped{prompts};
    PESGraph chart;
    int lastFileType = 1;   // the save dialog's memory of the type chosen

    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before the chart is filled if the temporary folder
        // could not be made.
        ASSERT_TRUE(dir.isValid());
        chart.setSubsets(4);
        chart.setPoints(PointCount);
        for (int p = 0; p < PointCount; ++p)
            for (int s = 0; s < 4; ++s) {
                chart.setXDataII(s, p, x(p));
                chart.setYData(s, p, y(s, p));
            }
    }
    static TDateTime x(int p) { return Start + p * DateTime::OneSecond; }
    // Each subset differs by a half at every point, e.g. subset 3 at point 5 gives 6.5, so a
    // swapped or missing column shows in the written line.
    static float y(int s, int p) { return float(p) + float(s) / 2; }
    // The line of point p (from 0) as the graph writer writes it.
    QString pointLine(int p, QChar separator = '\t') const
    {
        // The expected line is built from the chart's stored values with the writer's own
        // formatter, so these tests check which lines are written and in what order, not the
        // number format; only subset 0's X is used.
        return TextLines::graphLine(chart.XDataII(0, p),
                                    {chart.YData(0, p), chart.YData(1, p), chart.YData(2, p), chart.YData(3, p)},
                                    separator);
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Answers the range question with "&All" or with "&Select" from..to.
    void answerRange(bool all, const QString& from = {}, const QString& to = {})
    {
        // The handler goes onto prompts.dialogs; dynamic_cast to a reference throws std::bad_cast
        // if the dialog is not a TfrmScope.
        prompts.dialogs.push_back([=](QDialog& d) {
            auto& scope = dynamic_cast<TfrmScope&>(d);
            EXPECT_EQ(scope.windowTitle(), QStringLiteral("Save File"));
            if (all) {
                scope.radAll->setChecked(true);
            } else {
                scope.radNo->setChecked(true);
                scope.edtSelFrom->setText(from);
                scope.edtSelTo->setText(to);
            }
            // 1 is the result the range dialog gives for OK (see
            // RangeButtonsAndCloseBoxEndTheQuestion).
            return 1;
        });
    }
    static QStringList lines(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened reads as no lines, the same as an empty file.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(f.readAll());
        // Every line, the last included, must end in CRLF.
        EXPECT_TRUE(text.isEmpty() || text.endsWith(QLatin1String("\r\n")));
        QStringList result = text.split(QStringLiteral("\r\n"));
        // Splitting "a\r\nb\r\n" gives a, b and an empty piece after the final CRLF; dropping it
        // leaves a and b. An empty text splits to one empty piece, which leaves no lines.
        result.removeLast();
        return result;
    }
};

} // namespace

// Bounds are 1-based and the expected first..last are what the saver must make of them: reversed
// bounds are swapped, -4 counts as 4, 0 as 1, and 99 is cut to PointCount.
TEST_F(SaveAsText, GraphRanges)
{
    struct Case { const char* name; bool all; const char* from; const char* to; int first; int last; };
    const Case cases[] = {
        {"all", true, "", "", 1, PointCount},
        {"reversed 10..3", false, "10", "3", 3, 10},
        {"negative -4..7", false, "-4", "7", 4, 7},
        {"from 0", false, "0", "5", 1, 5},
        {"beyond the end", false, "2", "99", 2, PointCount},
    };
    for (const Case& c : cases) {
        // Every case writes the same file, so each check also shows that a save replaces the
        // earlier content.
        const QString file = path("range.txt");
        answerRange(c.all, c.from, c.to);
        EXPECT_TRUE(SaveGraphAsText(chart, file, '\t')) << c.name;
        QStringList expected;
        for (int p = c.first; p <= c.last; ++p)
            expected << pointLine(p - 1);
        EXPECT_EQ(lines(file), expected) << c.name;
    }
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// Non-integer bounds, an empty bound and the lowest int each give the one message "invalid
// integer" and a false result, and must neither create the new file nor touch the existing one.
TEST_F(SaveAsText, BoundThatIsNoWholeNumberWritesNothing)
{
    const QString fresh = path("fresh.txt");
    const QString existing = path("existing.txt");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // The lowest int has no positive counterpart, so it is no bound either.
    for (const auto& [from, to] : {std::pair{"x", "5"}, std::pair{"1.5", "5"}, std::pair{"1", ""},
                                   std::pair{"-2147483648", "5"}, std::pair{"3", "-2147483648"}}) {
        // Each bad pair is tried once against a name that does not exist yet and once against a
        // file holding "old".
        for (const QString& file : {fresh, existing}) {
            // Cleared so the expected one-message list holds only this save's message.
            prompts.messages.clear();
            answerRange(false, from, to);
            EXPECT_FALSE(SaveGraphAsText(chart, file, '\t'));
            EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("invalid integer")}) << from << ".." << to;
        }
    }
    EXPECT_FALSE(QFile::exists(fresh));
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));

    // Cancel in the range question writes nothing and says nothing.
    prompts.messages.clear();
    // No answer is queued for the range question here; the save must fail, create nothing and show
    // no message.
    EXPECT_FALSE(SaveGraphAsText(chart, fresh, '\t'));
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// 2500 and -328 are written as numbers with one decimal, while 2500.1, -328.1 and 9999 are written
// as "OL"; a 0 stays a number.
TEST_F(SaveAsText, ValuesBeyondTheMeterAreOL)
{
    const float values[][4] = {{2500.0f, -328.0f, 0.0f, 0.0f}, {2500.1f, -328.1f, 9999.0f, 0.0f}};
    // Only the first two points are kept; their X values are still the ones SetUp set.
    chart.setPoints(2);
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < 4; ++s)
            chart.setYData(s, p, values[p][s]);
    answerRange(true);
    ASSERT_TRUE(SaveGraphAsText(chart, path("ol.csv"), ','));
    const QStringList written = lines(path("ol.csv"));
    ASSERT_EQ(written.size(), 2);
    // The decimal point follows the regional settings, so the expected text is built from it.
    const QString dp = Regional::decimalPoint();
    // The first two comma-separated fields come before the four readings and are skipped.
    EXPECT_EQ(written[0].split(',').mid(2), (QStringList{"2500" + dp + "0", "-328" + dp + "0", "0" + dp + "0", "0" + dp + "0"}));
    EXPECT_EQ(written[1].split(',').mid(2), (QStringList{"OL", "OL", "OL", "0" + dp + "0"}));
}

TEST_F(SaveAsText, AllStopsAtTheFirstEmptyPoint)
{
    // A real-time graph holds more points than were recorded.
    for (int p = 7; p < PointCount; ++p)
        chart.setXDataII(0, p, 0);
    answerRange(true);
    ASSERT_TRUE(SaveGraphAsText(chart, path("recorded.txt"), '\t'));
    const QStringList written = lines(path("recorded.txt"));
    ASSERT_EQ(written.size(), 7);
    EXPECT_EQ(written.last(), pointLine(6));
}

// Cancel in the progress dialog, at any line up to the last, saves nothing:
// the old file keeps its bytes (or no file appears), nothing partial is left
// beside it, nothing is reported as saved and nothing is shown.
TEST_F(SaveAsText, CancelLeavesTheOldFileOrNoneAndSavesNothing)
{
    // Twelve table rows, numbered from 1, so both the graph and the table cases can cancel at line
    // PointCount.
    TfrmList list;
    for (int k = 1; k <= PointCount; ++k)
        list.setRow(k, {QStringLiteral("d%1").arg(k), "t", "1.0", "2.0", "3.0", "4.0"});
    // cancelAtLine is the progress bar value at which Cancel is pressed; PointCount is the last
    // line, so even a cancel at the very end must discard the save.
    struct Case { const char* what; const char* file; int cancelAtLine; bool oldFile; };
    const Case cases[] = {
        {"graph, early", "graph.txt", 3, true},
        {"graph, at the last line", "graph.csv", PointCount, true},
        {"graph, a new name", "new.txt", 3, false},
        {"table, early", "table.txt", 3, true},
        {"table, at the last line", "table.csv", PointCount, true},
    };
    const QByteArray oldBytes = "an earlier save\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(c.file);
        // Clears what the previous case left, so the new-name case starts with no file and the
        // others start with exactly oldBytes.
        QFile::remove(file);
        if (c.oldFile) {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(oldBytes);
        }
        // Hidden files are listed too, so a temporary file left beside the target would change the
        // listing.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        ProgressCancel cancel([&](const TfrmScope& scope) {
            // Cancel is pressed only in the Saving mode of the dialog and only when the bar
            // reaches the chosen line.
            return scope.mode() == TfrmScope::Mode::Saving && scope.Progress1->value() == c.cancelAtLine;
        });
        answerRange(true);
        // Table saves take the file name from prompts.fileNames; graph saves are given the path
        // directly.
        const bool table = QByteArray(c.what).startsWith("table");
        if (table)
            prompts.fileNames.push_back(file);
        EXPECT_FALSE(table ? SaveGridAsText(list, QString()) : SaveGraphAsText(chart, file, '\t'));
        // Exactly one press shows the cancel was seen at that line and the save did not go on
        // afterwards.
        EXPECT_EQ(cancel.presses, 1);
        QFile saved(file);
        if (c.oldFile) {
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(saved.readAll(), oldBytes);
        } else {
            EXPECT_FALSE(saved.exists());
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before) << "nothing partial is left";
        EXPECT_TRUE(prompts.warnings.isEmpty());
        EXPECT_TRUE(prompts.messages.isEmpty());
        // No range or progress dialog may stay open after the cancelled save.
        EXPECT_EQ(openScopes(), 0);
    }
}

// A save that cannot be written warns (not merely informs) with the file's
// path and the system's reason, and leaves no file behind.
TEST_F(SaveAsText, FailedWriteWarnsWithThePathAndTheReason)
{
    // Reasons come from strerror in the local 8-bit encoding, the same system text the warning is
    // expected to contain.
    const QString readOnly = unwritableFolder(dir);
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    const QString missing = QString::fromLocal8Bit(std::strerror(ENOENT));
    struct Case { QString file; QString reason; };
    const Case cases[] = {
        {path("no-such-folder/run.txt"), missing},
        {readOnly + QStringLiteral("/run.txt"), denied},
        {readOnly + QStringLiteral("/run.csv"), denied},
        {readOnly + QStringLiteral("/run.ghf"), denied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        prompts.warnings.clear();
        prompts.fileNames = {c.file};
        // A .ghf save gets no range question, so an answer is queued only for text names.
        if (!c.file.endsWith(QLatin1String(".ghf")))
            answerRange(true);
        // The path comes from prompts.fileNames; lastFileType is passed on each call.
        EXPECT_FALSE(SaveGraph(chart, QString(), lastFileType));
        ASSERT_EQ(prompts.warnings.size(), 1);
        // The path must appear with the platform's native separators.
        EXPECT_TRUE(prompts.warnings[0].contains(QDir::toNativeSeparators(c.file))) << prompts.warnings[0].toStdString();
        EXPECT_TRUE(prompts.warnings[0].contains(c.reason)) << prompts.warnings[0].toStdString();
        EXPECT_TRUE(prompts.messages.isEmpty());
        EXPECT_FALSE(QFile::exists(c.file));
        EXPECT_EQ(openScopes(), 0);
    }
}

// The extension is matched in either case: txt writes tab-separated lines, csv comma-separated
// ones, each with PointCount lines.
TEST_F(SaveAsText, SaveGraphChoosesTheWriterByExtension)
{
    struct Case { const char* name; QChar separator; };
    const Case cases[] = {{"run.txt", '\t'}, {"run.TXT", '\t'}, {"run.csv", ','}, {"run.CSV", ','}};
    for (const Case& c : cases) {
        prompts.fileNames.push_back(path(c.name));
        answerRange(true);
        EXPECT_TRUE(SaveGraph(chart, QString(), lastFileType)) << c.name;
        const QStringList written = lines(path(c.name));
        ASSERT_EQ(written.size(), PointCount) << c.name;
        EXPECT_EQ(written[0], pointLine(0, c.separator)) << c.name;
        // Graph lines have no trailing separator, unlike the table lines below.
        EXPECT_FALSE(written[0].endsWith(c.separator)) << "no separator after the last field";
    }
    // Any other extension writes nothing and asks nothing more.
    prompts.dialogs.clear();
    prompts.fileNames.push_back(path("run.dat"));
    EXPECT_FALSE(SaveGraph(chart, QString(), lastFileType));
    EXPECT_FALSE(QFile::exists(path("run.dat")));
}

// Only a .csv name, in either case, gives commas; every other name, one with no extension
// included, gives tabs. Rows 2..3 are selected.
TEST_F(SaveAsText, GridLinesEndWithTheSeparatorChosenByName)
{
    TfrmList list;
    for (int k = 1; k <= 4; ++k)
        list.setRow(k, {QStringLiteral("d%1").arg(k), "t", "1.0", "2.0", "3.0", "OL"});
    struct Case { const char* name; QChar separator; };
    const Case cases[] = {{"t.CSV", ','}, {"t.csv", ','}, {"t.txt", '\t'}, {"t.dat", '\t'}, {"noext", '\t'}};
    for (const Case& c : cases) {
        prompts.fileNames.push_back(path(c.name));
        answerRange(false, "2", "3");
        EXPECT_TRUE(SaveGridAsText(list, QString())) << c.name;
        const QString sep = c.separator;
        // Joining a list that ends in "" puts a separator after the last field, e.g.
        // "d2\tt\t1.0\t2.0\t3.0\tOL\t".
        EXPECT_EQ(lines(path(c.name)),
                  (QStringList{QStringList{"d2", "t", "1.0", "2.0", "3.0", "OL", ""}.join(sep),
                               QStringList{"d3", "t", "1.0", "2.0", "3.0", "OL", ""}.join(sep)}))
            << c.name;
    }
    // The first request is the one made by the first save.
    const FileDialogRequest& request = prompts.fileRequests.first();
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("TXT"));
    // With '.' as decimal point the filter offers TXT and CSV; with ',' it offers only TXT.
    EXPECT_EQ(SaveGridFilter('.'), QStringLiteral("TXT file(*.txt,data seperated by tab)|*.TXT                             "
                                                  "|EXCEL file format(*.CSV,seperated by comma) |*.CSV"));
    EXPECT_EQ(SaveGridFilter(','), QStringLiteral(" TXT file(*.txt,data seperated by tab) |*.TXT"));
    // The file dialog's filter follows the regional decimal point.
    EXPECT_EQ(request.filter, SaveGridFilter(Regional::decimalPoint()));

    // Cancel in the file dialog asks nothing more.
    prompts.dialogs.clear();
    // This save must return false and show no message.
    EXPECT_FALSE(SaveGridAsText(list, QString()));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// filterExtensions gives upper-case dotted extensions in filter order, and none for a filter
// without the known types.
TEST(SaveDialogType, ExtensionsOfTheFilters)
{
    struct Case { QString filter; QStringList extensions; };
    const Case cases[] = {
        {SaveGraphFilter('.'), {".GHF", ".TXT", ".CSV"}},
        {SaveGraphFilter(','), {".GHF", ".TXT"}},
        {SaveGridFilter('.'), {".TXT", ".CSV"}},
        {SaveGridFilter(','), {".TXT"}},
        {"Odd|*.x", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveDialogType::filterExtensions(c.filter), c.extensions) << c.filter.toStdString();

    // Names get lower-case extensions, which the open dialogs' filters find on Linux.
    const QString filter = SaveGraphFilter('.');
    // Types count from 1 in filter order (GHF, TXT, CSV): the folder is dropped, only the last
    // extension is replaced, the new one is lower-case, and a type past the end gives an empty
    // name.
    EXPECT_EQ(SaveDialogType::nameForType("/home/u/run1.GHF", filter, 2), QStringLiteral("run1.txt"));
    EXPECT_EQ(SaveDialogType::nameForType("run1", filter, 3), QStringLiteral("run1.csv"));
    EXPECT_EQ(SaveDialogType::nameForType("a.b.ghf", filter, 2), QStringLiteral("a.b.txt"));
    EXPECT_EQ(SaveDialogType::nameForType("run1.GHF", filter, 4), QString());
}

// The Qt dialog (not the native one) is used so its "fileNameEdit" line edit can be found and
// read.
TEST(SaveDialogType, ChoosingTxtAfterGhfRenamesTheTypedName)
{
    QTemporaryDir dir;
    QFileDialog dialog(nullptr, {}, dir.path(), Prompts::qtFilter(SaveGraphFilter('.')));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(QStringLiteral("run1.GHF"));
    SaveDialogType::SaveDialog1TypeChange(dialog, SaveGraphFilter('.'), 2);
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("run1.txt"));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("txt"));
}

// Each extension exists in lower and upper case, and the match is case-sensitive, so a filter
// finds both only if it lists both patterns.
TEST(SaveDialogType, OpenFiltersFindFilesOfEitherCase)
{
    QTemporaryDir dir;
    for (const char* name : {"mem1.ch4", "MEM2.CH4", "run1.ghf", "RUN2.GHF", "t.txt", "T.TXT", "s.csv", "S.CSV"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case { QString filter; QStringList found; };
    const Case cases[] = {
        {CollectionFile::OpenFilter, {"MEM2.CH4", "mem1.ch4"}},
        {SaveGraphFilter('.'), {"RUN2.GHF", "S.CSV", "T.TXT", "run1.ghf", "s.csv", "t.txt"}},
    };
    // Matches "*.ext" tokens; searching from the last '(' skips the description text.
    const QRegularExpression pattern(QStringLiteral("\\*\\.[A-Za-z0-9]+"));
    for (const Case& c : cases) {
        // The patterns are in the last parentheses of each entry; the rest is its description.
        QStringList patterns;
        for (const QString& entry : Prompts::qtFilter(c.filter).split(QStringLiteral(";;")))
            for (const QRegularExpressionMatch& m : pattern.globalMatch(entry.mid(entry.lastIndexOf('('))))
                patterns << m.captured();
        // Matched as the dialog matches: case-sensitively on Linux.
        QDir folder(dir.path(), {}, QDir::Name, QDir::Files | QDir::CaseSensitive);
        EXPECT_EQ(folder.entryList(patterns, QDir::Files | QDir::CaseSensitive, QDir::Name), c.found)
            << c.filter.toStdString();
    }
}
