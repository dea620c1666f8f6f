/*
 * Reads, changes and deletes document headers by number, with the allowed states written into the
 * statements that change or remove them. The affected row count decides the outcome: when it is
 * not 1, whyNot() reads the header again to tell a refusal from a missing document. Both writing
 * functions return without committing in that case.
 */
#include "corekit/data/DocumentStates.h"

#include "corekit/base/Connection.h"

namespace ck {

namespace {

// The states go into the text instead of being bound, which works because they are integers: {1,
// 3} gives "1,3".
QString stateListSql(const QList<int> &states)
{
    QStringList parts;
    for (int s : states)
        parts << QString::number(s);
    return parts.join(QLatin1Char(','));
}

StateChange whyNot(Connection &db, const DocumentTables &t, const QString &number)
{
    return documentState(db, t, number) ? StateChange::Refused : StateChange::Gone;
}

} // namespace

std::optional<int> documentState(Connection &db, const DocumentTables &t, const QString &number)
{
    const QVariant v = db.value(QStringLiteral("select %1 from %2 where %3=?").arg(t.state, t.header, t.key), {number});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

StateChange changeDocumentState(Connection &db, const DocumentTables &t, const QString &number,
                                const QList<int> &from, int to)
{
    Transaction tx(db);
    const int changed = db.exec(QStringLiteral("update %1 set %2=? where %3=? and %2 in (%4)")
                                    .arg(t.header, t.state, t.key, stateListSql(from)),
                                {to, number});
    // No row matched, either because the number is unknown or because its state is not in `from`.
    if (changed != 1)
        return whyNot(db, t, number);
    tx.commit();
    return StateChange::Done;
}

StateChange deleteDocument(Connection &db, const DocumentTables &t, const QString &number,
                           const QList<int> &deletable, const std::function<void()> &between)
{
    Transaction tx(db);
    const std::optional<int> state = documentState(db, t, number);
    if (!state)
        return StateChange::Gone;
    if (!deletable.contains(*state))
        return StateChange::Refused;
    // Lines go before the header and before the state is tested a second time, so this delete
    // stays provisional until the commit.
    db.exec(QStringLiteral("delete from %1 where %2=?").arg(t.lines, t.lineKey), {number});
    if (between)
        between();
    const int removed = db.exec(QStringLiteral("delete from %1 where %2=? and %3 in (%4)")
                                    .arg(t.header, t.key, t.state, stateListSql(deletable)),
                                {number});
    if (removed != 1) {
        // Undoes the line delete before whyNot() reads the header.
        tx.rollback();
        return whyNot(db, t, number);
    }
    tx.commit();
    return StateChange::Done;
}

QString nameIdAt(const QStringList &ids, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    const int i = value.toString().trimmed().toInt(&ok);
    // With three ids, "2" gives ids[2], while "3", "-1" and "1.5" give an empty string.
    return ok && i >= 0 && i < ids.size() ? ids.at(i) : QString();
}

} // namespace ck
