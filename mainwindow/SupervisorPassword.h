#ifndef SUPERVISORPASSWORD_H
#define SUPERVISORPASSWORD_H

#include <QByteArray>
#include <QString>

// The supervisor password of an installation. It is kept in the settings
// file "VQxKConfigurator.ini" of the working directory as a salted
// PBKDF2-SHA256 key, never as text:
//
//   [supervisor]
//   algorithm=pbkdf2-sha256
//   iterations=100000
//   salt=<hex, 16 bytes>
//   key=<hex, 32 bytes>
//
// Without a complete, well-formed setting no text matches.
namespace SupervisorPassword {

// Name of the settings file, relative to the working directory.
QString settings_file_name();

// Iterations used when a password is written; fewer are not accepted.
constexpr int iterations = 100000;

// True when text is the installation's supervisor password, as stored in
// settings_path (the settings file of the working directory by default).
// The file is read on every call, so a new setting applies at once; the
// outcome for the last text checked against a given setting is kept, so
// checking the same text again costs no key derivation.
bool matches(const QString &text, const QString &settings_path = QString());

// True when settings_path holds a usable supervisor setting.
bool is_set(const QString &settings_path = QString());

// Stores password (which must not be empty) as the supervisor setting in
// settings_path, with a fresh random salt. On failure returns false and
// says why in *error.
bool write(const QString &password, const QString &settings_path = QString(),
           QString *error = nullptr);

} // namespace SupervisorPassword

#endif
