// Builds and upgrades databases from an AccountSchema: tables, indexes,
// default rows and the version record.
//
// Upgrading never drops anything: it adds the tables, columns and indexes the
// definitions have and the database lacks, and the default rows whose key is
// missing, then records the new version. A table that gains a key or
// auto-increment column, or whose clustered key comes or goes (SQLite), is
// built anew with every row copied into it. It runs in one transaction that
// also serialises concurrent upgrades (two programs logging in at once), and
// costs one query when the recorded version is already current.
#pragma once

#include "corekit/accountset/AccountSchema.h"
#include "corekit/base/Connection.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace ck {

// done of total steps (tables or rows), and the table being worked on.
using SchemaProgress = std::function<void(int done, int total, const QString &table)>;

struct UpgradeResult
{
    bool changed = false;          // false: the recorded version was current
    QString fromVersion;           // empty when the database had none
    QString toVersion;
    QStringList tablesAdded;
    QStringList columnsAdded;      // "TABLE.COLUMN"
    QStringList indexesAdded;
    QStringList tablesRebuilt;     // given a new key column or layout: built anew, rows copied
    int rowsAdded = 0;
};

namespace SchemaBuilder {

// Creates every table of `model` with its indexes (in a database that has
// none of them). Throws DbError.
void createTables(Connection &db, const SchemaModel &model, const SchemaProgress &progress = {});

// Inserts default rows with their explicit ids; on PostgreSQL moves the
// identity sequence of each table past the largest id. With onlyMissing,
// rows whose identity (DefaultRows::identity) is already present are left
// alone. Tables named in `skip` are left out. The text ids of "NAME:text"
// columns become their texts through `text` (the current language's when
// empty), cut to the column's size. Returns the rows inserted.
int loadDefaultRows(Connection &db, const SchemaModel &model, const std::vector<DefaultRows> &data,
                    bool onlyMissing, const QStringList &skip = {}, const SchemaProgress &progress = {},
                    const std::function<QString(const QString &id)> &text = {});

// Moves the identity sequence of a table past its largest id (PostgreSQL;
// nothing on SQLite, whose AUTOINCREMENT follows explicit ids by itself).
void syncIdentity(Connection &db, const SchemaTable &table);

// Writes the version record (creating VeVersion when missing): one row.
void CreateSysVersion(Connection &db, const QString &version);
// The recorded version; empty when there is none.
QString recordedVersion(Connection &db);

// Brings `db` up to `schema` (see above). Throws DbError or SchemaError; on
// failure nothing of the upgrade stays.
UpgradeResult upgrade(Connection &db, const AccountSchema &schema);

} // namespace SchemaBuilder

// The login calls this after connecting an account set: upgrades it to the
// table definitions this program was built with. Programs the upgrade adds
// to the program list get a rights row for every user (granted for super
// users, off for the others), and with `catalogue` the programs of the
// modules it lists as installed are switched on.
UpgradeResult upgradeAccountSet(Connection &db, Connection *catalogue = nullptr);

} // namespace ck
