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

struct Leaf
{
    const char *section;
    const char *name;
    Setter set;
    Getter get;
};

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
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                     "<!-- site template -->\n"
                     "<plant_cfg version=\"3\">\n";
    for (const char *section : {"parameters", "settings"}) {
        doc += QByteArray(" <") + section + ">\n";
        for (const Leaf &leaf : leaves) {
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
    return doc + " <installer>kept as is</installer>\n</plant_cfg>\n";
}

// Root may create files anywhere; folder permissions bind only an ordinary
// user, so a root test run acts as "nobody" while this lives.
class Ordinary_user
{
public:
    Ordinary_user()
    {
        if (geteuid() == 0)
            m_switched = seteuid(65534) == 0;
    }
    ~Ordinary_user()
    {
        if (m_switched && seteuid(0) != 0)
            qFatal("cannot take back the root identity");
    }

private:
    bool m_switched = false;
};

QString value_for(const Leaf &leaf)
{
    return QStringLiteral("value of ") + leaf.name;
}

void fill_all(User_cfg_file &cfg)
{
    for (const Leaf &leaf : leaves)
        (cfg.*leaf.set)(value_for(leaf));
}

QDomDocument parsed(const QByteArray &bytes)
{
    QDomDocument doc;
    doc.setContent(bytes, false);
    return doc;
}

// e-acute is in Latin-1, the euro sign is not, an emoji lies beyond 16 bits.
QString mixed_text()
{
    return QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80");
}

// The encoding named by the XML declaration of a saved file; empty without one.
QString declared_encoding(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    reader.readNext();
    return reader.documentEncoding().toString();
}

QString leaf_text(const QDomDocument &doc, const QString &section, const QString &leaf)
{
    return doc.documentElement().firstChildElement(section).firstChildElement(leaf).text();
}

} // namespace

Q_DECLARE_METATYPE(Getter)

class TestUserCfgFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void getters_read_their_leaf_data();
    void getters_read_their_leaf();
    void saved_template_holds_the_values_and_everything_else();
    void leaf_without_placeholder_loses_its_value_data();
    void leaf_without_placeholder_loses_its_value();
    void non_latin1_text_is_saved_as_question_marks();
    void saved_text_reads_back_in_the_declared_encoding_data();
    void saved_text_reads_back_in_the_declared_encoding();
    void encoding_it_cannot_write_is_refused_and_the_target_kept();
    void save_replaces_an_existing_file_whole();
    void save_into_a_folder_that_is_a_file_creates_nothing();
    void save_onto_a_directory_leaves_it_alone();
    void failed_write_leaves_the_old_file_intact();
    void writable_file_in_a_locked_folder_is_saved_over();
    void operations_need_a_successful_open_data();
    void operations_need_a_successful_open();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    void open_template(User_cfg_file &cfg, const QByteArray &content);
};

void TestUserCfgFile::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestUserCfgFile::open_template(User_cfg_file &cfg, const QByteArray &content)
{
    write_fixture(*m_dir, "template.xml", content);
    cfg.init_ex(m_dir->path() + "/", QStringLiteral("template.xml"));
}

void TestUserCfgFile::getters_read_their_leaf_data()
{
    QTest::addColumn<Getter>("get");
    QTest::addColumn<QString>("expected");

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
    for (const char *section : {"settings", "parameters"}) {
        doc += QByteArray(" <") + section + "><extra>x</extra>";
        for (const Leaf &leaf : leaves) {
            if (qstrcmp(leaf.section, section) == 0)
                doc += QByteArray("<") + leaf.name + "><!-- c -->" + QByteArray(leaf.name).toUpper() + "</" + leaf.name + ">";
        }
        for (const Leaf &leaf : leaves) {
            if (qstrcmp(leaf.section, section) == 0)
                doc += QByteArray("<") + leaf.name + ">second</" + leaf.name + ">";
        }
        doc += QByteArray("</") + section + ">\n";
    }
    doc += "</loaded>\n";
    const QString path = write_fixture(*m_dir, "loaded.xml", doc);

    User_cfg_file cfg;
    cfg.init_ex("", path);
    QCOMPARE((cfg.*get)(), expected);
}

void TestUserCfgFile::saved_template_holds_the_values_and_everything_else()
{
    User_cfg_file cfg;
    open_template(cfg, template_file());
    fill_all(cfg);
    cfg.save_ex(m_dir->path() + "/", "saved.xml");

    const QByteArray bytes = read_back(m_dir->filePath("saved.xml"));
    QVERIFY(!bytes.contains("placeholder"));
    const QDomDocument doc = parsed(bytes);
    for (const Leaf &leaf : leaves)
        QCOMPARE(leaf_text(doc, leaf.section, leaf.name), value_for(leaf));

    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("plant_cfg"));
    QCOMPARE(doc.documentElement().attribute("version"), QStringLiteral("3"));
    QCOMPARE(doc.documentElement().firstChildElement("installer").text(), QStringLiteral("kept as is"));
    QVERIFY(bytes.contains("<!-- site template -->"));
    QVERIFY(bytes.contains("encoding='ISO-8859-1'") || bytes.contains("encoding=\"ISO-8859-1\""));
    QVERIFY(!bytes.contains('\r'));

    // The saved file is itself a configuration the getters read back.
    User_cfg_file reloaded;
    reloaded.init_ex(m_dir->path() + "/", "saved.xml");
    QCOMPARE(reloaded.get_digital_range_error_ex(), QStringLiteral("value of digital_range_error"));
    QCOMPARE(reloaded.get_sensore_interno_ex(), QStringLiteral("value of sensore_interno"));
}

void TestUserCfgFile::leaf_without_placeholder_loses_its_value_data()
{
    QTest::addColumn<QByteArray>("leaf");
    QTest::addColumn<QString>("saved");
    QTest::newRow("empty leaf") << QByteArray("<pkp></pkp>") << "";
    QTest::newRow("self-closed leaf") << QByteArray("<pkp/>") << "";
    QTest::newRow("leaf of blanks and line breaks") << QByteArray("<pkp>  \n  </pkp>") << "";
    QTest::newRow("comment before the placeholder") << QByteArray("<pkp><!-- gain -->1.0</pkp>") << "1.0";
    QTest::newRow("element before the placeholder") << QByteArray("<pkp><unit/>1.0</pkp>") << "1.0";
    QTest::newRow("leaf missing") << QByteArray("<pkp_old>1.0</pkp_old>") << "";
}

void TestUserCfgFile::leaf_without_placeholder_loses_its_value()
{
    QFETCH(QByteArray, leaf);
    QFETCH(QString, saved);

    QByteArray content = template_file();
    content.replace("<pkp>placeholder_pkp</pkp>", leaf);
    User_cfg_file cfg;
    open_template(cfg, content);
    cfg.set_pkp_ex("2.5");
    cfg.set_pki_ex("0.5");
    cfg.save_ex(m_dir->path() + "/", "saved.xml");

    const QDomDocument doc = parsed(read_back(m_dir->filePath("saved.xml")));
    QCOMPARE(leaf_text(doc, "settings", "pkp"), saved);
    QCOMPARE(leaf_text(doc, "settings", "pki"), QStringLiteral("0.5"));
}

void TestUserCfgFile::non_latin1_text_is_saved_as_question_marks()
{
    // A Latin-1 template can hold a euro sign only as a character reference.
    QByteArray content = template_file();
    content.replace("kept as is", "kept &#x20AC; as is");
    User_cfg_file cfg;
    open_template(cfg, content);
    // e-acute is Latin-1; an emoji is two UTF-16 units but one character.
    cfg.set_zeroout_ex(QString::fromUtf8("4\xc3\xa9\xf0\x9f\x98\x80"));
    cfg.save_ex(m_dir->path() + "/", "saved.xml");

    const QByteArray bytes = read_back(m_dir->filePath("saved.xml"));
    QVERIFY(bytes.contains("<installer>kept ? as is</installer>"));
    QVERIFY(bytes.contains("<zeroout>4\xe9?</zeroout>"));
}

void TestUserCfgFile::saved_text_reads_back_in_the_declared_encoding_data()
{
    QTest::addColumn<QString>("encoding"); // as declared; empty for no declaration
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("byte_order_mark");

    const QString all = mixed_text();
    QTest::newRow("UTF-8") << "UTF-8" << all << false;
    QTest::newRow("utf-8 in lower case") << "utf-8" << all << false;
    QTest::newRow("no declaration: UTF-8") << "" << all << false;
    QTest::newRow("UTF-16") << "UTF-16" << all << true;
    QTest::newRow("UTF-16LE") << "UTF-16LE" << all << false;
    QTest::newRow("UTF-16BE") << "UTF-16BE" << all << false;
    QTest::newRow("ISO-8859-1") << "ISO-8859-1" << QString::fromUtf8("caf\xc3\xa9 ? ?") << false;
    QTest::newRow("US-ASCII") << "US-ASCII" << "caf? ? ?" << false;
}

void TestUserCfgFile::saved_text_reads_back_in_the_declared_encoding()
{
    QFETCH(QString, encoding);
    QFETCH(QString, expected);
    QFETCH(bool, byte_order_mark);

    QByteArray text = template_file();
    const QByteArray declaration = encoding.isEmpty() ? QByteArray()
                                                      : "<?xml version=\"1.0\" encoding=\"" + encoding.toLatin1() + "\"?>";
    text.replace("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", declaration);
    // The template itself must be in the encoding it declares.
    if (encoding.startsWith("UTF-16"))
        text = cfg_document::to_utf16(QString::fromLatin1(text), encoding == "UTF-16BE", encoding == "UTF-16");
    User_cfg_file cfg;
    open_template(cfg, text);
    for (const Leaf &leaf : leaves)
        (cfg.*leaf.set)(mixed_text() + " " + leaf.name);
    cfg.save_ex(m_dir->path() + "/", "saved.xml");

    const QByteArray bytes = read_back(m_dir->filePath("saved.xml"));
    QCOMPARE(bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"), byte_order_mark);
    User_cfg_file reloaded;
    QCOMPARE(error_of([&] { reloaded.init_ex(m_dir->path() + "/", "saved.xml"); }), QStringLiteral("<no error>"));
    for (const Leaf &leaf : leaves)
        QCOMPARE((reloaded.*leaf.get)(), expected + " " + leaf.name);
    // The declaration is written back as it was.
    QCOMPARE(declared_encoding(bytes), encoding);
}

void TestUserCfgFile::encoding_it_cannot_write_is_refused_and_the_target_kept()
{
    QByteArray content = template_file();
    content.replace("encoding=\"ISO-8859-1\"", "encoding=\"windows-1252\"");
    const QString target = write_fixture(*m_dir, "saved.xml", "<old/>");
    User_cfg_file cfg;
    open_template(cfg, content);
    fill_all(cfg);

    QCOMPARE(error_of([&] { cfg.save_ex(m_dir->path() + "/", "saved.xml"); }), opening_failed(target));
    QCOMPARE(read_back(target), QByteArray("<old/>"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), (QStringList {"saved.xml", "template.xml"}));
}

void TestUserCfgFile::save_replaces_an_existing_file_whole()
{
    const QString target = write_fixture(*m_dir, "saved.xml", QByteArray(100000, 'x') + "<old/>");
    User_cfg_file cfg;
    open_template(cfg, template_file());
    fill_all(cfg);
    cfg.save_ex(m_dir->path() + "/", "saved.xml");

    const QByteArray bytes = read_back(target);
    QVERIFY(!bytes.contains("xxx"));
    QVERIFY(!bytes.contains("<old/>"));
    QCOMPARE(leaf_text(parsed(bytes), "parameters", "mode"), QStringLiteral("value of mode"));
}

void TestUserCfgFile::save_into_a_folder_that_is_a_file_creates_nothing()
{
    const QString not_a_folder = write_fixture(*m_dir, "plain_file", "just a file");
    User_cfg_file cfg;
    open_template(cfg, template_file());

    QCOMPARE(error_of([&] { cfg.save_ex(not_a_folder + "/", "saved.xml"); }),
             opening_failed(not_a_folder + "/saved.xml"));
    QCOMPARE(read_back(not_a_folder), QByteArray("just a file"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestUserCfgFile::save_onto_a_directory_leaves_it_alone()
{
    QVERIFY(QDir(m_dir->path()).mkdir("taken.xml"));
    write_fixture(*m_dir, "taken.xml/inside.txt", "keep me");
    User_cfg_file cfg;
    open_template(cfg, template_file());

    QCOMPARE(error_of([&] { cfg.save_ex(m_dir->path() + "/", "taken.xml"); }),
             opening_failed(m_dir->path() + "/taken.xml"));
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
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    rlimit small_limit = saved_limit;
    small_limit.rlim_cur = 64;
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small_limit), 0);
    const QString error = error_of([&] { cfg.save_ex(m_dir->path() + "/", "saved.xml"); });
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, previous_handler);

    QCOMPARE(error, opening_failed(target));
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
    const QString folder = m_dir->filePath("locked");
    const QString target = write_fixture(*m_dir, "locked/saved.xml", "<old/>");
    const QFileDevice::Permissions everyone_reads = QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                    | QFileDevice::ReadOther | QFileDevice::ExeOwner
                                                    | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const QFileDevice::Permissions everyone_writes = QFileDevice::WriteOwner | QFileDevice::WriteGroup
                                                     | QFileDevice::WriteOther;
    QVERIFY(QFile::setPermissions(m_dir->path(), everyone_reads | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(target, everyone_reads | everyone_writes));
    QVERIFY(QFile::setPermissions(folder, everyone_reads));

    QString error;
    bool folder_locked = false;
    {
        Ordinary_user ordinary_user;
        QFile probe(folder + "/probe.xml");
        folder_locked = !probe.open(QIODevice::WriteOnly);
        if (folder_locked)
            error = error_of([&] { cfg.save_ex(folder + "/", "saved.xml"); });
    }
    QFile::setPermissions(folder, everyone_reads | QFileDevice::WriteOwner);
    if (!folder_locked)
        QSKIP("folder permissions do not bind here");

    QCOMPARE(error, QStringLiteral("<no error>"));
    QCOMPARE(leaf_text(parsed(read_back(target)), "parameters", "mode"), QStringLiteral("value of mode"));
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
    if (template_state == "broken")
        write_fixture(*m_dir, "template.xml", "<plant_cfg><settings>");
    if (template_state != "none")
        QVERIFY(error_of([&] { cfg.init_ex(m_dir->path() + "/", "template.xml"); }) != "<no error>");

    const QString message = "Run_Info is not initialized!";
    for (const Leaf &leaf : leaves) {
        QCOMPARE(error_of([&] { (cfg.*leaf.set)("1"); }), message);
        QCOMPARE(error_of([&] { (cfg.*leaf.get)(); }), message);
    }
    QCOMPARE(error_of([&] { cfg.save_ex(m_dir->path() + "/", "saved.xml"); }), message);
    QVERIFY(!QFile::exists(m_dir->filePath("saved.xml")));
}

QTEST_GUILESS_MAIN(TestUserCfgFile)
#include "test_user_cfg_file.moc"
