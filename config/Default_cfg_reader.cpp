/*
 * Reads values from one parsed limits file by fixed element paths below its root. init_ex must
 * succeed first, and every reader then goes through get_attribute_ex, which throws when nothing is
 * loaded or the attribute is absent. Revisions come from rev_firmware_min of a section's child,
 * and PID coefficients from kp to ky on pids/key/level; the five level wrappers only name the
 * level.
 */
#include "Default_cfg_reader.h"

#include "Cfg_document.h"
#include "Text_number.h"

#include <QDebug>

Default_cfg_reader::Default_cfg_reader() = default;

// The file name is stored before parsing, but the document, root and flag change only once parsing
// succeeds, so a throwing call keeps the earlier document readable.
void Default_cfg_reader::init_ex(const QString &name)
{
    qDebug() << "Default_cfg_reader::init_ex()";
    m_filename = name;
    m_doc = cfg_document::open_and_parse_ex(m_filename);
    m_root = m_doc.documentElement();
    m_initialized = true;
}

// A null pointer means the root. A null element, as when a section or child is missing on the way
// down, has no attributes and so throws the not-found error.
QString Default_cfg_reader::get_attribute_ex(const QString &name, QDomElement *element)
{
    if (!m_initialized)
        throw cfg_document::error(QStringLiteral("Run_Info is not initialized!"));

    const QDomElement &source = element ? *element : m_root;
    if (!source.hasAttribute(name))
        throw cfg_document::error(QStringLiteral("attribute ") + name + QStringLiteral(" not found!"));
    return source.attribute(name);
}

int Default_cfg_reader::read_revision_ex(const QString &section, const QString &element_name)
{
    // A missing section or child gives a null element, which get_attribute_ex reports as a missing
    // attribute rather than as 0.
    QDomElement element = m_root.firstChildElement(section).firstChildElement(element_name);
    // Not a number, or beyond int: 0, the oldest firmware.
    bool ok = false;
    // Base 10 only: "12" gives 12, while "0x0C" fails to convert and returns 0.
    const int revision = get_attribute_ex(QStringLiteral("rev_firmware_min"), &element).toInt(&ok, 10);
    return ok ? revision : 0;
}

int Default_cfg_reader::get_firmware_full_rev_min_ex()
{
    return read_revision_ex(QStringLiteral("firmware_full"), QStringLiteral("version"));
}

int Default_cfg_reader::get_mode_position_rev_min_ex()
{
    return read_revision_ex(QStringLiteral("mode"), QStringLiteral("position"));
}

// An attribute that is not a finite float, such as "nan" or "1e39", reads as 0; a missing one
// throws.
float Default_cfg_reader::read_coefficient_ex(const QString &name, QDomElement &level)
{
    return text_number::to_float(get_attribute_ex(name, &level));
}

void Default_cfg_reader::get_pid_values_ex(const QString &key, const QString &level,
                                           float &kp, float &ki, float &kd, float &kc, float &ky)
{
    QDomElement level_element = m_root.firstChildElement(QStringLiteral("pids"))
                                    .firstChildElement(key)
                                    .firstChildElement(level);
    // Each value is stored before the next is read: a missing coefficient
    // leaves the ones before it filled.
    kp = read_coefficient_ex(QStringLiteral("kp"), level_element);
    ki = read_coefficient_ex(QStringLiteral("ki"), level_element);
    kd = read_coefficient_ex(QStringLiteral("kd"), level_element);
    kc = read_coefficient_ex(QStringLiteral("kc"), level_element);
    ky = read_coefficient_ex(QStringLiteral("ky"), level_element);
}

void Default_cfg_reader::get_pid_slow_values_ex(const QString &key, float &kp, float &ki, float &kd, float &kc, float &ky)
{
    get_pid_values_ex(key, QStringLiteral("slow"), kp, ki, kd, kc, ky);
}

void Default_cfg_reader::get_pid_medium_values_ex(const QString &key, float &kp, float &ki, float &kd, float &kc, float &ky)
{
    get_pid_values_ex(key, QStringLiteral("medium"), kp, ki, kd, kc, ky);
}

void Default_cfg_reader::get_pid_fast_values_ex(const QString &key, float &kp, float &ki, float &kd, float &kc, float &ky)
{
    get_pid_values_ex(key, QStringLiteral("fast"), kp, ki, kd, kc, ky);
}

void Default_cfg_reader::get_pid_min_values_ex(const QString &key, float &kp, float &ki, float &kd, float &kc, float &ky)
{
    get_pid_values_ex(key, QStringLiteral("min_val"), kp, ki, kd, kc, ky);
}

void Default_cfg_reader::get_pid_max_values_ex(const QString &key, float &kp, float &ki, float &kd, float &kc, float &ky)
{
    get_pid_values_ex(key, QStringLiteral("max_val"), kp, ki, kd, kc, ky);
}
