/*
 * Loads, checks, saves and deletes the users of table SYS500A for a caller that has only a
 * connection and a session. The refusals and checks answer with text ids and write nothing; a
 * caller asks them first to show what is wrong. The two writers then work in one transaction and
 * test the super-user flag again in the writing statement, because the row may have changed since
 * the check. Both put their log entry under session().AUserID before the commit, so the session
 * must be filled beforehand.
 */
#include "sysadmin/UserRules.h"

#include "sysadmin/RightsRules.h"

#include "corekit/base/DbError.h"
#include "corekit/base/PasswordHash.h"
#include "corekit/core/Session.h"
#include "corekit/data/OperationLog.h"

namespace ck {

namespace {

const QString kNoUser = QStringLiteral("UMS10000002");
const QString kNameEmpty = QStringLiteral("UMS10000021");
const QString kPasswordEmpty = QStringLiteral("UMS10000022");
const QString kLoggedIn = QStringLiteral("UMS10000034");
const QString kSuperUser = QStringLiteral("UMS10000035");
const QString kSuperOnly = QStringLiteral("SYS50003003");
const QString kSuperRow = QStringLiteral("SYS50003004");
const QString kTooLong = QStringLiteral("CKA00001004");
const QString kLastSuper = QStringLiteral("SYS50003001");
const QString kNameUsed = QStringLiteral("SYS50003002");

// The login name column is string(20).
constexpr int kNameSize = 20;

// Whether another active super user than `userId` exists.
bool otherActiveSuper(Connection &db, int userId)
{
    // An inactive super user does not count. With users 1 and 4 super but 4 inactive, the query
    // for user 1 finds no row and the answer is false.
    return db.exists(QStringLiteral("SELECT 1 FROM SYS500A WHERE S500A_006 <> 0 AND S500A_005 <> 0 AND S500A_001 <> ?"), {userId});
}

bool isSuperUser(Connection &db, int userId)
{
    return db.exists(QStringLiteral("SELECT 1 FROM SYS500A WHERE S500A_001 = ? AND S500A_006 <> 0"), {userId});
}

} // namespace

UserRecord loadUser(Connection &db, int userId)
{
    UserRecord r;
    // Id 0 means a user not stored yet: the default record, active and not super, comes back
    // without a query.
    if (userId == 0)
        return r;
    // The hash itself stays in the database: the CASE gives 0 for NULL or an empty text, else 1.
    // The values are read by position, so the column list and the indexes 0 to 6 must change
    // together.
    const QVariantList row = db.row(QStringLiteral("SELECT S500A_001, S500A_002, S500A_007, S500A_008, S500A_005, S500A_006,"
                                                   " CASE WHEN S500A_003 IS NULL OR S500A_003 = '' THEN 0 ELSE 1 END"
                                                   " FROM SYS500A WHERE S500A_001 = ?"),
                                    {userId});
    if (row.isEmpty())
        return r;
    r.id = row.at(0).toInt();
    r.name = row.at(1).toString();
    r.email = row.at(2).toString();
    r.sms = row.at(3).toString();
    r.active = row.at(4).toInt() != 0;
    r.super = row.at(5).toInt() != 0;
    r.hasPassword = row.at(6).toInt() != 0;
    return r;
}

QString userEditRefusal(Connection &db, int userId, bool editorIsSuper)
{
    // The order of the tests spares the query for a super editor and for a new user.
    return !editorIsSuper && userId != 0 && isSuperUser(db, userId) ? kSuperRow : QString();
}

QList<UserProblem> checkUser(Connection &db, int userId, const UserInput &in, bool editorIsSuper)
{
    QList<UserProblem> out;
    if (const QString refusal = userEditRefusal(db, userId, editorIsSuper); !refusal.isEmpty()) {
        out << UserProblem{QStringLiteral("name"), refusal};
        return out;
    }
    const QString name = in.name.trimmed();
    // A chain, so the name gives one problem at most. The length counts after trimming: 20
    // characters pass, 21 do not. The user's own row is left out of the search, so keeping a name
    // is no clash.
    if (name.isEmpty())
        out << UserProblem{QStringLiteral("name"), kNameEmpty};
    else if (name.size() > kNameSize)
        out << UserProblem{QStringLiteral("name"), kTooLong};
    else if (db.exists(QStringLiteral("SELECT 1 FROM SYS500A WHERE lower(S500A_002) = lower(?) AND S500A_001 <> ?"), {name, userId}))
        out << UserProblem{QStringLiteral("name"), kNameUsed};
    // For user 5 an empty text passes (keep the old one), two blanks are refused and " a" passes;
    // for a new user the empty text is refused too.
    if ((userId == 0 || !in.password.isEmpty()) && in.password.trimmed().isEmpty())
        out << UserProblem{QStringLiteral("password"), kPasswordEmpty};
    if (!editorIsSuper) {
        const bool wasSuper = userId != 0 && isSuperUser(db, userId);
        // Comparing with the stored flag catches both giving and taking it. The return keeps the
        // last-super check from adding a second problem for the same change.
        if (in.super != wasSuper) {
            out << UserProblem{QStringLiteral("super"), kSuperOnly};
            return out;
        }
    }
    // The cheap test of the input comes first, then whether the row is an active super user now,
    // then whether another exists. If both flags are cleared, the problem is put on "super".
    if (userId != 0 && (!in.super || !in.active)
        && db.exists(QStringLiteral("SELECT 1 FROM SYS500A WHERE S500A_001 = ? AND S500A_006 <> 0 AND S500A_005 <> 0"), {userId})
        && !otherActiveSuper(db, userId))
        out << UserProblem{in.super ? QStringLiteral("active") : QStringLiteral("super"), kLastSuper};
    return out;
}

int saveUser(Connection &db, int userId, const UserInput &in, bool editorIsSuper)
{
    // Stops only the giving of the flag. A row that is super already passes here and is refused by
    // the guard of the UPDATE, which gives SYS50003004 instead.
    if (in.super && !editorIsSuper && (userId == 0 || !isSuperUser(db, userId)))
        throw DbError::fromTextId(kSuperOnly);
    Transaction t(db);
    // Names and values run in parallel: what is appended to one list must be appended to the other
    // at the same place.
    QStringList cols{QStringLiteral("S500A_002"), QStringLiteral("S500A_004"), QStringLiteral("S500A_005"), QStringLiteral("S500A_006"),
                     QStringLiteral("S500A_007"), QStringLiteral("S500A_008")};
    QVariantList values{in.name.trimmed(), 0, in.active ? 1 : 0, in.super ? 1 : 0, in.email.trimmed(), in.sms.trimmed()};
    // Leaving the column out is what keeps the stored password. The text is hashed untrimmed,
    // unlike the name.
    if (!in.password.isEmpty()) {
        const QString hash = PasswordHash::hash(in.password);
        // An empty hash must not be stored: loadUser would read it as no password.
        if (hash.isEmpty())
            throw DbError(QStringLiteral("The password could not be hashed."), QString(), {});
        cols << QStringLiteral("S500A_003");
        values << hash;
    }
    int id = userId;
    if (userId == 0) {
        id = int(db.insert(QStringLiteral("INSERT INTO SYS500A (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                               + QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'),
                           values, QStringLiteral("S500A_001")));
        addMissingProgramRights(db, id);
        addMissingScopes(db, id);
    } else {
        QStringList sets;
        for (const QString &c : cols)
            sets << c + QStringLiteral(" = ?");
        // The row is checked in the statement that writes it: a super user's
        // row only for a super user.
        const QString guard = editorIsSuper ? QString() : QStringLiteral(" AND S500A_006 = 0");
        if (db.exec(QStringLiteral("UPDATE SYS500A SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE S500A_001 = ?")
                        + guard,
                    values + QVariantList{userId})
            != 1) {
            // No row written has two causes, told apart here: the guard held back a super user's
            // row, or the row is gone.
            if (isSuperUser(db, userId))
                throw DbError::fromTextId(kSuperRow);
            throw DbError(QStringLiteral("The user no longer exists."), QString(), {userId});
        }
    }
    // Tests userId and not id, since id is filled for a new user as well by now.
    WriteOperationLog(db, session().AUserID, userId == 0 ? LogAction::UserCreated : LogAction::UserChanged,
                      in.name.trimmed());
    t.commit();
    return id;
}

QString userDeleteRefusal(Connection &db, int userId, int currentUserId)
{
    if (userId == 0 || !db.exists(QStringLiteral("SELECT 1 FROM SYS500A WHERE S500A_001 = ?"), {userId}))
        return kNoUser;
    // This comes before the super-user test, so a super user who is logged in gives UMS10000034.
    // The current user is refused even without a session row.
    if (userId == currentUserId || db.exists(QStringLiteral("SELECT 1 FROM SYS500E WHERE S500E_001 = ?"), {userId}))
        return kLoggedIn;
    if (db.exists(QStringLiteral("SELECT 1 FROM SYS500A WHERE S500A_001 = ? AND S500A_006 <> 0"), {userId}))
        return kSuperUser;
    return QString();
}

void deleteUser(Connection &db, int userId)
{
    // Tables and their user column: a fixed list.
    static const char *const owned[][2] = {
        {"SYS500B", "S500B_001"}, {"SYS500C", "S500C_001"}, {"SYS910B", "S910B_002"}, {"SYS300", "S300_001"},
    };
    Transaction t(db);
    // Read before the deletes, because the log entry needs the name.
    const QString name = db.value(QStringLiteral("SELECT S500A_002 FROM SYS500A WHERE S500A_001 = ?"), {userId}).toString();
    for (const auto &o : owned)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(o[0]), QLatin1String(o[1])), {userId});
    // The user's own row goes last: a super user's stays, and with it
    // everything deleted before.
    if (db.exec(QStringLiteral("DELETE FROM SYS500A WHERE S500A_001 = ? AND S500A_006 = 0"), {userId}) != 1) {
        if (isSuperUser(db, userId))
            throw DbError::fromTextId(kSuperUser);
    }
    // Written after the loop has cleared the user's own log, and under the id of whoever deletes.
    WriteOperationLog(db, session().AUserID, LogAction::UserDeleted, name);
    t.commit();
}

} // namespace ck
