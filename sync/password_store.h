#pragma once

// The account's password in the desktop's keyring (the Secret Service of
// GNOME or KDE, through QtKeychain), under the service "velunor" and the
// user and address book as its key. Never in a file: QtKeychain's fallback
// to a plain settings file stays off, so without a keyring nothing is kept
// and the next sync asks for --password-stdin again.

#include <QString>

#include <optional>

namespace PasswordStore {

QString keyOf(const QString &user, const QString &book);

// nullopt when the keyring holds none or cannot be reached.
std::optional<QString> read(const QString &key);
// The keyring's message when it could not keep the password, else empty.
QString write(const QString &key, const QString &password);

} // namespace PasswordStore
