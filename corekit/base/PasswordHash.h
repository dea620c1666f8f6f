// User passwords are kept only as Argon2id hashes (libsodium
// crypto_pwhash_str with the interactive limits); the stored text carries
// its own salt and parameters ("$argon2id$v=19$m=...").
#pragma once

#include <QtCore/QString>

namespace ck {

class PasswordHash
{
public:
    // The stored form of `password` (UTF-8). Two calls give different texts
    // (fresh salt). Empty only when hashing failed (out of memory).
    static QString hash(const QString &password);

    // True when `password` matches the stored hash. An empty or malformed
    // stored value never matches, whatever the password.
    static bool verify(const QString &stored, const QString &password);

    // True when the stored hash was made with other limits than hash() uses
    // now (or is not a hash of ours), so it should be replaced at the next
    // successful login.
    static bool needsRehash(const QString &stored);

    static bool isHash(const QString &stored);
};

} // namespace ck
