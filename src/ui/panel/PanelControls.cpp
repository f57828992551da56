// Creates, draws and fills the controls on the front panel's face.
#include "panel/PanelControls.h"

#include "panel/ClickArea.h"
#include "panel/PanelAlarmFrame.h"
#include "panel/PanelDisplay.h"
#include "panel/PanelLayout.h"
#include "panel/PanelPictures.h"

#include <QHash>
#include <QLabel>
#include <tuple>

namespace {

const QColor LcdInk(0x1f, 0x26, 0x1b);

} // namespace

// Builds every control as a child of `face`. Pictures only get their label and picture name here;
// their pixmaps come from `drawPictures`. Marks start hidden, and the keys send their focus events
// to `panel`. The per-row labels go into the four arrays first and are then copied to the named
// fields.
void PanelControls::createControls(QWidget* panel, QWidget* face, const QPixmap& fullBattery)
{
    const auto makeLabel = [face](const char* name, const QRect& where) {
        auto* label = new QLabel(face);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(where);
        return label;
    };
    // Records the label with its picture's name so that `drawPictures` can draw it for the
    // screen's pixel ratio. Until then the label shows nothing.
    const auto makePicture = [&](const char* name, const QRect& where, const char* picture) {
        QLabel* label = makeLabel(name, where);
        pictureLabels.emplace_back(label, QLatin1String(picture));
        return label;
    };
    // Marks start hidden. `showDisplay` sets their visibility from each frame's flags, and
    // `showMaxMinMarks` also sets MAX and MIN.
    const auto makeMark = [&](const char* name, const QRect& where, const char* picture) {
        QLabel* mark = makePicture(name, where, picture);
        mark->setAccessibleName(spokenMark(QLatin1String(picture)));
        mark->hide();
        return mark;
    };
    const auto makeKey = [panel, face](const char* name, const QRect& where, const QString& accessibleName) {
        auto* key = new ClickArea(face);
        key->installEventFilter(panel);   // scrolls into sight when reached
        key->setObjectName(QLatin1String(name));
        key->setGeometry(where);
        key->setAccessibleName(accessibleName);
        return key;
    };

    // The empty name selects the whole face in `drawPictures`. It is created first, so every later
    // child of `face` stacks above it.
    imgPanel = makePicture("imgPanel", QRect(QPoint(0, 0), PanelLayout::Face), "");
    imgPanel->setAccessibleName(QStringLiteral("Meter display"));
    // Tells Qt that the label paints every pixel itself, so its background is not filled before
    // each paint.
    imgPanel->setAttribute(Qt::WA_OpaquePaintEvent);

    // The LCD.
    imgBAT = makeLabel("imgBAT", PanelLayout::Battery);
    // Not in `pictureLabels`, so `drawPictures` never replaces it. From the first frame on,
    // `showDisplay` picks the level's bitmap.
    imgBAT->setPixmap(fullBattery);
    imgREC = makeMark("imgREC", PanelLayout::RecMark, "REC");
    imgFULL = makeMark("imgFULL", PanelLayout::FullMark, "FULL");
    imgAutoOff = makeMark("imgAutoOff", PanelLayout::AutoOffMark, "AUTOOFF");
    // A picture rather than a mark: it stays visible and gets no accessible name here.
    imgK = makePicture("imgK", PanelLayout::KMark, "K");
    lblMAX = makeMark("lblMAX", PanelLayout::MaxMark, "MAX");
    lblMIN = makeMark("lblMIN", PanelLayout::MinMark, "MIN");
    lblAVG = makeMark("lblAVG", PanelLayout::AvgMark, "AVG");
    imgHOLD = makeMark("imgHOLD", PanelLayout::HoldMark, "HOLD");

    QFont nameFont(QStringLiteral("DejaVu Sans"));
    nameFont.setPixelSize(9);
    nameFont.setBold(true);
    QFont valueFont(QStringLiteral("DejaVu Sans"));
    valueFont.setPixelSize(24);
    valueFont.setWeight(QFont::Black);
    valueFont.setStretch(QFont::SemiCondensed);
    QPalette ink = panel->palette();
    ink.setColor(QPalette::WindowText, LcdInk);

    // A default display gives the start texts. They come from the same arrays that `showDisplay`
    // later fills from each frame.
    const PanelDisplay blank;
    const char* nameIds[] = {"lblT1", "lblT2", "lblT3", "lblT4"};
    const char* valueIds[] = {"lblT1Value", "lblT2Value", "lblT3Value", "lblT4Value"};
    const char* celsiusIds[] = {"imgT1C", "imgT2C", "imgT3C", "imgT4C"};
    const char* fahrenheitIds[] = {"imgt1F", "imgT2F", "imgT3F", "imgT4F"};
    // Both unit marks of a row share one rectangle. Which of them shows is decided by the frame's
    // `celsius` and `fahrenheit` flags in `showDisplay`.
    for (int row = 0; row < 4; ++row) {
        names[row] = makeLabel(nameIds[row], PanelLayout::channelName(row));
        names[row]->setFont(nameFont);
        names[row]->setPalette(ink);
        names[row]->setText(blank.names[row]);
        values[row] = makeLabel(valueIds[row], PanelLayout::channelValue(row));
        values[row]->setFont(valueFont);
        values[row]->setPalette(ink);
        values[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values[row]->setText(blank.values[row]);
        celsiusMarks[row] = makeMark(celsiusIds[row], PanelLayout::unitMark(row), "DEGC");
        fahrenheitMarks[row] = makeMark(fahrenheitIds[row], PanelLayout::unitMark(row), "DEGF");
    }
    // The arrays drive `showDisplay`. The named fields point to the same labels.
    std::tie(lblT1, lblT2, lblT3, lblT4) = std::tuple(names[0], names[1], names[2], names[3]);
    std::tie(lblT1Value, lblT2Value, lblT3Value, lblT4Value) = std::tuple(values[0], values[1], values[2], values[3]);
    std::tie(imgT1C, imgT2C, imgT3C, imgT4C) = std::tuple(celsiusMarks[0], celsiusMarks[1], celsiusMarks[2], celsiusMarks[3]);
    std::tie(imgt1F, imgT2F, imgT3F, imgT4F) = std::tuple(fahrenheitMarks[0], fahrenheitMarks[1], fahrenheitMarks[2], fahrenheitMarks[3]);

    // Print on the housing.
    Label7 = makeLabel("Label7", PanelLayout::TypeK);
    QFont printFont(QStringLiteral("DejaVu Sans"));
    printFont.setPixelSize(8);
    printFont.setBold(true);
    Label7->setFont(printFont);
    Label7->setStyleSheet(QStringLiteral("color: #f2d45c;"));
    Label7->setText(QStringLiteral("K"));

    lblNoConnection = makeLabel("lblNoConnection", PanelLayout::NoConnection);
    QFont warningFont(QStringLiteral("DejaVu Sans"));
    warningFont.setPixelSize(11);
    warningFont.setBold(true);
    lblNoConnection->setFont(warningFont);
    lblNoConnection->setStyleSheet(QStringLiteral("color: #ff3b2f;"));
    lblNoConnection->setAlignment(Qt::AlignCenter);
    lblNoConnection->setText(QStringLiteral("No Connection"));
    lblNoConnection->hide();

    pnlAlarmFrame = new PanelAlarmFrame(face);

    // The keys; the letters in their names are the keyboard shortcuts.
    btnClose = makeKey("btnClose", PanelLayout::Close, QStringLiteral("Close PANEL"));
    btnClose->setToolTip(QStringLiteral("Close PANEL"));
    btnHOLD = makeKey("btnHOLD", PanelLayout::Hold, QStringLiteral("HOLD key (H)"));
    btnRec = makeKey("btnRec", PanelLayout::Rec, QStringLiteral("REC key (R)"));
    btnCF = makeKey("btnCF", PanelLayout::CelsiusFahrenheit, QStringLiteral("°C/°F key (C)"));
    btnT1_T2 = makeKey("btnT1_T2", PanelLayout::T1MinusT2, QStringLiteral("T1-T2 key (T)"));
    btnMMA = makeKey("btnMMA", PanelLayout::MaxMinAvg, QStringLiteral("MAX/MIN/AVG key (M)"));
    btnMMA->setToolTip(QStringLiteral("single click to change AVG/MAX/MIN mode, mouse down 2 seconds  to cancel ."));
}

// Draws each distinct picture name once per call and hands the same pixmap to every label with
// that name. The first call with any positive ratio draws, because `picturesRatio` starts at 0.
// For example, a move from ratio 1.0 to 2.0 redraws, and a second call with 2.0 returns at once.
void PanelControls::drawPictures(qreal ratio)
{
    // Before `createControls` there is nothing to draw, and the ratio is not recorded, so the
    // first call after creation still draws.
    if (pictureLabels.empty() || ratio == picturesRatio)
        return;
    picturesRatio = ratio;
    QHash<QString, QPixmap> drawn;   // the unit marks appear four times each
    for (const auto& [label, name] : pictureLabels) {
        auto found = drawn.find(name);
        if (found == drawn.end())
            found = drawn.insert(name, name.isEmpty() ? PanelPictures::face(ratio)
                                                      : PanelPictures::mark(name, label->size(), ratio));
        label->setPixmap(*found);
    }
}

void PanelControls::showDisplay(const PanelDisplay& display, const std::array<QPixmap, 4>& batteryBitmaps)
{
    // `display.battery` must index the four bitmaps, 0 to 3. Comparing cache keys skips setting
    // the same pixmap again on every frame.
    const QPixmap& battery = batteryBitmaps[display.battery];
    if (imgBAT->pixmap().cacheKey() != battery.cacheKey())
        imgBAT->setPixmap(battery);
    imgFULL->setVisible(display.full);
    imgREC->setVisible(display.rec);
    imgHOLD->setVisible(display.hold);
    imgAutoOff->setVisible(display.autoOff);
    lblMAX->setVisible(display.max);
    lblMIN->setVisible(display.min);
    lblAVG->setVisible(display.avg);
    // Every frame rewrites all four rows. An empty text in the display blanks its label.
    for (int row = 0; row < 4; ++row) {
        names[row]->setText(display.names[row]);
        values[row]->setText(display.values[row]);
        celsiusMarks[row]->setVisible(display.celsius[row]);
        fahrenheitMarks[row]->setVisible(display.fahrenheit[row]);
    }
}

// Leaves AVG as it is. `TfrmPanel` also records the state in its shown display before calling
// this.
void PanelControls::showMaxMinMarks(bool shown)
{
    lblMAX->setVisible(shown);
    lblMIN->setVisible(shown);
}
