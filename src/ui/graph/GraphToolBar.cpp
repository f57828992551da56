// The graph window's tool bar buttons, drawn from glyphs so that the window needs no image files.
#include "graph/GraphToolBar.h"

#include "chart/ChartColors.h"
#include "graph/UGraph.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

// Draws one character centred in a bold 15-pixel font on a transparent 20×20 pixmap, the same size
// the window's constructor gives ToolBar1's icons, so no scaling blurs it; antialiasing smooths
// the glyph's edges, and the colour defaults to a dark grey.
QIcon glyphIcon(const QString& glyph, const QColor& color = QColor(40, 40, 40))
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(color);
    p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

// Each icon button is added to the bar here, in call order, so the order of calls in
// buildGraphToolBar is the order on the bar; checkable buttons hold a tool mode or a panel toggle.
QToolButton* toolButton(QToolBar* bar, const char* name, const QString& hint, const QIcon& icon, bool checkable)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setAccessibleName(hint);   // the icon alone says nothing to a screen reader
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    bar->addWidget(button);
    return button;
}

// Unlike toolButton this does not add the button to the bar: the caller adds it and can keep the
// QAction that addWidget returns, which is what shows or hides a widget placed in a QToolBar.
QToolButton* textButton(QToolBar* bar, const char* name, const QString& text)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(text);
    button->setAutoRaise(true);
    return button;
}

QPushButton* pushButton(QToolBar* bar, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, bar);
    button->setObjectName(QLatin1String(name));
    bar->addWidget(button);
    return button;
}

} // namespace

// The same dot glyph is redrawn in each new annotation colour, so the button's picture follows the
// colour of new marks.
QIcon markColourIcon(const QColor& color)
{
    return glyphIcon(QStringLiteral("●"), color);
}

void buildGraphToolBar(TfrmGraph& w)
{
    QToolBar* bar = w.ToolBar1;
    // Both statistics toggles start checked, matching the panels, which start visible.
    w.ToolButton1 = toolButton(bar, "ToolButton1", QStringLiteral("Toggle Graph Statistic"), glyphIcon(QStringLiteral("Σ")), true);
    w.ToolButton1->setChecked(true);
    w.ToolButton2 = toolButton(bar, "ToolButton2", QStringLiteral("Toggle Line Cursor Statistic"), glyphIcon(QStringLiteral("¦")), true);
    w.ToolButton2->setChecked(true);
    bar->addSeparator();
    w.ToolButton4 = toolButton(bar, "ToolButton4", QStringLiteral("Normal Cursor"), glyphIcon(QStringLiteral("↖")), true);
    w.ToolButton5 = toolButton(bar, "ToolButton5", QStringLiteral("Draw A Cross On Graph"), glyphIcon(QStringLiteral("+")), true);
    w.ToolButton9 = toolButton(bar, "ToolButton9", QStringLiteral("Text"), glyphIcon(QStringLiteral("T")), true);
    // Exclusive, so checking one of the normal cursor, cross or text tools unchecks the other two;
    // parented to the window so it lives as long as the buttons.
    auto* tools = new QButtonGroup(&w);
    tools->setExclusive(true);
    for (QToolButton* b : {w.ToolButton4, w.ToolButton5, w.ToolButton9})
        tools->addButton(b);
    w.ToolButton4->setChecked(true);
    w.ToolButton15 = toolButton(bar, "ToolButton15", QStringLiteral("Set Annotation Color"),
                                markColourIcon(ChartColor::fromRef(w.Host().annotationColor())), false);
    // Kept on the window so that showClearButton hides this separator together with "Clear".
    w.ClearSeparator = bar->addSeparator();
    w.tbntClr = textButton(bar, "tbntClr", QStringLiteral("Clear"));
    w.tbntClrAction = bar->addWidget(w.tbntClr);
    // Hidden until DressForRole shows it for the real-time role.
    w.showClearButton(false);
    bar->addSeparator();
    w.UndoZoom = textButton(bar, "UndoZoom", QStringLiteral("Undo Zoom"));
    // Stays disabled until the chart reports a zoom (OnZoomIn), and each zoom-ending action
    // disables it again.
    w.UndoZoom->setEnabled(false);
    bar->addWidget(w.UndoZoom);
    w.chkSplit = new QCheckBox(QStringLiteral("Split"), bar);
    w.chkSplit->setObjectName(QStringLiteral("chkSplit"));
    w.chkSplit->setChecked(true);
    bar->addWidget(w.chkSplit);
    bar->addSeparator();
    w.Button1 = pushButton(bar, "Button1", QStringLiteral("Graph Option"));
    w.Button1->setToolTip(QStringLiteral("Graph Customization"));
    w.btnChangeScale = pushButton(bar, "btnChangeScale", QStringLiteral("Y Axis"));
    w.btnChangeScale->setToolTip(QStringLiteral("set the maximum and minimum extent of the left y axis."));
    w.Button3 = pushButton(bar, "Button3", QStringLiteral("Font"));
}
