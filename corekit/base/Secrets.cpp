/*
 * Encrypts and decrypts short texts with a key kept in a file of the config folder. encrypt
 * obtains the key, creating it on first use, and packs a random nonce and the authenticated
 * ciphertext into prefixed base64; decrypt takes the same layout apart and never creates a key.
 * The key is read from the file for each operation and lives in a Key object that wipes it on
 * every return path. Both report through the optional ok pointer, since an empty result can also
 * be a valid one.
 */
#include "corekit/base/Secrets.h"

#include "corekit/base/Registry.h"
#include "corekit/base/Sodium.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ck {

namespace {

// The key bytes, wiped from memory when they go out of scope.
class Key
{
public:
    Key() : m_bytes(crypto_secretbox_KEYBYTES, '\0') {}
    ~Key() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    // Not copyable, so there is one buffer of key bytes and one destructor that wipes it.
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    unsigned char *data() { return reinterpret_cast<unsigned char *>(m_bytes.data()); }
    const unsigned char *constData() const { return reinterpret_cast<const unsigned char *>(m_bytes.constData()); }

private:
    QByteArray m_bytes;
};

bool readKeyFile(const QString &path, Key *key)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The checks use the open descriptor rather than the path, so the file checked is the one
    // read. Any size other than the exact key length is refused, which catches a truncated key.
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == crypto_secretbox_KEYBYTES;
    if (ok) {
        // A key file others may read is no secret; take it back.
        if (st.st_mode & (S_IRWXG | S_IRWXO))
            ::fchmod(fd, S_IRUSR | S_IWUSR);
        ssize_t got = 0;
        // read() may deliver fewer bytes than asked for, so the loop goes on from got. A signal
        // means another try; end of file or an error ends the loop and fails the length check
        // below.
        while (got < ssize_t(crypto_secretbox_KEYBYTES)) {
            const ssize_t n = ::read(fd, key->data() + got, crypto_secretbox_KEYBYTES - size_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        ok = got == ssize_t(crypto_secretbox_KEYBYTES);
    }
    ::close(fd);
    return ok;
}

// Writes a fresh key into a temporary file and links it into place, so a
// reader never sees a half-written key and two processes starting at once
// end up with the same key (the second link fails and reads the first).
bool createKeyFile(const QString &path, Key *key)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder))
            return false;
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The temporary file lies beside the final one because link() cannot cross file systems.
    QByteArray tmpl = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        return false;
    randombytes_buf(key->data(), crypto_secretbox_KEYBYTES);
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    size_t written = 0;
    while (ok && written < crypto_secretbox_KEYBYTES) {
        const ssize_t n = ::write(fd, key->constData() + written, crypto_secretbox_KEYBYTES - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            written += size_t(n);
    }
    // The bytes must reach the disk before the final name exists, or a crash could leave a key
    // file without its content.
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    bool linked = false;
    // link() fails when the name is taken, whereas rename() would replace a key another process
    // may already have used.
    if (ok)
        linked = ::link(tmpl.constData(), QFile::encodeName(path).constData()) == 0;
    ::unlink(tmpl.constData());
    if (linked)
        return true;
    // Overwrites the random bytes in key with those of the file now in place; without such a file
    // this fails.
    return readKeyFile(path, key);
}

bool obtainKey(bool create, Key *key)
{
    const QString path = Secrets::keyFilePath();
    if (readKeyFile(path, key))
        return true;
    // Decryption passes create as false, since a new key could not open an old value. Replacing an
    // existing key would make every value encrypted with it unreadable.
    if (!create || QFileInfo::exists(path)) // an unreadable or damaged key is never replaced
        return false;
    return createKeyFile(path, key);
}

} // namespace

QString Secrets::keyFilePath()
{
    return configFolder() + QLatin1String("/secret.key");
}

bool Secrets::isEncrypted(const QString &stored)
{
    return stored.startsWith(Prefix);
}

QString Secrets::encrypt(const QString &plain, bool *ok)
{
    if (ok)
        *ok = true;
    // An empty text needs no key, so this path neither reads nor creates the key file.
    if (plain.isEmpty())
        return {};
    Key key;
    if (!sodiumReady() || !obtainKey(true, &key)) {
        if (ok)
            *ok = false;
        return {};
    }
    const QByteArray message = plain.toUtf8();
    // Layout is nonce (24 bytes), authentication tag (16), then ciphertext as long as the message.
    // "abc" gives 43 bytes, 60 base64 characters, and 68 with the prefix.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A nonce must not repeat under the same key. Drawing it anew each time also makes equal texts
    // give different stored forms.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce, key.constData());
    return Prefix + QString::fromLatin1(box.toBase64());
}

QString Secrets::decrypt(const QString &stored, bool *ok)
{
    if (ok)
        *ok = true;
    // A value without the prefix counts as success, so *ok stays true.
    if (!isEncrypted(stored))
        return stored;
    auto fail = [ok]() {
        if (ok)
            *ok = false;
        return QString();
    };
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(Prefix.size()).trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail();
    const QByteArray &box = *decoded;
    // A shorter box cannot hold nonce and tag, and would make the message length below negative.
    // Exactly 40 bytes is an empty message.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return fail();
    Key key;
    if (!sodiumReady() || !obtainKey(false, &key))
        return fail();
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const auto *cipher = nonce + crypto_secretbox_NONCEBYTES;
    const qsizetype cipherLen = box.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray message(cipherLen - qsizetype(crypto_secretbox_MACBYTES), '\0');
    // The tag is checked before anything is decrypted, so a wrong key or a single changed byte
    // fails here instead of giving garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(message.data()), cipher,
                                   static_cast<unsigned long long>(cipherLen), nonce, key.constData()) != 0)
        return fail();
    const QString plain = QString::fromUtf8(message);
    // Wipes the UTF-8 buffer once the QString holds its own copy.
    sodium_memzero(message.data(), size_t(message.size()));
    return plain;
}

} // namespace ck
