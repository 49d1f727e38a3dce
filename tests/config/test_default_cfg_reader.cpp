/*
 * Checks Default_cfg_reader against small limits files written into a temporary directory that is
 * fresh for each test. init() makes the directory, open() writes the XML there and passes its path
 * to init_ex, and each test then calls one getter and compares either the value or the error text.
 * The file is built from pieces: limits_file wraps a body in the <limits> root, pids wraps key
 * elements in a <pids> section, and revisions supplies the two firmware revision elements. Errors
 * are captured as text through error_of, so a test compares a message such as "attribute kp not
 * found!" or "<no error>" instead of catching anything itself.
 */
#include "cfg_fixture.h"

#include "Default_cfg_reader.h"
#include "Pid_set.h"

#include <QtTest>

#include <memory>

namespace {

// Both revision elements at the places the two getters look, firmware_full/version and
// mode/position, each carrying a rev_firmware_min attribute.
const QByteArray revisions =
    " <firmware_full><version rev_firmware_min=\"20150601\"/></firmware_full>\n"
    " <mode><position rev_firmware_min=\"20140915\"/></mode>\n";

// Adds an XML declaration and the <limits> root around the body; an empty body gives a root with
// no children.
QByteArray limits_file(const QByteArray &body)
{
    return "<?xml version=\"1.0\"?>\n<limits>\n" + body + "</limits>\n";
}

// Puts the given key elements inside a <pids> section, indented to sit under <limits>.
QByteArray pids(const QByteArray &keys)
{
    return " <pids>\n" + keys + " </pids>\n";
}

// A key whose five levels differ in every coefficient: level n holds n.1 .. n.5.
const QByteArray portata_levels =
    "  <PORTATA>\n"
    "   <slow kp=\"1.1\" ki=\"1.2\" kd=\"1.3\" kc=\"1.4\" ky=\"1.5\"/>\n"
    "   <medium kp=\"2.1\" ki=\"2.2\" kd=\"2.3\" kc=\"2.4\" ky=\"2.5\"/>\n"
    "   <fast kp=\"3.1\" ki=\"3.2\" kd=\"3.3\" kc=\"3.4\" ky=\"3.5\"/>\n"
    "   <min_val kp=\"4.1\" ki=\"4.2\" kd=\"4.3\" kc=\"4.4\" ky=\"4.5\"/>\n"
    "   <max_val kp=\"5.1\" ki=\"5.2\" kd=\"5.3\" kc=\"5.4\" ky=\"5.5\"/>\n"
    "  </PORTATA>\n";

using Level_read = void (Default_cfg_reader::*)(const QString &, float &, float &, float &, float &, float &);

// Pairs the coefficients read with the error text of that read, so one call can be checked on
// both.
struct Read_result
{
    Pid_set set;
    // Whatever error_of returned; "<no error>" when the read completed.
    QString error;
};

// Reads one level into a set whose fields start at -1, so untouched fields show.
Read_result read_level(Default_cfg_reader &reader, const QString &key, const QString &level)
{
    Read_result result;
    // -1 marks a field the reader never wrote. For example, a read that fails at kd leaves kd, kc
    // and ky at -1.
    result.set = Pid_set {-1, -1, -1, -1, -1};
    Pid_set &s = result.set;
    // The lambda writes through references into result.set, so values stored before the read fails
    // stay visible to the test.
    result.error = error_of([&] { reader.get_pid_values_ex(key, level, s.kp, s.ki, s.kd, s.kc, s.ky); });
    return result;
}

} // namespace

// Registers the member-function pointer type so QTest can hold it in a data column and QFETCH can
// read it back.
Q_DECLARE_METATYPE(Level_read)

class TestDefaultCfgReader : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void revisions_are_read_data();
    void revisions_are_read();
    void each_level_reads_its_own_element_data();
    void each_level_reads_its_own_element();
    void missing_key_or_level_changes_nothing_data();
    void missing_key_or_level_changes_nothing();
    void missing_coefficient_keeps_the_ones_read_before_it();
    void coefficient_text_converts_data();
    void coefficient_text_converts();
    void first_of_duplicated_key_counts();
    void attribute_is_read_from_the_root_by_default();
    void reads_before_a_successful_open_are_refused_data();
    void reads_before_a_successful_open_are_refused();

private:
    // Made in init() before each test; open() writes its fixture here, so no test sees another
    // test's file.
    std::unique_ptr<QTemporaryDir> m_dir;
    Default_cfg_reader open(const QByteArray &content);
};

void TestDefaultCfgReader::init()
{
    // reset destroys the previous test's directory first, and QTemporaryDir removes it along with
    // its contents.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

Default_cfg_reader TestDefaultCfgReader::open(const QByteArray &content)
{
    // The reader is returned by value, so Default_cfg_reader has to be movable or copyable for
    // open() to compile.
    Default_cfg_reader reader;
    reader.init_ex(write_fixture(*m_dir, "limits.xml", content));
    return reader;
}

void TestDefaultCfgReader::revisions_are_read_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("position");

    // The text the getters raise when the attribute is absent. It is used as the expected value in
    // every row where no revision can be read.
    const QString missing = "attribute rev_firmware_min not found!";
    QTest::newRow("both present") << revisions << "20150601" << "20140915";
    QTest::newRow("only the pids section") << pids(portata_levels) << missing << missing;
    // A value that does not parse as an integer reads 0 instead of raising. The empty attribute on
    // position is present, so it also reads 0 and is not reported as missing.
    QTest::newRow("not a number reads 0")
        << QByteArray(" <firmware_full><version rev_firmware_min=\"2015-06\"/></firmware_full>\n"
                      " <mode><position rev_firmware_min=\"\"/></mode>\n")
        << "0" << "0";
    // 2147483648 is one past the largest 32-bit signed int, so it reads 0, while 2147483647 reads
    // as itself.
    QTest::newRow("beyond 32 bits reads 0")
        << QByteArray(" <firmware_full><version rev_firmware_min=\"2147483648\"/></firmware_full>\n"
                      " <mode><position rev_firmware_min=\"2147483647\"/></mode>\n")
        << "0" << "2147483647";
    // Only the first matching element is looked at. The first position has no attribute, so the
    // read fails even though the later sibling holds 3.
    QTest::newRow("first of duplicated elements counts")
        << QByteArray(" <firmware_full><version rev_firmware_min=\"1\"/><version rev_firmware_min=\"2\"/></firmware_full>\n"
                      " <mode><position/><position rev_firmware_min=\"3\"/></mode>\n")
        << "1" << missing;
    // Element and attribute names match case-sensitively, so neither Firmware_full nor
    // REV_FIRMWARE_MIN is found.
    QTest::newRow("names in other letter case are not found")
        << QByteArray(" <Firmware_full><version rev_firmware_min=\"1\"/></Firmware_full>\n"
                      " <mode><position REV_FIRMWARE_MIN=\"3\"/></mode>\n")
        << missing << missing;
    // Text inside version and an attribute one level too high on mode are both ignored; only an
    // attribute on the inner element counts.
    QTest::newRow("element text is not a revision")
        << QByteArray(" <firmware_full><version>20150601</version></firmware_full>\n"
                      " <mode rev_firmware_min=\"20140915\"><position/></mode>\n")
        << missing << missing;
}

void TestDefaultCfgReader::revisions_are_read()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, full);
    QFETCH(QString, position);

    Default_cfg_reader reader = open(limits_file(body));
    QString full_read;
    QString position_read;
    // Each getter runs in its own error_of call, so one failure does not hide the other. The
    // number is turned into text so it can be compared in the same column as an error message.
    const QString full_error = error_of([&] { full_read = QString::number(reader.get_firmware_full_rev_min_ex()); });
    const QString position_error = error_of([&] { position_read = QString::number(reader.get_mode_position_rev_min_ex()); });
    // The column holds either an error or a value. When error_of reports "<no error>", the value
    // read is compared instead.
    QCOMPARE(full_error == "<no error>" ? full_read : full_error, full);
    QCOMPARE(position_error == "<no error>" ? position_read : position_error, position);
}

void TestDefaultCfgReader::each_level_reads_its_own_element_data()
{
    QTest::addColumn<Level_read>("read");
    QTest::addColumn<float>("base");
    // The base is the level's leading digit in portata_levels. For slow, base 1 plus 0.1 through
    // 0.5 gives the expected 1.1 through 1.5.
    QTest::newRow("slow") << &Default_cfg_reader::get_pid_slow_values_ex << 1.0f;
    QTest::newRow("medium") << &Default_cfg_reader::get_pid_medium_values_ex << 2.0f;
    QTest::newRow("fast") << &Default_cfg_reader::get_pid_fast_values_ex << 3.0f;
    QTest::newRow("min_val") << &Default_cfg_reader::get_pid_min_values_ex << 4.0f;
    QTest::newRow("max_val") << &Default_cfg_reader::get_pid_max_values_ex << 5.0f;
}

void TestDefaultCfgReader::each_level_reads_its_own_element()
{
    QFETCH(Level_read, read);
    QFETCH(float, base);

    Default_cfg_reader reader = open(limits_file(revisions + pids(portata_levels)));
    Pid_set set;
    (reader.*read)("PORTATA", set.kp, set.ki, set.kd, set.kc, set.ky);
    // Writing base + 0.1f rather than a literal rounds both sides the same way; QCOMPARE on floats
    // also compares fuzzily.
    QCOMPARE(set.kp, base + 0.1f);
    QCOMPARE(set.ki, base + 0.2f);
    QCOMPARE(set.kd, base + 0.3f);
    QCOMPARE(set.kc, base + 0.4f);
    QCOMPARE(set.ky, base + 0.5f);
}

void TestDefaultCfgReader::missing_key_or_level_changes_nothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("level");
    QTest::newRow("unknown key") << "PRESSIONE_INTERNO_0_10" << "slow";
    // Keys are case-sensitive, so portata does not find PORTATA.
    QTest::newRow("key in other letter case") << "portata" << "slow";
    QTest::newRow("unknown level") << "PORTATA" << "turbo";
    // The key is taken as a single element name, not a path, so PORTATA/slow finds nothing.
    QTest::newRow("level one step too deep") << "PORTATA/slow" << "slow";
}

void TestDefaultCfgReader::missing_key_or_level_changes_nothing()
{
    QFETCH(QString, key);
    QFETCH(QString, level);

    Default_cfg_reader reader = open(limits_file(revisions + pids(portata_levels)));
    const Read_result result = read_level(reader, key, level);
    // Whether the key or the level is missing, the failure is reported as a missing kp, and no
    // field changes. Checking kp and ky covers the first and the last field.
    QCOMPARE(result.error, QStringLiteral("attribute kp not found!"));
    QCOMPARE(result.set.kp, -1.0f);
    QCOMPARE(result.set.ky, -1.0f);
}

void TestDefaultCfgReader::missing_coefficient_keeps_the_ones_read_before_it()
{
    Default_cfg_reader reader = open(limits_file(pids(
        "  <POSIZIONE><slow kp=\"0.5\" ki=\"0.25\" kc=\"1\" ky=\"2\"/></POSIZIONE>\n")));
    const Read_result result = read_level(reader, "POSIZIONE", "slow");
    // kd is absent, so reading stops there. kp and ki keep their values, while kd, kc and ky stay
    // at -1 even though kc and ky are present in the file.
    QCOMPARE(result.error, QStringLiteral("attribute kd not found!"));
    QCOMPARE(result.set.kp, 0.5f);
    QCOMPARE(result.set.ki, 0.25f);
    QCOMPARE(result.set.kd, -1.0f);
    QCOMPARE(result.set.kc, -1.0f);
    QCOMPARE(result.set.ky, -1.0f);
}

void TestDefaultCfgReader::coefficient_text_converts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("value");
    QTest::newRow("point decimal") << QByteArray("2.5") << 2.5f;
    QTest::newRow("exponent") << QByteArray("1e-5") << 1e-5f;
    // Blanks around the number are accepted.
    QTest::newRow("surrounding blanks") << QByteArray(" 0.75 ") << 0.75f;
    // A decimal comma does not parse, so the value reads 0.
    QTest::newRow("comma decimal reads 0") << QByteArray("2,5") << 0.0f;
    QTest::newRow("word reads 0") << QByteArray("fast") << 0.0f;
    QTest::newRow("empty reads 0") << QByteArray("") << 0.0f;
    // Values outside float range, and also nan and the infinities below, read 0 instead of an
    // overflowed or non-finite float.
    QTest::newRow("beyond float range reads 0") << QByteArray("1e39") << 0.0f;
    QTest::newRow("below float range reads 0") << QByteArray("-1e39") << 0.0f;
    QTest::newRow("nan reads 0") << QByteArray("nan") << 0.0f;
    QTest::newRow("inf reads 0") << QByteArray("inf") << 0.0f;
    QTest::newRow("-inf reads 0") << QByteArray("-inf") << 0.0f;
}

void TestDefaultCfgReader::coefficient_text_converts()
{
    QFETCH(QByteArray, text);
    QFETCH(float, value);

    // ki through ky are fixed at 7 and an unknown note attribute is added, so only kp varies and
    // the extra attribute is shown not to disturb the read.
    Default_cfg_reader reader = open(limits_file(pids(
        "  <PORTATA><fast kp=\"" + text + "\" ki=\"7\" kd=\"7\" kc=\"7\" ky=\"7\" note=\"extra\"/></PORTATA>\n")));
    const Read_result result = read_level(reader, "PORTATA", "fast");
    // A text that does not convert still raises no error. It reads 0, unlike a missing attribute,
    // which raises.
    QCOMPARE(result.error, QStringLiteral("<no error>"));
    QCOMPARE(result.set.kp, value);
    QCOMPARE(result.set.ky, 7.0f);
}

void TestDefaultCfgReader::first_of_duplicated_key_counts()
{
    Default_cfg_reader reader = open(limits_file(pids(
        "  <PORTATA><slow kp=\"1\" ki=\"1\" kd=\"1\" kc=\"1\" ky=\"1\"/></PORTATA>\n"
        "  <PORTATA><slow kp=\"9\" ki=\"9\" kd=\"9\" kc=\"9\" ky=\"9\"/>"
        "<fast kp=\"9\" ki=\"9\" kd=\"9\" kc=\"9\" ky=\"9\"/></PORTATA>\n")));
    // Only the first PORTATA element is searched. Its slow gives 1, and the fast that exists only
    // in the second PORTATA is not found.
    QCOMPARE(read_level(reader, "PORTATA", "slow").set.kp, 1.0f);
    QCOMPARE(read_level(reader, "PORTATA", "fast").error, QStringLiteral("attribute kp not found!"));
}

void TestDefaultCfgReader::attribute_is_read_from_the_root_by_default()
{
    // The file has no revision or pid data. Without an element argument, get_attribute_ex reads
    // from the root <limits>.
    Default_cfg_reader reader = open("<limits owner=\"plant 7\" blank=\"\"><pids/></limits>");
    QCOMPARE(reader.get_attribute_ex("owner"), QStringLiteral("plant 7"));
    // An empty attribute is found and returns an empty string, unlike a missing one.
    QCOMPARE(reader.get_attribute_ex("blank"), QString(""));
    QCOMPARE(error_of([&] { reader.get_attribute_ex("Owner"); }), QStringLiteral("attribute Owner not found!"));

    // A default-constructed QDomElement is null. Passing it makes the lookup fail as missing
    // instead of falling back to the root.
    QDomElement missing;
    QCOMPARE(error_of([&] { reader.get_attribute_ex("owner", &missing); }), QStringLiteral("attribute owner not found!"));
}

void TestDefaultCfgReader::reads_before_a_successful_open_are_refused_data()
{
    QTest::addColumn<bool>("open_attempted");
    QTest::newRow("never opened") << false;
    QTest::newRow("open failed") << true;
}

void TestDefaultCfgReader::reads_before_a_successful_open_are_refused()
{
    QFETCH(bool, open_attempted);

    Default_cfg_reader reader;
    // init_ex on a file that does not exist; error_of absorbs the failure so the reads below can
    // still be checked.
    if (open_attempted)
        error_of([&] { reader.init_ex(m_dir->filePath("absent.xml")); });

    // Every getter must raise this same message until an open succeeds, whether or not an open was
    // tried.
    const QString message = "Run_Info is not initialized!";
    Pid_set set;
    QCOMPARE(error_of([&] { reader.get_attribute_ex("kp"); }), message);
    QCOMPARE(error_of([&] { reader.get_firmware_full_rev_min_ex(); }), message);
    QCOMPARE(error_of([&] { reader.get_mode_position_rev_min_ex(); }), message);
    QCOMPARE(error_of([&] { reader.get_pid_medium_values_ex("PORTATA", set.kp, set.ki, set.kd, set.kc, set.ky); }),
             message);
}

// Generates a main that runs the tests without a GUI application. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDefaultCfgReader)
#include "test_default_cfg_reader.moc"
