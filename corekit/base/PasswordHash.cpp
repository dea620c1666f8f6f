#include "corekit/base/PasswordHash.h"

#include "corekit/base/Sodium.h"

#include <QtCore/QByteArray>

#include <sodium.h>

namespace ck {

namespace {
const unsigned long long OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const size_t MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// The stored text as the C string libsodium expects, or empty when it cannot
// be a hash (too long for crypto_pwhash_STRBYTES, or empty).
QByteArray storedBytes(const QString &stored)
{
    QByteArray bytes = stored.trimmed().toLatin1();
    if (bytes.isEmpty() || bytes.size() >= crypto_pwhash_STRBYTES)
        return {};
    return bytes;
}
} // namespace

QString PasswordHash::hash(const QString &password)
{
    if (!sodiumReady())
        return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), OpsLimit, MemLimit) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString &stored, const QString &password)
{
    if (!sodiumReady())
        return false;
    const QByteArray s = storedBytes(stored);
    if (s.isEmpty())
        return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

bool PasswordHash::needsRehash(const QString &stored)
{
    if (!sodiumReady())
        return true;
    const QByteArray s = storedBytes(stored);
    if (s.isEmpty())
        return true;
    // 1 other limits, -1 not an Argon2id hash at all: both call for a new hash.
    return crypto_pwhash_str_needs_rehash(s.constData(), OpsLimit, MemLimit) != 0;
}

bool PasswordHash::isHash(const QString &stored)
{
    return stored.trimmed().startsWith(QLatin1String("$argon2id$"));
}

} // namespace ck
