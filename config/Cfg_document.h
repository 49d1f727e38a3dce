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

// The shipped files are under 10 KB. The XML reader checks each attribute of
// a tag against all the others, so a file that is one tag full of attributes
// takes time with the square of its size: a quarter of a second at this
// limit, over half a second at 64 KB, minutes at a megabyte.
const qint64 max_file_size = 32 * 1024;

// Parses bytes as a file is parsed on opening: false for what opening
// would refuse, the size limit included.
bool parse(const QByteArray &bytes, QDomDocument &doc);

// Opens and parses filename; throws the opening or parsing error.
QDomDocument open_and_parse_ex(const QString &filename);

} // namespace cfg_document

#endif // CFG_DOCUMENT_H
