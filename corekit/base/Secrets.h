// Secrets that must be read back (the remembered login password, server
// passwords in the catalogue, the controller's SMTP password) are stored
// encrypted with a per-user key (libsodium secretbox, XSalsa20-Poly1305).
//
// The key is 32 random bytes in <config folder>/secret.key (Registry.h),
// created on first use with mode 0600. An encrypted value is text:
// "$vesec1$" followed by base64(nonce + ciphertext). A value without that
// prefix is taken as a plain value written before encryption was used and is
// returned as it is, so old files still read.
//
// A value encrypted by one user cannot be read by another user or on another
// computer (the key stays with the user's profile); the caller treats such a
// value like a forgotten password.
#pragma once

#include <QtCore/QString>

namespace ck {

class Secrets
{
public:
    static inline const QString Prefix = QStringLiteral("$vesec1$");

    // The stored form of `plain`. An empty text stays empty. On failure (no
    // key could be read or created) the result is empty and *ok false.
    static QString encrypt(const QString &plain, bool *ok = nullptr);

    // The plain text of a stored value. A value without the prefix is
    // returned unchanged. A damaged value, or one encrypted with another key,
    // gives an empty text and *ok false; it never throws.
    static QString decrypt(const QString &stored, bool *ok = nullptr);

    static bool isEncrypted(const QString &stored);

    // Path of the key file of the current config folder.
    static QString keyFilePath();
};

} // namespace ck
