/*
 * Builds Real Time > Alarms...: a row per channel with high and low checkboxes that enable their
 * LimitFields, a unit choice, hysteresis and delay, and the actions to take. setSettings fills the
 * widgets, and settings() and actions() read them back. unitChanged converts the shown numbers
 * when the unit moves between °C and °F. accept() keeps the dialog open until every ticked limit
 * has a number, each high is above its low, the rule finds no contradiction and a chosen program
 * is an executable file.
 */
#include "alarm/UAlarms.h"

#include "alarm/AlarmWording.h"
#include "alarm/LimitContradiction.h"
#include "alarm/LimitField.h"
#include "prompts/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <tuple>

namespace {

// The meter shows -200 to 1370 °C and -328 to 2498 °F.
constexpr double LowestLimit = -400;
// Both bounds lie beyond the meter's span in either unit: -400 is under -328 and 2500 is over
// 2498.
constexpr double HighestLimit = 2500;

// Starts disabled; its checkbox's toggled signal enables it.
LimitField* limitBox(const QString& name)
{
    auto* box = new LimitField(LowestLimit, HighestLimit);
    box->setEnabled(false);
    box->setAccessibleName(name);
    return box;
}

// A path as programs are kept: the program's field shows one whole.
const QString TypicalProgramPath = QStringLiteral("/home/operator/.local/bin/freezer-alarm-mail.sh");

} // namespace

TfrmAlarms::TfrmAlarms(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAlarms"));
    setWindowTitle(QStringLiteral("Alarms"));

    grpLimits = new QGroupBox;
    auto* grid = new QGridLayout(grpLimits);
    for (int c = 0; c < AlarmSettings::Channels; ++c) {
        ChannelRow& row = rows[size_t(c)];
        const QString channel = QStringLiteral("T%1").arg(c + 1);
        // Alt+1 to Alt+4 move to each channel's row. A box's own mnemonic,
        // or a label's with a box for buddy, would tick the box as well.
        row.lblChannel = new QLabel(QStringLiteral("T<u>%1</u>").arg(c + 1));
        row.lblChannel->setTextFormat(Qt::RichText);
        row.chkHigh = new QCheckBox(QStringLiteral("above"));
        // Qt::Key_1 + c gives the keys 1 to 4 for the four rows.
        auto* toRow = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + c)), this);
        // Only moves focus to the row's high checkbox, without toggling it. The checkbox is the
        // connection's context, so the shortcut goes with it.
        connect(toRow, &QShortcut::activated, row.chkHigh,
                [box = row.chkHigh] { box->setFocus(Qt::ShortcutFocusReason); });
        row.edtHigh = limitBox(channel + QStringLiteral(" high limit"));
        row.chkLow = new QCheckBox(QStringLiteral("below"));
        row.edtLow = limitBox(channel + QStringLiteral(" low limit"));
        row.chkHigh->setAccessibleName(channel + QStringLiteral(" has a high limit"));
        row.chkLow->setAccessibleName(channel + QStringLiteral(" has a low limit"));
        // Ticking a limit enables its field. Unticking leaves the number in place, but settings()
        // ignores it.
        connect(row.chkHigh, &QCheckBox::toggled, row.edtHigh, &QWidget::setEnabled);
        connect(row.chkLow, &QCheckBox::toggled, row.edtLow, &QWidget::setEnabled);
        grid->addWidget(row.lblChannel, c, 0);
        grid->addWidget(row.chkHigh, c, 1);
        grid->addWidget(row.edtHigh, c, 2);
        grid->addWidget(row.chkLow, c, 3);
        grid->addWidget(row.edtLow, c, 4);
    }

    cmbUnit = new QComboBox;
    cmbUnit->addItems({QStringLiteral("the meter's unit"), QStringLiteral("°C"), QStringLiteral("°F")});
    // Every user change of unit runs unitChanged. setSettings blocks this while it sets the box.
    connect(cmbUnit, &QComboBox::currentIndexChanged, this, &TfrmAlarms::unitChanged);
    edtHysteresis = new QDoubleSpinBox;
    // Hysteresis from 0 to 100 in tenths. Its unit suffix follows the unit shown.
    edtHysteresis->setRange(0, 100);
    edtHysteresis->setDecimals(1);
    edtHysteresis->setSingleStep(0.1);
    edtDelay = new QSpinBox;
    edtDelay->setRange(0, 1000);
    edtDelay->setSuffix(QStringLiteral(" samples"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Limits &in:"), cmbUnit);
    form->addRow(QStringLiteral("&Hysteresis (degrees):"), edtHysteresis);
    form->addRow(QStringLiteral("&Delay before an alarm:"), edtDelay);
    edtHysteresis->setToolTip(QStringLiteral("An alarm ends only when the reading is back past its limit by this much."));
    edtDelay->setToolTip(QStringLiteral("Samples in a row beyond a limit before the alarm begins: with 1, a single odd sample is no alarm."));

    auto* actionsBox = new QGroupBox(QStringLiteral("When an alarm begins or ends"));
    auto* actionsLayout = new QVBoxLayout(actionsBox);
    chkNotify = new QCheckBox(QStringLiteral("Show a desktop &notification"));
    chkSound = new QCheckBox(QStringLiteral("&Sound when an alarm begins"));
    chkProgram = new QCheckBox(QStringLiteral("Run a &program:"));
    edtProgram = new QLineEdit;
    edtProgram->setAccessibleName(QStringLiteral("Program to run"));
    edtProgram->setToolTip(QStringLiteral("Run without a shell with the arguments ALARM or CLEAR, the channel, the kind, "
                                          "the reading, the limit and the time."));
    edtProgram->setEnabled(false);
    // Wide enough for the typical path shown whole, plus two average characters.
    edtProgram->setMinimumWidth(edtProgram->fontMetrics().horizontalAdvance(TypicalProgramPath)
                                + edtProgram->fontMetrics().averageCharWidth() * 2);
    btnBrowse = new QPushButton(QStringLiteral("&Browse..."));
    btnBrowse->setEnabled(false);
    connect(chkProgram, &QCheckBox::toggled, edtProgram, &QWidget::setEnabled);
    connect(chkProgram, &QCheckBox::toggled, btnBrowse, &QWidget::setEnabled);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmAlarms::browse);
    auto* programRow = new QHBoxLayout;
    programRow->addWidget(chkProgram);
    programRow->addWidget(edtProgram, 1);
    programRow->addWidget(btnBrowse);
    actionsLayout->addWidget(chkNotify);
    actionsLayout->addWidget(chkSound);
    actionsLayout->addLayout(programRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmAlarms::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmAlarms::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpLimits);
    layout->addLayout(form);
    layout->addWidget(actionsBox);
    layout->addWidget(buttons);
    // Fills every widget with default settings and actions. This also runs showUnit, so the titles
    // and suffix are set before any caller's setSettings.
    setSettings({}, {});
}

// Index 0, the meter's unit, has no fixed unit and gives nullopt, as does any other index.
std::optional<TemperatureUnit> TfrmAlarms::unitOfBox(int index) const
{
    if (index == 1)
        return TemperatureUnit::Celsius;
    if (index == 2)
        return TemperatureUnit::Fahrenheit;
    return std::nullopt;
}

void TfrmAlarms::setSettings(const AlarmSettings& s, const AlarmActions& a)
{
    for (int c = 0; c < AlarmSettings::Channels; ++c) {
        const ChannelLimits& l = s.limits[size_t(c)];
        ChannelRow& row = rows[size_t(c)];
        row.chkHigh->setChecked(l.high.has_value());
        row.edtHigh->setLimit(l.high);
        row.chkLow->setChecked(l.low.has_value());
        row.edtLow->setLimit(l.low);
    }
    // Setting the index must not convert the numbers just filled in, so unitChanged is kept out.
    const QSignalBlocker quiet(cmbUnit);
    cmbUnit->setCurrentIndex(!s.unit ? 0 : *s.unit == TemperatureUnit::Celsius ? 1 : 2);
    // Records the unit the fields are in, which unitChanged converts from.
    shownUnitIndex = cmbUnit->currentIndex();
    showUnit();
    edtHysteresis->setValue(s.hysteresis);
    edtDelay->setValue(s.delaySamples);
    chkNotify->setChecked(a.notify);
    chkSound->setChecked(a.sound);
    chkProgram->setChecked(!a.program.isEmpty());
    edtProgram->setText(a.program);
}

AlarmSettings TfrmAlarms::settings() const
{
    AlarmSettings s;
    for (int c = 0; c < AlarmSettings::Channels; ++c) {
        const ChannelRow& row = rows[size_t(c)];
        // An unticked limit stays unset, whatever number its field holds.
        if (row.chkHigh->isChecked())
            s.limits[size_t(c)].high = row.edtHigh->limit();
        if (row.chkLow->isChecked())
            s.limits[size_t(c)].low = row.edtLow->limit();
    }
    s.unit = unitOfBox(cmbUnit->currentIndex());
    s.hysteresis = edtHysteresis->value();
    s.delaySamples = edtDelay->value();
    return s;
}

AlarmActions TfrmAlarms::actions() const
{
    AlarmActions a;
    a.notify = chkNotify->isChecked();
    a.sound = chkSound->isChecked();
    if (chkProgram->isChecked())
        a.program = edtProgram->text().trimmed();
    return a;
}

// From °C to °F and back the numbers follow, so that a limit keeps its temperature.
void TfrmAlarms::unitChanged(int index)
{
    // unitOfFields maps index 0 to the meter's unit, which may not be known.
    const auto from = unitOfFields(shownUnitIndex);
    const auto to = unitOfFields(index);
    shownUnitIndex = index;
    showUnit();
    // No conversion if either unit is unknown or both are the same. For example, with the meter
    // showing °C, going from "the meter's unit" to °C returns here and leaves the numbers as they
    // are.
    if (!from || !to || *from == *to)
        return;
    for (ChannelRow& row : rows) {
        for (LimitField* box : {row.edtHigh, row.edtLow}) {
            if (const auto limit = box->limit())
                box->setLimit(convertTemperature(*limit, *from, *to));
        }
    }
    // The hysteresis is a difference, so it is converted with convertDifference rather than as a
    // temperature.
    edtHysteresis->setValue(convertDifference(edtHysteresis->value(), *from, *to));
}

void TfrmAlarms::setMeterUnit(std::optional<TemperatureUnit> unit)
{
    meterUnit = unit;
    showUnit();
}

std::optional<TemperatureUnit> TfrmAlarms::unitOfFields(int index) const
{
    const auto chosen = unitOfBox(index);
    // A unit chosen in the box wins. Otherwise the meter's unit is used, and it is nullopt until
    // setMeterUnit gives one.
    return chosen ? chosen : meterUnit;
}

// The unit the numbers are in, by name: the meter's one too, once it is known.
void TfrmAlarms::showUnit()
{
    // The first item also names the meter's unit once it is known.
    cmbUnit->setItemText(0, meterUnit ? QStringLiteral("the meter's unit, now %1").arg(AlarmWording::unitText(*meterUnit))
                                      : QStringLiteral("the meter's unit, not read yet"));
    const auto unit = unitOfFields(cmbUnit->currentIndex());
    const QString name = unit ? AlarmWording::unitText(*unit) : QString();
    grpLimits->setTitle(unit ? QStringLiteral("Limits in %1").arg(name) : QStringLiteral("Limits in the meter's unit"));
    // Without a known unit, the hysteresis has no suffix.
    edtHysteresis->setSuffix(unit ? QLatin1Char(' ') + name : QString());
}

QString TfrmAlarms::contradictionText(int channel, const ChannelLimits& l, double hysteresis) const
{
    const auto unit = unitOfFields(cmbUnit->currentIndex());
    const auto degrees = [&](double v) {
        return AlarmWording::degreesText(v) + (unit ? QLatin1Char(' ') + AlarmWording::unitText(*unit) : QString());
    };
    // For example, high 10, low 8 and hysteresis 3: an alarm above 10 would end only below 7,
    // which is already below the low limit of 8.
    return QStringLiteral("T%1's high limit %2 and low limit %3 are too close for the hysteresis of %4: an alarm above "
                          "%2 would end only below %5, in an alarm below %3. Move the limits apart or make the "
                          "hysteresis smaller.")
        .arg(channel + 1)
        .arg(degrees(*l.high), degrees(*l.low), degrees(hysteresis), degrees(*l.high - hysteresis));
}

void TfrmAlarms::browse()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Program to run at an alarm");
    // The file dialog opens in the folder of the path already typed.
    request.directory = QFileInfo(edtProgram->text()).absolutePath();
    request.overwritePrompt = false;
    const QString name = Prompts::current().openFileName(request);
    if (!name.isEmpty())
        edtProgram->setText(name);
}

void TfrmAlarms::accept()
{
    for (int c = 0; c < AlarmSettings::Channels; ++c) {
        const ChannelRow& row = rows[size_t(c)];
        // Each channel checks its high limit, then its low. The first ticked limit without a
        // number is named, gets focus, and keeps the dialog open.
        for (auto [check, field, which] : {std::tuple{row.chkHigh, row.edtHigh, "high"}, {row.chkLow, row.edtLow, "low"}}) {
            if (check->isChecked() && !field->limit()) {
                Prompts::current().information(QStringLiteral("Give T%1's %2 limit, or untick it.").arg(c + 1).arg(QLatin1String(which)));
                field->setFocus();
                return;
            }
        }
    }
    const AlarmSettings chosen = settings();
    // The rule's contradiction is found once. In the loop below, a channel's high-not-above-low
    // check comes before it, so an earlier channel's order error is reported first.
    const std::optional<LimitContradiction> clash = AlarmRules::contradiction(chosen);
    for (int c = 0; c < AlarmSettings::Channels; ++c) {
        const ChannelLimits& l = chosen.limits[size_t(c)];
        const ChannelRow& row = rows[size_t(c)];
        // Equal limits count as wrong too: high 5 with low 5 is refused.
        if (l.high && l.low && *l.high <= *l.low) {
            Prompts::current().information(
                QStringLiteral("The high limit of T%1 must be above its low limit.").arg(c + 1));
            row.edtHigh->setFocus();
            return;
        }
        if (clash && clash->channel == c) {
            Prompts::current().information(contradictionText(c, l, chosen.hysteresis));
            edtHysteresis->setFocus();
            return;
        }
    }
    const QString program = actions().program;
    if (chkProgram->isChecked()) {
        const QFileInfo info(program);
        // A ticked program with a blank field gives an empty path. It is refused like a missing
        // file, a folder or a file that cannot be executed.
        if (program.isEmpty() || !info.isFile() || !info.isExecutable()) {
            Prompts::current().information(program + QStringLiteral(" is not a program that can be run."));
            edtProgram->setFocus();
            return;
        }
    }
    QDialog::accept();
}
