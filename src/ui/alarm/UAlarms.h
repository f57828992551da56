#pragma once
// Real Time > Alarms...: the limits of each channel (an optional high and
// low), the hysteresis and the delay, and what an alarm does: a desktop
// notification, a sound, a program of the user's own.

#include "alarm/AlarmActions.h"
#include "alarm/AlarmSettings.h"

#include <QDialog>
#include <array>

class LimitField;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmAlarms : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAlarms(QWidget* parent = nullptr);

    void setSettings(const AlarmSettings& settings, const AlarmActions& actions);
    // The unit the meter shows now, named for "the meter's unit"; none before its first reading.
    void setMeterUnit(std::optional<TemperatureUnit> unit);
    AlarmSettings settings() const;
    AlarmActions actions() const;

    // OK: refused with a message while a ticked limit is empty, a high limit
    // is not above its low limit, the hysteresis reaches across from one to
    // the other, or the program can not be run.
    void accept() override;

    struct ChannelRow {
        QLabel* lblChannel = nullptr;   // "T1"; Alt+1 moves to the row
        QCheckBox* chkHigh = nullptr;
        LimitField* edtHigh = nullptr;
        QCheckBox* chkLow = nullptr;
        LimitField* edtLow = nullptr;
    };
    std::array<ChannelRow, AlarmSettings::Channels> rows;
    QGroupBox* grpLimits = nullptr;      // its title names the limits' unit
    QComboBox* cmbUnit = nullptr;        // the meter's unit, °C, °F
    QDoubleSpinBox* edtHysteresis = nullptr;
    QSpinBox* edtDelay = nullptr;
    QCheckBox* chkNotify = nullptr;
    QCheckBox* chkSound = nullptr;
    QCheckBox* chkProgram = nullptr;
    QLineEdit* edtProgram = nullptr;
    QPushButton* btnBrowse = nullptr;

private:
    void unitChanged(int index);
    void browse();
    std::optional<TemperatureUnit> unitOfBox(int index) const;
    // The unit of the numbers in the fields: the chosen one, or the meter's.
    std::optional<TemperatureUnit> unitOfFields(int index) const;
    void showUnit();
    QString contradictionText(int channel, const ChannelLimits& limits, double hysteresis) const;
    int shownUnitIndex = 0;
    std::optional<TemperatureUnit> meterUnit;
};
