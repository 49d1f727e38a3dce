/*
 * Exercises User_cfg_file from the outside by writing XML templates into a fresh temporary folder,
 * opening them with init_ex, setting values through the member-pointer table of leaves and calling
 * save_ex. The saved bytes are then checked with QDomDocument, QXmlStreamReader and a second
 * User_cfg_file that reloads them. Each test function and data row gets its own folder from
 * init(), and open_template is the usual way a template is put there and opened. Every setter,
 * getter and save needs a successful init_ex first, and failures are compared as message text
 * through error_of. The rows cover leaf lookup, trimming of layout, placeholder rules, encodings,
 * CDATA and how saves replace or refuse to replace files.
 */
#include "cfg_fixture.h"

#include "Cfg_document.h"
#include "User_cfg_file.h"

#include <QDomDocument>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Getter = QString (User_cfg_file::*)();
using Setter = void (User_cfg_file::*)(const QString &);

// One row of the table: the section element under the root that holds the leaf, the leaf element's
// name, and the member pointers that write and read it. This lets every test loop over all leaves
// in the same way.
struct Leaf
{
    // Compared with qstrcmp against "parameters" or "settings", the only two sections
    // template_file and getters_read_their_leaf write.
    const char *section;
    const char *name;
    Setter set;
    Getter get;
};

// Table order is file order, because template_file writes each section's leaves in this order.
// Here pki comes before pkp, which is why the "section missing" row expects the refusal to name
// settings/pki, the first leaf in the file that has a value and no place.
const Leaf leaves[] = {
    {"parameters", "sensore_interno", &User_cfg_file::set_sensore_interno_ex, &User_cfg_file::get_sensore_interno_ex},
    {"parameters", "grandezza_feedback", &User_cfg_file::set_grandezza_feedback_ex, &User_cfg_file::get_grandezza_feedback_ex},
    {"parameters", "mode", &User_cfg_file::set_mode_ex, &User_cfg_file::get_mode_ex},
    {"parameters", "feedback_esterno", &User_cfg_file::set_feedback_esterno_ex, &User_cfg_file::get_feedback_esterno_ex},
    {"parameters", "feedback", &User_cfg_file::set_feedback_ex, &User_cfg_file::get_feedback_ex},
    {"parameters", "riferimento", &User_cfg_file::set_riferimento_ex, &User_cfg_file::get_riferimento_ex},
    {"settings", "termico", &User_cfg_file::set_termico_ex, &User_cfg_file::get_termico_ex},
    {"settings", "poweroff", &User_cfg_file::set_poweroff_ex, &User_cfg_file::get_poweroff_ex},
    {"settings", "spanref", &User_cfg_file::set_spanref_ex, &User_cfg_file::get_spanref_ex},
    {"settings", "zeroref", &User_cfg_file::set_zeroref_ex, &User_cfg_file::get_zeroref_ex},
    {"settings", "spanout", &User_cfg_file::set_spanout_ex, &User_cfg_file::get_spanout_ex},
    {"settings", "zeroout", &User_cfg_file::set_zeroout_ex, &User_cfg_file::get_zeroout_ex},
    {"settings", "pky", &User_cfg_file::set_pky_ex, &User_cfg_file::get_pky_ex},
    {"settings", "pkc", &User_cfg_file::set_pkc_ex, &User_cfg_file::get_pkc_ex},
    {"settings", "pkd", &User_cfg_file::set_pkd_ex, &User_cfg_file::get_pkd_ex},
    {"settings", "pki", &User_cfg_file::set_pki_ex, &User_cfg_file::get_pki_ex},
    {"settings", "pkp", &User_cfg_file::set_pkp_ex, &User_cfg_file::get_pkp_ex},
    {"settings", "digital_range_error", &User_cfg_file::set_digital_range_error_ex, &User_cfg_file::get_digital_range_error_ex},
};

// A template as an installation ships it: a placeholder in every leaf, plus
// a comment, an attribute and an element that no setter touches.
QByteArray template_file(const QByteArray &leaf_override = QByteArray())
{
    // The declaration and root attribute are checked after a save. ascii_template swaps this exact
    // declaration line by string replacement, so editing its text here breaks every row built on
    // it.
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                     "<!-- site template -->\n"
                     "<plant_cfg version=\"3\">\n";
    // The parameters section comes first and settings second, the reverse of the document built in
    // getters_read_their_leaf.
    for (const char *section : {"parameters", "settings"}) {
        doc += QByteArray(" <") + section + ">\n";
        for (const Leaf &leaf : leaves) {
            // Leaves of the other section are skipped, so each section holds only its own leaves,
            // in table order.
            if (qstrcmp(leaf.section, section) != 0)
                continue;
            const QByteArray name = leaf.name;
            if (!leaf_override.isEmpty() && leaf_override.startsWith("<" + name + ">"))
                doc += "  " + leaf_override + "\n";
            else
                doc += "  <" + name + ">placeholder_" + name + "</" + name + ">\n";
        }
        doc += QByteArray(" </") + section + ">\n";
    }
    // The installer element comes after both sections and no setter touches it. Tests check that
    // it survives a save and that its text goes through the same encoding as the values.
    return doc + " <installer>kept as is</installer>\n</plant_cfg>\n";
}

// Root may create files anywhere; folder permissions bind only an ordinary
// user, so a root test run acts as "nobody" while this lives.
class Ordinary_user
{
public:
    // Changes the effective user only when running as root, and m_switched records whether seteuid
    // succeeded. The destructor therefore restores only an identity this object actually changed.
    Ordinary_user()
    {
        if (geteuid() == 0)
            m_switched = seteuid(65534) == 0;
    }
    // Root must come back for the tests that follow. If seteuid(0) fails, qFatal stops the run
    // instead of letting it go on under the reduced identity.
    ~Ordinary_user()
    {
        if (m_switched && seteuid(0) != 0)
            qFatal("cannot take back the root identity");
    }

private:
    // Stays false for a non-root run or a failed seteuid, and the destructor then does nothing.
    bool m_switched = false;
};

// Each leaf gets a distinct value built from its own name, for example "value of pkp". A value
// written into the wrong leaf therefore shows up as a mismatch.
QString value_for(const Leaf &leaf)
{
    return QStringLiteral("value of ") + leaf.name;
}

// Calls every setter through its member pointer. Without a successful init_ex, each call raises
// the not-initialized error that operations_need_a_successful_open expects.
void fill_all(User_cfg_file &cfg)
{
    for (const Leaf &leaf : leaves)
        (cfg.*leaf.set)(value_for(leaf));
}

// Parses without namespace processing, and the result of setContent is dropped. Bytes that do not
// parse give an empty document whose lookups return null elements and empty text.
QDomDocument parsed(const QByteArray &bytes)
{
    QDomDocument doc;
    doc.setContent(bytes, false);
    return doc;
}

// What every leaf is set to, around the leaf's name: characters XML 1.0
// cannot hold (NUL, SOH, BEL, VT, FF, US), the tab and the two line-end
// characters it keeps, then a palette each encoding below holds a part of: e-acute, the
// euro sign, S-caron, the currency sign, Omega, a kanji, an emoji and the
// replacement character U+FFFD, then the two non-characters U+FFFE and
// U+FFFF, and last the CDATA end marker and the double hyphen, which a CDATA
// section or a comment cannot hold as they are.
QString mixed_value(const char *leaf_name)
{
    // Every leaf value starts with "1.5" and ends with the leaf's name, so each leaf's read-back
    // differs. Between them come six code points that XML 1.0 cannot hold, the three kept
    // white-space characters, the palette, and the two non-characters.
    return QStringLiteral("1.5") + QChar(0x0) + QChar(0x1) + QChar(0x7) + QChar(0xb) + QChar(0xc) + QChar(0x1f)
           + QStringLiteral("\t\n\r")
           + QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xc5\xa0\xc2\xa4\xce\xa9\xe6\x97\xa5\xf0\x9f\x98\x80\xef\xbf\xbd")
           + QChar(0xfffe) + QChar(0xffff) + QStringLiteral(" ]]>-- ") + QString::fromLatin1(leaf_name);
}

// The same leaf read back, the palette as the encoding keeps it.
QString expected_value(const QString &palette, const char *leaf_name)
{
    return QStringLiteral("1.5??????\t\n\r") + palette + QStringLiteral("?? ]]>-- ") + QString::fromLatin1(leaf_name);
}

// The palette as character references, so that a template in any encoding
// can hold it.
const QByteArray palette_references = "&#xE9;&#x20AC;&#x160;&#xA4;&#x3A9;&#x65E5;&#x1F600;&#xFFFD;";

// The encoding, DOCTYPE name and identifiers a saved file declares.
struct Prolog
{
    // The encoding name exactly as the declaration spells it, for example "utf8" stays "utf8". It
    // is empty when the file has no XML declaration.
    QString encoding;
    QString doctype;
    QString public_id;
    QString system_id;
};

// Reads events until the first start element, since a declaration and a DOCTYPE can only come
// before the root. Fields whose event never appears stay empty strings, which is what the
// no_doctype rows and the no-declaration rows compare against.
Prolog prolog_of(const QByteArray &bytes)
{
    Prolog prolog;
    QXmlStreamReader reader(bytes);
    // readNext runs before the checks, so the root's start element is read once and then ends the
    // loop.
    while (!reader.atEnd() && !reader.isStartElement()) {
        reader.readNext();
        // documentEncoding is taken from the StartDocument event, the only one that carries it.
        if (reader.isStartDocument())
            prolog.encoding = reader.documentEncoding().toString();
        // The DTD event carries the DOCTYPE name and both identifiers; a missing public id reads
        // as an empty string.
        if (reader.isDTD()) {
            prolog.doctype = reader.dtdName().toString();
            prolog.public_id = reader.dtdPublicId().toString();
            prolog.system_id = reader.dtdSystemId().toString();
        }
    }
    return prolog;
}

// Follows root, then the first section child, then the first leaf child. Any missing step gives a
// null element whose text() is empty, so a missing leaf compares the same as an empty one.
// values_given_before_an_open_are_not_kept uses isNull to tell them apart.
QString leaf_text(const QDomDocument &doc, const QString &section, const QString &leaf)
{
    return doc.documentElement().firstChildElement(section).firstChildElement(leaf).text();
}

} // namespace

// Lets a member-function pointer be a QTest data column, as getters_read_their_leaf_data uses it.
Q_DECLARE_METATYPE(Getter)

class TestUserCfgFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and before each of its data rows. Each run replaces the
    // previous folder with a new, empty one.
    void init();

    void getters_read_their_leaf_data();
    void getters_read_their_leaf();
    void getters_leave_out_the_layout_around_a_value_data();
    void getters_leave_out_the_layout_around_a_value();
    void saved_template_holds_the_values_and_everything_else();
    void leaf_without_placeholder_takes_its_value_or_is_refused_data();
    void leaf_without_placeholder_takes_its_value_or_is_refused();
    void values_given_before_an_open_are_not_kept();
    void non_latin1_text_is_saved_as_question_marks();
    void save_then_load_keeps_what_the_file_can_hold_data();
    void save_then_load_keeps_what_the_file_can_hold();
    void cdata_leaf_is_written_as_it_reads_back_data();
    void cdata_leaf_is_written_as_it_reads_back();
    void save_replaces_an_existing_file_whole();
    void save_into_a_folder_that_is_a_file_creates_nothing();
    void save_onto_a_directory_leaves_it_alone();
    void failed_write_leaves_the_old_file_intact();
    void writable_file_in_a_locked_folder_is_saved_over();
    void operations_need_a_successful_open_data();
    void operations_need_a_successful_open();

private:
    // Owns the folder of the current test. Fixtures and saved files all go into it, so the
    // entryList checks see only files made by this test.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Writes content as template.xml and opens it with a folder ending in "/" plus a file name,
    // the same form the save_ex calls use.
    void open_template(User_cfg_file &cfg, const QByteArray &content);
    // Used only for refusals that have a pre-existing saved.xml beside template.xml.
    void check_target_kept(const QString &target, const QByteArray &earlier);
};

void TestUserCfgFile::init()
{
    m_dir.reset(new QTemporaryDir);
    // A folder that could not be created fails the test before any fixture is written.
    QVERIFY(m_dir->isValid());
}

void TestUserCfgFile::open_template(User_cfg_file &cfg, const QByteArray &content)
{
    write_fixture(*m_dir, "template.xml", content);
    // The init_ex result is not checked here. Tests that need the open to succeed find out through
    // later getters or saves.
    cfg.init_ex(m_dir->path() + "/", QStringLiteral("template.xml"));
}

// A refused save leaves the file it would have replaced as it was, and
// nothing beside it.
void TestUserCfgFile::check_target_kept(const QString &target, const QByteArray &earlier)
{
    // Byte-for-byte comparison, so even a partial or truncated write fails.
    QCOMPARE(read_back(target), earlier);
    // Hidden files are listed too, so a leftover temporary file beside the target, even one with a
    // dot name, makes the list differ from exactly these two.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), (QStringList {"saved.xml", "template.xml"}));
}

void TestUserCfgFile::getters_read_their_leaf_data()
{
    QTest::addColumn<Getter>("get");
    QTest::addColumn<QString>("expected");

    // Each row is named after its leaf and expects the leaf's name in capitals, for example pkp
    // reads "PKP".
    for (const Leaf &leaf : leaves)
        QTest::newRow(leaf.name) << leaf.get << QString(leaf.name).toUpper();
}

void TestUserCfgFile::getters_read_their_leaf()
{
    QFETCH(Getter, get);
    QFETCH(QString, expected);

    // Each leaf holds its own name in capitals. Sections are swapped around
    // and padded with strangers; a second copy of every leaf must not count.
    QByteArray doc = "<loaded>\n <notes>ignored</notes>\n";
    // Settings is written before parameters, the reverse of template_file, so a getter that
    // located its leaf by position instead of by name would read the wrong value.
    for (const char *section : {"settings", "parameters"}) {
        // An unrelated <extra> element leads each section, so the first child is never the wanted
        // leaf.
        doc += QByteArray(" <") + section + "><extra>x</extra>";
        // The first copy of each leaf has a comment before its text. The getter must return only
        // the text, here the capitalised name.
        for (const Leaf &leaf : leaves) {
            if (qstrcmp(leaf.section, section) == 0)
                doc += QByteArray("<") + leaf.name + "><!-- c -->" + QByteArray(leaf.name).toUpper() + "</" + leaf.name + ">";
        }
        // A second copy of every leaf, holding "second", follows all the first copies. The
        // expected value shows the getter takes the first match.
        for (const Leaf &leaf : leaves) {
            if (qstrcmp(leaf.section, section) == 0)
                doc += QByteArray("<") + leaf.name + ">second</" + leaf.name + ">";
        }
        doc += QByteArray("</") + section + ">\n";
    }
    doc += "</loaded>\n";
    const QString path = write_fixture(*m_dir, "loaded.xml", doc);

    User_cfg_file cfg;
    // Passes an empty folder and the full path as the name; the getter result shows that
    // combination opens the file.
    cfg.init_ex("", path);
    QCOMPARE((cfg.*get)(), expected);
}

void TestUserCfgFile::getters_leave_out_the_layout_around_a_value_data()
{
    QTest::addColumn<QByteArray>("leaf");
    QTest::addColumn<QString>("value");

    QTest::newRow("tab before a gain") << QByteArray("<pkp>\t1.500</pkp>") << "1.500";
    QTest::newRow("number on a line of its own") << QByteArray("<pkp>\n    4\n  </pkp>") << "4";
    QTest::newRow("token between a blank and CR LF") << QByteArray("<pkp> PRESSIONE_INTERNO\r\n</pkp>")
                                                     << "PRESSIONE_INTERNO";
    // Blanks inside a CDATA section are trimmed too: " 2.5 " reads "2.5".
    QTest::newRow("blanks inside a CDATA section") << QByteArray("<pkp><![CDATA[ 2.5 ]]></pkp>") << "2.5";
    // Only the layout at both ends goes; a blank inside the value stays.
    QTest::newRow("blanks inside the value stay") << QByteArray("<pkp> ERRORE POSIZIONE </pkp>")
                                                  << "ERRORE POSIZIONE";
    QTest::newRow("line break inside the value stays") << QByteArray("<pkp>1.5\nSET PSW 0</pkp>")
                                                       << "1.5\nSET PSW 0";
    // Only XML's own white space is layout.
    QTest::newRow("no-break space stays") << QByteArray("<pkp>&#xA0;1.5</pkp>") << QString::fromUtf8("\xc2\xa0" "1.5");
    // Control case: a value with nothing around it reads unchanged.
    QTest::newRow("no layout") << QByteArray("<pkp>1.500</pkp>") << "1.500";
}

// A hand-formatted file lays its values out with blanks, tabs and line
// breaks; the value is what lies between them.
void TestUserCfgFile::getters_leave_out_the_layout_around_a_value()
{
    QFETCH(QByteArray, leaf);
    QFETCH(QString, value);

    // Only the pkp line is replaced, by an exact string match. The unchanged pki placeholder shows
    // that the edit did not spill into a neighbour.
    QByteArray content = template_file();
    content.replace("<pkp>placeholder_pkp</pkp>", leaf);
    User_cfg_file cfg;
    open_template(cfg, content);

    QCOMPARE(cfg.get_pkp_ex(), value);
    QCOMPARE(cfg.get_pki_ex(), QStringLiteral("placeholder_pki"));
}

void TestUserCfgFile::saved_template_holds_the_values_and_everything_else()
{
    User_cfg_file cfg;
    open_template(cfg, template_file());
    // Every leaf gets its own value, so a placeholder left anywhere shows which leaf was skipped.
    fill_all(cfg);
    cfg.save_ex(m_dir->path() + "/", "saved.xml");

    const QByteArray bytes = read_back(m_dir->filePath("saved.xml"));
    // No placeholder text survives, so every leaf's text was replaced rather than added to.
    QVERIFY(!bytes.contains("placeholder"));
    const QDomDocument doc = parsed(bytes);
    for (const Leaf &leaf : leaves)
        QCOMPARE(leaf_text(doc, leaf.section, leaf.name), value_for(leaf));

    // Root name, version attribute and the untouched installer element all come through the save
    // as they were.
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("plant_cfg"));
    QCOMPARE(doc.documentElement().attribute("version"), QStringLiteral("3"));
    QCOMPARE(doc.documentElement().firstChildElement("installer").text(), QStringLiteral("kept as is"));
    // The template's comment is written out unchanged.
    QVERIFY(bytes.contains("<!-- site template -->"));
    // Either quote style is accepted for the encoding in the saved declaration.
    QVERIFY(bytes.contains("encoding='ISO-8859-1'") || bytes.contains("encoding=\"ISO-8859-1\""));
    // The saved file has no CR anywhere, so line ends come out as LF only.
    QVERIFY(!bytes.contains('\r'));

    // The saved file is itself a configuration the getters read back.
    User_cfg_file reloaded;
    // Reloading the saved file proves it is a valid configuration in its own right, not just
    // well-formed XML.
    reloaded.init_ex(m_dir->path() + "/", "saved.xml");
    QCOMPARE(reloaded.get_digital_range_error_ex(), QStringLiteral("value of digital_range_error"));
    QCOMPARE(reloaded.get_sensore_interno_ex(), QStringLiteral("value of sensore_interno"));
}

// A refusal names the first leaf, in file order, that has a value but no place. With both pki and
// pkp set and the settings section renamed, that is settings/pki.
void TestUserCfgFile::leaf_without_placeholder_takes_its_value_or_is_refused_data()
{
    QTest::addColumn<QByteArray>("from");     // replaced in the template...
    QTest::addColumn<QByteArray>("to");       // ...by this
    QTest::addColumn<QString>("value");       // given to pkp
    QTest::addColumn<QByteArray>("written");  // a line of the saved file
    QTest::addColumn<QString>("refused");     // the leaf the refusal names; empty: saved

    // The placeholder row replaces the placeholder with itself, so the template is left as
    // shipped.
    const QByteArray placeholder = "<pkp>placeholder_pkp</pkp>";
    const QString saved;
    QTest::newRow("placeholder") << placeholder << placeholder << "2.5" << QByteArray("<pkp>2.5</pkp>") << saved;
    QTest::newRow("empty leaf") << placeholder << QByteArray("<pkp></pkp>") << "2.5" << QByteArray("<pkp>2.5</pkp>")
                                << saved;
    QTest::newRow("self-closed leaf") << placeholder << QByteArray("<pkp/>") << "2.5" << QByteArray("<pkp>2.5</pkp>")
                                      << saved;
    QTest::newRow("leaf of blanks and line breaks") << placeholder << QByteArray("<pkp>  \n  </pkp>") << "2.5"
                                                    << QByteArray("<pkp>2.5</pkp>") << saved;
    // An empty value leaves a self-closed leaf as "<pkp/>", while over a placeholder it gives
    // "<pkp></pkp>".
    QTest::newRow("empty value, self-closed leaf stays") << placeholder << QByteArray("<pkp/>") << ""
                                                         << QByteArray("<pkp/>") << saved;
    QTest::newRow("empty value over a placeholder") << placeholder << placeholder << ""
                                                    << QByteArray("<pkp></pkp>") << saved;
    // Nothing to lose: the file reads back the empty value given.
    QTest::newRow("empty value, leaf missing") << placeholder << QByteArray("<pkp_old>1.0</pkp_old>") << ""
                                               << QByteArray("<pkp_old>1.0</pkp_old>") << saved;
    // Any comment, processing instruction or element before the text makes the leaf refuse a
    // value. Refusal rows expect nothing written and name the leaf.
    QTest::newRow("comment before the placeholder") << placeholder << QByteArray("<pkp><!-- gain -->1.0</pkp>")
                                                    << "2.5" << QByteArray() << "settings/pkp";
    QTest::newRow("instruction before the placeholder") << placeholder << QByteArray("<pkp><?unit bar?>1.0</pkp>")
                                                        << "2.5" << QByteArray() << "settings/pkp";
    QTest::newRow("element before the placeholder") << placeholder << QByteArray("<pkp><unit/>1.0</pkp>") << "2.5"
                                                    << QByteArray() << "settings/pkp";
    // An empty element after the text does not block the value: the text is replaced and <unit/>
    // is kept.
    QTest::newRow("empty element after the placeholder") << placeholder << QByteArray("<pkp>1.0<unit/></pkp>")
                                                         << "2.5" << QByteArray("<pkp>2.5<unit/>") << saved;
    // The value would read back as "2.55".
    QTest::newRow("text after the placeholder") << placeholder << QByteArray("<pkp>1.0<!-- gain -->5</pkp>")
                                                << "2.5" << QByteArray() << "settings/pkp";
    // A missing leaf refuses a non-empty value, yet an empty value for the same missing leaf saves
    // (see the row above).
    QTest::newRow("leaf missing") << placeholder << QByteArray("<pkp_old>1.0</pkp_old>") << "2.5" << QByteArray()
                                  << "settings/pkp";
    // pki, given a value too, comes first in the file's order.
    QTest::newRow("section missing") << QByteArray("settings>") << QByteArray("tuning>") << "2.5" << QByteArray()
                                     << "settings/pki";
}

// A leaf that holds no text takes the value given; where the template has
// no place for it, the save says which leaf and the file it would have
// replaced stays as it was.
void TestUserCfgFile::leaf_without_placeholder_takes_its_value_or_is_refused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, value);
    QFETCH(QByteArray, written);
    QFETCH(QString, refused);

    // A different file already lies at the target. Refusals must leave it byte-for-byte as it was.
    const QByteArray earlier = "<plant_cfg><settings><pkp>0.7</pkp></settings></plant_cfg>\n";
    const QString target = write_fixture(*m_dir, "saved.xml", earlier);
    User_cfg_file cfg;
    // QByteArray::replace replaces every occurrence, so for the "section missing" row "settings>"
    // renames both the opening and the closing tag.
    open_template(cfg, template_file().replace(from, to));
    cfg.set_pkp_ex(value);
    // pki also gets a value, giving the "section missing" row two leaves without a place. Its
    // message must name pki, the first in file order.
    cfg.set_pki_ex("0.5");
    const QString error = error_of([&] { cfg.save_ex(m_dir->path() + "/", "saved.xml"); });

    if (!refused.isEmpty()) {
        // The %1 path is compared with the one write_fixture returned, so it must match the
        // folder-plus-name path that save_ex was given.
        QCOMPARE(error, QStringLiteral("Saving cfg file %1 failed: the template cannot hold the value of %2!")
                            .arg(target, refused));
        check_target_kept(target, earlier);
        return;
    }
    QCOMPARE(error, QStringLiteral("<no error>"));
    const QByteArray bytes = read_back(target);
    // The written leaf must sit on its own line with the two-space indent template_file gave it,
    // so the save keeps the layout around the leaf.
    QVERIFY2(bytes.contains("\n  " + written + "\n"), bytes.constData());
    User_cfg_file reloaded;
    reloaded.init_ex(m_dir->path() + "/", "saved.xml");
    // For the empty-value rows this compares against "", which also covers the missing-leaf case
    // reading back empty.
    QCOMPARE(reloaded.get_pkp_ex(), value);
    QCOMPARE(reloaded.get_pki_ex(), QStringLiteral("0.5"));
}

// A document opened anew is asked to hold none of the values given to the
// one before it.
void TestUserCfgFile::values_given_before_an_open_are_not_kept()
{
    User_cfg_file cfg;
    open_template(cfg, template_file());
    cfg.set_pkp_ex("2.5");
    // The second template has no pkp leaf at all.
    write_fixture(*m_dir, "other.xml", template_file().replace("<pkp>placeholder_pkp</pkp>", ""));
    cfg.init_ex(m_dir->path() + "/", "other.xml");

    // The save succeeds, so the "2.5" given before the second init_ex is not carried over. If it
    // were, the missing leaf would cause a refusal.
    QCOMPARE(error_of([&] { cfg.save_ex(m_dir->path() + "/", "saved.xml"); }), QStringLiteral("<no error>"));
    const QDomDocument doc = parsed(read_back(m_dir->filePath("saved.xml")));
    // pkp is still absent, not added with an empty value.
    QVERIFY(doc.documentElement().firstChildElement("settings").firstChildElement("pkp").isNull());
    // pki was never set after the reopen, so it keeps the template's placeholder.
    QCOMPARE(leaf_text(doc, "settings", "pki"), QStringLiteral("placeholder_pki"));
}

void TestUserCfgFile::non_latin1_text_is_saved_as_question_marks()
{
    // A Latin-1 template can hold a euro sign only as a character reference.
    QByteArray content = template_file();
    // The template holds the euro sign only as a character reference. Its text passes through the
    // same Latin-1 output as the values.
    content.replace("kept as is", "kept &#x20AC; as is");
    User_cfg_file cfg;
    open_template(cfg, content);
    // e-acute is Latin-1; an emoji is two UTF-16 units but one character.
    cfg.set_zeroout_ex(QString::fromUtf8("4\xc3\xa9\xf0\x9f\x98\x80"));
    // The save result is not captured; the byte checks below show it wrote the file.
    cfg.save_ex(m_dir->path() + "/", "saved.xml");

    const QByteArray bytes = read_back(m_dir->filePath("saved.xml"));
    // The installer text's euro sign, which Latin-1 lacks, comes out as a single "?".
    QVERIFY(bytes.contains("<installer>kept ? as is</installer>"));
    // e-acute is written as its one Latin-1 byte and the emoji as one "?", not one per UTF-16
    // unit.
    QVERIFY(bytes.contains("<zeroout>4\xe9?</zeroout>"));
}

void TestUserCfgFile::save_then_load_keeps_what_the_file_can_hold_data()
{
    QTest::addColumn<bool>("emptied_first");   // saved over itself with every value empty first
    QTest::addColumn<QByteArray>("file");      // the template as it lies on disk
    QTest::addColumn<QString>("palette");      // the palette as it reads back
    QTest::addColumn<QByteArray>("start");     // the saved file's first bytes
    QTest::addColumn<QString>("encoding");     // as the saved file declares it
    QTest::addColumn<QStringList>("doctype");  // name, public and system id
    QTest::addColumn<QString>("refusal");      // the save's message, %1 the target; empty: saved

    // Starts a row and fills emptied_first, false unless given, so most rows list only the other
    // six columns.
    const auto row = [](const char *name, bool emptied_first = false) -> QTestData & {
        return QTest::newRow(name) << emptied_first;
    };
    // Builds an XML declaration with the encoding name in double quotes, followed by a newline.
    const auto declared = [](const QByteArray &name) {
        return "<?xml version=\"1.0\" encoding=\"" + name + "\"?>\n";
    };
    // An ASCII template: the palette is in it as references.
    const auto ascii_template = [](const QByteArray &prolog) {
        // Starts from template_file; replacing the declaration line with "" leaves a template with
        // no declaration.
        QByteArray text = template_file();
        text.replace("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", prolog);
        // The installer text becomes the palette as character references, so the template's own
        // text carries the palette in plain ASCII.
        text.replace("kept as is", palette_references);
        return text;
    };
    // The whole palette, as a Unicode encoding keeps it.
    const QString all = QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xc5\xa0\xc2\xa4\xce\xa9\xe6\x97\xa5\xf0\x9f\x98\x80\xef\xbf\xbd");
    // What Latin-1 keeps: eight places, "?" where Latin-1 lacks the character.
    const QString latin1 = QString::fromUtf8("\xc3\xa9??\xc2\xa4????");
    // Name, public id and system id all empty: no DOCTYPE.
    const QStringList no_doctype = {"", "", ""};
    // The saved file must begin with an XML declaration.
    const QByteArray xml = "<?xml";
    // An empty refusal marks a row whose save is expected to succeed.
    const QString saved;
    // Builds the refusal message with %1 left open for the target path, filled in by the test.
    const auto encoding_refused = [](const char *name) {
        return QStringLiteral("Saving cfg file %1 failed: encoding ") + name
               + QStringLiteral(" cannot hold these values!");
    };

    // The template from the data folder the build defines; the test fails at once if it cannot be
    // read.
    QFile shipped(QStringLiteral(VQXK_DATA_DIR "/VQxKConfigurator_empty_cfg.xml"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray shipped_template = shipped.readAll();
    // Declared ISO-8859-1 with no DOCTYPE, so it reads back like the Latin-1 rows.
    row("shipped template") << shipped_template << latin1 << xml << "ISO-8859-1" << no_doctype << saved;
    // The window saves an empty field as an empty leaf; the next save must
    // still hold every value.
    row("shipped template, every value empty first", true)
        << shipped_template << latin1 << xml << "ISO-8859-1" << no_doctype << saved;

    // Each spelling of UTF-8 is written back in the saved declaration exactly as the template
    // spelled it.
    row("UTF-8") << ascii_template(declared("UTF-8")) << all << xml << "UTF-8" << no_doctype << saved;
    row("utf-8 in lower case") << ascii_template(declared("utf-8")) << all << xml << "utf-8" << no_doctype
                               << saved;
    row("utf8") << ascii_template(declared("utf8")) << all << xml << "utf8" << no_doctype << saved;
    row("UTF8") << ascii_template(declared("UTF8")) << all << xml << "UTF8" << no_doctype << saved;
    // With no declaration the saved file starts with the template's comment, declares nothing, and
    // is read as UTF-8, so the whole palette survives.
    row("no declaration: UTF-8") << ascii_template("") << all << QByteArray("<!--") << "" << no_doctype
                                 << saved;
    row("ISO-8859-1") << ascii_template(declared("ISO-8859-1")) << latin1 << xml << "ISO-8859-1"
                      << no_doctype << saved;
    row("ISO8859-1") << ascii_template(declared("ISO8859-1")) << latin1 << xml << "ISO8859-1"
                     << no_doctype << saved;
    // US-ASCII holds none of the palette: all eight places become "?".
    row("US-ASCII") << ascii_template(declared("US-ASCII")) << "????????" << xml << "US-ASCII"
                    << no_doctype << saved;
    row("windows-1252") << ascii_template(declared("windows-1252"))
                        << QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xc5\xa0\xc2\xa4????") << xml
                        << "windows-1252" << no_doctype << saved;
    row("ISO-8859-15") << ascii_template(declared("ISO-8859-15"))
                       << QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xc5\xa0?????") << xml << "ISO-8859-15"
                       << no_doctype << saved;
    // The replacement character is not in Shift_JIS: a "?", never the
    // converter's own substitute bytes.
    row("Shift_JIS") << ascii_template(declared("Shift_JIS"))
                     << QString::fromUtf8("????\xce\xa9\xe6\x97\xa5??") << xml << "Shift_JIS"
                     << no_doctype << saved;
    row("EUC-JP") << ascii_template(declared("EUC-JP"))
                  << QString::fromUtf8("\xc3\xa9?\xc5\xa0\xc2\xa4\xce\xa9\xe6\x97\xa5??") << xml
                  << "EUC-JP" << no_doctype << saved;
    // Qt 5 writes it as windows-949, which has the euro sign; ICU's EUC-KR has not.
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    const QString euc_kr = QString::fromUtf8("?\xe2\x82\xac?\xc2\xa4\xce\xa9\xe6\x97\xa5??");
#else
    const QString euc_kr = QString::fromUtf8("???\xc2\xa4\xce\xa9\xe6\x97\xa5??");
#endif
    // Its expected palette depends on the Qt major version, as chosen above.
    row("EUC-KR") << ascii_template(declared("EUC-KR")) << euc_kr << xml << "EUC-KR" << no_doctype << saved;
    // Stateful: each character's sequence must be complete.
    row("ISO-2022-JP") << ascii_template(declared("ISO-2022-JP"))
                       << QString::fromUtf8("????\xce\xa9\xe6\x97\xa5??") << xml << "ISO-2022-JP"
                       << no_doctype << saved;
    // UTF-7 can hold every character, so the whole palette comes back.
    row("UTF-7") << ascii_template(declared("UTF-7")) << all << xml << "UTF-7" << no_doctype << saved;
    // Converters that report no name of their own.
    const QString thai = QString::fromUtf8("?\xe2\x82\xac??????");
    // Both names share one expected palette.
    row("TIS-620") << ascii_template(declared("TIS-620")) << thai << xml << "TIS-620" << no_doctype << saved;
    row("windows-874") << ascii_template(declared("windows-874")) << thai << xml << "windows-874"
                       << no_doctype << saved;
    // Each alias must be declared back under the name the template used, while keeping what
    // windows-874 keeps.
    for (const char *alias : {"MS874", "x-windows-874", "windows-874-2000"})
        row(alias) << ascii_template(declared(alias)) << thai << xml << alias << no_doctype << saved;
    row("ibm-943") << ascii_template(declared("ibm-943"))
                   << QString::fromUtf8("????\xce\xa9\xe6\x97\xa5??") << xml << "ibm-943" << no_doctype
                   << saved;
    row("ibm-1363") << ascii_template(declared("ibm-1363"))
                    << QString::fromUtf8("?\xe2\x82\xac?\xc2\xa4\xce\xa9\xe6\x97\xa5??") << xml
                    << "ibm-1363" << no_doctype << saved;

    // The big-endian template in the next row expects the same first bytes, so the saved byte
    // order does not follow the template's.
    row("UTF-16") << widened(ascii_template(declared("UTF-16")), 2, false, true) << all
                  << QByteArray("\xff\xfe<\0?\0", 6) << "UTF-16" << no_doctype << saved;
    row("UTF-16, big-endian template") << widened(ascii_template(declared("UTF-16")), 2, true, true) << all
                                       << QByteArray("\xff\xfe<\0?\0", 6) << "UTF-16" << no_doctype
                                       << saved;
    // Without a byte-order mark the file starts straight with the declaration, in the named byte
    // order.
    row("UTF-16LE") << widened(ascii_template(declared("UTF-16LE")), 2, false, false) << all
                    << QByteArray("<\0?\0", 4) << "UTF-16LE" << no_doctype << saved;
    row("UTF-16BE") << widened(ascii_template(declared("UTF-16BE")), 2, true, false) << all
                    << QByteArray("\0<\0?", 4) << "UTF-16BE" << no_doctype << saved;
    // UTF-32 follows the same rules as UTF-16, with four bytes per character.
    row("UTF-32") << widened(ascii_template(declared("UTF-32")), 4, false, true) << all
                  << QByteArray("\xff\xfe\0\0<\0\0\0", 8) << "UTF-32" << no_doctype << saved;
    row("UTF-32LE") << widened(ascii_template(declared("UTF-32LE")), 4, false, false) << all
                    << QByteArray("<\0\0\0", 4) << "UTF-32LE" << no_doctype << saved;
    row("UTF-32BE") << widened(ascii_template(declared("UTF-32BE")), 4, true, false) << all
                    << QByteArray("\0\0\0<", 4) << "UTF-32BE" << no_doctype << saved;

    // Template DOCTYPE lines, one with a system id only and one with both ids. Each must come
    // through the save unchanged.
    const QByteArray system_id = "<!DOCTYPE plant_cfg SYSTEM \"plant_cfg.dtd\">\n";
    const QByteArray public_id = "<!DOCTYPE plant_cfg PUBLIC \"-//Site//Plant configuration//EN\" \"plant_cfg.dtd\">\n";
    const QStringList system_doctype = {"plant_cfg", "", "plant_cfg.dtd"};
    const QStringList public_doctype = {"plant_cfg", "-//Site//Plant configuration//EN", "plant_cfg.dtd"};
    row("DOCTYPE with a system id, Latin-1")
        << ascii_template(declared("ISO-8859-1") + system_id) << latin1 << xml << "ISO-8859-1" << system_doctype
        << saved;
    row("DOCTYPE with a public id, UTF-8")
        << ascii_template(declared("UTF-8") + public_id) << all << xml << "UTF-8" << public_doctype << saved;
    row("DOCTYPE with a public id, UTF-16")
        << widened(ascii_template(declared("UTF-16") + public_id), 2, false, true) << all
        << QByteArray("\xff\xfe<\0?\0", 6) << "UTF-16" << public_doctype << saved;
    // With no declaration the saved file starts with the DOCTYPE, and the encoding reads empty.
    row("DOCTYPE with a system id, no declaration")
        << ascii_template(system_id) << all << QByteArray("<!DOCTYPE") << "" << system_doctype << saved;

    // A section cannot hold its own end marker: it is split in two.
    row("leaf in a CDATA section")
        << ascii_template(declared("UTF-8")).replace("placeholder_pkp", "<![CDATA[1.500]]>") << all << xml
        << "UTF-8" << no_doctype << saved;
    // The same CDATA leaf, with the output limited to Latin-1.
    row("leaf in a CDATA section, Latin-1")
        << ascii_template(declared("ISO-8859-1")).replace("placeholder_pkp", "<![CDATA[1.500]]>") << latin1 << xml
        << "ISO-8859-1" << no_doctype << saved;

    // Converters whose bytes would not load again: an escape sequence before
    // the declaration, or its quotes changed.
    row("ISO-2022-KR") << ascii_template(declared("ISO-2022-KR")) << "" << QByteArray() << "" << no_doctype
                       << encoding_refused("ISO-2022-KR");
    // The alias is refused too, and the message names the alias as declared.
    row("csISO2022KR") << ascii_template(declared("csISO2022KR")) << "" << QByteArray() << ""
                       << no_doctype << encoding_refused("csISO2022KR");
    row("HZ") << ascii_template(declared("HZ")) << "" << QByteArray() << "" << no_doctype
              << encoding_refused("HZ");
    row("HZ-GB-2312") << ascii_template(declared("HZ-GB-2312")) << "" << QByteArray() << "" << no_doctype
                      << encoding_refused("HZ-GB-2312");
    // The refusal names the encoding, and the target stays untouched.
    row("Adobe-Standard-Encoding") << ascii_template(declared("Adobe-Standard-Encoding")) << ""
                                   << QByteArray() << "" << no_doctype
                                   << encoding_refused("Adobe-Standard-Encoding");
    // A template just under the size limit as UTF-32 grows over it with
    // the values; as UTF-8 it would not.
    QByteArray near_the_limit = ascii_template(declared("UTF-32"));
    // Sized in characters so that, widened to four bytes each, the template lies about 400 bytes
    // under max_file_size. The values added by the save then push it past the limit, which the
    // same text as UTF-8 would not reach.
    const int padding = int(cfg_document::max_file_size / 4) - 100 - near_the_limit.size();
    // The padding goes into the comment, replacing its text, so the document stays well-formed.
    near_the_limit.replace("site template", QByteArray(padding, 'x'));
    // The size refusal is reported in the same words as an encoding refusal, naming UTF-32.
    row("UTF-32 grown over the size limit")
        << widened(near_the_limit, 4, false, true) << "" << QByteArray() << "" << no_doctype
        << encoding_refused("UTF-32");
    // A comment cannot hold a double hyphen, whatever the encoding.
    row("leaf led by a comment")
        << ascii_template(declared("UTF-8")).replace("placeholder_pkp", "<!-- gain -->1.500") << "" << QByteArray()
        << "" << no_doctype
        << QStringLiteral("Saving cfg file %1 failed: the template cannot hold the value of settings/pkp!");
}

// Whatever a template holds and declares, a saved copy loads again, with
// every value as the file's encoding and XML can keep it: "?" for the rest.
// Where the file cannot hold the values at all, the save is refused and the
// file it would have replaced stays as it was.
void TestUserCfgFile::save_then_load_keeps_what_the_file_can_hold()
{
    // Every row runs the same path: an optional emptying save, one save of mixed values, then
    // either the refusal check or a full reload.
    QFETCH(bool, emptied_first);
    QFETCH(QByteArray, file);
    QFETCH(QString, palette);
    QFETCH(QByteArray, start);
    QFETCH(QString, encoding);
    QFETCH(QStringList, doctype);
    QFETCH(QString, refusal);

    // The file at the target before the save: the plain template with pkp set to 0.7, used to show
    // a refusal leaves it alone.
    const QByteArray earlier = template_file().replace("placeholder_pkp", "0.7");
    const QString target = write_fixture(*m_dir, "saved.xml", earlier);
    // The template is first saved over itself with every value empty. That saved file then becomes
    // the template, checking that leaves emptied by one save still take values on the next.
    if (emptied_first) {
        User_cfg_file emptied;
        open_template(emptied, file);
        for (const Leaf &leaf : leaves)
            (emptied.*leaf.set)(QString());
        // The save targets the same template.xml that was opened.
        QCOMPARE(error_of([&] { emptied.save_ex(m_dir->path() + "/", "template.xml"); }),
                 QStringLiteral("<no error>"));
        // The emptied file replaces the row's template bytes for the rest of the test.
        file = read_back(m_dir->filePath("template.xml"));
        const QDomDocument emptied_doc = parsed(file);
        for (const Leaf &leaf : leaves)
            QCOMPARE(leaf_text(emptied_doc, leaf.section, leaf.name), QString());
    }
    User_cfg_file cfg;
    open_template(cfg, file);
    // Every leaf gets its own mixed value, so each read-back shows its own leaf's name.
    for (const Leaf &leaf : leaves)
        (cfg.*leaf.set)(mixed_value(leaf.name));
    const QString error = error_of([&] { cfg.save_ex(m_dir->path() + "/", "saved.xml"); });

    // A refusal must name the target and leave it exactly as before, with no extra file beside it.
    if (!refusal.isEmpty()) {
        QCOMPARE(error, refusal.arg(target));
        check_target_kept(target, earlier);
        return;
    }
    QCOMPARE(error, QStringLiteral("<no error>"));
    const QByteArray bytes = read_back(target);
    // Only the row's expected first bytes are compared, for example a byte-order mark or the start
    // of the declaration.
    QCOMPARE(bytes.left(start.size()), start);
    const Prolog prolog = prolog_of(bytes);
    // The declared name must match the template's spelling exactly.
    QCOMPARE(prolog.encoding, encoding);
    // DOCTYPE name and both identifiers come through in this order.
    QCOMPARE((QStringList {prolog.doctype, prolog.public_id, prolog.system_id}), doctype);

    User_cfg_file reloaded;
    // The saved copy must open without error before its leaves are read.
    QCOMPARE(error_of([&] { reloaded.init_ex(m_dir->path() + "/", "saved.xml"); }), QStringLiteral("<no error>"));
    // Each leaf reads back through expected_value, with the forbidden characters as "?" and the
    // palette as the row says.
    for (const Leaf &leaf : leaves)
        QCOMPARE((reloaded.*leaf.get)(), expected_value(palette, leaf.name));
    // The template's own text went through the same encoding.
    if (parsed(file).documentElement().firstChildElement("installer").isNull())
        return;
    // For templates that have an installer element, its palette text must read back exactly as the
    // values' palette did.
    QCOMPARE(parsed(bytes).documentElement().firstChildElement("installer").text(), palette);
}

void TestUserCfgFile::cdata_leaf_is_written_as_it_reads_back_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("written");

    // A plain value stays inside the leaf's CDATA section.
    QTest::newRow("a gain stays in its section") << "1.25" << QByteArray("<pkp><![CDATA[1.25]]></pkp>");
    // Markup characters stay raw inside the section rather than being escaped.
    QTest::newRow("markup characters stay in the section") << "<1 & 2>"
                                                           << QByteArray("<pkp><![CDATA[<1 & 2>]]></pkp>");
    // The end marker cannot sit inside a section, so the leaf is written as text with ">" escaped.
    QTest::newRow("the section's end marker") << "1]]>5" << QByteArray("<pkp>1]]&gt;5</pkp>");
    // A CR is written as a character reference, because a literal CR would read back as a line
    // feed.
    QTest::newRow("a carriage return") << "1\r5" << QByteArray("<pkp>1&#xd;5</pkp>");
}

// A section that cannot hold the value it was given is written as text,
// which reads back the same; the next value goes into the section again.
void TestUserCfgFile::cdata_leaf_is_written_as_it_reads_back()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, written);

    QByteArray content = template_file();
    // The pkp leaf is a CDATA section instead of a placeholder.
    content.replace("placeholder_pkp", "<![CDATA[1.500]]>");
    User_cfg_file cfg;
    open_template(cfg, content);
    cfg.set_pkp_ex(value);
    QCOMPARE(error_of([&] { cfg.save_ex(m_dir->path() + "/", "saved.xml"); }), QStringLiteral("<no error>"));

    const QByteArray bytes = read_back(m_dir->filePath("saved.xml"));
    QVERIFY2(bytes.contains(written), bytes.constData());
    User_cfg_file reloaded;
    reloaded.init_ex(m_dir->path() + "/", "saved.xml");
    // Whatever form the leaf was written in, it must read back as the value given.
    QCOMPARE(reloaded.get_pkp_ex(), value);

    // The same opened document is saved again, so the CDATA form must still be chosen after an
    // earlier save fell back to text.
    cfg.set_pkp_ex(QStringLiteral("2.5"));
    cfg.save_ex(m_dir->path() + "/", "again.xml");
    QVERIFY(read_back(m_dir->filePath("again.xml")).contains("<pkp><![CDATA[2.5]]></pkp>"));
}

void TestUserCfgFile::save_replaces_an_existing_file_whole()
{
    // The existing file is far larger than the new one and ends in "<old/>". A save that overwrote
    // without truncating would leave that tail.
    const QString target = write_fixture(*m_dir, "saved.xml", QByteArray(100000, 'x') + "<old/>");
    User_cfg_file cfg;
    open_template(cfg, template_file());
    fill_all(cfg);
    cfg.save_ex(m_dir->path() + "/", "saved.xml");

    const QByteArray bytes = read_back(target);
    // No trace of the old content remains.
    QVERIFY(!bytes.contains("xxx"));
    QVERIFY(!bytes.contains("<old/>"));
    QCOMPARE(leaf_text(parsed(bytes), "parameters", "mode"), QStringLiteral("value of mode"));
}

void TestUserCfgFile::save_into_a_folder_that_is_a_file_creates_nothing()
{
    // A plain file stands where the save expects a folder.
    const QString not_a_folder = write_fixture(*m_dir, "plain_file", "just a file");
    User_cfg_file cfg;
    open_template(cfg, template_file());

    // The failure is reported as opening_failed for the folder-plus-name path.
    QCOMPARE(error_of([&] { cfg.save_ex(not_a_folder + "/", "saved.xml"); }),
             opening_failed(not_a_folder + "/saved.xml"));
    QCOMPARE(read_back(not_a_folder), QByteArray("just a file"));
    // Only plain_file and template.xml remain, with nothing half-written.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestUserCfgFile::save_onto_a_directory_leaves_it_alone()
{
    // A directory with the target's name already exists and holds a file.
    QVERIFY(QDir(m_dir->path()).mkdir("taken.xml"));
    write_fixture(*m_dir, "taken.xml/inside.txt", "keep me");
    User_cfg_file cfg;
    open_template(cfg, template_file());

    QCOMPARE(error_of([&] { cfg.save_ex(m_dir->path() + "/", "taken.xml"); }),
             opening_failed(m_dir->path() + "/taken.xml"));
    // The directory is still a directory, and its content is untouched.
    QVERIFY(QFileInfo(m_dir->filePath("taken.xml")).isDir());
    QCOMPARE(read_back(m_dir->filePath("taken.xml/inside.txt")), QByteArray("keep me"));
    // No half-written file left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {"template.xml"});
}

void TestUserCfgFile::failed_write_leaves_the_old_file_intact()
{
    const QByteArray old_content = "<plant_cfg><settings><pkp>0.7</pkp></settings></plant_cfg>\n";
    const QString target = write_fixture(*m_dir, "saved.xml", old_content);
    User_cfg_file cfg;
    open_template(cfg, template_file());
    fill_all(cfg);

    // A file size limit makes the write itself fail (a full disk would do the
    // same); it binds root as well.
    rlimit saved_limit {};
    // The current limits are saved so they can be restored straight after the save.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    rlimit small_limit = saved_limit;
    // Only the soft limit drops, to 64 bytes, well below the saved file's size, so the write fails
    // partway.
    small_limit.rlim_cur = 64;
    // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. Ignoring it
    // makes the write fail with an error instead, and the handler must be set before the limit.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small_limit), 0);
    const QString error = error_of([&] { cfg.save_ex(m_dir->path() + "/", "saved.xml"); });
    // Limit and handler are restored before any QCOMPARE, since a failing check returns early and
    // would leave later tests under the 64-byte limit.
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, previous_handler);

    // A failed write is reported with the same opening_failed message as a failed open.
    QCOMPARE(error, opening_failed(target));
    // The old file is intact and no temporary file was left beside it.
    QCOMPARE(read_back(target), old_content);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), (QStringList {"saved.xml", "template.xml"}));
}

void TestUserCfgFile::writable_file_in_a_locked_folder_is_saved_over()
{
    User_cfg_file cfg;
    open_template(cfg, template_file());
    fill_all(cfg);

    // A folder where no new file may be created, holding a file anyone may write.
    QVERIFY(QDir(m_dir->path()).mkdir("locked"));
    // The folder is locked below; its existing saved.xml is the file to write over.
    const QString folder = m_dir->filePath("locked");
    const QString target = write_fixture(*m_dir, "locked/saved.xml", "<old/>");
    // Read and execute for everyone, with no write bit at all.
    const QFileDevice::Permissions everyone_reads = QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                    | QFileDevice::ReadOther | QFileDevice::ExeOwner
                                                    | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const QFileDevice::Permissions everyone_writes = QFileDevice::WriteOwner | QFileDevice::WriteGroup
                                                     | QFileDevice::WriteOther;
    // The test folder stays writable by its owner and open to everyone else, so the other user can
    // reach locked.
    QVERIFY(QFile::setPermissions(m_dir->path(), everyone_reads | QFileDevice::WriteOwner));
    // The target itself may be written by anyone.
    QVERIFY(QFile::setPermissions(target, everyone_reads | everyone_writes));
    // No write bit on the folder: no new entry can be created in it, not even by its owner.
    QVERIFY(QFile::setPermissions(folder, everyone_reads));

    QString error;
    bool folder_locked = false;
    {
        // The scope ends the identity change before permissions are restored and before any check.
        Ordinary_user ordinary_user;
        // If the probe can be created, folder permissions do not bind here and the test skips.
        QFile probe(folder + "/probe.xml");
        folder_locked = !probe.open(QIODevice::WriteOnly);
        if (folder_locked)
            error = error_of([&] { cfg.save_ex(folder + "/", "saved.xml"); });
    }
    // The owner's write bit comes back so the temporary folder can be removed.
    QFile::setPermissions(folder, everyone_reads | QFileDevice::WriteOwner);
    if (!folder_locked)
        QSKIP("folder permissions do not bind here");

    // With no new file allowed, the save succeeds only by writing into the existing file.
    QCOMPARE(error, QStringLiteral("<no error>"));
    QCOMPARE(leaf_text(parsed(read_back(target)), "parameters", "mode"), QStringLiteral("value of mode"));
    // The folder holds only saved.xml: no temporary file and no probe.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {"saved.xml"});
}

void TestUserCfgFile::operations_need_a_successful_open_data()
{
    QTest::addColumn<QString>("template_state");
    QTest::newRow("never opened") << "none";
    QTest::newRow("template missing") << "missing";
    QTest::newRow("template not XML") << "broken";
}

void TestUserCfgFile::operations_need_a_successful_open()
{
    QFETCH(QString, template_state);

    User_cfg_file cfg;
    // An unclosed document, which cannot parse.
    if (template_state == "broken")
        write_fixture(*m_dir, "template.xml", "<plant_cfg><settings>");
    // "missing" opens a template.xml that was never written, and "none" calls no init_ex at all.
    if (template_state != "none")
        QVERIFY(error_of([&] { cfg.init_ex(m_dir->path() + "/", "template.xml"); }) != "<no error>");

    // The same message comes from every setter, getter and save until an open succeeds.
    const QString message = "Run_Info is not initialized!";
    for (const Leaf &leaf : leaves) {
        // Every setter and getter is checked, and a failed open counts the same as no open.
        QCOMPARE(error_of([&] { (cfg.*leaf.set)("1"); }), message);
        QCOMPARE(error_of([&] { (cfg.*leaf.get)(); }), message);
    }
    QCOMPARE(error_of([&] { cfg.save_ex(m_dir->path() + "/", "saved.xml"); }), message);
    // The refused save creates no file.
    QVERIFY(!QFile::exists(m_dir->filePath("saved.xml")));
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestUserCfgFile)
#include "test_user_cfg_file.moc"
