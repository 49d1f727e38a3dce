/*
 * Checks Help_file_reader, which loads a help XML file from a directory prefix and a file name and
 * returns texts by section and key. texts_are_read_by_key writes help_file into a temporary
 * directory and reads one text per row through read(), which maps a Section to the matching
 * getter. reads_name_the_file_that_failed calls init_ex on each listed file name in turn. Every
 * getter must then fail with the opening_failed message for the last file tried, or succeed when
 * that last file opened.
 */
#include "cfg_fixture.h"

#include "Help_file_reader.h"

#include <QtTest>

namespace {

// <mode> mixes a child element, an empty <br/> and a CDATA section, and <feedback> keeps leading
// and trailing whitespace. Together they show how element text is joined. The second <reference>
// under parameters checks that the first one wins, and the password text holds a two-byte UTF-8
// sequence that matches the declared encoding.
const QByteArray help_file =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<aiuto>\n"
    " <general>The program as a whole.</general>\n"
    " <parameters>\n"
    "  <reference>Set-point signal.</reference>\n"
    "  <read_send_all>Parameters, read and sent.</read_send_all>\n"
    "  <mode>Choose <b>one</b> mode:<br/> flow<![CDATA[ & <pressure>]]>.</mode>\n"
    "  <feedback>\n   Indented text, kept as written.\n  </feedback>\n"
    "  <reference>A second reference, never shown.</reference>\n"
    " </parameters>\n"
    " <settings>\n"
    "  <reference>Set-point range.</reference>\n"
    "  <read_send_all>Settings, read and sent.</read_send_all>\n"
    "  <password>Perch\xc3\xa9 una password.</password>\n"
    " </settings>\n"
    "</aiuto>\n";

// Selects which getter read() calls; the general text takes no key.
enum class Section { general, parameters, settings };

QString read(Help_file_reader &help, Section section, const QString &key)
{
    switch (section) {
    case Section::general:
        return help.get_general_ex();
    case Section::parameters:
        return help.get_parameters_help_ex(key);
    case Section::settings:
        return help.get_settings_help_ex(key);
    }
    // Reached only with a value outside the enum, and returns an empty string.
    return QString();
}

} // namespace

// Lets a Section be stored in a QTest data column.
Q_DECLARE_METATYPE(Section)

class TestHelpFileReader : public QObject
{
    Q_OBJECT

private slots:
    void texts_are_read_by_key_data();
    void texts_are_read_by_key();
    void reads_name_the_file_that_failed_data();
    void reads_name_the_file_that_failed();
};

void TestHelpFileReader::texts_are_read_by_key_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");

    QTest::newRow("general") << Section::general << "" << "The program as a whole.";
    QTest::newRow("reference of the parameters") << Section::parameters << "reference" << "Set-point signal.";
    QTest::newRow("reference of the settings") << Section::settings << "reference" << "Set-point range.";
    QTest::newRow("read_send_all of the parameters") << Section::parameters << "read_send_all" << "Parameters, read and sent.";
    QTest::newRow("read_send_all of the settings") << Section::settings << "read_send_all" << "Settings, read and sent.";
    // Tags are dropped and the text pieces are joined in order, with the CDATA text taken
    // literally. "mode:<br/> flow" therefore becomes "mode: flow".
    QTest::newRow("nested markup joined") << Section::parameters << "mode" << "Choose one mode: flow & <pressure>.";
    QTest::newRow("blanks and line breaks kept") << Section::parameters << "feedback"
                                                 << "\n   Indented text, kept as written.\n  ";
    QTest::newRow("UTF-8 text") << Section::settings << "password" << QString::fromUtf8("Perch\xc3\xa9 una password.");
    // A key the file lacks gives an empty string, not an error.
    QTest::newRow("key the file lacks") << Section::settings << "powersafe" << "";
    // mode exists only under parameters, so the settings lookup does not see it.
    QTest::newRow("key of the other section") << Section::settings << "mode" << "";
}

void TestHelpFileReader::texts_are_read_by_key()
{
    QFETCH(Section, section);
    QFETCH(QString, key);
    QFETCH(QString, text);

    QTemporaryDir dir;
    write_fixture(dir, "VQxKConfigurator_help_it.xml", help_file);
    Help_file_reader help;
    // The prefix ends in a slash, and the file name is appended to it.
    help.init_ex(dir.path() + "/", "VQxKConfigurator_help_it.xml");
    QCOMPARE(read(help, section, key), text);
}

void TestHelpFileReader::reads_name_the_file_that_failed_data()
{
    QTest::addColumn<QStringList>("attempts"); // file names tried in turn
    QTest::addColumn<QString>("named");        // "" when the reads succeed

    QTest::newRow("never opened") << QStringList() << "";
    QTest::newRow("missing file") << QStringList {"absent.xml"} << "absent.xml";
    QTest::newRow("not XML") << QStringList {"broken.xml"} << "broken.xml";
    QTest::newRow("broken language file, then missing English")
        << QStringList {"broken.xml", "absent_en.xml"} << "absent_en.xml";
    QTest::newRow("broken language file, then good English")
        << QStringList {"broken.xml", "good.xml"} << "";
}

void TestHelpFileReader::reads_name_the_file_that_failed()
{
    QFETCH(QStringList, attempts);
    QFETCH(QString, named);

    QTemporaryDir dir;
    // Truncated XML that cannot parse.
    write_fixture(dir, "broken.xml", "<help><general>unfinished");
    write_fixture(dir, "good.xml", help_file);
    const QString prefix = dir.path() + "/";

    Help_file_reader help;
    // error_of absorbs each init_ex failure; only the state left by the last attempt matters for
    // the reads.
    for (const QString &name : attempts)
        error_of([&] { help.init_ex(prefix, name); });

    // Never opened expects opening_failed with an empty name. A last attempt that succeeded
    // expects no error. Otherwise the message must name the full path of the last file tried.
    const QString expected = attempts.isEmpty() ? opening_failed("")
                             : named.isEmpty()  ? QStringLiteral("<no error>")
                                                : opening_failed(prefix + named);
    // All three getters share the same opening state, so each must give the same text.
    QCOMPARE(error_of([&] { help.get_general_ex(); }), expected);
    QCOMPARE(error_of([&] { help.get_parameters_help_ex("mode"); }), expected);
    QCOMPARE(error_of([&] { help.get_settings_help_ex("password"); }), expected);
}

QTEST_GUILESS_MAIN(TestHelpFileReader)
#include "test_help_file_reader.moc"
