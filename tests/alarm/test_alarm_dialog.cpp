// Real Time > Alarms... as the user reads and types it: the unit the limits
// are in, named; a limit's field empty until one is given, in the meter's
// tenths; Alt+1 to Alt+4 reach a channel's row without ticking anything; and
// the program's field shows a whole path.
#include "alarm/LimitField.h"
#include "alarm/UAlarms.h"
#include "support/FakePrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

AlarmSettings oneHighLimit(std::optional<TemperatureUnit> unit)
{
    AlarmSettings s;
    s.limits[0].high = 26.0;
    s.limits[2].low = -18.5;
    s.unit = unit;
    return s;
}

} // namespace

TEST(AlarmsDialog, ShowsTheLimitsUnitByNameAndOnlyTheLimitsGiven)
{
    using U = TemperatureUnit;
    struct Case {
        const char* name;
        std::optional<U> meter;     // what the meter shows now
        std::optional<U> settings;  // the limits' chosen unit
        const char* meterItem;      // the unit box's first choice
        const char* title;          // the limits' box
        const char* hysteresis;
    };
    const Case cases[] = {
        {"the meter's unit, °F on the meter", U::Fahrenheit, std::nullopt, "the meter's unit, now °F", "Limits in °F",
         "0.5 °F"},
        {"the meter's unit, °C on the meter", U::Celsius, std::nullopt, "the meter's unit, now °C", "Limits in °C",
         "0.5 °C"},
        {"the meter's unit before its first reading", std::nullopt, std::nullopt, "the meter's unit, not read yet",
         "Limits in the meter's unit", "0.5"},
        {"°C chosen, °F on the meter", U::Fahrenheit, U::Celsius, "the meter's unit, now °F", "Limits in °C", "0.5 °C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmAlarms dialog;
        dialog.setMeterUnit(c.meter);
        dialog.setSettings(oneHighLimit(c.settings), {});
        EXPECT_EQ(dialog.cmbUnit->itemText(0), QString::fromUtf8(c.meterItem));
        EXPECT_EQ(dialog.grpLimits->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(dialog.edtHysteresis->text(), QString::fromUtf8(c.hysteresis));
        // The limits given, in tenths; the others empty, not 0.00.
        EXPECT_EQ(dialog.rows[0].edtHigh->text(), QStringLiteral("26.0"));
        EXPECT_EQ(dialog.rows[2].edtLow->text(), QStringLiteral("-18.5"));
        for (int ch : {1, 3}) {
            EXPECT_EQ(dialog.rows[size_t(ch)].edtHigh->text(), QString()) << "T" << ch + 1;
            EXPECT_EQ(dialog.rows[size_t(ch)].edtLow->text(), QString()) << "T" << ch + 1;
        }
        EXPECT_EQ(dialog.settings().limits, oneHighLimit(c.settings).limits);
    }
}

// Choosing °F for limits the fields show in the meter's °C converts them;
// an empty field stays empty.
TEST(AlarmsDialog, AnotherUnitConvertsTheGivenLimitsOnly)
{
    TfrmAlarms dialog;
    dialog.setMeterUnit(TemperatureUnit::Celsius);
    dialog.setSettings(oneHighLimit(std::nullopt), {});
    dialog.cmbUnit->setCurrentIndex(2);   // °F
    EXPECT_EQ(dialog.grpLimits->title(), QStringLiteral("Limits in °F"));
    EXPECT_EQ(dialog.rows[0].edtHigh->text(), QStringLiteral("78.8"));
    EXPECT_EQ(dialog.rows[2].edtLow->text(), QStringLiteral("-1.3"));
    EXPECT_EQ(dialog.rows[1].edtHigh->text(), QString());
}

// A box ticked with its field left empty is no limit of 0: OK asks for it.
TEST(AlarmsDialog, ATickedLimitLeftEmptyIsAskedFor)
{
    FakePrompts prompts;
    ScopedPrompts answering(prompts);
    TfrmAlarms dialog;
    dialog.setSettings({}, {});
    dialog.rows[1].chkLow->setChecked(true);
    EXPECT_EQ(dialog.rows[1].edtLow->text(), QString());
    EXPECT_EQ(dialog.settings().limits[1].low, std::nullopt);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0], QStringLiteral("Give T2's low limit, or untick it."));
    // The arrows of the empty field start at 0.0, not at the lowest limit.
    dialog.rows[1].edtLow->stepBy(1);
    EXPECT_EQ(dialog.rows[1].edtLow->text(), QStringLiteral("0.0"));
}

TEST(AlarmsDialog, AltAndAChannelsNumberMovesToItsRowWithoutTickingABox)
{
    TfrmAlarms dialog;
    dialog.setSettings({}, {});
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (int c : {2, 0, 3, 1}) {
        SCOPED_TRACE(c);
        QTest::keyClick(&dialog, Qt::Key(Qt::Key_1 + c), Qt::AltModifier);
        QTest::qWait(250);   // a box's own mnemonic clicks it a moment later
        EXPECT_EQ(dialog.focusWidget(), dialog.rows[size_t(c)].chkHigh);
        for (const TfrmAlarms::ChannelRow& row : dialog.rows) {
            EXPECT_FALSE(row.chkHigh->isChecked());
            EXPECT_FALSE(row.chkLow->isChecked());
        }
    }
}

TEST(AlarmsDialog, TheProgramsFieldShowsAWholePath)
{
    const QString path = QStringLiteral("/home/lab/bin/cold-room-alarm-to-pager.sh");
    TfrmAlarms dialog;
    dialog.setSettings({}, {true, false, path});
    dialog.show();
    const QLineEdit& field = *dialog.edtProgram;
    // A line edit keeps 2 pixels of its own on each side of its text.
    const int room = field.contentsRect().width() - field.textMargins().left() - field.textMargins().right() - 4;
    EXPECT_GE(room, field.fontMetrics().horizontalAdvance(path)) << "the field is " << field.width() << " wide";
}
