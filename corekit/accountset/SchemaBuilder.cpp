#include "corekit/accountset/SchemaBuilder.h"

#include "corekit/accountset/SchemaSql.h"
#include "corekit/accountset/AccountSetCreator.h"
#include "corekit/base/TextStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QSet>

namespace ck::SchemaBuilder {

namespace {

// Key of the PostgreSQL advisory lock that serialises upgrades of one
// database (any fixed number; only our own upgrades take it).
constexpr qint64 kUpgradeLock = 0x5645455250L;   // "VEERP"

QSet<QString> indexNames(Connection &db)
{
    const QVariantList names = db.kind() == DbKind::Embedded
        ? db.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"))
        : db.column(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
    QSet<QString> out;
    for (const QVariant &n : names)
        out.insert(n.toString().toUpper());
    return out;
}

bool containsIgnoringCase(const QStringList &list, const QString &name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

// A key or auto-increment column the table lacks cannot be added in place.
bool lacksKeyColumn(const SchemaTable &table, const TableInfo &info)
{
    for (const SchemaColumn &c : table.columns)
        if ((c.type == ColumnType::AutoInc || table.primaryKey.contains(c.name, Qt::CaseInsensitive))
            && !containsIgnoringCase(info.columns, c.name))
            return true;
    return false;
}

// Whether SQLite stores the table in its key's tree (WITHOUT ROWID), as a
// clustered key asks; PostgreSQL has one layout only.
bool layoutDiffers(Connection &db, const SchemaTable &table)
{
    if (db.kind() != DbKind::Embedded)
        return false;
    const bool stored = db.value(QStringLiteral("SELECT wr FROM pragma_table_list(?)"), {table.name}).toInt() != 0;
    return stored != table.clustered;
}

// Builds the table anew under its definition and copies every row into it:
// the way to give an existing table a new key or auto-increment column
// (numbered in the order of the old key, or of the rows as stored), or
// another layout. A
// column the definition no longer has would be lost, so that refuses.
// Returns the columns added.
QStringList rebuildTable(Connection &db, const SchemaTable &table, const TableInfo &info)
{
    QStringList kept, added;
    for (const QString &old : info.columns)
        if (!table.column(old))
            throw SchemaError(table.file, table.line,
                              QStringLiteral("table %1 needs a new key column but has column %2, which the definition lacks")
                                  .arg(table.name, old));
    SchemaTable fresh = table;
    fresh.name = QStringLiteral("VeNew_") + table.name;
    fresh.indexes.clear();
    for (SchemaColumn &c : fresh.columns) {
        if (containsIgnoringCase(info.columns, c.name)) {
            kept << c.name;
            continue;
        }
        added << c.name;
        // As with ADD COLUMN: the rows copied have no value for it.
        if (!c.defaultValue.isValid() && c.type != ColumnType::AutoInc && !fresh.primaryKey.contains(c.name, Qt::CaseInsensitive))
            c.notNull = false;
    }
    for (const QString &sql : SchemaSql::createTable(db.kind(), fresh))
        db.exec(sql);
    const QString columns = kept.join(QStringLiteral(", "));
    const QString order = info.primaryKey.isEmpty()
        ? (db.kind() == DbKind::Embedded ? QStringLiteral("rowid") : QStringLiteral("ctid"))
        : info.primaryKey.join(QStringLiteral(", "));
    db.exec(QStringLiteral("INSERT INTO ") + fresh.name + QStringLiteral(" (") + columns + QStringLiteral(") SELECT ")
            + columns + QStringLiteral(" FROM ") + table.name + QStringLiteral(" ORDER BY ") + order);
    db.exec(QStringLiteral("DROP TABLE ") + table.name);
    db.exec(QStringLiteral("ALTER TABLE ") + fresh.name + QStringLiteral(" RENAME TO ") + table.name);
    if (db.kind() == DbKind::Server) {
        // The key constraint and the identity sequence keep the names a table
        // created under its own name has.
        const QString oldRel = fresh.name.toLower(), rel = table.name.toLower();
        if (!fresh.primaryKey.isEmpty() || fresh.autoIncColumn())
            db.exec(QStringLiteral("ALTER TABLE ") + rel + QStringLiteral(" RENAME CONSTRAINT ") + oldRel
                    + QStringLiteral("_pkey TO ") + rel + QStringLiteral("_pkey"));
        if (const SchemaColumn *id = fresh.autoIncColumn()) {
            const QString col = id->name.toLower();
            db.exec(QStringLiteral("ALTER SEQUENCE ") + oldRel + QLatin1Char('_') + col + QStringLiteral("_seq RENAME TO ")
                    + rel + QLatin1Char('_') + col + QStringLiteral("_seq"));
        }
    }
    for (const SchemaIndex &ix : table.indexes)
        db.exec(SchemaSql::createIndex(table, ix));
    return added;
}

} // namespace

void createTables(Connection &db, const SchemaModel &model, const SchemaProgress &progress)
{
    const int total = int(model.tables().size());
    int done = 0;
    for (const SchemaTable &t : model.tables()) {
        if (progress)
            progress(done, total, t.name);
        for (const QString &sql : SchemaSql::createTable(db.kind(), t))
            db.exec(sql);
        ++done;
    }
    if (progress)
        progress(done, total, QString());
}

void syncIdentity(Connection &db, const SchemaTable &table)
{
    const SchemaColumn *id = table.autoIncColumn();
    if (!id || db.kind() != DbKind::Server)
        return;
    // Names come from the parsed definition; pg_get_serial_sequence folds
    // the table name itself but takes the column name as it is stored.
    db.value(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), m) FROM (SELECT MAX(") + id->name
                 + QStringLiteral(") AS m FROM ") + table.name + QStringLiteral(") x WHERE m IS NOT NULL"),
             {table.name.toLower(), id->name.toLower()});
}

int loadDefaultRows(Connection &db, const SchemaModel &model, const std::vector<DefaultRows> &data,
                    bool onlyMissing, const QStringList &skip, const SchemaProgress &progress,
                    const std::function<QString(const QString &id)> &text)
{
    int total = 0;
    for (const DefaultRows &d : data)
        if (!containsIgnoringCase(skip, d.table))
            total += int(d.rows.size());
    int done = 0, inserted = 0;
    for (const DefaultRows &d : data) {
        if (containsIgnoringCase(skip, d.table))
            continue;
        const SchemaTable *table = model.table(d.table);
        if (!table)
            throw SchemaError(d.file, 0, QStringLiteral("no table %1 is defined").arg(d.table));
        if (progress)
            progress(done, total, table->name);
        const QString insert = SchemaSql::insertRow(table->name, d.columns);
        QList<int> idCols;
        for (const QString &c : d.identity(*table))
            idCols << int(d.columns.indexOf(c));
        for (QVariantList row : d.rows) {
            for (int i : d.textColumns) {
                if (!row.at(i).isValid())
                    continue;
                const QString id = row.at(i).toString();
                QString shown = text ? text(id) : Commfun::GetDBString(id, 1);
                const SchemaColumn *c = table->column(d.columns.at(i));
                if (c->type != ColumnType::Memo && shown.size() > c->size)
                    shown.truncate(c->size);
                row[i] = shown;
            }
            if (onlyMissing) {
                // NULL in a key column is tested with IS NULL, not bound.
                QStringList where;
                QVariantList params;
                for (int i : idCols) {
                    if (row.at(i).isValid()) {
                        where << d.columns.at(i) + QStringLiteral(" = ?");
                        params << row.at(i);
                    } else {
                        where << d.columns.at(i) + QStringLiteral(" IS NULL");
                    }
                }
                if (db.exists(QStringLiteral("SELECT 1 FROM ") + table->name + QStringLiteral(" WHERE ")
                                  + where.join(QStringLiteral(" AND ")),
                              params)) {
                    ++done;
                    continue;
                }
            }
            db.exec(insert, row);
            ++inserted;
            ++done;
        }
        if (const SchemaColumn *id = table->autoIncColumn(); id && d.columns.contains(id->name))
            syncIdentity(db, *table);
    }
    if (progress)
        progress(done, total, QString());
    return inserted;
}

QString recordedVersion(Connection &db)
{
    if (!db.tableExists(QStringLiteral("VeVersion")))
        return QString();
    return db.value(QStringLiteral("SELECT FSchema FROM VeVersion")).toString();
}

void CreateSysVersion(Connection &db, const QString &version)
{
    Transaction t(db);
    if (!db.tableExists(QStringLiteral("VeVersion")))
        for (const QString &sql : SchemaSql::createTable(db.kind(), versionTable()))
            db.exec(sql);
    db.exec(QStringLiteral("DELETE FROM VeVersion"));
    db.exec(QStringLiteral("INSERT INTO VeVersion (FSchema, FProgram, FDate) VALUES (?, ?, ?)"),
            {version, QCoreApplication::applicationVersion().left(20), QDateTime::currentDateTime()});
    t.commit();
}

UpgradeResult upgrade(Connection &db, const AccountSchema &schema)
{
    UpgradeResult result;
    result.toVersion = schema.version();
    result.fromVersion = recordedVersion(db);
    if (result.fromVersion == result.toVersion)
        return result;

    // SQLite's transaction starts with BEGIN IMMEDIATE and so holds the write
    // lock; PostgreSQL takes an advisory lock. Either way a second program
    // waits here and then finds the version current.
    Transaction t(db);
    if (db.kind() == DbKind::Server)
        db.value(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kUpgradeLock});
    result.fromVersion = recordedVersion(db);
    if (result.fromVersion == result.toVersion) {
        t.commit();
        return result;
    }
    result.changed = true;

    const QSet<QString> indexes = indexNames(db);
    for (const SchemaTable &table : schema.model().tables()) {
        const TableInfo info = db.tableInfo(table.name);
        if (!info.exists) {
            for (const QString &sql : SchemaSql::createTable(db.kind(), table))
                db.exec(sql);
            result.tablesAdded << table.name;
            continue;
        }
        if (lacksKeyColumn(table, info) || layoutDiffers(db, table)) {
            for (const QString &c : rebuildTable(db, table, info))
                result.columnsAdded << table.name + QLatin1Char('.') + c;
            result.tablesRebuilt << table.name;
            continue;
        }
        for (const SchemaColumn &c : table.columns) {
            if (containsIgnoringCase(info.columns, c.name))
                continue;
            db.exec(SchemaSql::addColumn(db.kind(), table, c));
            result.columnsAdded << table.name + QLatin1Char('.') + c.name;
        }
        for (const SchemaIndex &ix : table.indexes) {
            if (indexes.contains(ix.name.toUpper()))
                continue;
            db.exec(SchemaSql::createIndex(table, ix));
            result.indexesAdded << ix.name;
        }
    }
    // Where SQLite keeps statistics of the other indexes, an added one
    // without them looks worse to the planner than it is: give it its own.
    if (db.kind() == DbKind::Embedded && !result.indexesAdded.isEmpty()
        && db.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")).toInt() > 0)
        for (const QString &ix : std::as_const(result.indexesAdded))
            db.exec(QStringLiteral("ANALYZE ") + ix);
    result.rowsAdded = loadDefaultRows(db, schema.model(), schema.data(), true);
    CreateSysVersion(db, result.toVersion);
    t.commit();
    return result;
}

} // namespace ck::SchemaBuilder

namespace ck {

UpgradeResult upgradeAccountSet(Connection &db, Connection *catalogue)
{
    const UpgradeResult result = SchemaBuilder::upgrade(db, AccountSchema::standard());
    if (!result.changed || !db.tableExists(QStringLiteral("SYS500D")) || !db.tableExists(QStringLiteral("SYS500B")))
        return result;
    Transaction t(db);
    if (catalogue && catalogue->isOpen() && catalogue->tableExists(QStringLiteral("VeSystem")))
        for (const QVariant &code : catalogue->column(QStringLiteral("SELECT FCode FROM VeSystem WHERE FInstall <> 0 ORDER BY FNo")))
            setModuleInstalled(db, code.toString(), true);
    const QString granted = QStringLiteral("CASE WHEN U.S500A_006 <> 0 THEN 1 ELSE 0 END");
    db.exec(QStringLiteral("INSERT INTO SYS500B (S500B_001, S500B_002, S500B_004, S500B_005, S500B_006, S500B_007, S500B_008,"
                           " S500B_009, S500B_010, S500B_011, S500B_012) SELECT U.S500A_001, D.S500D_011, ")
            + QStringList(7, granted).join(QStringLiteral(", "))
            + QStringLiteral(", D.S500D_010, D.S500D_005 FROM SYS500A U, SYS500D D"
                             " WHERE NOT EXISTS (SELECT 1 FROM SYS500B B WHERE B.S500B_001 = U.S500A_001 AND B.S500B_002 = D.S500D_011)"));
    t.commit();
    return result;
}

} // namespace ck
