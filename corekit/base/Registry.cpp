/*
 * Keeps settings in one INI file and finds values by name without regard to case. Every call opens
 * its own QSettings on settingsFilePath(), so a change of folder takes effect at the next call.
 * Names first pass through normalisedName, then storedKey maps them to the spelling in the file;
 * writes go through write(), which creates the folder if needed. The only state shared in memory
 * is the folder override, guarded by a mutex. The Commfun functions at the end put a QVariant
 * interface over the same store.
 */
#include "corekit/base/Registry.h"

#include "corekit/base/TextStore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

namespace ck {

namespace {

QMutex &folderMutex()
{
    static QMutex m;
    return m;
}

// Callers must hold folderMutex() while they use the returned reference.
QString &folderOverride()
{
    static QString folder;
    return folder;
}

const QLatin1String SettingsFileName("VeERP5.ini");

// The folder is created readable by the user only: it holds the secret key.
bool ensureFolder(const QString &folder)
{
    QDir dir(folder);
    // An existing folder keeps the permissions it has; only one created here is restricted.
    if (dir.exists())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// The stored spelling of `name` (a path of groups and a value name, compared
// without regard to case), or empty when there is no such value.
QString storedKey(const QSettings &settings, const QString &name)
{
    // The exact spelling is tried first, which spares the scan over all keys in the usual case.
    if (settings.contains(name))
        return name;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return {};
}

// QSettings separates groups with '/', so "\Grids\Main" becomes "Grids/Main". A name made only of
// slashes becomes empty, which write() refuses.
QString normalisedName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    return n;
}

bool write(const QString &name, const QString &text)
{
    const QString n = normalisedName(name);
    if (n.isEmpty() || !ensureFolder(configFolder()))
        return false;
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    // Reusing the stored spelling keeps "languageid" from becoming a second entry beside
    // "LanguageID".
    const QString key = storedKey(settings, n);
    settings.setValue(key.isEmpty() ? n : key, text);
    // setValue only changes the copy in memory; sync() writes the file, and only then does
    // status() tell whether that worked.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Leaves *value untouched when the text is no int, so the caller can preset it with a default.
bool parseWholeNumber(const QString &text, int *value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

} // namespace

QString configFolder()
{
    {
        // Returns a copy made under the lock, so a later setConfigFolder() cannot change the
        // string a caller holds.
        QMutexLocker lock(&folderMutex());
        if (!folderOverride().isEmpty())
            return folderOverride();
    }
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/VeERP5");
}

void setConfigFolder(const QString &folder)
{
    QMutexLocker lock(&folderMutex());
    QString f = folder;
    // Drops trailing slashes because callers append '/' themselves: "/tmp/x//" becomes "/tmp/x".
    // The size test keeps the root "/" from becoming empty, which would mean no override.
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    folderOverride() = f;
}

QString settingsFilePath()
{
    return configFolder() + QLatin1Char('/') + SettingsFileName;
}

bool Registry::contains(const QString &name)
{
    const QSettings settings(settingsFilePath(), QSettings::IniFormat);
    return !storedKey(settings, normalisedName(name)).isEmpty();
}

QString Registry::readString(const QString &name, const QString &defaultValue)
{
    const QSettings settings(settingsFilePath(), QSettings::IniFormat);
    const QString key = storedKey(settings, normalisedName(name));
    if (key.isEmpty())
        return defaultValue;
    const QVariant v = settings.value(key);
    // An INI list (a value with a comma written by another tool) reads back
    // as a string list; join it to the text that was written.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1String(", "));
    return v.toString();
}

int Registry::readInteger(const QString &name, int defaultValue)
{
    if (!contains(name))
        return defaultValue;
    // The preset default survives when the stored text does not parse.
    int value = defaultValue;
    parseWholeNumber(readString(name), &value);
    return value;
}

bool Registry::writeString(const QString &name, const QString &value)
{
    return write(name, value);
}

bool Registry::writeInteger(const QString &name, int value)
{
    return write(name, QString::number(value));
}

bool Registry::remove(const QString &name)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    const QString key = storedKey(settings, normalisedName(name));
    // Removing a missing name counts as success, and the file is not written.
    if (key.isEmpty())
        return true;
    settings.remove(key);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QStringList Registry::names(const QString &group)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    const QString g = normalisedName(group);
    if (!g.isEmpty()) {
        // Find the stored spelling of the group too.
        QString stored = g;
        // childGroups() lists only the top level, so a nested group is found through the keys. For
        // "grids/main" the key "Grids/Main/Width" matches in its first 10 characters and is
        // followed by '/', which gives "Grids/Main".
        if (!settings.childGroups().contains(g)) {
            const QStringList keys = settings.allKeys();
            for (const QString &key : keys) {
                if (key.size() > g.size() && key.at(g.size()) == QLatin1Char('/')
                    && key.left(g.size()).compare(g, Qt::CaseInsensitive) == 0) {
                    stored = key.left(g.size());
                    break;
                }
            }
        }
        settings.beginGroup(stored);
    }
    return settings.childKeys();
}

int startupLanguageId()
{
    const QString name = QStringLiteral("LanguageID");
    if (!Registry::contains(name))
        Registry::writeInteger(name, defaultLanguageId());
    // If the write above failed, this still returns the default language, and the next start tries
    // again.
    return Registry::readInteger(name, defaultLanguageId());
}

} // namespace ck

namespace Commfun {

QVariant ReadReg(const QString &name, const QVariant &defaultValue, int kind)
{
    if (kind == RegInteger)
        return ck::Registry::readInteger(name, defaultValue.toInt());
    return ck::Registry::readString(name, defaultValue.toString());
}

bool WriteReg(const QString &name, const QVariant &value, int kind)
{
    if (kind == RegInteger) {
        int n = 0;
        // A bool would turn into the text "true" or "false", which toInt() refuses, so it is
        // mapped to 1 or 0 first.
        if (value.typeId() == QMetaType::Bool)
            n = value.toBool() ? 1 : 0;
        else {
            bool ok = false;
            n = value.toString().trimmed().toInt(&ok);
            if (!ok)
                return false;
        }
        return ck::Registry::writeInteger(name, n);
    }
    return ck::Registry::writeString(name, value.toString());
}

} // namespace Commfun
