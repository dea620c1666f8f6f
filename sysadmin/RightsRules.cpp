/*
 * Reads and writes what a user may do (program rights in SYS500B) and which objects a user may see
 * (data scopes in SYS500C). Both tables hold one row per user and item; the fill-in functions add
 * the absent rows with everything off, and the readers and writers then work on rows that exist.
 * Saving a program's rights also recomputes the open flag of the categories above it. Changes to a
 * right or a scope are logged in the same transaction as the change itself.
 */
#include "sysadmin/RightsRules.h"

#include "corekit/core/Session.h"
#include "corekit/data/OperationLog.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <functional>

namespace ck {

namespace {

// The objects of each scope kind as (FID, FParent, FCode, FName); the ids
// are those SYS500C stores. Fixed texts: nothing from outside goes in.
QString scopeSource(const QString &kind)
{
    // WHS joins two tables in one id space, so the INV100 ids are negated to keep them apart from
    // those of INV110. INV100 row 3 becomes id -3, and an INV110 row with I110_002 = 3 gets parent
    // -3, which makes it a child of that row. Where a parent column is null, COALESCE turns it
    // into 0, the mark of the top level.
    static const QHash<QString, QString> sources{
        {QStringLiteral("ACC"), QStringLiteral("SELECT C550_001 AS FID, 0 AS FParent, '' AS FCode, C550_002 AS FName FROM CSH550")},
        {QStringLiteral("DEP"), QStringLiteral("SELECT H100_001 AS FID, COALESCE(H100_003, 0) AS FParent, '' AS FCode, H100_002 AS FName FROM HRM100")},
        {QStringLiteral("WHS"), QStringLiteral("SELECT -I100_001 AS FID, 0 AS FParent, I100_002 AS FCode, I100_003 AS FName FROM INV100"
                                               " UNION ALL SELECT I110_001, -I110_002, I110_003, I110_004 FROM INV110")},
        {QStringLiteral("WHT"), QStringLiteral("SELECT I550_001 AS FID, 0 AS FParent, I550_002 AS FCode, I550_003 AS FName FROM INV550")},
        {QStringLiteral("ICS"), QStringLiteral("SELECT I120_001 AS FID, COALESCE(I120_004, 0) AS FParent, I120_002 AS FCode, I120_003 AS FName FROM INV120")},
        {QStringLiteral("CUS"), QStringLiteral("SELECT O110_001 AS FID, COALESCE(O110_003, 0) AS FParent, '' AS FCode, O110_002 AS FName FROM ORD110")},
        {QStringLiteral("GLD"), QStringLiteral("SELECT G150_001 AS FID, COALESCE(G150_003, 0) AS FParent, G150_002 AS FCode, G150_004 AS FName FROM GLD150")},
    };
    // An unknown kind gives an empty text, which scopeRows() answers with an empty list.
    return sources.value(kind.toUpper());
}

// `first` is the position of the open right in the row; the other six must follow in column order.
// A position past the end of the row or a null reads as 0, so the right is off.
ProgramRights rightsFrom(const QVariantList &row, int first)
{
    ProgramRights r{};
    for (int i = 0; i < kRightCount; ++i)
        r[i] = row.value(first + i).toInt() != 0;
    return r;
}

// "user program" for the log line of a rights change.
QString userAndProgram(Connection &db, int userId, int programKey)
{
    const QString user = db.value(QStringLiteral("SELECT S500A_002 FROM SYS500A WHERE S500A_001 = ?"), {userId}).toString();
    const QString program = db.value(QStringLiteral("SELECT S500D_001 FROM SYS500D WHERE S500D_011 = ?"), {programKey}).toString();
    return user + QLatin1Char(' ') + program.trimmed();
}

} // namespace

QString rightColumn(int index)
{
    // The index is shifted by 4 and padded to three digits: 0 gives S500B_004 and 6 gives
    // S500B_010.
    return QStringLiteral("S500B_%1").arg(4 + index, 3, 10, QLatin1Char('0'));
}

bool anyRight(const ProgramRights &rights)
{
    for (bool r : rights)
        if (r)
            return true;
    return false;
}

ProgramRights applyRightRules(ProgramRights rights, int changed)
{
    if (changed < 0 || changed >= kRightCount)
        return rights;
    // Switching off index 0 clears all seven. Switching on index 3 in an empty set leaves 0 and 3
    // on. Switching off index 3 changes nothing else, so the open right may remain alone.
    if (changed == 0 && !rights[0])
        rights.fill(false);
    else if (changed > 0 && rights[changed])
        rights[0] = true;
    return rights;
}

QList<RightsCategory> rightsCategories(Connection &db)
{
    QList<RightsCategory> out;
    auto cur = db.select(QStringLiteral("SELECT S500D_001, S500D_002, S500D_011 FROM SYS500D"
                                        " WHERE S500D_010 = 'C' AND S500D_006 <> 0 ORDER BY S500D_005, S500D_001"));
    while (cur->next())
        out << RightsCategory{cur->value(0).toString().trimmed(), cur->value(1).toString().trimmed(), cur->value(2).toInt()};
    return out;
}

QList<ProgramRightsRow> categoryPrograms(Connection &db, int userId, const QString &categoryCode)
{
    QList<ProgramRightsRow> out;
    // The inner join drops programs for which the user has no SYS500B row, so
    // addMissingProgramRights() has to run first for the list to be complete. Key and code take
    // positions 0 and 1, hence the rights start at 2 below.
    auto cur = db.select(QStringLiteral("SELECT B.S500D_011, B.S500D_001, A.S500B_004, A.S500B_005, A.S500B_006, A.S500B_007,"
                                        " A.S500B_008, A.S500B_009, A.S500B_010 FROM SYS500B A, SYS500D B"
                                        " WHERE A.S500B_002 = B.S500D_011 AND B.S500D_006 <> 0 AND B.S500D_010 <> 'C'"
                                        " AND A.S500B_001 = ? AND B.S500D_002 = ? ORDER BY B.S500D_005, B.S500D_001"),
                         {userId, categoryCode});
    while (cur->next()) {
        QVariantList row;
        for (int i = 0; i < 9; ++i)
            row << cur->value(i);
        out << ProgramRightsRow{row.at(0).toInt(), row.at(1).toString().trimmed(), rightsFrom(row, 2)};
    }
    return out;
}

void writeProgramRights(Connection &db, int userId, int programKey, const ProgramRights &rights)
{
    Transaction t(db);
    QVariantList values;
    QStringList sets;
    for (int i = 0; i < kRightCount; ++i) {
        sets << rightColumn(i) + QStringLiteral(" = ?");
        values << (rights[i] ? 1 : 0);
    }
    // This update comes before the open flags are read, so the roll-up below sees the new state of
    // the program.
    db.exec(QStringLiteral("UPDATE SYS500B SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE S500B_001 = ? AND S500B_002 = ?"),
            values + QVariantList{userId, programKey});

    // The program list and the user's open flags, to roll the categories up.
    struct Node { QString code, parent; int key; bool category; };
    QHash<QString, Node> byCode;
    QHash<QString, QStringList> children;
    QString start;
    auto list = db.select(QStringLiteral("SELECT S500D_001, S500D_002, S500D_011, S500D_010 FROM SYS500D WHERE S500D_006 <> 0"));
    while (list->next()) {
        const Node n{list->value(0).toString().trimmed(), list->value(1).toString().trimmed(), list->value(2).toInt(),
                     list->value(3).toString().trimmed() == QLatin1String("C")};
        byCode.insert(n.code, n);
        children[n.parent] << n.code;
        // `start` stays empty when the program has no parent or is not among the rows read; the
        // walk upwards then has nothing to do.
        if (n.key == programKey)
            start = n.parent;
    }
    QSet<int> open;
    // Read once for all levels. The walk changes flags of categories, while the search looks up
    // flags of programs alone, so the set stays valid throughout.
    auto flags = db.select(QStringLiteral("SELECT S500B_002 FROM SYS500B WHERE S500B_001 = ? AND S500B_004 <> 0"), {userId});
    while (flags->next())
        open.insert(flags->value(0).toInt());

    // A category is shown when a program anywhere below it may be opened.
    QHash<QString, bool> shown;
    // Searches depth first and stops at the first open program. A category's own flag is ignored
    // and its children are asked instead, because that flag is the result being computed. `seen`
    // ends the search if parent codes form a loop.
    std::function<bool(const QString &, QSet<QString> &)> anyOpen = [&](const QString &code, QSet<QString> &seen) {
        if (seen.contains(code))
            return false;
        seen.insert(code);
        for (const QString &child : children.value(code)) {
            const Node &n = byCode[child];
            if (n.category ? anyOpen(child, seen) : open.contains(n.key))
                return true;
        }
        return false;
    };
    QSet<QString> walked;
    // Climbs from the program's parent to the top, and stops at a parent code that is not in the
    // list or was already walked. Suppose category A holds program Q and category B, and B holds
    // program P: closing P while Q is open sets B to 0 but leaves A at 1.
    for (QString code = start; !code.isEmpty() && byCode.contains(code) && !walked.contains(code); code = byCode[code].parent) {
        walked.insert(code);
        // Each level needs a fresh set; codes visited for a lower category would otherwise be
        // skipped as already seen, and their open programs missed.
        QSet<QString> seen;
        db.exec(QStringLiteral("UPDATE SYS500B SET S500B_004 = ? WHERE S500B_001 = ? AND S500B_002 = ?"),
                {anyOpen(code, seen) ? 1 : 0, userId, byCode[code].key});
    }
    // The entry is filed under the logged-in operator, while its text names the user whose rights
    // were changed.
    WriteOperationLog(db, session().AUserID, LogAction::RightsChanged, userAndProgram(db, userId, programKey));
    t.commit();
}

int addMissingProgramRights(Connection &db, int onlyUser)
{
    // The cross join forms every pair of user and program, and NOT EXISTS keeps the pairs without
    // a row. Existing rights are therefore untouched, and a second run adds nothing. Categories
    // get rows too, which the roll-up in writeProgramRights() depends on. The program's type and
    // order value are copied into the last two columns.
    QString sql = QStringLiteral("INSERT INTO SYS500B (S500B_001, S500B_002, S500B_004, S500B_005, S500B_006, S500B_007, S500B_008,"
                                 " S500B_009, S500B_010, S500B_011, S500B_012)"
                                 " SELECT U.S500A_001, D.S500D_011, 0, 0, 0, 0, 0, 0, 0, D.S500D_010, D.S500D_005 FROM SYS500A U, SYS500D D"
                                 " WHERE NOT EXISTS (SELECT 1 FROM SYS500B B WHERE B.S500B_001 = U.S500A_001 AND B.S500B_002 = D.S500D_011)");
    QVariantList params;
    if (onlyUser != 0) {
        sql += QStringLiteral(" AND U.S500A_001 = ?");
        params << onlyUser;
    }
    return db.exec(sql, params);
}

const QList<ScopeKind> &scopeKinds()
{
    static const QList<ScopeKind> kinds{
        {"ACC", "SYS50001025", false, false}, {"DEP", "SYS50001008", true, false},
        {"WHS", "SYS50001009", true, true},   {"WHT", "SYS50001011", false, true},
        {"ICS", "SYS50001010", true, true},   {"CUS", "SYS50001012", true, false},
        {"GLD", "SYS50001013", true, true},
    };
    return kinds;
}

QList<ScopeRow> scopeRows(Connection &db, const QString &kind, int userId)
{
    QList<ScopeRow> out;
    // The source is spliced into the statement as a subquery, which is possible because it comes
    // from the fixed table above; user and kind are bound as parameters.
    const QString source = scopeSource(kind);
    if (source.isEmpty())
        return out;
    auto cur = db.select(QStringLiteral("SELECT B.FID, B.FParent, B.FCode, B.FName, C.S500C_004 FROM (") + source
                             + QStringLiteral(") B JOIN SYS500C C ON C.S500C_002 = B.FID"
                                              " WHERE C.S500C_001 = ? AND C.S500C_003 = ? ORDER BY B.FCode, B.FName, B.FID"),
                         {userId, kind.toUpper()});
    while (cur->next())
        out << ScopeRow{cur->value(0).toLongLong(), cur->value(1).toLongLong(), cur->value(2).toString(), cur->value(3).toString(),
                        cur->value(4).toInt() != 0};
    return out;
}

void setScopeAllowed(Connection &db, int userId, const QString &kind, qint64 objectId, bool allowed)
{
    Transaction t(db);
    // Changes an existing row and inserts none; the row for this user, kind and object has to be
    // there from addMissingScopes(). For an INV100 object `objectId` is the negated id, as
    // scopeRows() returns it.
    db.exec(QStringLiteral("UPDATE SYS500C SET S500C_004 = ? WHERE S500C_001 = ? AND S500C_003 = ? AND S500C_002 = ?"),
            {allowed ? 1 : 0, userId, kind.toUpper(), objectId});
    const QString user = db.value(QStringLiteral("SELECT S500A_002 FROM SYS500A WHERE S500A_001 = ?"), {userId}).toString();
    WriteOperationLog(db, session().AUserID, LogAction::RightsChanged, user + QLatin1Char(' ') + kind.toUpper());
    t.commit();
}

int addMissingScopes(Connection &db, int onlyUser)
{
    int added = 0;
    // One transaction spans all seven kinds, so a failure in a later kind does not leave the
    // earlier ones filled in alone.
    Transaction t(db);
    for (const ScopeKind &k : scopeKinds()) {
        const QString kind = QLatin1String(k.kind);
        // Kind and source are built into the text from the fixed lists, and the optional user id
        // is bound. As with the program rights, existing pairs are skipped, so flags already
        // granted survive a repeat.
        QString sql = QStringLiteral("INSERT INTO SYS500C (S500C_001, S500C_002, S500C_003, S500C_004)"
                                     " SELECT U.S500A_001, B.FID, '") + kind + QStringLiteral("', 0 FROM (") + scopeSource(kind)
                      + QStringLiteral(") B, SYS500A U WHERE NOT EXISTS (SELECT 1 FROM SYS500C C WHERE C.S500C_001 = U.S500A_001"
                                       " AND C.S500C_003 = '") + kind + QStringLiteral("' AND C.S500C_002 = B.FID)");
        QVariantList params;
        if (onlyUser != 0) {
            sql += QStringLiteral(" AND U.S500A_001 = ?");
            params << onlyUser;
        }
        added += db.exec(sql, params);
    }
    t.commit();
    return added;
}

} // namespace ck
