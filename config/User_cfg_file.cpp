#include "User_cfg_file.h"

#include "Cfg_document.h"
#include "Xml_encoding.h"

#include <QDomProcessingInstruction>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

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

// Qt 5 writes a character that the declared encoding lacks as a reference to
// each of its UTF-16 units, and a reference to half a surrogate pair makes the
// file unreadable. Written without its declaration the text comes out whole,
// on either Qt; the declaration then goes back in front as it was. The
// document itself is serialised, not a copy: a copy loses the DOCTYPE's
// public and system identifiers.
QString serialised(QDomDocument &doc, const QDomProcessingInstruction &declaration)
{
    if (declaration.isNull())
        return doc.toString(1);
    doc.removeChild(declaration);
    const QString rest = doc.toString(1);
    doc.insertBefore(declaration, doc.firstChild());
    return QStringLiteral("<?xml ") + declaration.data() + QStringLiteral("?>\n") + rest;
}

} // namespace

User_cfg_file::User_cfg_file() = default;

void User_cfg_file::init_ex(const QString &dir, const QString &name)
{
    m_filename = dir + name;
    m_doc = cfg_document::open_and_parse_ex(m_filename);
    m_root = m_doc.documentElement();
    m_initialized = true;
}

void User_cfg_file::save_ex(const QString &dir, const QString &name)
{
    check_initialized_ex();

    const QString filename = dir + name;
    const QDomProcessingInstruction declaration = declaration_of(m_doc);
    const Xml_encoding encoding(declared_encoding(declaration));
    // A document that loaded names an encoding Qt knows. Should one ever
    // not, refuse before the target is opened rather than write bytes that
    // contradict the declaration.
    if (!encoding.is_known())
        throw cfg_document::error(cfg_document::opening_failed_message(filename));
    const QByteArray bytes = encoding.encode(serialised(m_doc, declaration));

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
    // Only an existing first child can take the value; a leaf without one drops it.
    QDomNode first = m_root.firstChildElement(section).firstChildElement(leaf).firstChild();
    first.setNodeValue(value);
}

QString User_cfg_file::get_leaf_ex(const QString &section, const QString &leaf) const
{
    check_initialized_ex();
    return m_root.firstChildElement(section).firstChildElement(leaf).text();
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
