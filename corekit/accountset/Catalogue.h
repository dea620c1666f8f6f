// The system catalogue VeSys.ves: an SQLite file in the home folder listing
// the account sets (VeDatabase, and its view SYS000), the module packages
// (VeSystem), the tables copied into a new account set (SYSTEM) and their
// template copies (GLD100, ...). Its tables come from schema/catalogue.ddm
// and its first rows from schema/catalogue-data/.
//
// SYS000 is a view of VeDatabase with the columns S000_001 (FNo),
// S000_002 (FName), S000_003 (FCompany), S000_004 (FDate), S000_005 (FPath),
// S000_006 (FType), S000_007 (FHost), S000_008 (FUser), S000_009 (FPass,
// encrypted) and S000_010 (FVersion); a DELETE on it deletes the VeDatabase
// row, so the list and the view can never disagree.
#pragma once

#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/base/Connection.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace ck {

// <home>/VeSys.ves
QString cataloguePath(const QString &homeFolder);

// Opens `catalogue` on <home>/VeSys.ves, creating the file when it is
// missing, and brings it up to the compiled-in catalogue schema (tables,
// template tables, default rows, the SYS000 view). Throws DbError or
// SchemaError; the caller shows the message and ends (the program cannot
// run without its catalogue).
UpgradeResult openCatalogue(Connection &catalogue, const QString &homeFolder);
// The same with another catalogue schema (tests).
UpgradeResult openCatalogue(Connection &catalogue, const QString &homeFolder, const AccountSchema &catalogueSchema);

// One VeDatabase row, the password decrypted.
struct AccountSetEntry
{
    int number = 0;            // FNo
    QString name;              // FName
    QString company;           // FCompany
    QDate date;                // FDate
    QString path;              // FPath: SQLite file relative to the home folder, or the database name
    DbKind kind = DbKind::Embedded;
    QString host;              // FHost, "host[:port]"
    QString user;              // FUser
    // What to connect with: FPass decrypted (a plain stored value as it is;
    // empty leaves libpq its password file and environment), or, when FPass
    // was encrypted by another profile, the password this profile keeps for
    // the set (corekit/base/ServerPasswords.h).
    QString password;
    bool passwordReadable = true;   // false: FPass stored with another profile's key
    // FPass is unreadable here and this profile keeps no password for the
    // set: ask the user for it (then keepServerPassword).
    bool passwordNeeded = false;
    QString version;           // FVersion: "Versions/<name>/" or empty
};

// Every account set, in FNo order.
QList<AccountSetEntry> listAccountSets(Connection &catalogue);
std::optional<AccountSetEntry> findAccountSet(Connection &catalogue, int number);

// The absolute file of an SQLite account set (FPath relative to the home
// folder, or absolute as stored).
QString accountSetFile(const AccountSetEntry &entry, const QString &homeFolder);
// Opens `db` on an account set. Throws DbError when it cannot be reached.
void connectAccountSet(Connection &db, const AccountSetEntry &entry, const QString &homeFolder);
// Keeps `password` as this profile's server password of the set (its server,
// database and user) and puts it into `entry`. False when it could not be
// written (the entry still takes it).
bool keepServerPassword(AccountSetEntry &entry, const QString &password);

// A currency of the catalogue's template GLD100, its name in the current
// language (template names are text ids).
struct TemplateCurrency
{
    QString code;              // G100_002
    QString name;              // G100_003 as a text
    QString symbol;            // G100_006
    double rate = 1.0;         // G100_005
    bool base = false;         // G100_004
};
QList<TemplateCurrency> catalogueCurrencies(Connection &catalogue,
                                            const std::function<QString(const QString &, int)> &text = {});

} // namespace ck
