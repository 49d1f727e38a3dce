#include "Cfg_document.h"

#include <QDomDocument>
#include <QFile>
#include <QVector>

namespace cfg_document {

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

    // Parsed aside, so a failed attempt leaves the caller's document as it was.
    QDomDocument doc;
    if (!doc.setContent(&file, false))
        throw error(QStringLiteral("Parsing XML cfg file ") + filename + QStringLiteral(" failed!"));
    return doc;
}

} // namespace cfg_document
