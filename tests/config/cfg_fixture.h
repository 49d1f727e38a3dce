#ifndef CFG_FIXTURE_H
#define CFG_FIXTURE_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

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
