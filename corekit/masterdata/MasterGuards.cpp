/*
 * Runs the extra checks on saves and deletes of master rows that the plain table rules do not
 * cover. Both functions take the table's declaration together with its MasterGuards, read the
 * database through the connection and change nothing; an empty result lets the action go ahead,
 * otherwise the first problem found is returned. The parent check climbs the stored tree one row
 * at a time, using isTopParent to know where to stop. The delete check goes from the cheapest test
 * to the database searches and ends in checkMasterDelete, so a caller needs just this one call for
 * a delete.
 */
#include "corekit/masterdata/MasterGuards.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"

#include <QtCore/QSet>

namespace ck {

namespace {

// Says whether a parent value means "no parent". Invalid, null, blank text and 0 all count, and so
// does text that is not a number, because it converts to 0. Both the value being saved and the
// values read during the climb are judged by it.
bool isTopParent(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty() || v.toLongLong() == 0;
}

} // namespace

// With 2 under 1 and 3 under 2, saving row 1 with parent 3 reads 3, 2, then 1, which is the row
// itself, so it is refused. Saving row 3 with parent 1 reads 1, then the top, and is accepted. The
// climb follows stored parents, and costs one query per level.
std::optional<FieldProblem> checkMasterParent(Connection &connection, const MasterTable &table,
                                              const MasterGuards &guards, const QVariant &key,
                                              const QVariant &parent)
{
    // A new row has no id yet, so no stored row can lie below it and no loop can arise. A table
    // without a parent field or a row placed at the top needs no climb either.
    if (guards.parentField.isEmpty() || isTopParent(parent) || !key.isValid() || key.isNull())
        return std::nullopt;
    const qint64 self = key.toLongLong();
    // Walk up from the new parent; reaching the row itself means a loop. The
    // visited set stops on a loop that is already in the table.
    const QString sql = QStringLiteral("select %1 from %2 where %3=?").arg(guards.parentField, table.table, table.keyField);
    QSet<qint64> seen;
    QVariant node = parent;
    while (!isTopParent(node)) {
        const qint64 id = node.toLongLong();
        // Compared before the parent is read, so a row naming itself is refused without a query.
        if (id == self)
            return FieldProblem{guards.parentField, QStringLiteral("CKM10000001")};
        // A loop further up that does not contain this row is not this save's problem, so it ends
        // the climb without refusing. If 5 and 6 name each other, saving row 7 under 5 visits 5,
        // 6, then 5 again and stops; without the set it would never end.
        if (seen.contains(id))
            break;
        seen.insert(id);
        node = connection.value(sql, {id});
    }
    return std::nullopt;
}

std::optional<FieldProblem> checkGuardedDelete(Connection &connection, const MasterTable &table,
                                               const MasterGuards &guards, const QVariant &key)
{
    // Fixed ids are tested first because they need no query and hold even when nothing refers to
    // the row. The problem names the key field, as no other table is involved.
    if (guards.fixedIds.contains(key.toLongLong()))
        return FieldProblem{table.keyField, QStringLiteral("CKM10000002")};
    // These columns hold several ids in one text, so the plain "column=?" of checkMasterDelete
    // would miss them. The dialect supplies the condition along with the values to bind.
    for (const MasterReference &r : guards.idLists) {
        const SqlFragment cond = connection.dialect().idListCondition(r.column, key.toLongLong());
        // The condition is joined on after arg() has run, so a percent sign in it cannot be taken
        // for a placeholder.
        if (connection.exists(QStringLiteral("select 1 from %1 where ").arg(r.table) + cond.sql, cond.params))
            return FieldProblem{r.table + QLatin1Char('.') + r.column,
                                r.textId.isEmpty() ? QStringLiteral("CKU10003003") : r.textId};
    }
    return checkMasterDelete(connection, table, key);
}

} // namespace ck
