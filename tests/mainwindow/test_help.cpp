// Help texts, the datalogger and the firmware hand-over, as the user meets
// them through their buttons. The program runs with Italian as the system
// language, so that the English help file is a fallback.

#include "MW_Morlant_test_access.h"
#include "MainWindowFixture.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using A = MW_Morlant_test_access;
using Box = ModalBoxCloser::Box;

namespace {

const QStringList k_parameter_keys = {"mode", "external_feedback", "feedback", "int_press",
                                      "reference", "feedback_pressure", "read_send_all"};
const QStringList k_settings_keys = {"powersafe", "pids_default", "pids_manual", "reference",
                                     "regulated_value", "thermal_error", "read_send_all", "password"};

// A help file whose every text names its language, section and key, such
// as "it parameters/mode".
QByteArray help_file(const QString &language, const QString &omitted_settings_key = QString())
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<help>\n");
    xml += QStringLiteral(" <general>%1 general</general>\n").arg(language);
    xml += QStringLiteral(" <parameters>\n");
    for (const QString &key : k_parameter_keys)
        xml += QStringLiteral("  <%1>%2 parameters/%1</%1>\n").arg(key, language);
    xml += QStringLiteral(" </parameters>\n <settings>\n");
    for (const QString &key : k_settings_keys) {
        if (key != omitted_settings_key)
            xml += QStringLiteral("  <%1>%2 settings/%1</%1>\n").arg(key, language);
    }
    xml += QStringLiteral(" </settings>\n</help>\n");
    return xml.toUtf8();
}

QPushButton *find_button(MW_Morlant &w, const QString &name)
{
    return w.findChild<QPushButton *>(name);
}

// Shows the window as the program does and runs action inside the
// application's event loop; returns the loop's exit code, or 99 when the
// action returned without ending the loop. The tool quits from inside the
// action, so the loop has ended before the timer restarted after it can
// fire. Waiting a fixed time instead would also count a slow action on a
// busy machine as one that never quits; the minute only ends a loop that an
// action left running.
int run_in_event_loop(MW_Morlant &w, const std::function<void()> &action)
{
    w.show();
    QTimer give_up;
    give_up.setSingleShot(true);
    QObject::connect(&give_up, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    give_up.start(60000);
    QTimer::singleShot(0, [&] {
        action();
        give_up.start(0);
    });
    return QApplication::exec();
}

// Sets the program search path while it lives.
class ScopedSearchPath
{
public:
    explicit ScopedSearchPath(const QByteArray &path) : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", path);
    }
    ~ScopedSearchPath() { qputenv("PATH", m_saved); }

    static QByteArray in_front(const QString &dir)
    {
        const QByteArray rest = qgetenv("PATH");
        return dir.toLocal8Bit() + (rest.isEmpty() ? QByteArray() : ":" + rest);
    }

private:
    QByteArray m_saved;
};

// Writes a script as the bootloader program in dir.
bool write_bootloader_script(const QString &dir, const QByteArray &body,
                             const QByteArray &interpreter = "/bin/sh")
{
    QFile script(QDir(dir).filePath(QStringLiteral("USBBootloaderHost.exe")));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!" + interpreter + "\n" + body);
    script.close();
    return script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
}

// A stand-in bootloader program in dir that leaves the file marker when
// it runs.
bool write_stand_in_bootloader(const QString &dir, const QString &marker)
{
    return write_bootloader_script(dir, "echo started > '" + marker.toLocal8Bit() + "'\n");
}

// A bootloader program in dir that is found but cannot start: its
// interpreter is missing. It would leave the file marker if it ran.
bool write_bootloader_that_cannot_start(const QString &dir, const QString &marker)
{
    return write_bootloader_script(dir, "echo started > '" + marker.toLocal8Bit() + "'\n",
                                   "/nonexistent/interpreter");
}

void log_in_as_supervisor(MW_Morlant &w)
{
    auto &ui = A::ui(w);
    ui.qle_settings_insert_password->setText(MainWindowFixture::supervisor_password());
    ui.qpb_settings_apply_password->click();
}

// The window on the simulated regulator with the supervisor logged in, so
// that "Update" is enabled, and the command log cleared.
MW_Morlant &supervisor_window(MainWindowFixture &f)
{
    MW_Morlant &w = f.window();
    log_in_as_supervisor(w);
    f.simulator().clear_log();
    return w;
}

// Clicks "Update" inside the event loop with the program search path
// given; the loop's exit code, as run_in_event_loop.
int click_update(MW_Morlant &w, const QByteArray &search_path)
{
    ScopedSearchPath path(search_path);
    return run_in_event_loop(w, [&] { A::ui(w).qpb_update->click(); });
}

// A stand-in bootloader program in dir that waits until the tool that
// started it has gone, then writes to both of its output channels, and
// only then leaves the file marker.
bool write_stand_in_bootloader_that_outlives_the_tool(const QString &dir, const QString &marker)
{
    return write_bootloader_script(dir, "tool=$PPID\n"
                                        "while kill -0 \"$tool\" 2>/dev/null; do sleep 0.05; done\n"
                                        "echo 'writing block 1 of 120'\n"
                                        "echo 'warning: slow device' >&2\n"
                                        "echo survived > '" + marker.toLocal8Bit() + "'\n");
}

const char update_and_quit_argument[] = "--update-and-quit";

// The tool's part in bootloader_outlives_the_tool, run in a process of its
// own: the window on a simulated regulator, "Update" clicked as the
// supervisor, and the run ended as the success box asks. 0 when it went so.
int update_and_quit()
{
    MainWindowFixture f;
    MW_Morlant &w = f.window();
    log_in_as_supervisor(w);
    const int code = run_in_event_loop(w, [&] { A::ui(w).qpb_update->click(); });
    const QList<Box> boxes = f.closer().take();
    const bool success = boxes.size() == 1 && boxes[0].text == QLatin1String("Press Ok to Close.");
    return code == 0 && success ? 0 : 1;
}

// Runs program (this test program or a copy of it) as the tool in a
// process of its own, as update_and_quit, with the search path given and
// a working folder of its own. Its exit code, or -1 when it did not quit.
int run_tool_that_updates(const QString &program, const QByteArray &search_path)
{
    QTemporaryDir working_dir;
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), QString::fromLocal8Bit(search_path));
    tool.setProcessEnvironment(env);
    tool.setWorkingDirectory(working_dir.path());
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, {QString::fromLatin1(update_and_quit_argument)});
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    return tool.exitCode();
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void help_button_shows_its_text_data();
    void help_button_shows_its_text();
    void missing_key_shows_an_empty_help_box();
    void broken_system_language_file_falls_back_to_english();
    void without_help_files_each_button_names_the_english_file();
    void datalogger_shows_the_regulator_text();
    void datalogger_without_regulator();
    void update_without_bootloader_program_keeps_the_tool_open_data();
    void update_without_bootloader_program_keeps_the_tool_open();
    void update_starts_the_bootloader_program_and_quits();
    void update_with_a_bootloader_program_that_cannot_start();
    void update_prefers_the_bootloader_program_beside_the_tool_data();
    void update_prefers_the_bootloader_program_beside_the_tool();
    void bootloader_outlives_the_tool();
    void update_refused_by_the_regulator_starts_nothing();
};

void TestHelp::help_button_shows_its_text_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");

    QTest::newRow("general") << "qpb_help_general" << "it general";
    QTest::newRow("external feedback") << "qpb_help_params_ext_feedback" << "it parameters/external_feedback";
    QTest::newRow("output signal, filed under parameters") << "qpb_help_params_feedback" << "it parameters/feedback";
    QTest::newRow("internal sensor") << "qpb_help_params_int_press" << "it parameters/int_press";
    QTest::newRow("mode") << "qpb_help_params_mode" << "it parameters/mode";
    QTest::newRow("set point signal") << "qpb_help_params_reference" << "it parameters/reference";
    QTest::newRow("feedback pressure") << "qpb_help_params_feedback_pressure" << "it parameters/feedback_pressure";
    QTest::newRow("pid presets") << "qpb_help_sets_pid_def" << "it settings/pids_default";
    QTest::newRow("pid manual") << "qpb_help_sets_pid_man" << "it settings/pids_manual";
    QTest::newRow("power off") << "qpb_help_sets_powersafe" << "it settings/powersafe";
    QTest::newRow("set point range") << "qpb_help_sets_reference" << "it settings/reference";
    QTest::newRow("regulated value") << "qpb_help_sets_reg_value" << "it settings/regulated_value";
    QTest::newRow("thermal error") << "qpb_help_sets_errore_termico" << "it settings/thermal_error";
    QTest::newRow("settings read/send") << "qpb_help_sets_read_send_all" << "it settings/read_send_all";
    QTest::newRow("parameters read/send") << "qpb_help_params_read_send_all" << "it parameters/read_send_all";
    QTest::newRow("password") << "qpb_help_sets_password" << "it settings/password";
}

void TestHelp::help_button_shows_its_text()
{
    QFETCH(QString, button);
    QFETCH(QString, text);

    MainWindowFixture f;
    f.write_file(QStringLiteral("VQxKConfigurator_help_it.xml"), help_file(QStringLiteral("it")));
    f.write_file(QStringLiteral("VQxKConfigurator_help_en.xml"), help_file(QStringLiteral("en")));
    MW_Morlant &w = f.window();

    QPushButton *help = find_button(w, button);
    QVERIFY(help);
    help->setEnabled(true);
    help->click();

    const QList<Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Question);
    QCOMPARE(boxes[0].title, QStringLiteral("Help"));
    QCOMPARE(boxes[0].text, text);
    QCOMPARE(boxes[0].parent.data(), static_cast<QWidget *>(&w));
}

void TestHelp::missing_key_shows_an_empty_help_box()
{
    MainWindowFixture f;
    f.write_file(QStringLiteral("VQxKConfigurator_help_it.xml"),
                 help_file(QStringLiteral("it"), QStringLiteral("password")));
    MW_Morlant &w = f.window();

    A::ui(w).qpb_help_sets_password->click();

    const QList<Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Help"));
    QCOMPARE(boxes[0].text, QString());
}

void TestHelp::broken_system_language_file_falls_back_to_english()
{
    MainWindowFixture f;
    f.write_file(QStringLiteral("VQxKConfigurator_help_it.xml"), "<help><general>it general</help>");
    f.write_file(QStringLiteral("VQxKConfigurator_help_en.xml"), help_file(QStringLiteral("en")));
    MW_Morlant &w = f.window();
    QVERIFY(f.closer().boxes().isEmpty());

    A::ui(w).qpb_help_general->click();
    A::ui(w).qpb_help_sets_reference->click();

    const QList<Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].text, QStringLiteral("en general"));
    QCOMPARE(boxes[1].text, QStringLiteral("en settings/reference"));
}

void TestHelp::without_help_files_each_button_names_the_english_file()
{
    MainWindowFixture f;
    f.remove_file(QStringLiteral("VQxKConfigurator_help_it.xml"));
    f.remove_file(QStringLiteral("VQxKConfigurator_help_en.xml"));
    MW_Morlant &w = f.window();
    QVERIFY(f.closer().boxes().isEmpty());

    A::ui(w).qpb_help_general->click();
    A::ui(w).qpb_help_params_mode->click();

    const QList<Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 2);
    for (const Box &box : boxes) {
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.text, QStringLiteral("Opening cfg file VQxKConfigurator_help_en.xml failed!"));
    }
}

void TestHelp::datalogger_shows_the_regulator_text()
{
    MainWindowFixture f;
    const QString dump = QStringLiteral("t=0 p=1.25 bar\nt=1 p=1.30 bar\n");
    f.simulator().set_datalogger(dump);
    MW_Morlant &w = f.window();
    f.simulator().clear_log();

    A::ui(w).qpb_datalogger->click();

    const QList<Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Information);
    QCOMPARE(boxes[0].title, QStringLiteral("Datalogger"));
    QCOMPARE(boxes[0].text, dump);
    QCOMPARE(boxes[0].parent.data(), static_cast<QWidget *>(&w));
    QCOMPARE(f.simulator().command_log(), QStringList{QStringLiteral("DATALOGGER")});
}

void TestHelp::datalogger_without_regulator()
{
    MainWindowFixture f;
    f.without_ports();
    MW_Morlant &w = f.window();
    QCOMPARE(f.closer().take().size(), 1);  // the probe's "No COM Found."

    A::ui(w).qpb_datalogger->click();

    const QList<Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].text, QStringLiteral("No COM Found."));
}

void TestHelp::update_without_bootloader_program_keeps_the_tool_open_data()
{
    QTest::addColumn<bool>("in_working_dir");
    QTest::addColumn<QByteArray>("search_path");
    QTest::newRow("nowhere") << false << QByteArray("/nonexistent");
    // A program planted in the working folder is not the installed one,
    // also where the search path names that folder relatively.
    QTest::newRow("only in the working folder") << true << QByteArray("/nonexistent");
    QTest::newRow("working folder as . on the search path") << true << QByteArray(".:/nonexistent");
    QTest::newRow("working folder as an empty search path entry") << true << QByteArray("::/nonexistent");
}

void TestHelp::update_without_bootloader_program_keeps_the_tool_open()
{
    QFETCH(bool, in_working_dir);
    QFETCH(QByteArray, search_path);

    MainWindowFixture f;
    const QString marker = f.path(QStringLiteral("started"));
    if (in_working_dir)
        QVERIFY(write_stand_in_bootloader(f.dir(), marker));
    MW_Morlant &w = supervisor_window(f);
    QVERIFY(A::ui(w).qpb_update->isEnabled());

    QCOMPARE(click_update(w, search_path), 99);

    QList<Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].text, QStringLiteral("CYPRESS BOOTLOADER NOT STARTED!"));
    QVERIFY(boxes[0].parent.isNull());
    // The regulator is left alone: it is not sent to a bootloader that no
    // program would talk to.
    QCOMPARE(f.simulator().command_log(), QStringList());
    QTest::qWait(200);
    QVERIFY(!QFile::exists(marker));

    // The port stays open: the datalogger still answers.
    A::ui(w).qpb_datalogger->click();
    boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Datalogger"));
}

void TestHelp::update_starts_the_bootloader_program_and_quits()
{
    MainWindowFixture f;
    MW_Morlant &w = supervisor_window(f);

    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("started"));
    QVERIFY(write_stand_in_bootloader(bin.path(), marker));

    QCOMPARE(click_update(w, ScopedSearchPath::in_front(bin.path())), 0);
    const QList<Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Information);
    QCOMPARE(boxes[0].title, QStringLiteral("Success"));
    QCOMPARE(boxes[0].text, QStringLiteral("Press Ok to Close."));
    QCOMPARE(boxes[0].parent.data(), static_cast<QWidget *>(&w));
    QCOMPARE(f.simulator().command_log(), QStringList{QStringLiteral("BOOTLOADER")});
    QTRY_VERIFY(QFile::exists(marker));
}

// A program that is found but fails to start is met only after the
// regulator has been handed over and the port closed.
void TestHelp::update_with_a_bootloader_program_that_cannot_start()
{
    MainWindowFixture f;
    MW_Morlant &w = supervisor_window(f);

    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("started"));
    QVERIFY(write_bootloader_that_cannot_start(bin.path(), marker));
    QCOMPARE(click_update(w, ScopedSearchPath::in_front(bin.path())), 99);

    QList<Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].text, QStringLiteral("CYPRESS BOOTLOADER NOT STARTED!"));
    QCOMPARE(f.simulator().command_log(), QStringList{QStringLiteral("BOOTLOADER")});
    QVERIFY(!QFile::exists(marker));

    // The port stays closed: the next exchange says so.
    A::ui(w).qpb_datalogger->click();
    boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Serial Port not Open"));
}

void TestHelp::update_prefers_the_bootloader_program_beside_the_tool_data()
{
    QTest::addColumn<bool>("also_on_search_path");
    QTest::newRow("only beside the tool") << false;
    QTest::newRow("beside the tool and on the search path") << true;
}

// A copy of this program in a folder of its own is the installed tool
// here: the folder of the running test is also its working folder.
void TestHelp::update_prefers_the_bootloader_program_beside_the_tool()
{
    QFETCH(bool, also_on_search_path);

    QTemporaryDir installation;
    const QString tool = installation.filePath(QStringLiteral("VQxKConfigurator"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), tool));
    QTemporaryDir markers;
    const QString beside_marker = markers.filePath(QStringLiteral("beside"));
    QVERIFY(write_stand_in_bootloader(installation.path(), beside_marker));
    QTemporaryDir bin;
    const QString path_marker = markers.filePath(QStringLiteral("on path"));
    if (also_on_search_path)
        QVERIFY(write_stand_in_bootloader(bin.path(), path_marker));

    QCOMPARE(run_tool_that_updates(tool, ScopedSearchPath::in_front(bin.path())), 0);

    QTRY_VERIFY(QFile::exists(beside_marker));
    QVERIFY(!QFile::exists(path_marker));
}

// The tool runs as a process of its own here: the bootloader program must
// go on writing its progress after the tool has ended.
void TestHelp::bootloader_outlives_the_tool()
{
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("survived"));
    QVERIFY(write_stand_in_bootloader_that_outlives_the_tool(bin.path(), marker));

    QCOMPARE(run_tool_that_updates(QCoreApplication::applicationFilePath(),
                                   ScopedSearchPath::in_front(bin.path())),
             0);

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
}

void TestHelp::update_refused_by_the_regulator_starts_nothing()
{
    MainWindowFixture f;
    MW_Morlant &w = f.window();
    log_in_as_supervisor(w);
    f.simulator().set_fault(RegulatorSimulator::Fault::RefuseCommand, QStringLiteral("BOOTLOADER"));

    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("started"));
    QVERIFY(write_stand_in_bootloader(bin.path(), marker));
    QCOMPARE(click_update(w, ScopedSearchPath::in_front(bin.path())), 99);

    const QList<Box> boxes = f.closer().take();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Error on serial port: Requeste BOOTLOADER failed"));
    QVERIFY(!QFile::exists(marker));
    // The link stays open: the datalogger still answers.
    A::ui(w).qpb_datalogger->click();
    QCOMPARE(f.closer().take().value(0).title, QStringLiteral("Datalogger"));
}

int main(int argc, char *argv[])
{
    // The system language decides which help file is read first.
    qputenv("LC_ALL", "it_IT.UTF-8");
    qputenv("LANG", "it_IT.UTF-8");
    QApplication app(argc, argv);
    if (app.arguments().contains(QLatin1String(update_and_quit_argument)))
        return update_and_quit();
    TestHelp test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_help.moc"
