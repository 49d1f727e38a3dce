// The window as it comes out of its constructor: its slots, the style, the
// menu and page switching, and the state after a start-up that stopped
// early.

#include "MW_Morlant_test_access.h"
#include "MainWindowFixture.h"
#include "TraceCapture.h"

#include <QApplication>
#include <QMetaMethod>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

using A = MW_Morlant_test_access;

// Each test builds a fresh window through MainWindowFixture, and the last one relies on
// TraceCapture to record the trace lines written by the window's slots.
class TestLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void slot_entries_in_declared_order();
    void window_style();
    void opens_on_the_settings_page();
    void menu_buttons_switch_pages_and_header();
    void failed_start_up_disables_menu_and_pages();
    void click_runs_its_slots_in_connection_order_data();
    void click_runs_its_slots_in_connection_order();
};

void TestLifecycle::slot_entries_in_declared_order()
{
    // Reads the window class's meta-object without building a window.
    const QMetaObject &meta = MW_Morlant::staticMetaObject;
    QCOMPARE(QByteArray(meta.className()), QByteArray("MW_Morlant"));

    // The window's own meta-methods in declaration order. s_read_all_settings appears twice, once
    // with the bool argument and once without, and the bool entry must come first.
    const QList<QByteArray> expected = {
        "s_change_menu_title()", "s_changed_pid()", "s_changed_pid_qle()",
        "s_changed_pid_mode_values()", "s_change_serial_port(QString)", "s_change_reference()",
        "s_change_out_range()", "s_change_feedback()", "s_change_errore_termico()",
        "s_feedback_digital_slider_changed(int)", "s_get_help()", "s_insert_password()",
        "s_load_configuration()", "s_read_act_analog_value()", "s_read_all_parameters()",
        "s_read_all_settings(bool)", "s_read_all_settings()", "s_read_datalogger()",
        "s_save_configuration()", "s_save_password()", "s_send_all_parameters()",
        "s_send_all_settings()", "s_span_out_text_value_changed()", "s_span_out_slider_changed(int)",
        "s_span_ref_text_value_changed()", "s_span_ref_slider_changed(int)", "s_update_firmware()",
        "s_zero_out_text_value_changed()", "s_zero_out_slider_changed(int)",
        "s_zero_ref_text_value_changed()", "s_zero_ref_slider_changed(int)"};

    QList<QByteArray> slots_found;
    // Starting at methodOffset() skips the methods inherited from the Qt base classes, so only the
    // window's own entries are checked. Each of them must be a private slot; a signal or a public
    // slot fails the loop.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Private);
        slots_found << method.methodSignature();
    }
    QCOMPARE(slots_found, expected);
    // Equal counts mean the window declares no properties of its own.
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
}

void TestLifecycle::window_style()
{
    MainWindowFixture f;
    // Building the window sets the application style, so a window is built even though it is not
    // used.
    f.window();
    // Plastique is expected if the running Qt still offers it, otherwise Fusion. The key check
    // ignores case because factory keys differ in spelling, and the object name is lowercased
    // before comparing.
    const QString expected = QStyleFactory::keys().contains(QStringLiteral("Plastique"), Qt::CaseInsensitive)
        ? QStringLiteral("plastique")
        : QStringLiteral("fusion");
    QCOMPARE(QApplication::style()->objectName().toLower(), expected);
}

void TestLifecycle::opens_on_the_settings_page()
{
    MainWindowFixture f;
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);

    // The settings page is index 0 and the parameters page index 1. The button group ids used
    // below match these page indices.
    QCOMPARE(ui.qsw_menu_pages->currentIndex(), 0);
    QVERIFY(ui.qpb_settings->isChecked());
    QVERIFY(!ui.qpb_parameters->isChecked());
    QCOMPARE(ui.qlb_header->text(), QStringLiteral("SETTINGS"));
    QCOMPARE(A::menu_group(w).id(ui.qpb_settings), 0);
    QCOMPARE(A::menu_group(w).id(ui.qpb_parameters), 1);
    // An exclusive group keeps exactly one of the two menu buttons checked.
    QVERIFY(A::menu_group(w).exclusive());
    QVERIFY(ui.qsw_menu_choice->isEnabled());
    QVERIFY(ui.qsw_menu_pages->isEnabled());
    // The constructor's default internal sensor value is "0_10".
    QCOMPARE(A::sensore_interno(w), QStringLiteral("0_10"));
    // The compiled-in images reach the program.
    QVERIFY(QFile::exists(QStringLiteral(":/imgs/morlant_logo.png")));
    QVERIFY(!w.windowIcon().isNull());
}

void TestLifecycle::menu_buttons_switch_pages_and_header()
{
    MainWindowFixture f;
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);

    // The parameters button opens to the supervisor only.
    ui.qle_settings_insert_password->setText(MainWindowFixture::supervisor_password());
    ui.qpb_settings_apply_password->click();
    QVERIFY(ui.qpb_parameters->isEnabled());

    ui.qpb_parameters->click();
    QCOMPARE(ui.qsw_menu_pages->currentIndex(), 1);
    QCOMPARE(ui.qlb_header->text(), QStringLiteral("PARAMETERS"));
    QVERIFY(ui.qpb_parameters->isChecked());
    QVERIFY(!ui.qpb_settings->isChecked());

    ui.qpb_settings->click();
    QCOMPARE(ui.qsw_menu_pages->currentIndex(), 0);
    QCOMPARE(ui.qlb_header->text(), QStringLiteral("SETTINGS"));

    // Clearing the header and clicking the settings button again, while it is already checked,
    // must still set the page and restore the header.
    ui.qlb_header->setText(QString());
    ui.qpb_settings->click();
    QCOMPARE(ui.qsw_menu_pages->currentIndex(), 0);
    QCOMPARE(ui.qlb_header->text(), QStringLiteral("SETTINGS"));
}

void TestLifecycle::failed_start_up_disables_menu_and_pages()
{
    MainWindowFixture f;
    // Removing the limits file makes the start-up fail before the port probe.
    f.remove_file(QStringLiteral("VQxKConfigurator_absolute_max_values.xml"));
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);

    // Exactly one box is raised, a Critical "Error" naming the missing file.
    const QList<ModalBoxCloser::Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].text,
             QStringLiteral("Opening cfg file VQxKConfigurator_absolute_max_values.xml failed!"));

    // After the failed start-up both the menu and the page stack are disabled.
    QVERIFY(!ui.qsw_menu_choice->isEnabled());
    QVERIFY(!ui.qsw_menu_pages->isEnabled());
    // No probe, no read.
    QVERIFY(f.simulator().command_log().isEmpty());
    // No port was listed or chosen. The access level is still 3, the value seen in the no-port
    // case as well.
    QCOMPARE(ui.qcb_serialport->count(), 0);
    QVERIFY(A::serial_port_name(w).isEmpty());
    QCOMPARE(A::access_level(w), 3);

    // What the constructor set before the start-up ran.
    QVERIFY(!ui.qrb_mode_posizione->isEnabled());
    QVERIFY(!ui.qrb_int_press_0_10_bar->isEnabled());
    QVERIFY(!ui.qrb_int_press_0_1_bar->isEnabled());
    QVERIFY(!ui.qrb_int_press_0_250_mbar->isEnabled());
    QVERIFY(!ui.qrb_int_press_m1_p1_bar->isEnabled());
    QVERIFY(ui.qrb_int_press_none->isHidden());
    QVERIFY(!ui.qpb_update->isEnabled());
    QCOMPARE(ui.qlb_header->text(), QStringLiteral("SETTINGS"));

    // The help file is still opened.
    QVERIFY(!A::help(w).get_general_ex().isEmpty());
}

namespace {

// k_out_range is the trace text of change_setting_out with its parameter names; the other two are
// the trace texts of the slots they name. Any line other than these three is ignored by the test
// below.
const QString k_out_range = QStringLiteral("MW_Morlant::change_setting_out(QString zero, QString span)");
const QString k_mode_values = QStringLiteral("MW_Morlant::s_changed_pid_mode_values()");
const QString k_pid = QStringLiteral("MW_Morlant::s_changed_pid()");

} // namespace

// The regulated-value range is reset at the end of the range slot and the
// mode's presets are loaded by the PID slot, so their entry lines show
// which slots a click ran, and in what order.
void TestLifecycle::click_runs_its_slots_in_connection_order_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QStringList>("slots_run");

    // A flow click takes the medium preset before the flow presets are
    // loaded.
    QTest::newRow("flow mode") << "qrb_mode_portata" << QStringList{k_pid, k_out_range, k_mode_values};
    // A mode click other than flow runs the range change, then the mode presets; the PID slot does
    // not show up.
    QTest::newRow("external pressure mode") << "qrb_mode_press_ext" << QStringList{k_out_range, k_mode_values};
    QTest::newRow("internal pressure mode") << "qrb_mode_press_int" << QStringList{k_out_range, k_mode_values};
    QTest::newRow("position mode") << "qrb_mode_posizione" << QStringList{k_out_range, k_mode_values};
    // A signal-kind click runs only the range change and loads no presets.
    QTest::newRow("external signal 0/5 V") << "qrb_feedback_ext_0_5_v" << QStringList{k_out_range};
    QTest::newRow("external signal 0/10 V") << "qrb_feedback_ext_0_10_v" << QStringList{k_out_range};
    QTest::newRow("external signal 4/20 mA") << "qrb_feedback_ext_4_20_mA" << QStringList{k_out_range};
    // Each PID preset button runs only the PID slot.
    QTest::newRow("pid custom") << "qrb_pid_custom" << QStringList{k_pid};
    QTest::newRow("pid slow") << "qrb_pid_slow" << QStringList{k_pid};
    QTest::newRow("pid medium") << "qrb_pid_medium" << QStringList{k_pid};
    QTest::newRow("pid fast") << "qrb_pid_fast" << QStringList{k_pid};
    // The set-point signal runs none of the three traced slots.
    QTest::newRow("set point signal") << "qrb_ref_4_20_mA" << QStringList();
}

void TestLifecycle::click_runs_its_slots_in_connection_order()
{
    QFETCH(QString, radio);
    QFETCH(QStringList, slots_run);

    MainWindowFixture f;
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    // Applying the supervisor password raises the access level to 3, which enables every radio
    // button in the table.
    ui.qle_settings_insert_password->setText(MainWindowFixture::supervisor_password());
    ui.qpb_settings_apply_password->click();
    QCOMPARE(A::access_level(w), 3);
    QRadioButton *button = w.findChild<QRadioButton *>(radio);
    QVERIFY(button);
    QVERIFY(button->isEnabled());

    // The trace starts after the setup, so only lines written by the click are seen.
    TraceCapture trace;
    button->click();

    QStringList seen;
    for (const QString &line : trace.lines()) {
        // Keeps the three traced slot lines in the order they were written and drops every other
        // trace line.
        if (line == k_out_range || line == k_mode_values || line == k_pid)
            seen << line;
    }
    QCOMPARE(seen, slots_run);
    // No message box may come from any of these clicks.
    f.closer().expect_none();
}

QTEST_MAIN(TestLifecycle)
#include "test_lifecycle.moc"
