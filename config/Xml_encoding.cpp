#include "Xml_encoding.h"

#include <QHash>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QTextCodec>
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

namespace {

// XML 1.0 holds tab, line feed, carriage return and everything from the
// blank on, but for the surrogates and U+FFFE and U+FFFF.
bool is_xml_character(uint code_point)
{
    if (code_point < 0x20)
        return code_point == 0x9 || code_point == 0xa || code_point == 0xd;
    if (code_point >= 0xd800 && code_point <= 0xdfff)
        return false;
    return code_point != 0xfffe && code_point != 0xffff;
}

// UTF-16 and UTF-32 are written by hand: Qt's converters differ between
// versions in byte order and in whether they put a byte-order mark in
// front. Plain UTF-16 and UTF-32 are recognised by their mark; the named
// orders go without one.
struct Unicode_form
{
    const char *name;
    int unit_size;
    bool big_endian;
    bool with_mark;
};

const Unicode_form unicode_forms[] = {
    {"UTF-16", 2, false, true}, {"UTF-16LE", 2, false, false}, {"UTF-16BE", 2, true, false},
    {"UTF-32", 4, false, true}, {"UTF-32LE", 4, false, false}, {"UTF-32BE", 4, true, false},
};

const Unicode_form *unicode_form(const QString &name)
{
    for (const Unicode_form &form : unicode_forms) {
        if (name == QLatin1String(form.name))
            return &form;
    }
    return nullptr;
}

void append_unit(QByteArray &bytes, uint unit, const Unicode_form &form)
{
    for (int i = 0; i < form.unit_size; ++i) {
        const int shift = 8 * (form.big_endian ? form.unit_size - 1 - i : i);
        bytes.append(char((unit >> shift) & 0xff));
    }
}

QByteArray in_unicode_form(const QString &text, const Unicode_form &form)
{
    QByteArray bytes;
    if (form.with_mark)
        append_unit(bytes, 0xfeff, form);
    if (form.unit_size == 2) {
        for (const QChar unit : text)
            append_unit(bytes, unit.unicode(), form);
        return bytes;
    }
    for (const uint code_point : text.toUcs4())
        append_unit(bytes, code_point, form);
    return bytes;
}

} // namespace

Xml_encoding::Xml_encoding(const QString &declared_name)
{
    if (declared_name.isEmpty()) {
        m_name = QStringLiteral("UTF-8");
        return;
    }
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    m_codec = QTextCodec::codecForName(declared_name.toLatin1());
    if (m_codec)
        m_name = QString::fromLatin1(m_codec->name());
#else
    const QStringEncoder encoder(declared_name.toLatin1().constData());
    if (!encoder.isValid())
        return;
    // ICU's converters for some names (TIS-620, windows-874, ibm-943) work
    // but report no name of their own; they are found again by the declared one.
    m_name = QString::fromLatin1(encoder.name());
    if (m_name.isEmpty())
        m_name = declared_name;
#endif
}

bool Xml_encoding::is_known() const
{
    return !m_name.isEmpty();
}

QString Xml_encoding::kept(const QString &text) const
{
    // One answer per character: a file repeats few characters many times.
    QHash<uint, bool> writable;
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        QString character = text.at(i);
        uint code_point = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code_point = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            character += text.at(++i);
        }
        auto known = writable.constFind(code_point);
        if (known == writable.constEnd())
            known = writable.insert(code_point, is_xml_character(code_point) && can_encode(character));
        result += known.value() ? character : QStringLiteral("?");
    }
    return result;
}

QByteArray Xml_encoding::encode(const QString &text) const
{
    bool substituted = false;
    return converted(kept(text), substituted);
}

bool Xml_encoding::is_unicode() const
{
    return m_name == QLatin1String("UTF-8") || unicode_form(m_name);
}

// A character the encoding lacks is substituted: Qt's own converters give
// "?", ICU's give the control character 0x1A, which XML forbids, a
// look-alike, or bytes that decode to U+FFFD again but that strict decoders
// refuse. So the converter must report no substitution, and the character
// must come back. The blank after it makes a stateful encoding (UTF-7,
// ISO-2022-JP) finish the character's sequence.
bool Xml_encoding::can_encode(const QString &character) const
{
    if (is_unicode())
        return true;
    const QString probe = character + QLatin1Char(' ');
    bool substituted = false;
    const QByteArray bytes = converted(probe, substituted);
    return !substituted && converted_back(bytes) == probe;
}

QByteArray Xml_encoding::converted(const QString &text, bool &substituted) const
{
    substituted = false;
    if (m_name == QLatin1String("UTF-8"))
        return text.toUtf8();
    if (const Unicode_form *form = unicode_form(m_name))
        return in_unicode_form(text, *form);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QTextCodec::ConverterState state;
    const QByteArray bytes = m_codec->fromUnicode(text.constData(), text.size(), &state);
    substituted = state.invalidChars > 0;
    return bytes;
#else
    QStringEncoder encoder(m_name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    substituted = encoder.hasError();
    return bytes;
#endif
}

QString Xml_encoding::converted_back(const QByteArray &bytes) const
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    return m_codec->toUnicode(bytes);
#else
    QStringDecoder decoder(m_name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
#endif
}
