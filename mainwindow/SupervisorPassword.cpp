/*
 * Stores and checks a supervisor password as a salted PBKDF2-SHA256 key in the [supervisor] group
 * of an INI file. write draws a random salt, derives the key and saves the algorithm, iteration
 * count, and hex-encoded salt and key. read_stored loads them back and turns away any setting with
 * another algorithm, fewer iterations than the current minimum, a short salt or a key of the wrong
 * length. matches rereads the file on every call and keeps the outcome of its last check in one
 * process-wide record, keyed by a digest of the setting and the text.
 */
#include "SupervisorPassword.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>

namespace {

const char *const k_algorithm = "pbkdf2-sha256";
constexpr int k_salt_size = 16;
constexpr int k_key_size = 32;

struct Stored
{
    QByteArray salt;
    QByteArray key;
    int iterations = 0;
};

QString path_or_default(const QString &settings_path)
{
    // An empty path selects the default file name, which is relative to the working directory.
    return settings_path.isEmpty() ? SupervisorPassword::settings_file_name() : settings_path;
}

bool read_stored(const QString &settings_path, Stored *stored)
{
    const QString path = path_or_default(settings_path);
    // A missing file counts as no setting, so QSettings never opens a path that is not there.
    if (!QFileInfo(path).isFile())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("supervisor"));
    if (settings.value(QStringLiteral("algorithm")).toString() != QLatin1String(k_algorithm))
        return false;
    bool ok = false;
    stored->iterations = settings.value(QStringLiteral("iterations")).toInt(&ok);
    // A setting written with fewer iterations, for example 50000, is refused outright rather than
    // checked with its own count.
    if (!ok || stored->iterations < SupervisorPassword::iterations)
        return false;
    stored->salt = QByteArray::fromHex(settings.value(QStringLiteral("salt")).toString().toLatin1());
    stored->key = QByteArray::fromHex(settings.value(QStringLiteral("key")).toString().toLatin1());
    // The salt may be longer than 16 bytes, but the key must be exactly the 32 bytes that derive
    // produces, or no comparison could ever succeed.
    return stored->salt.size() >= k_salt_size && stored->key.size() == k_key_size;
}

QByteArray derive(const QString &text, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, text.toUtf8(), salt,
                                              iterations, k_key_size);
}

// Compares without stopping at the first difference, so the time taken
// says nothing about how much of the key matched.
bool equal_in_constant_time(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

// The outcome of the last check. The check runs after every device read,
// with the same text most of the time; the text itself is not kept, only
// a digest of it bound to the stored setting.
struct LastCheck
{
    QByteArray fingerprint;
    bool result = false;
};

LastCheck &last_check()
{
    // One record per process, shared by every settings path; the fingerprint binds it to a
    // setting's contents, not to its path.
    static LastCheck check;
    return check;
}

QByteArray fingerprint(const Stored &stored, const QString &text)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(stored.salt);
    hash.addData(stored.key);
    // Mixing in salt, key and iterations means that any rewrite of the setting changes the digest,
    // so a cached outcome never outlives the setting it was computed for.
    hash.addData(QByteArray::number(stored.iterations));
    hash.addData(text.toUtf8());
    return hash.result();
}

} // namespace

namespace SupervisorPassword {

QString settings_file_name()
{
    return QStringLiteral("VQxKConfigurator.ini");
}

bool is_set(const QString &settings_path)
{
    Stored stored;
    return read_stored(settings_path, &stored);
}

bool matches(const QString &text, const QString &settings_path)
{
    Stored stored;
    if (!read_stored(settings_path, &stored))
        return false;
    const QByteArray print = fingerprint(stored, text);
    LastCheck &last = last_check();
    // Before any check, the kept fingerprint differs in size from a SHA-256 digest, so the first
    // call always derives. A hit returns the cached outcome, true or false, without running
    // PBKDF2.
    if (equal_in_constant_time(print, last.fingerprint))
        return last.result;
    const bool result = equal_in_constant_time(derive(text, stored.salt, stored.iterations), stored.key);
    last.fingerprint = print;
    last.result = result;
    return result;
}

bool write(const QString &password, const QString &settings_path, QString *error)
{
    if (password.isEmpty()) {
        if (error)
            *error = QStringLiteral("The supervisor password must not be empty.");
        return false;
    }
    QByteArray salt(k_salt_size, '\0');
    // Sixteen bytes are filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          k_salt_size / int(sizeof(quint32)));
    const QByteArray key = derive(password, salt, iterations);

    QSettings settings(path_or_default(settings_path), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("supervisor"));
    settings.setValue(QStringLiteral("algorithm"), QString::fromLatin1(k_algorithm));
    settings.setValue(QStringLiteral("iterations"), iterations);
    settings.setValue(QStringLiteral("salt"), QString::fromLatin1(salt.toHex()));
    settings.setValue(QStringLiteral("key"), QString::fromLatin1(key.toHex()));
    settings.endGroup();
    // Settings are flushed before the status is read, so a file that cannot be written is reported
    // here rather than later.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("Cannot write %1.").arg(path_or_default(settings_path));
        return false;
    }
    return true;
}

} // namespace SupervisorPassword
