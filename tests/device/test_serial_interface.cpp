// The device link against the simulated regulator on a real pseudo-terminal.
// The computer's own serial ports are never opened: the port list is replaced
// through PortListHook, and the receive wait of each pass is shortened
// through LinkTiming (test_default_timing checks the real 4000 ms).

#include "LinkTestHelpers.h"
#include "PortListHook.h"
#include "RegulatorSimulator.h"
#include "SerialInterface.h"
#include "SimulatorFixture.h"
#include "TraceCapture.h"

#include <QElapsedTimer>
#include <type_traits>
#include <QtTest>

using Fault = RegulatorSimulator::Fault;

// Each private slot is a QtTest test function and runs in declaration order. Slots ending in _data
// fill the table that the slot of the same name without the suffix reads row by row through
// QFETCH.
class TestSerialInterface : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function, including failed ones, so a hook list or
    // shortened wait set by one test cannot reach the next.
    void cleanup();

    // vocabulary
    void vocabulary();
    void vocabulary_is_constant_and_public();

    // serial port
    void fresh_object_is_closed();
    void fresh_object_is_destroyed_harmlessly();
    void open_and_close();
    void open_traces_its_entry();
    void opening_an_open_link_fails();
    void failed_open_keeps_the_name();
    void close_twice();
    void port_list_replaced_by_empty_list();
    void port_list_replaced_with_extras();
    void port_list_real_ports_then_extras();

    // command exchange
    void grammar_data();
    void grammar();
    void refusals_data();
    void refusals();
    void refusal_ends_the_loop_before_the_end_marker();
    void unsendable_command_is_refused_before_any_byte_data();
    void unsendable_command_is_refused_before_any_byte();
    void reply_in_pieces_is_collected_across_passes();
    void reply_in_pieces_can_run_out_of_passes();
    void nul_byte_hides_the_end_marker();
    void missing_end_marker();
    void passes_data();
    void passes();
    void returned_text_begins_with_the_command();
    void trace_of_an_exchange();
    void password_never_reaches_trace_or_message();
    void silent_command_leaves_other_commands_working();
    void unknown_token_is_returned_as_it_comes();
    void hang_up();
    void pending_input_is_dropped();
};

void TestSerialInterface::cleanup()
{
    // Restores the port lists that tests replace. In port_list_real_ports_then_extras, a link made
    // after this reset lists the real ports without the extras.
    PortListHook::reset();
    // Brings the waits back to 4000 ms per receive pass and 10 ms per echo, as test_default_timing
    // checks.
    LinkTiming::reset();
}

// ---------------------------------------------------------------------------
// Vocabulary

void TestSerialInterface::vocabulary()
{
    // Reading the vocabulary needs no open port. The records are public members, so the test reads
    // them straight from a const object.
    const SerialInterface link;
    // QStringList comparison checks both order and count: 24 command names. LKI, PSW, SERIAL and
    // REV HW are absent here, yet grammar sends them successfully, so the exchange methods do not
    // limit names to this list.
    QCOMPARE(link.m_commands.all(),
             QStringList({"PKP", "PKI", "PKD", "PKC", "LKP", "LKA", "LKV", "LKC", "LKY",
                          "ANALOG OUT", "BANDA", "ZERO OUT", "SPAN OUT", "ZERO REF", "SPAN REF",
                          "POWER OFF", "TERMICO", "GRANDEZZA FEEDBACK", "RIFERIMENTO", "FEEDBACK",
                          "RANGE ERRORE", "FEEDBACK_ESTERNO", "MODE", "SENSORE_INTERNO"}));
    // Four MODE values; the first, PRESSIONE_INTERNO, is also what the simulator reports for MODE
    // before any SET, as open_and_close shows.
    QCOMPARE(link.m_mode_values.all(),
             QStringList({"PRESSIONE_INTERNO", "PRESSIONE_ESTERNO", "PORTATA", "POSIZIONE"}));
    // The POWER OFF values. unknown_token_is_returned_as_it_comes shows that a reply outside this
    // list is still returned.
    QCOMPARE(link.m_poweroff_values.all(), QStringList({"DX", "SX", "ZERO"}));
    QCOMPARE(link.m_thermal_error_values.all(), QStringList({"PERMANENTE", "TEMPORANEO"}));
    // Five feedback values; "ERRORE POSIZIONE" holds a blank, which the reply grammar has to keep
    // (grammar row "READ value with a blank").
    QCOMPARE(link.m_feedback_values.all(),
             QStringList({"ANGOLO", "POSIZIONE", "PRESSIONE", "ERRORI", "ERRORE POSIZIONE"}));
    // Nine range values, including the non-numeric "DIGITALE" and "NONE".
    QCOMPARE(link.m_range_values.all(),
             QStringList({"0_10", "0_5", "10_10", "4_20", "0_1", "0_250", "1_1", "DIGITALE", "NONE"}));

    // Named entries, as the main window reads them.
    QCOMPARE(link.m_commands.zero_out, QString("ZERO OUT"));
    // Named members hold the exact text sent on the wire, blanks and underscores included.
    QCOMPARE(link.m_commands.grandezza_feedback, QString("GRANDEZZA FEEDBACK"));
    QCOMPARE(link.m_commands.feedback_esterno, QString("FEEDBACK_ESTERNO"));
    // Two records each have a posizione member; both hold the same text, so either can be compared
    // against a reply.
    QCOMPARE(link.m_mode_values.posizione, link.m_feedback_values.posizione);
    QCOMPARE(link.m_range_values.zero_ten, QString("0_10"));
    QCOMPARE(link.m_range_values.ten_ten, QString("10_10"));
    QCOMPARE(link.m_range_values.one_one, QString("1_1"));
    QCOMPARE(link.m_feedback_values.errore_posizione, QString("ERRORE POSIZIONE"));
}

void TestSerialInterface::vocabulary_is_constant_and_public()
{
    using Link = SerialInterface;
    // static_assert fails the build, not the run, if a record loses its const.
    static_assert(std::is_const<decltype(Link::m_commands)>::value, "constant record");
    static_assert(std::is_const<decltype(Link::m_range_values)>::value, "constant record");
    // With copying deleted, the tests hold each link by name and reach it from lambdas by
    // reference ([&]).
    static_assert(!std::is_copy_constructible<Link>::value, "never copied");
    // No virtual functions and no QObject base: the link has no vtable and no signals or slots.
    // The test reads replies only through the returned strings and the thrown std::runtime_error.
    static_assert(!std::is_polymorphic<Link>::value, "no virtual functions");
    static_assert(!std::is_base_of<QObject, Link>::value, "not a toolkit object");
}

// ---------------------------------------------------------------------------
// Serial port

void TestSerialInterface::fresh_object_is_closed()
{
    // A default-constructed link touches no port.
    SerialInterface link;
    // The open flag, the stored name and the QSerialPort's own name all start empty or false.
    QVERIFY(!SerialInterfaceInspector::is_open(link));
    QVERIFY(SerialInterfaceInspector::port_name(link).isEmpty());
    QVERIFY(SerialInterfaceInspector::port_port_name(link).isEmpty());

    TraceCapture trace;
    // This text carries no "Error on serial port: " prefix, unlike every exchange failure below.
    const QString closed = QStringLiteral("Serial Port not Open");
    // Each of the four entry points, including the bare-command and SET wrappers, throws the same
    // message on a closed link.
    QCOMPARE(error_of([&] { link.send_and_recv_msg_ex("READ MODE"); }), closed);
    QCOMPARE(error_of([&] { link.get_command_ex("MODE"); }), closed);
    QCOMPARE(error_of([&] { link.set_param_ex("MODE", "PORTATA"); }), closed);
    QCOMPARE(error_of([&] { link.get_raw_command_ex("REV FIRMWARE"); }), closed);
    // The entry line is written before the check; nothing is sent.
    QVERIFY(trace.contains("\tSerialInterface::send_and_recv_msg_ex( ... )"));
    // The "send string" trace line comes only after the open check, so its absence shows that no
    // byte was written.
    QVERIFY(!trace.contains("\tsend string: "));
}

void TestSerialInterface::fresh_object_is_destroyed_harmlessly()
{
    {
        // close_port on a never-opened link must not throw, and the destructor afterwards must
        // cope with the already closed state.
        SerialInterface link;
        link.close_port();
    }
    {
        // Destruction without any call at all.
        SerialInterface link;
    }
    // Getting here without a crash is the whole check; QVERIFY(true) only records that the
    // function ran.
    QVERIFY(true);
}

void TestSerialInterface::open_and_close()
{
    SimulatorFixture f;
    QVERIFY(f.ok());
    SerialInterface link;
    QElapsedTimer timer;
    timer.start();
    // open_port_ex blocks for at least 100 ms after opening the port, so every open in these tests
    // costs that much.
    link.open_port_ex(f.path());
    QVERIFY(timer.elapsed() >= 100);  // the sleep after opening
    QVERIFY(SerialInterfaceInspector::is_open(link));
    QVERIFY(SerialInterfaceInspector::port_is_open(link));
    QCOMPARE(SerialInterfaceInspector::port_name(link), f.path());
    // The first exchange after opening already gets the simulator's initial value, so the wait
    // after opening is long enough for the device.
    QCOMPARE(link.get_command_ex("MODE"), QString("PRESSIONE_INTERNO"));

    // Closing clears both the link's flag and the QSerialPort itself. The next call then fails
    // with the closed-port message, not with an exchange error.
    link.close_port();
    QVERIFY(!SerialInterfaceInspector::is_open(link));
    QVERIFY(!SerialInterfaceInspector::port_is_open(link));
    QCOMPARE(error_of([&] { link.get_command_ex("MODE"); }), QString("Serial Port not Open"));

    // Reopening works, on the same simulator.
    link.open_port_ex(f.path());
    // A second open on the same link and simulator works; SPAN REF starts at 16 in the simulator.
    QCOMPARE(link.get_command_ex("SPAN REF"), QString("16"));
    link.close_port();
}

void TestSerialInterface::open_traces_its_entry()
{
    TraceCapture trace;
    SerialInterface link;
    // The message is thrown away; only the trace counts. A failed open writes its entry line and
    // nothing more.
    error_of([&] { link.open_port_ex("/dev/vqxk-test-no-such-port"); });
    QCOMPARE(trace.lines(), QStringList{"\tSerialInterface::open_port_ex( ... )"});
}

void TestSerialInterface::opening_an_open_link_fails()
{
    SimulatorFixture f;
    QVERIFY(f.ok());
    RegulatorSimulator other;
    QVERIFY(other.start());

    SerialInterface link;
    link.open_port_ex(f.path());

    // Opening an already open link throws even when the path is the same one, and the flag stays
    // set.
    QCOMPARE(error_of([&] { link.open_port_ex(f.path()); }),
             QString("Open serial port %1 failed").arg(f.path()));
    QVERIFY(SerialInterfaceInspector::is_open(link));

    // A second port that really exists still makes open fail while the first port is open.
    QCOMPARE(error_of([&] { link.open_port_ex(other.slave_path()); }),
             QString("Open serial port %1 failed").arg(other.slave_path()));
    QVERIFY(SerialInterfaceInspector::is_open(link));
    QVERIFY(SerialInterfaceInspector::port_is_open(link));
    // Only the names change; the link still talks to the first port.
    QCOMPARE(SerialInterfaceInspector::port_name(link), other.slave_path());
    // Compared with what QSerialPort reports for that path, because QSerialPort may shorten a path
    // (for example "/dev/pts/3" gives "pts/3").
    QCOMPARE(SerialInterfaceInspector::port_port_name(link),
             SerialInterfaceInspector::port_name_for(other.slave_path()));

    // Both logs are cleared, so one READ MODE on the first simulator and nothing on the other
    // shows where the bytes really went.
    f.sim().clear_log();
    other.clear_log();
    QCOMPARE(link.get_command_ex("MODE"), QString("PRESSIONE_INTERNO"));
    QCOMPARE(f.log(), QStringList{"READ MODE"});
    QVERIFY(other.command_log().isEmpty());
    link.close_port();
}

void TestSerialInterface::failed_open_keeps_the_name()
{
    SerialInterface link;
    const QString name = QStringLiteral("/dev/vqxk-test-no-such-port");
    // The failure message quotes the name exactly as given.
    QCOMPARE(error_of([&] { link.open_port_ex(name); }), QString("Open serial port %1 failed").arg(name));
    // Even when opening fails, the link keeps the name it was given, while the open flag stays
    // false.
    QCOMPARE(SerialInterfaceInspector::port_name(link), name);
    QCOMPARE(SerialInterfaceInspector::port_port_name(link), SerialInterfaceInspector::port_name_for(name));
    QVERIFY(!SerialInterfaceInspector::is_open(link));

    // A name with characters outside Latin-1 appears with "?".
    const QString odd = QStringLiteral("/dev/vqxk-\u20ac-port");
    // In the thrown text, a character that Latin-1 cannot hold becomes "?", while the stored name
    // keeps the original character.
    QCOMPARE(error_of([&] { link.open_port_ex(odd); }), QString("Open serial port /dev/vqxk-?-port failed"));
    QCOMPARE(SerialInterfaceInspector::port_name(link), odd);
}

void TestSerialInterface::close_twice()
{
    SimulatorFixture f;
    QVERIFY(f.ok());
    SerialInterface link;
    link.open_port_ex(f.path());
    link.close_port();
    QVERIFY(!SerialInterfaceInspector::is_open(link));
    // A second close on a closed link neither throws nor changes anything.
    link.close_port();
    QVERIFY(!SerialInterfaceInspector::is_open(link));
    QVERIFY(!SerialInterfaceInspector::port_is_open(link));
    // Closing a never-opened link only clears the flag.
    SerialInterface fresh;
    // Closing a link that was never opened, twice.
    fresh.close_port();
    fresh.close_port();
    QVERIFY(!SerialInterfaceInspector::is_open(fresh));
}

void TestSerialInterface::port_list_replaced_by_empty_list()
{
    // With an empty system list and no extras, the result is empty, and the trace holds only the
    // entry line because each port adds three lines.
    PortListHook::set_system_ports({});
    TraceCapture trace;
    SerialInterface link;
    QCOMPARE(link.get_avaible_ports(), QStringList());
    QCOMPARE(trace.lines(), QStringList{"\tSerialInterface::get_avaible_ports( ... )"});
}

void TestSerialInterface::port_list_replaced_with_extras()
{
    // The system list and the extras are both replaced, so this test's result does not depend on
    // the machine's hardware.
    PortListHook::set_system_ports({"/dev/pts/91", "/dev/pts/92"});
    PortListHook::set_extra_ports({"/tmp/vqxk-extra"});
    TraceCapture trace;
    SerialInterface link;
    // System ports come first, then extras, each group in the order given.
    QCOMPARE(link.get_avaible_ports(), QStringList({"/dev/pts/91", "/dev/pts/92", "/tmp/vqxk-extra"}));
    // Entry line plus a Name, Description and Manufacturer line per port: 1 + 3 × 3 = 10 lines.
    // These paths report empty description and manufacturer.
    QCOMPARE(trace.lines(), QStringList({
                                "\tSerialInterface::get_avaible_ports( ... )",
                                "\tName        :  \"/dev/pts/91\"",
                                "\tDescription :  \"\"",
                                "\tManufacturer:  \"\"",
                                "\tName        :  \"/dev/pts/92\"",
                                "\tDescription :  \"\"",
                                "\tManufacturer:  \"\"",
                                "\tName        :  \"/tmp/vqxk-extra\"",
                                "\tDescription :  \"\"",
                                "\tManufacturer:  \"\"",
                            }));

    // The fixture lists exactly the simulator.
    SimulatorFixture f;
    // The fixture replaces the hook lists with its own pseudo-terminal. The same link object picks
    // this up, so get_avaible_ports reads the hook again on every call.
    QCOMPARE(link.get_avaible_ports(), QStringList{f.path()});
}

void TestSerialInterface::port_list_real_ports_then_extras()
{
    // The computer's own ports are listed (never opened here), the extras
    // come after them.
    PortListHook::use_real_system_ports();
    PortListHook::set_extra_ports({"/tmp/vqxk-a", "/tmp/vqxk-b"});
    TraceCapture trace;
    SerialInterface link;
    const QStringList ports = link.get_avaible_ports();
    // Only the two extras are certain; a machine may have no serial ports of its own.
    QVERIFY(ports.size() >= 2);
    // mid(size - 2) takes the last two entries, so the extras must come after every real port.
    QCOMPARE(ports.mid(ports.size() - 2), QStringList({"/tmp/vqxk-a", "/tmp/vqxk-b"}));
    // Entry line plus three per port: for example, one real port and two extras give 1 + 3 × 3 =
    // 10 lines.
    QCOMPARE(trace.lines().size(), 1 + 3 * int(ports.size()));
    QCOMPARE(trace.count("\tName        : "), int(ports.size()));

    PortListHook::reset();
    // After the reset a fresh link lists the real ports alone, two fewer than before.
    QCOMPARE(SerialInterface().get_avaible_ports().size(), ports.size() - 2);
}

// ---------------------------------------------------------------------------
// The reply grammar

void TestSerialInterface::grammar_data()
{
    // kind: "set" (argument = name, value sent), "read" (argument = name),
    // "raw" (argument = bare command). raw_reply replaces the simulator's
    // answer to the command line when not empty; stored is a value put into
    // the simulator first (for READ). expected: the value returned, or the
    // value the simulator holds afterwards for SET.
    QTest::addColumn<QString>("kind");
    // argument is the parameter name for set and read, and the whole command line for raw.
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("raw_reply");
    QTest::addColumn<QString>("expected");

    // An empty raw_reply means the simulator answers with its own reply.
    const QByteArray none;
    // For SET rows, success is judged by the value the simulator holds afterwards, not by anything
    // returned.
    QTest::newRow("SET plain") << "set" << "MODE" << "PORTATA" << "" << none << "PORTATA";
    QTest::newRow("SET name with a blank") << "set" << "ZERO OUT" << "2.5" << "" << none << "2.5";
    QTest::newRow("SET value with a blank") << "set" << "BANDA" << "2 5" << "" << none << "2 5";
    QTest::newRow("SET name and value with blanks")
        << "set" << "GRANDEZZA FEEDBACK" << "ERRORE POSIZIONE" << "" << none << "ERRORE POSIZIONE";
    // An empty value is still sent as "SET BANDA " and stored as empty.
    QTest::newRow("SET empty value") << "set" << "BANDA" << "" << "" << none << "";
    // The tilde is checked as an allowed character next to the blank.
    QTest::newRow("SET value with the printable ends") << "set" << "BANDA" << "~ 5~" << "" << none << "~ 5~";
    QTest::newRow("SET gain LKI") << "set" << "LKI" << "0.125" << "" << none << "0.125";
    // PSW goes through like any other name here; password_never_reaches_trace_or_message checks
    // what the trace shows.
    QTest::newRow("SET password") << "set" << "PSW" << "4321" << "" << none << "4321";

    QTest::newRow("READ plain") << "read" << "MODE" << "" << "PORTATA" << none << "PORTATA";
    QTest::newRow("READ name with a blank") << "read" << "RANGE ERRORE" << "" << "2.5" << none << "2.5";
    QTest::newRow("READ value with a blank") << "read" << "FEEDBACK" << "" << "ERRORE POSIZIONE" << none
                                             << "ERRORE POSIZIONE";
    QTest::newRow("READ empty value") << "read" << "BANDA" << "" << "" << none << "";
    QTest::newRow("READ serial") << "read" << "SERIAL" << "" << "VQ0009999" << none << "VQ0009999";
    QTest::newRow("READ hw revision") << "read" << "REV HW" << "" << "HW7" << none << "HW7";
    QTest::newRow("READ password") << "read" << "PSW" << "" << "0042" << none << "0042";
    // The value ends one character before READY, whatever that character is; here "!" takes the
    // place of the usual "\n".
    QTest::newRow("READ drops the character before READY")
        << "read" << "MODE" << "" << "" << QByteArray("MODE=PORTATA!READY\n\r") << "PORTATA";
    // Everything up to the name, plus the single character after it, is skipped. Here the prompt
    // and the ":" are dropped.
    QTest::newRow("READ anything before the repeated name")
        << "read" << "MODE" << "" << "" << QByteArray("\r\n> MODE:PORTATA\nREADY\n\r") << "PORTATA";
    // The name is searched for only past the echoed command: w is -1 even though "MODE" appears in
    // the echo "READ MODE".
    QTest::newRow("READ name not repeated (w = -1)")
        << "read" << "MODE" << "" << "" << QByteArray("PORTATA\nREADY\n\r")
        // reply text "READ MODE\n\rPORTATA\nREADY\n\r": start -1 + 4 + 1 = 4,
        // length 19 + 1 - 4 - 2 = 14
        << " MODE\n\rPORTATA";
    // The value stops at the first READY after the command, so "A" is returned even though a
    // second READY follows.
    QTest::newRow("READ first READY after the command")
        << "read" << "MODE" << "" << "" << QByteArray("MODE=A\nREADY B\nREADY\n\r") << "A";

    // For a bare command, the returned text is the payload after the echo; the command word is not
    // stripped.
    QTest::newRow("bare REV FIRMWARE") << "raw" << "REV FIRMWARE" << "" << "" << none << "VQxK FW 20160411";
    // A freshly built simulator gives the expected datalogger text, the same text the fixture's
    // simulator sends.
    QTest::newRow("bare DATALOGGER") << "raw" << "DATALOGGER" << "" << "" << none
                                     << RegulatorSimulator().datalogger();
    QTest::newRow("bare BOOTLOADER") << "raw" << "BOOTLOADER" << "" << "" << none << "BOOTLOADER";
    // Unlike READ, a bare reply keeps its leading blanks and the "\n" before READY.
    QTest::newRow("bare keeps everything up to READY")
        << "raw" << "REV FIRMWARE" << "" << "" << QByteArray("  fw 020160411 \nREADY\n\r")
        << "  fw 020160411 \n";
    // READY straight after the echo gives an empty payload, not an error.
    QTest::newRow("bare empty payload") << "raw" << "REV FIRMWARE" << "" << "" << QByteArray("READY\n\r") << "";
}

void TestSerialInterface::grammar()
{
    QFETCH(QString, kind);
    QFETCH(QString, argument);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QFETCH(QByteArray, raw_reply);
    QFETCH(QString, expected);

    SimulatorFixture f;
    QVERIFY(f.ok());
    SerialInterface link;
    link.open_port_ex(f.path());

    // A literal "" gives a non-null QString. So for "READ empty value" the simulator is given an
    // empty MODE-like value and the expected result is "".
    if (kind == "read" && !stored.isNull() && raw_reply.isEmpty())
        f.sim().set_value(argument, stored);
    // The line as the simulator logs it, for example "SET ZERO OUT 2.5" or "READ RANGE ERRORE".
    const QString line = kind == "set"    ? "SET " + argument + " " + value
                         : kind == "read" ? "READ " + argument
                                          : argument;
    // Replacement replies are keyed by the exact command line built above.
    if (!raw_reply.isEmpty())
        f.sim().set_raw_reply(line, raw_reply);
    // Cleared after opening, so the log then holds only this exchange.
    f.sim().clear_log();

    CoutCapture counter;
    if (kind == "set") {
        link.set_param_ex(argument, value);
        QCOMPARE(f.sim().value(argument), expected);
    } else if (kind == "read") {
        QCOMPARE(link.get_command_ex(argument), expected);
    } else {
        QCOMPARE(link.get_raw_command_ex(argument), expected);
    }
    QCOMPARE(f.log(), QStringList{line});
    // The link prints one number per receive pass. A recognised reply must end before the tenth
    // pass, when a missing end marker stops the loop.
    QVERIFY(counter.passes() >= 1 && counter.passes() < 10);
    link.close_port();
}

void TestSerialInterface::refusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("fault_on");  // RefuseCommand for this key, if not empty
    QTest::addColumn<QString>("expected");

    // A SET refusal reads "Set <name> failed".
    QTest::newRow("SET unknown name") << "set" << "NOPE" << "" << "Error on serial port: Set NOPE failed";
    QTest::newRow("SET read-only name") << "set" << "SERIAL" << "" << "Error on serial port: Set SERIAL failed";
    QTest::newRow("SET refused") << "set" << "MODE" << "MODE" << "Error on serial port: Set MODE failed";
    // READ and bare refusals both read "Requeste <name> failed"; for a bare command, the name is
    // the whole command line.
    QTest::newRow("READ unknown name") << "read" << "NOPE" << ""
                                       << "Error on serial port: Requeste NOPE failed";
    QTest::newRow("READ refused") << "read" << "ZERO OUT" << "ZERO OUT"
                                  << "Error on serial port: Requeste ZERO OUT failed";
    QTest::newRow("bare unknown command") << "raw" << "NOPE CMD" << ""
                                          << "Error on serial port: Requeste NOPE CMD failed";
    QTest::newRow("bare refused") << "raw" << "REV FIRMWARE" << "REV FIRMWARE"
                                  << "Error on serial port: Requeste REV FIRMWARE failed";
}

void TestSerialInterface::refusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, argument);
    QFETCH(QString, fault_on);
    QFETCH(QString, expected);

    SimulatorFixture f;
    QVERIFY(f.ok());
    // Without a key, the simulator refuses only on its own, for unknown or read-only names.
    if (!fault_on.isEmpty())
        f.sim().set_fault(Fault::RefuseCommand, fault_on);
    // Taken before any exchange, so a refused SET MODE must leave MODE exactly as it was.
    const QString mode_before = f.sim().value("MODE");
    SerialInterface link;
    link.open_port_ex(f.path());

    // The simulator's refusal holds both markers: the refusal wins.
    if (kind == "set")
        QCOMPARE(error_of([&] { link.set_param_ex(argument, "PORTATA"); }), expected);
    else if (kind == "read")
        QCOMPARE(error_of([&] { link.get_command_ex(argument); }), expected);
    else
        QCOMPARE(error_of([&] { link.get_raw_command_ex(argument); }), expected);
    QCOMPARE(f.sim().value("MODE"), mode_before);
    QVERIFY(SerialInterfaceInspector::is_open(link));  // the port stays open

    // The link goes on working.
    QCOMPARE(link.get_command_ex("TERMICO"), QString("PERMANENTE"));
    // The refusal left the port open and later exchanges working, so closing here is an ordinary
    // close.
    link.close_port();
}

void TestSerialInterface::unsendable_command_is_refused_before_any_byte_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // Built from UTF-8 bytes, so the row does not depend on how the source file is encoded.
    const QString a_umlaut = QString::fromUtf8("\xc3\xa4");
    const QString e_acute = QString::fromUtf8("\xc3\xa9");
    // A letter that Latin-1 holds appears unchanged in the message, yet is still refused as not
    // ASCII.
    QTest::newRow("SET value with a Latin-1 letter")
        << "set" << "PKP" << "1,5" + a_umlaut
        << "Error on serial port: Command SET PKP 1,5" + a_umlaut + " is not ASCII";
    // For PSW, the message stops after the name and the value never appears.
    QTest::newRow("SET password: the value stays out")
        << "set" << "PSW" << "p" + a_umlaut + "ss" << "Error on serial port: Command SET PSW is not ASCII";
    QTest::newRow("READ name") << "read" << "MODE" + e_acute << ""
                               << "Error on serial port: Command READ MODE" + e_acute + " is not ASCII";
    // A character outside Latin-1 appears as "?".
    QTest::newRow("bare command outside Latin-1") << "raw" << "TEST\u20ac" << ""
                                                  << "Error on serial port: Command TEST? is not ASCII";

    // A line end would split the command in two on the device; the message
    // stays on one line.
    const QString injected = QStringLiteral("SET PSW 0000");
    const QString control = QStringLiteral(" holds a control character");
    // LF, CR, NUL, TAB, 0x1F and DEL each appear as "?", and whatever follows them is kept, so the
    // message stays on one line.
    QTest::newRow("SET value with LF") << "set" << "PKP" << "1.5\n" + injected
                                       << "Error on serial port: Command SET PKP 1.5?" + injected + control;
    QTest::newRow("SET value with CR") << "set" << "PKP" << "1.5\r" + injected
                                       << "Error on serial port: Command SET PKP 1.5?" + injected + control;
    QTest::newRow("SET value with NUL") << "set" << "ZERO OUT" << "0" + QString(QChar(0)) + injected
                                        << "Error on serial port: Command SET ZERO OUT 0?" + injected + control;
    QTest::newRow("SET value with TAB") << "set" << "BANDA" << "2\t5"
                                        << "Error on serial port: Command SET BANDA 2?5" + control;
    QTest::newRow("SET value with 0x1F") << "set" << "BANDA" << "2\x1f"
                                         << "Error on serial port: Command SET BANDA 2?" + control;
    QTest::newRow("SET value with DEL") << "set" << "BANDA" << "2\x7f"
                                        << "Error on serial port: Command SET BANDA 2?" + control;
    QTest::newRow("SET password with LF: the value stays out")
        << "set" << "PSW" << "12\n" + injected << "Error on serial port: Command SET PSW" + control;
    QTest::newRow("SET password with CR: the value stays out")
        << "set" << "PSW" << "12\r" + injected << "Error on serial port: Command SET PSW" + control;
    QTest::newRow("SET password with NUL: the value stays out")
        << "set" << "PSW" << "12" + QString(QChar(0)) + "34" << "Error on serial port: Command SET PSW" + control;
    QTest::newRow("READ name with LF") << "read" << "MODE\n" + injected << ""
                                       << "Error on serial port: Command READ MODE?" + injected + control;
    QTest::newRow("READ name with DEL") << "read" << "MODE\x7f" << ""
                                        << "Error on serial port: Command READ MODE?" + control;
    QTest::newRow("bare command with CR") << "raw" << "REV FIRMWARE\r" << ""
                                          << "Error on serial port: Command REV FIRMWARE?" + control;
    QTest::newRow("bare command with TAB") << "raw" << "REV\tFIRMWARE" << ""
                                           << "Error on serial port: Command REV?FIRMWARE" + control;
    QTest::newRow("bare password command with LF: the value stays out")
        << "raw" << "SET PSW 12\n" + injected << "" << "Error on serial port: Command SET PSW" + control;
    // When both checks apply, the not-ASCII message wins; the LF still appears as "?".
    QTest::newRow("SET value outside ASCII with LF")
        << "set" << "PKP" << "1,5" + a_umlaut + "\n" + injected
        << "Error on serial port: Command SET PKP 1,5" + a_umlaut + "?" + injected + " is not ASCII";
}

void TestSerialInterface::unsendable_command_is_refused_before_any_byte()
{
    QFETCH(QString, kind);
    QFETCH(QString, argument);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    SimulatorFixture f;
    QVERIFY(f.ok());
    // A known password on the device, so a SET PSW that slipped through would show up in the check
    // below.
    f.sim().set_password("7319");
    SerialInterface link;
    link.open_port_ex(f.path());
    f.sim().clear_log();

    TraceCapture trace;
    if (kind == "set")
        QCOMPARE(error_of([&] { link.set_param_ex(argument, value); }), expected);
    else if (kind == "read")
        QCOMPARE(error_of([&] { link.get_command_ex(argument); }), expected);
    else
        QCOMPARE(error_of([&] { link.get_raw_command_ex(argument); }), expected);

    // Gives any stray byte time to reach the simulator before the received-byte count is read.
    QTest::qWait(50);
    QCOMPARE(f.sim().bytes_rx(), qint64(0));
    QVERIFY(!trace.contains("\tsend string: "));
    // Only the two entry lines: nothing of the command is traced.
    QCOMPARE(trace.lines().size(), 2);
    // READ and bare rows leave value empty, and contains("") is always true, so the check runs
    // only when there is a value.
    if (!value.isEmpty())
        QVERIFY(!trace.text().contains(value));
    // The device password is untouched, so no part of a PSW value was sent.
    QCOMPARE(f.sim().password(), QString("7319"));
    QVERIFY(SerialInterfaceInspector::is_open(link));
    // The refused command left the link usable.
    QCOMPARE(link.get_command_ex("TERMICO"), QString("PERMANENTE"));
    // The log holds only the READ that followed, so nothing of the refused command reached the
    // device.
    QCOMPARE(f.log(), QStringList{"READ TERMICO"});
    link.close_port();
}

void TestSerialInterface::refusal_ends_the_loop_before_the_end_marker()
{
    // Passes of 8000 ms, so a loop that waited for the missing marker would show up at once in the
    // time.
    SimulatorFixture f(8000);
    QVERIFY(f.ok());
    // The refusal text with no end marker after it.
    f.sim().set_raw_reply("READ MODE", "WRONG COMMAND");  // no end marker
    SerialInterface link;
    link.open_port_ex(f.path());

    CoutCapture counter;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(error_of([&] { link.get_command_ex("MODE"); }), QString("Error on serial port: Requeste MODE failed"));
    // Each pass that waited for nothing would cost 8 s.
    QVERIFY2(timer.elapsed() < 4000, qPrintable(QString::number(timer.elapsed())));
    // The refusal is recognised inside the loop, before the pass limit.
    QVERIFY(counter.passes() < 10);
    link.close_port();
}

void TestSerialInterface::reply_in_pieces_is_collected_across_passes()
{
    SimulatorFixture f(300);
    QVERIFY(f.ok());
    // Only the MODE exchange arrives in pieces.
    f.sim().set_fault(Fault::SplitReply, "MODE");
    // Three pieces, 450 ms apart.
    f.sim().set_split_reply(3, 450);  // longer than the 300 ms wait of a pass
    SerialInterface link;
    link.open_port_ex(f.path());

    CoutCapture counter;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(link.get_command_ex("MODE"), QString("PRESSIONE_INTERNO"));
    // The two 450 ms gaps alone add up to 900 ms.
    QVERIFY(timer.elapsed() >= 900);
    // Two pauses of 450 ms each use up one empty pass of 300 ms besides the
    // passes that got bytes.
    QVERIFY2(counter.passes() >= 5 && counter.passes() < 10, qPrintable(counter.text()));
    // The counter numbers the passes 1, 2, 3… with no gap, so every pass printed once.
    QVERIFY(counter.text().startsWith(counter_of(counter.passes())));
    link.close_port();
}

void TestSerialInterface::reply_in_pieces_can_run_out_of_passes()
{
    // Every pass counts, with or without bytes: with 100 ms passes, two
    // pauses of 450 ms eat up the 10 passes before the end marker comes.
    SimulatorFixture f(100);
    // Split with no key: every reply arrives in pieces.
    QVERIFY(f.ok());
    f.sim().set_fault(Fault::SplitReply);
    f.sim().set_split_reply(3, 450);
    SerialInterface link;
    link.open_port_ex(f.path());

    CoutCapture counter;
    const QString message = error_of([&] { link.get_command_ex("MODE"); });
    // The not-recognised message quotes the reply collected so far, starting with the echo.
    QVERIFY2(message.startsWith("Error on serial port: Response READ MODE\n\rMODE="), qPrintable(message));
    QVERIFY(message.endsWith(" not recognised"));
    // Exactly 10 passes, the limit for an ordinary command.
    QCOMPARE(counter.text(), counter_of(10));
    // Waiting lets the last piece arrive so it does not meet a port that is closing.
    QTest::qWait(600);  // let the last piece come before the port closes
    link.close_port();
}

void TestSerialInterface::nul_byte_hides_the_end_marker()
{
    SimulatorFixture f(50);
    QVERIFY(f.ok());
    // Keyed by the command line, so only READ MODE gets the NUL.
    f.sim().set_fault(Fault::NulInReply, "READ MODE");
    SerialInterface link;
    link.open_port_ex(f.path());

    TraceCapture trace;
    CoutCapture counter;
    QCOMPARE(error_of([&] { link.get_command_ex("MODE"); }),
             QString("Error on serial port: Response READ MODE\n\rMODE=PRESSIONE_INTERNO\n not recognised"));
    // The marker after the NUL goes unseen, so all 10 passes run.
    QCOMPARE(counter.text(), counter_of(10));
    // The size trace counts every byte, the NUL and the marker after it too.
    const int size = int(qstrlen("READ MODE\n\rMODE=PRESSIONE_INTERNO\n") + 1 + qstrlen("READY\n\r"));
    // Worked: 34 bytes before the NUL, plus 1 for the NUL and 7 for "READY\n\r", gives 42. The
    // size counts every byte, even though the text the message quotes stops before the NUL.
    QVERIFY2(trace.lines().contains(QString("\tmsg response size :  %1").arg(size)), qPrintable(trace.text()));
    link.close_port();
}

void TestSerialInterface::missing_end_marker()
{
    SimulatorFixture f(50);
    QVERIFY(f.ok());
    // Only ZERO OUT replies come without READY.
    f.sim().set_fault(Fault::NoEndMarker, "ZERO OUT");
    SerialInterface link;
    link.open_port_ex(f.path());

    CoutCapture counter;
    QCOMPARE(error_of([&] { link.get_command_ex("ZERO OUT"); }),
             QString("Error on serial port: Response READ ZERO OUT\n\rZERO OUT=0\n not recognised"));
    // Without a marker, every pass runs.
    QCOMPARE(counter.text(), counter_of(10));

    // The captured stream is emptied so the second exchange's counter starts again at 1.
    counter.clear();
    QCOMPARE(error_of([&] { link.set_param_ex("ZERO OUT", "3"); }),
             QString("Error on serial port: Response SET ZERO OUT 3\n\rOK\n not recognised"));
    QCOMPARE(counter.text(), counter_of(10));
    link.close_port();
}

void TestSerialInterface::passes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("passes");

    // Ordinary commands get 10 passes.
    QTest::newRow("READ") << "read" << "MODE" << "" << 10;
    QTest::newRow("SET") << "set" << "MODE" << "PORTATA" << 10;
    QTest::newRow("bare REV FIRMWARE") << "raw" << "REV FIRMWARE" << "" << 10;
    // A command line that contains DATALOGGER anywhere gets 50 passes, whether it is a bare
    // command, a SET value or a READ name.
    QTest::newRow("bare DATALOGGER") << "raw" << "DATALOGGER" << "" << 50;
    QTest::newRow("SET value holding DATALOGGER") << "set" << "MODE" << "xDATALOGGERx" << 50;
    QTest::newRow("READ name holding DATALOGGER") << "read" << "DATALOGGER" << "" << 50;
    // The match is case-sensitive: lower case gets the ordinary 10.
    QTest::newRow("lower case datalogger") << "raw" << "datalogger" << "" << 10;
}

void TestSerialInterface::passes()
{
    QFETCH(QString, kind);
    QFETCH(QString, argument);
    QFETCH(QString, value);
    QFETCH(int, passes);

    SimulatorFixture f(20);
    QVERIFY(f.ok());
    // No reply carries the end marker, so every row runs all its passes.
    f.sim().set_fault(Fault::NoEndMarker);
    // These commands get replies of their own, so that no refusal from the simulator ends the loop
    // early.
    f.sim().set_raw_reply("datalogger", "no marker here");
    f.sim().set_raw_reply("READ DATALOGGER", "no marker here");
    SerialInterface link;
    link.open_port_ex(f.path());

    CoutCapture counter;
    QString message;
    if (kind == "set")
        message = error_of([&] { link.set_param_ex(argument, value); });
    else if (kind == "read")
        message = error_of([&] { link.get_command_ex(argument); });
    else
        message = error_of([&] { link.get_raw_command_ex(argument); });
    // Each row ends with a not-recognised reply, not a refusal.
    QVERIFY2(message.endsWith(" not recognised"), qPrintable(message));
    // For example, the DATALOGGER row expects "1\n" through "50\n".
    QCOMPARE(counter.text(), counter_of(passes));
    link.close_port();
}

void TestSerialInterface::returned_text_begins_with_the_command()
{
    SimulatorFixture f(30);
    QVERIFY(f.ok());
    SerialInterface link;
    link.open_port_ex(f.path());

    // send_and_recv_msg_ex returns the echo, "\n\r", the reply and the marker, all unparsed.
    QCOMPARE(link.send_and_recv_msg_ex("READ MODE"), QString("READ MODE\n\rMODE=PRESSIONE_INTERNO\nREADY\n\r"));
    // An unknown command returns the refusal text without throwing. Only the wrappers judge
    // refusals.
    QCOMPARE(link.send_and_recv_msg_ex("HELLO"), QString("HELLO\n\rWRONG COMMAND\nREADY\n\r"));

    // A silent device echoes nothing: the text is the command as sent. With
    // no echo to come, the protocol's echo wait keeps this short.
    f.sim().set_fault(Fault::Silent);
    // A short echo wait keeps the twelve waits for a silent echo quick.
    LinkTiming::set_echo_wait_ms(10);
    CoutCapture counter;
    // With no echo, the returned text is the command as sent. The link fills its text from what it
    // sent, not only from what came back.
    QCOMPARE(link.send_and_recv_msg_ex("READ MODE"), QString("READ MODE"));
    // A silent device still costs all 10 passes.
    QCOMPARE(counter.text(), counter_of(10));
    link.close_port();
}

void TestSerialInterface::trace_of_an_exchange()
{
    SimulatorFixture f;
    QVERIFY(f.ok());
    SerialInterface link;
    link.open_port_ex(f.path());

    {
        TraceCapture trace;
        CoutCapture counter;
        QCOMPARE(link.get_command_ex("TERMICO"), QString("PERMANENTE"));
        const QStringList lines = trace.lines();
        const int passes = counter.passes();
        // Worked: two entry lines and "send string", then 12 "send char" lines for "READ TERMICO",
        // one response line per pass, then size, "Response: " and the quoted reply. With 2 passes
        // that is 3 + 12 + 2 + 3 = 20.
        QCOMPARE(lines.size(), 3 + 12 + passes + 3);
        QCOMPARE(lines.at(0), QString("\tSerialInterface::get_command_ex( ... )"));
        QCOMPARE(lines.at(1), QString("\tSerialInterface::send_and_recv_msg_ex( ... )"));
        QCOMPARE(lines.at(2), QString("\tsend string:  \"READ TERMICO\""));
        const QString command = QStringLiteral("READ TERMICO");
        for (int i = 0; i < command.size(); ++i)
            QCOMPARE(lines.at(3 + i), QString("\tsend char:  ") + command.at(i));
        // The first response line shows the echo only.
        QCOMPARE(lines.at(15), QString("\tresponse:  \"READ TERMICO\""));
        // Each later response line shows the text collected so far, which begins with the echo.
        for (int k = 1; k < passes; ++k)
            QVERIFY(lines.at(15 + k).startsWith("\tresponse:  \"READ TERMICO"));
        const QString reply = "READ TERMICO\n\rTERMICO=PERMANENTE\nREADY\n\r";
        // 12 + 2 + 18 + 1 + 5 + 2 = 40 bytes.
        QCOMPARE(lines.at(15 + passes), QString("\tmsg response size :  %1").arg(reply.size()));
        QCOMPARE(lines.at(16 + passes), QString("\tResponse: "));
        // The last line has no tab, and \n and \r appear escaped inside quotes.
        QCOMPARE(lines.at(17 + passes), QString("\"READ TERMICO\\n\\rTERMICO=PERMANENTE\\nREADY\\n\\r\""));
    }
    {
        // The bare-command wrapper writes the READ method's entry line.
        TraceCapture trace;
        // The result is not checked; only the entry lines matter here.
        link.get_raw_command_ex("REV FIRMWARE");
        // get_raw_command_ex traces get_command_ex's entry line before the exchange's own entry.
        QCOMPARE(trace.lines().at(0), QString("\tSerialInterface::get_command_ex( ... )"));
        QCOMPARE(trace.lines().at(1), QString("\tSerialInterface::send_and_recv_msg_ex( ... )"));
    }
    {
        TraceCapture trace;
        // SET writes its own entry line, the whole command in "send string", and the OK reply as
        // the last line.
        link.set_param_ex("TERMICO", "TEMPORANEO");
        QCOMPARE(trace.lines().at(0), QString("\tSerialInterface::set_param_ex( ... )"));
        QVERIFY(trace.lines().contains("\tsend string:  \"SET TERMICO TEMPORANEO\""));
        QVERIFY(trace.lines().contains("\tResponse: "));
        QCOMPARE(trace.lines().last(), QString("\"SET TERMICO TEMPORANEO\\n\\rOK\\nREADY\\n\\r\""));
    }
    link.close_port();
}

void TestSerialInterface::password_never_reaches_trace_or_message()
{
    SimulatorFixture f(30);
    QVERIFY(f.ok());
    f.sim().set_password("7319");
    SerialInterface link;
    link.open_port_ex(f.path());

    TraceCapture trace;
    // The SET goes through: the device then holds the new password.
    link.set_param_ex("PSW", "8642");
    QCOMPARE(f.sim().password(), QString("8642"));
    QCOMPARE(link.get_command_ex("PSW"), QString("8642"));
    QVERIFY(!trace.text().contains("8642"));
    QVERIFY(!trace.text().contains("7319"));
    QVERIFY(!trace.text().contains("PSW"));
    // For PSW exchanges the link writes no per-character lines, and "send string", "response" and
    // "Response" appear with empty text.
    QVERIFY(!trace.contains("\tsend char: "));
    // One SET and one READ, each with one "send string" line.
    QCOMPARE(trace.count("\tsend string: "), 2);
    QVERIFY(trace.lines().contains("\tsend string: "));
    QVERIFY(trace.lines().contains("\tresponse: "));
    QVERIFY(trace.lines().contains("\tResponse: "));
    QVERIFY(trace.contains("\tmsg response size : "));

    // Not recognised: the message leaves the reply out.
    f.sim().set_fault(Fault::NoEndMarker, "PSW");
    // The not-recognised message leaves both command and reply out, so two blanks meet.
    QCOMPARE(error_of([&] { link.get_command_ex("PSW"); }),
             QString("Error on serial port: Response  not recognised"));
    QCOMPARE(error_of([&] { link.set_param_ex("PSW", "5555"); }),
             QString("Error on serial port: Response  not recognised"));
    QVERIFY(!trace.text().contains("8642"));
    QVERIFY(!trace.text().contains("5555"));
    QVERIFY(!trace.text().contains("PSW"));

    // A password sent as a bare command stays out of the trace and of the
    // refusal.
    trace.clear();
    f.sim().clear_faults();
    f.sim().set_fault(Fault::RefuseCommand, "PSW");
    // A bare command starting "SET PSW" is also treated as a password: the refusal message stops
    // after the name.
    QCOMPARE(error_of([&] { link.get_raw_command_ex("SET PSW 2468"); }),
             QString("Error on serial port: Requeste SET PSW failed"));
    // The refused SET left the device password unchanged.
    QCOMPARE(f.sim().password(), QString("5555"));  // the refused SET stored nothing
    QVERIFY(!trace.text().contains("2468"));
    QVERIFY(!trace.contains("\tsend char: "));

    // Other commands keep their texts in the trace.
    trace.clear();
    link.get_command_ex("MODE");
    QVERIFY(trace.contains("\"READ MODE\""));
    // "READ MODE" has nine characters, one "send char" line each.
    QCOMPARE(trace.count("\tsend char: "), 9);
    link.close_port();
}

void TestSerialInterface::silent_command_leaves_other_commands_working()
{
    SimulatorFixture f(50);
    QVERIFY(f.ok());
    // Only MODE exchanges get no answer.
    f.sim().set_fault(Fault::Silent, "MODE");
    SerialInterface link;
    link.open_port_ex(f.path());

    const QString message = error_of([&] { link.get_command_ex("MODE"); });
    QVERIFY2(message.startsWith("Error on serial port: Response READ MODE"), qPrintable(message));
    QVERIFY(message.endsWith(" not recognised"));
    // Other commands work right after the silent one.
    QCOMPARE(link.get_command_ex("ZERO OUT"), QString("0"));
    link.set_param_ex("ZERO OUT", "1");
    QCOMPARE(error_of([&] { link.set_param_ex("MODE", "PORTATA"); }).endsWith(" not recognised"), true);
    // The silent device ignored the SET, so MODE keeps its initial value.
    QCOMPARE(f.sim().value("MODE"), QString("PRESSIONE_INTERNO"));
    // Even silent commands are logged, so the device did receive each line it left unanswered.
    QCOMPARE(f.log(), QStringList({"READ MODE", "READ ZERO OUT", "SET ZERO OUT 1", "SET MODE PORTATA"}));

    f.sim().clear_faults();
    // With the settings cleared, MODE answers again on the same link without reopening.
    QCOMPARE(link.get_command_ex("MODE"), QString("PRESSIONE_INTERNO"));
    link.close_port();
}

void TestSerialInterface::unknown_token_is_returned_as_it_comes()
{
    SimulatorFixture f;
    QVERIFY(f.ok());
    // POWER OFF answers with a token outside the POWER OFF list.
    f.sim().set_fault(Fault::UnknownToken, "POWER OFF");
    SerialInterface link;
    link.open_port_ex(f.path());
    // The value comes back unchecked against the vocabulary.
    QCOMPARE(link.get_command_ex("POWER OFF"), QString("BOGUS"));
    QCOMPARE(link.get_command_ex("TERMICO"), QString("PERMANENTE"));
    link.close_port();
}

void TestSerialInterface::hang_up()
{
    // The regulator hangs up during an exchange: the port reports an error on
    // every wait, so the passes run out at once (no 10 x 2000 ms) and the
    // wrapper reports the reply as not recognised; the link stays "open"
    // until close_port, and later exchanges fail the same way.
    SimulatorFixture f(2000);
    // Passes of 2000 ms, so ten full waits would take 20 s.
    QVERIFY(f.ok());
    f.sim().set_fault(Fault::HangUp, "MODE");
    SerialInterface link;
    link.open_port_ex(f.path());

    CoutCapture counter;
    QElapsedTimer timer;
    timer.start();
    const QString message = error_of([&] { link.get_command_ex("MODE"); });
    QVERIFY2(message.startsWith("Error on serial port: Response READ MODE"), qPrintable(message));
    QVERIFY(message.endsWith(" not recognised"));
    // Every pass is still counted and printed, even when none of them waits.
    QCOMPARE(counter.text(), counter_of(10));
    // Far below the 20 s that ten full waits would take.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(f.sim().hung_up());
    // The hang-up does not clear the open flag.
    QVERIFY(SerialInterfaceInspector::is_open(link));

    // Later exchanges fail the same way until the port is closed.
    QVERIFY(error_of([&] { link.get_command_ex("ZERO OUT"); }).endsWith(" not recognised"));
    link.close_port();
    // close_port clears the flag even after a hang-up.
    QVERIFY(!SerialInterfaceInspector::is_open(link));
}

void TestSerialInterface::pending_input_is_dropped()
{
    // Bytes that come after an exchange has ended are dropped by the next
    // one: the refusal ends the loop, the rest of the reply comes later.
    SimulatorFixture f(100);
    QVERIFY(f.ok());
    // A refusal, a marker, then junk that belongs to no exchange.
    f.sim().set_raw_reply("READ MODE", "WRONG COMMAND\nREADY\n\rJUNK JUNK");
    // Keyed by the command line, so only READ MODE is split.
    f.sim().set_fault(Fault::SplitReply, "READ MODE");
    // Two pieces, 150 ms apart. The refusal is in the first piece, so the loop ends before the
    // second arrives.
    f.sim().set_split_reply(2, 150);
    SerialInterface link;
    link.open_port_ex(f.path());
    QCOMPARE(error_of([&] { link.get_command_ex("MODE"); }), QString("Error on serial port: Requeste MODE failed"));
    // The second piece, "EADY\n\rJUNK JUNK", is waiting now.
    QTRY_COMPARE_WITH_TIMEOUT(SerialInterfaceInspector::bytes_waiting(link), qint64(15), 10000);
    // The 15 waiting bytes are dropped before sending, so the reply parses cleanly.
    QCOMPARE(link.get_raw_command_ex("REV FIRMWARE"), QString("VQxK FW 20160411"));
    f.sim().clear_faults();
    // With the split cleared, refusal and junk come in one burst, and the refusal ends the
    // exchange.
    error_of([&] { link.get_command_ex("MODE"); });  // refused, the junk in the same burst
    // The junk from that burst does not show up in this reply.
    QCOMPARE(link.get_command_ex("SPAN OUT"), QString("10"));
    link.close_port();
}

QTEST_GUILESS_MAIN(TestSerialInterface)
#include "test_serial_interface.moc"
