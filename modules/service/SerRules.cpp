/*
 * Holds the service module's rules on the database: which commands a call's state allows, the
 * upkeep of states and categories, the statements behind the document lists, and the deletion of
 * documents. Methods that write open a transaction, check, write, bring dependent data up to date
 * and commit last, so a refusal returns before the commit. Refusals come back as text ids for the
 * caller to show. The query builders run nothing; they return SQL with its parameters in the order
 * of the marks.
 */
#include "SerRules.h"

#include "Sercomm.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QSet>
#include <QtCore/QTime>

namespace ser {

namespace {

Result refused(const QString &textId, Outcome outcome = Outcome::Refused)
{
    return Result{outcome, textId};
}

// The columns of every call list: the call, its category, state, taking
// employee and customer, the product looked up by id.
const char *const kCallSelect =
    "select A.*,B.S100_002,C.S110_003,C.S110_005,D.H150_001,D.H150_002,D.H150_003,"
    "E.O150_001,E.O150_002,E.O150_003,E.O150_005,E.O150_006,E.O150_012,P.I150_002,P.I150_003 "
    "from SER500 A inner join SER100 B on A.S500_004=B.S100_001 "
    "inner join SER110 C on A.S500_003=C.S110_001 "
    "inner join HRM150 D on A.S500_010=D.H150_001 "
    "inner join ORD150 E on A.S500_017=E.O150_001 "
    "left join INV150 P on A.S500_018=P.I150_001 ";

// A range of whole days: from the first midnight to before the day after the last.
QVariantList dayRange(const QDate &from, const QDate &to)
{
    // For 1 to 31 March the bounds are 1 March 00:00 and 1 April 00:00. The queries compare with
    // >= and <, so a time late on 31 March still counts and 1 April does not.
    return {from.startOfDay(), to.addDays(1).startOfDay()};
}

// Works the flag out afresh from the stored rows, so it must run after the insert, update or
// delete that changed the tree. An id of 0 or less stands for "no parent" and is skipped, which
// lets callers pass a top-level category's parent unchecked.
void setLeafFlag(ck::Connection &db, qint64 id)
{
    if (id <= 0)
        return;
    const bool leaf = !categoryHasChildren(db, id);
    db.exec(QStringLiteral("update SER100 set S100_004=? where S100_001=?"), {leaf ? 1 : 0, id});
}

} // namespace

// An empty result means the command is allowed. The dispatched flag counts just for NewTask, and
// there a new call is allowed whatever the flag says; a call in another state is refused once it
// is dispatched.
QString refusal(Command command, int state, bool dispatched)
{
    switch (command) {
    case Command::EditCall:
        return state == 2 || state == 3 || state == 4 ? QStringLiteral("UMS10000361") : QString();
    case Command::DeleteCall:
        return state != kStateNew ? QStringLiteral("UMS10000362") : QString();
    case Command::NewTask:
        return state != kStateNew && dispatched ? QStringLiteral("UMS10000368") : QString();
    }
    return QString();
}

// --- states ---------------------------------------------------------------------------

qint64 finishedStateId(ck::Connection &db)
{
    // Gives 0 when no state has the finished code, and the lowest id when several do.
    return db.value(QStringLiteral("select S110_001 from SER110 where S110_002=? order by S110_001"),
                    {QString::fromLatin1(kFinishedCode)})
        .toLongLong();
}

bool isFinishedState(ck::Connection &db, qint64 stateId)
{
    return db.exists(QStringLiteral("select 1 from SER110 where S110_001=? and S110_002=?"),
                     {stateId, QString::fromLatin1(kFinishedCode)});
}

// An unknown code gives a default StateRow rather than an error. The fields are read by position,
// so the select list and the indexes below must change together.
StateRow stateByCode(ck::Connection &db, const QString &code)
{
    StateRow s;
    const QVariantList r =
        db.row(QStringLiteral("select S110_001,S110_002,S110_003,S110_004,S110_005 from SER110 where S110_002=?"),
               {code});
    if (r.isEmpty())
        return s;
    s.id = r.at(0).toLongLong();
    s.code = r.at(1).toString();
    s.name = r.at(2).toString();
    s.remark = r.at(3).toString();
    s.colour = r.at(4).toLongLong();
    return s;
}

// Positions follow the order of the ids, not their values: states with ids 1, 2 and 5 land at
// positions 0, 1 and 2.
QStringList stateNames(ck::Connection &db)
{
    QStringList names;
    for (const QVariant &v : db.column(QStringLiteral("select S110_003 from SER110 order by S110_001")))
        names << v.toString();
    return names;
}

// Just an exact capital "Y" switches the colours on.
bool stateColours(ck::Connection &db)
{
    return Commfun::GetSysParams(db, QStringLiteral("TAS0010")) == QLatin1String("Y");
}

// Gathers the problems instead of stopping at the first, so a form can show them together; an
// empty list means saved. Id 0 inserts, another id updates that row. savedId may be null and is
// set just after a successful commit.
QList<StateProblem> saveState(ck::Connection &db, const StateRow &input, qint64 *savedId)
{
    QList<StateProblem> problems;
    if (input.code.trimmed().isEmpty())
        problems.append({QStringLiteral("S110_002"), QStringLiteral("UMS10000332")});
    if (input.name.trimmed().isEmpty())
        problems.append({QStringLiteral("S110_003"), QStringLiteral("UMS10000333")});
    // One message covers the three length limits and is placed on the code field, whichever text
    // is too long. Lengths are those of the untrimmed texts, which are also what gets stored.
    if (input.code.size() > 10 || input.name.size() > 50 || input.remark.size() > 100)
        problems.append({QStringLiteral("S110_002"), QStringLiteral("SER11001009")});
    ck::Transaction t(db);
    // Leaving out the row's own id lets a state be saved again with its code unchanged. A blank
    // code has been reported above and is not looked up.
    if (!input.code.trimmed().isEmpty()
        && db.exists(QStringLiteral("select 1 from SER110 where S110_002=? and S110_001<>?"), {input.code, input.id}))
        problems.append({QStringLiteral("S110_002"), QStringLiteral("UMS10000334")});
    if (!problems.isEmpty())
        return problems;
    qint64 id = input.id;
    if (id == 0) {
        id = db.insert(QStringLiteral("insert into SER110 (S110_002,S110_003,S110_004,S110_005) values (?,?,?,?)"),
                       {input.code, input.name, input.remark, input.colour}, QStringLiteral("S110_001"));
    } else if (db.exec(QStringLiteral("update SER110 set S110_002=?,S110_003=?,S110_004=?,S110_005=? where S110_001=?"),
                       {input.code, input.name, input.remark, input.colour, id})
               != 1) {
        // No row was updated, so the state was deleted in the meantime; the return skips the
        // commit and leaves savedId untouched.
        return {{QStringLiteral("S110_002"), kGone}};
    }
    t.commit();
    if (savedId)
        *savedId = id;
    return problems;
}

// States with ids 1 to 4 are kept because rules such as refusal() test those numbers directly, and
// the finished state because it is found by its code. Another state can go once no call (SER500)
// and no report (SER530) refers to it.
QString stateDeleteRefusal(ck::Connection &db, qint64 stateId)
{
    if ((stateId >= 1 && stateId <= 4) || isFinishedState(db, stateId))
        return QStringLiteral("SER11001007");
    if (db.exists(QStringLiteral("select 1 from SER500 where S500_003=?"), {stateId})
        || db.exists(QStringLiteral("select 1 from SER530 where S530_006=?"), {stateId}))
        return QStringLiteral("SER11001008");
    return QString();
}

Result deleteState(ck::Connection &db, qint64 stateId)
{
    // The check runs in the same transaction as the delete. A state that does not exist passes the
    // check and is reported as gone by the row count below.
    ck::Transaction t(db);
    if (const QString why = stateDeleteRefusal(db, stateId); !why.isEmpty())
        return refused(why);
    if (db.exec(QStringLiteral("delete from SER110 where S110_001=?"), {stateId}) != 1)
        return refused(kGone, Outcome::Gone);
    t.commit();
    return {};
}

// --- categories -----------------------------------------------------------------------

QList<CategoryRow> categories(ck::Connection &db)
{
    // The rows come flat, each with its parent's id, in id order. A parent can follow its child:
    // category 3 moved under category 7 is still listed first, so code building a tree must not
    // expect parents to come first.
    QList<CategoryRow> rows;
    const auto cursor = db.select(QStringLiteral("select S100_001,S100_002,S100_003 from SER100 order by S100_001"));
    while (cursor->next())
        rows.append({cursor->value(0).toLongLong(), cursor->value(1).toString(), cursor->value(2).toLongLong()});
    return rows;
}

// The category itself comes first, then its descendants. An id of 0 or less gives an empty list,
// which callQuery takes as no category filter at all.
QList<qint64> categoryAndBelow(ck::Connection &db, qint64 category)
{
    if (category <= 0)
        return {};
    QList<qint64> ids{category};
    QVariantList below;
    Commfun::GetChild(db, category, QStringLiteral("SER100"), QStringLiteral("S100_003"), QStringLiteral("S100_001"),
                      below);
    for (const QVariant &v : below) {
        // Keeps each id once, even if the child search returns the starting category or repeats
        // one.
        if (!ids.contains(v.toLongLong()))
            ids.append(v.toLongLong());
    }
    return ids;
}

bool categoryHasChildren(ck::Connection &db, qint64 id)
{
    // A row that names itself as parent does not count as its own child.
    return db.exists(QStringLiteral("select 1 from SER100 where S100_003=? and S100_001<>?"), {id, id});
}

bool categoryHasCalls(ck::Connection &db, qint64 id)
{
    return db.exists(QStringLiteral("select 1 from SER500 where S500_004=?"), {id});
}

// Tells a caller beforehand whether saving would put a category under a parent that holds calls.
// It writes nothing; saveCategory makes the same decision again inside its transaction, as the
// data may have changed by then. An unchanged parent needs no move.
bool categoryNeedsMove(ck::Connection &db, const CategoryInput &input)
{
    if (input.parent <= 0)
        return false;
    if (input.id > 0) {
        const QVariant old = db.value(QStringLiteral("select S100_003 from SER100 where S100_001=?"), {input.id});
        if (old.isValid() && old.toLongLong() == input.parent)
            return false;
    }
    return categoryHasCalls(db, input.parent);
}

// Calls are kept off a parent that gains a child: they move down to the saved category, but just
// when moveCalls agrees. If category 5 holds three calls and a new category gets id 9 under it,
// those calls go to 9 and callsMoved is 3. Without moveCalls nothing is written and UMS10000355 is
// returned, so the caller can ask and save again.
CategorySave saveCategory(ck::Connection &db, const CategoryInput &input, bool moveCalls)
{
    CategorySave result;
    // Fills the shared result and returns a copy, so a refusal carries its field and text id but
    // no saved id.
    const auto refuse = [&](const QString &field, const QString &textId) {
        result.field = field;
        result.textId = textId;
        return result;
    };
    // The trimmed name is the one measured and stored, so blanks around it do not count towards
    // the 50 characters.
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return refuse(QStringLiteral("S100_002"), QStringLiteral("SER10001007"));
    if (name.size() > 50)
        return refuse(QStringLiteral("S100_002"), QStringLiteral("SER10001012"));
    if (input.priority < 0 || input.priority > 100)
        return refuse(QStringLiteral("S100_006"), QStringLiteral("SER10001011"));
    ck::Transaction t(db);
    // Stays 0 for a new category, which setLeafFlag later skips.
    qint64 oldParent = 0;
    if (input.id > 0) {
        const QVariant p = db.value(QStringLiteral("select S100_003 from SER100 where S100_001=?"), {input.id});
        if (!p.isValid())
            return refuse(QStringLiteral("S100_002"), kGone);
        oldParent = p.toLongLong();
    }
    if (input.parent > 0) {
        if (!db.exists(QStringLiteral("select 1 from SER100 where S100_001=?"), {input.parent}))
            return refuse(QStringLiteral("S100_003"), QStringLiteral("SER10001010"));
        // Prevents a loop in the tree. If 7 lies below 2, the list for 2 holds 2 and 7, so neither
        // can become the parent of 2. A new category has nothing below it and needs no such check.
        if (input.id > 0 && categoryAndBelow(db, input.id).contains(input.parent))
            return refuse(QStringLiteral("S100_003"), QStringLiteral("SER10001008"));
    }
    // A new category always counts as changing its parent, but a move is needed just when that
    // parent is a real one with calls.
    const bool parentChanges = input.id == 0 || oldParent != input.parent;
    const bool needsMove = parentChanges && input.parent > 0 && categoryHasCalls(db, input.parent);
    if (needsMove && !moveCalls)
        return refuse(QStringLiteral("S100_003"), QStringLiteral("UMS10000355"));
    qint64 id = input.id;
    if (id == 0) {
        // A new category starts as a leaf, since nothing can be below it yet.
        id = db.insert(QStringLiteral("insert into SER100 (S100_002,S100_003,S100_004,S100_005,S100_006) "
                                      "values (?,?,1,?,?)"),
                       {name, input.parent, input.complaint ? 1 : 0, input.priority}, QStringLiteral("S100_001"));
    } else if (db.exec(QStringLiteral("update SER100 set S100_002=?,S100_003=?,S100_005=?,S100_006=? "
                                      "where S100_001=?"),
                       {name, input.parent, input.complaint ? 1 : 0, input.priority, id})
               != 1) {
        return refuse(QStringLiteral("S100_002"), kGone);
    }
    // A leaf is a category without children, the saved one included.
    setLeafFlag(db, id);
    setLeafFlag(db, input.parent);
    // The former parent may have lost its last child and become a leaf again: moving a category
    // from 3 to 8 refreshes the flags of both.
    if (parentChanges && oldParent != input.parent)
        setLeafFlag(db, oldParent);
    // Has to follow the insert, because a new category's id is not known before it.
    if (needsMove)
        result.callsMoved =
            db.exec(QStringLiteral("update SER500 set S500_004=? where S500_004=?"), {id, input.parent});
    t.commit();
    result.id = id;
    return result;
}

Result deleteCategory(ck::Connection &db, qint64 id)
{
    ck::Transaction t(db);
    // The parent is read before the row goes, because its leaf flag is refreshed after the delete.
    // An invalid value means there is no such category.
    const QVariant parent = db.value(QStringLiteral("select S100_003 from SER100 where S100_001=?"), {id});
    if (!parent.isValid())
        return refused(kGone, Outcome::Gone);
    if (categoryHasChildren(db, id))
        return refused(QStringLiteral("SER10001009"));
    if (categoryHasCalls(db, id))
        return refused(QStringLiteral("UMS10000356"));
    db.exec(QStringLiteral("delete from SER100 where S100_001=?"), {id});
    setLeafFlag(db, parent.toLongLong());
    t.commit();
    return {};
}

// --- lists ------------------------------------------------------------------------------

ck::SqlFragment callQuery(const QDate &from, const QDate &to, const QList<qint64> &categories)
{
    // Each category adds one mark and one parameter after the two dates: categories 3 and 7 give
    // "in (?,?)" with the parameters from, to, 3, 7. An empty list leaves the condition out, as
    // "in ()" would not be valid SQL.
    ck::SqlFragment q;
    q.sql = QLatin1String(kCallSelect) + QStringLiteral("where A.S500_007>=? and A.S500_007<?");
    q.params = dayRange(from, to);
    if (!categories.isEmpty()) {
        QStringList marks;
        for (qint64 id : categories) {
            marks << QStringLiteral("?");
            q.params << id;
        }
        q.sql += QStringLiteral(" and A.S500_004 in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    q.sql += QStringLiteral(" order by A.S500_001");
    return q;
}

// The range applies to the investigation's own S510_003, not to the call's date. Rows of one call
// stand together, ordered by number within it. The product is joined loosely, so a call without a
// known product keeps its investigations in the list.
ck::SqlFragment investigationQuery(const QDate &from, const QDate &to)
{
    return {QStringLiteral("select A.*,B.S500_002,B.S500_007,B.S500_011,B.S500_012,B.S500_013,B.S500_014,"
                           "B.S500_016,B.S500_017,B.S500_018,B.S500_019,B.S500_033,C.H150_002,C.H150_003,"
                           "D.O150_001,D.O150_002,D.O150_003,D.O150_005,D.O150_006,D.O150_012,"
                           "P.I150_002,P.I150_003 "
                           "from SER510 A inner join SER500 B on A.S510_002=B.S500_001 "
                           "inner join HRM150 C on A.S510_004=C.H150_001 "
                           "inner join ORD150 D on B.S500_017=D.O150_001 "
                           "left join INV150 P on B.S500_018=P.I150_001 "
                           "where A.S510_003>=? and A.S510_003<? order by B.S500_001,A.S510_001"),
            dayRange(from, to)};
}

// Here the range applies to S520_012 of the solution, and the order is by solution number rather
// than by call.
ck::SqlFragment solutionQuery(const QDate &from, const QDate &to)
{
    return {QStringLiteral("select A.*,B.S500_002,B.S500_007,B.S500_011,B.S500_012,B.S500_013,B.S500_014,"
                           "B.S500_016,B.S500_017,B.S500_018,B.S500_019,B.S500_033,"
                           "C.O150_001,C.O150_002,C.O150_003,P.I150_002,P.I150_003 "
                           "from SER520 A inner join SER500 B on A.S520_002=B.S500_001 "
                           "inner join ORD150 C on B.S500_017=C.O150_001 "
                           "left join INV150 P on B.S500_018=P.I150_001 "
                           "where A.S520_012>=? and A.S520_012<? order by A.S520_001"),
            dayRange(from, to)};
}

// The state name comes from the report's own S530_006, not from the call's current state, so the
// two can differ in the list.
ck::SqlFragment reportQuery(const QDate &from, const QDate &to)
{
    return {QStringLiteral("select A.*,B.S500_002,B.S500_018,B.S500_019,"
                           "C.O150_001,C.O150_002,C.O150_003,C.O150_005,C.O150_006,C.O150_012,D.S110_003,"
                           "P.I150_002,P.I150_003 "
                           "from SER530 A inner join SER500 B on A.S530_002=B.S500_001 "
                           "inner join ORD150 C on B.S500_017=C.O150_001 "
                           "inner join SER110 D on A.S530_006=D.S110_001 "
                           "left join INV150 P on B.S500_018=P.I150_001 "
                           "where A.S530_004>=? and A.S530_004<? order by A.S530_001"),
            dayRange(from, to)};
}

// Gives the lowest task number when a call has several, and an empty string when it has none. Call
// it where TAS510 exists; the table is not tested for here.
QString taskOfCall(ck::Connection &db, const QString &callNo)
{
    return db.value(QStringLiteral("select T510_001 from TAS510 where T510_008=1 and T510_009=? order by T510_001"),
                    {callNo})
        .toString();
}

// --- deletions --------------------------------------------------------------------------

Result deleteCall(ck::Connection &db, const QString &callNo)
{
    // The state is checked first, then the documents that refer to the call; nothing is deleted
    // along with it, so a call with such documents is refused.
    ck::Transaction t(db);
    const QVariant state = db.value(QStringLiteral("select S500_003 from SER500 where S500_001=?"), {callNo});
    if (!state.isValid())
        return refused(kGone, Outcome::Gone);
    if (const QString why = refusal(Command::DeleteCall, state.toInt()); !why.isEmpty())
        return refused(why);
    // The two task tables are tested for existence before they are queried, so the check also
    // works on a database without them; && keeps the second query from running when the table is
    // absent.
    const bool hasDocuments =
        db.exists(QStringLiteral("select 1 from SER510 where S510_002=?"), {callNo})
        || db.exists(QStringLiteral("select 1 from SER520 where S520_002=?"), {callNo})
        || db.exists(QStringLiteral("select 1 from SER530 where S530_002=?"), {callNo})
        || (db.tableExists(QStringLiteral("TAS510"))
            && db.exists(QStringLiteral("select 1 from TAS510 where T510_008=1 and T510_009=?"), {callNo}))
        || (db.tableExists(QStringLiteral("TAS500"))
            && db.exists(QStringLiteral("select 1 from TAS500 where T500_007=2 and T500_008=?"), {callNo}));
    if (hasDocuments)
        return refused(QStringLiteral("SER50001060"));
    // The state is tested again in the delete itself, so a call that left the new state after the
    // check above is kept and the result is Gone.
    if (db.exec(QStringLiteral("delete from SER500 where S500_001=? and S500_003=?"), {callNo, kStateNew}) != 1)
        return refused(kGone, Outcome::Gone);
    t.commit();
    return {};
}

Result deleteInvestigation(ck::Connection &db, const QString &number)
{
    ck::Transaction t(db);
    // The call number is fetched along with the findings because UpdateSolution needs it once the
    // row is deleted.
    const QVariantList r =
        db.row(QStringLiteral("select S510_002,S510_009 from SER510 where S510_001=?"), {number});
    if (r.isEmpty())
        return refused(kGone, Outcome::Gone);
    if (!r.at(1).toString().trimmed().isEmpty())
        return refused(QStringLiteral("UMS10000370"));
    // Findings written meanwhile keep the row.
    if (db.exec(QStringLiteral("delete from SER510 where S510_001=? and (S510_009 is null or trim(S510_009)='')"),
                {number})
        != 1)
        return refused(QStringLiteral("UMS10000370"));
    // Runs after the delete, so it meets the remaining investigations, and before the commit, so
    // both changes are committed together.
    Sercomm::UpdateSolution(db, r.at(0).toString());
    t.commit();
    return {};
}

Result deleteSolution(ck::Connection &db, const QString &number)
{
    ck::Transaction t(db);
    // Read first, since the call cannot be found from the solution once its row is deleted.
    const QVariant call = db.value(QStringLiteral("select S520_002 from SER520 where S520_001=?"), {number});
    if (!call.isValid())
        return refused(kGone, Outcome::Gone);
    // The detail rows go before their SER520 row. The key column is built from the table's digits:
    // "SER521" gives "delete from SER521 where S521_001=?". A table added here must follow that
    // naming. Having no detail rows is no error, so these counts are not checked.
    for (const char *table : {"SER521", "SER522", "SER523", "SER524"}) {
        const QString t_ = QLatin1String(table);
        db.exec(QStringLiteral("delete from %1 where S%2_001=?").arg(t_, t_.mid(3)), {number});
    }
    if (db.exec(QStringLiteral("delete from SER520 where S520_001=?"), {number}) != 1)
        return refused(kGone, Outcome::Gone);
    Sercomm::UpdateSolution(db, call.toString());
    t.commit();
    return {};
}

// Follows the same steps as deleteSolution but has no detail tables, and refreshes the call
// through UpdateReport instead of UpdateSolution.
Result deleteReport(ck::Connection &db, const QString &number)
{
    ck::Transaction t(db);
    const QVariant call = db.value(QStringLiteral("select S530_002 from SER530 where S530_001=?"), {number});
    if (!call.isValid())
        return refused(kGone, Outcome::Gone);
    if (db.exec(QStringLiteral("delete from SER530 where S530_001=?"), {number}) != 1)
        return refused(kGone, Outcome::Gone);
    Sercomm::UpdateReport(db, call.toString());
    t.commit();
    return {};
}

} // namespace ser
