#ifndef CFG_FIXTURE_H
#define CFG_FIXTURE_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <exception>
#include <functional>

// Writes content to dir/name and returns the full path.
inline QString write_fixture(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return path;
}

// Latin-1 text in UTF-16 or UTF-32, after a byte-order mark if asked.
inline QByteArray widened(const QByteArray &latin1, int unit_size, bool big_endian, bool with_mark)
{
    QVector<uint> units;
    if (with_mark)
        units << 0xfeff;
    for (const char c : latin1)
        units << uchar(c);
    QByteArray bytes;
    for (const uint unit : units) {
        for (int i = 0; i < unit_size; ++i)
            bytes += char((unit >> (8 * (big_endian ? unit_size - 1 - i : i))) & 0xff);
    }
    return bytes;
}

inline QByteArray read_back(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// The message the call fails with, as the error box would show it;
// "<no error>" when it succeeds.
inline QString error_of(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return QString::fromLatin1(e.what());
    }
    return QStringLiteral("<no error>");
}

inline QString opening_failed(const QString &name)
{
    return QStringLiteral("Opening cfg file ") + name + QStringLiteral(" failed!");
}

inline QString parsing_failed(const QString &name)
{
    return QStringLiteral("Parsing XML cfg file ") + name + QStringLiteral(" failed!");
}

#endif // CFG_FIXTURE_H
