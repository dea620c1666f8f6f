/*
 * Opens the SQLite catalogue of account sets, reads its VeDatabase rows into entries and connects
 * to the database an entry describes. openCatalogue comes first: it upgrades the tables, then
 * makes sure the SYS000 view over VeDatabase exists. Listing and finding share one column list and
 * one row decoder, which also settles the password. The resulting entry carries what
 * connectAccountSet needs, with keepServerPassword filling in a password that could not be
 * recovered.
 */
#include "corekit/accountset/Catalogue.h"

#include "corekit/base/Dialect.h"
#include "corekit/base/Secrets.h"
#include "corekit/base/ServerPasswords.h"
#include "corekit/base/TextStore.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace ck {

namespace {

const char *kSys000View =
    "CREATE VIEW SYS000 AS SELECT"
    " FNo AS S000_001, FName AS S000_002, FCompany AS S000_003, FDate AS S000_004,"
    " FPath AS S000_005, FType AS S000_006, FHost AS S000_007, FUser AS S000_008,"
    " FPass AS S000_009, FVersion AS S000_010 FROM VeDatabase";

// SQLite views are read-only, so a DELETE on SYS000 needs this trigger to reach VeDatabase; the
// row is matched by FNo.
const char *kSys000Delete =
    "CREATE TRIGGER SYS000_DELETE INSTEAD OF DELETE ON SYS000"
    " BEGIN DELETE FROM VeDatabase WHERE FNo = OLD.S000_001; END";

void createSys000(Connection &catalogue, bool replace)
{
    // Tested inside the transaction: SQLite's BEGIN IMMEDIATE makes a second
    // program opening a new catalogue wait here and then find the view.
    Transaction t(catalogue);
    const bool exists = catalogue.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = 'SYS000'"));
    if (exists && !replace) {
        // Nothing was written; the commit just ends the transaction and lets a waiting program go
        // on.
        t.commit();
        return;
    }
    if (exists)
        catalogue.exec(QStringLiteral("DROP VIEW SYS000"));   // drops its trigger too
    catalogue.exec(QString::fromLatin1(kSys000View));
    catalogue.execBatch(QString::fromLatin1(kSys000Delete));
    t.commit();
}

// Reads by position, so the indexes must follow the column order of kEntrySelect.
AccountSetEntry entryFromRow(const QVariantList &r)
{
    AccountSetEntry e;
    e.number = r.value(0).toInt();
    e.name = r.value(1).toString();
    e.company = r.value(2).toString();
    e.date = r.value(3).toDate();
    e.path = r.value(4).toString();
    // Only 1 means a server; 0, NULL or another number gives an embedded set.
    e.kind = r.value(5).toInt() == 1 ? DbKind::Server : DbKind::Embedded;
    e.host = r.value(6).toString();
    e.user = r.value(7).toString();
    bool ok = true;
    e.password = Secrets::decrypt(r.value(8).toString(), &ok);
    e.passwordReadable = ok;
    // A stored password that cannot be decrypted is looked up by host, database and user. If that
    // finds nothing, the password is left empty and passwordNeeded tells the caller to ask for
    // one.
    if (!ok && e.kind == DbKind::Server) {
        const std::optional<QString> own = ServerPasswords::find(e.host, e.path, e.user);
        e.password = own.value_or(QString());
        e.passwordNeeded = !own;
    }
    e.version = r.value(9).toString();
    return e;
}

const char *kEntrySelect =
    "SELECT FNo, FName, FCompany, FDate, FPath, FType, FHost, FUser, FPass, FVersion FROM VeDatabase";

} // namespace

QString cataloguePath(const QString &homeFolder)
{
    return QDir(homeFolder).filePath(QStringLiteral("VeSys.ves"));
}

UpgradeResult openCatalogue(Connection &catalogue, const QString &homeFolder)
{
    return openCatalogue(catalogue, homeFolder, AccountSchema::standardCatalogue());
}

UpgradeResult openCatalogue(Connection &catalogue, const QString &homeFolder, const AccountSchema &catalogueSchema)
{
    catalogue.open(DbKind::Embedded, QString(), cataloguePath(homeFolder), QString(), QString(),
                   Connection::CreateIfMissing);
    const UpgradeResult result = SchemaBuilder::upgrade(catalogue, catalogueSchema);
    // Needs the upgrade's result: a changed schema rebuilds the view, otherwise it is created only
    // when absent.
    createSys000(catalogue, result.changed);
    return result;
}

QList<AccountSetEntry> listAccountSets(Connection &catalogue)
{
    QList<AccountSetEntry> out;
    auto cur = catalogue.select(QString::fromLatin1(kEntrySelect) + QStringLiteral(" ORDER BY FNo"));
    // One slot for each of the ten columns of kEntrySelect; readRow fills the buffer in place, so
    // both must change together.
    QVariantList row(10);
    while (cur->next()) {
        cur->readRow(row.data());
        out << entryFromRow(row);
    }
    return out;
}

std::optional<AccountSetEntry> findAccountSet(Connection &catalogue, int number)
{
    const QVariantList row = catalogue.row(QString::fromLatin1(kEntrySelect) + QStringLiteral(" WHERE FNo = ?"), {number});
    if (row.isEmpty())
        return std::nullopt;
    return entryFromRow(row);
}

// A relative path is resolved against the home folder: "Data/VEERP_3.db" under "/srv/erp" gives
// "/srv/erp/Data/VEERP_3.db".
QString accountSetFile(const AccountSetEntry &entry, const QString &homeFolder)
{
    if (QFileInfo(entry.path).isAbsolute())
        return QDir::cleanPath(entry.path);
    return QDir::cleanPath(QDir(homeFolder).absoluteFilePath(entry.path));
}

// For a server set, path holds the database name rather than a file. CreateIfMissing is not passed
// for a file, unlike for the catalogue.
void connectAccountSet(Connection &db, const AccountSetEntry &entry, const QString &homeFolder)
{
    if (entry.kind == DbKind::Embedded)
        db.open(DbKind::Embedded, QString(), accountSetFile(entry, homeFolder), QString(), QString());
    else
        db.open(DbKind::Server, entry.host, entry.path, entry.user, entry.password);
}

// Stores under the same host, path and user that entryFromRow searches by. The entry is updated
// first, so it holds the new password whatever keep returns.
bool keepServerPassword(AccountSetEntry &entry, const QString &password)
{
    entry.password = password;
    entry.passwordNeeded = false;
    return ServerPasswords::keep(entry.host, entry.path, entry.user, password);
}

QList<TemplateCurrency> catalogueCurrencies(Connection &catalogue, const std::function<QString(const QString &, int)> &text)
{
    QList<TemplateCurrency> out;
    if (!catalogue.tableExists(QStringLiteral("GLD100")))
        return out;
    // The columns are not in numeric order: the symbol is G100_006, the rate G100_005 and the base
    // flag G100_004.
    auto cur = catalogue.select(QStringLiteral("SELECT G100_002, G100_003, G100_006, G100_005, G100_004 FROM GLD100 ORDER BY G100_001"));
    while (cur->next()) {
        TemplateCurrency c;
        c.code = cur->value(0).toString();
        const QString name = cur->value(1).toString();
        c.name = text ? text(name, 1) : Commfun::GetDBString(name, 1);
        c.symbol = cur->value(2).toString();
        // A NULL rate may arrive as an invalid value and then counts as 1.
        c.rate = cur->value(3).isValid() ? cur->value(3).toDouble() : 1.0;
        c.base = cur->value(4).toInt() != 0;
        out << c;
    }
    return out;
}

} // namespace ck
