#ifndef CFG_DOCUMENT_H
#define CFG_DOCUMENT_H

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <stdexcept>

// Helpers shared by the three configuration document classes.
namespace cfg_document {

// 8-bit text for messages and saved files: one '?' per character outside Latin-1.
QByteArray to_latin1(const QString &text);

std::runtime_error error(const QString &message);

QString opening_failed_message(const QString &filename);

// Opens and parses filename; throws the opening or parsing error.
QDomDocument open_and_parse_ex(const QString &filename);

} // namespace cfg_document

#endif // CFG_DOCUMENT_H
