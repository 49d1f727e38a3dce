// Finding the regulator: the port probe at start-up, the port the user
// picks, and what the firmware revision shows, hides and unlocks.

#include "MW_Morlant_test_access.h"
#include "MainWindowFixture.h"
#include "TraceCapture.h"

#include <QElapsedTimer>
#include <QtTest>

using A = MW_Morlant_test_access;
using Box = ModalBoxCloser::Box;
using Fault = RegulatorSimulator::Fault;

namespace {

// Widgets that an identification below the position minimum must hide: the password row, the two
// Set buttons, the qf_errore_termico frame, the kc, ky and lki rows and the position mode button.
// The test shows them all first, so each isHidden() afterwards comes from the identification.
QList<QWidget *> hidden_for_old_firmware(Ui::FRM_MW_Morlant &ui)
{
    return {ui.ql_settings_password, ui.qle_settings_insert_password, ui.qpb_settings_apply_password,
            ui.qpb_settings_save_password, ui.qpb_help_sets_password,
            ui.qpb_settings_reg_value_min, ui.qpb_settings_reg_value_max, ui.qf_errore_termico,
            ui.ql_pkc, ui.qle_pkc, ui.ql_pkc_limit, ui.ql_pky, ui.qle_pky, ui.ql_pky_limit,
            ui.ql_lki, ui.qle_lki, ui.ql_lki_limit, ui.qrb_mode_posizione};
}

// The five password widgets. They are shown after a newer firmware is identified, but the second
// identification in newer_device_after_old_one leaves them hidden.
QList<QWidget *> password_row(Ui::FRM_MW_Morlant &ui)
{
    return {ui.ql_settings_password, ui.qle_settings_insert_password, ui.qpb_settings_apply_password,
            ui.qpb_settings_save_password, ui.qpb_help_sets_password};
}

// The lki row, which the data rows expect on show only from firmware 20160411 on.
QList<QWidget *> lki_widgets(Ui::FRM_MW_Morlant &ui)
{
    return {ui.ql_lki, ui.qle_lki, ui.ql_lki_limit};
}

// Sends one REV FIRMWARE exchange over the window's own link. It returns the exception text if the
// exchange throws, or an empty string if it succeeds. An empty result shows the window still holds
// an open port; "Serial Port not Open" shows the link was closed.
QString link_error(MW_Morlant &w)
{
    try {
        A::link(w).send_and_recv_msg_ex(QStringLiteral("REV FIRMWARE"));
    } catch (const std::exception &error) {
        return QString::fromLatin1(error.what());
    }
    return QString();
}

// The two fixed warnings belong to the window.
void expect_warning(ModalBoxCloser &closer, MW_Morlant &w, const QString &text)
{
    // take() drains every box collected so far, so a later take() in the same test sees only boxes
    // raised after this call. The check wants exactly one Warning titled "Warning" whose parent is
    // the window itself, unlike the start-up "No COM Found." box, which has no parent.
    const QList<Box> boxes = closer.take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes[0].title, QStringLiteral("Warning"));
    QCOMPARE(boxes[0].text, text);
    QCOMPARE(boxes[0].parent.data(), static_cast<QWidget *>(&w));
}

} // namespace

// Each test builds its own MainWindowFixture, so no window, simulator or timing setting carries
// over from one test to the next. Each _data slot fills the table for the test slot of the same
// name.
class TestIdentification : public QObject
{
    Q_OBJECT

private slots:
    void firmware_decides_what_shows_data();
    void firmware_decides_what_shows();
    void newer_device_after_old_one();
    void picking_the_open_port_again_identifies_again();
    void picked_port_that_fails_data();
    void picked_port_that_fails();
    void probe_without_any_port();
    void probe_without_answer();
    void probe_skips_a_port_that_does_not_open();
    void probe_drops_a_device_failing_a_later_read();
    void probe_finds_device_behind_silent_port();
};

void TestIdentification::firmware_decides_what_shows_data()
{
    // firmware is what the simulator reports, number is the revision the window is expected to
    // parse, old marks the hiding branch and lki_row the lki row on show.
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QByteArray>("raw_reply");  // replaces the reply when set
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("old");
    QTest::addColumn<bool>("lki_row");

    // Rows come in pairs around each boundary. 20140914 is one below the position minimum and
    // counts as old, 20140915 is the first accepted. 20160410 is the last without the lki row and
    // 20160411 the first with it.
    QTest::newRow("below position minimum") << "20140914" << QByteArray() << 20140914 << true << false;
    // A leading letter makes the revision parse as 0, which is below every minimum, so the device
    // is handled as old firmware.
    QTest::newRow("unreadable revision") << "x20160411" << QByteArray() << 0 << true << false;
    QTest::newRow("at position minimum") << "20140915" << QByteArray() << 20140915 << false << false;
    QTest::newRow("above position minimum") << "20150601" << QByteArray() << 20150601 << false << false;
    QTest::newRow("last without lki") << "20160410" << QByteArray() << 20160410 << false << false;
    QTest::newRow("first with lki") << "20160411" << QByteArray() << 20160411 << false << true;
    // With raw_reply set, the firmware column is unused. The reply carries the eight digits and
    // then more text before the line end, and the window is still expected to read 20160411 from
    // it.
    QTest::newRow("payload shorter than nine") << "" << QByteArray("20160411READY\n\r") << 20160411 << false << true;
}

void TestIdentification::firmware_decides_what_shows()
{
    QFETCH(QString, firmware);
    QFETCH(QByteArray, raw_reply);
    QFETCH(int, number);
    QFETCH(bool, old);
    QFETCH(bool, lki_row);

    MainWindowFixture f;
    // With no ports, the start-up probe finds nothing and raises one box, which is drained below.
    // Identification then runs only through the port picked by hand.
    f.without_ports();
    MW_Morlant &w = f.window();
    QCOMPARE(f.closer().take().size(), 1);  // "No COM Found."
    auto &ui = A::ui(w);

    RegulatorSimulator &sim = f.simulator();
    QVERIFY(sim.start());
    // A raw reply replaces the whole answer to REV FIRMWARE. Otherwise the simulator builds its
    // usual answer around the firmware string.
    if (!raw_reply.isEmpty())
        sim.set_raw_reply(QStringLiteral("REV FIRMWARE"), raw_reply);
    else
        sim.set_firmware(firmware);

    // Everything the identification may hide is on show before it.
    for (QWidget *widget : hidden_for_old_firmware(ui))
        widget->show();
    // Values an old-firmware identification must leave alone. The labels keep their "before" text
    // because serial and hardware revision are not read. The disabled password edit and Set
    // buttons, and the checked pressure feedback, show which states a newer identification
    // rewrites.
    ui.ql_serial_number->setText(QStringLiteral("serial before"));
    ui.ql_hardware_version->setText(QStringLiteral("hw before"));
    ui.qle_settings_insert_password->setEnabled(false);
    ui.qpb_settings_reg_value_min->setEnabled(false);
    ui.qpb_settings_reg_value_max->setEnabled(false);
    ui.qrb_feedback_pressure_enable->setChecked(true);

    // Calling the slot directly runs the same identification as picking the port in the combo box.
    A::s_change_serial_port(w, sim.slave_path());

    QCOMPARE(A::firmware_number(w), number);
    QCOMPARE(A::serial_port_name(w), sim.slave_path());
    // The position mode button is enabled only when the firmware is at or above the position
    // minimum.
    QCOMPARE(ui.qrb_mode_posizione->isEnabled(), !old);
    if (old) {
        for (QWidget *widget : hidden_for_old_firmware(ui))
            QVERIFY2(widget->isHidden(), qPrintable(widget->objectName()));
        QVERIFY(!ui.qrb_feedback_pressure_enable->isEnabled());
        QVERIFY(!ui.qrb_feedback_pressure_disable->isEnabled());
        QVERIFY(ui.qrb_feedback_pressure_disable->isChecked());
        // Old firmware ends the exchange after the revision: no serial, hardware revision or
        // password is asked for, and the access level is set to 1.
        QCOMPARE(sim.command_log(), QStringList{QStringLiteral("REV FIRMWARE")});
        QCOMPARE(ui.ql_serial_number->text(), QStringLiteral("serial before"));
        QCOMPARE(ui.ql_hardware_version->text(), QStringLiteral("hw before"));
        QCOMPARE(A::access_level(w), 1);
        return;
    }

    // Newer firmware reads these four in this order. The stored password is then kept in the
    // window, which is what makes the lock at access level 0 below possible.
    QCOMPARE(sim.command_log(), QStringList({"REV FIRMWARE", "READ SERIAL", "READ REV HW", "READ PSW"}));
    QCOMPARE(ui.ql_serial_number->text(), sim.serial());
    QCOMPARE(ui.ql_hardware_version->text(), sim.hw_revision());
    QCOMPARE(A::password_saved(w), sim.password());
    for (QWidget *widget : password_row(ui))
        QVERIFY2(!widget->isHidden(), qPrintable(widget->objectName()));
    QVERIFY(ui.qle_settings_insert_password->isEnabled());
    QVERIFY(!ui.qf_errore_termico->isHidden());
    QVERIFY(!ui.qrb_mode_posizione->isHidden());
    for (QWidget *widget : lki_widgets(ui))
        QCOMPARE(widget->isHidden(), !lki_row);
    // Nothing typed, a password stored: locked, Set buttons with the rest.
    QCOMPARE(A::access_level(w), 0);
    QVERIFY(!ui.qpb_settings_reg_value_min->isEnabled());
    // Applying the stored password raises the access level and enables both Set buttons, which
    // were disabled before the identification.
    ui.qle_settings_insert_password->setText(sim.password());
    ui.qpb_settings_apply_password->click();
    QVERIFY(ui.qpb_settings_reg_value_min->isEnabled());
    QVERIFY(ui.qpb_settings_reg_value_max->isEnabled());
}

// At construction the fixture's probe identifies the simulator as old firmware and hides the
// frames. Setting a newer firmware and picking the same port again identifies it a second time.
void TestIdentification::newer_device_after_old_one()
{
    MainWindowFixture f;
    f.simulator().set_firmware(QStringLiteral("20140914"));
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    QVERIFY(ui.qf_errore_termico->isHidden());
    QVERIFY(ui.qrb_mode_posizione->isHidden());

    f.simulator().set_firmware(QStringLiteral("20160411"));
    A::s_change_serial_port(w, f.simulator().slave_path());

    QCOMPARE(A::firmware_number(w), 20160411);
    QVERIFY(!ui.qf_errore_termico->isHidden());
    QVERIFY(!ui.qrb_mode_posizione->isHidden());
    QVERIFY(ui.qrb_mode_posizione->isEnabled());
    // Only the thermal frame and the position mode come back. The password row, hidden by the
    // first identification, stays hidden after the second.
    for (QWidget *widget : password_row(ui))
        QVERIFY2(widget->isHidden(), qPrintable(widget->objectName()));
}

// The combo box already shows the simulator's port. Re-emitting textActivated with the same text
// must still run a full identification, so the log is cleared and the serial number changed to
// prove a fresh read.
void TestIdentification::picking_the_open_port_again_identifies_again()
{
    MainWindowFixture f;
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    const QString port = f.simulator().slave_path();
    QCOMPARE(ui.qcb_serialport->currentText(), port);
    f.simulator().clear_log();
    f.simulator().set_serial(QStringLiteral("VQ0009999"));

    emit ui.qcb_serialport->textActivated(port);

    QCOMPARE(f.simulator().command_log().value(0), QStringLiteral("REV FIRMWARE"));
    QCOMPARE(ui.ql_serial_number->text(), QStringLiteral("VQ0009999"));
    QCOMPARE(A::serial_port_name(w), port);
    // Identification reads no parameters.
    QVERIFY(!f.simulator().command_log().contains(QStringLiteral("READ MODE")));
    // The port is still open after the second identification.
    QVERIFY(link_error(w).isEmpty());
}

void TestIdentification::picked_port_that_fails_data()
{
    // false picks a path that does not exist; true picks a started regulator that never answers.
    QTest::addColumn<bool>("silent");
    QTest::newRow("no such port") << false;
    QTest::newRow("silent regulator") << true;
}

void TestIdentification::picked_port_that_fails()
{
    QFETCH(bool, silent);

    MainWindowFixture f;
    MW_Morlant &w = f.window();
    // The window starts identified on the fixture's simulator, so clearing the port name below is
    // a change made by the failed pick.
    QVERIFY(!A::serial_port_name(w).isEmpty());

    // Declared outside the if, so in the silent case it stays alive until the test ends. In the
    // other case it is never started.
    RegulatorSimulator quiet;
    QString port = f.path(QStringLiteral("no-such-port"));
    if (silent) {
        QVERIFY(quiet.start());
        quiet.set_fault(Fault::Silent);
        port = quiet.slave_path();
        LinkTiming::set_echo_wait_ms(10);  // nothing echoes: keep it short
    }
    A::s_change_serial_port(w, port);

    // A port picked by hand fails with a different warning text from the start-up probe's.
    expect_warning(f.closer(), w, QStringLiteral("Morlant VQxKConfigurator not found"));
    QVERIFY(A::serial_port_name(w).isEmpty());
    QCOMPARE(link_error(w), QStringLiteral("Serial Port not Open"));

    // With no device the datalogger talks to nobody.
    f.simulator().clear_log();
    // With the port name cleared, the datalogger raises "No COM Found." and sends nothing, not
    // even to the device identified before.
    A::ui(w).qpb_datalogger->click();
    QCOMPARE(f.closer().take().value(0).text, QStringLiteral("No COM Found."));
    QVERIFY(f.simulator().command_log().isEmpty());
}

void TestIdentification::probe_without_any_port()
{
    MainWindowFixture f;
    f.without_ports();
    MW_Morlant &w = f.window();

    // The probe's box for a missing port is Critical and has no parent, unlike the window-owned
    // warnings.
    const QList<Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].text, QStringLiteral("No COM Found."));
    QVERIFY(boxes[0].parent.isNull());
    QCOMPARE(A::ui(w).qcb_serialport->count(), 0);
    QVERIFY(A::serial_port_name(w).isEmpty());
    // With no port at all the access level is 3, and the menu and pages stay enabled.
    QCOMPARE(A::access_level(w), 3);
    QVERIFY(A::ui(w).qsw_menu_choice->isEnabled());
    QVERIFY(A::ui(w).qsw_menu_pages->isEnabled());
}

void TestIdentification::probe_without_answer()
{
    MainWindowFixture f;
    QVERIFY(f.simulator().start());
    f.simulator().set_fault(Fault::Silent);
    f.with_ports({f.simulator().slave_path()});
    LinkTiming::set_echo_wait_ms(10);  // nothing echoes: keep it short
    MW_Morlant &w = f.window();

    // A silent regulator fails the probe with the "not found or COM busy" warning, and its port is
    // closed again.
    expect_warning(f.closer(), w, QStringLiteral("Morlant VQxK not found or COM busy"));
    QVERIFY(A::serial_port_name(w).isEmpty());
    QCOMPARE(A::ui(w).qcb_serialport->count(), 1);
    // The port stays listed in the combo box with a fixed item height of 40 set through its
    // size-hint data.
    QCOMPARE(A::ui(w).qcb_serialport->itemData(0, Qt::SizeHintRole).toSize(), QSize(0, 40));
    QCOMPARE(link_error(w), QStringLiteral("Serial Port not Open"));
    QVERIFY(A::ui(w).qsw_menu_choice->isEnabled());
}

void TestIdentification::probe_skips_a_port_that_does_not_open()
{
    MainWindowFixture f;
    QVERIFY(f.simulator().start());
    const QString missing = f.path(QStringLiteral("no-such-port"));
    f.with_ports({missing, f.simulator().slave_path()});
    TraceCapture trace;
    MW_Morlant &w = f.window();

    // Trace lines carry the port's index in the list. Index 0, the missing path, is reported as
    // not valid; index 1 opens and is chosen.
    QVERIFY(trace.lines().contains(QStringLiteral("0  port not valid")));
    QVERIFY(!trace.contains(QStringLiteral("1  port not valid")));
    QCOMPARE(A::ui(w).qcb_serialport->count(), 2);
    QCOMPARE(A::ui(w).qcb_serialport->currentIndex(), 1);
    QCOMPARE(A::serial_port_name(w), f.simulator().slave_path());
    // The first read followed the identification.
    QVERIFY(f.simulator().command_log().contains(QStringLiteral("READ MODE")));
}

// Firmware 20150601 passes the position minimum, so identification goes on to READ SERIAL, which
// the simulator refuses. The probe then drops the device.
void TestIdentification::probe_drops_a_device_failing_a_later_read()
{
    MainWindowFixture f;
    f.simulator().set_firmware(QStringLiteral("20150601"));
    f.simulator().set_fault(Fault::RefuseCommand, QStringLiteral("SERIAL"));
    MW_Morlant &w = f.window();

    expect_warning(f.closer(), w, QStringLiteral("Morlant VQxK not found or COM busy"));
    QVERIFY(A::serial_port_name(w).isEmpty());
    QCOMPARE(link_error(w), QStringLiteral("Serial Port not Open"));
    // What the device reported before the failure stays on show.
    QCOMPARE(A::firmware_number(w), 20150601);
    // Nothing after the failing command is sent: neither the password read nor the first parameter
    // read.
    QVERIFY(!f.simulator().command_log().contains(QStringLiteral("READ PSW")));
    QVERIFY(!f.simulator().command_log().contains(QStringLiteral("READ MODE")));
}

// On the real receive wait: a port whose device never answers costs the
// probe its passes of 4000 ms before the next port is tried. That device
// echoes, so the fixture's long echo wait, kept for the regulator behind
// it, costs nothing there; the echoes of the line end come in the first one
// or two passes, and at least eight find nothing.
void TestIdentification::probe_finds_device_behind_silent_port()
{
    MainWindowFixture f;
    RegulatorSimulator silent;
    QVERIFY(silent.start());
    // Only REV FIRMWARE goes unanswered, so the first port never identifies and the probe moves on
    // to the second.
    silent.set_fault(Fault::Silent, QStringLiteral("REV FIRMWARE"));
    QVERIFY(f.simulator().start());
    f.with_ports({silent.slave_path(), f.simulator().slave_path()});
    // The receive wait set here applies to every pass of the probe.
    LinkTiming::set_receive_wait_ms(4000);

    QElapsedTimer clock;
    clock.start();
    MW_Morlant &w = f.window();

    // Only a lower bound is checked: 8 passes of 4000 ms is 32000 ms. On failure the measured
    // milliseconds are printed.
    QVERIFY2(clock.elapsed() >= 8 * 4000, qPrintable(QString::number(clock.elapsed())));
    auto &ui = A::ui(w);
    QCOMPARE(ui.qcb_serialport->currentIndex(), 1);
    QCOMPARE(ui.qcb_serialport->currentText(), f.simulator().slave_path());
    QCOMPARE(A::serial_port_name(w), f.simulator().slave_path());
    // The simulator's firmware string, read as an integer, must equal the number the window
    // parsed.
    QCOMPARE(A::firmware_number(w), f.simulator().firmware().toInt());
    QVERIFY(f.simulator().command_log().contains(QStringLiteral("READ MODE")));
}

// QTEST_MAIN builds the application and runs each private slot, pairing each _data slot with its
// test.
QTEST_MAIN(TestIdentification)
#include "test_identification.moc"
