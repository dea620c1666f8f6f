/*
 * Loads the controller's settings from an ini file, writes them back and judges the values in a
 * settings object. Loading replaces unusable numbers silently, while check() reports out-of-range
 * ones as pairs of field and text id, changing nothing. The password is plain in memory and
 * encrypted in the file, so load() and save() convert it on the way through. Neither of them calls
 * check(), so a caller that wants the ranges enforced runs it before saving.
 */
#include "controller/TscSettings.h"

#include "controller/TscTexts.h"
#include "corekit/base/HomeFolder.h"
#include "corekit/base/IniFile.h"
#include "corekit/base/Secrets.h"

#include <QtCore/QFileInfo>

namespace ck {

namespace {

const QString kAlter = QStringLiteral("ALTER");
const QString kEmail = QStringLiteral("EMAIL");

// Turns 0 and negative values into the fallback too, which readInteger alone does not: TIME=-3
// gives 5.
int positive(const IniFile &ini, const QString &section, const QString &key, int fallback)
{
    const int value = ini.readInteger(section, key, fallback);
    return value > 0 ? value : fallback;
}

} // namespace

QString TscSettings::fileName()
{
    return controllerIniName();
}

TscSettings TscSettings::load(const QString &path, bool *created)
{
    if (created)
        *created = false;
    if (!QFileInfo::exists(path)) {
        const TscSettings defaults;
        // A failed write is not fatal: the defaults are still returned and *created stays false.
        if (defaults.save(path) && created)
            *created = true;
        return defaults;
    }
    IniFile ini(path);
    TscSettings s;
    s.time = positive(ini, kAlter, QStringLiteral("TIME"), kDefaultTime);
    s.online = positive(ini, kAlter, QStringLiteral("ONLINE"), kDefaultOnline);
    s.address = ini.readString(kEmail, QStringLiteral("ADDRESS"));
    s.smtp = ini.readString(kEmail, QStringLiteral("SMTP"));
    s.port = ini.readInteger(kEmail, QStringLiteral("PORT"), kDefaultPort);
    // With PORT=70000 the port becomes 25.
    if (s.port <= 0 || s.port > 65535)
        s.port = kDefaultPort;
    s.user = ini.readString(kEmail, QStringLiteral("USER"));
    s.pass = Secrets::decrypt(ini.readString(kEmail, QStringLiteral("PASS")));
    return s;
}

bool TscSettings::save(const QString &path, QString *error) const
{
    bool ok = true;
    // Encrypting comes before any key is written, so a failure here leaves the stored settings as
    // they were.
    const QString stored = Secrets::encrypt(pass, &ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("secret key");
        return false;
    }
    IniFile ini(path);
    // The && chain stops at the first key that fails; later keys are then not attempted.
    const bool written = ini.writeInteger(kAlter, QStringLiteral("TIME"), time)
        && ini.writeInteger(kAlter, QStringLiteral("ONLINE"), online)
        && ini.writeString(kEmail, QStringLiteral("ADDRESS"), address)
        && ini.writeString(kEmail, QStringLiteral("SMTP"), smtp)
        && ini.writeInteger(kEmail, QStringLiteral("PORT"), port)
        && ini.writeString(kEmail, QStringLiteral("USER"), user)
        && ini.writeString(kEmail, QStringLiteral("PASS"), stored);
    if (!written && error)
        *error = ini.lastError();
    return written;
}

QList<TscSettings::Problem> TscSettings::check() const
{
    QList<Problem> problems;
    if (time < 1 || time > 86400)
        problems.append({QStringLiteral("time"), QString::fromLatin1(tsc::kBadInterval)});
    if (online < 10 || online > 864000)
        problems.append({QStringLiteral("online"), QString::fromLatin1(tsc::kBadOnline)});
    if (port < 1 || port > 65535)
        problems.append({QStringLiteral("port"), QString::fromLatin1(tsc::kBadPort)});
    // An empty address passes, since a controller may run without mail.
    if (!address.isEmpty() && !address.contains(QLatin1Char('@')))
        problems.append({QStringLiteral("address"), QString::fromLatin1(tsc::kBadAddress)});
    return problems;
}

} // namespace ck
