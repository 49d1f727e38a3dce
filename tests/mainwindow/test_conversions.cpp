// Radio groups to device tokens and back: what "Send All" and "Save" would
// send for a checked radio button, and which radio button a token read from
// the regulator selects.

#include "window_test_helpers.h"

#include <QRadioButton>
#include <QtTest>

using A = MW_Morlant_test_access;
using namespace window_test;

namespace {

// Maps a validator name from the data tables to the accessor that reads that radio group and
// returns the token "Send All" and "Save" would send. The names must match the strings in group_of
// and in the _data functions exactly.
QString validate(MW_Morlant &w, const QString &validator)
{
    if (validator == QLatin1String("internal pressure sensor"))
        return A::get_internal_pressure_sensor_value_ex(w);
    if (validator == QLatin1String("reference"))
        return A::get_reference_value_ex(w);
    if (validator == QLatin1String("poweroff"))
        return A::get_poweroff_value_ex(w);
    if (validator == QLatin1String("mode"))
        return A::get_mode_value_ex(w);
    if (validator == QLatin1String("feedback"))
        return A::get_feedback_value_ex(w);
    if (validator == QLatin1String("extern feedback"))
        return A::get_extern_feedback_value_ex(w);
    if (validator == QLatin1String("thermal error"))
        return A::get_thermal_error_value_ex(w);
    // An unknown name records a failure instead of throwing. The empty string returned next then
    // also fails the caller's comparison, so a typo in a data row cannot pass.
    QTest::qFail(qPrintable("unknown validator " + validator), __FILE__, __LINE__);
    return QString();
}

// Routes a token to the setter of one of the three groups that have one. Only "thermal error",
// "poweroff" and "feedback" are covered, so the setter tests use just these names.
void apply(MW_Morlant &w, const QString &setter, const QString &token)
{
    if (setter == QLatin1String("thermal error"))
        A::set_thermal_error_type_ex(w, token);
    else if (setter == QLatin1String("poweroff"))
        A::set_poweroff_type_ex(w, token);
    else if (setter == QLatin1String("feedback"))
        A::set_feedback_type_ex(w, token);
    else
        QTest::qFail(qPrintable("unknown setter " + setter), __FILE__, __LINE__);
}

// Object names of each group's radio buttons. setter_refuses_unknown_token checks the first entry
// of a group beforehand and expects it still checked afterwards.
const QStringList internal_sensor_group = {"qrb_int_press_0_10_bar", "qrb_int_press_0_1_bar",
                                           "qrb_int_press_0_250_mbar", "qrb_int_press_m1_p1_bar",
                                           "qrb_int_press_none"};
const QStringList reference_group = {"qrb_ref_0_10_v", "qrb_ref_m10p10_v", "qrb_ref_4_20_mA"};
const QStringList poweroff_group = {"qrb_pow_off_zero", "qrb_pow_off_dx", "qrb_pow_off_sx"};
const QStringList mode_group = {"qrb_mode_portata", "qrb_mode_press_ext", "qrb_mode_press_int",
                                "qrb_mode_posizione"};
const QStringList feedback_group = {"qrb_feedback_0_10_v", "qrb_feedback_4_20_mA",
                                    "qrb_feedback_digitale", "qrb_feedback_errori"};
const QStringList extern_feedback_group = {"qrb_feedback_ext_0_10_v", "qrb_feedback_ext_0_5_v",
                                           "qrb_feedback_ext_4_20_mA"};
const QStringList thermal_group = {"qrb_errore_termico_permanente",
                                   "qrb_errore_termico_temporaneo"};

// Any kind not matched above, "thermal error" included, falls through to the thermal group. A
// misspelt kind therefore silently picks that group rather than failing.
QStringList group_of(const QString &kind)
{
    if (kind == QLatin1String("internal pressure sensor"))
        return internal_sensor_group;
    if (kind == QLatin1String("reference"))
        return reference_group;
    if (kind == QLatin1String("poweroff"))
        return poweroff_group;
    if (kind == QLatin1String("mode"))
        return mode_group;
    if (kind == QLatin1String("feedback"))
        return feedback_group;
    if (kind == QLatin1String("extern feedback"))
        return extern_feedback_group;
    return thermal_group;
}

// The digital row counts as shown only when both its slider and its value label are not hidden.
// isHidden reflects each widget's own show or hide state, so the check works on a window that is
// never put on screen.
bool digital_row_shown(MW_Morlant &w)
{
    return !A::ui(w).qsh_feedback_digital->isHidden()
        && !A::ui(w).ql_feedback_digital_act_value->isHidden();
}

} // namespace

class TestConversions : public QObject
{
    Q_OBJECT

private slots:
    void validator_gives_token_of_checked_radio_data();
    void validator_gives_token_of_checked_radio();
    void validator_without_checked_radio_throws_data();
    void validator_without_checked_radio_throws();
    void setter_clicks_matching_radio_data();
    void setter_clicks_matching_radio();
    void setter_refuses_unknown_token_data();
    void setter_refuses_unknown_token();
    void feedback_setter_runs_feedback_slot_even_for_checked_radio();
    void token_for_disabled_radio_changes_nothing_data();
    void token_for_disabled_radio_changes_nothing();
};

// Each row names a validator, the radio to check and the expected token. Tokens are shared across
// groups: 0_10 is the token for the sensor, set point, output and external feedback groups. Both
// the in-position and the errors output radios read back as DIGITALE.
void TestConversions::validator_gives_token_of_checked_radio_data()
{
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("token");

    QTest::newRow("sensor 0/10 bar") << "internal pressure sensor" << "qrb_int_press_0_10_bar" << "0_10";
    QTest::newRow("sensor 0/1 bar") << "internal pressure sensor" << "qrb_int_press_0_1_bar" << "0_1";
    QTest::newRow("sensor 0/250 mbar") << "internal pressure sensor" << "qrb_int_press_0_250_mbar" << "0_250";
    // The -1/+1 bar sensor is sent as 1_1 and the -10/+10 V set point as 10_10, so the token
    // carries no sign.
    QTest::newRow("sensor -1/+1 bar") << "internal pressure sensor" << "qrb_int_press_m1_p1_bar" << "1_1";
    QTest::newRow("sensor none") << "internal pressure sensor" << "qrb_int_press_none" << "NONE";
    QTest::newRow("reference 0/10 V") << "reference" << "qrb_ref_0_10_v" << "0_10";
    QTest::newRow("reference -10/+10 V") << "reference" << "qrb_ref_m10p10_v" << "10_10";
    QTest::newRow("reference 4/20 mA") << "reference" << "qrb_ref_4_20_mA" << "4_20";
    QTest::newRow("poweroff close") << "poweroff" << "qrb_pow_off_zero" << "ZERO";
    QTest::newRow("poweroff port 2 to 1") << "poweroff" << "qrb_pow_off_dx" << "DX";
    QTest::newRow("poweroff port 2 to 3") << "poweroff" << "qrb_pow_off_sx" << "SX";
    QTest::newRow("mode flow") << "mode" << "qrb_mode_portata" << "PORTATA";
    QTest::newRow("mode external pressure") << "mode" << "qrb_mode_press_ext" << "PRESSIONE_ESTERNO";
    QTest::newRow("mode internal pressure") << "mode" << "qrb_mode_press_int" << "PRESSIONE_INTERNO";
    QTest::newRow("mode position") << "mode" << "qrb_mode_posizione" << "POSIZIONE";
    QTest::newRow("output 0/10 V") << "feedback" << "qrb_feedback_0_10_v" << "0_10";
    QTest::newRow("output 4/20 mA") << "feedback" << "qrb_feedback_4_20_mA" << "4_20";
    QTest::newRow("output in-position") << "feedback" << "qrb_feedback_digitale" << "DIGITALE";
    QTest::newRow("output errors") << "feedback" << "qrb_feedback_errori" << "DIGITALE";
    QTest::newRow("external 0/10 V") << "extern feedback" << "qrb_feedback_ext_0_10_v" << "0_10";
    QTest::newRow("external 0/5 V") << "extern feedback" << "qrb_feedback_ext_0_5_v" << "0_5";
    QTest::newRow("external 4/20 mA") << "extern feedback" << "qrb_feedback_ext_4_20_mA" << "4_20";
    QTest::newRow("thermal permanent") << "thermal error" << "qrb_errore_termico_permanente" << "PERMANENTE";
    QTest::newRow("thermal temporary") << "thermal error" << "qrb_errore_termico_temporaneo" << "TEMPORANEO";
}

void TestConversions::validator_gives_token_of_checked_radio()
{
    QFETCH(QString, validator);
    QFETCH(QString, checked);
    QFETCH(QString, token);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);

    // Clearing the whole group first leaves only the row's radio checked, whatever the window
    // chose at start-up.
    uncheck(radios(w, group_of(validator)));
    radio(w, checked)->setChecked(true);

    QCOMPARE(validate(w, validator), token);
}

// Each validator raises its own message when no radio in its group is checked; the rows pair every
// validator with that message.
void TestConversions::validator_without_checked_radio_throws_data()
{
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QString>("message");

    QTest::newRow("internal pressure sensor") << "internal pressure sensor" << "Error on internal pressure sensor value";
    QTest::newRow("reference") << "reference" << "Error on reference value";
    QTest::newRow("poweroff") << "poweroff" << "Error on poweroff value";
    QTest::newRow("mode") << "mode" << "Error on mode value";
    QTest::newRow("feedback") << "feedback" << "Error on feedback value";
    QTest::newRow("extern feedback") << "extern feedback" << "Error on extern feedback value";
    QTest::newRow("thermal error") << "thermal error" << "Error on thermal error value";
}

void TestConversions::validator_without_checked_radio_throws()
{
    QFETCH(QString, validator);
    QFETCH(QString, message);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);

    // With every radio of the group unchecked, error_of runs validate and yields the text it
    // raised, which must be this validator's message.
    uncheck(radios(w, group_of(validator)));

    QCOMPARE(error_of([&] { validate(w, validator); }), message);
}

// digital_row says whether the in-position slider and label must be visible after the setter runs.
// Only the in-position radio shows them. The misspelt DIGTALE row expects the same radio as
// DIGITALE, and ERRORI checks the errors radio.
void TestConversions::setter_clicks_matching_radio_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("digital_row");

    QTest::newRow("thermal permanent") << "thermal error" << "PERMANENTE" << "qrb_errore_termico_permanente" << false;
    QTest::newRow("thermal temporary") << "thermal error" << "TEMPORANEO" << "qrb_errore_termico_temporaneo" << false;
    QTest::newRow("poweroff close") << "poweroff" << "ZERO" << "qrb_pow_off_zero" << false;
    QTest::newRow("poweroff port 2 to 1") << "poweroff" << "DX" << "qrb_pow_off_dx" << false;
    QTest::newRow("poweroff port 2 to 3") << "poweroff" << "SX" << "qrb_pow_off_sx" << false;
    QTest::newRow("output 0/10 V") << "feedback" << "0_10" << "qrb_feedback_0_10_v" << false;
    QTest::newRow("output 4/20 mA") << "feedback" << "4_20" << "qrb_feedback_4_20_mA" << false;
    QTest::newRow("output errors") << "feedback" << "ERRORI" << "qrb_feedback_errori" << false;
    QTest::newRow("output in-position") << "feedback" << "DIGITALE" << "qrb_feedback_digitale" << true;
    QTest::newRow("output in-position, misspelt") << "feedback" << "DIGTALE" << "qrb_feedback_digitale" << true;
}

void TestConversions::setter_clicks_matching_radio()
{
    QFETCH(QString, setter);
    QFETCH(QString, token);
    QFETCH(QString, checked);
    QFETCH(bool, digital_row);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    // A token for a disabled radio changes nothing (see token_for_disabled_radio_changes_nothing),
    // so the whole group is enabled first.
    for (const QString &name : group_of(setter))
        radio(w, name)->setEnabled(true);
    uncheck(radios(w, group_of(setter)));
    // Start from the other side of the digital row, so the click must move it.
    A::ui(w).qsh_feedback_digital->setVisible(!digital_row);
    A::ui(w).ql_feedback_digital_act_value->setVisible(!digital_row);

    // An empty string means the setter raised no error for this token.
    QCOMPARE(error_of([&] { apply(w, setter, token); }), QString());

    QVERIFY(radio(w, checked)->isChecked());
    // Only the feedback setter drives the digital row, so the other groups skip this check.
    if (setter == QLatin1String("feedback"))
        QCOMPARE(digital_row_shown(w), digital_row);
}

// Matching is exact and case-sensitive. Lower case, empty and blank-padded tokens are all refused,
// and so are tokens that belong to other groups: 10_10 to the set point and PRESSIONE to the
// output quantity. Each setter has its own message.
void TestConversions::setter_refuses_unknown_token_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("message");

    QTest::newRow("thermal lower case") << "thermal error" << "permanente" << "Error on Thermal Error type";
    QTest::newRow("thermal empty") << "thermal error" << "" << "Error on Thermal Error type";
    QTest::newRow("poweroff lower case") << "poweroff" << "dx" << "Error on poweroff type";
    QTest::newRow("poweroff trailing blank") << "poweroff" << "ZERO " << "Error on poweroff type";
    QTest::newRow("poweroff leading blank") << "poweroff" << " SX" << "Error on poweroff type";
    QTest::newRow("output lower case") << "feedback" << "digitale" << "Error on feedback type";
    QTest::newRow("output range of the set point only") << "feedback" << "10_10" << "Error on feedback type";
    QTest::newRow("output quantity other than errors") << "feedback" << "PRESSIONE" << "Error on feedback type";
    QTest::newRow("output trailing blank") << "feedback" << "4_20 " << "Error on feedback type";
}

void TestConversions::setter_refuses_unknown_token()
{
    QFETCH(QString, setter);
    QFETCH(QString, token);
    QFETCH(QString, message);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    const QStringList group = group_of(setter);
    for (const QString &name : group)
        radio(w, name)->setEnabled(true);
    // A radio is checked beforehand, so a refused token can be seen to keep the previous choice
    // rather than clear the group.
    radio(w, group.first())->setChecked(true);

    QCOMPARE(error_of([&] { apply(w, setter, token); }), message);

    QVERIFY(radio(w, group.first())->isChecked());
}

// The digital row is hidden first and the DIGITALE radio is already checked. Seeing the row shown
// afterwards proves the feedback slot ran, even though the radio's checked state never changed.
void TestConversions::feedback_setter_runs_feedback_slot_even_for_checked_radio()
{
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    auto &ui = A::ui(w);
    ui.qrb_feedback_digitale->setEnabled(true);
    ui.qrb_feedback_digitale->setChecked(true);
    ui.qsh_feedback_digital->hide();
    ui.ql_feedback_digital_act_value->hide();

    A::set_feedback_type_ex(w, QStringLiteral("DIGITALE"));

    QVERIFY(ui.qrb_feedback_digitale->isChecked());
    QVERIFY(digital_row_shown(w));
}

// Each row pairs a token with the radio it would select; that radio is disabled before the token
// is applied.
void TestConversions::token_for_disabled_radio_changes_nothing_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("disabled");

    QTest::newRow("errors output") << "ERRORI" << "qrb_feedback_errori";
    QTest::newRow("in-position output") << "DIGITALE" << "qrb_feedback_digitale";
}

void TestConversions::token_for_disabled_radio_changes_nothing()
{
    QFETCH(QString, token);
    QFETCH(QString, disabled);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    auto &ui = A::ui(w);
    ui.qrb_feedback_0_10_v->setEnabled(true);
    // Going through the setter rather than setChecked leaves the window as a 0/10 V click does,
    // with the digital row hidden. The last check relies on this.
    A::set_feedback_type_ex(w, QStringLiteral("0_10"));
    radio(w, disabled)->setEnabled(false);

    // A token that names a disabled radio raises no error; error_of returns empty.
    QCOMPARE(error_of([&] { A::set_feedback_type_ex(w, token); }), QString());

    QVERIFY(ui.qrb_feedback_0_10_v->isChecked());
    QVERIFY(!radio(w, disabled)->isChecked());
    // No slot ran: the digital row stays hidden as the 0/10 V click left it.
    QVERIFY(!digital_row_shown(w));
}

QTEST_MAIN(TestConversions)
#include "test_conversions.moc"
