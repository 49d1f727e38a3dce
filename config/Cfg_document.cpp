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

// Rejects what the DOM parser cannot survive: entity declarations (their
// expansion can eat all memory) and absurd nesting. Anything else that is
// wrong is left for the DOM parser to report.
bool is_safe_to_parse(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (reader.text().contains(QLatin1String("<!ENTITY")))
                return false;
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > max_depth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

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

    const QByteArray bytes = file.readAll();
    file.close();

    // Parsed aside, so a failed attempt leaves the caller's document as it was.
    QDomDocument doc;
    if (!is_safe_to_parse(bytes) || !doc.setContent(bytes, false))
        throw error(QStringLiteral("Parsing XML cfg file ") + filename + QStringLiteral(" failed!"));
    return doc;
}

} // namespace cfg_document
