// The simulated regulator on its pseudo-terminal: talked to with plain POSIX
// reads and writes (PtyClient) and, for round trips, with the device link.

#include "Default_cfg_reader.h"
#include "PtyClient.h"
#include "RegulatorSimulator.h"
#include "SerialInterface.h"
#include "SimulatorFixture.h"

#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using Fault = RegulatorSimulator::Fault;

namespace {
const QByteArray end("READY\n\r");

// How long a reader waits for bytes that are on their way. Reads end as soon
// as the bytes are in, so only a busy machine uses much of it.
const int patience_ms = 10000;

// The full reply to a command line as a client sees it: the echo of the line
// and its "\n\r", then the regulator's answer.
QByteArray exchange(PtyClient &client, const QByteArray &line)
{
    client.write(line + "\n\r");
    return client.read_until(end, patience_ms);
}

// One byte time at `baud`, 10 bits a byte, as the simulator counts it.
qint64 byte_ns(int baud)
{
    return qint64(10) * 1000000000 / baud;
}

// The bytes of the simulator's writes, one by one and joined.
QByteArrayList pieces_of(const QList<RegulatorSimulator::Write> &writes)
{
    QByteArrayList pieces;
    for (const auto &write : writes)
        pieces.append(write.bytes);
    return pieces;
}

QByteArray written(const QList<RegulatorSimulator::Write> &writes)
{
    return pieces_of(writes).join();
}

// Due times relative to `origin`, in ns.
QList<qint64> dues_after(qint64 origin, const QList<RegulatorSimulator::Write> &writes)
{
    QList<qint64> dues;
    for (const auto &write : writes)
        dues.append(write.due_ns - origin);
    return dues;
}

// A busy machine only delays a write; it is never written before its time.
bool none_early(const QList<RegulatorSimulator::Write> &writes)
{
    for (const auto &write : writes) {
        if (write.written_ns < write.due_ns)
            return false;
    }
    return true;
}
}  // namespace

class TestRegulatorSimulator : public QObject
{
    Q_OBJECT

private slots:
    void start_and_stop();
    void defaults();
    void defaults_form_one_valid_regulator();
    void echo();
    void reply_layouts();
    void line_ends();
    void round_trip_of_every_parameter_data();
    void round_trip_of_every_parameter();
    void round_trip_through_the_link();
    void set_matches_the_longest_name();
    void feedback_quantity_keeps_the_signal_kind_data();
    void feedback_quantity_keeps_the_signal_kind();
    void unknown_commands_are_refused();
    void command_log();
    void raw_reply();
    void processing_delay();
    void fault_refuse_command();
    void fault_silent_everywhere();
    void fault_silent_for_one_command();
    void fault_no_end_marker();
    void fault_nul_in_reply();
    void fault_split_reply();
    void fault_unknown_token();
    void fault_hang_up();
    void faults_until_cleared();
    void pacing_of_an_echo();
    void pacing_of_a_command();
    void pacing_counters_and_timestamps();
    void chunked_delivery();
    void accessors_are_thread_safe();
    void the_standalone_program();
};

void TestRegulatorSimulator::start_and_stop()
{
    RegulatorSimulator never_started;
    never_started.stop();
    QVERIFY(never_started.slave_path().isEmpty());

    RegulatorSimulator sim;
    QVERIFY(sim.start());
    QVERIFY(sim.is_running());
    QVERIFY(sim.start());  // already running: nothing changes
    const QString path = sim.slave_path();
    QVERIFY2(path.startsWith("/dev/pts/"), qPrintable(path));
    {
        PtyClient client(path);
        QVERIFY(client.ok());
        QCOMPARE(exchange(client, "READ MODE"), QByteArray("READ MODE\n\rMODE=PRESSIONE_INTERNO\nREADY\n\r"));
    }
    // Closing the port and opening it again is fine: the simulator keeps
    // the slave side open.
    {
        PtyClient client(path);
        QCOMPARE(exchange(client, "READ SPAN OUT"), QByteArray("READ SPAN OUT\n\rSPAN OUT=10\nREADY\n\r"));
    }
    sim.stop();
    QVERIFY(!sim.is_running());
    sim.stop();
    QVERIFY(sim.start());  // serves again, on a new pty
    PtyClient client(sim.slave_path());
    QCOMPARE(exchange(client, "READ SPAN OUT"), QByteArray("READ SPAN OUT\n\rSPAN OUT=10\nREADY\n\r"));
}

void TestRegulatorSimulator::defaults()
{
    RegulatorSimulator sim;
    QCOMPARE(sim.firmware(), QString("20160411"));
    QCOMPARE(sim.serial(), QString("VQ0001234"));
    QCOMPARE(sim.hw_revision(), QString("HW2"));
    QCOMPARE(sim.password(), QString("1234"));
    QVERIFY(sim.datalogger().count('\n') >= 3);
    QVERIFY(!sim.datalogger().contains("READY"));
    QCOMPARE(sim.value("MODE"), QString("PRESSIONE_INTERNO"));
    QCOMPARE(sim.value("SENSORE_INTERNO"), QString("0_10"));
    QCOMPARE(sim.value("FEEDBACK"), QString("4_20"));
    QCOMPARE(sim.value("RIFERIMENTO"), QString("4_20"));
    QCOMPARE(sim.value("FEEDBACK_ESTERNO"), QString("0_10"));
    QCOMPARE(sim.value("GRANDEZZA FEEDBACK"), QString("PRESSIONE"));
    QCOMPARE(sim.value("POWER OFF"), QString("ZERO"));
    QCOMPARE(sim.value("TERMICO"), QString("PERMANENTE"));
    QCOMPARE(sim.value("ZERO OUT"), QString("0"));
    QCOMPARE(sim.value("SPAN OUT"), QString("10"));
    QCOMPARE(sim.value("ZERO REF"), QString("4"));
    QCOMPARE(sim.value("SPAN REF"), QString("16"));
    QCOMPARE(sim.value("RANGE ERRORE"), QString("1"));
    QCOMPARE(sim.value("ANALOG OUT"), QString("5"));
    QCOMPARE(sim.value("PKP"), QString("1.5"));
    QCOMPARE(sim.value("SERIAL"), sim.serial());
    QCOMPARE(sim.value("PSW"), sim.password());
    QCOMPARE(RegulatorSimulator::parameter_names().size(), 25);
    // Every parameter has a value, and the vocabulary of the link is known.
    for (const QString &name : RegulatorSimulator::parameter_names())
        QVERIFY2(!sim.value(name).isEmpty(), qPrintable(name));
    const SerialInterface link;
    for (const QString &name : link.m_commands.all())
        QVERIFY2(RegulatorSimulator::parameter_names().contains(name), qPrintable(name));
    QVERIFY(RegulatorSimulator::parameter_names().contains("LKI"));
}

// The demo shows the defaults to a newcomer: each range lies on the scale of
// its signal, and every gain is within the shipped limits of its mode.
void TestRegulatorSimulator::defaults_form_one_valid_regulator()
{
    const RegulatorSimulator sim;
    auto number = [&sim](const char *name) { return sim.value(name).toDouble(); };
    const QMap<QString, QPair<double, double>> reference_scales = {
        {"0_10", {0, 10}}, {"10_10", {-10, 10}}, {"4_20", {4, 20}}};
    const QMap<QString, QPair<double, double>> sensor_scales = {
        {"0_10", {0, 10}}, {"0_1", {0, 1}}, {"0_250", {0, 250}}, {"1_1", {-1, 1}}};

    QCOMPARE(sim.value("MODE"), QString("PRESSIONE_INTERNO"));
    QVERIFY(reference_scales.contains(sim.value("RIFERIMENTO")));
    QVERIFY(sensor_scales.contains(sim.value("SENSORE_INTERNO")));
    const auto reference = reference_scales.value(sim.value("RIFERIMENTO"));
    const auto output = sensor_scales.value(sim.value("SENSORE_INTERNO"));
    QVERIFY(number("ZERO REF") >= reference.first);
    QVERIFY(number("SPAN REF") > 0);
    QVERIFY(number("ZERO REF") + number("SPAN REF") <= reference.second);
    QVERIFY(number("ZERO OUT") >= output.first);
    QVERIFY(number("SPAN OUT") > 0);
    QVERIFY(number("ZERO OUT") + number("SPAN OUT") <= output.second);
    QVERIFY(number("ANALOG OUT") >= output.first && number("ANALOG OUT") <= output.second);
    QVERIFY(number("RANGE ERRORE") >= 0 && number("RANGE ERRORE") <= 100);

    Default_cfg_reader limits;
    try {
        limits.init_ex(QStringLiteral(VQXK_DATA_DIR "/VQxKConfigurator_absolute_max_values.xml"));
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    struct Gains
    {
        QString key;
        QStringList names;  // kp, ki, kd, kc, ky; empty: not a gain of the mode
    };
    const QList<Gains> modes = {
        {"PRESSIONE_INTERNO_" + sim.value("SENSORE_INTERNO"), {"PKP", "PKI", "PKD", "PKC", ""}},
        {"POSIZIONE", {"LKP", "LKA", "LKV", "LKC", "LKY"}}};
    for (const Gains &mode : modes) {
        float low[5], high[5];
        limits.get_pid_min_values_ex(mode.key, low[0], low[1], low[2], low[3], low[4]);
        limits.get_pid_max_values_ex(mode.key, high[0], high[1], high[2], high[3], high[4]);
        for (int i = 0; i < 5; ++i) {
            const QString &name = mode.names.at(i);
            if (name.isEmpty())
                continue;
            const float gain = sim.value(name).toFloat();
            QVERIFY2(gain >= low[i] && gain <= high[i], qPrintable(name + " " + sim.value(name)));
        }
    }
    // lki has fixed limits, 0 to 0.1.
    QVERIFY2(sim.value("LKI").toFloat() >= 0 && sim.value("LKI").toFloat() <= 0.1f, qPrintable(sim.value("LKI")));
}

void TestRegulatorSimulator::echo()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    PtyClient client(sim.slave_path());
    QVERIFY(client.write("R"));
    QCOMPARE(client.read_until("R", patience_ms), QByteArray("R"));
    QVERIFY(client.write("EAD M"));
    QCOMPARE(client.read_until("EAD M", patience_ms), QByteArray("EAD M"));
    QVERIFY(client.write("O"));
    QCOMPARE(client.read_until("O", patience_ms), QByteArray("O"));
    // Nothing but the echo before the line ends.
    QCOMPARE(client.read_for(100), QByteArray());
    QVERIFY(client.write("DE\n"));
    QCOMPARE(client.read_until("\n", patience_ms), QByteArray("DE\n"));
    QCOMPARE(client.read_for(100), QByteArray());  // waits for the "\r"
    QVERIFY(client.write("\r"));
    QCOMPARE(client.read_until(end, patience_ms), QByteArray("\rMODE=PRESSIONE_INTERNO\nREADY\n\r"));
    QCOMPARE(sim.command_log(), QStringList{"READ MODE"});
}

void TestRegulatorSimulator::reply_layouts()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_firmware("20200101");
    sim.set_datalogger("line one\nline two\n");
    PtyClient client(sim.slave_path());
    QCOMPARE(exchange(client, "REV FIRMWARE"), QByteArray("REV FIRMWARE\n\rVQxK FW 20200101READY\n\r"));
    QCOMPARE(exchange(client, "DATALOGGER"), QByteArray("DATALOGGER\n\rline one\nline two\nREADY\n\r"));
    QCOMPARE(exchange(client, "BOOTLOADER"), QByteArray("BOOTLOADER\n\rBOOTLOADER" + end));
    QCOMPARE(exchange(client, "READ SERIAL"), QByteArray("READ SERIAL\n\rSERIAL=VQ0001234\nREADY\n\r"));
    QCOMPARE(exchange(client, "READ REV HW"), QByteArray("READ REV HW\n\rREV HW=HW2\nREADY\n\r"));
    QCOMPARE(exchange(client, "READ PSW"), QByteArray("READ PSW\n\rPSW=1234\nREADY\n\r"));
    QCOMPARE(exchange(client, "SET PSW 99"), QByteArray("SET PSW 99\n\rOK\nREADY\n\r"));
    QCOMPARE(sim.password(), QString("99"));
    QCOMPARE(exchange(client, "SET ZERO OUT -1.5"), QByteArray("SET ZERO OUT -1.5\n\rOK\nREADY\n\r"));
    QCOMPARE(sim.value("ZERO OUT"), QString("-1.5"));
}

void TestRegulatorSimulator::line_ends()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    PtyClient client(sim.slave_path());
    // A lone "\r" ends a command, as a terminal sends it.
    client.write("READ TERMICO\r");
    QCOMPARE(client.read_until(end, patience_ms), QByteArray("READ TERMICO\rTERMICO=PERMANENTE\nREADY\n\r"));
    // "\n" then another character: the line ended at the "\n".
    client.write("READ BANDA\nR");
    QCOMPARE(client.read_until(end, patience_ms), QByteArray("READ BANDA\nRBANDA=1\nREADY\n\r"));
    client.write("EAD MODE\n\r");
    QCOMPARE(client.read_until(end, patience_ms), QByteArray("EAD MODE\n\rMODE=PRESSIONE_INTERNO\nREADY\n\r"));
    // Empty lines get no answer: the next command's echo follows theirs.
    client.write("\n\r\r");
    QCOMPARE(exchange(client, "READ BANDA"), QByteArray("\n\r\rREAD BANDA\n\rBANDA=1\nREADY\n\r"));
    QCOMPARE(sim.command_log(), QStringList({"READ TERMICO", "READ BANDA", "READ MODE", "READ BANDA"}));
}

void TestRegulatorSimulator::round_trip_of_every_parameter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    int i = 0;
    for (const QString &name : RegulatorSimulator::parameter_names()) {
        const QString value = (i % 3 == 0) ? QString("V %1 X").arg(i) : QString::number(i + 0.25);
        QTest::newRow(qPrintable(name)) << name << value;
        ++i;
    }
    QTest::newRow("PSW") << "PSW" << "2468";
}

void TestRegulatorSimulator::round_trip_of_every_parameter()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    PtyClient client(sim.slave_path());
    const QByteArray n = name.toLatin1();
    const QByteArray v = value.toLatin1();
    QCOMPARE(exchange(client, "SET " + n + " " + v), QByteArray("SET " + n + " " + v + "\n\rOK\n" + end));
    QCOMPARE(sim.value(name), value);
    QCOMPARE(exchange(client, "READ " + n), QByteArray("READ " + n + "\n\r" + n + "=" + v + "\n" + end));
}

void TestRegulatorSimulator::round_trip_through_the_link()
{
    SimulatorFixture f;
    QVERIFY(f.ok());
    SerialInterface link;
    link.open_port_ex(f.path());
    int i = 0;
    for (const QString &name : RegulatorSimulator::parameter_names()) {
        const QString value = (i % 2 == 0) ? QString("TOKEN_%1").arg(i) : QString("%1.5 with blanks").arg(i);
        link.set_param_ex(name, value);
        QCOMPARE(f.sim().value(name), value);
        QCOMPARE(link.get_command_ex(name), value);
        ++i;
    }
    link.set_param_ex("PSW", "1357");
    QCOMPARE(f.sim().password(), QString("1357"));
    QCOMPARE(link.get_command_ex("PSW"), QString("1357"));
    QCOMPARE(link.get_command_ex("SERIAL"), QString("VQ0001234"));
    QCOMPARE(link.get_command_ex("REV HW"), QString("HW2"));
    QCOMPARE(link.get_raw_command_ex("REV FIRMWARE"), QString("VQxK FW 20160411"));
    QCOMPARE(link.get_raw_command_ex("REV FIRMWARE").right(9).trimmed().toInt(), 20160411);
    QCOMPARE(link.get_raw_command_ex("DATALOGGER"), f.sim().datalogger());
    QCOMPARE(f.log().size(), 2 * RegulatorSimulator::parameter_names().size() + 7);
    link.close_port();
}

void TestRegulatorSimulator::set_matches_the_longest_name()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_value("ZERO", "z");
    sim.set_value("GRANDEZZA", "g");
    PtyClient client(sim.slave_path());
    exchange(client, "SET ZERO OUT 7");
    QCOMPARE(sim.value("ZERO OUT"), QString("7"));
    QCOMPARE(sim.value("ZERO"), QString("z"));
    exchange(client, "SET GRANDEZZA FEEDBACK ERRORE POSIZIONE");
    QCOMPARE(sim.value("GRANDEZZA FEEDBACK"), QString("ERRORE POSIZIONE"));
    QCOMPARE(sim.value("GRANDEZZA"), QString("g"));
    exchange(client, "SET ZERO 3 4");
    QCOMPARE(sim.value("ZERO"), QString("3 4"));
    exchange(client, "SET FEEDBACK_ESTERNO 0_5");
    QCOMPARE(sim.value("FEEDBACK_ESTERNO"), QString("0_5"));
    QCOMPARE(sim.value("FEEDBACK"), QString("4_20"));
    exchange(client, "SET FEEDBACK DIGITALE");
    QCOMPARE(sim.value("FEEDBACK"), QString("DIGITALE"));
    QCOMPARE(exchange(client, "READ ZERO"), QByteArray("READ ZERO\n\rZERO=3 4\n" + end));
}

void TestRegulatorSimulator::feedback_quantity_keeps_the_signal_kind_data()
{
    // "FEEDBACK" sent with a quantity token is the quantity: a later read of
    // "FEEDBACK" still gives the output signal kind, "GRANDEZZA FEEDBACK" the
    // quantity. Anything else is the kind.
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("quantity");

    QTest::newRow("kind 0_10") << "0_10" << "0_10" << "";
    QTest::newRow("kind DIGITALE") << "DIGITALE" << "DIGITALE" << "";
    QTest::newRow("quantity ANGOLO") << "ANGOLO" << "4_20" << "ANGOLO";
    QTest::newRow("quantity POSIZIONE") << "POSIZIONE" << "4_20" << "POSIZIONE";
    QTest::newRow("quantity PRESSIONE") << "PRESSIONE" << "4_20" << "PRESSIONE";
    QTest::newRow("quantity ERRORI") << "ERRORI" << "4_20" << "ERRORI";
    QTest::newRow("quantity ERRORE POSIZIONE") << "ERRORE POSIZIONE" << "4_20" << "ERRORE POSIZIONE";
    QTest::newRow("lower-case quantity is no token") << "pressione" << "pressione" << "";
}

void TestRegulatorSimulator::feedback_quantity_keeps_the_signal_kind()
{
    QFETCH(QString, sent);
    QFETCH(QString, kind);
    QFETCH(QString, quantity);

    SimulatorFixture f;
    QVERIFY(f.ok());
    f.sim().set_value("GRANDEZZA FEEDBACK", QString());
    SerialInterface link;
    link.open_port_ex(f.path());
    link.set_param_ex("FEEDBACK", sent);
    QCOMPARE(link.get_command_ex("FEEDBACK"), kind);
    QCOMPARE(link.get_command_ex("GRANDEZZA FEEDBACK"), quantity);
    QCOMPARE(f.log(), QStringList({"SET FEEDBACK " + sent, "READ FEEDBACK", "READ GRANDEZZA FEEDBACK"}));
    link.close_port();
}

void TestRegulatorSimulator::unknown_commands_are_refused()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    PtyClient client(sim.slave_path());
    const QByteArray refused = "\n\rWRONG COMMAND\n" + end;
    QCOMPARE(exchange(client, "HELLO"), "HELLO" + refused);
    QCOMPARE(exchange(client, "READ NOPE"), "READ NOPE" + refused);
    QCOMPARE(exchange(client, "READ"), "READ" + refused);
    QCOMPARE(exchange(client, "READ MODE X"), "READ MODE X" + refused);
    QCOMPARE(exchange(client, "SET NOPE 1"), "SET NOPE 1" + refused);
    QCOMPARE(exchange(client, "SET SERIAL X"), "SET SERIAL X" + refused);
    QCOMPARE(exchange(client, "SET REV HW X"), "SET REV HW X" + refused);
    QCOMPARE(exchange(client, "SET MODEX 1"), "SET MODEX 1" + refused);
    QCOMPARE(exchange(client, "read mode"), "read mode" + refused);
    QCOMPARE(sim.serial(), QString("VQ0001234"));
    QCOMPARE(sim.command_log().size(), 9);
}

void TestRegulatorSimulator::command_log()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    PtyClient client(sim.slave_path());
    exchange(client, "READ MODE");
    exchange(client, "SET ZERO OUT 0");
    exchange(client, "REV FIRMWARE");
    exchange(client, "NOPE");
    QCOMPARE(sim.command_log(), QStringList({"READ MODE", "SET ZERO OUT 0", "REV FIRMWARE", "NOPE"}));
    QVERIFY(sim.bytes_rx() > 0 && sim.bytes_tx() > 0);
    // One time for each line, in order; every byte sent is in the record.
    const QList<qint64> times = sim.command_times_ns();
    QCOMPARE(times.size(), 4);
    QVERIFY(times.first() >= sim.first_rx_ns());
    QVERIFY(std::is_sorted(times.begin(), times.end()));
    QCOMPARE(qint64(written(sim.writes()).size()), sim.bytes_tx());
    sim.clear_log();
    QVERIFY(sim.command_log().isEmpty());
    QVERIFY(sim.command_times_ns().isEmpty());
    QVERIFY(sim.writes().isEmpty());
    QCOMPARE(sim.bytes_rx(), qint64(0));
    QCOMPARE(sim.bytes_tx(), qint64(0));
    QCOMPARE(sim.first_rx_ns(), qint64(0));
    QCOMPARE(sim.last_tx_ns(), qint64(0));
    exchange(client, "READ BANDA");
    QCOMPARE(sim.command_log(), QStringList{"READ BANDA"});
    QCOMPARE(sim.command_times_ns().size(), 1);
    QCOMPARE(written(sim.writes()), QByteArray("READ BANDA\n\rBANDA=1\n" + end));
}

void TestRegulatorSimulator::raw_reply()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_raw_reply("READ MODE", QByteArray("anything\0at all\nREADY\n\r", 23));
    sim.set_fault(Fault::RefuseCommand, "MODE");  // the raw reply wins
    PtyClient client(sim.slave_path());
    QCOMPARE(exchange(client, "READ MODE"), QByteArray("READ MODE\n\ranything\0at all\nREADY\n\r", 34));
    QCOMPARE(exchange(client, "SET MODE X"), QByteArray("SET MODE X\n\rWRONG COMMAND\n" + end));
    sim.clear_raw_replies();
    sim.clear_faults();
    QCOMPARE(exchange(client, "READ MODE"), QByteArray("READ MODE\n\rMODE=PRESSIONE_INTERNO\n" + end));
}

void TestRegulatorSimulator::processing_delay()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    PtyClient client(sim.slave_path());
    const QByteArray reply = "MODE=PRESSIONE_INTERNO\n" + end;
    for (const int delay_ms : {200, 0}) {
        sim.set_processing_delay_ms(delay_ms);
        sim.clear_log();
        QCOMPARE(exchange(client, "READ MODE"), "READ MODE\n\r" + reply);
        // The reply is due the delay after the line was read; the echoes
        // are not held back.
        const auto writes = sim.writes();
        QCOMPARE(written(writes), "READ MODE\n\r" + reply);
        QCOMPARE(writes.last().bytes, reply);
        QCOMPARE(writes.last().due_ns - sim.command_times_ns().value(0), qint64(delay_ms) * 1000000);
        QCOMPARE(writes.first().due_ns, sim.first_rx_ns());
        QVERIFY(none_early(writes));
    }
}

void TestRegulatorSimulator::fault_refuse_command()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_fault(Fault::RefuseCommand, "MODE");
    sim.set_fault(Fault::RefuseCommand, "REV FIRMWARE");
    PtyClient client(sim.slave_path());
    QCOMPARE(exchange(client, "READ MODE"), QByteArray("READ MODE\n\rWRONG COMMAND\n" + end));
    QCOMPARE(exchange(client, "SET MODE PORTATA"), QByteArray("SET MODE PORTATA\n\rWRONG COMMAND\n" + end));
    QCOMPARE(sim.value("MODE"), QString("PRESSIONE_INTERNO"));
    QCOMPARE(exchange(client, "REV FIRMWARE"), QByteArray("REV FIRMWARE\n\rWRONG COMMAND\n" + end));
    QCOMPARE(exchange(client, "READ TERMICO"), QByteArray("READ TERMICO\n\rTERMICO=PERMANENTE\n" + end));
    // By whole command line: only that line.
    sim.clear_faults();
    sim.set_fault(Fault::RefuseCommand, "READ BANDA");
    QCOMPARE(exchange(client, "READ BANDA"), QByteArray("READ BANDA\n\rWRONG COMMAND\n" + end));
    QCOMPARE(exchange(client, "SET BANDA 2"), QByteArray("SET BANDA 2\n\rOK\n" + end));
}

void TestRegulatorSimulator::fault_silent_everywhere()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_fault(Fault::Silent);
    PtyClient client(sim.slave_path());
    client.write("SET MODE PORTATA\n\r");
    // Logged once the whole line has been handled, with nothing to send.
    QTRY_COMPARE_WITH_TIMEOUT(sim.command_log(), QStringList{"SET MODE PORTATA"}, patience_ms);
    QCOMPARE(sim.writes().size(), 0);
    QCOMPARE(client.read_for(100), QByteArray());
    QCOMPARE(sim.value("MODE"), QString("PRESSIONE_INTERNO"));
    // Nothing of the silent line comes before the next echo either.
    sim.clear_faults();
    QCOMPARE(exchange(client, "READ MODE"), QByteArray("READ MODE\n\rMODE=PRESSIONE_INTERNO\n" + end));
}

void TestRegulatorSimulator::fault_silent_for_one_command()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_fault(Fault::Silent, "MODE");
    PtyClient client(sim.slave_path());
    // Echoed, never answered: the next command's echo follows at once.
    client.write("READ MODE\n\r");
    QCOMPARE(exchange(client, "READ ZERO OUT"),
             QByteArray("READ MODE\n\rREAD ZERO OUT\n\rZERO OUT=0\n" + end));
    client.write("SET MODE PORTATA\n\r");
    QCOMPARE(exchange(client, "READ BANDA"), QByteArray("SET MODE PORTATA\n\rREAD BANDA\n\rBANDA=1\n" + end));
    QCOMPARE(sim.value("MODE"), QString("PRESSIONE_INTERNO"));
}

void TestRegulatorSimulator::fault_no_end_marker()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_fault(Fault::NoEndMarker, "REV FIRMWARE");
    PtyClient client(sim.slave_path());
    client.write("REV FIRMWARE\n\r");
    // No end marker between the reply and the next command's echo.
    QCOMPARE(exchange(client, "READ MODE"),
             QByteArray("REV FIRMWARE\n\rVQxK FW 20160411READ MODE\n\rMODE=PRESSIONE_INTERNO\n" + end));
}

void TestRegulatorSimulator::fault_nul_in_reply()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_fault(Fault::NulInReply);
    PtyClient client(sim.slave_path());
    QCOMPARE(exchange(client, "READ MODE"), QByteArray("READ MODE\n\rMODE=PRESSIONE_INTERNO\n\0READY\n\r", 42));
}

void TestRegulatorSimulator::fault_split_reply()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_fault(Fault::SplitReply, "READ MODE");
    sim.set_split_reply(3, 200);
    PtyClient client(sim.slave_path());
    const QByteArray full = "MODE=PRESSIONE_INTERNO\n" + end;  // 30 bytes: 10 + 10 + 10
    QCOMPARE(exchange(client, "READ MODE"), "READ MODE\n\r" + full);
    // Three writes, 200 ms apart from the first, which follows the default
    // 2 ms processing delay.
    const auto reply = sim.writes().mid(11);
    QCOMPARE(pieces_of(reply), QList<QByteArray>({full.left(10), full.mid(10, 10), full.mid(20)}));
    QCOMPARE(dues_after(sim.command_times_ns().value(0), reply),
             QList<qint64>({2000000, 202000000, 402000000}));
    QVERIFY(none_early(reply));
}

void TestRegulatorSimulator::fault_unknown_token()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_fault(Fault::UnknownToken, "FEEDBACK");
    PtyClient client(sim.slave_path());
    QCOMPARE(exchange(client, "READ FEEDBACK"), QByteArray("READ FEEDBACK\n\rFEEDBACK=BOGUS\n" + end));
    QCOMPARE(exchange(client, "READ FEEDBACK_ESTERNO"),
             QByteArray("READ FEEDBACK_ESTERNO\n\rFEEDBACK_ESTERNO=0_10\n" + end));
    QCOMPARE(exchange(client, "SET FEEDBACK 0_10"), QByteArray("SET FEEDBACK 0_10\n\rOK\n" + end));
    QCOMPARE(sim.value("FEEDBACK"), QString("0_10"));
}

void TestRegulatorSimulator::fault_hang_up()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_fault(Fault::HangUp, "BOOTLOADER");
    PtyClient client(sim.slave_path());
    QCOMPARE(exchange(client, "READ MODE"), QByteArray("READ MODE\n\rMODE=PRESSIONE_INTERNO\n" + end));
    sim.clear_log();
    client.write("BOOTLOADER\n\r");
    // The echo goes out before the line is closed. A client that reads only
    // after the hang-up loses what was still waiting for it, so what it got
    // is a part of the echo, and the simulator's record shows all of it.
    const QByteArray got = client.read_until("never comes", patience_ms);
    QVERIFY2(QByteArray("BOOTLOADER\n\r").startsWith(got), got.constData());
    QVERIFY(client.hung_up());
    QCOMPARE(written(sim.writes()), QByteArray("BOOTLOADER\n\r"));
    QCOMPARE(sim.command_log(), QStringList{"BOOTLOADER"});
    QVERIFY(sim.hung_up());
    QVERIFY(!sim.is_running());
    pollfd p{client.fd(), POLLIN, 0};
    QCOMPARE(::poll(&p, 1, 0), 1);
    QVERIFY(p.revents & POLLHUP);

    // Serving again takes a restart, on a new path.
    sim.clear_faults();
    QVERIFY(sim.start());
    QVERIFY(!sim.hung_up());
    PtyClient again(sim.slave_path());
    QCOMPARE(exchange(again, "READ MODE"), QByteArray("READ MODE\n\rMODE=PRESSIONE_INTERNO\n" + end));
}

void TestRegulatorSimulator::faults_until_cleared()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    PtyClient client(sim.slave_path());
    sim.set_fault(Fault::UnknownToken);
    sim.set_fault(Fault::NoEndMarker, "MODE");  // wins over the one for every command
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(exchange(client, "READ TERMICO"), QByteArray("READ TERMICO\n\rTERMICO=BOGUS\n" + end));
        client.write("READ MODE\n\r");
        QCOMPARE(client.read_until("INTERNO\n", patience_ms), QByteArray("READ MODE\n\rMODE=PRESSIONE_INTERNO\n"));
    }
    sim.set_fault(Fault::None, "MODE");
    QCOMPARE(exchange(client, "READ MODE"), QByteArray("READ MODE\n\rMODE=BOGUS\n" + end));
    sim.clear_faults();
    QCOMPARE(exchange(client, "READ MODE"), QByteArray("READ MODE\n\rMODE=PRESSIONE_INTERNO\n" + end));
}

void TestRegulatorSimulator::pacing_of_an_echo()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_line_pacing(2400);  // 4.17 ms a byte
    PtyClient client(sim.slave_path());
    client.write("R");
    QCOMPARE(client.read_until("R", patience_ms), QByteArray("R"));
    // In one byte time, back in another.
    const auto writes = sim.writes();
    QCOMPARE(pieces_of(writes), QList<QByteArray>{"R"});
    QCOMPARE(dues_after(sim.first_rx_ns(), writes), QList<qint64>{2 * byte_ns(2400)});
    QVERIFY(none_early(writes));
}

void TestRegulatorSimulator::pacing_of_a_command()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_processing_delay_ms(0);
    sim.set_line_pacing(9600);  // 1.04 ms a byte
    PtyClient client(sim.slave_path());
    // 11 bytes in one write: byte k is in after k + 1 byte times and its
    // echo out one byte time later; the 30-byte reply queues behind the last
    // echo on the same line and goes when its last byte has crossed.
    const QByteArray reply = "MODE=PRESSIONE_INTERNO\n" + end;
    QCOMPARE(exchange(client, "READ MODE"), "READ MODE\n\r" + reply);
    QList<qint64> paced;
    for (int k = 0; k < 11; ++k)
        paced.append((k + 2) * byte_ns(9600));
    paced.append(42 * byte_ns(9600));
    auto writes = sim.writes();
    QCOMPARE(writes.last().bytes, reply);
    QCOMPARE(dues_after(sim.first_rx_ns(), writes), paced);
    QVERIFY(none_early(writes));

    // Off again: everything is due as soon as it was read.
    sim.set_line_pacing(0);
    sim.clear_log();
    QCOMPARE(exchange(client, "READ MODE"), "READ MODE\n\r" + reply);
    writes = sim.writes();
    QCOMPARE(writes.size(), 12);
    for (const auto &write : writes)
        QCOMPARE(write.due_ns, sim.first_rx_ns());
    QVERIFY(none_early(writes));
}

void TestRegulatorSimulator::pacing_counters_and_timestamps()
{
    SimulatorFixture f;
    QVERIFY(f.ok());
    f.sim().set_processing_delay_ms(0);
    f.sim().set_line_pacing(57600);
    SerialInterface link;
    link.open_port_ex(f.path());
    link.get_command_ex("MODE");  // warm up
    f.sim().clear_log();

    const qint64 before = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    QCOMPARE(link.get_command_ex("MODE"), QString("PRESSIONE_INTERNO"));
    const qint64 after = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    QCOMPARE(f.sim().bytes_rx(), qint64(11));       // "READ MODE\n\r"
    QCOMPARE(f.sim().bytes_tx(), qint64(11 + 30));  // echoes + reply
    QVERIFY(f.sim().first_rx_ns() >= before);
    QVERIFY(f.sim().last_tx_ns() > f.sim().first_rx_ns());
    QVERIFY(f.sim().last_tx_ns() <= after);
    const auto writes = f.sim().writes();
    QCOMPARE(writes.size(), 12);
    QCOMPARE(f.sim().last_tx_ns(), writes.last().written_ns);

    // The link sends a byte only after the echo of the one before, so the
    // line is idle when each comes: the first is echoed two byte times after
    // it was read. Each write takes its byte times on the one line, and the
    // reply follows the echo of the "\r" right away.
    const qint64 b = byte_ns(57600);
    QCOMPARE(writes.first().due_ns - f.sim().first_rx_ns(), 2 * b);
    for (int i = 1; i < writes.size(); ++i)
        QVERIFY(writes.at(i).due_ns - writes.at(i - 1).due_ns >= b * writes.at(i).bytes.size());
    QCOMPARE(writes.last().due_ns - writes.at(10).due_ns, 30 * b);
    QVERIFY(none_early(writes));
    // Wire-bound: 52 bytes of 10 bits at 57600 baud, 9.03 ms; the echoes of
    // "\n" and "\r" overlap a little.
    const double ms = (f.sim().last_tx_ns() - f.sim().first_rx_ns()) / 1e6;
    QVERIFY2(ms >= 52 * 10.0 / 57600 * 1000 * 0.9, qPrintable(QString::number(ms)));
    link.close_port();
}

void TestRegulatorSimulator::chunked_delivery()
{
    RegulatorSimulator sim;
    QVERIFY(sim.start());
    sim.set_processing_delay_ms(0);
    sim.set_chunked_delivery(8, 40);
    PtyClient client(sim.slave_path());
    const QByteArray full = "MODE=PRESSIONE_INTERNO\n" + end;  // 30 bytes: 8 + 8 + 8 + 6
    QCOMPARE(exchange(client, "READ MODE"), "READ MODE\n\r" + full);
    const auto writes = sim.writes();
    QCOMPARE(writes.size(), 11 + 4);
    // Echoes are not held back: each is due when its byte was read.
    const auto echoes = writes.mid(0, 11);
    QCOMPARE(written(echoes), QByteArray("READ MODE\n\r"));
    for (const auto &echo : echoes)
        QCOMPARE(echo.due_ns, sim.first_rx_ns());
    // The reply in chunks of at most 8 bytes, chunk k due k x 40 ms after the
    // line was read.
    const auto reply = writes.mid(11);
    QCOMPARE(pieces_of(reply), QList<QByteArray>({full.left(8), full.mid(8, 8), full.mid(16, 8), full.mid(24)}));
    QCOMPARE(dues_after(sim.command_times_ns().value(0), reply),
             QList<qint64>({40000000, 80000000, 120000000, 160000000}));
    QVERIFY(none_early(writes));
}

void TestRegulatorSimulator::accessors_are_thread_safe()
{
    SimulatorFixture f;
    QVERIFY(f.ok());
    SerialInterface link;
    link.open_port_ex(f.path());
    std::atomic<bool> done{false};
    std::thread writer([&] {
        int i = 0;
        while (!done) {
            f.sim().set_value("BANDA", QString::number(i++));
            f.sim().command_log();
            f.sim().value("MODE");
        }
    });
    for (int i = 0; i < 20; ++i) {
        bool ok = false;
        link.get_command_ex("BANDA").toInt(&ok);
        QVERIFY(ok);
    }
    done = true;
    writer.join();
    link.close_port();
}

void TestRegulatorSimulator::the_standalone_program()
{
    QProcess program;
    program.start(QStringLiteral(VQXK_SIM_EXE), {"--firmware", "20991231", "--delay-ms", "0"});
    QVERIFY(program.waitForStarted(5000));
    QVERIFY(program.waitForReadyRead(5000));
    const QString path = QString::fromLocal8Bit(program.readLine()).trimmed();
    QVERIFY2(path.startsWith("/dev/"), qPrintable(path));
    {
        PtyClient client(path);
        QVERIFY(client.ok());
        QCOMPARE(exchange(client, "REV FIRMWARE"), QByteArray("REV FIRMWARE\n\rVQxK FW 20991231" + end));
    }
    program.terminate();  // SIGTERM: stops cleanly
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QProcess bad;
    bad.start(QStringLiteral(VQXK_SIM_EXE), {"--bogus"});
    QVERIFY(bad.waitForFinished(5000));
    QCOMPARE(bad.exitCode(), 2);
}

QTEST_GUILESS_MAIN(TestRegulatorSimulator)
#include "test_regulator_simulator.moc"
