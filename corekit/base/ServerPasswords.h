// Server passwords of PostgreSQL account sets as this profile keeps them.
//
// The catalogue keeps a set's server password encrypted with the key of the
// profile that created the set (Secrets.h); another user, profile or
// computer sharing the home folder cannot read it. Such a profile asks for
// the password once and keeps it here: in its own settings (Registry.h),
// encrypted with its own key, under the set's server, database and user.
#pragma once

#include <QtCore/QString>

#include <optional>

namespace ck::ServerPasswords {

// The password kept for the login `user` to `database` on `host`; none when
// this profile keeps none (or cannot read what it kept).
std::optional<QString> find(const QString &host, const QString &database, const QString &user);
// Keeps `password` for that login (replacing what was kept). False when it
// could not be written.
bool keep(const QString &host, const QString &database, const QString &user, const QString &password);
void forget(const QString &host, const QString &database, const QString &user);

} // namespace ck::ServerPasswords
