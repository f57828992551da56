#pragma once
// A limit's number in Real Time > Alarms...: empty until the user gives one
// (a made-up 0.0 would read as a limit), in tenths as the meter shows its
// readings. The arrows of an empty field start at 0.0.

#include <QDoubleSpinBox>
#include <optional>

class LimitField : public QDoubleSpinBox {
    Q_OBJECT
public:
    LimitField(double lowest, double highest, QWidget* parent = nullptr);

    std::optional<double> limit() const;
    void setLimit(std::optional<double> limit);

    void stepBy(int steps) override;
    QValidator::State validate(QString& text, int& pos) const override;

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;

private:
    bool isEmptyValue(double value) const { return value < lowestLimit; }

    double lowestLimit;
};
