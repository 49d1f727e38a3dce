// Saving and loading configurations through the file dialogs.

#include "FileDialogAnswerer.h"
#include "User_cfg_file.h"
#include "test_flows_helpers.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using A = MW_Morlant_test_access;
using namespace flows_test;

namespace {

// The fixture's supervisor password. started() applies it; the load tests only type it into the
// password field.
QString supervisor()
{
    return MainWindowFixture::supervisor_password();
}

// A window read from the default regulator, with its start-up boxes and
// wire log cleared, and the supervisor's password applied.
MW_Morlant &started(MainWindowFixture &f)
{
    // Building the window runs the start-up read against the fixture's simulator. The log is
    // cleared last, so it holds only what the test's own clicks send.
    MW_Morlant &w = f.window();
    f.closer().expect_none();
    apply_password(w, supervisor());
    f.simulator().clear_log();
    return w;
}

// The template as shipped in the data directory. Tests that need a changed template write it into
// the fixture's folder under the same file name.
QByteArray shipped_template()
{
    return read_file(QStringLiteral(VQXK_DATA_DIR "/VQxKConfigurator_empty_cfg.xml"));
}

QByteArray template_with(const QByteArray &from, const QByteArray &to)
{
    // QByteArray::replace swaps every occurrence of from, so callers pass whole elements such as
    // "<pkp>1.500</pkp>".
    QByteArray content = shipped_template();
    content.replace(from, to);
    return content;
}

// Opens a saved configuration with the file reader: the error, or empty.
QString open_saved(User_cfg_file &saved, const QString &path)
{
    // init_ex gets an empty first argument and the path. A std::exception it throws becomes its
    // what() text, so the caller compares a single string whether or not the file opened.
    try {
        saved.init_ex(QString(), path);
    } catch (const std::exception &e) {
        return QString::fromLatin1(e.what());
    }
    return QString();
}

void write(const QString &path, const QByteArray &content)
{
    // Opening with Truncate drops any earlier content. A failed open fails the test, but QVERIFY
    // only returns from this helper.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The shipped template with `before` and `after` around every value, as a
// hand-formatted file may lay them out.
QByteArray laid_out_template(const QByteArray &before, const QByteArray &after)
{
    // Matches a leaf element whose text holds no '<'; \1 makes the closing tag repeat the opening
    // name. With before "\t" and after empty, "<pkp>1.500</pkp>" becomes "<pkp>\t1.500</pkp>".
    // Empty leaves such as "<zeroout></zeroout>" are left alone, because [^<]+ needs at least one
    // character.
    static const QRegularExpression leaf(QStringLiteral("<(\\w+)>([^<]+)</\\1>"));
    const QString replacement = QStringLiteral("<\\1>") + QString::fromLatin1(before) + QStringLiteral("\\2")
                                + QString::fromLatin1(after) + QStringLiteral("</\\1>");
    // The text goes through Latin-1 both ways, so the template's bytes outside the values pass
    // through unchanged.
    return QString::fromLatin1(shipped_template()).replace(leaf, replacement).toLatin1();
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void save_then_load_round_trip();
    void digital_range_survives_save_and_load();
    void save_cancelled();
    void load_cancelled();
    void save_suffix_data();
    void save_suffix();
    void save_fill_failing_writes_nothing_data();
    void save_fill_failing_writes_nothing();
    void save_write_failing_keeps_the_target();
    void save_the_file_could_not_load_keeps_the_target();
    void empty_template_leaf_is_saved_with_the_window_value();
    void load_failing_data();
    void load_failing();
    void hand_formatted_file_loads_and_sends_its_values_data();
    void hand_formatted_file_loads_and_sends_its_values();
    void dialog_filter_translated_data();
    void dialog_filter_translated();
};

void TestFiles::save_then_load_round_trip()
{
    MainWindowFixture f;
    set_values(f.simulator(),
               "MODE=PRESSIONE_ESTERNO;FEEDBACK_ESTERNO=0_5;RIFERIMENTO=0_10;FEEDBACK=DIGITALE;"
               "GRANDEZZA FEEDBACK=ERRORI;PKP=2;PKI=0.4;PKD=0.05;PKC=1.5;ZERO OUT=0.5;SPAN OUT=4;"
               "ZERO REF=1;SPAN REF=8;POWER OFF=DX;TERMICO=TEMPORANEO");
    MW_Morlant &w = started(f);
    auto &ui = A::ui(w);
    // FEEDBACK=DIGITALE together with GRANDEZZA FEEDBACK=ERRORI selects the errors output radio.
    QVERIFY(ui.qrb_feedback_errori->isChecked());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("valve.xml"));
    FileDialogAnswerer answerer;

    answerer.choose(path);
    ui.qpb_save_cfg->click();

    // A successful save shows no message box.
    QCOMPARE(f.closer().take().size(), 0);
    QCOMPARE(answerer.dialogs().size(), 1);
    const FileDialogAnswerer::Dialog save = answerer.dialogs().at(0);
    QCOMPARE(save.accept_mode, QFileDialog::AcceptSave);
    QCOMPARE(save.file_mode, QFileDialog::AnyFile);
    QCOMPARE(save.view_mode, QFileDialog::Detail);
    QCOMPARE(save.default_suffix, QStringLiteral("xml"));
    QCOMPARE(save.name_filters, QStringList{QStringLiteral("Cfg File (*.xml)")});
    QCOMPARE(save.options, QFileDialog::Options());
    QCOMPARE(save.parent, static_cast<QWidget *>(&w));
    // The save read the regulator afresh first, and sent nothing.
    const QStringList log = f.simulator().command_log();
    // The save begins with a fresh read, whose first command is READ RIFERIMENTO. It sends no SET
    // command.
    QCOMPARE(log.first(), QStringLiteral("READ RIFERIMENTO"));
    QCOMPARE(log.filter(QStringLiteral("SET ")).size(), 0);

    User_cfg_file saved;
    QCOMPARE(open_saved(saved, path), QString());
    // The errors radio is saved as the pair FEEDBACK DIGITALE and GRANDEZZA FEEDBACK ERRORI.
    QCOMPARE(saved.get_feedback_ex(), QStringLiteral("DIGITALE"));
    QCOMPARE(saved.get_grandezza_feedback_ex(), QStringLiteral("ERRORI"));
    QCOMPARE(saved.get_mode_ex(), QStringLiteral("PRESSIONE_ESTERNO"));
    QCOMPARE(saved.get_feedback_esterno_ex(), QStringLiteral("0_5"));
    QCOMPARE(saved.get_riferimento_ex(), QStringLiteral("0_10"));
    QCOMPARE(saved.get_sensore_interno_ex(), QStringLiteral("0_10"));
    QCOMPARE(saved.get_pkp_ex(), QStringLiteral("2"));
    QCOMPARE(saved.get_pkc_ex(), QStringLiteral("1.5"));
    // PKY was not set on the simulator and is saved as 0.000.
    QCOMPARE(saved.get_pky_ex(), QStringLiteral("0.000"));
    QCOMPARE(saved.get_zeroout_ex(), QStringLiteral("0.5"));
    // The file keeps the span form: SPAN OUT is saved as 4, while the window's output maximum
    // shows 4.5 after the load.
    QCOMPARE(saved.get_spanout_ex(), QStringLiteral("4"));
    QCOMPARE(saved.get_zeroref_ex(), QStringLiteral("1"));
    QCOMPARE(saved.get_spanref_ex(), QStringLiteral("8"));
    QCOMPARE(saved.get_poweroff_ex(), QStringLiteral("DX"));
    QCOMPARE(saved.get_termico_ex(), QStringLiteral("TEMPORANEO"));

    // Another regulator's values on the window, then the file back.
    set_values(f.simulator(),
               "MODE=PRESSIONE_INTERNO;FEEDBACK_ESTERNO=0_10;RIFERIMENTO=4_20;FEEDBACK=4_20;"
               "GRANDEZZA FEEDBACK=PRESSIONE;PKP=1;PKC=1;ZERO OUT=0;SPAN OUT=10;ZERO REF=4;SPAN REF=16;"
               "POWER OFF=ZERO;TERMICO=PERMANENTE;LKI=0.05");
    // Read All brings in the second set of values and shows one box. The internal-pressure mode
    // radio confirms the window now holds them.
    ui.qpb_parameters_read_all->click();
    QCOMPARE(f.closer().take().size(), 1);
    QVERIFY(ui.qrb_mode_press_int->isChecked());
    f.simulator().clear_log();
    // The code label is captured so the load can be shown to leave it alone.
    const QString code_before = ui.ql_code->text();

    answerer.choose(path);
    ui.qpb_load_cfg->click();

    QCOMPARE(box_lines(f.closer().take()), QStringList());
    QCOMPARE(answerer.dialogs().size(), 2);
    const FileDialogAnswerer::Dialog load = answerer.dialogs().at(1);
    QCOMPARE(load.accept_mode, QFileDialog::AcceptOpen);
    QCOMPARE(load.file_mode, QFileDialog::AnyFile);
    QCOMPARE(load.view_mode, QFileDialog::Detail);
    QCOMPARE(load.default_suffix, QString());
    QCOMPARE(load.name_filters, QStringList{QStringLiteral("Cfg File (*.xml)")});
    QCOMPARE(load.parent, static_cast<QWidget *>(&w));

    // Loading only fills the window; nothing reaches the regulator.
    QVERIFY(f.simulator().command_log().isEmpty());
    QVERIFY(ui.qrb_mode_press_ext->isChecked());
    QVERIFY(ui.qrb_feedback_ext_0_5_v->isChecked());
    QVERIFY(ui.qrb_ref_0_10_v->isChecked());
    // "Errors" went out as DIGITALE and so comes back as In-Position.
    QVERIFY(ui.qrb_feedback_digitale->isChecked());
    QCOMPARE(ui.qle_pkp->text(), QStringLiteral("2"));
    QCOMPARE(ui.qle_pki->text(), QStringLiteral("0.4"));
    QCOMPARE(ui.qle_pkd->text(), QStringLiteral("0.05"));
    QCOMPARE(ui.qle_pkc->text(), QStringLiteral("1.5"));
    // LKI shows the file's 0.000, replacing the 0.05 read just before.
    QCOMPARE(ui.qle_lki->text(), QStringLiteral("0.000"));
    // After the load, the test expects the custom PID choice to be checked.
    QVERIFY(ui.qrb_pid_custom->isChecked());
    QCOMPARE(ui.qle_out_min->text(), QStringLiteral("0.5"));
    // The window shows ranges as minimum and maximum. For the output, zero 0.5 plus span 4 gives
    // 4.5; for the set point, zero 1 plus span 8 gives 9.
    QCOMPARE(ui.qle_out_max->text(), QStringLiteral("4.5"));
    QCOMPARE(ui.qle_reference_min->text(), QStringLiteral("1"));
    QCOMPARE(ui.qle_reference_max->text(), QStringLiteral("9"));
    QVERIFY(ui.qrb_pow_off_dx->isChecked());
    QVERIFY(ui.qrb_errore_termico_temporaneo->isChecked());
    QCOMPARE(ui.ql_code->text(), code_before);
    // Level 3 is the level that started() reached with the supervisor password.
    QCOMPARE(A::access_level(w), 3);
}

// 0.29 lies just below its decimal as a 32-bit float: the label, the saved
// file and the window after loading must all still say 0.29.
void TestFiles::digital_range_survives_save_and_load()
{
    MainWindowFixture f;
    set_values(f.simulator(), "FEEDBACK=DIGITALE;RANGE ERRORE=0.29");
    MW_Morlant &w = started(f);
    auto &ui = A::ui(w);
    // The range read at start-up is shown as 0.29.
    QCOMPARE(ui.ql_feedback_digital_act_value->text(), QStringLiteral("0.29"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("valve.xml"));
    FileDialogAnswerer answerer;

    answerer.choose(path);
    ui.qpb_save_cfg->click();

    QCOMPARE(f.closer().take().size(), 0);
    User_cfg_file saved;
    QCOMPARE(open_saved(saved, path), QString());
    QCOMPARE(saved.get_digital_range_error_ex(), QStringLiteral("0.29"));

    // A different range is read in first, so the load must visibly change the label back to 0.29.
    set_values(f.simulator(), "RANGE ERRORE=5");
    ui.qpb_settings_read_all->click();
    QCOMPARE(f.closer().take().size(), 1);
    QCOMPARE(ui.ql_feedback_digital_act_value->text(), QStringLiteral("5"));

    answerer.choose(path);
    ui.qpb_load_cfg->click();

    QCOMPARE(f.closer().take().size(), 0);
    QCOMPARE(ui.ql_feedback_digital_act_value->text(), QStringLiteral("0.29"));
}

// The regulator has been read, but nothing is written and no box shows.
void TestFiles::save_cancelled()
{
    MainWindowFixture f;
    MW_Morlant &w = started(f);
    // The files in the fixture's folder before the cancel, compared afterwards to show that
    // nothing was added.
    const QStringList files_before = QDir(f.dir()).entryList(QDir::Files);
    FileDialogAnswerer answerer;

    answerer.cancel();
    A::ui(w).qpb_save_cfg->click();

    QCOMPARE(answerer.dialogs().size(), 1);
    QCOMPARE(f.closer().take().size(), 0);
    QCOMPARE(f.simulator().command_log().first(), QStringLiteral("READ RIFERIMENTO"));
    QCOMPARE(QDir(f.dir()).entryList(QDir::Files), files_before);
}

// Nothing changes, not even the level: no password check runs.
void TestFiles::load_cancelled()
{
    MainWindowFixture f;
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    f.closer().expect_none();
    // Level 0 at start: no password has been applied.
    QCOMPARE(A::access_level(w), 0);
    // The password is only typed. A load that passed the dialog would check it, as load_failing
    // shows.
    ui.qle_settings_insert_password->setText(supervisor());
    f.simulator().clear_log();
    FileDialogAnswerer answerer;

    answerer.cancel();
    ui.qpb_load_cfg->click();

    QCOMPARE(answerer.dialogs().size(), 1);
    QCOMPARE(f.closer().take().size(), 0);
    QVERIFY(f.simulator().command_log().isEmpty());
    QCOMPARE(A::access_level(w), 0);
    // Both buttons stay disabled at level 0.
    QVERIFY(!ui.qpb_settings_send_all->isEnabled());
    QVERIFY(!ui.qpb_parameters->isEnabled());
}

void TestFiles::save_suffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    // The xml default suffix is added only when the typed name has none, so valve.cfg keeps its
    // suffix and valve.xml does not get a second one.
    QTest::newRow("no suffix gets .xml") << "valve" << "valve.xml";
    QTest::newRow("another suffix stays") << "valve.cfg" << "valve.cfg";
    QTest::newRow(".xml once") << "valve.xml" << "valve.xml";
}

void TestFiles::save_suffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);

    MainWindowFixture f;
    MW_Morlant &w = started(f);
    QTemporaryDir folder;
    FileDialogAnswerer answerer;

    answerer.choose(folder.filePath(typed));
    A::ui(w).qpb_save_cfg->click();

    QCOMPARE(f.closer().take().size(), 0);
    // Exactly one file ends up in the folder, under the expected name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
}

void TestFiles::save_fill_failing_writes_nothing_data()
{
    QTest::addColumn<bool>("regulator");
    QTest::addColumn<QStringList>("messages");

    // PKP 11 read from the regulator puts the gain outside its limits, so the fill step raises the
    // kp error.
    QTest::newRow("gain outside its limits")
        << true << QStringList{error_box("Error on pid kp value")};
    // Without a regulator no thermal-error choice has been made yet.
    QTest::newRow("no regulator, no thermal-error choice")
        << false << QStringList{error_box("No COM Found."), error_box("Error on thermal error value")};
}

// A half-filled template would mix the window's values with the template's:
// the save stops after the box, before the dialog, and the file on disk
// stays as it was.
void TestFiles::save_fill_failing_writes_nothing()
{
    QFETCH(bool, regulator);
    QFETCH(QStringList, messages);

    MainWindowFixture f;
    if (regulator)
        f.simulator().set_value(QStringLiteral("PKP"), QStringLiteral("11"));
    else
        f.without_ports();
    MW_Morlant &w = f.window();
    // Drains the start-up boxes, including "No COM Found." in the row without ports.
    f.closer().take();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("valve.xml"));
    // Known content, so the last check can prove the file was never written.
    write(path, "previous content");
    FileDialogAnswerer answerer;
    answerer.choose(path);

    A::ui(w).qpb_save_cfg->click();

    // The save reads the regulator before filling, so without ports "No COM Found." shows again,
    // followed by the thermal-error failure.
    QCOMPARE(box_lines(f.closer().take()), messages);
    // The dialog never opened, because the fill failed first.
    QCOMPARE(answerer.dialogs().size(), 0);
    QCOMPARE(read_file(path), QByteArray("previous content"));
}

void TestFiles::save_write_failing_keeps_the_target()
{
    MainWindowFixture f;
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    f.closer().expect_none();
    QTemporaryDir folder;
    // A folder where the file should go: nothing can be written over it.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("valve.xml")));
    const QString path = folder.filePath(QStringLiteral("valve.xml"));
    // A file inside the folder shows at the end that the folder was neither removed nor replaced.
    write(path + QStringLiteral("/kept.txt"), "kept");
    FileDialogAnswerer answerer;
    answerer.choose(path);
    f.simulator().clear_log();

    ui.qpb_save_cfg->click();

    // One box, naming the path that could not be opened.
    QCOMPARE(box_lines(f.closer().take()),
             QStringList{error_box(QStringLiteral("Opening cfg file %1 failed!").arg(path))});
    QCOMPARE(read_file(path + QStringLiteral("/kept.txt")), QByteArray("kept"));
    QCOMPARE(QDir(path).entryList(QDir::Files), QStringList{QStringLiteral("kept.txt")});
}

// A template whose encoding would write a file the tool cannot read again:
// the box says so, and the file chosen keeps what it held.
void TestFiles::save_the_file_could_not_load_keeps_the_target()
{
    MainWindowFixture f;
    // Only the encoding declared by the template changes.
    f.write_file(QStringLiteral("VQxKConfigurator_empty_cfg.xml"),
                 template_with("encoding=\"ISO-8859-1\"", "encoding=\"ISO-2022-KR\""));
    MW_Morlant &w = started(f);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("valve.xml"));
    // An earlier file that differs from the template in pkp, so any overwrite would be seen.
    const QByteArray earlier = template_with("<pkp>1.500</pkp>", "<pkp>0.7</pkp>");
    write(path, earlier);
    FileDialogAnswerer answerer;
    answerer.choose(path);

    A::ui(w).qpb_save_cfg->click();

    QCOMPARE(box_lines(f.closer().take()),
             QStringList{error_box(
                 QStringLiteral("Saving cfg file %1 failed: encoding ISO-2022-KR cannot hold these values!").arg(path))});
    QCOMPARE(read_file(path), earlier);
    // QDir::Hidden lists dot-files too, so a hidden leftover next to the target would also fail
    // this check.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("valve.xml")});
}

// A save with the output minimum empty leaves that leaf empty, and such a
// file may become the template: the next save still writes the field.
void TestFiles::empty_template_leaf_is_saved_with_the_window_value()
{
    MainWindowFixture f;
    f.write_file(QStringLiteral("VQxKConfigurator_empty_cfg.xml"),
                 template_with("<zeroout>0</zeroout>", "<zeroout></zeroout>"));
    set_values(f.simulator(), "ZERO OUT=0.5;SPAN OUT=4");
    MW_Morlant &w = started(f);
    auto &ui = A::ui(w);
    QCOMPARE(ui.qle_out_min->text(), QStringLiteral("0.5"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("valve.xml"));
    FileDialogAnswerer answerer;
    answerer.choose(path);

    ui.qpb_save_cfg->click();

    QCOMPARE(box_lines(f.closer().take()), QStringList());
    // The emptied template leaf was still filled with the window's 0.5.
    QVERIFY(read_file(path).contains("<zeroout>0.5</zeroout>"));

    // A second read puts the minimum back to 0, so the load has something to change.
    set_values(f.simulator(), "ZERO OUT=0;SPAN OUT=10");
    ui.qpb_settings_read_all->click();
    QCOMPARE(box_lines(f.closer().take()), QStringList{success_box("Success on Read Settings.")});
    QCOMPARE(ui.qle_out_min->text(), QStringLiteral("0"));
    answerer.choose(path);

    ui.qpb_load_cfg->click();

    QCOMPARE(box_lines(f.closer().take()), QStringList());
    QCOMPARE(ui.qle_out_min->text(), QStringLiteral("0.5"));
    // The maximum is zero 0.5 plus span 4.
    QCOMPARE(ui.qle_out_max->text(), QStringLiteral("4.5"));
}

void TestFiles::load_failing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("poweroff");

    // The window holds 4/20 mA and ZERO from the regulator; the files below
    // carry 0/10 V and DX.
    const QByteArray base = template_with("<riferimento>4_20</riferimento>", "<riferimento>0_10</riferimento>")
                                .replace("<poweroff>ZERO</poweroff>", "<poweroff>DX</poweroff>");

    // Empty content makes load_failing write no file, so the open fails. Neither radio changes.
    QTest::newRow("missing file") << QByteArray() << "Opening cfg file %1 failed!"
                                  << "qrb_ref_4_20_mA" << "qrb_pow_off_zero";
    QTest::newRow("not XML") << QByteArray("riferimento = 0_10\n") << "Parsing XML cfg file %1 failed!"
                             << "qrb_ref_4_20_mA" << "qrb_pow_off_zero";
    // Together the rows show the load's order. A foreign set-point token changes nothing. A
    // foreign mode token changes the set point but not power-off. A missing termico leaves both
    // applied. So the set point is applied before the mode, the mode before power-off, and
    // power-off before the thermal error.
    QTest::newRow("termico missing")
        << QByteArray(base).replace("<termico>PERMANENTE</termico>", "") << "Error on Thermal Error type"
        << "qrb_ref_0_10_v" << "qrb_pow_off_dx";
    QTest::newRow("foreign mode token")
        << QByteArray(base).replace("<mode>PRESSIONE_INTERNO</mode>", "<mode>TURBO</mode>")
        << "Error on mode type" << "qrb_ref_0_10_v" << "qrb_pow_off_zero";
    QTest::newRow("foreign set-point token")
        << QByteArray(base).replace("<riferimento>0_10</riferimento>", "<riferimento>0_20</riferimento>")
        << "Error on reference type" << "qrb_ref_4_20_mA" << "qrb_pow_off_zero";
}

// The message as written; what came before the failure stays applied; the
// password check runs all the same.
void TestFiles::load_failing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QString, reference);
    QFETCH(QString, poweroff);

    MainWindowFixture f;
    MW_Morlant &w = f.window();
    auto &ui = A::ui(w);
    f.closer().expect_none();
    QCOMPARE(A::access_level(w), 0);
    // Typed, not applied: only a password check makes it count.
    ui.qle_settings_insert_password->setText(supervisor());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("valve.xml"));
    // Empty content stands for the missing-file row, so nothing is written.
    if (!content.isEmpty())
        write(path, content);
    FileDialogAnswerer answerer;
    answerer.choose(path);

    ui.qpb_load_cfg->click();

    // The %1 in the message takes the path of the chosen file.
    QCOMPARE(box_lines(f.closer().take()), QStringList{error_box(message.arg(path))});
    QCOMPARE(checked_of({ui.qrb_ref_0_10_v, ui.qrb_ref_m10p10_v, ui.qrb_ref_4_20_mA}), reference);
    QCOMPARE(checked_of({ui.qrb_pow_off_zero, ui.qrb_pow_off_dx, ui.qrb_pow_off_sx}), poweroff);
    // Level 3 even after the failure: the typed supervisor password was checked on this load.
    QCOMPARE(A::access_level(w), 3);
}

void TestFiles::hand_formatted_file_loads_and_sends_its_values_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Layouts tried: none, a leading tab, each value on its own indented line, and a blank before
    // with CR LF after.
    QTest::newRow("no layout") << QByteArray() << QByteArray();
    QTest::newRow("tab before each value") << QByteArray("\t") << QByteArray();
    QTest::newRow("each value on a line of its own") << QByteArray("\n    ") << QByteArray("\n  ");
    QTest::newRow("blank before, CR LF after") << QByteArray(" ") << QByteArray("\r\n");
}

// Blanks, tabs and line breaks around a value are the file's layout: the
// window and the regulator get the values alone.
void TestFiles::hand_formatted_file_loads_and_sends_its_values()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    MainWindowFixture f;
    MW_Morlant &w = started(f);
    auto &ui = A::ui(w);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("valve.xml"));
    write(path, laid_out_template(before, after));
    FileDialogAnswerer answerer;
    answerer.choose(path);

    ui.qpb_load_cfg->click();

    // The window holds the template's values without any layout characters, e.g. PKP 1.500 and
    // set-point minimum 4.
    QCOMPARE(box_lines(f.closer().take()), QStringList());
    QVERIFY(ui.qrb_mode_press_int->isChecked());
    QVERIFY(ui.qrb_ref_4_20_mA->isChecked());
    QVERIFY(ui.qrb_pow_off_zero->isChecked());
    QVERIFY(ui.qrb_errore_termico_permanente->isChecked());
    QCOMPARE(ui.qle_pkp->text(), QStringLiteral("1.500"));
    QCOMPARE(ui.qle_reference_min->text(), QStringLiteral("4"));
    f.simulator().clear_log();

    // Send All then sends what the load put on the window.
    ui.qpb_settings_send_all->click();

    QCOMPARE(box_lines(f.closer().take()), QStringList{success_box("Success on Send Settings.")});
    // Each value goes out exactly as in the template, e.g. SET PKP 1.500 and SET ZERO REF 4, with
    // no blanks or line breaks from the layout.
    QCOMPARE(f.simulator().command_log(),
             wire("SET FEEDBACK 4_20|SET FEEDBACK PRESSIONE|SET PKP 1.500|SET PKI 0.100|SET PKD 0.020|"
                  "SET LKI 0.000|SET PKC 1.000|SET ZERO OUT 0|SET SPAN OUT 10|SET ZERO REF 4|SET SPAN REF 16|"
                  "SET POWER OFF ZERO|SET TERMICO PERMANENTE"));
}

void TestFiles::dialog_filter_translated_data()
{
    QTest::addColumn<QString>("button");

    QTest::newRow("save") << "qpb_save_cfg";
    QTest::newRow("load") << "qpb_load_cfg";
}

// The name filter is looked up in the window's translation.
void TestFiles::dialog_filter_translated()
{
    QFETCH(QString, button);

    MainWindowFixture f;
    MW_Morlant &w = started(f);
    // Maps the dialog's filter text to the translated text the window must show.
    Window_translation translation({{QStringLiteral("Cfg File (*.xml)"), QStringLiteral("File di configurazione (*.xml)")}});
    FileDialogAnswerer answerer;

    // Cancelling leaves the disk as it was; only the filter the dialog was given matters here.
    answerer.cancel();
    // Looks up the button by the object name from the data row. QVERIFY stops the test if no such
    // button exists.
    auto *target = w.findChild<QAbstractButton *>(button);
    QVERIFY(target);
    target->click();

    QCOMPARE(f.closer().take().size(), 0);
    QCOMPARE(answerer.dialogs().size(), 1);
    QCOMPARE(answerer.dialogs().at(0).name_filters, QStringList{QStringLiteral("File di configurazione (*.xml)")});
}

QTEST_MAIN(TestFiles)
#include "test_files.moc"
