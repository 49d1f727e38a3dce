// Tokens of the parameters page applied to the window: the radio buttons they
// select, the widgets they enable or show, the order code built from their
// letters, and the "FEEDBACK" read of the position mode.

#include "TraceCapture.h"
#include "window_test_helpers.h"

#include <QRadioButton>
#include <QtTest>

#include <stdexcept>

using A = MW_Morlant_test_access;
using namespace window_test;

namespace {

// Applies one "kind=token" step; returns the error message, empty when none.
QString apply_step(MW_Morlant &w, const QString &step)
{
    // The kind is the text before the first '=' and the token is everything after it, so "mode="
    // gives an empty token and a token may itself hold '='.
    const QString kind = step.section(QLatin1Char('='), 0, 0);
    const QString token = step.section(QLatin1Char('='), 1);
    // The appliers report a refused token by throwing std::runtime_error, and its message is
    // returned as the step's error.
    try {
        if (kind == QLatin1String("reference"))
            A::change_param_riferimento_ex(w, token);
        else if (kind == QLatin1String("sensor"))
            A::change_param_sensore_interno_ex(w, token);
        else if (kind == QLatin1String("external"))
            A::change_param_feedback_esterno_ex(w, token);
        else if (kind == QLatin1String("mode"))
            A::change_param_mode_ex(w, token);
        else if (kind == QLatin1String("quantity"))
            A::change_param_grandezza_feedback_ex(w, token);
        else
            return QStringLiteral("unknown step ") + step;
    } catch (const std::runtime_error &e) {
        return QString::fromLatin1(e.what());
    }
    return QString();
}

// Keeps going after a refused step and collects the messages in order, so later steps still run
// and the rows can list the expected errors.
QStringList apply_steps(MW_Morlant &w, const QStringList &steps)
{
    QStringList errors;
    for (const QString &step : steps) {
        const QString error = apply_step(w, step);
        if (!error.isEmpty())
            errors << error;
    }
    return errors;
}

// The order matches the enabled column of sensor_range_enabling_data.
QList<QRadioButton *> sensor_ranges(MW_Morlant &w)
{
    auto &ui = A::ui(w);
    return {ui.qrb_int_press_0_10_bar, ui.qrb_int_press_0_1_bar, ui.qrb_int_press_0_250_mbar,
            ui.qrb_int_press_m1_p1_bar};
}

} // namespace

class TestAppliers : public QObject
{
    Q_OBJECT

private slots:
    void order_code_data();
    void order_code();
    void order_code_of_letters_never_set();
    void refused_token_data();
    void refused_token();
    void sensor_range_enabling_data();
    void sensor_range_enabling();
    void sensor_none_fixes_feedback_pressure_to_disable();
    void feedback_quantity_data();
    void feedback_quantity();
    void position_mode_reads_feedback_data();
    void position_mode_reads_feedback();
    void position_mode_with_refused_feedback_read();
    void refused_mode_still_hides_digital_output();
    void position_mode_on_disabled_radio_stores_letter_only();
};

void TestAppliers::order_code_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QString>("code");

    QTest::newRow("internal pressure, 0/10 bar, 4/20 mA")
        << QStringList{"sensor=0_10", "external=0_10", "reference=4_20", "mode=PRESSIONE_INTERNO"}
        << QStringList() << "VQPK4-7Y-5-D-00";
    QTest::newRow("external pressure, 0/5 V, -10/+10 V")
        << QStringList{"sensor=0_10", "external=0_5", "reference=10_10", "mode=PRESSIONE_ESTERNO"}
        << QStringList() << "VQPK4-7Y-1-4-00";
    QTest::newRow("flow, 0/10 V")
        << QStringList{"external=4_20", "reference=0_10", "mode=PORTATA"}
        << QStringList() << "VQWK4-7Y-2-A-00";
    QTest::newRow("position, 4/20 mA feedback, 0/10 V")
        << QStringList{"external=4_20", "reference=0_10", "mode=POSIZIONE"}
        << QStringList() << "VQXK4-7Y-2-5-00";
    // Rows with a refused or NONE token expect the letter from the last accepted token in its
    // place, and the matching error in the errors column.
    QTest::newRow("sensor NONE keeps the last real sensor letter")
        << QStringList{"sensor=0_1", "sensor=NONE", "reference=0_10", "mode=PRESSIONE_INTERNO"}
        << QStringList() << "VQPK4-7Y-2-B-00";
    // Outside internal pressure, the internal sensor choice does not change the code: this row
    // gives the same code as 0_5 external with no sensor set.
    QTest::newRow("internal sensor letter unused outside internal pressure")
        << QStringList{"sensor=0_250", "external=0_5", "reference=0_10", "mode=PRESSIONE_ESTERNO"}
        << QStringList() << "VQPK4-7Y-2-4-00";
    QTest::newRow("refused external token keeps its letter")
        << QStringList{"external=0_5", "external=0_7", "reference=0_10", "mode=PRESSIONE_ESTERNO"}
        << QStringList{"Error on extern feedback type"} << "VQPK4-7Y-2-4-00";
    QTest::newRow("refused reference token keeps its letter")
        << QStringList{"reference=10_10", "reference=0_5", "mode=PORTATA"}
        << QStringList{"Error on reference type"} << "VQWK4-7Y-1-A-00";
    QTest::newRow("refused mode token keeps its letter")
        << QStringList{"reference=0_10", "mode=PORTATA", "mode=portata"}
        << QStringList{"Error on mode type"} << "VQWK4-7Y-2-A-00";
}

void TestAppliers::order_code()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, errors);
    QFETCH(QString, code);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    // Old firmware: the position mode asks the regulator nothing.
    set_firmware(w, 20130000);

    // Errors must match in count, text and order.
    QCOMPARE(apply_steps(w, steps), errors);
    // The label is read only after update_order_code has rebuilt it from the letters the steps
    // stored.
    A::update_order_code(w);

    QCOMPARE(A::ui(w).ql_code->text(), code);
}

void TestAppliers::order_code_of_letters_never_set()
{
    MainWindowFixture f;
    // Without the empty template and with no ports, the window shows exactly one box and its code
    // label reads "VQXW". After a rebuild, '#' stands for each letter that was never set.
    f.remove_file(QStringLiteral("VQxKConfigurator_empty_cfg.xml"));
    f.without_ports();
    MW_Morlant &w = f.window();
    QCOMPARE(f.closer().take().size(), 1);  // the missing template
    QCOMPARE(A::ui(w).ql_code->text(), QStringLiteral("VQXW"));

    A::update_order_code(w);

    QCOMPARE(A::ui(w).ql_code->text(), QStringLiteral("VQ#K4-7Y-#-#-00"));
}

void TestAppliers::refused_token_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");

    // Tokens are matched exactly: a range that belongs to another kind, a trailing blank, lower
    // case or an empty token are all refused.
    QTest::newRow("reference, range of the external signal only") << "reference=0_5" << "Error on reference type";
    QTest::newRow("reference, trailing blank") << "reference=4_20 " << "Error on reference type";
    QTest::newRow("sensor, range of the set point only") << "sensor=4_20" << "Error on internal pressure sensor type";
    QTest::newRow("sensor, lower case none") << "sensor=none" << "Error on internal pressure sensor type";
    QTest::newRow("external, range of the set point only") << "external=10_10" << "Error on extern feedback type";
    QTest::newRow("mode, lower case") << "mode=posizione" << "Error on mode type";
    QTest::newRow("mode, empty") << "mode=" << "Error on mode type";
}

void TestAppliers::refused_token()
{
    QFETCH(QString, step);
    QFETCH(QString, message);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);

    QCOMPARE(apply_step(w, step), message);
}

void TestAppliers::sensor_range_enabling_data()
{
    QTest::addColumn<QStringList>("steps");
    // The existing comments give the range order and the meaning of -1.
    QTest::addColumn<QList<bool>>("enabled");  // 0/10, 0/1, 0/250, -1/+1
    QTest::addColumn<int>("checked");          // index of the checked range, -1 for none

    QTest::newRow("0/10 bar") << QStringList{"sensor=0_10"} << QList<bool>{true, false, false, false} << 0;
    QTest::newRow("0/1 bar after 0/10 bar") << QStringList{"sensor=0_10", "sensor=0_1"}
                                            << QList<bool>{false, true, false, false} << 1;
    // Choosing 0/250 mbar after 0/1 bar leaves 0/1 bar enabled as well.
    QTest::newRow("0/250 mbar after 0/1 bar") << QStringList{"sensor=0_1", "sensor=0_250"}
                                              << QList<bool>{false, true, true, false} << 2;
    QTest::newRow("-1/+1 bar after 0/10 bar") << QStringList{"sensor=0_10", "sensor=1_1"}
                                              << QList<bool>{false, false, false, true} << 3;
    QTest::newRow("none after 0/250 mbar") << QStringList{"sensor=0_250", "sensor=NONE"}
                                           << QList<bool>{false, false, false, false} << -1;
    // A refused token disables every range yet leaves the earlier 0/10 bar check in place.
    QTest::newRow("refused token after 0/10 bar") << QStringList{"sensor=0_10", "sensor=0_5"}
                                                  << QList<bool>{false, false, false, false} << 0;
}

void TestAppliers::sensor_range_enabling()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, enabled);
    QFETCH(int, checked);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    // Every range starts disabled, so any range found enabled was enabled by the steps.
    for (QRadioButton *range : sensor_ranges(w))
        range->setEnabled(false);

    apply_steps(w, steps);

    const QList<QRadioButton *> ranges = sensor_ranges(w);
    for (int i = 0; i < ranges.size(); ++i) {
        QCOMPARE(ranges[i]->isEnabled(), enabled[i]);
        QCOMPARE(ranges[i]->isChecked(), i == checked);
    }
    // The none radio must be checked exactly when the last step is the NONE token.
    QCOMPARE(A::ui(w).qrb_int_press_none->isChecked(), steps.last() == QLatin1String("sensor=NONE"));
}

void TestAppliers::sensor_none_fixes_feedback_pressure_to_disable()
{
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    auto &ui = A::ui(w);
    ui.qrb_feedback_pressure_enable->setEnabled(true);
    ui.qrb_feedback_pressure_disable->setEnabled(true);
    ui.qrb_feedback_pressure_enable->setChecked(true);

    // With no internal sensor, the pressure quantity still disables both feedback-pressure radios
    // and checks disable, even though this quantity alone would check enable. Both values are
    // still stored.
    QCOMPARE(apply_steps(w, {"sensor=NONE", "quantity=PRESSIONE"}), QStringList());

    QVERIFY(!ui.qrb_feedback_pressure_enable->isEnabled());
    QVERIFY(!ui.qrb_feedback_pressure_disable->isEnabled());
    QVERIFY(ui.qrb_feedback_pressure_disable->isChecked());
    QCOMPARE(A::sensore_interno(w), QStringLiteral("NONE"));
    QCOMPARE(A::grandezza_feedback(w), QStringLiteral("PRESSIONE"));
}

void TestAppliers::feedback_quantity_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("enabled");

    // Only the exact "PRESSIONE" checks enable. Every other value, including an empty one or lower
    // case, checks disable without an error, and the value is stored unchanged.
    QTest::newRow("pressure") << "PRESSIONE" << true;
    QTest::newRow("angle") << "ANGOLO" << false;
    QTest::newRow("position") << "POSIZIONE" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lower case pressure") << "pressione" << false;
    QTest::newRow("outside the vocabulary") << "XYZ" << false;
}

void TestAppliers::feedback_quantity()
{
    QFETCH(QString, value);
    QFETCH(bool, enabled);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    auto &ui = A::ui(w);
    ui.qrb_feedback_pressure_enable->setEnabled(true);
    ui.qrb_feedback_pressure_disable->setEnabled(true);
    // Start from the opposite choice, so the click has to move it.
    (enabled ? ui.qrb_feedback_pressure_disable : ui.qrb_feedback_pressure_enable)->setChecked(true);

    // Created after the window is built, so the trace must hold just the applier's two lines, with
    // the value quoted.
    TraceCapture trace;
    QCOMPARE(apply_step(w, "quantity=" + value), QString());

    QCOMPARE(ui.qrb_feedback_pressure_enable->isChecked(), enabled);
    QCOMPARE(ui.qrb_feedback_pressure_disable->isChecked(), !enabled);
    QCOMPARE(A::grandezza_feedback(w), value);
    QCOMPARE(trace.lines(),
             QStringList({"MW_Morlant::change_param_grandezza_feedback_ex( ... )",
                          "feedback: \"" + value + "\""}));
}

void TestAppliers::position_mode_reads_feedback_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("reads");
    QTest::addColumn<bool>("in_position");
    QTest::addColumn<bool>("errors");

    // The mode click's own PID handler reads "FEEDBACK" once more.
    QTest::newRow("below the position minimum") << position_min - 1 << "4_20" << 0 << false << false;
    // Rows expect no read below the position minimum and two reads from it upward. The errors
    // radio appears only at the full minimum, with a 0_10 or empty reply, and a "PRESSIONE" reply
    // shows neither radio.
    QTest::newRow("at the position minimum") << position_min << "4_20" << 2 << true << false;
    QTest::newRow("at the full minimum") << full_min << "0_10" << 2 << true << true;
    QTest::newRow("empty reply") << full_min << "" << 2 << true << true;
    QTest::newRow("pressure reply") << full_min << "PRESSIONE" << 2 << false << false;
}

void TestAppliers::position_mode_reads_feedback()
{
    QFETCH(int, firmware);
    QFETCH(QString, reply);
    QFETCH(int, reads);
    QFETCH(bool, in_position);
    QFETCH(bool, errors);
    MainWindowFixture f;
    MW_Morlant &w = open_with_device(f);
    auto &ui = A::ui(w);
    set_firmware(w, firmware);
    ui.qrb_mode_posizione->setEnabled(true);
    // Everything the applier may hide starts shown and enabled.
    for (QWidget *widget : digital_row(w)) {
        widget->show();
        widget->setEnabled(true);
    }
    for (QRadioButton *radio : {ui.qrb_feedback_digitale, ui.qrb_feedback_errori}) {
        radio->show();
        radio->setEnabled(true);
    }
    // Serves the reply to the read and clears the log, so that only the mode step's reads are
    // counted.
    f.simulator().set_value(QStringLiteral("FEEDBACK"), reply);
    f.simulator().clear_log();

    QCOMPARE(apply_step(w, QStringLiteral("mode=POSIZIONE")), QString());

    QCOMPARE(f.simulator().command_log().count(QStringLiteral("READ FEEDBACK")), reads);
    QVERIFY(ui.qrb_mode_posizione->isChecked());
    // The mode letter is X whatever the reply.
    QCOMPARE(A::code_mode(w), QStringLiteral("X"));
    QCOMPARE(!ui.qrb_feedback_digitale->isHidden(), in_position);
    QCOMPARE(ui.qrb_feedback_digitale->isEnabled(), in_position);
    QCOMPARE(!ui.qrb_feedback_errori->isHidden(), errors);
    QCOMPARE(ui.qrb_feedback_errori->isEnabled(), errors);
    for (QWidget *widget : digital_row(w))
        QCOMPARE(!widget->isHidden(), in_position);
    // The row is offered for reading only.
    if (in_position)
        QVERIFY(!ui.qsh_feedback_digital->isEnabled());
}

// Checking flow first means the position click changes the checked radio. The refused read then
// reaches both the applier and the PID handler.
void TestAppliers::position_mode_with_refused_feedback_read()
{
    MainWindowFixture f;
    MW_Morlant &w = open_with_device(f);
    auto &ui = A::ui(w);
    set_firmware(w, full_min);
    ui.qrb_mode_posizione->setEnabled(true);
    ui.qrb_mode_portata->setEnabled(true);
    QCOMPARE(apply_step(w, QStringLiteral("mode=PORTATA")), QString());
    f.simulator().set_fault(RegulatorSimulator::Fault::RefuseCommand, QStringLiteral("READ FEEDBACK"));
    for (QWidget *widget : digital_row(w))
        widget->show();
    ui.qrb_feedback_digitale->show();
    ui.qrb_feedback_errori->show();

    const QString error = apply_step(w, QStringLiteral("mode=POSIZIONE"));

    // The applier's message is returned as the step's error, and the handler shows it in a box.
    // All the feedback widgets end up hidden.
    QCOMPARE(error, QStringLiteral("Error on serial port: Requeste FEEDBACK failed"));
    // The mode's own PID handler met the same refusal and said so.
    QCOMPARE(boxes_shown(f), QStringList{error_box(error)});
    QVERIFY(ui.qrb_mode_posizione->isChecked());
    QCOMPARE(A::code_mode(w), QStringLiteral("X"));
    QVERIFY(ui.qrb_feedback_digitale->isHidden());
    QVERIFY(ui.qrb_feedback_errori->isHidden());
    for (QWidget *widget : digital_row(w))
        QVERIFY(widget->isHidden());
}

// A refused mode token still hides the digital row and hides and disables both radios, while the
// stored mode letter stays as it was.
void TestAppliers::refused_mode_still_hides_digital_output()
{
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    auto &ui = A::ui(w);
    for (QWidget *widget : digital_row(w))
        widget->show();
    ui.qrb_feedback_digitale->show();
    ui.qrb_feedback_digitale->setEnabled(true);
    ui.qrb_feedback_errori->show();
    ui.qrb_feedback_errori->setEnabled(true);
    const QString letter_before = A::code_mode(w);

    TraceCapture trace;
    QCOMPARE(apply_step(w, QStringLiteral("mode=XYZ")), QStringLiteral("Error on mode type"));

    for (QWidget *widget : digital_row(w))
        QVERIFY(widget->isHidden());
    QVERIFY(ui.qrb_feedback_digitale->isHidden());
    QVERIFY(!ui.qrb_feedback_digitale->isEnabled());
    QVERIFY(ui.qrb_feedback_errori->isHidden());
    QVERIFY(!ui.qrb_feedback_errori->isEnabled());
    QCOMPARE(A::code_mode(w), letter_before);
    // The value itself stays out of the trace.
    QCOMPARE(trace.lines(), QStringList{"MW_Morlant::change_param_mode_ex(QString mode)"});
}

// With old firmware and the position radio disabled, applying the position token raises no error
// and leaves flow checked and the title unchanged, yet the mode letter becomes X.
void TestAppliers::position_mode_on_disabled_radio_stores_letter_only()
{
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    auto &ui = A::ui(w);
    set_firmware(w, position_min - 1);
    ui.qrb_mode_portata->setEnabled(true);
    QCOMPARE(apply_step(w, QStringLiteral("mode=PORTATA")), QString());
    ui.qrb_mode_posizione->setEnabled(false);
    const QString title_before = ui.label_29->text();

    QCOMPARE(apply_step(w, QStringLiteral("mode=POSIZIONE")), QString());

    QVERIFY(ui.qrb_mode_portata->isChecked());
    QVERIFY(!ui.qrb_mode_posizione->isChecked());
    QCOMPARE(ui.label_29->text(), title_before);
    QCOMPARE(A::code_mode(w), QStringLiteral("X"));
}

QTEST_MAIN(TestAppliers)
#include "test_appliers.moc"
