// The data files an installation ships: complete, and consistent with what
// the window does with them at start-up.
#include "cfg_fixture.h"

#include "Default_cfg_reader.h"
#include "Help_file_reader.h"
#include "Pid_set.h"
#include "User_cfg_file.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QtTest>

namespace {

// VQXK_DATA_DIR must expand to a string literal, because it is joined to "/" by literal
// concatenation. The trailing slash lets file names be appended directly.
const QString data_dir = QStringLiteral(VQXK_DATA_DIR "/");
const QString limits_name = "VQxKConfigurator_absolute_max_values.xml";
const QString template_name = "VQxKConfigurator_empty_cfg.xml";

// Every key the limits file must hold under <pids>: the two plain modes, plus one key per pressure
// range named mode_range.
const QStringList mode_keys = {
    "POSIZIONE", "PORTATA",
    "PRESSIONE_ESTERNO_0_5", "PRESSIONE_ESTERNO_0_10", "PRESSIONE_ESTERNO_4_20",
    "PRESSIONE_INTERNO_0_10", "PRESSIONE_INTERNO_0_1", "PRESSIONE_INTERNO_0_250", "PRESSIONE_INTERNO_1_1",
};
// levels and coefficients are listed in the same order as the fields that coefficient() indexes.
const QStringList levels = {"slow", "medium", "fast", "min_val", "max_val"};
const QStringList coefficients = {"kp", "ki", "kd", "kc", "ky"};

// Index 0 to 4 picks kp, ki, kd, kc or ky, matching the positions in coefficients.
float coefficient(const Pid_set &set, int index)
{
    const float values[] = {set.kp, set.ki, set.kd, set.kc, set.ky};
    return values[index];
}

Pid_set read_set(Default_cfg_reader &reader, const QString &key, const QString &level)
{
    // The set starts default-constructed, so, unlike read_level in the reader tests, a field left
    // unread is not marked.
    Pid_set set;
    reader.get_pid_values_ex(key, level, set.kp, set.ki, set.kd, set.kc, set.ky);
    return set;
}

struct Help_key
{
    QString section; // "" for the general text
    QString key;
};

// One entry for each help text the window shows; the general text sits outside any section.
const QList<Help_key> help_keys = {
    {"", "general"},
    {"parameters", "mode"}, {"parameters", "external_feedback"}, {"parameters", "feedback"},
    {"parameters", "int_press"}, {"parameters", "reference"}, {"parameters", "feedback_pressure"},
    {"parameters", "read_send_all"},
    {"settings", "powersafe"}, {"settings", "pids_default"}, {"settings", "pids_manual"},
    {"settings", "reference"}, {"settings", "regulated_value"}, {"settings", "thermal_error"},
    {"settings", "read_send_all"}, {"settings", "password"},
};

// Scale of the set-point editors for a set-point signal token.
bool reference_scale(const QString &token, float &low, float &high)
{
    // Tokens as stored in the riferimento setting; 10_10 is the scale from -10 to +10.
    if (token == "0_10") { low = 0; high = 10; return true; }
    if (token == "10_10") { low = -10; high = 10; return true; }
    if (token == "4_20") { low = 4; high = 20; return true; }
    // An unknown token returns false and leaves low and high untouched.
    return false;
}

// Scale of the regulated-value editors in the two pressure modes.
bool output_scale(const QString &mode, const QString &sensor, const QString &external, float &low, float &high)
{
    // Internal-pressure mode takes its range from the internal sensor setting; every other mode
    // uses the external feedback range.
    const QString range = mode == "PRESSIONE_INTERNO" ? sensor : external;
    const QMap<QString, QPair<float, float>> scales = {
        {"0_10", {0, 10}}, {"0_1", {0, 1}}, {"0_250", {0, 250}}, {"1_1", {-1, 1}}, {"0_5", {0, 5}}, {"4_20", {4, 20}},
    };
    // A range not in the table, such as NONE, returns false so the caller's QVERIFY fails.
    if (!scales.contains(range))
        return false;
    low = scales[range].first;
    high = scales[range].second;
    return true;
}

float number(const QString &text, bool *ok)
{
    // QString::toFloat parses in the C locale, so a decimal comma sets ok to false.
    return text.toFloat(ok);
}

} // namespace

class TestShippedData : public QObject
{
    Q_OBJECT

private slots:
    void revisions_unlock_position_before_full_features();
    void every_mode_key_has_five_complete_levels_data();
    void every_mode_key_has_five_complete_levels();
    void presets_lie_within_limits_and_grow_with_speed_data();
    void presets_lie_within_limits_and_grow_with_speed();
    void template_leaves_all_hold_a_placeholder();
    void template_defaults_are_valid_values();
    void template_defaults_lie_on_their_scales();
    void template_gains_lie_within_the_limits_of_its_mode();
    void template_round_trips_every_value();
    void help_files_hold_every_text_data();
    void help_files_hold_every_text();
    void help_names_the_controls_as_the_window_shows_them_data();
    void help_names_the_controls_as_the_window_shows_them();
};

void TestShippedData::revisions_unlock_position_before_full_features()
{
    Default_cfg_reader reader;
    reader.init_ex(data_dir + limits_name);
    const int position = reader.get_mode_position_rev_min_ex();
    const int full = reader.get_firmware_full_rev_min_ex();
    // The revisions are compared as integers: position must be unlocked first, and full must stay
    // below the fixed bound.
    QVERIFY2(position > 20000000, "position revision is not a date-like firmware number");
    QVERIFY(position < full);
    QVERIFY(full < 20160410);
}

void TestShippedData::every_mode_key_has_five_complete_levels_data()
{
    QTest::addColumn<QString>("key");
    // One row per mode key, tagged with the key itself.
    for (const QString &key : mode_keys)
        QTest::newRow(key.toLatin1()) << key;
}

void TestShippedData::every_mode_key_has_five_complete_levels()
{
    QFETCH(QString, key);

    QDomDocument doc;
    QFile file(data_dir + limits_name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is parsed directly, not through Default_cfg_reader, so each missing value is
    // reported by level and coefficient. The false argument turns namespace processing off.
    QVERIFY(doc.setContent(&file, false));
    const QDomElement key_element = doc.documentElement().firstChildElement("pids").firstChildElement(key);
    QVERIFY(!key_element.isNull());
    for (const QString &level : levels) {
        // A missing level gives a null element whose attributes read as empty, which also fails
        // the toFloat check.
        const QDomElement level_element = key_element.firstChildElement(level);
        for (const QString &name : coefficients) {
            bool ok = false;
            level_element.attribute(name).toFloat(&ok);
            QVERIFY2(ok, qPrintable(level + " " + name + " is missing or not a C-locale number"));
        }
    }
}

void TestShippedData::presets_lie_within_limits_and_grow_with_speed_data()
{
    // Reuses the same rows, one per mode key.
    every_mode_key_has_five_complete_levels_data();
}

void TestShippedData::presets_lie_within_limits_and_grow_with_speed()
{
    QFETCH(QString, key);

    Default_cfg_reader reader;
    reader.init_ex(data_dir + limits_name);
    const Pid_set slow = read_set(reader, key, "slow");
    const Pid_set medium = read_set(reader, key, "medium");
    const Pid_set fast = read_set(reader, key, "fast");
    const Pid_set min = read_set(reader, key, "min_val");
    const Pid_set max = read_set(reader, key, "max_val");

    // Each coefficient of each preset must lie between min_val and max_val and must not fall from
    // slow to medium to fast.
    for (int i = 0; i < coefficients.size(); ++i) {
        const QByteArray name = coefficients[i].toLatin1();
        for (const Pid_set *preset : {&slow, &medium, &fast}) {
            QVERIFY2(coefficient(min, i) <= coefficient(*preset, i), name);
            QVERIFY2(coefficient(*preset, i) <= coefficient(max, i), name);
        }
        QVERIFY2(coefficient(slow, i) <= coefficient(medium, i) && coefficient(medium, i) <= coefficient(fast, i), name);
    }
    // kp, ki and kd are the gains every mode uses: strictly faster.
    for (int i = 0; i < 3; ++i)
        QVERIFY(coefficient(slow, i) < coefficient(medium, i) && coefficient(medium, i) < coefficient(fast, i));

    // kc acts outside flow mode, ky only in position mode; unused gains go out as 0.
    const bool uses_kc = key != "PORTATA";
    const bool uses_ky = key == "POSIZIONE";
    for (const Pid_set *preset : {&slow, &medium, &fast}) {
        // A used gain must be positive in every preset and an unused one must not be. For PORTATA,
        // uses_kc is false, so every preset's kc must be 0 or less.
        QCOMPARE(preset->kc > 0, uses_kc);
        QCOMPARE(preset->ky > 0, uses_ky);
    }
}

void TestShippedData::template_leaves_all_hold_a_placeholder()
{
    QDomDocument doc;
    QFile file(data_dir + template_name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(doc.setContent(&file, false));

    // Leaves each template section must hold. A leaf fails if its first child is not text or is
    // only blanks.
    const QMap<QString, QStringList> sections = {
        {"parameters", {"sensore_interno", "grandezza_feedback", "mode", "feedback_esterno", "feedback", "riferimento"}},
        {"settings", {"termico", "poweroff", "spanref", "zeroref", "spanout", "zeroout",
                      "pky", "pkc", "pkd", "pki", "pkp", "digital_range_error"}},
    };
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        for (const QString &leaf : section.value()) {
            // A missing section or leaf yields a null node, which is not text, so the first check
            // fails.
            const QDomNode first = doc.documentElement().firstChildElement(section.key()).firstChildElement(leaf).firstChild();
            QVERIFY2(first.isText(), qPrintable(leaf + " does not start with text"));
            QVERIFY2(!first.nodeValue().trimmed().isEmpty(), qPrintable(leaf + " is blank"));
        }
    }
}

void TestShippedData::template_defaults_are_valid_values()
{
    User_cfg_file cfg;
    // data_dir already ends in a slash, so it serves as the directory prefix.
    cfg.init_ex(data_dir, template_name);

    // Each default must be one of the tokens the window offers for that setting.
    QVERIFY(QStringList({"0_10", "0_1", "0_250", "1_1", "NONE"}).contains(cfg.get_sensore_interno_ex()));
    QVERIFY(QStringList({"ANGOLO", "POSIZIONE", "PRESSIONE", "ERRORI", "ERRORE POSIZIONE"}).contains(cfg.get_grandezza_feedback_ex()));
    // Position mode would make start-up read the regulator before any port is open.
    QVERIFY(QStringList({"PORTATA", "PRESSIONE_ESTERNO", "PRESSIONE_INTERNO"}).contains(cfg.get_mode_ex()));
    QVERIFY(QStringList({"0_10", "0_5", "4_20"}).contains(cfg.get_feedback_esterno_ex()));
    QVERIFY(QStringList({"0_10", "4_20", "DIGITALE"}).contains(cfg.get_feedback_ex()));
    QVERIFY(QStringList({"0_10", "10_10", "4_20"}).contains(cfg.get_riferimento_ex()));
    QVERIFY(QStringList({"PERMANENTE", "TEMPORANEO"}).contains(cfg.get_termico_ex()));
    QVERIFY(QStringList({"ZERO", "DX", "SX"}).contains(cfg.get_poweroff_ex()));
    // NONE is accepted for the internal sensor only when the mode does not use it.
    if (cfg.get_mode_ex() == "PRESSIONE_INTERNO")
        QVERIFY(cfg.get_sensore_interno_ex() != "NONE");

    bool ok = false;
    // ok reports whether the text parsed, so both the number itself and its 0 to 100 range are
    // checked.
    const float digital_range = number(cfg.get_digital_range_error_ex(), &ok);
    QVERIFY(ok && digital_range >= 0 && digital_range <= 100);
}

void TestShippedData::template_defaults_lie_on_their_scales()
{
    User_cfg_file cfg;
    cfg.init_ex(data_dir, template_name);

    float low = 0;
    float high = 0;
    bool zero_ok = false;
    bool span_ok = false;
    // The set-point range must fit its signal's scale. With riferimento 4_20, zeroref 4 and
    // spanref 16 pass because 4 + 16 <= 20, while spanref 17 would fail.
    QVERIFY(reference_scale(cfg.get_riferimento_ex(), low, high));
    float zero = number(cfg.get_zeroref_ex(), &zero_ok);
    float span = number(cfg.get_spanref_ex(), &span_ok);
    QVERIFY(zero_ok && span_ok);
    QVERIFY2(low <= zero && span > 0 && zero + span <= high, "set-point range off its signal's scale");

    // Flow mode's regulated value is on a 0 to 100 scale; the pressure modes take their scale from
    // output_scale.
    if (cfg.get_mode_ex() == "PORTATA") {
        low = 0;
        high = 100;
    } else {
        QVERIFY(output_scale(cfg.get_mode_ex(), cfg.get_sensore_interno_ex(), cfg.get_feedback_esterno_ex(), low, high));
    }
    zero = number(cfg.get_zeroout_ex(), &zero_ok);
    span = number(cfg.get_spanout_ex(), &span_ok);
    QVERIFY(zero_ok && span_ok);
    QVERIFY2(low <= zero && span > 0 && zero + span <= high, "regulated-value range off its scale");
}

void TestShippedData::template_gains_lie_within_the_limits_of_its_mode()
{
    User_cfg_file cfg;
    cfg.init_ex(data_dir, template_name);
    const QString mode = cfg.get_mode_ex();
    // The limits key joins the mode with the range setting in the pressure modes. For example,
    // PRESSIONE_INTERNO with sensor 0_250 reads the key PRESSIONE_INTERNO_0_250.
    const QString key = mode == "PRESSIONE_INTERNO"   ? mode + "_" + cfg.get_sensore_interno_ex()
                        : mode == "PRESSIONE_ESTERNO" ? mode + "_" + cfg.get_feedback_esterno_ex()
                                                      : mode;
    Default_cfg_reader reader;
    reader.init_ex(data_dir + limits_name);
    const Pid_set min = read_set(reader, key, "min_val");
    const Pid_set max = read_set(reader, key, "max_val");

    // Gains are listed in kp to ky order so that index i pairs with coefficient(min, i) and
    // coefficients[i].
    const QStringList gains = {cfg.get_pkp_ex(), cfg.get_pki_ex(), cfg.get_pkd_ex(), cfg.get_pkc_ex(), cfg.get_pky_ex()};
    for (int i = 0; i < gains.size(); ++i) {
        bool ok = false;
        const float gain = gains[i].toFloat(&ok);
        QVERIFY2(ok, qPrintable(coefficients[i] + " is not a number"));
        QVERIFY2(coefficient(min, i) <= gain && gain <= coefficient(max, i), qPrintable(coefficients[i] + " off limits"));
    }
}

void TestShippedData::template_round_trips_every_value()
{
    // A saved configuration is the template filled in; reading it back must
    // give every value, accented Latin-1 text included.
    User_cfg_file cfg;
    cfg.init_ex(data_dir, template_name);
    // Text with a decimal comma and a non-ASCII letter, so saving and reading back must keep both.
    const QString accented = QString::fromUtf8("0,5 \xc3\xa8");
    cfg.set_sensore_interno_ex("0_250");
    cfg.set_mode_ex("PORTATA");
    cfg.set_zeroout_ex(accented);
    cfg.set_digital_range_error_ex("2.5");

    QTemporaryDir dir;
    // The filled template is written to a new file and read into a second object, so the values
    // checked come from the file, not from memory.
    cfg.save_ex(dir.path() + "/", "saved.xml");
    User_cfg_file saved;
    saved.init_ex(dir.path() + "/", "saved.xml");
    QCOMPARE(saved.get_sensore_interno_ex(), QStringLiteral("0_250"));
    QCOMPARE(saved.get_mode_ex(), QStringLiteral("PORTATA"));
    QCOMPARE(saved.get_zeroout_ex(), accented);
    QCOMPARE(saved.get_digital_range_error_ex(), QStringLiteral("2.5"));
    // A value not set here must come back exactly as the template had it.
    QCOMPARE(saved.get_poweroff_ex(), cfg.get_poweroff_ex());
}

void TestShippedData::help_files_hold_every_text_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("Italian") << "it";
}

void TestShippedData::help_files_hold_every_text()
{
    QFETCH(QString, language);

    Help_file_reader help;
    // The help file name is built from the language code.
    help.init_ex(data_dir, "VQxKConfigurator_help_" + language + ".xml");
    QStringList texts;
    for (const Help_key &entry : help_keys) {
        const QString text = entry.section.isEmpty()          ? help.get_general_ex()
                             : entry.section == "parameters" ? help.get_parameters_help_ex(entry.key)
                                                             : help.get_settings_help_ex(entry.key);
        const QString where = entry.section + "/" + entry.key;
        // After whitespace is collapsed, at least one ". " is required, which means two or more
        // sentences; a single sentence ending in a period has no following space.
        QVERIFY2(text.simplified().count(". ") >= 1, qPrintable(where + " is not a few sentences"));
        // U+FFFD is the replacement character, which appears where bytes failed to decode.
        QVERIFY2(!text.contains(QChar(0xfffd)), qPrintable(where + " is badly encoded"));
        // Each text is compared with all earlier ones, so no two keys may share a text.
        QVERIFY2(!texts.contains(text), qPrintable(where + " repeats another text"));
        texts << text;
    }
}

void TestShippedData::help_names_the_controls_as_the_window_shows_them_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("captions"); // exactly as the window shows them
    QTest::addColumn<QStringList>("unseen");   // captions of controls the user never sees

    struct Topic
    {
        QString section;
        QString key;
        QStringList captions;
        QStringList unseen;
    };
    // The same captions are checked in both languages' help files.
    const QList<Topic> topics = {
        {"", "general", {"Settings", "Parameters", "Read All", "Send All", "Save configuration",
                         "Load configuration", "Datalogger", "Update", "Serial port"}, {}},
        {"parameters", "mode", {"Internal Pressure Sensor", "External Pressure Sensor", "Flow", "Position"}, {}},
        {"parameters", "external_feedback", {"0/10 V", "0/5 V", "4/20 mA"}, {}},
        {"parameters", "feedback", {"0/10 V", "4/20 mA", "In-Position", "Errors", "ERROR"}, {}},
        {"parameters", "int_press", {"0/10 Bar", "0/1 Bar", "0/250 mBar", "-1/+1 Bar"}, {"None"}},
        {"parameters", "reference", {"0/10 V", "-10/+10 V", "4/20 mA"}, {}},
        {"parameters", "feedback_pressure", {"Enable", "Disable", "Flow", "Position"}, {}},
        {"parameters", "read_send_all", {"Read All", "Send All"}, {}},
        {"settings", "powersafe", {"Close Port", "From Port 2 to Port 1", "From Port 2 to Port 3"}, {}},
        {"settings", "pids_default", {"pid slow", "pid medium", "pid fast"}, {}},
        {"settings", "pids_manual", {"pid custom", "PKP", "PKI", "PKD", "PKC",
                                     "LKP", "LKA", "LKV", "LKC", "LKY", "LKI"}, {"PKY"}},
        {"settings", "reference", {"MIN", "MAX"}, {}},
        {"settings", "regulated_value", {"MIN", "MAX", "Set"}, {}},
        {"settings", "thermal_error", {"Permanent", "Temporary"}, {}},
        {"settings", "read_send_all", {"Read All", "Send All", "Save"}, {}},
        {"settings", "password", {"Apply", "Save"}, {}},
    };
    // The rows are every language combined with every topic, tagged like "en: settings/password".
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("it")}) {
        for (const Topic &topic : topics) {
            const QString tag = language + ": " + (topic.section.isEmpty() ? "" : topic.section + "/") + topic.key;
            QTest::newRow(tag.toLatin1()) << language << topic.section << topic.key << topic.captions << topic.unseen;
        }
    }
}

void TestShippedData::help_names_the_controls_as_the_window_shows_them()
{
    QFETCH(QString, language);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, unseen);

    Help_file_reader help;
    help.init_ex(data_dir, "VQxKConfigurator_help_" + language + ".xml");
    const QString text = section.isEmpty()          ? help.get_general_ex()
                         : section == "parameters" ? help.get_parameters_help_ex(key)
                                                   : help.get_settings_help_ex(key);
    // This is a plain substring match, so a caption is found even inside a longer word.
    for (const QString &caption : captions)
        QVERIFY2(text.contains(caption), qPrintable("does not name " + caption));
    // Whole words only: "None" must not match inside "nonetheless".
    for (const QString &caption : unseen) {
        // escape makes characters such as / and + in a caption match literally.
        const QRegularExpression word("\\b" + QRegularExpression::escape(caption) + "\\b");
        QVERIFY2(!text.contains(word), qPrintable("points the user to the hidden " + caption));
    }
}

QTEST_GUILESS_MAIN(TestShippedData)
#include "test_shipped_data.moc"
