// The range editors of the settings page: each limit shown as a number and
// as a slider over the pair's scale, typed entries checked against the
// scale, zero/span to and from the editors, the digital-feedback row and the
// live analog reading.

#include "FileDialogAnswerer.h"
#include "TraceCapture.h"
#include "User_cfg_file.h"
#include "test_flows_helpers.h"
#include "window_test_helpers.h"

#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

using A = MW_Morlant_test_access;
using namespace window_test;

namespace {

// One pair of limits: the output range or the set-point range.
struct Pair
{
    QLineEdit *min_edit;
    QSlider *min_slider;
    QLineEdit *max_edit;
    QSlider *max_slider;
};

// Any name other than "output" selects the set-point editors, so a misspelt "output" would quietly
// test the set-point pair instead.
Pair pair_of(MW_Morlant &w, const QString &name)
{
    auto &ui = A::ui(w);
    if (name == QLatin1String("output"))
        return {ui.qle_out_min, ui.qsh_out_min, ui.qle_out_max, ui.qsh_out_max};
    return {ui.qle_reference_min, ui.qsh_reference_min, ui.qle_reference_max,
            ui.qsh_reference_max};
}

// Sets the pair's scale and puts its editors at the two ends.
Pair with_scale(MW_Morlant &w, const QString &name, float lo, float hi)
{
    // Zero is the lower end and span is the width. The width is computed in double so that ends
    // such as 4..20 give exactly "16", and -10..10 gives "20", without float rounding leaking into
    // the text.
    const QString zero = QString::number(lo);
    const QString span = QString::number(double(hi) - double(lo));
    // The limits are written into the window's fields before the zero/span routine runs, because
    // that routine maps the editors' values onto slider positions using these limits.
    if (name == QLatin1String("output")) {
        A::out_min(w) = lo;
        A::out_max(w) = hi;
        A::change_setting_out(w, zero, span);
    } else {
        A::ref_min(w) = lo;
        A::ref_max(w) = hi;
        A::set_reference_zero_span(w, zero, span);
    }
    const Pair pair = pair_of(w, name);
    // All four editors are enabled so that typed entries and slider moves in the tests reach them,
    // whatever state the window opened in without a device.
    for (QWidget *editor : QList<QWidget *>{pair.min_edit, pair.min_slider, pair.max_edit, pair.max_slider})
        editor->setEnabled(true);
    return pair;
}

} // namespace

// Each test slot builds its own fixture and window, so no state carries from one row or slot to
// the next. Every *_data slot fills the table that QFETCH reads in the slot of the same name.
class TestRanges : public QObject
{
    Q_OBJECT

private slots:
    void typed_entry_data();
    void typed_entry();
    void minimum_slider_carries_maximum_along_data();
    void minimum_slider_carries_maximum_along();
    void maximum_slider_springs_back_data();
    void maximum_slider_springs_back();
    void typed_minimum_above_maximum_data();
    void typed_minimum_above_maximum();
    void slider_position_shows_its_value();
    void zero_and_span_fill_the_editors_data();
    void zero_and_span_fill_the_editors();
    void change_setting_out_traces_its_arguments();
    void empty_scale_gives_position_zero();
    void span_from_the_editors_data();
    void span_from_the_editors();
    void digital_feedback_value_data();
    void digital_feedback_value();
    void every_two_decimal_value_comes_back_unchanged();
    void digital_range_read_then_sent_data();
    void digital_range_read_then_sent();
    void digital_range_loaded_then_saved_data();
    void digital_range_loaded_then_saved();
    void digital_feedback_row_follows_output_kind_data();
    void digital_feedback_row_follows_output_kind();
    void analog_reading_data();
    void analog_reading();
};

// Each row types one or more entries into one editor in turn, then checks the text left in the
// edit and the slider position. Positions run 0..10000 over the scale, so 22 on 4..20 clamps to
// 10000 and -110 on 0..100 clamps to 0. A refused entry puts the slider's value back as text. For
// example, -110.5 on 0..100 leaves "0" and 20.5 on a 4..20 set-point maximum leaves "20".
void TestRanges::typed_entry_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<bool>("maximum");
    QTest::addColumn<float>("lo");
    QTest::addColumn<float>("hi");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("position");

    QTest::newRow("output minimum -110 on 0..100") << "output" << false << 0.0f << 100.0f << QStringList{"-110"} << "-110" << 0;
    QTest::newRow("output minimum -110.5 on 0..100") << "output" << false << 0.0f << 100.0f << QStringList{"-110.5"} << "0" << 0;
    QTest::newRow("output minimum 22 on 4..20") << "output" << false << 4.0f << 20.0f << QStringList{"22"} << "22" << 10000;
    QTest::newRow("output minimum -18.01 on 4..20") << "output" << false << 4.0f << 20.0f << QStringList{"-18.01"} << "4" << 0;
    QTest::newRow("output minimum -2.1 on -1..1") << "output" << false << -1.0f << 1.0f << QStringList{"-2.1"} << "-2.1" << 0;
    QTest::newRow("refused entry shows the slider's value") << "output" << false << 4.0f << 20.0f
                                                            << QStringList{"4.0005", "30"} << "4" << 0;
    // 50.006 on 0..100 is position 5000.6. These two rows expect the minimum to drop the fraction
    // (5000) and the maximum to round it (5001).
    QTest::newRow("output minimum 50.006 truncates") << "output" << false << 0.0f << 100.0f << QStringList{"50.006"} << "50.006" << 5000;
    QTest::newRow("output maximum 50.006 rounds") << "output" << true << 0.0f << 100.0f << QStringList{"50.006"} << "50.006" << 5001;
    QTest::newRow("output maximum 1.1 on 0..1") << "output" << true << 0.0f << 1.0f << QStringList{"1.1"} << "1" << 10000;
    QTest::newRow("output maximum 1.0999 on 0..1") << "output" << true << 0.0f << 1.0f << QStringList{"1.0999"} << "1.0999" << 10000;
    // A maximum below the minimum is refused. The minimum sits at 0, so -1 goes back to the
    // maximum's own value, 100.
    QTest::newRow("output maximum below the minimum") << "output" << true << 0.0f << 100.0f << QStringList{"-1"} << "100" << 10000;
    QTest::newRow("set-point minimum below its scale") << "reference" << false << 4.0f << 20.0f << QStringList{"3.9"} << "4" << 0;
    QTest::newRow("set-point minimum at its upper end") << "reference" << false << 4.0f << 20.0f << QStringList{"20"} << "20" << 10000;
    QTest::newRow("set-point maximum above its scale") << "reference" << true << 4.0f << 20.0f << QStringList{"20.5"} << "20" << 10000;
    QTest::newRow("set-point maximum 50.006 truncates") << "reference" << true << 0.0f << 100.0f << QStringList{"50.006"} << "50.006" << 5000;
    // A non-number is accepted as text but placed as 0. On 0..10 that puts the slider at position
    // 0.
    QTest::newRow("text that is no number counts as 0") << "output" << false << 0.0f << 10.0f << QStringList{"abc"} << "abc" << 0;
    // Qt reads these as numbers; here they count as 0, like any other non-number.
    QTest::newRow("set-point minimum nan, 0 below the scale") << "reference" << false << 4.0f << 20.0f << QStringList{"nan"} << "4" << 0;
    // For the output minimum on 4..20, "nan" counts as 0. That is within the accepted bounds, so
    // the text stays, while 0 lies below the scale and clamps the slider to 0.
    QTest::newRow("output minimum nan, 0 within its bounds") << "output" << false << 4.0f << 20.0f << QStringList{"nan"} << "nan" << 0;
    // 0 on -10..10 is halfway along the scale, hence position 5000 for both "inf" and "1e39".
    QTest::newRow("output maximum inf, 0 within its bounds") << "output" << true << -10.0f << 10.0f << QStringList{"inf"} << "inf" << 5000;
    QTest::newRow("set-point maximum beyond the float range") << "reference" << true << -10.0f << 10.0f << QStringList{"1e39"} << "1e39" << 5000;
}

void TestRanges::typed_entry()
{
    QFETCH(QString, pair);
    QFETCH(bool, maximum);
    QFETCH(float, lo);
    QFETCH(float, hi);
    QFETCH(QStringList, entries);
    QFETCH(QString, shown);
    QFETCH(int, position);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    const Pair editors = with_scale(w, pair, lo, hi);
    QLineEdit *edit = maximum ? editors.max_edit : editors.min_edit;
    QSlider *slider = maximum ? editors.max_slider : editors.min_slider;

    for (const QString &entry : entries)
        enter(edit, entry);

    QCOMPARE(edit->text(), shown);
    QCOMPARE(slider->value(), position);
    // No message box may appear for any row, refused entries included.
    QCOMPARE(boxes_shown(f), QStringList());
}

// The same slider behaviour is checked for both pairs. Each row names only the pair.
void TestRanges::minimum_slider_carries_maximum_along_data()
{
    QTest::addColumn<QString>("pair");
    QTest::newRow("output") << "output";
    QTest::newRow("set point") << "reference";
}

// On 0..10, position 5000 is value 5. Moving the minimum to 6000 must drag the maximum slider and
// both edits to 6, so the maximum never stays below the minimum.
void TestRanges::minimum_slider_carries_maximum_along()
{
    QFETCH(QString, pair);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    const Pair editors = with_scale(w, pair, 0, 10);
    editors.max_slider->setValue(5000);
    QCOMPARE(editors.max_edit->text(), QStringLiteral("5"));

    editors.min_slider->setValue(6000);

    QCOMPARE(editors.max_slider->value(), 6000);
    QCOMPARE(editors.min_edit->text(), QStringLiteral("6"));
    QCOMPARE(editors.max_edit->text(), QStringLiteral("6"));
}

void TestRanges::maximum_slider_springs_back_data()
{
    QTest::addColumn<QString>("pair");
    QTest::newRow("output") << "output";
    QTest::newRow("set point") << "reference";
}

// The maximum slider is moved below the minimum, 3000 against 6000, and must return to 6000 with
// both edits at 6. The minimum itself is not pushed down.
void TestRanges::maximum_slider_springs_back()
{
    QFETCH(QString, pair);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    const Pair editors = with_scale(w, pair, 0, 10);
    editors.min_slider->setValue(6000);

    editors.max_slider->setValue(3000);

    QCOMPARE(editors.max_slider->value(), 6000);
    QCOMPARE(editors.max_edit->text(), QStringLiteral("6"));
    QCOMPARE(editors.min_edit->text(), QStringLiteral("6"));
}

void TestRanges::typed_minimum_above_maximum_data()
{
    QTest::addColumn<QString>("pair");
    QTest::newRow("output") << "output";
    QTest::newRow("set point") << "reference";
}

// The maximum is set by typing this time, then a minimum of 7.25 above it is typed. The minimum
// keeps its exact text and position 7250, and the maximum edit takes the same text.
void TestRanges::typed_minimum_above_maximum()
{
    QFETCH(QString, pair);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    const Pair editors = with_scale(w, pair, 0, 10);
    enter(editors.max_edit, QStringLiteral("5"));
    QCOMPARE(editors.max_slider->value(), 5000);

    enter(editors.min_edit, QStringLiteral("7.25"));

    QCOMPARE(editors.min_edit->text(), QStringLiteral("7.25"));
    QCOMPARE(editors.max_edit->text(), QStringLiteral("7.25"));
    QCOMPARE(editors.min_slider->value(), 7250);
    // Only ordering is required of the maximum slider, not an exact position.
    QVERIFY(editors.max_slider->value() >= editors.min_slider->value());
}

// 3333 of 10000 on 4..20 gives 4 + 16 × 0.3333 = 9.3328. The edit shows this full value, not one
// rounded to the slider's step.
void TestRanges::slider_position_shows_its_value()
{
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    const Pair editors = with_scale(w, QStringLiteral("output"), 4, 20);

    editors.min_slider->setValue(3333);

    QCOMPARE(editors.min_edit->text(), QStringLiteral("9.3328"));
}

// Each row calls the zero/span routine again after with_scale and checks both edits and positions.
// The maximum text is zero plus span, the minimum text is zero exactly as written, and positions
// clamp to 0..10000. For example, 2.5 and 5 on 0..10 give 2.5..7.5 at 2500 and 7500.
void TestRanges::zero_and_span_fill_the_editors_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<float>("lo");
    QTest::addColumn<float>("hi");
    QTest::addColumn<QString>("zero");
    QTest::addColumn<QString>("span");
    QTest::addColumn<QString>("min_text");
    QTest::addColumn<QString>("max_text");
    QTest::addColumn<int>("min_position");
    QTest::addColumn<int>("max_position");

    QTest::newRow("output 4..20, whole scale") << "output" << 4.0f << 20.0f << "4" << "16" << "4" << "20" << 0 << 10000;
    QTest::newRow("output 0..100, beyond the scale") << "output" << 0.0f << 100.0f << "0" << "120" << "0" << "120" << 0 << 10000;
    QTest::newRow("output 0..10, inside") << "output" << 0.0f << 10.0f << "2.5" << "5" << "2.5" << "7.5" << 2500 << 7500;
    QTest::newRow("output zero kept as written") << "output" << 0.0f << 10.0f << "2.50" << "5" << "2.50" << "7.5" << 2500 << 7500;
    // A non-number zero keeps its text but counts as 0. The maximum becomes 0 + 50 at position
    // 5000.
    QTest::newRow("output zero no number") << "output" << 0.0f << 100.0f << "abc" << "50" << "abc" << "50" << 0 << 5000;
    QTest::newRow("output zero beyond the float range") << "output" << 0.0f << 100.0f << "1e39" << "50" << "1e39" << "50" << 0 << 5000;
    // A "nan" span counts as 0, so the maximum equals the zero, 8. On 4..20 that is (8 − 4) / 16 =
    // position 2500 for both.
    QTest::newRow("set point span nan") << "reference" << 4.0f << 20.0f << "8" << "nan" << "8" << "8" << 2500 << 2500;
    QTest::newRow("set point -10..10, whole scale") << "reference" << -10.0f << 10.0f << "-10" << "20" << "-10" << "10" << 0 << 10000;
    QTest::newRow("set point 4..20, inside") << "reference" << 4.0f << 20.0f << "8" << "4" << "8" << "12" << 2500 << 5000;
    // 0.1 + 0.2 is not exactly 0.3 in binary. The row expects six-digit formatting to show "0.3".
    QTest::newRow("set point sum in six digits") << "reference" << 0.0f << 10.0f << "0.1" << "0.2" << "0.1" << "0.3" << 100 << 300;
}

void TestRanges::zero_and_span_fill_the_editors()
{
    QFETCH(QString, pair);
    QFETCH(float, lo);
    QFETCH(float, hi);
    QFETCH(QString, zero);
    QFETCH(QString, span);
    QFETCH(QString, min_text);
    QFETCH(QString, max_text);
    QFETCH(int, min_position);
    QFETCH(int, max_position);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    const Pair editors = with_scale(w, pair, lo, hi);

    if (pair == QLatin1String("output"))
        A::change_setting_out(w, zero, span);
    else
        A::set_reference_zero_span(w, zero, span);

    QCOMPARE(editors.min_edit->text(), min_text);
    QCOMPARE(editors.max_edit->text(), max_text);
    QCOMPARE(editors.min_slider->value(), min_position);
    QCOMPARE(editors.max_slider->value(), max_position);
}

// The trace lists the routine's signature, then the maximum before the minimum, then both
// arguments quoted. Any change in wording or order breaks this exact comparison.
void TestRanges::change_setting_out_traces_its_arguments()
{
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    with_scale(w, QStringLiteral("output"), 4, 20);

    // The capture is created after with_scale, so lines traced while setting the scale are not in
    // the list.
    TraceCapture trace;
    A::change_setting_out(w, QStringLiteral("5"), QStringLiteral("10"));

    QCOMPARE(trace.lines(), QStringList({"MW_Morlant::change_setting_out(QString zero, QString span)",
                                         "m_out_max: 20", "m_out_min: 4", "zero: \"5\"",
                                         "span: \"10\""}));
}

// The maximum slider is first moved to 7000 so that the check below shows it is actively reset,
// not left in place.
void TestRanges::empty_scale_gives_position_zero()
{
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    const Pair editors = with_scale(w, QStringLiteral("output"), 0, 10);
    editors.max_slider->setValue(7000);
    // With both limits at 0 the scale has no width, and each position must come out 0. The edits
    // still take zero, "5", and zero plus span, 5 + 3 = "8".
    A::out_min(w) = 0;
    A::out_max(w) = 0;

    A::change_setting_out(w, QStringLiteral("5"), QStringLiteral("3"));

    QCOMPARE(editors.min_slider->value(), 0);
    QCOMPARE(editors.max_slider->value(), 0);
    QCOMPARE(editors.min_edit->text(), QStringLiteral("5"));
    QCOMPARE(editors.max_edit->text(), QStringLiteral("8"));

    // On an empty scale any slider position maps back to 0. The maximum edit also drops to "0",
    // which matches the minimum-carries-maximum rule with both limits at 0.
    editors.min_slider->setValue(5000);

    QCOMPARE(editors.min_edit->text(), QStringLiteral("0"));
    QCOMPARE(editors.max_edit->text(), QStringLiteral("0"));
}

// The span is the maximum minus the minimum, read back as text. For example, 4 to 20 gives "16",
// and 0.1 to 0.3 must show "0.2" despite binary rounding.
void TestRanges::span_from_the_editors_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<QString>("min_text");
    QTest::addColumn<QString>("max_text");
    QTest::addColumn<QString>("span");

    QTest::newRow("output 0.1 to 0.3") << "output" << "0.1" << "0.3" << "0.2";
    QTest::newRow("output 4 to 20") << "output" << "4" << "20" << "16";
    // A minimum that is not a number, or overflows float, counts as 0, so the span equals the
    // maximum, 5.
    QTest::newRow("output minimum no number") << "output" << "abc" << "5" << "5";
    QTest::newRow("output minimum beyond the float range") << "output" << "1e39" << "5" << "5";
    // "inf" as a maximum counts as 0, so the span is 0 − 2 = -2.
    QTest::newRow("set point maximum inf") << "reference" << "2" << "inf" << "-2";
    QTest::newRow("set point -10 to 10") << "reference" << "-10" << "10" << "20";
    QTest::newRow("set point 0.1 to 0.3") << "reference" << "0.1" << "0.3" << "0.2";
}

void TestRanges::span_from_the_editors()
{
    QFETCH(QString, pair);
    QFETCH(QString, min_text);
    QFETCH(QString, max_text);
    QFETCH(QString, span);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    // Here only the edits' text is set, without with_scale, so the span depends on that text
    // alone.
    const Pair editors = pair_of(w, pair);
    editors.min_edit->setText(min_text);
    editors.max_edit->setText(max_text);

    const QString got = pair == QLatin1String("output") ? A::get_span_out_value(w)
                                                        : A::get_span_ref_value(w);

    QCOMPARE(got, span);
}

// The digital-feedback slider covers 0..100 in hundredths, positions 0..10000. A value is rounded
// to the nearest step and the label shows the step's value. For example, 12.345 becomes 1234.5,
// which rounds to 1235, labelled "12.35". Values above 100 clamp to 10000, and negatives and
// non-numbers to 0.
void TestRanges::digital_feedback_value_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("label");

    // 0.29 as a 32-bit float is slightly below 0.29, so × 100 is just under 29. Rounding, not
    // truncation, is what yields 29.
    QTest::newRow("0.29, just below in 32 bits") << "0.29" << 29 << "0.29";
    QTest::newRow("50") << "50" << 5000 << "50";
    QTest::newRow("12.345 to the nearest step") << "12.345" << 1235 << "12.35";
    QTest::newRow("0.006 to the nearest step") << "0.006" << 1 << "0.01";
    QTest::newRow("above 100") << "150" << 10000 << "100";
    // The slider stays where it starts; the label must still follow.
    QTest::newRow("0") << "0" << 0 << "0";
    QTest::newRow("0.004 to the nearest step, 0") << "0.004" << 0 << "0";
    QTest::newRow("negative clamped to 0") << "-5" << 0 << "0";
    QTest::newRow("nan counts as 0") << "nan" << 0 << "0";
}

void TestRanges::digital_feedback_value()
{
    QFETCH(QString, value);
    QFETCH(int, position);
    QFETCH(QString, label);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    auto &ui = A::ui(w);
    // The label starts at "1" while the slider is at 0. Rows that leave the slider at 0 therefore
    // prove the label is set directly.
    QCOMPARE(ui.qsh_feedback_digital->value(), 0);
    QCOMPARE(ui.ql_feedback_digital_act_value->text(), QStringLiteral("1"));

    A::set_feedback_digital_value(w, value);

    QCOMPARE(ui.qsh_feedback_digital->value(), position);
    QCOMPARE(ui.ql_feedback_digital_act_value->text(), label);
}

// Every two-decimal value from 0.00 to 100.00, 10001 in all, is fed in. The label must match its
// six-digit form, for example "0.5" for 0.50 and "100" for 100.00. Mismatches are collected so a
// failure lists every value that changed, not only the first.
void TestRanges::every_two_decimal_value_comes_back_unchanged()
{
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    auto &ui = A::ui(w);

    // Upwards from where the slider starts: 0 does not move it.
    QStringList changed;
    for (int hundredths = 0; hundredths <= 10000; ++hundredths) {
        const double value = hundredths / 100.0;
        A::set_feedback_digital_value(w, QString::number(value, 'f', 2));
        if (ui.ql_feedback_digital_act_value->text() != QString::number(value, 'g', 6))
            changed << QString::number(value, 'f', 2) + " -> " + ui.ql_feedback_digital_act_value->text();
    }

    QCOMPARE(changed, QStringList());
}

// The slider starts at 0, so a range that rounds to 0 does not move it.
void TestRanges::digital_range_read_then_sent_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("sent");

    QTest::newRow("0") << "0" << "0" << "SET RANGE ERRORE 0";
    QTest::newRow("0.004 to the nearest step, 0") << "0.004" << "0" << "SET RANGE ERRORE 0";
}

void TestRanges::digital_range_read_then_sent()
{
    QFETCH(QString, held);
    QFETCH(QString, label);
    QFETCH(QString, sent);
    MainWindowFixture f;
    // The device reports digital feedback, so the read fills the range row from the held value.
    flows_test::set_values(f.simulator(), "FEEDBACK=DIGITALE;RANGE ERRORE=" + held);
    MW_Morlant &w = open_with_device(f);
    auto &ui = A::ui(w);
    // Sending needs a level; the read that follows keeps it.
    flows_test::apply_password(w, MainWindowFixture::supervisor_password());

    ui.qpb_settings_read_all->click();

    QCOMPARE(boxes_shown(f), QStringList{flows_test::success_box("Success on Read Settings.")});
    QCOMPARE(ui.qsh_feedback_digital->value(), 0);
    QCOMPARE(ui.ql_feedback_digital_act_value->text(), label);

    // The log is cleared after the read so that the filter below sees only commands from the send.
    f.simulator().clear_log();
    ui.qpb_settings_send_all->click();

    QCOMPARE(boxes_shown(f), QStringList{flows_test::success_box("Success on Send Settings.")});
    // The anchored pattern keeps the check to the range command. Exactly one such line must be
    // sent, carrying the rounded value.
    const QStringList range_sent =
        f.simulator().command_log().filter(QRegularExpression(QStringLiteral("^SET RANGE ERRORE ")));
    QCOMPARE(range_sent, QStringList{sent});
}

// The regulator has an analog output: neither read touches the range, and
// the slider stays at 0 until the file is loaded.
void TestRanges::digital_range_loaded_then_saved_data()
{
    QTest::addColumn<QString>("in_file");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("stored");

    QTest::newRow("0") << "0" << "0" << "0";
    QTest::newRow("0.004 to the nearest step, 0") << "0.004" << "0" << "0";
}

// The configuration is built from the empty template with only the range changed, saved to a
// temporary folder, loaded through the window, saved again, and read back. The stored range must
// equal the expected text.
void TestRanges::digital_range_loaded_then_saved()
{
    QFETCH(QString, in_file);
    QFETCH(QString, label);
    QFETCH(QString, stored);
    MainWindowFixture f;
    MW_Morlant &w = open_with_device(f);
    auto &ui = A::ui(w);
    // QTemporaryDir deletes the folder and both files when the test returns.
    QTemporaryDir folder;
    const QString loaded = folder.filePath(QStringLiteral("loaded.xml"));
    const QString saved = folder.filePath(QStringLiteral("saved.xml"));
    User_cfg_file cfg;
    cfg.init_ex(QString(), f.path(QStringLiteral("VQxKConfigurator_empty_cfg.xml")));
    cfg.set_digital_range_error_ex(in_file);
    cfg.save_ex(QString(), loaded);
    // The answerer supplies the path for each file dialog opened by the clicks below. Each choose
    // call prepares the next dialog's answer.
    FileDialogAnswerer answerer;

    answerer.choose(loaded);
    ui.qpb_load_cfg->click();

    QCOMPARE(boxes_shown(f), QStringList());
    QCOMPARE(ui.qsh_feedback_digital->value(), 0);
    QCOMPARE(ui.ql_feedback_digital_act_value->text(), label);

    answerer.choose(saved);
    ui.qpb_save_cfg->click();

    QCOMPARE(boxes_shown(f), QStringList());
    // The answerer must report no unexpected dialogs, so load and save opened only the dialogs
    // answered here.
    QCOMPARE(answerer.unexpected(), 0);
    User_cfg_file reread;
    reread.init_ex(QString(), saved);
    QCOMPARE(reread.get_digital_range_error_ex(), stored);
}

// Each row sets an access level, clicks one feedback-kind radio button, and checks whether the
// digital row is shown and whether its slider is enabled. Only the in-position choice shows the
// row. Its slider is enabled only from level 1 up; at level 0 it stays disabled.
void TestRanges::digital_feedback_row_follows_output_kind_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("slider_enabled");

    QTest::newRow("in-position, locked") << 0 << "qrb_feedback_digitale" << true << false;
    QTest::newRow("in-position, user") << 1 << "qrb_feedback_digitale" << true << true;
    QTest::newRow("in-position, supervisor") << 3 << "qrb_feedback_digitale" << true << true;
    QTest::newRow("errors") << 3 << "qrb_feedback_errori" << false << false;
    QTest::newRow("0/10 V") << 3 << "qrb_feedback_0_10_v" << false << false;
    QTest::newRow("4/20 mA") << 0 << "qrb_feedback_4_20_mA" << false << false;
}

void TestRanges::digital_feedback_row_follows_output_kind()
{
    QFETCH(int, level);
    QFETCH(QString, clicked);
    QFETCH(bool, shown);
    QFETCH(bool, slider_enabled);
    MainWindowFixture f;
    MW_Morlant &w = open_without_device(f);
    A::access_level(w) = level;
    // Visibility and enabled state start opposite to the expected outcome, so each check passes
    // only if the click changed them.
    for (QWidget *widget : digital_row(w))
        widget->setVisible(!shown);
    A::ui(w).qsh_feedback_digital->setEnabled(!slider_enabled);
    // The button is found by object name, so renaming it in the form fails this QVERIFY rather
    // than crashing.
    auto *radio = w.findChild<QAbstractButton *>(clicked);
    QVERIFY(radio);
    // A disabled button ignores click(), so it is enabled first, whatever the level.
    radio->setEnabled(true);

    radio->click();

    // isHidden reads the widget's own flag, which works while the window itself is not shown,
    // unlike isVisible.
    for (QWidget *widget : digital_row(w))
        QCOMPARE(!widget->isHidden(), shown);
    QCOMPARE(A::ui(w).qsh_feedback_digital->isEnabled(), slider_enabled);
}

// A reading from the device goes into the minimum or maximum edit, and the other edit keeps its
// limit. Readings beyond the bound give an error box and leave both edits unchanged. For example,
// "nan" counts as 0, and on -20..-10 that 0 exceeds 1.1 × -10 = -11, so it is refused.
void TestRanges::analog_reading_data()
{
    QTest::addColumn<float>("lo");
    QTest::addColumn<float>("hi");
    QTest::addColumn<bool>("maximum");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("min_text");
    QTest::addColumn<QString>("max_text");

    QTest::newRow("into the minimum") << 0.0f << 10.0f << false << "2.5" << "" << "2.5" << "10";
    QTest::newRow("into the maximum") << 0.0f << 10.0f << true << "7.5" << "" << "0" << "7.5";
    QTest::newRow("minimum beyond the scale") << 0.0f << 10.0f << false << "-11" << "" << "-11" << "10";
    // A maximum reading below the minimum is dropped without a box. Both edits keep 0 and 10.
    QTest::newRow("maximum below the minimum") << 0.0f << 10.0f << true << "-3" << "" << "0" << "10";
    QTest::newRow("above 1.1 times the maximum") << 0.0f << 1.0f << true << "1.1"
                                                 << "Error on analog value: 1.1 > max output " << "0" << "1";
    QTest::newRow("below the minimum's bound") << -1.0f << 1.0f << false << "-2.2"
                                               << "Error on analog value: -2.2 < min output " << "-1" << "1";
    // Counts as 0, like any reading that is not a number.
    QTest::newRow("nan, 0 above 1.1 times a negative maximum") << -20.0f << -10.0f << false << "nan"
                                                               << "Error on analog value: nan > max output "
                                                               << "-20" << "-10";
    QTest::newRow("nan, 0 within the bounds") << 4.0f << 20.0f << false << "nan" << "" << "nan" << "20";
    // "inf" counts as 0, which is within the bounds, so the maximum edit takes the text "inf" as
    // read.
    QTest::newRow("inf, 0 within the bounds") << 0.0f << 10.0f << true << "inf" << "" << "0" << "inf";
}

void TestRanges::analog_reading()
{
    QFETCH(float, lo);
    QFETCH(float, hi);
    QFETCH(bool, maximum);
    QFETCH(QString, reading);
    QFETCH(QString, error);
    QFETCH(QString, min_text);
    QFETCH(QString, max_text);
    MainWindowFixture f;
    MW_Morlant &w = open_with_device(f);
    auto &ui = A::ui(w);
    // The device-backed window gets the scale set by with_scale. The button is then enabled so its
    // click reaches the read.
    with_scale(w, QStringLiteral("output"), lo, hi);
    QPushButton *set_button = maximum ? ui.qpb_settings_reg_value_max : ui.qpb_settings_reg_value_min;
    set_button->setEnabled(true);
    f.simulator().set_value(QStringLiteral("ANALOG OUT"), reading);
    // The log is cleared so the check below expects exactly the one read command from the click.
    f.simulator().clear_log();

    TraceCapture trace;
    set_button->click();

    QCOMPARE(f.simulator().command_log(), QStringList{"READ ANALOG OUT"});
    QCOMPARE(boxes_shown(f), error.isEmpty() ? QStringList() : QStringList{error_box(error)});
    // On success the trace holds the routine's name followed by two spaces and the reading. On an
    // error the routine's name must not appear in the trace at all.
    if (error.isEmpty())
        QVERIFY(trace.lines().contains("MW_Morlant::s_read_act_analog_value()  " + reading));
    else
        QVERIFY(!trace.contains(QStringLiteral("MW_Morlant::s_read_act_analog_value()")));
    QCOMPARE(ui.qle_out_min->text(), min_text);
    QCOMPARE(ui.qle_out_max->text(), max_text);
}

QTEST_MAIN(TestRanges)
#include "test_ranges.moc"
