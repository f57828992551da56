// The panels around a graph window's chart: facts strip, statistics, data sets.
#include "graph/GraphPanels.h"

#include "app/DateTime.h"
#include "graph/UGraph.h"
#include "graph/UGraphStatistics.h"
#include "stats/GraphStatistics.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace {

// FactsGap is used twice by fitFactsStrip: it is counted in the one-line width and it is the
// spacing between the halves when they sit side by side.
constexpr int FactsGap = 16;       // between the start time and the rate when side by side
constexpr int FieldPadding = 14;   // a line edit's frame and margins around its text

// The field belongs to its parent. It has a minimum width, 150 pixels unless given, and it can
// still grow with the layout.
QLineEdit* readOnlyField(QWidget* parent, const char* name, const QString& text = QString(), int width = 150)
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(true);
    field->setMinimumWidth(width);
    return field;
}

} // namespace

// Builds the strip and stores its widgets in w's members. fitFactsStrip relies on this layout: a
// QBoxLayout whose items 0 and 1 are the two halves.
QFrame* buildFactsStrip(TfrmGraph& w)
{
    auto* strip = new QFrame(&w);
    w.pnlGraphStatistic = strip;
    strip->setObjectName(QStringLiteral("pnlGraphStatistic"));
    strip->setFrameShape(QFrame::StyledPanel);
    w.txtStartTime = readOnlyField(strip, "txtStartTime", QString(), 170);
    w.ComboBox1 = new QComboBox(strip);
    w.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    w.ComboBox2 = new QComboBox(strip);
    w.ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // There are 61 entries, "00" to "60", each padded to two digits, so 5 shows as "05".
    for (int i = 0; i <= 60; ++i) {
        const QString item = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        w.ComboBox1->addItem(item);
        w.ComboBox2->addItem(item);
    }
    // Display only, unless the real-time window enables them.
    w.ComboBox1->setEnabled(false);
    w.ComboBox2->setEnabled(false);
    w.txtDataNo = readOnlyField(strip, "txtDataNo", QStringLiteral("0"), 80);
    w.txtStartTime->setAccessibleName(QStringLiteral("Start Time"));
    w.txtDataNo->setAccessibleName(QStringLiteral("Number of samples"));
    w.ComboBox1->setAccessibleName(QStringLiteral("Sampling rate, minutes"));
    w.ComboBox2->setAccessibleName(QStringLiteral("Sampling rate, seconds"));
    // Two halves side by side, one above the other in a narrow window.
    auto* rows = new QBoxLayout(QBoxLayout::LeftToRight, strip);
    rows->setContentsMargins(6, 1, 6, 1);
    // Each half keeps its own spacing whichever way the halves go.
    const int spacing = w.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    auto* when = new QHBoxLayout;
    when->setSpacing(spacing);
    when->addWidget(new QLabel(QStringLiteral("Start Time"), strip));
    when->addWidget(w.txtStartTime);
    when->addStretch();
    auto* rate = new QHBoxLayout;
    rate->setSpacing(spacing);
    rate->addWidget(new QLabel(QStringLiteral("Sampling"), strip));
    rate->addWidget(new QLabel(QStringLiteral("Rate"), strip));
    rate->addWidget(w.ComboBox1);
    rate->addWidget(new QLabel(QStringLiteral(":"), strip));
    rate->addWidget(w.ComboBox2);
    rate->addWidget(new QLabel(QStringLiteral("mm:ss"), strip));
    // This fixed gap separates the rate from Data No. inside the second half. It is apart from
    // FactsGap.
    rate->addSpacing(16);
    rate->addWidget(new QLabel(QStringLiteral("Data No."), strip));
    rate->addWidget(w.txtDataNo);
    rate->addStretch();
    rows->addLayout(when);
    rows->addLayout(rate);
    // The trailing stretch is a third item of the outer layout. fitFactsStrip measures only items
    // 0 and 1.
    rows->addStretch();
    return strip;
}

// The halves go side by side only when the width holds both halves' size hints, the outer margins,
// FactsGap and the frame on both sides. For example, with margins 6 and 6, halves of 250 and 400
// and a frame of 1, 680 is needed, and a width of 679 stacks them. Stacked halves get no spacing
// between them.
void fitFactsStrip(QFrame& strip, int width)
{
    auto* rows = static_cast<QBoxLayout*>(strip.layout());
    const QMargins margins = rows->contentsMargins();
    int oneLine = margins.left() + margins.right() + FactsGap;
    for (int i = 0; i < 2; ++i)
        oneLine += rows->itemAt(i)->sizeHint().width();
    const bool wide = width >= oneLine + 2 * strip.frameWidth();
    rows->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    rows->setSpacing(wide ? FactsGap : 0);
}

// Row 0 holds the button across two columns. Rows 1 to 4 hold T1 to T4 as label and field pairs in
// columns 0 to 5. Column 6 stretches and takes any spare width, so the fields stay at their
// measured widths.
QFrame* buildStatisticsPanel(TfrmGraph& w)
{
    auto* panel = new QFrame(&w);
    w.pnlStatistic = panel;
    panel->setObjectName(QStringLiteral("pnlStatistic"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(3);
    w.Button2 = new QPushButton(QStringLiteral("Show MAX/MIN on Graph"), panel);
    w.Button2->setObjectName(QStringLiteral("Button2"));
    grid->addWidget(w.Button2, 0, 0, 1, 2);
    // The window is the connection's context, so the click handler goes away with the window.
    QObject::connect(w.Button2, &QPushButton::clicked, &w, [&w] { ShowMaxMinOnGraph(w); });
    // These arrays hold the addresses of w's members, so the loop below can assign each new field
    // straight into its member.
    QLineEdit** maxs[] = {&w.txtT1Max, &w.txtT2Max, &w.txtT3Max, &w.txtT4Max};
    QLineEdit** mins[] = {&w.txtT1Min, &w.txtT2Min, &w.txtT3Min, &w.txtT4Min};
    QLineEdit** avgs[] = {&w.txtT1Avg, &w.txtT2Avg, &w.txtT3Avg, &w.txtT4Avg};
    // The fields are as wide as the longest texts they show, and no wider,
    // so that the panel fits a narrow window.
    const QFontMetrics metrics = panel->fontMetrics();
    // The widths are measured in the panel's font once, when the panel is built, from sample texts
    // plus FieldPadding. A later font change does not resize the fields.
    const TDateTime longTime = DateTime::fromQDateTime(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)));
    const int extremeWidth = metrics.horizontalAdvance(GraphStatistics::extremeText(-327.6f, longTime)) + FieldPadding;
    const int averageWidth = metrics.horizontalAdvance(QStringLiteral("-2999.999")) + FieldPadding;
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        *maxs[i] = readOnlyField(panel, ("txtT" + n + "Max").constData(), QString(), extremeWidth);
        *mins[i] = readOnlyField(panel, ("txtT" + n + "Min").constData(), QString(), extremeWidth);
        *avgs[i] = readOnlyField(panel, ("txtT" + n + "Avg").constData(), QStringLiteral("***.* "), averageWidth);
        (*maxs[i])->setAccessibleName(QStringLiteral("T%1 MAX").arg(i + 1));
        (*mins[i])->setAccessibleName(QStringLiteral("T%1 MIN").arg(i + 1));
        (*avgs[i])->setAccessibleName(QStringLiteral("T%1 AVG").arg(i + 1));
        const int row = i + 1;
        grid->addWidget(new QLabel(QStringLiteral("T%1 MAX ").arg(i + 1), panel), row, 0, Qt::AlignRight);
        grid->addWidget(*maxs[i], row, 1);
        grid->addWidget(new QLabel(QStringLiteral("MIN"), panel), row, 2, Qt::AlignRight);
        grid->addWidget(*mins[i], row, 3);
        grid->addWidget(new QLabel(QStringLiteral("AVG"), panel), row, 4, Qt::AlignRight);
        grid->addWidget(*avgs[i], row, 5);
    }
    grid->setColumnStretch(6, 1);
    return panel;
}

// A read-only table with one starting row and six columns. Selection takes whole rows and the row
// headers are hidden. The panel is at least 340 pixels wide, while the columns start at 290 pixels
// in all.
QFrame* buildDataSetsPanel(TfrmGraph& w)
{
    auto* panel = new QFrame(&w);
    w.pnlDataSets = panel;
    panel->setObjectName(QStringLiteral("pnlDataSets"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    w.StaticText1 = new QLabel(QStringLiteral("Data Sets"), panel);
    w.StaticText1->setObjectName(QStringLiteral("StaticText1"));
    layout->addWidget(w.StaticText1);
    QTableWidget* grid = w.Grid2 = new QTableWidget(1, 6, panel);
    grid->setObjectName(QStringLiteral("Grid2"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Set"), QStringLiteral("DATE"), QStringLiteral("TIME"),
                                     QStringLiteral("Rate"), QStringLiteral("Nums"), QStringLiteral("Unit")});
    // Columns can be dragged no narrower than 20 pixels.
    grid->horizontalHeader()->setMinimumSectionSize(20);
    const int widths[] = {25, 60, 60, 65, 40, 40};
    for (int c = 0; c < 6; ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->verticalHeader()->hide();
    grid->setWordWrap(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid);
    panel->setMinimumWidth(340);
    return panel;
}
