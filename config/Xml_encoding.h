#ifndef XML_ENCODING_H
#define XML_ENCODING_H

#include <QByteArray>
#include <QString>

#include <QtGlobal>
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
class QTextCodec;
#endif

// The encoding an XML declaration names, looked up in Qt's own converters
// as the XML reader looks it up, so that whatever the reader accepts can be
// written back.
class Xml_encoding
{
public:
    // An empty name stands for no declaration, which XML readers take as UTF-8.
    explicit Xml_encoding(const QString &declared_name);

    // False for a name Qt knows no converter for.
    bool is_known() const;

    // The text with a "?" for every character that XML 1.0 or the encoding
    // cannot hold: what encode() writes, as it reads back.
    QString kept(const QString &text) const;

    // kept(text) as the declared encoding stores it.
    QByteArray encode(const QString &text) const;

private:
    bool is_unicode() const;
    bool can_encode(const QString &character) const;
    QByteArray converted(const QString &text, bool &substituted) const;
    QString converted_back(const QByteArray &bytes) const;

    // Qt's canonical name: "windows-1252" for "CP1252", "UTF-8" for "utf8";
    // the declared name where Qt's converter reports none.
    QString m_name;
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QTextCodec *m_codec = nullptr;
#endif
};

#endif // XML_ENCODING_H
