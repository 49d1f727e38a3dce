// Access levels: what the typed password unlocks, storing a new password
// in the regulator, and the supervisor password of the installation, which
// never appears in clear.

#include "MW_Morlant_test_access.h"
#include "MainWindowFixture.h"
#include "TraceCapture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using A = MW_Morlant_test_access;
using Box = ModalBoxCloser::Box;

namespace {

// Stored user password for most tests, chosen different from the supervisor password and from
// k_typed_wrong so that a match can come from only one of them.
const QString k_stored = QStringLiteral("stored-pw-7");
const QString k_typed_wrong = QStringLiteral("typed-pw-9");
const QString k_ini = QStringLiteral("VQxKConfigurator.ini");
constexpr int k_full_min = 20150601;  // the limits file's full-feature revision

// The click runs the password check before returning, so callers read the access level and widget
// states right after this call.
void apply_password(MW_Morlant &w, const QString &text)
{
    A::ui(w).qle_settings_insert_password->setText(text);
    A::ui(w).qpb_settings_apply_password->click();
}

// Two groups that follow different rules. follow_level tracks the level both ways. pid_presets are
// switched on for a level above 0 but left as they were when the level drops to 0.
struct Enabling
{
    QList<QWidget *> follow_level;  // enabled exactly when the level is above 0
    QList<QWidget *> pid_presets;
};

// qle_pkc and qle_pky are not listed here because their state also depends on the level, the
// firmware and the mode, so the tests check them on their own.
Enabling settings_widgets(Ui::FRM_MW_Morlant &ui)
{
    Enabling e;
    e.follow_level = {ui.qrb_errore_termico_permanente, ui.qrb_errore_termico_temporaneo,
                      ui.qle_pkp, ui.qle_pkd, ui.qle_pki, ui.qle_lki,
                      ui.qpb_settings_save_password,
                      ui.qrb_pow_off_dx, ui.qrb_pow_off_sx, ui.qrb_pow_off_zero,
                      ui.qle_out_max, ui.qsh_out_max, ui.qle_out_min, ui.qsh_out_min,
                      ui.qpb_settings_reg_value_max, ui.qpb_settings_reg_value_min,
                      ui.qle_reference_min, ui.qle_reference_max,
                      ui.qsh_reference_min, ui.qsh_reference_max,
                      ui.qrb_feedback_0_10_v, ui.qrb_feedback_4_20_mA,
                      ui.qrb_feedback_digitale, ui.qrb_feedback_errori,
                      ui.qsh_feedback_digital, ui.qpb_settings_send_all};
    e.pid_presets = {ui.qrb_pid_medium, ui.qrb_pid_slow, ui.qrb_pid_fast, ui.qrb_pid_custom};
    return e;
}

// The password check's own trace lines, in order.
QStringList check_trace(const QStringList &lines)
{
    // Only these exact lines are kept, so other tracing neither breaks the comparison nor hides a
    // duplicated or reordered level line.
    const QStringList wanted = {QStringLiteral("MW_Morlant::s_insert_password()"), QStringLiteral("\t SUPERVISORE"),
                                QStringLiteral("\t UTILIZZATORE"), QStringLiteral("\t UTENTE")};
    QStringList found;
    for (const QString &line : lines) {
        if (wanted.contains(line))
            found << line;
    }
    return found;
}

// States come out in the order of the widgets, so two snapshots of the same list compare position
// by position.
QList<bool> enabled_states(const QList<QWidget *> &widgets)
{
    QList<bool> states;
    for (QWidget *widget : widgets)
        states << widget->isEnabled();
    return states;
}

QString settings_program()
{
    // The program path comes from the build definition VQXK_SUPERVISOR_PASSWORD_PROGRAM.
    return QStringLiteral(VQXK_SUPERVISOR_PASSWORD_PROGRAM);
}

// Runs the password program in dir with input on standard input.
int run_settings_program(const QString &dir, const QByteArray &input)
{
    // Returns -1 when the program does not start within 10 s, does not finish within 30 s, or ends
    // abnormally. Otherwise it returns its exit code, so 0 means success and a positive value
    // means a refusal.
    QProcess program;
    program.setWorkingDirectory(dir);
    program.start(settings_program(), QStringList());
    if (!program.waitForStarted(10000))
        return -1;
    program.write(input);
    // Closing standard input gives the program end of file, so a program reading a line does not
    // wait for more input.
    program.closeWriteChannel();
    if (!program.waitForFinished(30000))
        return -1;
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

QByteArray file_content(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so the contains() checks fail instead of
    // the test aborting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAccess : public QObject
{
    Q_OBJECT

private slots:
    void password_decides_level_data();
    void password_decides_level();
    void flow_mode_keeps_gains_locked();
    void enabling_leaves_some_widgets_alone_data();
    void enabling_leaves_some_widgets_alone();
    void save_stores_password_in_regulator_data();
    void save_stores_password_in_regulator();
    void save_failure_keeps_level_data();
    void save_failure_keeps_level();
    void supervisor_setting_holds_no_clear_text();
    void settings_program_writes_a_usable_setting();
    void settings_program_refuses_empty_password();
};

void TestAccess::password_decides_level_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    // The value "none" removes the settings file, and any other non-empty value replaces its
    // content.
    QTest::addColumn<QByteArray>("setting");  // "" keeps the fixture's
    QTest::addColumn<int>("level");

    const QString sup = MainWindowFixture::supervisor_password();
    const QString fw = QStringLiteral("20160411");
    QTest::newRow("supervisor") << fw << k_stored << sup << QByteArray() << 3;
    QTest::newRow("stored password") << fw << k_stored << k_stored << QByteArray() << 1;
    // With "ZEST" stored, every typed text gives level 1, even an empty one, yet the supervisor
    // password still gives 3.
    QTest::newRow("marker, any text") << fw << "ZEST" << k_typed_wrong << QByteArray() << 1;
    QTest::newRow("marker, empty text") << fw << "ZEST" << "" << QByteArray() << 1;
    QTest::newRow("marker, supervisor still") << fw << "ZEST" << sup << QByteArray() << 3;
    QTest::newRow("wrong") << fw << k_stored << k_typed_wrong << QByteArray() << 0;
    // The comparison is case-sensitive: the upper-cased supervisor password matches neither the
    // supervisor setting nor the stored password, so the level is 0.
    QTest::newRow("supervisor in other case") << fw << k_stored << sup.toUpper() << QByteArray() << 0;
    // Empty text matches only an empty stored password. Once a password is stored, empty text
    // gives 0.
    QTest::newRow("empty, nothing stored") << fw << "" << "" << QByteArray() << 1;
    QTest::newRow("empty, password stored") << fw << k_stored << "" << QByteArray() << 0;
    // Without a usable key, the supervisor password is just a wrong password (0). The second row
    // keeps the section and its parameters but leaves out the key.
    QTest::newRow("no supervisor setting") << fw << k_stored << sup << QByteArray("none") << 0;
    QTest::newRow("supervisor setting without key")
        << fw << k_stored << sup << QByteArray("[supervisor]\nalgorithm=pbkdf2-sha256\niterations=100000\n") << 0;
    // Firmware boundaries: at 20140915 and above the check runs as usual. Below it, every text
    // gives level 1, even the supervisor password and a wrong one.
    QTest::newRow("full revision, supervisor") << "20150601" << k_stored << sup << QByteArray() << 3;
    QTest::newRow("below full revision, supervisor") << "20150531" << k_stored << sup << QByteArray() << 3;
    QTest::newRow("at position minimum, wrong") << "20140915" << k_stored << k_typed_wrong << QByteArray() << 0;
    QTest::newRow("below position minimum, supervisor") << "20140914" << k_stored << sup << QByteArray() << 1;
    QTest::newRow("below position minimum, wrong") << "20140914" << k_stored << k_typed_wrong << QByteArray() << 1;
}

void TestAccess::password_decides_level()
{
    QFETCH(QString, firmware);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QByteArray, setting);
    QFETCH(int, level);

    // Created before the fixture so it catches the window's construction too. trace_before later
    // cuts the lines down to those written by the password apply.
    TraceCapture trace;
    MainWindowFixture f;
    // Must be set before window(), because the window reads the regulator while it is being built.
    f.simulator().set_firmware(firmware);
    f.simulator().set_password(stored);
    if (setting == "none")
        f.remove_file(k_ini);
    else if (!setting.isEmpty())
        f.write_file(k_ini, setting);
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    // Confirms the default port list let the window open the simulator's port, which the checks
    // below rely on.
    QVERIFY(!A::serial_port_name(w).isEmpty());

    const Enabling e = settings_widgets(ui);
    // Snapshots taken before the apply, for the cases where the level leaves these widgets
    // untouched.
    const QList<bool> presets_before = enabled_states(e.pid_presets);
    const bool kc_before = ui.qle_pkc->isEnabled();
    const bool ky_before = ui.qle_pky->isEnabled();
    const int trace_before = trace.lines().size();

    apply_password(w, typed);

    QCOMPARE(A::access_level(w), level);
    // Expected level line: 3, 1 and 0 map to the three trace words of check_trace.
    const QString level_line = level == 3 ? QStringLiteral("\t SUPERVISORE")
        : level == 1                      ? QStringLiteral("\t UTILIZZATORE")
                                          : QStringLiteral("\t UTENTE");
    // Old firmware decides before the check proper begins.
    if (firmware.toInt() < 20140915)
        QCOMPARE(check_trace(trace.lines().mid(trace_before)), QStringList{level_line});
    else
        QCOMPARE(check_trace(trace.lines().mid(trace_before)), QStringList({QStringLiteral("MW_Morlant::s_insert_password()"), level_line}));
    // Every follow_level widget must match level > 0. The object name is printed to identify the
    // widget that failed.
    const bool enable = level > 0;
    for (QWidget *widget : e.follow_level)
        QVERIFY2(widget->isEnabled() == enable, qPrintable(widget->objectName()));
    // Presets are switched on for any level above 0. At level 0 they keep whatever state the
    // window gave them.
    if (level > 0)
        QCOMPARE(enabled_states(e.pid_presets), QList<bool>({true, true, true, true}));
    else
        QCOMPARE(enabled_states(e.pid_presets), presets_before);
    // The supervisor always unlocks ky but unlocks kc only on full-revision firmware. The user
    // level leaves both as they were, and level 0 locks both.
    if (level == 3) {
        QVERIFY(ui.qle_pky->isEnabled());
        QCOMPARE(ui.qle_pkc->isEnabled(), firmware.toInt() >= k_full_min);
    } else if (level == 1) {
        QCOMPARE(ui.qle_pkc->isEnabled(), kc_before);
        QCOMPARE(ui.qle_pky->isEnabled(), ky_before);
    } else {
        QVERIFY(!ui.qle_pkc->isEnabled());
        QVERIFY(!ui.qle_pky->isEnabled());
    }
    // The parameters and update buttons belong to the supervisor alone.
    QCOMPARE(ui.qpb_parameters->isEnabled(), level == 3);
    QCOMPARE(ui.qpb_update->isEnabled(), level == 3);
    // Still there to try another password and to read the device.
    QVERIFY(ui.qpb_settings_apply_password->isEnabled());
    QVERIFY(ui.qpb_settings_read_all->isEnabled());

    // No secret may reach the trace in any letter case. Empty strings are skipped because every
    // text contains one, and "ZEST" is skipped as a marker, not a secret.
    for (const QString &secret : {typed, stored, MainWindowFixture::supervisor_password()}) {
        if (!secret.isEmpty() && secret != QLatin1String("ZEST"))
            QVERIFY2(!trace.text().contains(secret, Qt::CaseInsensitive), qPrintable(secret));
    }
}

// In flow mode the supervisor level unlocks the settings, but the four PID gain fields stay
// disabled and kc and ky keep their earlier state.
void TestAccess::flow_mode_keeps_gains_locked()
{
    MainWindowFixture f;
    // Set before the window exists so that the window starts with the flow radio checked.
    f.simulator().set_value(QStringLiteral("MODE"), QStringLiteral("PORTATA"));
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    QVERIFY(ui.qrb_mode_portata->isChecked());
    const bool kc_before = ui.qle_pkc->isEnabled();
    const bool ky_before = ui.qle_pky->isEnabled();

    apply_password(w, MainWindowFixture::supervisor_password());

    QCOMPARE(A::access_level(w), 3);
    for (QLineEdit *gain : {ui.qle_pkp, ui.qle_pkd, ui.qle_pki, ui.qle_lki})
        QVERIFY2(!gain->isEnabled(), qPrintable(gain->objectName()));
    QCOMPARE(ui.qle_pkc->isEnabled(), kc_before);
    QCOMPARE(ui.qle_pky->isEnabled(), ky_before);
    QVERIFY(ui.qle_out_max->isEnabled());
    QVERIFY(ui.qpb_parameters->isEnabled());
}

// The preset radios and the kc and ky fields are set only in some cases;
// otherwise they keep whatever state they had.
void TestAccess::enabling_leaves_some_widgets_alone_data()
{
    // before is forced onto the presets, kc and ky ahead of the call, and enable is passed to
    // set_settings_enabled. The rows show that disabling always turns kc and ky off, that a level
    // above 0 turns the presets on, and that the supervisor in flow mode leaves everything as it
    // was.
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("flow");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("presets_after");
    QTest::addColumn<bool>("gains_after");

    QTest::newRow("user: kc, ky left on") << 1 << false << true << true << true << true;
    QTest::newRow("user: kc, ky left off") << 1 << false << true << false << true << false;
    QTest::newRow("user, disabling: kc, ky off") << 1 << false << false << true << true << false;
    QTest::newRow("user, disabling: presets on all the same") << 1 << false << false << false << true << false;
    QTest::newRow("supervisor: kc, ky follow") << 3 << false << true << false << true << true;
    QTest::newRow("supervisor, disabling: kc, ky off") << 3 << false << false << true << true << false;
    QTest::newRow("supervisor in flow: all left on") << 3 << true << true << true << true << true;
    QTest::newRow("supervisor in flow: all left off") << 3 << true << true << false << false << false;
    QTest::newRow("locked: presets left on") << 0 << false << false << true << true << false;
    QTest::newRow("locked: presets left off") << 0 << false << false << false << false << false;
}

void TestAccess::enabling_leaves_some_widgets_alone()
{
    QFETCH(int, level);
    QFETCH(bool, flow);
    QFETCH(bool, enable);
    QFETCH(bool, before);
    QFETCH(bool, presets_after);
    QFETCH(bool, gains_after);

    MainWindowFixture f;
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    QVERIFY(A::firmware_number(w) >= k_full_min);
    (flow ? ui.qrb_mode_portata : ui.qrb_mode_press_ext)->setChecked(true);
    const QList<QWidget *> presets = settings_widgets(ui).pid_presets;
    for (QWidget *widget : presets + QList<QWidget *>{ui.qle_pkc, ui.qle_pky})
        widget->setEnabled(before);
    // access_level returns a writable reference, so the level is set without going through the
    // password check.
    A::access_level(w) = level;

    A::set_settings_enabled(w, enable);

    QCOMPARE(enabled_states(presets), QList<bool>({presets_after, presets_after, presets_after, presets_after}));
    QCOMPARE(ui.qle_pkc->isEnabled(), gains_after);
    QCOMPARE(ui.qle_pky->isEnabled(), gains_after);
}

// An empty new password is stored like any other.
void TestAccess::save_stores_password_in_regulator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("new password") << "new-pw-3";
    QTest::newRow("empty password") << "";
}

void TestAccess::save_stores_password_in_regulator()
{
    QFETCH(QString, typed);

    TraceCapture trace;
    MainWindowFixture f;
    f.simulator().set_password(k_stored);
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    // The supervisor level enables the save button, which is in follow_level. The log is then
    // cleared so that only the save's traffic is counted.
    apply_password(w, MainWindowFixture::supervisor_password());
    QCOMPARE(A::access_level(w), 3);
    f.simulator().clear_log();

    ui.qle_settings_insert_password->setText(typed);
    ui.qpb_settings_save_password->click();

    QCOMPARE(f.simulator().password(), typed);
    // Exactly one command, and it must be the password set. Storing a new password drops the level
    // to 1 and locks the parameters page.
    QCOMPARE(f.simulator().command_log().size(), 1);
    QVERIFY(f.simulator().command_log().at(0).startsWith(QStringLiteral("SET PSW")));
    QCOMPARE(A::password_saved(w), typed);
    QCOMPARE(A::access_level(w), 1);
    QVERIFY(!ui.qpb_parameters->isEnabled());
    // Skipped for the empty password, because every trace contains an empty string.
    if (!typed.isEmpty())
        QVERIFY(!trace.text().contains(typed));
    QVERIFY(!trace.text().contains(k_stored));
}

void TestAccess::save_failure_keeps_level_data()
{
    QTest::addColumn<QString>("case_name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    // Each row gives the exact critical-box text expected. Every other row shows a box while the
    // window's stored password and level remain unchanged.
    QTest::newRow("regulator refuses") << "refuse" << "new-pw-3" << "Error on serial port: Set PSW failed";
    QTest::newRow("port closed after a failed pick") << "closed" << "new-pw-3" << "Serial Port not Open";
    QTest::newRow("supervisor password kept out of the regulator")
        << "supervisor" << MainWindowFixture::supervisor_password()
        << "The supervisor password cannot be stored in the regulator.";
    // Sent cut short, it would lock the user out at the next identification.
    QTest::newRow("letter outside ASCII") << "non-ascii" << QString::fromUtf8("pass\xc3\xa4")
                                          << "Error on serial port: Command SET PSW is not ASCII";
    // Sent as is, the regulator would run what follows the line end as a
    // command of its own.
    QTest::newRow("line feed") << "control" << "12\nSET PSW 0000"
                               << "Error on serial port: Command SET PSW holds a control character";
    QTest::newRow("carriage return") << "control" << "12\rSET PSW 0000"
                                     << "Error on serial port: Command SET PSW holds a control character";
}

void TestAccess::save_failure_keeps_level()
{
    QFETCH(QString, case_name);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    TraceCapture trace;
    MainWindowFixture f;
    f.simulator().set_password(k_stored);
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    // Starts at level 1 by matching the stored password, so the test can check that a failed save
    // keeps that level.
    apply_password(w, k_stored);
    QCOMPARE(A::access_level(w), 1);

    if (case_name == QLatin1String("refuse")) {
        f.simulator().set_fault(RegulatorSimulator::Fault::RefuseCommand, QStringLiteral("PSW"));
    } else if (case_name == QLatin1String("closed")) {
        // Picking a port that does not exist shows one box, taken here, and leaves the port closed
        // for the save.
        A::s_change_serial_port(w, f.path(QStringLiteral("no-such-port")));
        QCOMPARE(f.closer().take().size(), 1);
    }
    // Cleared after any port change so that only the save attempt is logged.
    f.simulator().clear_log();

    ui.qle_settings_insert_password->setText(typed);
    ui.qpb_settings_save_password->click();

    const QList<Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].text, message);
    QCOMPARE(f.simulator().password(), k_stored);
    QCOMPARE(A::password_saved(w), k_stored);
    QCOMPARE(A::access_level(w), 1);
    // These three cases must be refused before anything is sent. For the refusal and closed-port
    // cases the log is not checked.
    if (case_name == QLatin1String("supervisor") || case_name == QLatin1String("non-ascii")
        || case_name == QLatin1String("control"))
        QVERIFY(f.simulator().command_log().isEmpty());
    // Every row's typed text is non-empty, so this check is meaningful for all of them.
    QVERIFY(!trace.text().contains(typed));
    QVERIFY(!trace.text().contains(k_stored));
}

void TestAccess::supervisor_setting_holds_no_clear_text()
{
    MainWindowFixture f;
    const QByteArray ini = file_content(f.path(k_ini));
    QVERIFY(ini.contains("[supervisor]"));
    QVERIFY(!ini.contains(MainWindowFixture::supervisor_password().toUtf8()));
    QVERIFY(SupervisorPassword::matches(MainWindowFixture::supervisor_password(), f.path(k_ini)));
    // Differs from the real password only in the case of its last letter, and it must not match.
    QVERIFY(!SupervisorPassword::matches(QStringLiteral("fixture-supervisoR"), f.path(k_ini)));
}

// The program reads the password line from standard input and writes the settings file into its
// working directory.
void TestAccess::settings_program_writes_a_usable_setting()
{
    const QString secret = QStringLiteral("prog-secret-5");
    QTemporaryDir dir;
    QCOMPARE(run_settings_program(dir.path(), secret.toUtf8() + "\n"), 0);
    const QByteArray ini = file_content(dir.filePath(k_ini));
    QVERIFY(ini.contains("[supervisor]"));
    QVERIFY(!ini.contains(secret.toUtf8()));

    MainWindowFixture f;
    f.write_file(k_ini, ini);
    f.simulator().set_password(k_stored);
    MW_Morlant &w = f.window();

    // The new setting replaces the fixture's: its secret gives 3, the fixture's supervisor
    // password gives 0, and a trailing blank is not trimmed away, so it also gives 0.
    apply_password(w, secret);
    QCOMPARE(A::access_level(w), 3);
    apply_password(w, MainWindowFixture::supervisor_password());
    QCOMPARE(A::access_level(w), 0);
    apply_password(w, secret + QStringLiteral(" "));
    QCOMPARE(A::access_level(w), 0);
}

void TestAccess::settings_program_refuses_empty_password()
{
    QTemporaryDir dir;
    // An empty line must give a positive exit code and leave no settings file behind.
    QVERIFY(run_settings_program(dir.path(), "\n") > 0);
    QVERIFY(!QFile::exists(dir.filePath(k_ini)));
}

QTEST_MAIN(TestAccess)
#include "test_access.moc"
