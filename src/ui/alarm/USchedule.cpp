/*
 * Runs the Schedule dialog, which sets when a Real-Time run starts (at a date and time, at the
 * first alarm, or both) and when it stops (after a duration, after a number of samples, or at a
 * time of day). setPlan copies a RunSchedule::Plan into the ticks and fields, plan() reads them
 * back with seconds dropped, and accept checks that plan against Clock::current before closing.
 * The drop button closes the dialog with its own result, CancelSchedule, so a caller can tell it
 * from Accepted and Rejected. Each option's fields stay disabled until its box is ticked.
 */
#include "alarm/USchedule.h"

#include "app/Clock.h"
#include "prompts/Prompts.h"
#include "stats/GraphStatistics.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// `pending` describes a schedule still waiting or recording, and is empty when there is none; it
// fills the top label and decides whether the drop button is enabled. `rateSeconds` only feeds the
// rate label.
TfrmSchedule::TfrmSchedule(const QString& pending, int rateSeconds, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSchedule"));
    setWindowTitle(QStringLiteral("Schedule"));
    // The time is read once, so the start field's date and the check in accept use the same clock
    // source.
    const QDateTime now = Clock::current().now();

    auto* start = new QGroupBox(QStringLiteral("Start the run"));
    auto* startGrid = new QGridLayout(start);
    chkStartAt = new QCheckBox(QStringLiteral("&At"));
    // The default start is 22:00 today; opened at 23:30, ticking At without changing the time
    // gives a start that accept refuses as past.
    edtStartAt = new QDateTimeEdit(QDateTime(now.date(), QTime(22, 0)));
    edtStartAt->setCalendarPopup(true);
    edtStartAt->setAccessibleName(QStringLiteral("Start date and time"));
    chkStartOnAlarm = new QCheckBox(QStringLiteral("When the first alarm &begins"));
    startGrid->addWidget(chkStartAt, 0, 0);
    startGrid->addWidget(edtStartAt, 0, 1);
    startGrid->addWidget(chkStartOnAlarm, 1, 0, 1, 2);
    startGrid->addWidget(new QLabel(QStringLiteral("With both, whichever comes first; with neither, now.")), 2, 0, 1, 2);

    auto* stop = new QGroupBox(QStringLiteral("Stop the run"));
    auto* stopGrid = new QGridLayout(stop);
    chkDuration = new QCheckBox(QStringLiteral("A&fter"));
    edtHours = new QSpinBox;
    // The hours and minutes together allow up to 9999 h 59 min. plan() turns 2 h 30 min into
    // 2*3600 + 30*60 = 9000 seconds.
    edtHours->setRange(0, 9999);
    edtHours->setSuffix(QStringLiteral(" h"));
    edtHours->setAccessibleName(QStringLiteral("Duration hours"));
    edtMinutes = new QSpinBox;
    edtMinutes->setRange(0, 59);
    edtMinutes->setSuffix(QStringLiteral(" min"));
    edtMinutes->setAccessibleName(QStringLiteral("Duration minutes"));
    chkCount = new QCheckBox(QStringLiteral("After a &number of samples"));
    edtCount = new QSpinBox;
    // At least one sample is required; 2000 is only the value shown before any plan is loaded.
    edtCount->setRange(1, 999999);
    edtCount->setValue(2000);
    edtCount->setAccessibleName(QStringLiteral("Number of samples"));
    chkStopAt = new QCheckBox(QStringLiteral("A&t"));
    edtStopAt = new QTimeEdit(QTime(6, 0));
    edtStopAt->setAccessibleName(QStringLiteral("Stop time of day"));
    stopGrid->addWidget(chkDuration, 0, 0);
    stopGrid->addWidget(edtHours, 0, 1);
    stopGrid->addWidget(edtMinutes, 0, 2);
    stopGrid->addWidget(chkCount, 1, 0);
    stopGrid->addWidget(edtCount, 1, 1, 1, 2);
    stopGrid->addWidget(chkStopAt, 2, 0);
    stopGrid->addWidget(edtStopAt, 2, 1, 1, 2);
    stopGrid->addWidget(new QLabel(QStringLiteral("Whichever comes first; the time is the first one after the start.")),
                        3, 0, 1, 3);
    // chkDuration appears twice because it governs both the hours and the minutes. Each field
    // follows its box's toggled signal, so when setPlan ticks a box, its field is enabled too.
    for (auto [check, field] : {std::pair<QCheckBox*, QWidget*>{chkStartAt, edtStartAt}, {chkDuration, edtHours},
                                {chkDuration, edtMinutes}, {chkCount, edtCount}, {chkStopAt, edtStopAt}}) {
        field->setEnabled(false);
        connect(check, &QCheckBox::toggled, field, &QWidget::setEnabled);
    }

    auto* rate = new QLabel(QStringLiteral("One sample every %1:%2 (the Real-Time graph's rate). The run asks nothing "
                                           "when it starts: an unsaved Real-Time graph is first saved to a file "
                                           "of its own in the documents folder.")
                                .arg(GraphStatistics::minutesText(rateSeconds), GraphStatistics::secondsText(rateSeconds)));
    rate->setWordWrap(true);
    lblPending = new QLabel(pending.isEmpty() ? QStringLiteral("No run is scheduled.") : pending);
    lblPending->setWordWrap(true);

    auto* buttons = new QDialogButtonBox;
    btnStart = buttons->addButton(QStringLiteral("&Schedule"), QDialogButtonBox::AcceptRole);
    btnCancelSchedule = buttons->addButton(QStringLiteral("&Drop the schedule"), QDialogButtonBox::DestructiveRole);
    btnCancelSchedule->setEnabled(!pending.isEmpty());
    buttons->addButton(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmSchedule::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmSchedule::reject);
    // done() with its own code closes the dialog without going through accept, so none of accept's
    // checks apply to dropping.
    connect(btnCancelSchedule, &QPushButton::clicked, this, [this] { done(CancelSchedule); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPending);
    layout->addWidget(start);
    layout->addWidget(stop);
    layout->addWidget(rate);
    layout->addWidget(buttons);
    // The dialog takes the height its wrapped words need at its width. Left
    // to the window's default size, which a small or scaled screen cuts to
    // two thirds of its height, the rows were squeezed and the fields' text
    // ("0 h", "06:00:00") clipped.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Options that the plan does not set are left unticked and keep their fields' current values. A
// duration of 5400 s becomes 5400/3600 = 1 h and 5400/60 % 60 = 30 min; any leftover seconds are
// dropped.
void TfrmSchedule::setPlan(const RunSchedule::Plan& p)
{
    chkStartAt->setChecked(p.startAt.has_value());
    if (p.startAt)
        edtStartAt->setDateTime(*p.startAt);
    chkStartOnAlarm->setChecked(p.startOnAlarm);
    chkDuration->setChecked(p.durationSeconds.has_value());
    if (p.durationSeconds) {
        edtHours->setValue(int(*p.durationSeconds / 3600));
        edtMinutes->setValue(int(*p.durationSeconds / 60 % 60));
    }
    chkCount->setChecked(p.sampleCount.has_value());
    if (p.sampleCount)
        edtCount->setValue(*p.sampleCount);
    chkStopAt->setChecked(p.stopAtTime.has_value());
    if (p.stopAtTime)
        edtStopAt->setTime(*p.stopAtTime);
}

// Only ticked options are set in the plan. The start and the stop time lose their seconds, so
// 22:00:45 becomes 22:00 and the plan always holds whole minutes.
RunSchedule::Plan TfrmSchedule::plan() const
{
    RunSchedule::Plan p;
    if (chkStartAt->isChecked())
        p.startAt = QDateTime(edtStartAt->date(), QTime(edtStartAt->time().hour(), edtStartAt->time().minute()));
    p.startOnAlarm = chkStartOnAlarm->isChecked();
    if (chkDuration->isChecked())
        p.durationSeconds = qint64(edtHours->value()) * 3600 + qint64(edtMinutes->value()) * 60;
    if (chkCount->isChecked())
        p.sampleCount = edtCount->value();
    if (chkStopAt->isChecked())
        p.stopAtTime = QTime(edtStopAt->time().hour(), edtStopAt->time().minute());
    return p;
}

void TfrmSchedule::accept()
{
    const RunSchedule::Plan p = plan();
    // The start is compared after its seconds are dropped, so a start in the current minute
    // already counts as past: at 21:59:30, a start of 21:59 is refused. The dialog stays open and
    // focus returns to the start field.
    if (p.startAt && *p.startAt <= Clock::current().now()) {
        Prompts::current().information(QStringLiteral("The start %1 has passed.")
                                           .arg(QLocale().toString(*p.startAt, QLocale::ShortFormat)));
        edtStartAt->setFocus();
        return;
    }
    // Because the spin boxes can't go below zero, only 0 h 0 min reaches this check.
    if (p.durationSeconds && *p.durationSeconds <= 0) {
        Prompts::current().information(QStringLiteral("A run of 0 minutes takes no sample."));
        edtHours->setFocus();
        return;
    }
    QDialog::accept();
}
