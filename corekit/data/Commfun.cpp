/*
 * Shared database helpers, mostly in pairs: the short overload fetches ck::accountSetConnection()
 * and forwards to the overload that takes a connection, which does the work. Values travel as '?'
 * parameters, while table and column names are joined into the SQL text and so pass
 * requireIdentifier first. Date literals come from a dialect, taken from the given connection or
 * chosen by currentKind. Methods that write several statements wrap them in ck::Transaction, so an
 * exception before commit leaves the caller with a DbError rather than a normal return.
 */
#include "corekit/data/Commfun.h"

#include "corekit/base/Dialect.h"
#include "corekit/core/ParamDefaults.h"
#include "corekit/core/Session.h"
#include "corekit/data/DataSet.h"
#include "corekit/data/Sysdata.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <deque>

namespace {

// An open ADOC decides the engine. Before that, the session setting does: 1 means Server and other
// values mean Embedded, so date literals can be formed without a connection.
ck::DbKind currentKind()
{
    ck::TSYSDM *dm = ck::SYSDM();
    if (dm && dm->ADOC.isOpen())
        return dm->ADOC.kind();
    return ck::session().ADatabase == 1 ? ck::DbKind::Server : ck::DbKind::Embedded;
}

// A name cannot be bound as a parameter, so it is checked before it is joined into SQL; the throw
// comes before a statement is sent.
void requireIdentifier(const QString &name)
{
    if (!ck::Dialect::isIdentifier(name))
        throw ck::DbError::fromTextId(QStringLiteral("CKD00001008"), {name});
}

QString keyText(const QVariant &v)
{
    // Brings keys of different variant types to one comparable form: the integer 5 and the text "5
    // " both give "5".
    return v.toString().trimmed();
}

} // namespace

namespace Commfun {

bool ConnectDB(ck::Connection &connection, int kind, const QString &host, const QString &database,
               const QString &user, const QString &password, QString *error)
{
    // The cast to DbKind below relies on this test, as only 0 and 1 get past it.
    if (kind != 0 && kind != 1) {
        if (error)
            *error = ck::DbError::fromTextId(QStringLiteral("CKD00001006"), {QString::number(kind)}).message();
        return false;
    }
    QString target = database;
    // Only the file of kind 0 is resolved: "a.db" with home "/srv" becomes "/srv/a.db". With an
    // empty home folder the name is passed on as given.
    if (kind == 0 && QDir::isRelativePath(target) && !ck::session().ASystemPath.isEmpty())
        target = QDir(ck::session().ASystemPath).filePath(target);
    try {
        connection.open(ck::DbKind(kind), host, target, user, password);
    } catch (const ck::DbError &e) {
        // Only DbError turns into a false result; other exceptions reach the caller.
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

QString GetDateString(const QDate &date)
{
    return ck::Dialect::forKind(currentKind()).dateLiteral(date);
}

QString GetDateString(const QDateTime &dateTime)
{
    return ck::Dialect::forKind(currentKind()).dateTimeLiteral(dateTime);
}

QString GetDateString(const ck::Connection &connection, const QDate &date)
{
    return connection.dialect().dateLiteral(date);
}

QString GetDateString(const ck::Connection &connection, const QDateTime &dateTime)
{
    return connection.dialect().dateTimeLiteral(dateTime);
}

QString GetBoolean(bool flag)
{
    return ck::Dialect::booleanLiteral(flag);
}

QVariant GetValue(const QString &sql, const QVariantList &params)
{
    return GetValue(ck::accountSetConnection(), sql, params);
}

QVariant GetValue(ck::Connection &connection, const QString &sql, const QVariantList &params)
{
    return connection.value(sql, params);
}

bool IsExists(const QString &sql, const QVariantList &params)
{
    return IsExists(ck::accountSetConnection(), sql, params);
}

bool IsExists(ck::Connection &connection, const QString &sql, const QVariantList &params)
{
    return connection.exists(sql, params);
}

int ExecSQL(const QString &sql, const QVariantList &params)
{
    return ExecSQL(ck::accountSetConnection(), sql, params);
}

int ExecSQL(ck::Connection &connection, const QString &sql, const QVariantList &params)
{
    return connection.exec(sql, params);
}

QDateTime GetServerDate()
{
    return GetServerDate(ck::accountSetConnection());
}

QDateTime GetServerDate(ck::Connection &connection)
{
    const QVariant v = connection.value(QStringLiteral("select getdate()"));
    // The result may arrive as a date-time or as text, so both forms are accepted.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return ck::Dialect::parseDateTime(v.toString());
}

QDate GetMonthFirstDate(const QDate &date)
{
    // An invalid date stays invalid instead of being taken apart into year and month.
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QDate GetMonthEndDate(const QDate &date)
{
    // Leap years follow from daysInMonth(): 2024-02-10 gives 2024-02-29.
    return date.isValid() ? QDate(date.year(), date.month(), date.daysInMonth()) : QDate();
}

QDate GetMonthFirstDate(const QDateTime &dateTime)
{
    return GetMonthFirstDate(dateTime.date());
}

QDate GetMonthEndDate(const QDateTime &dateTime)
{
    return GetMonthEndDate(dateTime.date());
}

int GetDataSetCount(const ck::DataSet &dataSet)
{
    return dataSet.recordCount();
}

bool HasChild(const QVariant &id, const QString &table, const QString &parentColumn)
{
    return HasChild(ck::accountSetConnection(), id, table, parentColumn);
}

bool HasChild(ck::Connection &connection, const QVariant &id, const QString &table, const QString &parentColumn)
{
    requireIdentifier(table);
    requireIdentifier(parentColumn);
    // One row answers the question, so the query stops at the first match.
    return connection.exists(QStringLiteral("select 1 from ") + table + QStringLiteral(" where ") + parentColumn
                                 + QStringLiteral(" = ? limit 1"),
                             {id});
}

void GetChild(const QVariant &id, const QString &table, const QString &parentColumn, const QString &keyColumn,
              QVariantList &list)
{
    GetChild(ck::accountSetConnection(), id, table, parentColumn, keyColumn, list);
}

void GetChild(ck::Connection &connection, const QVariant &id, const QString &table, const QString &parentColumn,
              const QString &keyColumn, QVariantList &list)
{
    requireIdentifier(table);
    requireIdentifier(parentColumn);
    requireIdentifier(keyColumn);
    // Trees are small; one read of all links and a walk in memory beats a
    // query per level, and the visited set makes a cycle harmless.
    QHash<QString, QVariantList> children;
    // Ordering by key makes siblings come out in key order in the result.
    auto cursor = connection.select(QStringLiteral("select ") + keyColumn + QStringLiteral(", ") + parentColumn
                                    + QStringLiteral(" from ") + table + QStringLiteral(" order by ") + keyColumn);
    // Children are grouped under the text of their parent, but the key itself is kept as the
    // original variant for the caller's list.
    while (cursor->next())
        children[keyText(cursor->value(1))] << cursor->value(0);
    // Ends the read before the walk, which needs only the map.
    cursor.reset();

    // Marking the start as seen keeps it out of the list even when a cycle leads back to it.
    QSet<QString> seen{keyText(id)};
    std::deque<QString> pending{keyText(id)};
    // Taking parents from the front and adding children at the back walks level by level: with 2
    // and 3 under 1, and 4 under 2, starting at 1 yields 2, 3, 4.
    while (!pending.empty()) {
        const QString parent = pending.front();
        pending.pop_front();
        const auto it = children.constFind(parent);
        if (it == children.cend())
            continue;
        for (const QVariant &child : *it) {
            const QString key = keyText(child);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            list << child;
            pending.push_back(key);
        }
    }
}

QString GetSysParams(const QString &key)
{
    return GetSysParams(ck::accountSetConnection(), key);
}

QString GetSysParams(ck::Connection &connection, const QString &key)
{
    const QString stored =
        connection.value(QStringLiteral("select S000_002 from SYS000 where S000_001 = ?"), {key}).toString();
    return stored.isEmpty() ? ck::sysParamDefault(key) : stored;
}

void SetSysParams(const QString &key, const QString &value)
{
    SetSysParams(ck::accountSetConnection(), key, value);
}

void SetSysParams(ck::Connection &connection, const QString &key, const QString &value)
{
    ck::Transaction t(connection);
    const QString update = QStringLiteral("update SYS000 set S000_002 = ? where S000_001 = ?");
    // The update comes first; zero changed rows means that the key has no row yet.
    if (connection.exec(update, {value, key}) == 0) {
        try {
            // PostgreSQL refuses further statements in a transaction after an error, so the insert
            // gets a Transaction of its own. It goes out of scope before the handler runs its
            // update in the outer one.
            ck::Transaction insert(connection);
            connection.exec(QStringLiteral("insert into SYS000 (S000_001, S000_002) values (?, ?)"), {key, value});
            insert.commit();
        } catch (const ck::DbError &e) {
            // Someone else inserted the key meanwhile: update theirs.
            if (!e.isUniqueViolation())
                throw;
            connection.exec(update, {value, key});
        }
    }
    t.commit();
}

void DeleteTableRecord(ck::DataSet &list, const QString &table, const QString &condition, const QVariantList &params)
{
    DeleteTableRecord(ck::accountSetConnection(), list, table, condition, params);
}

void DeleteTableRecord(ck::Connection &connection, ck::DataSet &list, const QString &table, const QString &condition,
                       const QVariantList &params)
{
    // Only the table name is checked. The condition is joined in as it stands and must not be
    // empty, because "where" is written regardless.
    requireIdentifier(table);
    ck::Transaction t(connection);
    connection.exec(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + condition, params);
    t.commit();
    // Runs after the commit, so a failed delete throws and the row stays in the list. The current
    // row is removed whatever rows the condition matched.
    list.removeLocal();
}

} // namespace Commfun
