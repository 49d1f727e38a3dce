#include "User_cfg_file.h"

#include "Cfg_document.h"
#include "Xml_encoding.h"

#include <QDomProcessingInstruction>
#include <QList>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <stdexcept>

namespace {

struct Leaf_name
{
    const char *section;
    const char *leaf;
};

// The 18 values a configuration holds.
const Leaf_name leaf_names[] = {
    {"parameters", "sensore_interno"}, {"parameters", "grandezza_feedback"}, {"parameters", "mode"},
    {"parameters", "feedback_esterno"}, {"parameters", "feedback"}, {"parameters", "riferimento"},
    {"settings", "termico"}, {"settings", "poweroff"}, {"settings", "spanref"},
    {"settings", "zeroref"}, {"settings", "spanout"}, {"settings", "zeroout"},
    {"settings", "pky"}, {"settings", "pkc"}, {"settings", "pkd"},
    {"settings", "pki"}, {"settings", "pkp"}, {"settings", "digital_range_error"},
};

bool is_xml_space(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Blanks, tabs and line ends around a value are the file's layout (a
// hand-formatted file puts them there), not part of the value.
QString without_layout(const QString &text)
{
    int begin = 0;
    int end = text.size();
    while (begin < end && is_xml_space(text.at(begin)))
        ++begin;
    while (end > begin && is_xml_space(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString leaf_text(const QDomElement &root, const QString &section, const QString &leaf)
{
    return root.firstChildElement(section).firstChildElement(leaf).text();
}

// How a leaf is named in messages, and the key of the values given.
QString leaf_path(const QString &section, const QString &leaf)
{
    return section + QLatin1Char('/') + leaf;
}

// What each leaf, in the order of leaf_names, must read back as: the value
// its setter was last given, else what the document holds.
QStringList values_to_hold(const QDomElement &root, const QHash<QString, QString> &given)
{
    QStringList values;
    for (const Leaf_name &name : leaf_names) {
        const QString section = QLatin1String(name.section);
        const QString leaf = QLatin1String(name.leaf);
        values << given.value(leaf_path(section, leaf), leaf_text(root, section, leaf));
    }
    return values;
}

// The first leaf given a value that is not its text in the document: the
// leaf or its section is missing, or the value went into a comment, an
// instruction or an element before the text, or other text follows it.
// Empty when the document holds every value given.
QString leaf_without_its_value(const QDomElement &root, const QHash<QString, QString> &given)
{
    for (const Leaf_name &name : leaf_names) {
        const QString section = QLatin1String(name.section);
        const QString leaf = QLatin1String(name.leaf);
        const QString path = leaf_path(section, leaf);
        const auto value = given.constFind(path);
        if (value == given.constEnd())
            continue;
        if (without_layout(leaf_text(root, section, leaf)) != without_layout(value.value()))
            return path;
    }
    return QString();
}

// The XML declaration; a null node when the document has none.
QDomProcessingInstruction declaration_of(const QDomDocument &doc)
{
    const QDomProcessingInstruction first = doc.firstChild().toProcessingInstruction();
    return first.target() == QLatin1String("xml") ? first : QDomProcessingInstruction();
}

// Empty without a declaration or without an encoding in it.
QString declared_encoding(const QDomProcessingInstruction &declaration)
{
    static const QRegularExpression encoding(QStringLiteral("\\bencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    return encoding.match(declaration.data()).captured(1);
}

// A CDATA section cannot hold "]]>", which ends it, nor a carriage return,
// which a reader takes for a line feed; Qt writes both as they are. While
// this lives, each section holding either stands aside for a text node with
// the same data, which Qt writes escaped and which reads back as the same
// text; then the document is as it was.
class Cdata_as_text
{
public:
    explicit Cdata_as_text(const QDomNode &doc) { replace_below(doc); }
    ~Cdata_as_text()
    {
        for (const Replaced &replaced : m_replaced)
            replaced.text.parentNode().replaceChild(replaced.section, replaced.text);
    }
    Cdata_as_text(const Cdata_as_text &) = delete;
    Cdata_as_text &operator=(const Cdata_as_text &) = delete;

private:
    struct Replaced
    {
        QDomNode section;
        QDomNode text;
    };

    static bool cannot_hold_its_data(const QDomNode &node)
    {
        if (!node.isCDATASection())
            return false;
        const QString data = node.nodeValue();
        return data.contains(QLatin1String("]]>")) || data.contains(QLatin1Char('\r'));
    }

    void replace_below(const QDomNode &node)
    {
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (cannot_hold_its_data(child)) {
                const QDomNode text = child.ownerDocument().createTextNode(child.nodeValue());
                child.parentNode().replaceChild(text, child);
                m_replaced << Replaced {child, text};
                child = text;
            } else {
                replace_below(child);
            }
        }
    }

    QList<Replaced> m_replaced;
};

// The document without its declaration. Qt 5 writes a character that the
// declared encoding lacks as a reference to each of its UTF-16 units, and a
// reference to half a surrogate pair makes the file unreadable; written
// without its declaration the text comes out whole, on either Qt. The
// document itself is serialised, not a copy: a copy loses the DOCTYPE's
// public and system identifiers.
QString serialised_body(QDomDocument &doc, const QDomProcessingInstruction &declaration)
{
    const Cdata_as_text cdata_as_text(doc);
    if (declaration.isNull())
        return doc.toString(1);
    doc.removeChild(declaration);
    const QString body = doc.toString(1);
    doc.insertBefore(declaration, doc.firstChild());
    return body;
}

QString with_declaration(const QString &body, const QDomProcessingInstruction &declaration)
{
    if (declaration.isNull())
        return body;
    return QStringLiteral("<?xml ") + declaration.data() + QStringLiteral("?>\n") + body;
}

// Whether the tool reads bytes back with the values (from values_to_hold)
// as the encoding keeps them.
bool holds_the_values(const QByteArray &bytes, const Xml_encoding &encoding, const QStringList &values)
{
    QDomDocument reread;
    if (!cfg_document::parse(bytes, reread))
        return false;
    for (int i = 0; i < values.size(); ++i) {
        const QString section = QLatin1String(leaf_names[i].section);
        const QString leaf = QLatin1String(leaf_names[i].leaf);
        const QString expected = without_layout(encoding.kept(values.at(i)));
        if (without_layout(leaf_text(reread.documentElement(), section, leaf)) != expected)
            return false;
    }
    return true;
}

std::runtime_error saving_failed(const QString &filename, const QString &reason)
{
    return cfg_document::error(QStringLiteral("Saving cfg file ") + filename + QStringLiteral(" failed: ") + reason);
}

} // namespace

User_cfg_file::User_cfg_file() = default;

void User_cfg_file::init_ex(const QString &dir, const QString &name)
{
    m_filename = dir + name;
    m_doc = cfg_document::open_and_parse_ex(m_filename);
    m_root = m_doc.documentElement();
    m_initialized = true;
    // Values given to the previous document are not this one's to hold.
    m_given_values.clear();
}

void User_cfg_file::save_ex(const QString &dir, const QString &name)
{
    check_initialized_ex();

    const QString filename = dir + name;
    const QDomProcessingInstruction declaration = declaration_of(m_doc);
    const QString declared = declared_encoding(declaration);
    const Xml_encoding encoding(declared);
    // A document that loaded names an encoding Qt knows. Should one ever
    // not, refuse before the target is opened rather than write bytes that
    // contradict the declaration.
    if (!encoding.is_known())
        throw saving_failed(filename, QStringLiteral("encoding ") + declared + QStringLiteral(" cannot be written!"));

    // Some converters put bytes before the declaration or change its quotes,
    // a template may have no place for a value, and a comment or instruction
    // cannot hold every value: the bytes must load again, with the values
    // given, before they replace anything.
    const QStringList values = values_to_hold(m_root, m_given_values);
    const QString body = serialised_body(m_doc, declaration);
    const QByteArray bytes = encoding.encode(with_declaration(body, declaration));
    if (!holds_the_values(bytes, encoding, values)) {
        const QString misplaced = leaf_without_its_value(m_root, m_given_values);
        if (!misplaced.isEmpty())
            throw saving_failed(filename, QStringLiteral("the template cannot hold the value of ") + misplaced
                                              + QStringLiteral("!"));
        // Where plain UTF-8 would hold them, the encoding is to blame.
        const Xml_encoding utf8 {QString()};
        if (!declared.isEmpty() && holds_the_values(utf8.encode(body), utf8, values))
            throw saving_failed(filename, QStringLiteral("encoding ") + declared
                                              + QStringLiteral(" cannot hold these values!"));
        throw saving_failed(filename, QStringLiteral("the file cannot hold these values!"));
    }

    // Written aside and renamed over the target only when complete, so a
    // failed write never leaves an existing file truncated.
    QSaveFile file(filename);
    // A folder that takes no new file may still hold a writable target:
    // write that one in place rather than refuse it.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw cfg_document::error(cfg_document::opening_failed_message(filename));
    // Flushed here because commit() does not notice a short write of its
    // buffer (a full disk, a size limit) and would install the cut file.
    if (file.write(bytes) != bytes.size() || !file.flush())
        file.cancelWriting();
    if (!file.commit())
        throw cfg_document::error(cfg_document::opening_failed_message(filename));
}

void User_cfg_file::check_initialized_ex() const
{
    if (!m_initialized)
        throw cfg_document::error(QStringLiteral("Run_Info is not initialized!"));
}

void User_cfg_file::set_leaf_ex(const QString &section, const QString &leaf, const QString &value)
{
    check_initialized_ex();
    m_given_values.insert(leaf_path(section, leaf), value);
    QDomElement element = m_root.firstChildElement(section).firstChildElement(leaf);
    // A leaf written empty, self-closed or holding only layout has no child
    // (the reader drops blank text), so the value becomes its text. An empty
    // value it holds already, and it stays as written.
    if (!element.isNull() && !element.hasChildNodes()) {
        if (!value.isEmpty())
            element.appendChild(m_doc.createTextNode(value));
        return;
    }
    // Otherwise the first child takes it. Where that child is not the
    // leaf's text, or the leaf is missing, the save finds the value absent
    // and refuses.
    element.firstChild().setNodeValue(value);
}

QString User_cfg_file::get_leaf_ex(const QString &section, const QString &leaf) const
{
    check_initialized_ex();
    return without_layout(leaf_text(m_root, section, leaf));
}

void User_cfg_file::set_sensore_interno_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("parameters"), QStringLiteral("sensore_interno"), value);
}

void User_cfg_file::set_grandezza_feedback_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("parameters"), QStringLiteral("grandezza_feedback"), value);
}

void User_cfg_file::set_mode_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("parameters"), QStringLiteral("mode"), value);
}

void User_cfg_file::set_feedback_esterno_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("parameters"), QStringLiteral("feedback_esterno"), value);
}

void User_cfg_file::set_feedback_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("parameters"), QStringLiteral("feedback"), value);
}

void User_cfg_file::set_riferimento_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("parameters"), QStringLiteral("riferimento"), value);
}

void User_cfg_file::set_termico_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("settings"), QStringLiteral("termico"), value);
}

void User_cfg_file::set_poweroff_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("settings"), QStringLiteral("poweroff"), value);
}

void User_cfg_file::set_spanref_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("settings"), QStringLiteral("spanref"), value);
}

void User_cfg_file::set_zeroref_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("settings"), QStringLiteral("zeroref"), value);
}

void User_cfg_file::set_spanout_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("settings"), QStringLiteral("spanout"), value);
}

void User_cfg_file::set_zeroout_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("settings"), QStringLiteral("zeroout"), value);
}

void User_cfg_file::set_pky_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("settings"), QStringLiteral("pky"), value);
}

void User_cfg_file::set_pkc_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("settings"), QStringLiteral("pkc"), value);
}

void User_cfg_file::set_pkd_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("settings"), QStringLiteral("pkd"), value);
}

void User_cfg_file::set_pki_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("settings"), QStringLiteral("pki"), value);
}

void User_cfg_file::set_pkp_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("settings"), QStringLiteral("pkp"), value);
}

void User_cfg_file::set_digital_range_error_ex(const QString &value)
{
    set_leaf_ex(QStringLiteral("settings"), QStringLiteral("digital_range_error"), value);
}

QString User_cfg_file::get_sensore_interno_ex()
{
    return get_leaf_ex(QStringLiteral("parameters"), QStringLiteral("sensore_interno"));
}

QString User_cfg_file::get_grandezza_feedback_ex()
{
    return get_leaf_ex(QStringLiteral("parameters"), QStringLiteral("grandezza_feedback"));
}

QString User_cfg_file::get_mode_ex()
{
    return get_leaf_ex(QStringLiteral("parameters"), QStringLiteral("mode"));
}

QString User_cfg_file::get_feedback_esterno_ex()
{
    return get_leaf_ex(QStringLiteral("parameters"), QStringLiteral("feedback_esterno"));
}

QString User_cfg_file::get_feedback_ex()
{
    return get_leaf_ex(QStringLiteral("parameters"), QStringLiteral("feedback"));
}

QString User_cfg_file::get_riferimento_ex()
{
    return get_leaf_ex(QStringLiteral("parameters"), QStringLiteral("riferimento"));
}

QString User_cfg_file::get_termico_ex()
{
    return get_leaf_ex(QStringLiteral("settings"), QStringLiteral("termico"));
}

QString User_cfg_file::get_poweroff_ex()
{
    return get_leaf_ex(QStringLiteral("settings"), QStringLiteral("poweroff"));
}

QString User_cfg_file::get_spanref_ex()
{
    return get_leaf_ex(QStringLiteral("settings"), QStringLiteral("spanref"));
}

QString User_cfg_file::get_zeroref_ex()
{
    return get_leaf_ex(QStringLiteral("settings"), QStringLiteral("zeroref"));
}

QString User_cfg_file::get_spanout_ex()
{
    return get_leaf_ex(QStringLiteral("settings"), QStringLiteral("spanout"));
}

QString User_cfg_file::get_zeroout_ex()
{
    return get_leaf_ex(QStringLiteral("settings"), QStringLiteral("zeroout"));
}

QString User_cfg_file::get_pky_ex()
{
    return get_leaf_ex(QStringLiteral("settings"), QStringLiteral("pky"));
}

QString User_cfg_file::get_pkc_ex()
{
    return get_leaf_ex(QStringLiteral("settings"), QStringLiteral("pkc"));
}

QString User_cfg_file::get_pkd_ex()
{
    return get_leaf_ex(QStringLiteral("settings"), QStringLiteral("pkd"));
}

QString User_cfg_file::get_pki_ex()
{
    return get_leaf_ex(QStringLiteral("settings"), QStringLiteral("pki"));
}

QString User_cfg_file::get_pkp_ex()
{
    return get_leaf_ex(QStringLiteral("settings"), QStringLiteral("pkp"));
}

QString User_cfg_file::get_digital_range_error_ex()
{
    return get_leaf_ex(QStringLiteral("settings"), QStringLiteral("digital_range_error"));
}
