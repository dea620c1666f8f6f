/*
 * Chooses the folder the program works in and derives the controller's channel name and settings
 * from a home folder. enterHomeFolder() changes the current directory of the whole process, so it
 * must run before relative paths are used.
 */
#include "corekit/base/HomeFolder.h"

#include "corekit/base/IniFile.h"
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <unistd.h>

namespace ck {

QString enterHomeFolder(QString *error)
{
    const QString wanted = qEnvironmentVariable("VEERP_HOME").trimmed();
    if (wanted.isEmpty())
        return QDir::currentPath();
    const QString path = QDir(wanted).absolutePath();
    // An empty result means failure, with the path handed back through error when given.
    if (!QDir().mkpath(path) || !QDir::setCurrent(path)) {
        if (error)
            *error = path;
        return QString();
    }
    return QDir::currentPath();
}

QString unusableHomeText(const QString &path)
{
    TextStore &texts = TextStore::instance();
    // The texts may not be loaded yet when this message is needed.
    if (!texts.isLoaded())
        texts.load(TextStore::findFile({}), startupLanguageId());
    return texts.text(QStringLiteral("VEERP100071")) + QLatin1Char('\n') + path;
}

QString homeFolderKey(const QString &home)
{
    // Resolving links gives one folder one key whichever path leads to it; the result is empty
    // when the folder does not exist.
    QString canonical = QFileInfo(home).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir(home).absolutePath();
    return QString::fromLatin1(QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

QString controllerChannelName(const QString &home)
{
    const QString custom = qEnvironmentVariable("VEERP_TSC_CHANNEL");
    if (!custom.isEmpty())
        return custom;
    // The user id keeps users of the same folder on separate channels.
    return QStringLiteral("VeTsc-%1-%2").arg(QString::number(::getuid()), homeFolderKey(home));
}

QString controllerIniName()
{
    return QStringLiteral("VeTSC.ini");
}

int sessionOnlineSeconds(const QString &home)
{
    const IniFile ini(QDir(home).filePath(controllerIniName()));
    const int seconds = ini.readInteger(QStringLiteral("ALTER"), QStringLiteral("ONLINE"), kDefaultOnlineSeconds);
    return seconds > 0 ? seconds : kDefaultOnlineSeconds;
}

} // namespace ck
