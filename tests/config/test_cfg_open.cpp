// Opening and parsing, shared by the limits reader, the configuration file
// and the help reader: each row names the reader it drives.
#include "cfg_fixture.h"

#include "Cfg_document.h"
#include "Default_cfg_reader.h"
#include "Help_file_reader.h"
#include "User_cfg_file.h"

#include <QStringList>
#include <QtTest>

#include <ctime>
#include <sys/resource.h>

namespace {

// One document that each of the three readers can read something from.
QByteArray document_with_root(const QByteArray &root)
{
    // Each reader finds its probe in its own section: the limits reader's is the rev_firmware_min
    // attribute under firmware_full, the configuration file's is parameters/mode, and the help
    // reader's is general. The root element takes whatever name the caller passes, which is what
    // any_root_name_is_read varies.
    return "<?xml version=\"1.0\"?>\n<" + root + ">\n"
           " <firmware_full><version rev_firmware_min=\"20150601\"/></firmware_full>\n"
           " <parameters><mode>PORTATA</mode></parameters>\n"
           " <general>Welcome</general>\n"
           "</" + root + ">\n";
}

// The three readers side by side, driven by the name of one of them.
struct Readers
{
    // Every test builds a fresh Readers, so only the reader named by kind is ever initialized; the
    // other two stay unused.
    Default_cfg_reader limits;
    User_cfg_file config;
    Help_file_reader help;

    // The limits reader takes one joined path, while the other two take a prefix and a name.
    // Passing "" as dir with the full path as name makes all three open the same file.
    void init_ex(const QString &kind, const QString &dir, const QString &name)
    {
        // Every kind but "limits" and "config", "help" included, drives the help reader.
        if (kind == "limits")
            limits.init_ex(dir + name);
        else if (kind == "config")
            config.init_ex(dir, name);
        else
            help.init_ex(dir, name);
    }

    // What the reader answers for its probe value; the error text if it refuses.
    QString probe(const QString &kind)
    {
        // The getter stores into value only when it does not throw. error_of then returns "<no
        // error>", or else the exception text, so a single string carries either outcome for
        // QCOMPARE.
        QString value;
        const QString error = error_of([&] {
            if (kind == "limits")
                value = QString::number(limits.get_firmware_full_rev_min_ex());
            else if (kind == "config")
                value = config.get_mode_ex();
            else
                value = help.get_general_ex();
        });
        return error == "<no error>" ? value : error;
    }
};

// These are the values document_with_root plants. The limits reader returns 20150601 as a number,
// and probe formats it back with QString::number, so the string comparison holds.
QString probe_value(const QString &kind)
{
    if (kind == "limits")
        return "20150601";
    if (kind == "config")
        return "PORTATA";
    return "Welcome";
}

// After a failed init_ex, the limits reader and the configuration file refuse their getters with
// "Run_Info is not initialized!". The help reader's getter instead repeats the opening message
// with the name it tried, even when the failure was a parse error.
QString not_initialized_message(const QString &kind, const QString &tried_name)
{
    return kind == "help" ? opening_failed(tried_name) : QStringLiteral("Run_Info is not initialized!");
}

// The data functions loop over these names, so their order is the row order in the test output.
const QStringList kinds = {"limits", "config", "help"};

// Filled by capture_trace while only_the_limits_reader_traces has it installed. It is global
// because a Qt message handler is a plain function with no context pointer.
QStringList trace_lines;

// Every message type is kept alike, so debug, info and warning output from a reader all count as
// trace lines.
void capture_trace(QtMsgType, const QMessageLogContext &, const QString &message)
{
    trace_lines << message;
}

// ru_maxrss is the process's peak resident size in kilobytes on Linux, and it never falls. A
// before/after difference therefore shows only how far a parse raised the peak above every earlier
// one; a parse that stays under an earlier peak shows 0.
long peak_rss_kb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// lol0 is "lol" and each lolN holds ten references to lol(N-1). lol9 thus expands to 10^9 copies
// of "lol", 3 * 10^9 characters, from a file of under 1 KB.
QByteArray billion_laughs()
{
    QByteArray doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol0 \"lol\">\n";
    // Nine declarations, lol1 to lol9, each with exactly ten references to the level below.
    for (int i = 1; i <= 9; ++i) {
        doc += " <!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            doc += "&lol" + QByteArray::number(i - 1) + ";";
        doc += "\">\n";
    }
    return doc + "]>\n<lolz>&lol9;</lolz>\n";
}

// One large entity referenced many times: no nesting, yet gigabytes once expanded.
QByteArray quadratic_blowup()
{
    // A 50000-character entity referenced 50000 times expands to 2.5 * 10^9 characters, from a
    // file of about 200 KB (50000 bytes of entity plus 150000 bytes of references).
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE q [ <!ENTITY a \"" + QByteArray(50000, 'A')
           + "\"> ]>\n<q>" + QByteArray("&a;").repeated(50000) + "</q>\n";
}

QByteArray nested(int levels, bool closed)
{
    // With closed false the document is not well-formed, so it must end in the parse error
    // whatever limit is met first.
    return QByteArray("<a>").repeated(levels) + (closed ? QByteArray("</a>").repeated(levels) : QByteArray());
}

// An element with a fault early on, then deep nesting: 4000 levels fit under
// the size limit, 25000 overflow Qt 5's stack.
QByteArray nested_after(const QByteArray &start_tag, const QByteArray &fault, int levels)
{
    // The closing "</r>" matches the start tag, so the fault is the document's only problem; it
    // may also sit inside start_tag itself, as with the duplicate-attribute row, which passes an
    // empty fault.
    return start_tag + fault + nested(levels, true) + "</r>";
}

// A 10 KB file that expands into two and a half million elements.
QByteArray entity_of_elements_after(const QByteArray &prolog)
{
    // The entity holds 1000 empty a elements (4000 bytes) and is referenced 2500 times, giving 2.5
    // million elements. The prolog goes before the DOCTYPE, so an XML declaration or a comment can
    // carry the early fault.
    return prolog + "<!DOCTYPE r [ <!ENTITY e \"" + QByteArray("<a/>").repeated(1000) + "\"> ]>\n<r>"
           + QByteArray("&e;").repeated(2500) + "</r>\n";
}

QByteArray many_attributes(int count)
{
    // The names a0 to a(count-1) are all distinct, so the tag is well-formed and only its size
    // tells. At 60000 attributes of up to 11 bytes each, that is about 600 KB in one tag.
    QByteArray tag = "<r";
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "=\"1\"";
    return tag + "/>";
}

QByteArray many_declared_attributes(int count)
{
    // Declares count optional CDATA attributes for r, while r itself carries none, so only the
    // length of the declaration counts.
    QByteArray list = "<!DOCTYPE r [<!ATTLIST r";
    for (int i = 0; i < count; ++i)
        list += " a" + QByteArray::number(i) + " CDATA #IMPLIED";
    return list + ">]>\n<r/>";
}

// A file of about size bytes: one ATTLIST giving element a the default
// attributes, then as many empty a elements as fit, each taking them all.
QByteArray declared_defaults_applied(int size, const QByteArray &defaults)
{
    // The space left after head and tail is divided by 4, the size of "<a/>", and rounded down, so
    // the file never exceeds size. Example: a 16000-character default makes a head of about 16030
    // bytes, which in 32 KB leaves room for about 4180 elements, or some 67 million default
    // characters once applied.
    const QByteArray head = "<!DOCTYPE r [<!ATTLIST a " + defaults + ">]>\n<r>";
    const QByteArray tail = "</r>\n";
    return head + QByteArray("<a/>").repeated((size - head.size() - tail.size()) / 4) + tail;
}

QByteArray many_defaults(int count)
{
    // Each attribute, a0 to a(count-1), gets the default "v", so every a element gains count
    // attributes once defaults are applied.
    QByteArray defaults;
    for (int i = 0; i < count; ++i)
        defaults += " a" + QByteArray::number(i) + " CDATA \"v\"";
    return defaults;
}

QByteArray one_long_default(int length)
{
    // A single attribute x whose default is length copies of 'v': one declaration, yet each
    // element that takes it carries the whole value.
    return "x CDATA \"" + QByteArray(length, 'v') + "\"";
}

// Distinct attribute names, shortest first.
QByteArray attribute_name(int i)
{
    // first holds the 53 characters that may start a name, and rest adds digits, '-' and '.' for
    // 65. For i below 53 the name is a single character; otherwise i/53 follows in base 65, least
    // significant digit first. Example: i = 53 gives 'a' from 53 % 53 = 0, then rest[1] = 'b', so
    // the name is "ab".
    static const QByteArray first = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
    static const QByteArray rest = first + "0123456789-.";
    QByteArray name(1, first.at(i % first.size()));
    for (int n = i / first.size(); n > 0; n /= rest.size())
        name += rest.at(n % rest.size());
    return name;
}

// CPU time of this thread: what the reader itself spends, which a busy
// machine does not stretch as it stretches the time on the clock.
qint64 thread_cpu_ms()
{
    // CLOCK_THREAD_CPUTIME_ID counts only time this thread actually ran, so time spent waiting for
    // the scheduler is left out; nanoseconds are truncated to whole milliseconds.
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A help file of exactly size bytes whose root tag holds as many empty
// attributes as fit: the slowest kind of file of that size to read.
QByteArray attribute_heavy_help(qint64 size)
{
    // The loop stops before an attribute would push the document past size. The gap that remains,
    // shorter than one attribute, is filled with blanks before ">", which XML allows inside a tag,
    // so the result is exactly size bytes.
    const QByteArray tail = "><general>Welcome</general></r>";
    QByteArray doc = "<r";
    for (int i = 0;; ++i) {
        const QByteArray attribute = " " + attribute_name(i) + "=\"\"";
        if (doc.size() + attribute.size() + tail.size() > size)
            break;
        doc += attribute;
    }
    return doc + QByteArray(size - doc.size() - tail.size(), ' ') + tail;
}

} // namespace

class TestCfgOpen : public QObject
{
    Q_OBJECT

private slots:
    void unopenable_or_unparsable_file_is_refused_data();
    void unopenable_or_unparsable_file_is_refused();
    void any_root_name_is_read_data();
    void any_root_name_is_read();
    void prefix_is_joined_to_the_name_without_separator_data();
    void prefix_is_joined_to_the_name_without_separator();
    void unreadable_file_is_refused_data();
    void unreadable_file_is_refused();
    void failed_open_then_good_one_reads_the_good_file_data();
    void failed_open_then_good_one_reads_the_good_file();
    void failed_reopen_keeps_the_document_already_read_data();
    void failed_reopen_keeps_the_document_already_read();
    void message_shows_non_latin1_characters_as_question_marks();
    void only_the_limits_reader_traces_data();
    void only_the_limits_reader_traces();
    void hostile_document_ends_in_the_parse_error_data();
    void hostile_document_ends_in_the_parse_error();
    void harmless_doctype_and_moderate_nesting_still_parse_data();
    void harmless_doctype_and_moderate_nesting_still_parse();
    void file_filling_a_limit_is_read_in_time_data();
    void file_filling_a_limit_is_read_in_time();
};

// "missing" creates nothing and "folder" puts a directory at the path, and both count as failures
// to open. Any regular file, even an empty one, opens and then fails to parse.
void TestCfgOpen::unopenable_or_unparsable_file_is_refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("setup"); // missing, folder or file
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("parse_error");

    for (const QString &kind : kinds) {
        const QByteArray k = kind.toLatin1();
        QTest::newRow(k + ": missing file") << kind << "missing" << QByteArray() << false;
        QTest::newRow(k + ": folder as the file") << kind << "folder" << QByteArray() << false;
        QTest::newRow(k + ": empty file") << kind << "file" << QByteArray() << true;
        QTest::newRow(k + ": text without element") << kind << "file" << QByteArray("just some words\n") << true;
        QTest::newRow(k + ": unclosed element") << kind << "file" << QByteArray("<root><mode>PORTATA</root>") << true;
    }
}

void TestCfgOpen::unopenable_or_unparsable_file_is_refused()
{
    QFETCH(QString, kind);
    QFETCH(QString, setup);
    QFETCH(QByteArray, content);
    QFETCH(bool, parse_error);

    QTemporaryDir dir;
    const QString path = dir.filePath("cfg.xml");
    // A directory where the file should be: opening it for reading fails, giving the opening
    // message rather than the parsing one.
    if (setup == "folder")
        QVERIFY(QDir().mkdir(path));
    else if (setup == "file")
        QVERIFY(!write_fixture(dir, "cfg.xml", content).isEmpty());

    Readers readers;
    // Both messages carry the path exactly as passed, since dir is "" and name is the full path.
    const QString expected = parse_error ? parsing_failed(path) : opening_failed(path);
    QCOMPARE(error_of([&] { readers.init_ex(kind, "", path); }), expected);
    // The refused init_ex must leave the reader without a document, which the probe shows through
    // the not-initialized answer.
    QCOMPARE(readers.probe(kind), not_initialized_message(kind, path));
}

void TestCfgOpen::any_root_name_is_read_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("root");
    for (const QString &kind : kinds) {
        const QByteArray k = kind.toLatin1();
        QTest::newRow(k + ": root named like a section") << kind << QByteArray("settings");
        QTest::newRow(k + ": root with an arbitrary name") << kind << QByteArray("Anything_At_All");
    }
}

void TestCfgOpen::any_root_name_is_read()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, root);

    QTemporaryDir dir;
    const QString path = write_fixture(dir, "cfg.xml", document_with_root(root));
    Readers readers;
    readers.init_ex(kind, "", path);
    QCOMPARE(readers.probe(kind), probe_value(kind));
}

void TestCfgOpen::prefix_is_joined_to_the_name_without_separator_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("file_exists");
    for (const QString &kind : kinds) {
        const QByteArray k = kind.toLatin1();
        QTest::newRow(k + ": joined name exists") << kind << true;
        QTest::newRow(k + ": joined name reported when missing") << kind << false;
    }
}

// The folder "site_" holds a decoy valve.xml whose content has none of the probe values. A reader
// that put a separator between prefix and name would open the decoy and fail the probe, and in the
// missing case it would report a different path.
void TestCfgOpen::prefix_is_joined_to_the_name_without_separator()
{
    QFETCH(QString, kind);
    QFETCH(bool, file_exists);

    QTemporaryDir dir;
    // "<dir>/site_" + "valve.xml" is the file "<dir>/site_valve.xml".
    QVERIFY(QDir().mkdir(dir.filePath("site_")));
    write_fixture(dir, "site_/valve.xml", "<wrong/>");
    if (file_exists)
        write_fixture(dir, "site_valve.xml", document_with_root("root"));

    Readers readers;
    const QString prefix = dir.filePath("site_");
    const QString error = error_of([&] { readers.init_ex(kind, prefix, "valve.xml"); });
    if (file_exists) {
        QCOMPARE(error, QStringLiteral("<no error>"));
        QCOMPARE(readers.probe(kind), probe_value(kind));
    } else {
        // The message names the plain concatenation "<dir>/site_valve.xml".
        QCOMPARE(error, opening_failed(dir.filePath("site_valve.xml")));
    }
}

void TestCfgOpen::unreadable_file_is_refused_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString &kind : kinds)
        QTest::newRow(kind.toLatin1()) << kind;
}

void TestCfgOpen::unreadable_file_is_refused()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    const QString path = write_fixture(dir, "locked.xml", document_with_root("root"));
    // Clears every permission bit. Root still reads the file, so the test opens it itself and
    // skips rather than report a false failure.
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    QFile check(path);
    if (check.open(QIODevice::ReadOnly))
        QSKIP("read permission cannot be denied here (running as root): the file still opens");

    Readers readers;
    QCOMPARE(error_of([&] { readers.init_ex(kind, "", path); }), opening_failed(path));
    QCOMPARE(readers.probe(kind), not_initialized_message(kind, path));
}

void TestCfgOpen::failed_open_then_good_one_reads_the_good_file_data()
{
    unreadable_file_is_refused_data();
}

// Checks that a failed open leaves no state behind that would stop a later init_ex from reading a
// good file.
void TestCfgOpen::failed_open_then_good_one_reads_the_good_file()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    const QString good = write_fixture(dir, "good.xml", document_with_root("root"));
    Readers readers;
    QVERIFY(error_of([&] { readers.init_ex(kind, "", dir.filePath("absent.xml")); }) != "<no error>");
    QCOMPARE(error_of([&] { readers.init_ex(kind, "", good); }), QStringLiteral("<no error>"));
    QCOMPARE(readers.probe(kind), probe_value(kind));
}

void TestCfgOpen::failed_reopen_keeps_the_document_already_read_data()
{
    unreadable_file_is_refused_data();
}

void TestCfgOpen::failed_reopen_keeps_the_document_already_read()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    const QString good = write_fixture(dir, "good.xml", document_with_root("root"));
    // An unclosed element: the file opens but fails to parse.
    const QString broken = write_fixture(dir, "broken.xml", "<root><general>half");
    Readers readers;
    readers.init_ex(kind, "", good);
    QCOMPARE(error_of([&] { readers.init_ex(kind, "", broken); }), parsing_failed(broken));
    // The failed reopen keeps the first file's document, so the probe still answers the good
    // file's value.
    QCOMPARE(readers.probe(kind), probe_value(kind));
}

void TestCfgOpen::message_shows_non_latin1_characters_as_question_marks()
{
    QTemporaryDir dir;
    // e-acute is Latin-1; the euro sign and an emoji (two UTF-16 units) are not.
    const QString name = QString::fromUtf8("caf\xc3\xa9_\xe2\x82\xac_\xf0\x9f\x98\x80.xml");
    Default_cfg_reader reader;
    try {
        reader.init_ex(dir.filePath(name));
        QFAIL("opening a missing file succeeded");
    } catch (const std::runtime_error &e) {
        // é (byte 0xE9) survives in Latin-1, while the euro sign and the emoji each become a
        // single '?', even though the emoji is two UTF-16 units. The folder part is converted with
        // toUtf8, which matches Latin-1 only while the temporary path is ASCII.
        const QByteArray expected = "Opening cfg file " + dir.path().toUtf8() + "/caf\xe9_?_?.xml failed!";
        QCOMPARE(QByteArray(e.what()), expected);
    }
}

void TestCfgOpen::only_the_limits_reader_traces_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("expected");
    // These are the lines expected from the failed open, the good open and the probe together, for
    // the limits reader only.
    QTest::newRow("limits") << "limits" << QStringList {"Default_cfg_reader::init_ex()", "Default_cfg_reader::init_ex()"};
    QTest::newRow("config") << "config" << QStringList();
    QTest::newRow("help") << "help" << QStringList();
}

void TestCfgOpen::only_the_limits_reader_traces()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    const QString good = write_fixture(dir, "good.xml", document_with_root("root"));
    Readers readers;
    trace_lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture_trace);
    error_of([&] { readers.init_ex(kind, "", dir.filePath("absent.xml")); });
    readers.init_ex(kind, "", good);
    readers.probe(kind);
    // The previous handler comes back before QCOMPARE, so failure reports are printed as usual.
    qInstallMessageHandler(previous);
    QCOMPARE(trace_lines, expected);
}

void TestCfgOpen::hostile_document_ends_in_the_parse_error_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("limits: billion laughs") << "limits" << billion_laughs();
    QTest::newRow("config: one entity repeated into gigabytes") << "config" << quadratic_blowup();
    QTest::newRow("help: 100000 nested levels, closed") << "help" << nested(100000, true);
    QTest::newRow("limits: 100000 nested levels, never closed") << "limits" << nested(100000, false);
    // This is well-formed, yet it must fail. Rows elsewhere accept 50 levels, so the readers limit
    // depth somewhere between 50 and 4000.
    QTest::newRow("config: 4000 nested levels, closed") << "config" << nested(4000, true);

    // Each of these holds, early on, something that one XML reader refuses
    // and another reads past; the DOM parser must never be handed the rest.
    QTest::newRow("help: undeclared prefix, then 25000 levels")
        << "help" << nested_after("<r>", "<p:x/>", 25000);
    QTest::newRow("config: undeclared prefix, then 4000 levels")
        << "config" << nested_after("<r>", "<p:x/>", 4000);
    QTest::newRow("config: XML 1.1, then an entity of elements expanded")
        << "config" << entity_of_elements_after("<?xml version=\"1.1\"?>\n");
    QTest::newRow("limits: control character in a comment, then an entity of elements expanded")
        << "limits" << entity_of_elements_after("<!-- \x01 -->\n");
    QTest::newRow("help: NUL in a comment, then an entity of elements expanded")
        << "help" << entity_of_elements_after(QByteArray("<!-- \0 -->\n", 11));
    QTest::newRow("config: bad UTF-8 in a comment, then an entity of elements expanded")
        << "config" << entity_of_elements_after("<!-- caf\xe9 -->\n");
    QTest::newRow("limits: unknown encoding, then an entity of elements expanded")
        << "limits" << entity_of_elements_after("<?xml version=\"1.0\" encoding=\"no-such-encoding\"?>\n");
    QTest::newRow("help: duplicate attribute, then 4000 levels")
        << "help" << nested_after("<r a=\"1\" a=\"2\">", "", 4000);
    QTest::newRow("limits: undeclared entity, then 4000 levels")
        << "limits" << nested_after("<r>", "&undeclared;", 4000);
    QTest::newRow("config: control character, then 4000 levels")
        << "config" << nested_after("<r>", "\x02", 4000);
    QTest::newRow("help: NUL, then 4000 levels") << "help" << nested_after("<r>", QByteArray(1, '\0'), 4000);
    QTest::newRow("limits: bad UTF-8, then 4000 levels") << "limits" << nested_after("<r>", "\xff\xfe", 4000);

    // The reader takes time with the square of the attributes in one tag or declaration.
    QTest::newRow("limits: 60000 attributes on one element") << "limits" << many_attributes(60000);
    QTest::newRow("help: 60000 attributes declared in one ATTLIST") << "help" << many_declared_attributes(60000);

    // Default attributes declared once are copied into every element.
    for (const QString &kind : kinds) {
        const QByteArray k = kind.toLatin1();
        QTest::newRow(k + ": 32 KB, 1000 defaults on each of 4000 elements")
            << kind << declared_defaults_applied(32 * 1024, many_defaults(1000));
        QTest::newRow(k + ": 8 KB, 250 defaults on each of 1000 elements")
            << kind << declared_defaults_applied(8 * 1024, many_defaults(250));
        QTest::newRow(k + ": 32 KB, one 16000-character default on each of 4000 elements")
            << kind << declared_defaults_applied(32 * 1024, one_long_default(16000));
    }
}

// CPU time and peak memory are measured around init_ex alone, and qInfo logs them even on success,
// so each row shows how much margin it has under the bounds.
void TestCfgOpen::hostile_document_ends_in_the_parse_error()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    const QString path = write_fixture(dir, "hostile.xml", content);
    Readers readers;
    const long rss_before = peak_rss_kb();
    const qint64 cpu_before = thread_cpu_ms();
    const QString error = error_of([&] { readers.init_ex(kind, "", path); });
    const qint64 cpu_ms = thread_cpu_ms() - cpu_before;
    const long rss_growth_kb = peak_rss_kb() - rss_before;
    qInfo("%s: %lld ms of CPU, peak memory growth %ld KB", QTest::currentDataTag(),
          static_cast<long long>(cpu_ms), rss_growth_kb);

    // The file opens, so refusing its content must give the parsing message, never the opening
    // one.
    QCOMPARE(error, parsing_failed(path));
    QVERIFY2(cpu_ms < 1000, "took too long");
    // 50 * 1024 KB is 50 MB of growth in peak resident size.
    QVERIFY2(rss_growth_kb < 50 * 1024, "used too much memory");
}

void TestCfgOpen::harmless_doctype_and_moderate_nesting_still_parse_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("general");

    const QString welcome = "Welcome";
    const QByteArray body = "<root><general>Welcome</general></root>";
    QTest::newRow("doctype without entities")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE root>\n<root><general>Welcome</general></root>") << welcome;
    QTest::newRow("doctype with element and attribute declarations")
        << QByteArray("<!DOCTYPE root [\n <!ELEMENT root ANY>\n <!ATTLIST root lang CDATA #IMPLIED>\n]>\n" + body)
        << welcome;
    QTest::newRow("doctype with attribute defaults, applied")
        << QByteArray("<!DOCTYPE root [\n <!ATTLIST general lang CDATA \"en\" kind (plain|rich) \"plain\">\n]>\n"
                      + body)
        << welcome;
    // 40 defaults on 200 elements make 8000 attributes, below the 10000 that the file_filling rows
    // show to be the most accepted.
    QTest::newRow("attribute defaults on 200 elements")
        << QByteArray("<!DOCTYPE root [<!ATTLIST a " + many_defaults(40) + ">]>\n<root>"
                      + QByteArray("<a/>").repeated(200) + "<general>Welcome</general></root>")
        << welcome;
    // help.dtd does not exist in the temporary folder, so the parse must succeed without reading
    // the external DTD.
    QTest::newRow("doctype naming an external DTD")
        << QByteArray("<!DOCTYPE root SYSTEM \"help.dtd\">\n" + body) << welcome;
    // general's text sits 50 levels down inside nested a elements, and get_general_ex must still
    // return "Welcome".
    QTest::newRow("help text 50 levels down")
        << QByteArray("<root><general>" + nested(50, false) + "Welcome" + QByteArray("</a>").repeated(50)
                      + "</general></root>")
        << welcome;
    // A comment that splits the text must leave its two parts joined as "Welcome".
    QTest::newRow("comments before the root and inside the text")
        << QByteArray("<!-- help texts -->\n<root><!-- first --><general>Wel<!-- split -->come</general></root>")
        << welcome;
    // The DOCTYPE inside the note's CDATA is plain text, and general's CDATA keeps "&" and
    // "<more>" literal, joined to the text before it.
    QTest::newRow("CDATA, one quoting an entity declaration")
        << QByteArray("<root><note><![CDATA[<!DOCTYPE x [<!ENTITY a \"b\">]>]]></note>"
                      "<general>Wel<![CDATA[come & <more>]]></general></root>")
        << "Welcome & <more>";
    QTest::newRow("undeclared namespace prefixes")
        << QByteArray("<root><p:note x:lang=\"en\">aside</p:note><general>Welcome</general></root>") << welcome;
    QTest::newRow("processing instructions")
        << QByteArray("<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"help.xsl\"?>\n"
                      "<root><?editor hint?><general>Welcome</general></root>")
        << welcome;
    // &#99; is 'c' and &#x6d; is 'm', while &amp;, &lt; and &gt; give the literal characters, so
    // the result spells an entity declaration without being one.
    QTest::newRow("predefined and character references")
        << QByteArray("<root><general>Wel&#99;o&#x6d;e &amp; &lt;!ENTITY&gt;</general></root>")
        << "Welcome & <!ENTITY>";
    // Under the ISO-8859-1 declaration, byte 0xE9 must be read as é; the expected string builds
    // that same character from UTF-8.
    QTest::newRow("Latin-1 encoding declaration")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<root><general>Caf\xe9</general></root>")
        << QString::fromUtf8("Caf\xc3\xa9");
    QTest::newRow("UTF-8 byte-order mark")
        << QByteArray("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<root><general>Caf\xc3\xa9</general></root>")
        << QString::fromUtf8("Caf\xc3\xa9");
    // widened turns each Latin-1 byte into one little-endian 16-bit unit after the FF FE
    // byte-order mark.
    QTest::newRow("UTF-16 with byte-order mark")
        << widened("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<root><general>Caf\xe9</general></root>", 2,
                   false, true)
        << QString::fromUtf8("Caf\xc3\xa9");
}

void TestCfgOpen::harmless_doctype_and_moderate_nesting_still_parse()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, general);

    QTemporaryDir dir;
    const QString path = write_fixture(dir, "help.xml", content);
    Help_file_reader help;
    QCOMPARE(error_of([&] { help.init_ex("", path); }), QStringLiteral("<no error>"));
    QCOMPARE(help.get_general_ex(), general);
}

void TestCfgOpen::file_filling_a_limit_is_read_in_time_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");

    // An attribute-heavy help file of exactly cfg_document::max_file_size bytes: the slowest file
    // the size limit lets through.
    const QByteArray at_limit = attribute_heavy_help(cfg_document::max_file_size);
    QTest::newRow("attribute-heavy, at the limit") << at_limit << "<no error>";
    // A trailing "\n" after the root is legal whitespace, so only the extra byte of size can make
    // this file fail.
    QTest::newRow("one byte over the limit") << QByteArray(at_limit + "\n") << "parsing";

    // 1000 defaults on each of ten elements fill the attribute budget.
    const QByteArray defaults = "<!DOCTYPE r [<!ATTLIST a " + many_defaults(1000) + ">]>\n<r>"
                                + QByteArray("<a/>").repeated(10);
    QTest::newRow("10000 attributes from defaults")
        << QByteArray(defaults + "<general>Welcome</general></r>") << "<no error>";
    // One more attribute, on general, makes 10001, which must be refused.
    QTest::newRow("one attribute more") << QByteArray(defaults + "<general x=\"\">Welcome</general></r>") << "parsing";
}

// A limit must leave the slowest file it lets through quick to read.
void TestCfgOpen::file_filling_a_limit_is_read_in_time()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString path = write_fixture(dir, "help.xml", content);
    Help_file_reader help;
    const qint64 cpu_before = thread_cpu_ms();
    const QString outcome = error_of([&] { help.init_ex("", path); });
    const qint64 cpu_ms = thread_cpu_ms() - cpu_before;
    qInfo("%s: %lld ms of CPU", QTest::currentDataTag(), static_cast<long long>(cpu_ms));

    // "parsing" stands for the parsing message with this file's path; any other value is the exact
    // text expected.
    QCOMPARE(outcome, error == "parsing" ? parsing_failed(path) : error);
    if (error == "<no error>")
        QCOMPARE(help.get_general_ex(), QStringLiteral("Welcome"));
    // The same 1-second CPU bound holds for files that are accepted, so a limit cannot let through
    // a file that is too slow to read.
    QVERIFY2(cpu_ms < 1000, "took too long");
}

QTEST_GUILESS_MAIN(TestCfgOpen)
#include "test_cfg_open.moc"
