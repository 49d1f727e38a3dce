// The PID gain group: presets and limits loaded per mode key from the limits
// file, the rows and labels laid out per mode, firmware and access level,
// preset choice, manual entry checks and gains filled from outside.

#include "TraceCapture.h"
#include "window_test_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include <functional>

using A = MW_Morlant_test_access;
using namespace window_test;

namespace {

// The order of this list sets each key's number n, from 1: POSIZIONE is 1, PORTATA 2, and so on up
// to PRESSIONE_INTERNO_1_1 as 9.
const QStringList mode_keys = {
    "POSIZIONE",
    "PORTATA",
    "PRESSIONE_ESTERNO_0_5",
    "PRESSIONE_ESTERNO_0_10",
    "PRESSIONE_ESTERNO_4_20",
    "PRESSIONE_INTERNO_0_10",
    "PRESSIONE_INTERNO_0_1",
    "PRESSIONE_INTERNO_0_250",
    "PRESSIONE_INTERNO_1_1",
};

// A limits file whose values tell the keys apart: key number n (from 1, in
// the order above) has the upper kp limit 10 n and the presets kp n + 0.5
// (slow), n + 0.25 (medium) and n + 0.75 (fast). `omit` drops a key ("KEY")
// or one attribute of one level ("KEY/level/attribute").
QByteArray limits_file(const QString &omit = QString())
{
    // The header carries the full-firmware and position minimums from the shared helpers, so the
    // file agrees with the firmware values the tests set.
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<limits>\n"
        " <firmware_full><version rev_firmware_min=\"%1\"/></firmware_full>\n"
        " <mode><position rev_firmware_min=\"%2\"/></mode>\n <pids>\n")
                      .arg(full_min)
                      .arg(position_min);
    for (int i = 0; i < mode_keys.size(); ++i) {
        const QString key = mode_keys[i];
        // Dropping the whole key makes the window miss its first attribute, kp (see
        // limits_file_fault).
        if (omit == key)
            continue;
        // For key 3, PRESSIONE_ESTERNO_0_5, this gives slow kp 3.5, medium kp 3.25, fast kp 3.75
        // and upper kp limit 30.
        const int n = i + 1;
        const struct
        {
            const char *level;
            // The values follow the order of names below. Only kp differs between keys; the other
            // gains are the same for every key.
            QStringList values;  // kp, ki, kd, kc, ky
        } levels[] = {
            {"slow", {QString::number(n + 0.5), "0.5", "0.125", "2", "0.25"}},
            {"medium", {QString::number(n + 0.25), "0.5", "0.125", "2", "0.25"}},
            {"fast", {QString::number(n + 0.75), "0.5", "0.125", "2", "0.25"}},
            {"min_val", {"0", "0", "0", "-0.5", "0"}},
            {"max_val", {QString::number(10 * n), "2.5", "0.00001", "1000000", "5"}},
        };
        xml += "  <" + key + ">\n";
        for (const auto &level : levels) {
            xml += QStringLiteral("   <") + level.level;
            const QStringList names = {"kp", "ki", "kd", "kc", "ky"};
            for (int g = 0; g < names.size(); ++g) {
                // The path form is key/level/attribute, for example
                // PRESSIONE_ESTERNO_0_5/max_val/kd. It drops only that one attribute and keeps the
                // element.
                if (omit == key + "/" + level.level + "/" + names[g])
                    continue;
                xml += " " + names[g] + "=\"" + level.values[g] + "\"";
            }
            xml += "/>\n";
        }
        xml += "  </" + key + ">\n";
    }
    xml += " </pids>\n</limits>\n";
    return xml.toUtf8();
}

const QString limits_name = QStringLiteral("VQxKConfigurator_absolute_max_values.xml");

// The window on the limits file above, without a regulator.
MW_Morlant &open_on_test_limits(MainWindowFixture &f)
{
    // The file is written first, so the window opened next loads it.
    f.write_file(limits_name, limits_file());
    return open_without_device(f);
}

// The window on the limits file above, with the simulated regulator.
MW_Morlant &open_on_test_limits_with_device(MainWindowFixture &f)
{
    f.write_file(limits_name, limits_file());
    return open_with_device(f);
}

void click(QAbstractButton *button)
{
    // Enables the button first because click() does nothing on a disabled button, and many of
    // these buttons stay disabled until an access level or firmware allows them.
    button->setEnabled(true);
    button->click();
}

// Checks `checked` (no click), then clicks the mode radio button.
void click_mode(MW_Morlant &w, const QString &mode, const QString &checked = QString())
{
    // The sub-choice is only checked, not clicked. Together with the mode clicked next it decides
    // which key the window loads; for example external pressure plus the 0/10 V signal selects key
    // 4.
    if (!checked.isEmpty())
        radio(w, checked)->setChecked(true);
    click(radio(w, mode));
}

QList<QLineEdit *> gain_edits(MW_Morlant &w)
{
    auto &ui = A::ui(w);
    // The order kp, ki, kd, kc, ky, lki is shared with limit_labels, with the gains lists and with
    // the validator table in gain_check, where entries are matched by index.
    return {ui.qle_pkp, ui.qle_pki, ui.qle_pkd, ui.qle_pkc, ui.qle_pky, ui.qle_lki};
}

QList<QLabel *> limit_labels(MW_Morlant &w)
{
    auto &ui = A::ui(w);
    return {ui.ql_pkp_limit, ui.ql_pki_limit, ui.ql_pkd_limit, ui.ql_pkc_limit,
            ui.ql_pky_limit, ui.ql_lki_limit};
}

QList<QWidget *> row(MW_Morlant &w, const QString &gain)
{
    auto &ui = A::ui(w);
    if (gain == QLatin1String("kc"))
        return {ui.ql_pkc, ui.qle_pkc, ui.ql_pkc_limit};
    if (gain == QLatin1String("ky"))
        return {ui.ql_pky, ui.qle_pky, ui.ql_pky_limit};
    // Any gain other than kc or ky falls through to the lki row.
    return {ui.ql_lki, ui.qle_lki, ui.ql_lki_limit};
}

// True when all three widgets of the row are shown, false when all are
// hidden; a half-shown row fails the test.
bool row_shown(MW_Morlant &w, const QString &gain)
{
    const QList<QWidget *> widgets = row(w, gain);
    const bool shown = !widgets[0]->isHidden();
    for (QWidget *widget : widgets) {
        // A mismatch records a failure through qFail, and the first widget's state is still
        // returned.
        if (!widget->isHidden() != shown)
            QTest::qFail(qPrintable("row " + gain + " is half shown"), __FILE__, __LINE__);
    }
    return shown;
}

void show_row(MW_Morlant &w, const QString &gain, bool shown)
{
    // setVisible changes all three widgets of the row together.
    for (QWidget *widget : row(w, gain))
        widget->setVisible(shown);
}

QString kp_limit(int key_number)
{
    // Key n has the lower kp limit 0 and the upper 10 n, so key 4 gives " [ 0 / 40 ] ".
    return QStringLiteral(" [ 0 / %1 ] ").arg(10 * key_number);
}

} // namespace

// Most tests open the window on the generated limits file; the ones that read FEEDBACK open it
// with the simulated regulator.
class TestPid : public QObject
{
    Q_OBJECT

private slots:
    void mode_key_data();
    void mode_key();
    void external_signal_change_keeps_old_limits();
    void limit_labels_show_both_limits();
    void limits_file_fault_data();
    void limits_file_fault();
    void rows_and_labels_per_mode_data();
    void rows_and_labels_per_mode();
    void position_mode_offers_digital_outputs_data();
    void position_mode_offers_digital_outputs();
    void mode_click_unlocks_kc_and_ky_in_custom_data();
    void mode_click_unlocks_kc_and_ky_in_custom();
    void preset_fills_the_gains_data();
    void preset_fills_the_gains();
    void custom_unlocks_gains_by_level_data();
    void custom_unlocks_gains_by_level();
    void gain_check_data();
    void gain_check();
    void edited_gain_checked_on_entry_data();
    void edited_gain_checked_on_entry();
    void filled_gains_select_custom_data();
    void filled_gains_select_custom();
    void filled_gains_with_custom_disabled();
};

void TestPid::mode_key_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("key_number");

    // Flow ignores the signal kind and uses key 2. External pressure picks keys 3 to 5 by signal
    // kind, internal pressure keys 6 to 9 by sensor, and internal with no sensor is expected to
    // load key 1.
    QTest::newRow("flow") << "qrb_mode_portata" << "qrb_feedback_ext_0_5_v" << 2;
    QTest::newRow("position") << "qrb_mode_posizione" << "qrb_feedback_ext_0_5_v" << 1;
    QTest::newRow("external 0/5 V") << "qrb_mode_press_ext" << "qrb_feedback_ext_0_5_v" << 3;
    QTest::newRow("external 0/10 V") << "qrb_mode_press_ext" << "qrb_feedback_ext_0_10_v" << 4;
    QTest::newRow("external 4/20 mA") << "qrb_mode_press_ext" << "qrb_feedback_ext_4_20_mA" << 5;
    QTest::newRow("internal 0/10 bar") << "qrb_mode_press_int" << "qrb_int_press_0_10_bar" << 6;
    QTest::newRow("internal 0/1 bar") << "qrb_mode_press_int" << "qrb_int_press_0_1_bar" << 7;
    QTest::newRow("internal 0/250 mbar") << "qrb_mode_press_int" << "qrb_int_press_0_250_mbar" << 8;
    QTest::newRow("internal -1/+1 bar") << "qrb_mode_press_int" << "qrb_int_press_m1_p1_bar" << 9;
    QTest::newRow("internal without sensor") << "qrb_mode_press_int" << "qrb_int_press_none" << 1;
}

void TestPid::mode_key()
{
    QFETCH(QString, mode);
    QFETCH(QString, checked);
    QFETCH(int, key_number);
    MainWindowFixture f;
    MW_Morlant &w = open_on_test_limits(f);
    // Old firmware: a position click asks the regulator nothing.
    set_firmware(w, 20130000);

    click_mode(w, mode, checked);

    // The kp limit label and the three preset kp values must all come from the same key.
    QCOMPARE(A::ui(w).ql_pkp_limit->text(), kp_limit(key_number));
    // The presets are float, so the expected value is computed and cast the same way; key 1 gives
    // 1.5, 1.25 and 1.75.
    QCOMPARE(A::pid_slow(w).kp, float(key_number + 0.5));
    QCOMPARE(A::pid_medium(w).kp, float(key_number + 0.25));
    QCOMPARE(A::pid_fast(w).kp, float(key_number + 0.75));
}

void TestPid::external_signal_change_keeps_old_limits()
{
    MainWindowFixture f;
    MW_Morlant &w = open_on_test_limits(f);
    set_firmware(w, 20130000);
    click_mode(w, QStringLiteral("qrb_mode_press_ext"), QStringLiteral("qrb_feedback_ext_0_5_v"));

    // Clicking only the signal button does not reload the limits: the label keeps key 3's " [ 0 /
    // 30 ] " rather than key 5's.
    click(A::ui(w).qrb_feedback_ext_4_20_mA);

    QCOMPARE(A::ui(w).ql_pkp_limit->text(), kp_limit(3));
}

void TestPid::limit_labels_show_both_limits()
{
    MainWindowFixture f;
    MW_Morlant &w = open_on_test_limits(f);
    set_firmware(w, 20130000);
    auto &ui = A::ui(w);
    // The lki label text is set by hand, so an unchanged label shows that the mode click leaves it
    // alone.
    ui.ql_lki_limit->setText(QStringLiteral("lki limit"));

    TraceCapture trace;
    click_mode(w, QStringLiteral("qrb_mode_press_ext"), QStringLiteral("qrb_feedback_ext_0_10_v"));

    // Key 4, PRESSIONE_ESTERNO_0_10: every label shows min_val, then max_val, in the " [ min / max
    // ] " form.
    QCOMPARE(ui.ql_pkp_limit->text(), QStringLiteral(" [ 0 / 40 ] "));
    QCOMPARE(ui.ql_pki_limit->text(), QStringLiteral(" [ 0 / 2.5 ] "));
    QCOMPARE(ui.ql_pkd_limit->text(), QStringLiteral(" [ 0 / 1e-05 ] "));
    QCOMPARE(ui.ql_pkc_limit->text(), QStringLiteral(" [ -0.5 / 1e+06 ] "));
    QCOMPARE(ui.ql_pky_limit->text(), QStringLiteral(" [ 0 / 5 ] "));
    QCOMPARE(ui.ql_lki_limit->text(), QStringLiteral("lki limit"));
    // One mode click runs the mode-values slot exactly once.
    QCOMPARE(trace.count(QStringLiteral("MW_Morlant::s_changed_pid_mode_values()")), 1);
}

void TestPid::limits_file_fault_data()
{
    QTest::addColumn<QString>("omit");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("max_kp_loaded");

    // A missing key fails on kp before any upper limit is stored. A missing upper kd fails after
    // the upper kp of 30 has been stored.
    QTest::newRow("key missing") << "PRESSIONE_ESTERNO_0_5" << "attribute kp not found!" << false;
    QTest::newRow("upper kd missing") << "PRESSIONE_ESTERNO_0_5/max_val/kd" << "attribute kd not found!" << true;
}

void TestPid::limits_file_fault()
{
    QFETCH(QString, omit);
    QFETCH(QString, message);
    QFETCH(bool, max_kp_loaded);
    MainWindowFixture f;
    f.write_file(limits_name, limits_file(omit));
    f.without_ports();
    MW_Morlant &w = f.window();
    // Drains the "No COM Found." box so that boxes_shown below sees only the limits error.
    f.closer().take();
    set_firmware(w, 20130000);
    // The first load, key 4, is complete in the file and fills the labels and the upper limits.
    click_mode(w, QStringLiteral("qrb_mode_press_ext"), QStringLiteral("qrb_feedback_ext_0_10_v"));
    const QList<QLabel *> labels = limit_labels(w);
    QStringList before;
    for (QLabel *label : labels)
        before << label->text();

    // Switching to key 3, the key damaged by omit, raises the error.
    click_mode(w, QStringLiteral("qrb_mode_press_ext"), QStringLiteral("qrb_feedback_ext_0_5_v"));

    QCOMPARE(boxes_shown(f), QStringList{error_box(message)});
    QStringList after;
    for (QLabel *label : labels)
        after << label->text();
    // Every limit label keeps key 4's text after the failed load.
    QCOMPARE(after, before);
    // Sets and fields read before the fault stay read.
    QCOMPARE(A::pid_max(w).kp, max_kp_loaded ? 30.0f : 40.0f);
    // The kp label keeps its pressure-mode text.
    QCOMPARE(A::ui(w).ql_pkp->text(), QStringLiteral("PKP"));
}

void TestPid::rows_and_labels_per_mode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("rows_before");
    QTest::addColumn<bool>("kc");
    QTest::addColumn<bool>("ky");
    QTest::addColumn<bool>("lki");
    QTest::addColumn<bool>("position_labels");
    // reads counts READ FEEDBACK commands, which position mode sends only at or above the position
    // minimum.
    QTest::addColumn<int>("reads");

    // In position mode, kc and ky are shown from the position minimum on, and lki only from
    // 20160411.
    QTest::newRow("position, 20160410") << "qrb_mode_posizione" << 20160410 << false << true << true << false << true << 1;
    QTest::newRow("position, 20160411") << "qrb_mode_posizione" << 20160411 << false << true << true << true << true << 1;
    QTest::newRow("position at the position minimum") << "qrb_mode_posizione" << position_min << false << true << true << false << true << 1;
    // Below the minimum the rows are not touched: they keep rows_before, hidden in one row and
    // shown in the other. No feedback is read in either case.
    QTest::newRow("position below the minimum, rows hidden") << "qrb_mode_posizione" << position_min - 1 << false << false << false << false << true << 0;
    QTest::newRow("position below the minimum, rows shown") << "qrb_mode_posizione" << position_min - 1 << true << true << true << true << true << 0;
    // Pressure modes show only kc and hide ky and lki. Flow shows none of the three.
    QTest::newRow("external pressure") << "qrb_mode_press_ext" << 20160411 << true << true << false << false << false << 0;
    QTest::newRow("external pressure shows kc again") << "qrb_mode_press_ext" << position_min << false << true << false << false << false << 0;
    QTest::newRow("external pressure below the minimum") << "qrb_mode_press_ext" << position_min - 1 << false << false << false << false << false << 0;
    QTest::newRow("internal pressure") << "qrb_mode_press_int" << 20160411 << false << true << false << false << false << 0;
    QTest::newRow("flow") << "qrb_mode_portata" << 20160411 << true << false << false << false << false << 0;
}

void TestPid::rows_and_labels_per_mode()
{
    QFETCH(QString, mode);
    QFETCH(int, firmware);
    QFETCH(bool, rows_before);
    QFETCH(bool, kc);
    QFETCH(bool, ky);
    QFETCH(bool, lki);
    QFETCH(bool, position_labels);
    QFETCH(int, reads);
    MainWindowFixture f;
    MW_Morlant &w = open_on_test_limits_with_device(f);
    auto &ui = A::ui(w);
    set_firmware(w, firmware);
    for (const char *gain : {"kc", "ky", "lki"})
        show_row(w, QString::fromLatin1(gain), rows_before);
    // Sentinel texts. A pressure-mode click leaves the ky label as "KY?", while position mode
    // writes all six labels.
    ui.ql_pky->setText(QStringLiteral("KY?"));
    // Checks a sensor and a signal kind so both pressure modes have a sub-choice, and the feedback
    // reply is set before the log is cleared.
    ui.qrb_int_press_0_10_bar->setChecked(true);
    ui.qrb_feedback_ext_0_10_v->setChecked(true);
    f.simulator().set_value(QStringLiteral("FEEDBACK"), QStringLiteral("PRESSIONE"));
    f.simulator().clear_log();

    click_mode(w, mode);

    QCOMPARE(row_shown(w, QStringLiteral("kc")), kc);
    QCOMPARE(row_shown(w, QStringLiteral("ky")), ky);
    QCOMPARE(row_shown(w, QStringLiteral("lki")), lki);
    const QStringList labels = {ui.ql_pkp->text(), ui.ql_pki->text(), ui.ql_pkd->text(),
                                ui.ql_pkc->text(), ui.ql_pky->text(), ui.ql_lki->text()};
    // Position mode relabels every gain; other modes set the first four labels and leave ky and
    // lki as they were.
    QCOMPARE(labels, position_labels ? QStringList({"LKP", "LKA", "LKV", "LKC", "LKY", "LKI"})
                                     : QStringList({"PKP", "PKI", "PKD", "PKC", "KY?", "LKI"}));
    QCOMPARE(f.simulator().command_log().count(QStringLiteral("READ FEEDBACK")), reads);
    QCOMPARE(boxes_shown(f), QStringList());
}

void TestPid::position_mode_offers_digital_outputs_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("in_position");
    QTest::addColumn<bool>("errors");

    // A PRESSIONE reply leaves the digital output hidden. Any other reply, even an empty one,
    // shows it. The error output is shown only from the full-firmware minimum on.
    QTest::newRow("pressure fed back") << full_min << "PRESSIONE" << false << false;
    QTest::newRow("analog output, full firmware") << full_min << "4_20" << true << true;
    QTest::newRow("analog output, below full firmware") << full_min - 1 << "0_10" << true << false;
    QTest::newRow("empty reply") << full_min << "" << true << true;
}

void TestPid::position_mode_offers_digital_outputs()
{
    QFETCH(int, firmware);
    QFETCH(QString, reply);
    QFETCH(bool, in_position);
    QFETCH(bool, errors);
    MainWindowFixture f;
    MW_Morlant &w = open_on_test_limits_with_device(f);
    auto &ui = A::ui(w);
    set_firmware(w, firmware);
    // Each button starts in the state opposite to the expected one, so a pass proves the click
    // changed it.
    ui.qrb_feedback_digitale->setVisible(!in_position);
    ui.qrb_feedback_errori->setVisible(!errors);
    f.simulator().set_value(QStringLiteral("FEEDBACK"), reply);

    click_mode(w, QStringLiteral("qrb_mode_posizione"));

    QCOMPARE(!ui.qrb_feedback_digitale->isHidden(), in_position);
    QCOMPARE(!ui.qrb_feedback_errori->isHidden(), errors);
}

void TestPid::mode_click_unlocks_kc_and_ky_in_custom_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("kc");
    QTest::addColumn<bool>("ky");

    // At level 3 in custom, kc needs the full firmware and a pressure or position mode, while ky
    // is unlocked only in position mode. At level 1 neither is unlocked.
    QTest::newRow("supervisor, external pressure") << 3 << "qrb_mode_press_ext" << full_min << true << false;
    QTest::newRow("supervisor, position") << 3 << "qrb_mode_posizione" << full_min << true << true;
    QTest::newRow("supervisor, position, below full firmware") << 3 << "qrb_mode_posizione" << full_min - 1 << false << true;
    QTest::newRow("supervisor, flow") << 3 << "qrb_mode_portata" << full_min << false << false;
    QTest::newRow("user, position") << 1 << "qrb_mode_posizione" << full_min << false << false;
}

void TestPid::mode_click_unlocks_kc_and_ky_in_custom()
{
    QFETCH(int, level);
    QFETCH(QString, mode);
    QFETCH(int, firmware);
    QFETCH(bool, kc);
    QFETCH(bool, ky);
    MainWindowFixture f;
    MW_Morlant &w = open_on_test_limits_with_device(f);
    auto &ui = A::ui(w);
    set_firmware(w, firmware);
    A::access_level(w) = level;
    ui.qrb_feedback_ext_0_10_v->setChecked(true);
    ui.qrb_pid_custom->setChecked(true);
    // All four start disabled, so an enabled one after the click was enabled by the mode click.
    for (QWidget *widget : QList<QWidget *>{ui.qle_pkc, ui.ql_pkc_limit, ui.qle_pky, ui.ql_pky_limit})
        widget->setEnabled(false);

    click_mode(w, mode);

    QCOMPARE(ui.qle_pkc->isEnabled(), kc);
    QCOMPARE(ui.ql_pkc_limit->isEnabled(), kc);
    QCOMPARE(ui.qle_pky->isEnabled(), ky);
    QCOMPARE(ui.ql_pky_limit->isEnabled(), ky);
}

void TestPid::preset_fills_the_gains_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("kp");

    // Key 4's presets printed with three decimals: 4.5 slow, 4.25 medium, 4.75 fast.
    QTest::newRow("slow") << "qrb_pid_slow" << "image: url(:/imgs/PID_Slow.PNG);" << "4.500";
    QTest::newRow("medium") << "qrb_pid_medium" << "image: url(:/imgs/PID_Medium.PNG);" << "4.250";
    QTest::newRow("fast") << "qrb_pid_fast" << "image: url(:/imgs/PID_Fast.PNG);" << "4.750";
}

void TestPid::preset_fills_the_gains()
{
    QFETCH(QString, preset);
    QFETCH(QString, picture);
    QFETCH(QString, kp);
    MainWindowFixture f;
    MW_Morlant &w = open_on_test_limits(f);
    auto &ui = A::ui(w);
    set_firmware(w, 20130000);
    click_mode(w, QStringLiteral("qrb_mode_press_ext"), QStringLiteral("qrb_feedback_ext_0_10_v"));
    // The image is hidden, lki holds a value and every edit is enabled before the click, so the
    // preset visibly shows the image, resets lki and locks the edits.
    ui.qw_pid_img->hide();
    ui.qle_lki->setText(QStringLiteral("0.05"));
    for (QLineEdit *edit : gain_edits(w))
        edit->setEnabled(true);

    click(radio(w, preset));

    QVERIFY(!ui.qw_pid_img->isHidden());
    QCOMPARE(ui.qw_pid_img->styleSheet(), picture);
    const QStringList gains = {ui.qle_pkp->text(), ui.qle_pki->text(), ui.qle_pkd->text(),
                               ui.qle_pkc->text(), ui.qle_pky->text(), ui.qle_lki->text()};
    // All six gains are rewritten with three decimals, and lki is set to 0.000 even though the
    // file has no lki value.
    QCOMPARE(gains, QStringList({kp, "0.500", "0.125", "2.000", "0.250", "0.000"}));
    // A preset disables every edit and every limit label.
    for (QLineEdit *edit : gain_edits(w))
        QVERIFY(!edit->isEnabled());
    for (QLabel *label : limit_labels(w))
        QVERIFY(!label->isEnabled());
}

void TestPid::custom_unlocks_gains_by_level_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QList<bool>>("enabled");  // kp, ki, kd, kc, ky, lki

    // At level 1, custom unlocks kp, ki, kd and lki only. At level 3, kc also needs the full
    // firmware and kc and ky need a mode other than flow.
    QTest::newRow("user") << 1 << "qrb_mode_press_ext" << full_min << QList<bool>{true, true, true, false, false, true};
    QTest::newRow("supervisor, pressure") << 3 << "qrb_mode_press_ext" << full_min << QList<bool>{true, true, true, true, true, true};
    QTest::newRow("supervisor, below full firmware") << 3 << "qrb_mode_press_int" << full_min - 1 << QList<bool>{true, true, true, false, true, true};
    QTest::newRow("supervisor, position") << 3 << "qrb_mode_posizione" << full_min << QList<bool>{true, true, true, true, true, true};
    QTest::newRow("supervisor, flow") << 3 << "qrb_mode_portata" << full_min << QList<bool>{true, true, true, false, false, true};
}

void TestPid::custom_unlocks_gains_by_level()
{
    QFETCH(int, level);
    QFETCH(QString, mode);
    QFETCH(int, firmware);
    QFETCH(QList<bool>, enabled);
    MainWindowFixture f;
    MW_Morlant &w = open_on_test_limits(f);
    auto &ui = A::ui(w);
    set_firmware(w, firmware);
    A::access_level(w) = level;
    // The mode is only checked, without a click; the custom click reads it from the button.
    radio(w, mode)->setChecked(true);
    // The image is on show and slow is checked, so choosing custom is seen to hide the image.
    ui.qw_pid_img->show();
    ui.qrb_pid_slow->setChecked(true);
    for (QLineEdit *edit : gain_edits(w))
        edit->setEnabled(true);

    click(ui.qrb_pid_custom);

    QVERIFY(ui.qw_pid_img->isHidden());
    const QList<QLineEdit *> edits = gain_edits(w);
    const QList<QLabel *> labels = limit_labels(w);
    for (int i = 0; i < edits.size(); ++i) {
        QCOMPARE(edits[i]->isEnabled(), enabled[i]);
        QCOMPARE(labels[i]->isEnabled(), enabled[i]);
    }
}

void TestPid::gain_check_data()
{
    QTest::addColumn<QString>("gain");
    QTest::addColumn<float>("min");
    QTest::addColumn<float>("max");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Limits are inclusive: a value equal to either limit passes, and 2.001 above 2 fails.
    QTest::newRow("kp at its lower limit") << "kp" << 1.0f << 2.0f << "1" << "";
    QTest::newRow("kp at its upper limit") << "kp" << 1.0f << 2.0f << "2.000" << "";
    QTest::newRow("kp above") << "kp" << 1.0f << 2.0f << "2.001" << "Error on pid kp value";
    QTest::newRow("ki below") << "ki" << 0.0f << 2.0f << "-0.1" << "Error on pid ki value";
    // Text that does not parse counts as 0, so "abc" passes the range 0..1 for kd and fails the
    // range 1..2 for kc.
    QTest::newRow("kd no number within limits") << "kd" << 0.0f << 1.0f << "abc" << "";
    QTest::newRow("kc no number outside limits") << "kc" << 1.0f << 2.0f << "abc" << "Error on pid kc value";
    // Qt reads these as numbers; they count as 0 like any other non-number.
    QTest::newRow("kp nan outside limits") << "kp" << 1.0f << 2.0f << "nan" << "Error on pid kp value";
    QTest::newRow("ki NaN outside limits") << "ki" << 1.0f << 2.0f << "NaN" << "Error on pid ki value";
    // Infinities also count as 0 and pass the range -1..1, and 1e39, past the float range, counts
    // as 0 in the range 0..2.
    QTest::newRow("kd inf within limits") << "kd" << -1.0f << 1.0f << "inf" << "";
    QTest::newRow("kd -inf within limits") << "kd" << -1.0f << 1.0f << "-inf" << "";
    QTest::newRow("kc beyond the float range, within limits") << "kc" << 0.0f << 2.0f << "1e39" << "";
    // lki ignores the limits set here and uses its own range, 0 to 0.1: 0 and 0.1 pass, while 0.11
    // and -0.001 fail.
    QTest::newRow("lki nan") << "lki" << 0.0f << 0.0f << "nan" << "";
    QTest::newRow("ky equal limits") << "ky" << 0.5f << 0.5f << "0.5" << "";
    // Limits that are still 0 and 0 reject any value but 0, so 0.001 fails for ky.
    QTest::newRow("ky limits still zero") << "ky" << 0.0f << 0.0f << "0.001" << "Error on pid ky value";
    QTest::newRow("lki 0.1") << "lki" << 0.0f << 0.0f << "0.1" << "";
    QTest::newRow("lki 0") << "lki" << 0.0f << 0.0f << "0" << "";
    QTest::newRow("lki 0.11") << "lki" << 0.0f << 0.0f << "0.11" << "Error on pid lki value";
    QTest::newRow("lki -0.001") << "lki" << 0.0f << 0.0f << "-0.001" << "Error on pid lki value";
}

void TestPid::gain_check()
{
    QFETCH(QString, gain);
    QFETCH(float, min);
    QFETCH(float, max);
    QFETCH(QString, text);
    QFETCH(QString, message);
    MainWindowFixture f;
    MW_Morlant &w = open_on_test_limits(f);
    const QStringList gains = {"kp", "ki", "kd", "kc", "ky", "lki"};
    const int index = gains.indexOf(gain);
    // Every limit but the gain's own is wide open: the row's limits decide.
    Pid_set low{-1000, -1000, -1000, -1000, -1000};
    Pid_set high{1000, 1000, 1000, 1000, 1000};
    float *low_fields[] = {&low.kp, &low.ki, &low.kd, &low.kc, &low.ky};
    float *high_fields[] = {&high.kp, &high.ki, &high.kd, &high.kc, &high.ky};
    // lki has index 5, so its case leaves every limit wide open and only its own range applies.
    if (index < 5) {
        *low_fields[index] = min;
        *high_fields[index] = max;
    }
    A::pid_min(w) = low;
    A::pid_max(w) = high;
    gain_edits(w)[index]->setText(text);
    // Indexed in the same order as gains and gain_edits, each entry calls one validator through
    // the test-access class.
    const std::function<QString()> validators[] = {
        [&] { return A::get_pid_kp_value_ex(w); }, [&] { return A::get_pid_ki_value_ex(w); },
        [&] { return A::get_pid_kd_value_ex(w); }, [&] { return A::get_pid_kc_value_ex(w); },
        [&] { return A::get_pid_ky_value_ex(w); }, [&] { return A::get_pid_lki_value_ex(w); },
    };

    QString returned;
    // error_of returns the text of the exception thrown by the validator, or an empty string when
    // nothing is thrown.
    QCOMPARE(error_of([&] { returned = validators[index](); }), message);

    // On success the validator returns the text exactly as typed, without reformatting it.
    if (message.isEmpty())
        QCOMPARE(returned, text);
    // The edit keeps its text whether the check passed or failed.
    QCOMPARE(gain_edits(w)[index]->text(), text);
}

void TestPid::edited_gain_checked_on_entry_data()
{
    QTest::addColumn<QString>("gain");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    QTest::newRow("kp within") << "kp" << "5" << "";
    QTest::newRow("kp above") << "kp" << "11" << "Error on pid kp value";
    QTest::newRow("kd below") << "kd" << "-1" << "Error on pid kd value";
    QTest::newRow("lki above") << "lki" << "0.2" << "Error on pid lki value";
}

void TestPid::edited_gain_checked_on_entry()
{
    QFETCH(QString, gain);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    MainWindowFixture f;
    MW_Morlant &w = open_on_test_limits(f);
    // Limits 0 to 10 for kp to ky. lki keeps its own range, so 0.2 fails for it.
    A::pid_min(w) = Pid_set{0, 0, 0, 0, 0};
    A::pid_max(w) = Pid_set{10, 10, 10, 10, 10};
    const QStringList gains = {"kp", "ki", "kd", "kc", "ky", "lki"};
    QLineEdit *edit = gain_edits(w)[gains.indexOf(gain)];
    edit->setEnabled(true);

    TraceCapture trace;
    // enter() is the shared helper that types text into the edit and submits it, which runs the
    // entry check.
    enter(edit, typed);

    // A failed entry raises exactly one error box; a value in range raises none.
    QCOMPARE(boxes_shown(f), message.isEmpty() ? QStringList() : QStringList{error_box(message)});
    // A rejected value stays in the edit, and the edit stays enabled.
    QCOMPARE(edit->text(), typed);
    QVERIFY(edit->isEnabled());
    // The entry check writes no trace line, so no traced slot runs when a gain is entered.
    QCOMPARE(trace.lines(), QStringList());
}

void TestPid::filled_gains_select_custom_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("kc");
    QTest::addColumn<bool>("ky");

    // Filling from outside unlocks kp, ki, kd and lki in every row. kc also needs level 3 and the
    // full firmware; ky needs level 3 and a mode other than flow.
    QTest::newRow("supervisor, full firmware") << 3 << "qrb_mode_press_ext" << full_min << true << true;
    QTest::newRow("supervisor, below full firmware") << 3 << "qrb_mode_press_ext" << full_min - 1 << false << true;
    QTest::newRow("supervisor, flow") << 3 << "qrb_mode_portata" << full_min << false << false;
    QTest::newRow("user") << 1 << "qrb_mode_posizione" << full_min << false << false;
}

void TestPid::filled_gains_select_custom()
{
    QFETCH(int, level);
    QFETCH(QString, mode);
    QFETCH(int, firmware);
    QFETCH(bool, kc);
    QFETCH(bool, ky);
    MainWindowFixture f;
    MW_Morlant &w = open_on_test_limits(f);
    auto &ui = A::ui(w);
    set_firmware(w, firmware);
    A::access_level(w) = level;
    radio(w, mode)->setChecked(true);
    // Custom is enabled but fast is checked, the image is shown and every edit is disabled, so
    // each change below is made by set_pid_values.
    ui.qrb_pid_custom->setEnabled(true);
    ui.qrb_pid_fast->setChecked(true);
    ui.qw_pid_img->show();
    for (QLineEdit *edit : gain_edits(w))
        edit->setEnabled(false);

    // The gains are given as strings and must be stored exactly as given, not reformatted to three
    // decimals.
    A::set_pid_values(w, "1.5", "0.1", "0.02", "1", "0.3", "0.05");

    const QStringList gains = {ui.qle_pkp->text(), ui.qle_pki->text(), ui.qle_pkd->text(),
                               ui.qle_pkc->text(), ui.qle_pky->text(), ui.qle_lki->text()};
    QCOMPARE(gains, QStringList({"1.5", "0.1", "0.02", "1", "0.3", "0.05"}));
    // Filling the gains checks custom and hides the preset image.
    QVERIFY(ui.qrb_pid_custom->isChecked());
    QVERIFY(ui.qw_pid_img->isHidden());
    for (QLineEdit *edit : {ui.qle_pkp, ui.qle_pki, ui.qle_pkd, ui.qle_lki})
        QVERIFY(edit->isEnabled());
    for (QLabel *label : limit_labels(w))
        QVERIFY(label->isEnabled());
    QCOMPARE(ui.qle_pkc->isEnabled(), kc);
    QCOMPARE(ui.qle_pky->isEnabled(), ky);
}

void TestPid::filled_gains_with_custom_disabled()
{
    MainWindowFixture f;
    MW_Morlant &w = open_on_test_limits(f);
    auto &ui = A::ui(w);
    set_firmware(w, full_min);
    A::access_level(w) = 3;
    ui.qrb_mode_press_ext->setChecked(true);
    ui.qrb_pid_slow->setChecked(true);
    ui.qw_pid_img->setStyleSheet(QStringLiteral("image: url(:/imgs/PID_Slow.PNG);"));
    ui.qw_pid_img->show();
    // Custom is disabled, so filling the gains cannot check it.
    ui.qrb_pid_custom->setEnabled(false);
    for (QLineEdit *edit : gain_edits(w))
        edit->setEnabled(false);
    for (QLabel *label : limit_labels(w))
        label->setEnabled(false);

    // The gains are written, slow stays checked and its image stays on show, yet every edit and
    // limit label ends up enabled.
    A::set_pid_values(w, "1.5", "0.1", "0.02", "1", "0.3", "0.05");

    QVERIFY(ui.qrb_pid_slow->isChecked());
    QVERIFY(!ui.qrb_pid_custom->isChecked());
    QVERIFY(!ui.qw_pid_img->isHidden());
    QCOMPARE(ui.qw_pid_img->styleSheet(), QStringLiteral("image: url(:/imgs/PID_Slow.PNG);"));
    for (QLineEdit *edit : gain_edits(w))
        QVERIFY(edit->isEnabled());
    for (QLabel *label : limit_labels(w))
        QVERIFY(label->isEnabled());
    QCOMPARE(ui.qle_pkp->text(), QStringLiteral("1.5"));
}

// Builds the application and runs the TestPid slots, each _data slot feeding its test.
QTEST_MAIN(TestPid)
#include "test_pid.moc"
