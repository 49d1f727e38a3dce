// "Read All" of both pages started from their buttons, failing runs, and
// every device flow without a regulator.

#include "test_flows_helpers.h"

#include <QApplication>
#include <QCursor>
#include <QtTest>

using A = MW_Morlant_test_access;
using namespace flows_test;

namespace {

const char *const settings_reads =
    "READ FEEDBACK|READ TERMICO|READ PKC|READ PKD|READ PKI|READ PKP|"
    "READ SPAN OUT|READ ZERO OUT|READ SPAN REF|READ ZERO REF|READ POWER OFF";
const char *const parameters_reads =
    "READ RIFERIMENTO|READ FEEDBACK_ESTERNO|READ SENSORE_INTERNO|READ MODE|READ GRANDEZZA FEEDBACK";

bool arrow_on_top()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::ArrowCursor;
}

// A window read from the default regulator (internal pressure, lki
// firmware), with its start-up boxes and wire log cleared.
MW_Morlant &started(MainWindowFixture &f)
{
    MW_Morlant &w = f.window();
    f.closer().expect_none();
    f.simulator().clear_log();
    return w;
}

} // namespace

class TestFlowsRead : public QObject
{
    Q_OBJECT

private slots:
    void settings_read_from_its_button();
    void parameters_read_from_its_button();
    void settings_read_failing_midway();
    void parameters_read_failing_data();
    void parameters_read_failing();
    void no_regulator_data();
    void no_regulator();
    void cursor_under_each_box_data();
    void cursor_under_each_box();
};

void TestFlowsRead::settings_read_from_its_button()
{
    MainWindowFixture f;
    MW_Morlant &w = started(f);
    auto &ui = A::ui(w);
    set_values(f.simulator(), "PKP=2;SPAN OUT=8;POWER OFF=DX;TERMICO=TEMPORANEO");
    QCOMPARE(A::access_level(w), 0);
    // Typed, not applied: the read's password check makes it count.
    ui.qle_settings_insert_password->setText(MainWindowFixture::supervisor_password());

    ui.qpb_settings_read_all->click();

    QCOMPARE(box_lines(f.closer().take()), QStringList{success_box("Success on Read Settings.")});
    QCOMPARE(A::access_level(w), 3);
    QCOMPARE(f.simulator().command_log(), wire(settings_reads));
    QCOMPARE(ui.qle_pkp->text(), QStringLiteral("2"));
    QCOMPARE(ui.qle_out_max->text(), QStringLiteral("8"));
    QVERIFY(ui.qrb_pow_off_dx->isChecked());
    QVERIFY(ui.qrb_errore_termico_temporaneo->isChecked());
    QVERIFY(arrow_on_top());
}

// The nested settings read shows no box of its own: one box for the run.
void TestFlowsRead::parameters_read_from_its_button()
{
    MainWindowFixture f;
    MW_Morlant &w = started(f);
    auto &ui = A::ui(w);
    set_values(f.simulator(), "RIFERIMENTO=0_10;SENSORE_INTERNO=0_1;PKI=0.25");

    ui.qpb_parameters_read_all->click();

    QCOMPARE(box_lines(f.closer().take()),
             QStringList{success_box("Success on Read Parameters and Settings.")});
    QCOMPARE(f.simulator().command_log(), wire(QString::fromLatin1(parameters_reads) + "|" + settings_reads));
    QVERIFY(ui.qrb_ref_0_10_v->isChecked());
    QVERIFY(ui.qrb_int_press_0_1_bar->isChecked());
    QCOMPARE(ui.qle_pki->text(), QStringLiteral("0.25"));
    QCOMPARE(ui.ql_code->text(), QStringLiteral("VQPK4-7Y-2-B-00"));
    QVERIFY(arrow_on_top());
}

void TestFlowsRead::settings_read_failing_midway()
{
    MainWindowFixture f;
    MW_Morlant &w = started(f);
    auto &ui = A::ui(w);
    set_values(f.simulator(), "SPAN OUT=8;POWER OFF=DX");
    f.simulator().set_fault(RegulatorSimulator::Fault::RefuseCommand, QStringLiteral("READ SPAN REF"));
    ui.qle_settings_insert_password->setText(MainWindowFixture::supervisor_password());

    ui.qpb_settings_read_all->click();

    QCOMPARE(box_lines(f.closer().take()),
             QStringList{error_box("Error on serial port: Requeste SPAN REF failed")});
    // The password check belongs to the read's successful end only.
    QCOMPARE(A::access_level(w), 0);
    QCOMPARE(f.simulator().command_log().last(), QStringLiteral("READ SPAN REF"));
    // Applied before the failure and kept; nothing after it.
    QCOMPARE(ui.qle_out_max->text(), QStringLiteral("8"));
    QVERIFY(ui.qrb_pow_off_zero->isChecked());
    QVERIFY(arrow_on_top());
}

void TestFlowsRead::parameters_read_failing_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("last_command");
    QTest::addColumn<QString>("out_max");

    QTest::newRow("refused inside the nested settings read")
        << "RIFERIMENTO=0_10;SPAN OUT=8" << "READ SPAN REF"
        << "Error on serial port: Requeste SPAN REF failed" << "READ SPAN REF" << "8";
    // Stops at the settings read's first item: the output range keeps the
    // full scale the mode click set.
    QTest::newRow("unknown output token")
        << "RIFERIMENTO=0_10;SPAN OUT=8;FEEDBACK=BOGUS" << QString()
        << "Error on feedback type" << "READ FEEDBACK" << "10";
}

// One error box; what was applied stays; the password check and the order
// code still run.
void TestFlowsRead::parameters_read_failing()
{
    QFETCH(QString, values);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    QFETCH(QString, last_command);
    QFETCH(QString, out_max);

    MainWindowFixture f;
    MW_Morlant &w = started(f);
    auto &ui = A::ui(w);
    QCOMPARE(A::access_level(w), 0);
    set_values(f.simulator(), values);
    if (!refused.isEmpty())
        f.simulator().set_fault(RegulatorSimulator::Fault::RefuseCommand, refused);
    // Typed, not applied: only a password check makes it count.
    ui.qle_settings_insert_password->setText(MainWindowFixture::supervisor_password());

    ui.qpb_parameters_read_all->click();

    QCOMPARE(box_lines(f.closer().take()), QStringList{error_box(message)});
    QCOMPARE(f.simulator().command_log().last(), last_command);
    QVERIFY(ui.qrb_ref_0_10_v->isChecked());
    QCOMPARE(ui.qle_out_max->text(), out_max);
    QCOMPARE(A::access_level(w), 3);
    QCOMPARE(ui.ql_code->text(), QStringLiteral("VQPK4-7Y-2-D-00"));
    QVERIFY(arrow_on_top());
}

void TestFlowsRead::no_regulator_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("order_code");
    QTest::addColumn<QString>("message");

    // The parameters page's flows rebuild the order code (here from the
    // template's defaults); the settings page's do not. Only the parameters
    // read looks its message up in the window's translation.
    QTest::newRow("settings read") << "qpb_settings_read_all" << "VQXW" << "No COM Found.";
    QTest::newRow("parameters read") << "qpb_parameters_read_all" << "VQPK4-7Y-5-D-00" << "Nessuna COM trovata.";
    QTest::newRow("settings send") << "qpb_settings_send_all" << "VQXW" << "No COM Found.";
    QTest::newRow("parameters send") << "qpb_parameters_send_all" << "VQPK4-7Y-5-D-00" << "No COM Found.";
}

void TestFlowsRead::no_regulator()
{
    QFETCH(QString, button);
    QFETCH(QString, order_code);
    QFETCH(QString, message);

    MainWindowFixture f;
    f.without_ports();
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    QCOMPARE(box_lines(f.closer().take()), QStringList{error_box("No COM Found.")});
    // With no regulator the stored password is empty: a password check would
    // now drop the level to 0.
    ui.qle_settings_insert_password->setText(QStringLiteral("wrong"));

    Window_translation translation({{QStringLiteral("No COM Found."), QStringLiteral("Nessuna COM trovata.")}});
    Box_cursor_watch watch;

    auto *target = w.findChild<QAbstractButton *>(button);
    QVERIFY(target);
    QVERIFY(target->isEnabled());
    target->click();

    QCOMPARE(box_lines(f.closer().take()), QStringList{error_box(message)});
    QCOMPARE(watch.seen(), QStringList{Box_cursor_watch::line(message, "arrow")});
    QCOMPARE(ui.ql_code->text(), order_code);
    QCOMPARE(A::access_level(w), 3);
    QVERIFY(arrow_on_top());
}

void TestFlowsRead::cursor_under_each_box_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("expected");

    const QString refused_span_ref = QStringLiteral("Error on serial port: Requeste SPAN REF failed");
    // The settings read started from its own button shows its error while
    // the wait cursor is still up; every other box comes under the arrow.
    QTest::newRow("settings read failing")
        << "qpb_settings_read_all" << "READ SPAN REF" << Box_cursor_watch::line(refused_span_ref, "wait");
    QTest::newRow("settings read succeeding")
        << "qpb_settings_read_all" << QString() << Box_cursor_watch::line("Success on Read Settings.", "arrow");
    QTest::newRow("parameters read failing in the nested settings read")
        << "qpb_parameters_read_all" << "READ SPAN REF" << Box_cursor_watch::line(refused_span_ref, "arrow");
    QTest::newRow("parameters read succeeding")
        << "qpb_parameters_read_all" << QString()
        << Box_cursor_watch::line("Success on Read Parameters and Settings.", "arrow");
    QTest::newRow("settings send failing")
        << "qpb_settings_send_all" << "ZERO OUT"
        << Box_cursor_watch::line("Error on serial port: Set ZERO OUT failed", "arrow");
    QTest::newRow("parameters send failing")
        << "qpb_parameters_send_all" << "RIFERIMENTO"
        << Box_cursor_watch::line("Error on serial port: Set RIFERIMENTO failed", "arrow");
}

// The flows put the wait cursor up and the arrow on top at each exit; the
// arrow stays on top once they are done.
void TestFlowsRead::cursor_under_each_box()
{
    QFETCH(QString, button);
    QFETCH(QString, refused);
    QFETCH(QString, expected);

    MainWindowFixture f;
    MW_Morlant &w = started(f);
    apply_password(w, MainWindowFixture::supervisor_password());
    if (!refused.isEmpty())
        f.simulator().set_fault(RegulatorSimulator::Fault::RefuseCommand, refused);
    Box_cursor_watch watch;

    auto *target = w.findChild<QAbstractButton *>(button);
    QVERIFY(target);
    target->click();

    QCOMPARE(f.closer().take().size(), 1);
    QCOMPARE(watch.seen(), QStringList{expected});
    QVERIFY(arrow_on_top());
}

QTEST_MAIN(TestFlowsRead)
#include "test_flows_read.moc"
