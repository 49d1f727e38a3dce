#include "Cfg_document.h"

#include <QDomDocument>
#include <QFile>
#include <QVector>
#include <QXmlStreamReader>

namespace cfg_document {

namespace {

// These files are a few levels deep. The DOM parser's time grows with the
// square of the depth, and Qt 5's recursion overflows the stack at some tens
// of thousands of levels.
const int max_depth = 1000;

// Default values declared in the DTD are copied into every element they
// apply to: a 32 KB file can ask for millions of attributes, or for one long
// value copied thousands of times. A file within the size limit can spell out
// about 6,500 attributes of at most 32 K characters; the shipped files hold a
// few hundred.
const int max_attributes = 10000;
const qint64 max_attribute_characters = 64 * 1024;

// The guard and the DOM parser must read the bytes alike, or the DOM gets
// what the guard never saw.
void configure(QXmlStreamReader &reader)
{
    // The files are read without namespace processing: an undeclared prefix
    // is just part of a name.
    reader.setNamespaceProcessing(false);
}

// Adds the element's attributes, defaults included, to the running totals;
// false once either is over its limit.
bool within_attribute_budget(const QXmlStreamAttributes &attributes, int &count, qint64 &characters)
{
    count += attributes.size();
    for (const QXmlStreamAttribute &attribute : attributes)
        characters += attribute.qualifiedName().size() + attribute.value().size();
    return count <= max_attributes && characters <= max_attribute_characters;
}

// Passes only a document read to its end without error, holding no entity
// declaration (its expansion can eat all memory), no absurd nesting and no
// flood of attributes.
bool is_safe_to_parse(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    configure(reader);
    int depth = 0;
    int attribute_count = 0;
    qint64 attribute_characters = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (reader.text().contains(QLatin1String("<!ENTITY")))
                return false;
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > max_depth)
                return false;
            if (!within_attribute_budget(reader.attributes(), attribute_count, attribute_characters))
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return !reader.hasError();
}

} // namespace

bool parse(const QByteArray &bytes, QDomDocument &doc)
{
    if (bytes.size() > max_file_size || !is_safe_to_parse(bytes))
        return false;
    QXmlStreamReader reader(bytes);
    configure(reader);
    return doc.setContent(&reader, false);
}

QByteArray to_latin1(const QString &text)
{
    // Code points, so a character outside the BMP gives one '?', not two.
    const QVector<uint> code_points = text.toUcs4();
    QByteArray bytes;
    bytes.reserve(code_points.size());
    for (uint code_point : code_points)
        bytes.append(code_point <= 0xff ? char(code_point) : '?');
    return bytes;
}

std::runtime_error error(const QString &message)
{
    return std::runtime_error(to_latin1(message).toStdString());
}

QString opening_failed_message(const QString &filename)
{
    return QStringLiteral("Opening cfg file ") + filename + QStringLiteral(" failed!");
}

QDomDocument open_and_parse_ex(const QString &filename)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        throw error(opening_failed_message(filename));

    // One byte more than allowed tells an oversized file from one that fits.
    const QByteArray bytes = file.read(max_file_size + 1);
    file.close();

    // Parsed aside, so a failed attempt leaves the caller's document as it was.
    QDomDocument doc;
    if (!parse(bytes, doc))
        throw error(QStringLiteral("Parsing XML cfg file ") + filename + QStringLiteral(" failed!"));
    return doc;
}

} // namespace cfg_document
