// The physical scales of the two range blocks follow the signal radio
// buttons of the parameters page: bounds, labels, block title, the editors
// reset to the new scale, and what a mode click does besides.

#include "window_test_helpers.h"

#include <QRadioButton>
#include <QtTest>

using A = MW_Morlant_test_access;
using namespace window_test;

namespace {

QList<QRadioButton *> external_signals(MW_Morlant &w)
{
    auto &ui = A::ui(w);
    return {ui.qrb_feedback_ext_0_5_v, ui.qrb_feedback_ext_0_10_v, ui.qrb_feedback_ext_4_20_mA};
}

QList<QRadioButton *> presets(MW_Morlant &w)
{
    auto &ui = A::ui(w);
    return {ui.qrb_pid_slow, ui.qrb_pid_medium, ui.qrb_pid_fast, ui.qrb_pid_custom};
}

// Checks the given radio buttons (no click) and clicks the last one.
void check_then_click(MW_Morlant &w, const QStringList &checked, const QString &clicked)
{
    // setChecked emits no clicked signal, so these buttons only set up the state that the click
    // below meets.
    for (const QString &name : checked)
        radio(w, name)->setChecked(true);
    QRadioButton *button = radio(w, clicked);
    // click() does nothing on a disabled button, so the target is enabled first; otherwise a row
    // whose button an earlier step had disabled would run no click handling at all.
    button->setEnabled(true);
    button->click();
}

// Snapshot of the output range block after a click. lo and hi are the window's stored bounds,
// lower and upper are the end labels of the min row, title is the block heading, min_text and
// max_text are the two editors, and the positions belong to the two sliders.
struct OutputBlock
{
    float lo, hi;
    QString lower, upper, title, min_text, max_text;
    int min_position, max_position;
};

OutputBlock output_block(MW_Morlant &w)
{
    // The max row's labels are compared with the min row's here, so the snapshot keeps only one
    // copy of the labels.
    auto &ui = A::ui(w);
    // The two rows always carry the same end labels.
    if (ui.ql_out_min_inf->text() != ui.ql_out_max_inf->text()
        || ui.ql_out_min_sup->text() != ui.ql_out_max_sup->text())
        QTest::qFail("the two output rows show different end labels", __FILE__, __LINE__);
    // qFail is called without returning, so even after a label mismatch the snapshot is built and
    // the caller's compares still run.
    return {A::out_min(w), A::out_max(w), ui.ql_out_min_inf->text(), ui.ql_out_min_sup->text(),
            ui.label_29->text(), ui.qle_out_min->text(), ui.qle_out_max->text(),
            ui.qsh_out_min->value(), ui.qsh_out_max->value()};
}

} // namespace

// Each slot pair is data-driven: the _data slot adds rows, and the slot of the same name fetches
// them and runs once per row, each time on a freshly built window.
class TestScales : public QObject
{
    Q_OBJECT

private slots:
    void reference_scale_data();
    void reference_scale();
    void output_scale_data();
    void output_scale();
    void output_scale_kept_data();
    void output_scale_kept();
    void feedback_pressure_choice_data();
    void feedback_pressure_choice();
    void flow_click_restricts_the_settings_data();
    void flow_click_restricts_the_settings();
    void mode_click_when_locked_disables_the_presets_data();
    void mode_click_when_locked_disables_the_presets();
};

void TestScales::reference_scale_data()
{
    // Each row names the reference radio to click and what the reference block must show after the
    // click. min_text and max_text are the bounds without a unit, e.g. "-10" and "10" for the ±10
    // V row.
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<float>("lo");
    QTest::addColumn<float>("hi");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("min_text");
    QTest::addColumn<QString>("max_text");

    QTest::newRow("0/10 V") << "qrb_ref_0_10_v" << 0.0f << 10.0f << "0V" << "10V" << "0" << "10";
    QTest::newRow("-10/+10 V") << "qrb_ref_m10p10_v" << -10.0f << 10.0f << "-10V" << "10V" << "-10" << "10";
    QTest::newRow("4/20 mA") << "qrb_ref_4_20_mA" << 4.0f << 20.0f << "4mA" << "20mA" << "4" << "20";
}

void TestScales::reference_scale()
{
    QFETCH(QString, clicked);
    QFETCH(float, lo);
    QFETCH(float, hi);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, min_text);
    QFETCH(QString, max_text);
    MainWindowFixture f;
    // Without a device, a click is handled by the window alone and no regulator answers are
    // involved.
    MW_Morlant &w = open_without_device(f);
    auto &ui = A::ui(w);
    // A range of the user's, which the new scale replaces.
    ui.qle_reference_min->setText(QStringLiteral("7"));
    ui.qsh_reference_min->setValue(2500);

    // Nothing is pre-checked, because the reference scale depends only on the clicked radio.
    check_then_click(w, {}, clicked);

    // QtTest compares floats fuzzily; the expected bounds here are whole numbers.
    QCOMPARE(A::ref_min(w), lo);
    QCOMPARE(A::ref_max(w), hi);
    // The min and max rows must carry the same pair of end labels.
    QCOMPARE(ui.ql_reference_min_inf->text(), lower);
    QCOMPARE(ui.ql_reference_max_inf->text(), lower);
    QCOMPARE(ui.ql_reference_min_sup->text(), upper);
    QCOMPARE(ui.ql_reference_max_sup->text(), upper);
    QCOMPARE(ui.qle_reference_min->text(), min_text);
    QCOMPARE(ui.qle_reference_max->text(), max_text);
    // After a scale change the min slider sits at 0 and the max slider at 10000, whatever value
    // the user had set.
    QCOMPARE(ui.qsh_reference_min->value(), 0);
    QCOMPARE(ui.qsh_reference_max->value(), 10000);
}

void TestScales::output_scale_data()
{
    // checked lists buttons set without a click before the clicked one. This lets the rows reach
    // the scale either by clicking a mode with a signal or sensor already chosen, or by clicking a
    // signal with the mode already chosen.
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<float>("lo");
    QTest::addColumn<float>("hi");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("max_text");

    // The volts and milliamps titles are shared by the position and external pressure rows, so the
    // title follows the unit of the signal, not the mode.
    const QString volts = QStringLiteral("SETTING SIGNAL RANGE (V)");
    const QString milliamps = QStringLiteral("SETTING SIGNAL RANGE (mA)");
    const QString bar = QStringLiteral("SETTING PRESSURE RANGE (BAR)");

    // Flow is clicked with nothing pre-checked, and the scale is 0 to 100 percent.
    QTest::newRow("flow") << QStringList() << "qrb_mode_portata"
                          << 0.0f << 100.0f << "0%" << "100%" << "SETTING FLOW RANGE (%)" << "100";
    QTest::newRow("position on 0/5 V") << QStringList{"qrb_feedback_ext_0_5_v"} << "qrb_mode_posizione"
                                       << 0.0f << 5.0f << "0V" << "5V" << volts << "5";
    QTest::newRow("external pressure on 0/10 V") << QStringList{"qrb_feedback_ext_0_10_v"} << "qrb_mode_press_ext"
                                                 << 0.0f << 10.0f << "0V" << "10V" << volts << "10";
    QTest::newRow("position on 4/20 mA") << QStringList{"qrb_feedback_ext_4_20_mA"} << "qrb_mode_posizione"
                                         << 4.0f << 20.0f << "4mA" << "20mA" << milliamps << "20";
    QTest::newRow("0/5 V in external pressure") << QStringList{"qrb_mode_press_ext"} << "qrb_feedback_ext_0_5_v"
                                                << 0.0f << 5.0f << "0V" << "5V" << volts << "5";
    QTest::newRow("0/10 V in position") << QStringList{"qrb_mode_posizione"} << "qrb_feedback_ext_0_10_v"
                                        << 0.0f << 10.0f << "0V" << "10V" << volts << "10";
    QTest::newRow("4/20 mA in external pressure") << QStringList{"qrb_mode_press_ext"} << "qrb_feedback_ext_4_20_mA"
                                                  << 4.0f << 20.0f << "4mA" << "20mA" << milliamps << "20";
    // In internal pressure mode the scale follows the pre-checked internal sensor radio.
    QTest::newRow("internal 0/10 bar") << QStringList{"qrb_int_press_0_10_bar"} << "qrb_mode_press_int"
                                       << 0.0f << 10.0f << "0bar" << "10bar" << bar << "10";
    QTest::newRow("internal 0/1 bar") << QStringList{"qrb_int_press_0_1_bar"} << "qrb_mode_press_int"
                                      << 0.0f << 1.0f << "0bar" << "1bar" << bar << "1";
    // Here the bounds are held in mbar: hi is 250 and the editor shows "250".
    QTest::newRow("internal 0/250 mbar") << QStringList{"qrb_int_press_0_250_mbar"} << "qrb_mode_press_int"
                                         << 0.0f << 250.0f << "0bar" << "250mbar"
                                         << "SETTING PRESSURE RANGE (mBAR)" << "250";
    // This is the only row with a negative lower bound: QString::number(-1.0f) gives "-1" for the
    // min editor.
    QTest::newRow("internal -1/+1 bar") << QStringList{"qrb_int_press_m1_p1_bar"} << "qrb_mode_press_int"
                                        << -1.0f << 1.0f << "-1bar" << "1bar" << bar << "1";
}

void TestScales::output_scale()
{
    QFETCH(QStringList, checked);
    QFETCH(QString, clicked);
    QFETCH(float, lo);
    QFETCH(float, hi);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, title);
    QFETCH(QString, max_text);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    // Old firmware: a position click asks the regulator nothing.
    set_firmware(w, 20130000);
    // The same user range as in reference_scale, so the test can show the click overwrites it.
    A::ui(w).qle_out_min->setText(QStringLiteral("7"));
    A::ui(w).qsh_out_min->setValue(2500);

    // The pre-checked buttons set the context without a click; only the last button runs the
    // window's click handling.
    check_then_click(w, checked, clicked);

    const OutputBlock block = output_block(w);
    QCOMPARE(block.lo, lo);
    QCOMPARE(block.hi, hi);
    QCOMPARE(block.lower, lower);
    QCOMPARE(block.upper, upper);
    QCOMPARE(block.title, title);
    // min_text is checked against QString::number(lo), so 0.0f must show as "0" and 4.0f as "4",
    // with no decimals.
    QCOMPARE(block.min_text, QString::number(lo));
    QCOMPARE(block.max_text, max_text);
    QCOMPARE(block.min_position, 0);
    QCOMPARE(block.max_position, 10000);
}

void TestScales::output_scale_kept_data()
{
    QTest::addColumn<QStringList>("checked");
    // Each row clicks something that must leave the 4/20 mA scale alone: internal pressure with no
    // sensor, an external signal while flow or internal pressure is checked, or position with no
    // external signal. no_external_signal clears all three signal radios before the click.
    QTest::addColumn<bool>("no_external_signal");
    QTest::addColumn<QString>("clicked");

    QTest::newRow("internal pressure without sensor") << QStringList{"qrb_int_press_none"} << false << "qrb_mode_press_int";
    QTest::newRow("external signal in flow mode") << QStringList{"qrb_mode_portata"} << false << "qrb_feedback_ext_0_5_v";
    QTest::newRow("external signal in internal pressure") << QStringList{"qrb_mode_press_int"} << false << "qrb_feedback_ext_0_10_v";
    QTest::newRow("position without external signal") << QStringList() << true << "qrb_mode_posizione";
}

void TestScales::output_scale_kept()
{
    QFETCH(QStringList, checked);
    QFETCH(bool, no_external_signal);
    QFETCH(QString, clicked);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    set_firmware(w, 20130000);
    // A real click first sets up a known 4/20 mA output scale, which the click under test must
    // keep.
    check_then_click(w, {"qrb_feedback_ext_4_20_mA"}, QStringLiteral("qrb_mode_press_ext"));
    // With every external-signal radio unchecked, the position click has no signal to take a scale
    // from.
    if (no_external_signal)
        uncheck(external_signals(w));
    // A range of the user's, which the reset to the kept scale replaces.
    A::ui(w).qle_out_min->setText(QStringLiteral("7"));
    A::ui(w).qsh_out_min->setValue(2500);

    // The row's context is checked without a click, then its button is clicked.
    check_then_click(w, checked, clicked);

    const OutputBlock block = output_block(w);
    // The kept scale still resets the editors: the min editor shows "4" again although the user
    // typed 7.
    QCOMPARE(block.lo, 4.0f);
    QCOMPARE(block.hi, 20.0f);
    QCOMPARE(block.lower, QStringLiteral("4mA"));
    QCOMPARE(block.upper, QStringLiteral("20mA"));
    QCOMPARE(block.title, QStringLiteral("SETTING SIGNAL RANGE (mA)"));
    QCOMPARE(block.min_text, QStringLiteral("4"));
    QCOMPARE(block.max_text, QStringLiteral("20"));
    QCOMPARE(block.min_position, 0);
}

void TestScales::feedback_pressure_choice_data()
{
    // Each row gives the firmware, the internal sensor string and the button to click. changes
    // says whether the click alters the feedback-pressure group at all. The rest is the expected
    // state after the click: the Enable and Disable radios enabled, Enable checked, and the
    // min/max set buttons visible.
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("sensor");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressure");       // "Enable" checked
    QTest::addColumn<bool>("set_buttons");

    // One above the position minimum, so these rows count as recent firmware. The last two rows
    // use the minimum itself and one below it.
    const int above = position_min + 1;
    // Above the minimum, the radios end enabled only after a flow or position click with a sensor
    // other than NONE. Only the pressure mode clicks check Enable, and only the flow click hides
    // the set buttons.
    QTest::newRow("flow with a sensor") << above << "0_10" << "qrb_mode_portata" << true << true << false << false;
    QTest::newRow("flow without sensor") << above << "NONE" << "qrb_mode_portata" << true << false << false << false;
    QTest::newRow("position with a sensor") << above << "0_1" << "qrb_mode_posizione" << true << true << false << true;
    QTest::newRow("position without sensor") << above << "NONE" << "qrb_mode_posizione" << true << false << false << true;
    QTest::newRow("external pressure") << above << "0_10" << "qrb_mode_press_ext" << true << false << true << true;
    QTest::newRow("internal pressure") << above << "0_10" << "qrb_mode_press_int" << true << false << true << true;
    QTest::newRow("external signal") << above << "0_10" << "qrb_feedback_ext_0_5_v" << true << false << false << true;
    // At or below the position minimum nothing of this changes.
    QTest::newRow("external pressure at the minimum") << position_min << "0_10" << "qrb_mode_press_ext"
                                                      << false << true << false << false;
    // Below the minimum the starting state is kept even where it differs from the rows above, e.g.
    // Enable checked after a flow click.
    QTest::newRow("flow below the minimum") << position_min - 1 << "NONE" << "qrb_mode_portata"
                                            << false << true << true << false;
}

void TestScales::feedback_pressure_choice()
{
    QFETCH(int, firmware);
    QFETCH(QString, sensor);
    QFETCH(QString, clicked);
    QFETCH(bool, changes);
    QFETCH(bool, enabled);
    QFETCH(bool, pressure);
    QFETCH(bool, set_buttons);
    // A position click on recent firmware asks the regulator for "FEEDBACK".
    MainWindowFixture f;
    // A device is connected, because recent-firmware position clicks exchange requests with the
    // regulator.
    MW_Morlant &w = open_with_device(f);
    auto &ui = A::ui(w);
    // Firmware is set after the window opens, so it overrides whatever the start-up read stored.
    set_firmware(w, firmware);
    // The internal sensor string decides, for flow and position clicks, whether the pressure
    // radios end enabled.
    A::sensore_interno(w) = sensor;
    // Checked without a click, so every row starts in external pressure on a 0/10 V signal.
    ui.qrb_mode_press_ext->setChecked(true);
    ui.qrb_feedback_ext_0_10_v->setChecked(true);
    // Start from the other state wherever the click is to change it.
    ui.qrb_feedback_pressure_enable->setEnabled(changes ? !enabled : enabled);
    ui.qrb_feedback_pressure_disable->setEnabled(changes ? !enabled : enabled);
    ((changes ? !pressure : pressure) ? ui.qrb_feedback_pressure_enable
                                      : ui.qrb_feedback_pressure_disable)->setChecked(true);
    ui.qpb_settings_reg_value_min->setVisible(changes ? !set_buttons : set_buttons);
    ui.qpb_settings_reg_value_max->setVisible(changes ? !set_buttons : set_buttons);

    check_then_click(w, {}, clicked);

    QCOMPARE(ui.qrb_feedback_pressure_enable->isEnabled(), enabled);
    QCOMPARE(ui.qrb_feedback_pressure_disable->isEnabled(), enabled);
    QCOMPARE(ui.qrb_feedback_pressure_enable->isChecked(), pressure);
    QCOMPARE(ui.qrb_feedback_pressure_disable->isChecked(), !pressure);
    // isHidden reads the widget's own hidden flag, independent of whether its parent window is
    // shown.
    QCOMPARE(!ui.qpb_settings_reg_value_min->isHidden(), set_buttons);
    QCOMPARE(!ui.qpb_settings_reg_value_max->isHidden(), set_buttons);
}

void TestScales::flow_click_restricts_the_settings_data()
{
    // level is written straight into the window's access level. Per the row names, 3 is
    // supervisor, 1 is user and 0 is locked.
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("medium_enabled");
    QTest::addColumn<bool>("minimum_editor_back");

    QTest::newRow("supervisor") << 3 << true << true;
    QTest::newRow("user") << 1 << true << true;
    QTest::newRow("locked") << 0 << false << false;
}

void TestScales::flow_click_restricts_the_settings()
{
    QFETCH(int, level);
    QFETCH(bool, medium_enabled);
    QFETCH(bool, minimum_editor_back);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    auto &ui = A::ui(w);
    set_firmware(w, 20130000);
    A::access_level(w) = level;
    // The medium preset of the mode before the click.
    A::pid_medium(w) = Pid_set{1.25f, 0.5f, 0.125f, 2.0f, 0.0f};
    // Everything starts enabled with custom checked, so each effect of the flow click shows as a
    // change.
    for (QRadioButton *preset : presets(w))
        preset->setEnabled(true);
    ui.qrb_pid_custom->setChecked(true);
    // All four range editors start enabled, so the test can tell that the flow click disables
    // them.
    for (QWidget *editor : QList<QWidget *>{ui.qle_out_min, ui.qsh_out_min, ui.qle_out_max, ui.qsh_out_max})
        editor->setEnabled(true);
    ui.qpb_settings_reg_value_min->show();
    ui.qpb_settings_reg_value_max->show();

    // A flow click must disable the four range editors, check the medium preset, and disable the
    // other presets. It must also load the medium gains and hide both set buttons; only the medium
    // radio's own enabled state depends on the level.
    check_then_click(w, {}, QStringLiteral("qrb_mode_portata"));

    for (QWidget *editor : QList<QWidget *>{ui.qle_out_min, ui.qsh_out_min, ui.qle_out_max, ui.qsh_out_max})
        QVERIFY(!editor->isEnabled());
    QVERIFY(ui.qrb_pid_medium->isChecked());
    QCOMPARE(ui.qrb_pid_medium->isEnabled(), medium_enabled);
    QVERIFY(!ui.qrb_pid_slow->isEnabled());
    QVERIFY(!ui.qrb_pid_fast->isEnabled());
    QVERIFY(!ui.qrb_pid_custom->isEnabled());
    // Gains are written with three decimals: 1.25f shows as "1.250" and 0.5f as "0.500".
    QCOMPARE(ui.qle_pkp->text(), QStringLiteral("1.250"));
    QCOMPARE(ui.qle_pki->text(), QStringLiteral("0.500"));
    QCOMPARE(ui.qle_pkd->text(), QStringLiteral("0.125"));
    QVERIFY(ui.qpb_settings_reg_value_min->isHidden());
    QVERIFY(ui.qpb_settings_reg_value_max->isHidden());

    // The next mode gives back the minimum editor only.
    ui.qrb_feedback_ext_0_10_v->setChecked(true);
    check_then_click(w, {}, QStringLiteral("qrb_mode_press_ext"));

    // After leaving flow the max editors stay disabled at every level; the min editor and slider
    // come back for supervisor and user but not when locked.
    QCOMPARE(ui.qle_out_min->isEnabled(), minimum_editor_back);
    QCOMPARE(ui.qsh_out_min->isEnabled(), minimum_editor_back);
    QVERIFY(!ui.qle_out_max->isEnabled());
    QVERIFY(!ui.qsh_out_max->isEnabled());
}

void TestScales::mode_click_when_locked_disables_the_presets_data()
{
    // Locked rows expect all four presets and the min editor disabled, whether a mode or an
    // external signal is clicked. The user row expects both enabled.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("presets_enabled");
    QTest::addColumn<bool>("minimum_editor_enabled");

    QTest::newRow("locked, mode") << 0 << "qrb_mode_press_ext" << false << false;
    QTest::newRow("locked, external signal") << 0 << "qrb_feedback_ext_4_20_mA" << false << false;
    QTest::newRow("user, mode") << 1 << "qrb_mode_press_ext" << true << true;
}

void TestScales::mode_click_when_locked_disables_the_presets()
{
    QFETCH(int, level);
    QFETCH(QString, clicked);
    QFETCH(bool, presets_enabled);
    QFETCH(bool, minimum_editor_enabled);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    auto &ui = A::ui(w);
    set_firmware(w, 20130000);
    A::access_level(w) = level;
    for (QRadioButton *preset : presets(w))
        preset->setEnabled(true);
    // The min editor starts disabled, so the user row shows that the click enables it.
    ui.qle_out_min->setEnabled(false);
    ui.qsh_out_min->setEnabled(false);

    // Both radios are pre-checked; in the mode rows the click then lands on the already checked
    // external pressure radio. The presets, which start enabled, still change when locked, so a
    // click on the current mode runs the handling too.
    check_then_click(w, {"qrb_feedback_ext_0_10_v", "qrb_mode_press_ext"}, clicked);

    for (QRadioButton *preset : presets(w))
        QCOMPARE(preset->isEnabled(), presets_enabled);
    QCOMPARE(ui.qle_out_min->isEnabled(), minimum_editor_enabled);
    QCOMPARE(ui.qsh_out_min->isEnabled(), minimum_editor_enabled);
}

// QTEST_MAIN builds the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestScales)
#include "test_scales.moc"
