#pragma once
// The controls on the front panel's face: where each sits, how it looks and
// what a screen reader calls it, the artwork drawn for the screen's pixel
// density, and the display description shown on the LCD's labels.

#include <QPixmap>
#include <QString>
#include <array>
#include <utility>
#include <vector>

class ClickArea;
class PanelAlarmFrame;
class QLabel;
class QWidget;
struct PanelDisplay;

struct PanelControls {
    QLabel* imgPanel = nullptr;
    ClickArea* btnClose = nullptr;
    ClickArea* btnHOLD = nullptr;
    ClickArea* btnRec = nullptr;
    ClickArea* btnCF = nullptr;
    ClickArea* btnT1_T2 = nullptr;
    ClickArea* btnMMA = nullptr;
    QLabel* lblNoConnection = nullptr;
    PanelAlarmFrame* pnlAlarmFrame = nullptr;
    QLabel* lblT1 = nullptr;
    QLabel* lblT2 = nullptr;
    QLabel* lblT3 = nullptr;
    QLabel* lblT4 = nullptr;
    QLabel* lblT1Value = nullptr;
    QLabel* lblT2Value = nullptr;
    QLabel* lblT3Value = nullptr;
    QLabel* lblT4Value = nullptr;
    QLabel* imgT1C = nullptr;
    QLabel* imgt1F = nullptr;
    QLabel* imgT2C = nullptr;
    QLabel* imgT2F = nullptr;
    QLabel* imgT3C = nullptr;
    QLabel* imgT3F = nullptr;
    QLabel* imgT4C = nullptr;
    QLabel* imgT4F = nullptr;
    QLabel* lblMAX = nullptr;
    QLabel* lblMIN = nullptr;
    QLabel* lblAVG = nullptr;
    QLabel* imgHOLD = nullptr;
    QLabel* imgREC = nullptr;
    QLabel* imgFULL = nullptr;
    QLabel* imgAutoOff = nullptr;
    QLabel* imgBAT = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* imgK = nullptr;

protected:
    // Creates every control on `face`, the display as it is before the first
    // frame. `panel` lends the labels its palette and filters the keys'
    // events; `fullBattery` is the battery picture shown until a frame tells the level.
    void createControls(QWidget* panel, QWidget* face, const QPixmap& fullBattery);

    // Draws the face and the marks for `ratio` device pixels per pixel,
    // unless they were drawn for it already.
    void drawPictures(qreal ratio);

    // Shows `display` on the LCD, the battery level as one of `batteryBitmaps`.
    void showDisplay(const PanelDisplay& display, const std::array<QPixmap, 4>& batteryBitmaps);

    // Shows or hides both blinking marks.
    void showMaxMinMarks(bool shown);

private:
    // The labels that show artwork, with the picture's name ("" for the face).
    std::vector<std::pair<QLabel*, QString>> pictureLabels;
    qreal picturesRatio = 0;   // the device pixel ratio they were drawn for

    std::array<QLabel*, 4> names{};
    std::array<QLabel*, 4> values{};
    std::array<QLabel*, 4> celsiusMarks{};
    std::array<QLabel*, 4> fahrenheitMarks{};
};
