/*
 * Declares the help reader; the document and root it keeps stay unset until init_ex has parsed a
 * file, and the getters throw until then.
 */
#ifndef HELP_FILE_READER_H
#define HELP_FILE_READER_H

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// Reads the help texts of one language by key.
class Help_file_reader
{
public:
    Help_file_reader();

    void init_ex(const QString &dir, const QString &name);

    QString get_general_ex();
    QString get_parameters_help_ex(const QString &key);
    QString get_settings_help_ex(const QString &key);

private:
    void check_initialized_ex() const;

    QDomDocument m_doc;
    QString m_filename;
    bool m_initialized = false;
    QDomElement m_root;
};

#endif // HELP_FILE_READER_H
