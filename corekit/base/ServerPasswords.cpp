/*
 * Stores one encrypted password per login as a registry value: all three functions derive the
 * value's name from the login through valueName(), so they meet at the same entry without any list
 * of logins.
 */
#include "corekit/base/ServerPasswords.h"

#include "corekit/base/Registry.h"
#include "corekit/base/Secrets.h"

#include <QtCore/QCryptographicHash>

namespace ck::ServerPasswords {

namespace {

// One value per login; its name shows nothing of the server or the user.
QString valueName(const QString &host, const QString &database, const QString &user)
{
    // The line feeds keep the three parts apart: without them "ab" + "c" and "a" + "bc" would hash
    // alike.
    const QByteArray login = host.trimmed().toLower().toUtf8() + '\n' + database.trimmed().toLower().toUtf8() + '\n'
        + user.trimmed().toUtf8();
    return QStringLiteral("ServerPasswords/")
        + QString::fromLatin1(QCryptographicHash::hash(login, QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace

std::optional<QString> find(const QString &host, const QString &database, const QString &user)
{
    const QString name = valueName(host, database, user);
    if (!Registry::contains(name))
        return std::nullopt;
    bool ok = false;
    const QString password = Secrets::decrypt(Registry::readString(name), &ok);
    if (!ok)
        return std::nullopt;
    return password;
}

bool keep(const QString &host, const QString &database, const QString &user, const QString &password)
{
    bool ok = false;
    const QString stored = Secrets::encrypt(password, &ok);
    // An empty password goes on to be written even when encrypt() reports failure; any other
    // password is then refused before the old entry is touched.
    if (!ok && !password.isEmpty())
        return false;
    return Registry::writeString(valueName(host, database, user), stored);
}

void forget(const QString &host, const QString &database, const QString &user)
{
    Registry::remove(valueName(host, database, user));
}

} // namespace ck::ServerPasswords
