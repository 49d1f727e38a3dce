/*
 * Loads one help file and returns element texts by key under its general, parameters and settings
 * sections. init_ex must succeed first; each getter checks that, then walks the root's children,
 * so a missing section or key gives an empty text rather than an error.
 */
#include "Help_file_reader.h"

#include "Cfg_document.h"

Help_file_reader::Help_file_reader() = default;

void Help_file_reader::init_ex(const QString &dir, const QString &name)
{
    // dir is joined as written, so it must end with a separator.
    m_filename = dir + name;
    m_doc = cfg_document::open_and_parse_ex(m_filename);
    m_root = m_doc.documentElement();
    m_initialized = true;
}

void Help_file_reader::check_initialized_ex() const
{
    // Names the file the last attempt tried to open, so the user sees which one is missing.
    if (!m_initialized)
        throw cfg_document::error(cfg_document::opening_failed_message(m_filename));
}

QString Help_file_reader::get_general_ex()
{
    check_initialized_ex();
    return m_root.firstChildElement(QStringLiteral("general")).text();
}

QString Help_file_reader::get_parameters_help_ex(const QString &key)
{
    check_initialized_ex();
    return m_root.firstChildElement(QStringLiteral("parameters")).firstChildElement(key).text();
}

QString Help_file_reader::get_settings_help_ex(const QString &key)
{
    check_initialized_ex();
    return m_root.firstChildElement(QStringLiteral("settings")).firstChildElement(key).text();
}
