// "Send All" of both pages: the SET commands on the wire, in order, for each
// output kind, mode, access level and firmware; refused values; the pause
// and the read-back of the parameters page.

#include "FileDialogAnswerer.h"
#include "test_flows_helpers.h"

#include <QLineEdit>
#include <QtTest>

using A = MW_Morlant_test_access;
using namespace flows_test;

namespace {

// Values of the default regulator that every row starts from.
const char *const base_values = "ZERO OUT=0;SPAN OUT=10;ZERO REF=4;SPAN REF=16;POWER OFF=SX;TERMICO=TEMPORANEO";
// The five range and power-off commands built from base_values, in the order the settings send
// issues them; ZERO OUT goes before SPAN OUT, unlike the read order. Every settings_send row
// expects them right after the gains, but SET TERMICO is appended separately because some firmware
// rows never send it.
const char *const ranges_sent = "SET ZERO OUT 0|SET SPAN OUT 10|SET ZERO REF 4|SET SPAN REF 16|SET POWER OFF SX";

QString supervisor()
{
    return MainWindowFixture::supervisor_password();
}

// Joins fragments with '|' so a row can build its expected wire from shared pieces, which wire()
// later splits back into single commands: join({"A|B", "C"}) gives "A|B|C", which is three
// commands. An empty list gives "", and wire() turns that into no commands.
QString join(std::initializer_list<const char *> parts)
{
    QStringList all;
    for (const char *part : parts)
        all << QString::fromLatin1(part);
    return all.join(QLatin1Char('|'));
}

} // namespace

// Each slot builds its own MainWindowFixture, so no simulator state, log or fault carries over
// between rows.
class TestFlowsSend : public QObject
{
    Q_OBJECT

private slots:
    void settings_send_data();
    void settings_send();
    void settings_send_stops_at_first_failure_data();
    void settings_send_stops_at_first_failure();
    void settings_send_of_a_file_smuggling_a_command();
    void parameters_send_data();
    void parameters_send();
    void parameters_send_failing_at_mode();
};

// The firmware and values are set on the simulator before the window starts. The password is
// applied only when non-empty. click names a button pressed after start-up. expected_wire is the
// whole log of the send alone.
void TestFlowsSend::settings_send_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("expected_wire");

    // At supervisor level with lki firmware, pressure gains include LKI, printed with three
    // decimals, and PKC.
    QTest::newRow("internal pressure, supervisor, lki firmware")
        << lki_firmware() << QString() << supervisor() << QString()
        << join({"SET FEEDBACK 4_20|SET FEEDBACK PRESSIONE",
                 "SET PKP 1.5|SET PKI 0.5|SET PKD 0.1|SET LKI 0.000|SET PKC 1", ranges_sent,
                 "SET TERMICO TEMPORANEO"});

    // "1234" gives the user level, which drops only SET PKC; LKI still goes.
    QTest::newRow("internal pressure, user level: no kc")
        << lki_firmware() << QString() << "1234" << QString()
        << join({"SET FEEDBACK 4_20|SET FEEDBACK PRESSIONE",
                 "SET PKP 1.5|SET PKI 0.5|SET PKD 0.1|SET LKI 0.000", ranges_sent,
                 "SET TERMICO TEMPORANEO"});

    // A flow mode whose feedback quantity is an angle sends no gain command between the feedback
    // pair and the ranges.
    QTest::newRow("flow, feedback pressure disabled: no gains")
        << lki_firmware() << "MODE=PORTATA;GRANDEZZA FEEDBACK=ANGOLO" << supervisor() << QString()
        << join({"SET FEEDBACK 4_20|SET FEEDBACK ANGOLO", ranges_sent, "SET TERMICO TEMPORANEO"});

    // Position mode sends the L-prefixed gain set, and LKI goes out as read, 0.05, not padded to
    // three decimals.
    QTest::newRow("position, feedback pressure disabled")
        << lki_firmware() << "MODE=POSIZIONE;FEEDBACK=0_10;GRANDEZZA FEEDBACK=POSIZIONE;LKI=0.05" << supervisor()
        << QString()
        << join({"SET FEEDBACK 0_10|SET FEEDBACK POSIZIONE",
                 "SET LKP 2.5|SET LKA 0.8|SET LKV 0.2|SET LKI 0.05|SET LKC 1|SET LKY 0.5", ranges_sent,
                 "SET TERMICO TEMPORANEO"});

    QTest::newRow("position, feedback pressure enabled")
        << lki_firmware() << "MODE=POSIZIONE;FEEDBACK=0_10;GRANDEZZA FEEDBACK=PRESSIONE;LKI=0.1" << supervisor()
        << QString()
        << join({"SET FEEDBACK 0_10|SET FEEDBACK PRESSIONE",
                 "SET LKP 2.5|SET LKA 0.8|SET LKV 0.2|SET LKI 0.1|SET LKC 1|SET LKY 0.5", ranges_sent,
                 "SET TERMICO TEMPORANEO"});

    // no_lki_firmware is one below lki_firmware, so LKI is left out while the other position gains
    // stay.
    QTest::newRow("position, firmware 20160410: no lki")
        << no_lki_firmware() << "MODE=POSIZIONE;FEEDBACK=0_10;GRANDEZZA FEEDBACK=POSIZIONE" << supervisor()
        << QString()
        << join({"SET FEEDBACK 0_10|SET FEEDBACK POSIZIONE",
                 "SET LKP 2.5|SET LKA 0.8|SET LKV 0.2|SET LKC 1|SET LKY 0.5", ranges_sent,
                 "SET TERMICO TEMPORANEO"});

    // The digital in-position output replaces the quantity with ERRORE POSIZIONE and adds RANGE
    // ERRORE, while flow mode with an angle feedback still sends no gains.
    QTest::newRow("in-position output wins in flow mode")
        << lki_firmware() << "MODE=PORTATA;GRANDEZZA FEEDBACK=ANGOLO;FEEDBACK=DIGITALE;RANGE ERRORE=2.5"
        << supervisor() << QString()
        << join({"SET FEEDBACK DIGITALE|SET FEEDBACK ERRORE POSIZIONE|SET RANGE ERRORE 2.5", ranges_sent,
                 "SET TERMICO TEMPORANEO"});

    // Below the full revision there is no quantity command and no TERMICO, RANGE ERRORE follows
    // FEEDBACK directly, and the gains stop at PKD.
    QTest::newRow("in-position output below the full revision")
        << position_firmware() << "FEEDBACK=DIGITALE;RANGE ERRORE=2.5" << supervisor() << QString()
        << join({"SET FEEDBACK DIGITALE|SET RANGE ERRORE 2.5|SET PKP 1.5|SET PKI 0.5|SET PKD 0.1",
                 ranges_sent});

    // 0.29 lies just below its decimal as a 32-bit float.
    QTest::newRow("in-position range goes back as read")
        << position_firmware() << "FEEDBACK=DIGITALE;RANGE ERRORE=0.29" << supervisor() << QString()
        << join({"SET FEEDBACK DIGITALE|SET RANGE ERRORE 0.29|SET PKP 1.5|SET PKI 0.5|SET PKD 0.1",
                 ranges_sent});

    // Equal to a minimum revision counts as reaching it.
    QTest::newRow("in-position output at the position revision")
        << at_position_firmware() << "FEEDBACK=DIGITALE;RANGE ERRORE=2.5" << supervisor() << QString()
        << join({"SET FEEDBACK DIGITALE|SET RANGE ERRORE 2.5|SET PKP 1.5|SET PKI 0.5|SET PKD 0.1",
                 ranges_sent});

    // At exactly the full revision the errors quantity and PKC go out, but LKI does not, since it
    // needs the later lki revision.
    QTest::newRow("errors output at the full revision")
        << full_firmware() << "FEEDBACK=DIGITALE;GRANDEZZA FEEDBACK=ERRORI" << supervisor() << QString()
        << join({"SET FEEDBACK DIGITALE|SET FEEDBACK ERRORI",
                 "SET PKP 1.5|SET PKI 0.5|SET PKD 0.1|SET PKC 1", ranges_sent, "SET TERMICO TEMPORANEO"});

    // The same row on lki firmware adds SET LKI 0.000 between PKD and PKC.
    QTest::newRow("errors output, full firmware")
        << lki_firmware() << "FEEDBACK=DIGITALE;GRANDEZZA FEEDBACK=ERRORI" << supervisor() << QString()
        << join({"SET FEEDBACK DIGITALE|SET FEEDBACK ERRORI",
                 "SET PKP 1.5|SET PKI 0.5|SET PKD 0.1|SET LKI 0.000|SET PKC 1", ranges_sent,
                 "SET TERMICO TEMPORANEO"});

    // The errors button is clicked after start-up; below the full revision the send still issues
    // no quantity command, only FEEDBACK DIGITALE and the short gain set.
    QTest::newRow("errors output below the full revision: no quantity")
        << position_firmware() << "FEEDBACK=DIGITALE" << supervisor() << "qrb_feedback_errori"
        << join({"SET FEEDBACK DIGITALE|SET PKP 1.5|SET PKI 0.5|SET PKD 0.1", ranges_sent});

    // No password is applied, and old firmware sends a single FEEDBACK line, PKP/PKI/PKD and the
    // ranges, with no TERMICO.
    QTest::newRow("old firmware")
        << old_firmware() << "MODE=PRESSIONE_ESTERNO" << QString() << QString()
        << join({"SET FEEDBACK 4_20|SET PKP 1.5|SET PKI 0.5|SET PKD 0.1", ranges_sent});
}

void TestFlowsSend::settings_send()
{
    QFETCH(QString, firmware);
    QFETCH(QString, values);
    QFETCH(QString, password);
    QFETCH(QString, click);
    QFETCH(QString, expected_wire);

    MainWindowFixture f;
    // Firmware and values go onto the simulator before f.window(), so the window's start-up read
    // fills the page from them.
    f.simulator().set_firmware(firmware);
    set_values(f.simulator(), QString::fromLatin1(base_values));
    // The row's assignments are set after base_values, so for a name in both, the row's value is
    // set last.
    set_values(f.simulator(), values);
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    f.closer().expect_none();
    if (!password.isEmpty())
        apply_password(w, password);
    if (!click.isEmpty()) {
        auto *button = w.findChild<QAbstractButton *>(click);
        QVERIFY(button);
        button->click();
        QVERIFY(button->isChecked());
    }
    // Clearing here drops the start-up read, the password and the click from the log, leaving only
    // the send's commands to compare.
    f.simulator().clear_log();
    const QString code_before = ui.ql_code->text();
    // A password check would now take the level away; the send runs none.
    const int level_before = A::access_level(w);
    ui.qle_settings_insert_password->setText(QStringLiteral("wrong"));

    ui.qpb_settings_send_all->click();

    QCOMPARE(box_lines(f.closer().take()), QStringList{success_box("Success on Send Settings.")});
    QCOMPARE(f.simulator().command_log(), wire(expected_wire));
    // A settings send must leave the order code as it was.
    QCOMPARE(ui.ql_code->text(), code_before);
    QCOMPARE(A::access_level(w), level_before);
}

void TestFlowsSend::settings_send_stops_at_first_failure_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused_by_regulator");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected_wire");

    // A single non-ASCII letter, built from its UTF-8 bytes.
    const QString a_umlaut = QString::fromUtf8("\xc3\xa4");
    const QString before_gains = QStringLiteral("SET FEEDBACK 4_20|SET FEEDBACK PRESSIONE");
    // 11 lies outside kp's limits, so the check fails before anything of PKP is written; the wire
    // ends at the feedback pair.
    QTest::newRow("kp outside its limits") << "qle_pkp" << "11" << false << "Error on pid kp value"
                                           << before_gains;
    // A valid kp reaches the wire and the simulator refuses it, so SET PKP 2 is the last logged
    // command.
    QTest::newRow("kp refused by the regulator") << "qle_pkp" << "2" << true
                                                 << "Error on serial port: Set PKP failed"
                                                 << before_gains + "|SET PKP 2";
    // Counts as 0, within the limits, and so reaches the link, which refuses it whole.
    QTest::newRow("kp with a letter outside ASCII")
        << "qle_pkp" << "1,5" + a_umlaut << false
        << "Error on serial port: Command SET PKP 1,5" + a_umlaut + " is not ASCII" << before_gains;
    // The minimum's fault comes after every gain has gone out, so the whole gain set stays on the
    // wire and ZERO OUT never does.
    QTest::newRow("output minimum with a letter outside ASCII")
        << "qle_out_min" << "0" + a_umlaut << false
        << "Error on serial port: Command SET ZERO OUT 0" + a_umlaut + " is not ASCII"
        << before_gains + "|SET PKP 1.5|SET PKI 0.5|SET PKD 0.1|SET LKI 0.000|SET PKC 1";
    // A line end would make the rest a command of its own on the regulator.
    const QString control = QStringLiteral(" holds a control character");
    // The message shows the line feed as '?'; no part of the PKP command, nor the trailing SET
    // PSW, is logged.
    QTest::newRow("kp with a line feed")
        << "qle_pkp" << "1.5\nSET PSW 0000" << false
        << "Error on serial port: Command SET PKP 1.5?SET PSW 0000" + control << before_gains;
    QTest::newRow("kp with a carriage return")
        << "qle_pkp" << "1.5\rSET PSW 0000" << false
        << "Error on serial port: Command SET PKP 1.5?SET PSW 0000" + control << before_gains;
    // A NUL is treated like the line ends: the command is stopped before the link, after the gains
    // went out.
    QTest::newRow("output minimum with a NUL")
        << "qle_out_min" << "0" + QString(QChar(0)) + "SET PSW 0000" << false
        << "Error on serial port: Command SET ZERO OUT 0?SET PSW 0000" + control
        << before_gains + "|SET PKP 1.5|SET PKI 0.5|SET PKD 0.1|SET LKI 0.000|SET PKC 1";
}

// The first failure ends the run: what went before stays sent, nothing
// after it goes out.
void TestFlowsSend::settings_send_stops_at_first_failure()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(bool, refused_by_regulator);
    QFETCH(QString, message);
    QFETCH(QString, expected_wire);

    MainWindowFixture f;
    MW_Morlant &w = f.window();
    f.closer().expect_none();
    apply_password(w, supervisor());
    auto *line_edit = w.findChild<QLineEdit *>(edit);
    QVERIFY(line_edit);
    line_edit->setText(typed);
    if (refused_by_regulator)
        f.simulator().set_fault(RegulatorSimulator::Fault::RefuseCommand, QStringLiteral("PKP"));
    f.simulator().clear_log();

    A::ui(w).qpb_settings_send_all->click();

    QCOMPARE(box_lines(f.closer().take()), QStringList{error_box(message)});
    QCOMPARE(f.simulator().command_log(), wire(expected_wire));
}

// A configuration file whose kp carries a line end and a second command:
// the load keeps the text as typed (it counts as 0), and "Send All" must not
// let the regulator run the smuggled command.
void TestFlowsSend::settings_send_of_a_file_smuggling_a_command()
{
    const QString smuggled = QStringLiteral("SET PSW 0000");
    MainWindowFixture f;
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    f.closer().expect_none();
    apply_password(w, supervisor());
    // Saved to prove the smuggled SET PSW never changed the regulator's password.
    const QString password_before = f.simulator().password();
    // The load works on a copy of the empty template, so the template file itself stays untouched
    // for other tests.
    f.write_file(QStringLiteral("valve.xml"), read_file(f.path(QStringLiteral("VQxKConfigurator_empty_cfg.xml"))));
    // edit_file returns false if the kp element is not found, which fails the test here rather
    // than sending an unedited file.
    QVERIFY(edit_file(f, QStringLiteral("valve.xml"), "<pkp>1.500</pkp>", "<pkp>1.5\n" + smuggled.toLatin1() + "</pkp>"));
    FileDialogAnswerer answerer;
    // The answerer supplies this path to the file dialog that the load button opens.
    answerer.choose(f.path(QStringLiteral("valve.xml")));
    ui.qpb_load_cfg->click();
    QCOMPARE(box_lines(f.closer().take()), QStringList());
    QCOMPARE(ui.qle_pkp->text(), "1.5\n" + smuggled);
    f.simulator().clear_log();

    ui.qpb_settings_send_all->click();

    QCOMPARE(box_lines(f.closer().take()),
             QStringList{error_box("Error on serial port: Command SET PKP 1.5?" + smuggled
                                   + " holds a control character")});
    const QStringList log = f.simulator().command_log();
    // Each check prints the whole log on failure; no logged line may contain PSW or PKP at all.
    QVERIFY2(!log.contains(smuggled), qPrintable(log.join(QLatin1Char('|'))));
    QVERIFY2(log.filter(QStringLiteral("PSW")).isEmpty(), qPrintable(log.join(QLatin1Char('|'))));
    QVERIFY2(log.filter(QStringLiteral("PKP")).isEmpty(), qPrintable(log.join(QLatin1Char('|'))));
    // An unchanged password shows the smuggled command never ran on the simulator.
    QCOMPARE(f.simulator().password(), password_before);
}

void TestFlowsSend::parameters_send_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("expected_sets");
    QTest::addColumn<QString>("expected_reads");

    QTest::newRow("internal pressure, feedback pressure enabled")
        << QString()
        << "SET RIFERIMENTO 4_20|SET MODE PRESSIONE_INTERNO|SET FEEDBACK PRESSIONE|SET FEEDBACK_ESTERNO 0_10"
        << "READ FEEDBACK|READ TERMICO|READ PKC|READ PKD|READ PKI|READ PKP|"
           "READ SPAN OUT|READ ZERO OUT|READ SPAN REF|READ ZERO REF|READ POWER OFF";
    // With an angle feedback in flow mode, neither the FEEDBACK PRESSIONE set nor the gain reads
    // appear, in the sets and the read-back alike.
    QTest::newRow("flow, feedback pressure disabled")
        << "MODE=PORTATA;GRANDEZZA FEEDBACK=ANGOLO;RIFERIMENTO=0_10"
        << "SET RIFERIMENTO 0_10|SET MODE PORTATA|SET FEEDBACK_ESTERNO 0_10"
        << "READ FEEDBACK|READ TERMICO|READ SPAN OUT|READ ZERO OUT|READ SPAN REF|READ ZERO REF|READ POWER OFF";
}

void TestFlowsSend::parameters_send()
{
    QFETCH(QString, values);
    QFETCH(QString, expected_sets);
    QFETCH(QString, expected_reads);

    MainWindowFixture f;
    set_values(f.simulator(), values);
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    f.closer().expect_none();
    apply_password(w, supervisor());
    f.simulator().clear_log();
    // Changed on the regulator meanwhile: the read-back brings it in.
    set_values(f.simulator(), "SPAN OUT=7;POWER OFF=DX");
    // Cleared so a non-empty code afterwards shows the send rebuilt it.
    ui.ql_code->setText(QString());

    ui.qpb_parameters_send_all->click();

    QCOMPARE(box_lines(f.closer().take()),
             QStringList{success_box("Success on Send Parameters and read New Settings.")});
    QCOMPARE(f.simulator().command_log(), wire(expected_sets + "|" + expected_reads));
    // The pause lies between the first two commands. The simulator stamps a
    // line when it reads its end, before answering it, and the tool pauses
    // only after the answer: a busy machine can only lengthen the gap.
    const QList<qint64> times = f.simulator().command_times_ns();
    // Nanoseconds to milliseconds by integer division: 3,600,000,000 ns gives 3600 ms. Index 0 is
    // SET RIFERIMENTO and index 1 is SET MODE, so this is the gap between the set point and the
    // mode.
    const qint64 pause_ms = (times.at(1) - times.at(0)) / 1000000;
    QVERIFY2(pause_ms >= 3500, qPrintable(QStringLiteral("pause %1 ms").arg(pause_ms)));
    QCOMPARE(ui.qle_out_max->text(), QStringLiteral("7"));
    QVERIFY(ui.qrb_pow_off_dx->isChecked());
    QVERIFY(!ui.ql_code->text().isEmpty());
}

// The set point has gone out when the mode is refused; one box, and the
// order code is rebuilt all the same.
void TestFlowsSend::parameters_send_failing_at_mode()
{
    MainWindowFixture f;
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    f.closer().expect_none();
    apply_password(w, supervisor());
    // Refusing "MODE" lets SET RIFERIMENTO through and stops the run at the second command.
    f.simulator().set_fault(RegulatorSimulator::Fault::RefuseCommand, QStringLiteral("MODE"));
    f.simulator().clear_log();
    ui.ql_code->setText(QString());
    // Only the read-back would check the password; it is never reached.
    ui.qle_settings_insert_password->setText(QStringLiteral("wrong"));

    ui.qpb_parameters_send_all->click();

    QCOMPARE(box_lines(f.closer().take()), QStringList{error_box("Error on serial port: Set MODE failed")});
    QCOMPARE(f.simulator().command_log(), wire("SET RIFERIMENTO 4_20|SET MODE PRESSIONE_INTERNO"));
    // The order code was cleared before the click, so this value shows it was rebuilt despite the
    // failure.
    QCOMPARE(ui.ql_code->text(), QStringLiteral("VQPK4-7Y-5-D-00"));
    // Still 3 although "wrong" was typed, since the failed send never reached the read-back.
    QCOMPARE(A::access_level(w), 3);
}

// The moc include is needed because the Q_OBJECT class is defined in this source file; QTEST_MAIN
// makes main run every private slot, each data row in turn.
QTEST_MAIN(TestFlowsSend)
#include "test_flows_send.moc"
