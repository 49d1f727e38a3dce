// Start-up against a regulator: what goes over the wire from the port probe
// to the end of the first read, the window it leaves, and the three states
// the window can open in.

#include "test_flows_helpers.h"

#include <QtTest>

using A = MW_Morlant_test_access;
using namespace flows_test;

namespace {

// Identification requests. The old-firmware rows send only the first of them before the
// parameters.
const char *const identification = "REV FIRMWARE|READ SERIAL|READ REV HW|READ PSW";
// Read in every row, right after identification.
const char *const parameters = "READ RIFERIMENTO|READ FEEDBACK_ESTERNO|READ SENSORE_INTERNO|READ MODE";
// Read last in every row, ending the start-up read.
const char *const ranges = "READ SPAN OUT|READ ZERO OUT|READ SPAN REF|READ ZERO REF|READ POWER OFF";
// The values every row starts from, besides the simulator's own.
const char *const base_values = "LKI=0.07;ZERO REF=5;SPAN REF=10";

// Joins the groups with '|'. Each group already uses '|' between its requests, so the result is
// one flat sequence, which the test passes through wire() before comparing it with the simulator's
// command log.
QString join(std::initializer_list<const char *> parts)
{
    QStringList all;
    for (const char *part : parts)
        all << QString::fromLatin1(part);
    return all.join(QLatin1Char('|'));
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void reads_the_regulator_data();
    void reads_the_regulator();
    void missing_limits_file_opens_disabled_window();
    void no_port_opens_with_template_values();
    void position_template_at_the_minimum_fails_before_the_probe();
};

void TestStartup::reads_the_regulator_data()
{
    // Each row sets the firmware and extra simulator values. It expects the exact request
    // sequence, the checked mode and output radios, the four gain fields and the order code.
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("expected_wire");
    QTest::addColumn<QString>("mode_radio");
    QTest::addColumn<QString>("output_radio");
    QTest::addColumn<QString>("kp");
    QTest::addColumn<QString>("kc");
    QTest::addColumn<QString>("ky");
    QTest::addColumn<QString>("lki");
    QTest::addColumn<QString>("order_code");

    // Simulator defaults: internal pressure 0/10 bar, set point and output
    // 4/20 mA, external signal 0/10 V, quantity PRESSIONE.
    QTest::newRow("internal pressure, lki firmware")
        << lki_firmware() << QString()
        << join({identification, parameters, "READ GRANDEZZA FEEDBACK|READ FEEDBACK|READ TERMICO",
                 "READ PKC|READ PKD|READ PKI|READ PKP", ranges})
        << "qrb_mode_press_int" << "qrb_feedback_4_20_mA" << "1.5" << "1" << "0.000" << "0.000" << "VQPK4-7Y-5-D-00";

    // Old firmware reads FEEDBACK twice and never PKC, so the kc field keeps "0.000".
    QTest::newRow("external pressure, old firmware")
        << old_firmware() << "MODE=PRESSIONE_ESTERNO;RIFERIMENTO=0_10;FEEDBACK=0_10"
        << join({"REV FIRMWARE", parameters, "READ FEEDBACK|READ FEEDBACK",
                 "READ PKD|READ PKI|READ PKP", ranges})
        << "qrb_mode_press_ext" << "qrb_feedback_0_10_v" << "1.5" << "0.000" << "0.000" << "0.000" << "VQPK4-7Y-2-2-00";

    // In flow mode no gain is read: the fields keep the template's values.
    QTest::newRow("flow, lki firmware")
        << lki_firmware() << "MODE=PORTATA;RIFERIMENTO=0_10"
        << join({identification, parameters, "READ GRANDEZZA FEEDBACK|READ FEEDBACK|READ TERMICO", ranges})
        << "qrb_mode_portata" << "qrb_feedback_4_20_mA" << "1.500" << "1.000" << "0.000" << "0.000" << "VQWK4-7Y-2-A-00";

    // Like the lki flow row, but without GRANDEZZA FEEDBACK and TERMICO. The gain fields stay
    // equal because none are read in either row; the template shows "1.500" where a read value
    // would show "1.5".
    QTest::newRow("flow, old firmware: no gain read")
        << old_firmware() << "MODE=PORTATA;RIFERIMENTO=0_10"
        << join({"REV FIRMWARE", parameters, "READ FEEDBACK|READ FEEDBACK", ranges})
        << "qrb_mode_portata" << "qrb_feedback_4_20_mA" << "1.500" << "1.000" << "0.000" << "0.000" << "VQWK4-7Y-2-A-00";

    // Equal to the position revision counts as reaching it: TERMICO is read.
    QTest::newRow("internal pressure, firmware at the position revision")
        << at_position_firmware() << QString()
        << join({identification, parameters, "READ FEEDBACK|READ FEEDBACK|READ TERMICO",
                 "READ PKD|READ PKI|READ PKP", ranges})
        << "qrb_mode_press_int" << "qrb_feedback_4_20_mA" << "1.5" << "0.000" << "0.000" << "0.000" << "VQPK4-7Y-5-D-00";

    // Position mode reads the LK gains in place of the PK ones, with LKI first on lki firmware.
    // The lki field "0.07" is the LKI=0.07 of base_values.
    QTest::newRow("position, lki firmware")
        << lki_firmware() << "MODE=POSIZIONE;FEEDBACK_ESTERNO=4_20;RIFERIMENTO=0_10;FEEDBACK=0_10"
        << join({identification, parameters, "READ FEEDBACK|READ FEEDBACK",
                 "READ GRANDEZZA FEEDBACK|READ FEEDBACK|READ TERMICO",
                 "READ LKI|READ LKY|READ LKC|READ LKV|READ LKA|READ LKP", ranges})
        << "qrb_mode_posizione" << "qrb_feedback_0_10_v" << "2.5" << "1" << "0.5" << "0.07" << "VQXK4-7Y-2-5-00";

    // Same values as the row above, but without READ LKI the field stays at "0.000" although the
    // simulator holds 0.07.
    QTest::newRow("position, firmware 20160410 reads no lki")
        << no_lki_firmware() << "MODE=POSIZIONE;FEEDBACK_ESTERNO=4_20;RIFERIMENTO=0_10;FEEDBACK=0_10"
        << join({identification, parameters, "READ FEEDBACK|READ FEEDBACK",
                 "READ GRANDEZZA FEEDBACK|READ FEEDBACK|READ TERMICO",
                 "READ LKY|READ LKC|READ LKV|READ LKA|READ LKP", ranges})
        << "qrb_mode_posizione" << "qrb_feedback_0_10_v" << "2.5" << "1" << "0.5" << "0.000" << "VQXK4-7Y-2-5-00";

    // Equal to the full revision: kc is read, but the quantity comes from
    // FEEDBACK, which needs a revision strictly above it.
    QTest::newRow("position, firmware at the full revision")
        << full_firmware() << "MODE=POSIZIONE;FEEDBACK_ESTERNO=0_5;FEEDBACK=0_10"
        << join({identification, parameters, "READ FEEDBACK|READ FEEDBACK",
                 "READ FEEDBACK|READ FEEDBACK|READ TERMICO",
                 "READ LKY|READ LKC|READ LKV|READ LKA|READ LKP", ranges})
        << "qrb_mode_posizione" << "qrb_feedback_0_10_v" << "2.5" << "1" << "0.5" << "0.000" << "VQXK4-7Y-5-4-00";

    // Below the full revision LKC is not read, so the kc field stays at "0.000".
    QTest::newRow("position, below the full revision")
        << position_firmware() << "MODE=POSIZIONE;FEEDBACK_ESTERNO=4_20;FEEDBACK=0_10"
        << join({identification, parameters, "READ FEEDBACK|READ FEEDBACK",
                 "READ FEEDBACK|READ FEEDBACK|READ TERMICO",
                 "READ LKY|READ LKV|READ LKA|READ LKP", ranges})
        << "qrb_mode_posizione" << "qrb_feedback_0_10_v" << "2.5" << "0.000" << "0.5" << "0.000" << "VQXK4-7Y-5-5-00";

    // A digital output with RANGE ERRORE set ends on the in-position radio; the quantity is read
    // again and RANGE ERRORE is read before TERMICO.
    QTest::newRow("in-position output, full firmware")
        << lki_firmware() << "FEEDBACK=DIGITALE;RANGE ERRORE=2.5"
        << join({identification, parameters, "READ GRANDEZZA FEEDBACK|READ FEEDBACK",
                 "READ GRANDEZZA FEEDBACK|READ RANGE ERRORE|READ TERMICO",
                 "READ PKC|READ PKD|READ PKI|READ PKP", ranges})
        << "qrb_mode_press_int" << "qrb_feedback_digitale" << "1.5" << "1" << "0.000" << "0.000" << "VQPK4-7Y-5-D-00";

    // The quantity is read twice: once to compare, once to apply.
    QTest::newRow("errors output, full firmware")
        << lki_firmware() << "FEEDBACK=DIGITALE;GRANDEZZA FEEDBACK=ERRORI"
        << join({identification, parameters, "READ GRANDEZZA FEEDBACK|READ FEEDBACK",
                 "READ GRANDEZZA FEEDBACK|READ GRANDEZZA FEEDBACK|READ TERMICO",
                 "READ PKC|READ PKD|READ PKI|READ PKP", ranges})
        << "qrb_mode_press_int" << "qrb_feedback_errori" << "1.5" << "1" << "0.000" << "0.000" << "VQPK4-7Y-5-D-00";

    // Equal to the full revision: the quantity is read to tell In-Position
    // from Errors, and kc is read.
    QTest::newRow("in-position output, firmware at the full revision")
        << full_firmware() << "FEEDBACK=DIGITALE;RANGE ERRORE=2.5"
        << join({identification, parameters, "READ FEEDBACK",
                 "READ FEEDBACK|READ GRANDEZZA FEEDBACK|READ RANGE ERRORE|READ TERMICO",
                 "READ PKC|READ PKD|READ PKI|READ PKP", ranges})
        << "qrb_mode_press_int" << "qrb_feedback_digitale" << "1.5" << "1" << "0.000" << "0.000" << "VQPK4-7Y-5-D-00";

    // Below the full revision GRANDEZZA FEEDBACK is never read, and the digital output shows as
    // the in-position radio.
    QTest::newRow("in-position output, below the full revision")
        << position_firmware() << "FEEDBACK=DIGITALE"
        << join({identification, parameters, "READ FEEDBACK|READ FEEDBACK|READ RANGE ERRORE|READ TERMICO",
                 "READ PKD|READ PKI|READ PKP", ranges})
        << "qrb_mode_press_int" << "qrb_feedback_digitale" << "1.5" << "0.000" << "0.000" << "0.000" << "VQPK4-7Y-5-D-00";
}

void TestStartup::reads_the_regulator()
{
    QFETCH(QString, firmware);
    QFETCH(QString, values);
    QFETCH(QString, expected_wire);
    QFETCH(QString, mode_radio);
    QFETCH(QString, output_radio);
    QFETCH(QString, kp);
    QFETCH(QString, kc);
    QFETCH(QString, ky);
    QFETCH(QString, lki);
    QFETCH(QString, order_code);

    MainWindowFixture f;
    // The simulator is set up before f.window() builds the window, whose construction runs the
    // whole start-up read checked below.
    f.simulator().set_firmware(firmware);
    // The base values are applied first and the row's values after them.
    set_values(f.simulator(), QString::fromLatin1(base_values));
    set_values(f.simulator(), values);
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);

    // No message box was raised during start-up.
    QCOMPARE(f.closer().take().size(), 0);
    // Order and count both matter here: a skipped, extra or repeated read fails the compare.
    QCOMPARE(f.simulator().command_log(), wire(expected_wire));
    // trimmed, so whitespace around the label's text is ignored.
    QCOMPARE(ui.ql_firmware_version->text().trimmed(), firmware);
    QCOMPARE(checked_mode(w), mode_radio);
    QCOMPARE(checked_output(w), output_radio);
    QCOMPARE(ui.qle_pkp->text(), kp);
    QCOMPARE(ui.qle_pkc->text(), kc);
    QCOMPARE(ui.qle_pky->text(), ky);
    QCOMPARE(ui.qle_lki->text(), lki);
    QCOMPARE(ui.ql_code->text(), order_code);
    // In every row the output min editor shows 0 and the reference min shows 5, the ZERO REF=5 of
    // base_values.
    QCOMPARE(ui.qle_out_min->text(), QStringLiteral("0"));
    QCOMPARE(ui.qle_reference_min->text(), QStringLiteral("5"));
    QVERIFY(ui.qsw_menu_choice->isEnabled());
    QVERIFY(ui.qsw_menu_pages->isEnabled());
    // The window keeps the simulator's slave port as its serial port.
    QCOMPARE(A::serial_port_name(w), f.simulator().slave_path());
}

void TestStartup::missing_limits_file_opens_disabled_window()
{
    MainWindowFixture f;
    // The limits file is removed before the window is built, so start-up meets its absence.
    f.remove_file(QStringLiteral("VQxKConfigurator_absolute_max_values.xml"));
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);

    QCOMPARE(box_lines(f.closer().take()),
             QStringList{error_box("Opening cfg file VQxKConfigurator_absolute_max_values.xml failed!")});
    // Both menu widgets are disabled, no request reaches the simulator and no port is listed, so
    // start-up stopped before the port probe.
    QVERIFY(!ui.qsw_menu_choice->isEnabled());
    QVERIFY(!ui.qsw_menu_pages->isEnabled());
    QVERIFY(f.simulator().command_log().isEmpty());
    QVERIFY(A::serial_port_name(w).isEmpty());
    QCOMPARE(ui.qcb_serialport->count(), 0);

    // The help file was opened all the same (its button sits in the
    // disabled menu column, so ask the reader).
    QString general;
    try {
        // The try/catch turns an exception from the reader into a test failure that carries its
        // message.
        general = A::help(w).get_general_ex();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QVERIFY(!general.isEmpty());
}

void TestStartup::no_port_opens_with_template_values()
{
    MainWindowFixture f;
    // With no ports the window still opens usable, at access level 3, with the template's values.
    f.without_ports();
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);

    QCOMPARE(box_lines(f.closer().take()), QStringList{error_box("No COM Found.")});
    QVERIFY(ui.qsw_menu_choice->isEnabled());
    QVERIFY(ui.qsw_menu_pages->isEnabled());
    QCOMPARE(A::access_level(w), 3);
    // The template's defaults, untouched by any read.
    QCOMPARE(checked_mode(w), QStringLiteral("qrb_mode_press_int"));
    QCOMPARE(checked_output(w), QStringLiteral("qrb_feedback_4_20_mA"));
    QCOMPARE(ui.qle_pkp->text(), QStringLiteral("1.500"));
    // These are template values: output max 10, reference min 4 and order code "VQXW".
    QCOMPARE(ui.qle_out_max->text(), QStringLiteral("10"));
    QCOMPARE(ui.qle_reference_min->text(), QStringLiteral("4"));
    QVERIFY(!ui.qrb_errore_termico_permanente->isChecked());
    QVERIFY(!ui.qrb_errore_termico_temporaneo->isChecked());
    QCOMPARE(ui.ql_code->text(), QStringLiteral("VQXW"));
}

// The mode applier compares the form's initial "20130000" with the position
// minimum; at the minimum it reads FEEDBACK over a link not yet open.
void TestStartup::position_template_at_the_minimum_fails_before_the_probe()
{
    MainWindowFixture f;
    // QVERIFY stops the test if either edit reports failure.
    QVERIFY(edit_file(f, QStringLiteral("VQxKConfigurator_empty_cfg.xml"),
                      "<mode>PRESSIONE_INTERNO</mode>", "<mode>POSIZIONE</mode>"));
    // The position minimum in the limits file is lowered to the form's initial firmware value, so
    // the template sits exactly at the minimum.
    QVERIFY(edit_file(f, QStringLiteral("VQxKConfigurator_absolute_max_values.xml"),
                      "<position rev_firmware_min=\"20140915\"/>", "<position rev_firmware_min=\"20130000\"/>"));
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);

    // Only "Serial Port not Open" is shown; the menus stay disabled and no request reaches the
    // simulator.
    QCOMPARE(box_lines(f.closer().take()), QStringList{error_box("Serial Port not Open")});
    QVERIFY(!ui.qsw_menu_choice->isEnabled());
    QVERIFY(!ui.qsw_menu_pages->isEnabled());
    QVERIFY(f.simulator().command_log().isEmpty());
    QCOMPARE(ui.qcb_serialport->count(), 0);
}

// As in the scales test, QTEST_MAIN runs every private slot, and the moc include serves the
// Q_OBJECT class declared in this file.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
