/*
 * Turns the tree rules into SQL that serves three tables alike: a TreeSpec supplies the table and
 * column names, while ids and other values travel as parameters. A save or delete runs inside one
 * transaction, refuses by returning a text id before the commit, and recomputes the leaf flags
 * from the rows as they then stand. Documents follow last, because a new node has no id until its
 * row is inserted. saveNeedsMove lets a caller put the question beforehand, and saveNode makes the
 * same check again itself. No state is kept between calls.
 */
#include "TaskTrees.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/data/Commfun.h"

namespace tas {

namespace {

// "TAS100" and its columns are fixed names: SQL is built from them only.
QString sqlOf(const TreeSpec &s, QString text)
{
    // The text is taken by value, so the chain edits its own copy. The inserted names contain no
    // braces, so a later replacement cannot hit an earlier one.
    return text.replace(QStringLiteral("{T}"), s.table)
        .replace(QStringLiteral("{K}"), s.key)
        .replace(QStringLiteral("{N}"), s.name)
        .replace(QStringLiteral("{P}"), s.parent)
        .replace(QStringLiteral("{L}"), s.leaf);
}

// Extra column names are joined into the SQL text by saveNode and cannot be bound as parameters,
// so this list decides which names may get there. A new field on the form needs its column added
// here, or the save is refused.
bool isExtraColumn(Tree tree, const QString &column)
{
    static const QStringList task{QStringLiteral("T100_004"), QStringLiteral("T100_006")};
    static const QStringList project{QStringLiteral("T130_004"), QStringLiteral("T130_006")};
    static const QStringList reason{QStringLiteral("T110_002")};
    switch (tree) {
    case Tree::TaskCategory: return task.contains(column, Qt::CaseInsensitive);
    case Tree::ProjectCategory: return project.contains(column, Qt::CaseInsensitive);
    case Tree::Reason: return reason.contains(column, Qt::CaseInsensitive);
    }
    return false;
}

// Derives the flag from the rows instead of counting up or down, so it must run after the child's
// row was inserted, updated or deleted. Parent 0 is the top level and has no row to flag.
void setLeafFlag(ck::Connection &db, const TreeSpec &s, qint64 id)
{
    if (id <= 0)
        return;
    const bool leaf = !db.exists(sqlOf(s, QStringLiteral("select 1 from {T} where {P}=?")), {id});
    db.exec(sqlOf(s, QStringLiteral("update {T} set {L}=? where {K}=?")), {leaf ? 1 : 0, id});
}

// The reason list T530_015 is string(50) in the table definitions.
constexpr int kReasonListSize = 50;

// Moves the documents of node `from` to node `to`; the number moved. A
// reason list that would grow past its column refuses the move: -1, and
// *tooLong names the progress report (nothing is written then).
int moveDocuments(ck::Connection &db, Tree tree, qint64 from, qint64 to, QString *tooLong)
{
    switch (tree) {
    case Tree::TaskCategory:
        return db.exec(QStringLiteral("update TAS510 set T510_004=? where T510_004=?"), {to, from});
    case Tree::ProjectCategory:
        return db.exec(QStringLiteral("update TAS500 set T500_004=? where T500_004=?"), {to, from});
    case Tree::Reason: {
        // The reasons of a report are one text column, so the match goes through the dialect's
        // list condition instead of a plain comparison of ids.
        const ck::SqlFragment cond = db.dialect().idListCondition(QStringLiteral("T530_015"), from);
        QList<QPair<QString, QString>> rows;
        const auto cursor =
            db.select(QStringLiteral("select T530_001,T530_015 from TAS530 where ") + cond.sql, cond.params);
        // The rows are read to the end before the first update, so the select and the updates on
        // the same table do not overlap.
        while (cursor->next())
            rows.append({cursor->value(0).toString(), cursor->value(1).toString()});
        const QString oldToken = ck::Dialect::idListToken(from);
        const QString newToken = ck::Dialect::idListToken(to);
        QList<QPair<QString, QString>> updates;
        for (const auto &[report, list] : std::as_const(rows)) {
            // The brackets belong to the token, so replacing [1] leaves [12] alone. A longer id
            // lengthens the list: [9] to [10] adds one character for each occurrence, and a full
            // list of 50 would become 51 and refuse the move.
            const QString updated = QString(list).replace(oldToken, newToken);
            if (updated.size() > kReasonListSize) {
                *tooLong = report;
                return -1;
            }
            updates.append({report, updated});
        }
        // Writing starts only when every list has passed the size check, so a refusal leaves no
        // report half converted.
        for (const auto &[report, updated] : std::as_const(updates))
            db.exec(QStringLiteral("update TAS530 set T530_015=? where T530_001=?"), {updated, report});
        return int(updates.size());
    }
    }
    return 0;
}

} // namespace

// The specs are static, so the returned reference stays valid for the whole run. For reasons the
// name is T110_003, because T110_002 holds the task category.
const TreeSpec &treeSpec(Tree tree)
{
    static const TreeSpec task{QStringLiteral("TAS100"), QStringLiteral("T100_001"), QStringLiteral("T100_002"),
                               QStringLiteral("T100_003"), QStringLiteral("T100_005")};
    static const TreeSpec project{QStringLiteral("TAS130"), QStringLiteral("T130_001"), QStringLiteral("T130_002"),
                                  QStringLiteral("T130_003"), QStringLiteral("T130_005")};
    static const TreeSpec reason{QStringLiteral("TAS110"), QStringLiteral("T110_001"), QStringLiteral("T110_003"),
                                 QStringLiteral("T110_004"), QStringLiteral("T110_005")};
    switch (tree) {
    case Tree::TaskCategory: return task;
    case Tree::ProjectCategory: return project;
    case Tree::Reason: return reason;
    }
    return task;
}

QString treeListSql(Tree tree)
{
    const TreeSpec &s = treeSpec(tree);
    return QStringLiteral("select * from %1 order by %2").arg(s.table, s.key);
}

QString treeCategoriesSql()
{
    return QStringLiteral("select T100_001,T100_002 from TAS100 order by T100_002");
}

// Only reasons are filtered, and a missing category becomes -1 so that the query still has a value
// to bind. The other trees add neither a condition nor a parameter.
QList<std::tuple<qint64, QString, qint64>> treeNodes(ck::Connection &db, Tree tree, const QVariant &category)
{
    const TreeSpec &s = treeSpec(tree);
    QString where;
    QVariantList params;
    if (tree == Tree::Reason) {
        where = QStringLiteral(" where T110_002=?");
        params.append(category.isValid() && !category.isNull() ? category : QVariant(-1));
    }
    const auto cursor =
        db.select(QStringLiteral("select %1,%2,%3 from %4%5 order by %2").arg(s.key, s.name, s.parent, s.table, where),
                  params);
    QList<std::tuple<qint64, QString, qint64>> rows;
    while (cursor->next())
        rows.append({cursor->value(0).toLongLong(), cursor->value(1).toString(), cursor->value(2).toLongLong()});
    return rows;
}

bool nodeUsed(ck::Connection &db, Tree tree, qint64 id)
{
    switch (tree) {
    case Tree::TaskCategory:
        return db.exists(QStringLiteral("select 1 from TAS510 where T510_004=?"), {id});
    case Tree::ProjectCategory:
        return db.exists(QStringLiteral("select 1 from TAS500 where T500_004=?"), {id});
    case Tree::Reason: {
        const ck::SqlFragment cond = db.dialect().idListCondition(QStringLiteral("T530_015"), id);
        return db.exists(QStringLiteral("select 1 from TAS530 where ") + cond.sql, cond.params);
    }
    }
    return false;
}

bool nodeHasChildren(ck::Connection &db, Tree tree, qint64 id)
{
    const TreeSpec &s = treeSpec(tree);
    return Commfun::HasChild(db, id, s.table, s.parent);
}

QList<qint64> nodeDescendants(ck::Connection &db, Tree tree, qint64 id)
{
    const TreeSpec &s = treeSpec(tree);
    QVariantList list;
    // GetChild fills a list of variants, which is converted here so that saveNode can search it by
    // id.
    Commfun::GetChild(db, id, s.table, s.parent, s.key, list);
    QList<qint64> ids;
    for (const QVariant &v : list)
        ids.append(v.toLongLong());
    return ids;
}

bool saveNeedsMove(ck::Connection &db, Tree tree, const TreeNode &node)
{
    if (node.parent <= 0)
        return false;
    const TreeSpec &s = treeSpec(tree);
    // A new node has no old parent, and the invalid variant says so. A node that stays under its
    // parent brings no first child, so there is nothing to ask.
    const QVariant oldParent =
        node.id > 0 ? db.value(sqlOf(s, QStringLiteral("select {P} from {T} where {K}=?")), {node.id}) : QVariant();
    if (oldParent.isValid() && oldParent.toLongLong() == node.parent)
        return false;
    return nodeUsed(db, tree, node.parent);
}

// The checks run from cheap to costly and the first failure decides the text id. Each return
// before the commit gives up the transaction, including rows already written.
TreeSaveResult saveNode(ck::Connection &db, Tree tree, const TreeNode &node, bool moveDocs)
{
    const TreeSpec &s = treeSpec(tree);
    TreeSaveResult result;
    // The lambda works on the shared result by reference, so a detail set before the call is
    // returned along with the text id.
    const auto refuse = [&](const QString &textId) {
        result.textId = textId;
        return result;
    };
    if (node.name.trimmed().isEmpty())
        return refuse(tree == Tree::Reason ? QStringLiteral("UMS10000261") : QStringLiteral("UMS10000259"));
    for (const auto &[column, value] : node.extra) {
        if (!isExtraColumn(tree, column))
            return refuse(QStringLiteral("TAS10001010"));
    }
    ck::Transaction t(db);
    qint64 oldParent = 0;
    if (node.id > 0) {
        // An invalid variant means that no row has this id, so the node was deleted in the
        // meantime or never existed. A top node still yields a valid value, read as 0.
        const QVariant p = db.value(sqlOf(s, QStringLiteral("select {P} from {T} where {K}=?")), {node.id});
        if (!p.isValid())
            return refuse(QStringLiteral("TAS00000001"));
        oldParent = p.toLongLong();
    }
    if (node.parent > 0) {
        if (!db.exists(sqlOf(s, QStringLiteral("select 1 from {T} where {K}=?")), {node.parent}))
            return refuse(QStringLiteral("TAS10001011"));
        // nodeDescendants leaves out the node itself, so being its own parent is tested
        // separately. With A > B > C, moving A under C is refused because C is among A's
        // descendants.
        if (node.id > 0 && (node.parent == node.id || nodeDescendants(db, tree, node.id).contains(node.parent)))
            return refuse(QStringLiteral("TAS10001012"));
        if (tree == Tree::Reason) {
            // A reason stays within the tree of its task category.
            QVariant category;
            for (const auto &[column, value] : node.extra) {
                if (column.compare(QLatin1String("T110_002"), Qt::CaseInsensitive) == 0)
                    category = value;
            }
            // A category handed over in `extra` wins over the stored one, because it is the value
            // about to be written. The stored one is read only when an existing reason is saved
            // without it.
            if (!category.isValid() && node.id > 0)
                category = db.value(QStringLiteral("select T110_002 from TAS110 where T110_001=?"), {node.id});
            const QVariant parentCategory =
                db.value(QStringLiteral("select T110_002 from TAS110 where T110_001=?"), {node.parent});
            if (parentCategory.toLongLong() != category.toLongLong())
                return refuse(QStringLiteral("TAS11001010"));
        }
    }
    const bool moved = node.id > 0 && oldParent != node.parent;
    // Only a leaf that no document uses may change its parent.
    if (moved && (nodeHasChildren(db, tree, node.id) || nodeUsed(db, tree, node.id)))
        return refuse(QStringLiteral("TAS10001013"));
    // A new node counts as a parent change, since it may be the first child of a leaf that holds
    // documents. Renaming a node in place does not, and so never moves documents.
    const bool parentChanges = node.id == 0 || moved;
    const bool needsMove = parentChanges && node.parent > 0 && nodeUsed(db, tree, node.parent);
    if (needsMove && !moveDocs)
        return refuse(tree == Tree::Reason ? QStringLiteral("UMS10000262") : QStringLiteral("UMS10000260"));

    // Columns and values are filled in step, because the placeholders bind by position.
    QStringList columns{s.name, s.parent};
    QVariantList values{node.name, node.parent};
    for (const auto &[column, value] : node.extra) {
        columns.append(column);
        values.append(value);
    }
    qint64 id = node.id;
    if (id == 0) {
        // A new node starts as a leaf. An update leaves the flag alone, since the node's own
        // children do not change by saving it.
        columns.append(s.leaf);
        values.append(1);
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        id = db.insert(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(s.table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       values, s.key);
    } else {
        QStringList sets;
        for (const QString &c : std::as_const(columns))
            sets.append(c + QStringLiteral("=?"));
        // The id comes last because its placeholder stands in the where clause, behind those of
        // the set list.
        values.append(id);
        if (db.exec(QStringLiteral("update %1 set %2 where %3=?").arg(s.table, sets.join(QLatin1Char(',')), s.key),
                    values)
            != 1)
            return refuse(QStringLiteral("TAS00000001"));
    }
    // Both parents are recomputed after the row is written: the new one now has a child, and the
    // old one may have lost its last.
    setLeafFlag(db, s, node.parent);
    if (moved)
        setLeafFlag(db, s, oldParent);
    if (needsMove) {
        QString tooLong;
        // With tasks on node 5 and a new child 9, each T510_004 of 5 becomes 9, so the parent ends
        // up without documents.
        result.documentsMoved = moveDocuments(db, tree, node.parent, id, &tooLong);
        // The -1 only signals the refusal. It is reset because callers read this field as a number
        // of documents.
        if (result.documentsMoved < 0) {
            // The new node is rolled back with everything else.
            result.documentsMoved = 0;
            result.detail = tooLong;
            return refuse(QStringLiteral("TAS11001011"));
        }
    }
    t.commit();
    result.ok = true;
    result.id = id;
    return result;
}

QString deleteNode(ck::Connection &db, Tree tree, qint64 id)
{
    const TreeSpec &s = treeSpec(tree);
    ck::Transaction t(db);
    // The parent is read before the delete, since the row that names it is gone when its leaf flag
    // is recomputed.
    const QVariant parent = db.value(sqlOf(s, QStringLiteral("select {P} from {T} where {K}=?")), {id});
    if (!parent.isValid())
        return QStringLiteral("TAS00000001");
    if (nodeHasChildren(db, tree, id))
        return QStringLiteral("TAS10001014");
    if (nodeUsed(db, tree, id))
        return QStringLiteral("UMS10000085");
    db.exec(sqlOf(s, QStringLiteral("delete from {T} where {K}=?")), {id});
    // Runs after the delete, or the deleted node would still count as a child and the parent would
    // keep its branch flag.
    setLeafFlag(db, s, parent.toLongLong());
    t.commit();
    return QString();
}

} // namespace tas
