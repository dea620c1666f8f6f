/*
 * Decides from a state number which commands a task or project allows, and carries out the state
 * changes and deletions. The state changes and the task and project deletions read the row's
 * state, ask refusal() for a text id, then write with the expected state in the where clause; an
 * affected-row count other than 1 becomes Outcome::Gone. Deletions run their checks, deletes and
 * follow-up updates inside one ck::Transaction and commit last, so an early return leaves without
 * a commit. The parameter functions turn stored texts into state ids and column names, with a
 * default for unusable input.
 */
#include "TaskRules.h"

#include "Tascomm.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace tas {

namespace {

bool in(int state, std::initializer_list<int> states)
{
    for (int s : states) {
        if (s == state)
            return true;
    }
    return false;
}

Result refused(const QString &textId)
{
    return {Outcome::Refused, textId};
}

// One message serves a missing row and a row that no longer matches the expected state, because an
// update count of 0 cannot tell the two apart.
Result gone()
{
    return {Outcome::Gone, QStringLiteral("TAS00000001")};
}

} // namespace

// Works on the number alone, without the database, so the caller must pass a freshly read state.
// The lists name fixed states only, so user states (5 and up) pass EditTask, NewWorkOrder and
// NewReport. State 4, for example, refuses EditTask with UMS10000311 but allows NewReport.
QString refusal(Command command, int state)
{
    // There is no default label, so a compiler can warn when a command is added to the enum
    // without a rule here.
    switch (command) {
    case Command::EditTask:
        return in(state, {2, 3, 4}) ? QStringLiteral("UMS10000311") : QString();
    case Command::NewWorkOrder:
        return in(state, {2, 3, 4}) ? QStringLiteral("UMS10000337") : QString();
    case Command::NewReport:
        return in(state, {1, 3}) ? QStringLiteral("UMS10000339") : QString();
    // Needs a user state: a task sent back for rework (4) is refused until it has moved to state 5
    // or higher.
    case Command::CompleteTask:
        return state < kFirstUserState ? QStringLiteral("UMS10000314") : QString();
    case Command::ReworkTask:
        return state != kStateComplete ? QStringLiteral("UMS10000317") : QString();
    case Command::DeleteTask:
    case Command::DeleteProject:
        return state != kStatePlan ? QStringLiteral("UMS10000263") : QString();
    case Command::EditProject:
        return state != kStatePlan ? QStringLiteral("UMS10000302") : QString();
    case Command::CompleteProject:
        return state == kStatePlan ? QStringLiteral("UMS10000329") : QString();
    }
    // Reached only by a value that is none of the enumerators; it counts as allowed.
    return QString();
}

// --- parameters ------------------------------------------------------------

const QStringList &taskDateColumns()
{
    // The position in this list is what the parameters store, so inserting or reordering entries
    // would change the meaning of indexes already saved.
    static const QStringList columns{QStringLiteral("T510_006"), QStringLiteral("T510_007"),
                                     QStringLiteral("T510_025"), QStringLiteral("T510_026"),
                                     QStringLiteral("T510_027"), QStringLiteral("T510_028")};
    return columns;
}

// Surrounding blanks are accepted. " 2 " gives T510_025 and "5" gives T510_028, while "6", "-1",
// "x" and an empty text give the fallback.
QString taskDateColumn(const QString &index, const QString &fallback)
{
    bool ok = false;
    const int i = index.trimmed().toInt(&ok);
    if (!ok || i < 0 || i >= taskDateColumns().size())
        return fallback;
    return taskDateColumns().at(i);
}

bool isTaskDateColumn(const QString &column)
{
    return taskDateColumns().contains(column, Qt::CaseInsensitive);
}

QList<int> parseFinishedStates(const QString &stored)
{
    // At most nine digits are accepted, so the number always fits an int and toInt() cannot
    // overflow.
    static const QRegularExpression entry(QStringLiteral("^\\[(\\d{1,9})\\]$"));
    QList<int> states;
    for (const QString &part : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto m = entry.match(part.trimmed());
        if (!m.hasMatch())
            continue;
        // Zero and repeats are dropped and the first occurrence sets the order:
        // "[3],[5],[3],[0],x" gives 3, 5.
        const int id = m.captured(1).toInt();
        if (id > 0 && !states.contains(id))
            states.append(id);
    }
    // The result is never empty, so a list built from it can stand inside an SQL "in (...)"
    // without breaking the syntax.
    if (states.isEmpty())
        states.append(kStateComplete);
    return states;
}

// The inverse of parseFinishedStates() for positive, distinct ids of up to nine digits; other ids
// would be written here but dropped on reading.
QString formatFinishedStates(const QList<int> &states)
{
    QStringList parts;
    for (int id : states)
        parts.append(QStringLiteral("[%1]").arg(id));
    return parts.isEmpty() ? QStringLiteral("[3]") : parts.join(QLatin1Char(','));
}

QString finishedStatesList(const QString &stored)
{
    QStringList ids;
    for (int id : parseFinishedStates(stored))
        ids.append(QString::number(id));
    return ids.join(QLatin1Char(','));
}

// An unusable index leaves AByTotal at T510_006 and AByFinish at T510_028. The session keeps the
// values as read, so this must run again after the parameters change.
void loadTaskSessionParams(ck::Connection &db)
{
    ck::Session &s = ck::session();
    s.AStatusNo = finishedStatesList(Commfun::GetSysParams(db, QStringLiteral("TAS0011")));
    s.AByTotal = taskDateColumn(Commfun::GetSysParams(db, QStringLiteral("TAS0012")), QStringLiteral("T510_006"));
    s.AByFinish = taskDateColumn(Commfun::GetSysParams(db, QStringLiteral("TAS0013")), QStringLiteral("T510_028"));
}

// --- state changes ---------------------------------------------------------

std::optional<int> taskState(ck::Connection &db, const QString &taskNo)
{
    const QVariant v = db.value(QStringLiteral("select T510_003 from TAS510 where T510_001=?"), {taskNo});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

std::optional<int> projectState(ck::Connection &db, const QString &projectNo)
{
    const QVariant v = db.value(QStringLiteral("select T500_003 from TAS500 where T500_001=?"), {projectNo});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

// A seen state that differs from the stored one gives Gone before any rule is asked: if the user
// saw 5 and the task is now 6, nothing is written, although 6 could be completed too.
Result completeTask(ck::Connection &db, const QString &taskNo, const QDateTime &when, std::optional<int> seenState)
{
    const auto state = taskState(db, taskNo);
    if (!state || (seenState && *seenState != *state))
        return gone();
    const QString why = refusal(Command::CompleteTask, *state);
    if (!why.isEmpty())
        return refused(why);
    // The state just read is repeated in the where clause, so a change made between the read and
    // this update matches no row and is reported as Gone.
    const int n = db.exec(QStringLiteral("update TAS510 set T510_003=?,T510_028=? where T510_001=? and T510_003=?"),
                          {kStateComplete, when, taskNo, *state});
    return n == 1 ? Result{} : gone();
}

Result reworkTask(ck::Connection &db, const QString &taskNo)
{
    const auto state = taskState(db, taskNo);
    if (!state)
        return gone();
    const QString why = refusal(Command::ReworkTask, *state);
    if (!why.isEmpty())
        return refused(why);
    // refusal() has let only state 3 through, so the constant here equals the state read above.
    // The completion date goes together with the state, so that a reworked task does not keep its
    // old one.
    const int n = db.exec(QStringLiteral("update TAS510 set T510_003=?,T510_028=NULL where T510_001=? and T510_003=?"),
                          {kStateRework, taskNo, kStateComplete});
    return n == 1 ? Result{} : gone();
}

Result completeProject(ck::Connection &db, const QString &projectNo)
{
    const auto state = projectState(db, projectNo);
    if (!state)
        return gone();
    const QString why = refusal(Command::CompleteProject, *state);
    if (!why.isEmpty())
        return refused(why);
    // Tasks without an actual start come last on both engines.
    const QVariantList last = db.row(
        QStringLiteral("select T510_028 from TAS510 where T510_008=2 and T510_009=? "
                       "order by case when T510_027 is null then 1 else 0 end, T510_027 desc, T510_001"),
        {projectNo});
    // The first row is the task with the latest actual start. If tasks started on the 3rd and the
    // 7th and only the first is complete, the result is NoDate. A project without tasks ends here
    // too.
    if (last.isEmpty() || !last.first().isValid() || last.first().isNull())
        return {Outcome::NoDate, QStringLiteral("UMS10000335")};
    const int n = db.exec(QStringLiteral("update TAS500 set T500_003=?,T500_027=? where T500_001=? and T500_003=?"),
                          {kStateComplete, last.first(), projectNo, *state});
    return n == 1 ? Result{} : gone();
}

// The number breaks ties between equal planned starts, so the answer stays the same from call to
// call.
QString newestWorkOrder(ck::Connection &db, const QString &taskNo)
{
    return db.value(QStringLiteral("select T520_001 from TAS520 where T520_002=? order by T520_006 desc,T520_001 desc"),
                    {taskNo})
        .toString();
}

// Reports hold only their work order's number, so the task is reached by joining through TAS520.
QString newestReport(ck::Connection &db, const QString &taskNo)
{
    return db.value(QStringLiteral("select A.T530_001 from TAS530 A,TAS520 B where A.T530_002=B.T520_001 and "
                                   "B.T520_002=? order by A.T530_005 desc,A.T530_001 desc"),
                    {taskNo})
        .toString();
}

// --- deletions -------------------------------------------------------------

Result deleteTask(ck::Connection &db, const QString &taskNo)
{
    ck::Transaction t(db);
    // Source type and number are read together with the state, because they are needed after the
    // row has been deleted.
    const QVariantList row =
        db.row(QStringLiteral("select T510_003,T510_008,T510_009 from TAS510 where T510_001=?"), {taskNo});
    if (row.isEmpty())
        return gone();
    const QString why = refusal(Command::DeleteTask, row.at(0).toInt());
    if (!why.isEmpty())
        return refused(why);
    if (db.exec(QStringLiteral("delete from TAS510 where T510_001=? and T510_003=?"), {taskNo, kStatePlan}) != 1)
        return gone();
    // Runs after the delete and before the commit, so the source is updated from data without this
    // task and within the same transaction. A missing source type is passed as -1.
    Tascomm::notifyTaskSource(db, row.at(1).isNull() ? -1 : row.at(1).toInt(), row.at(2).toString());
    t.commit();
    return {};
}

Result deleteProject(ck::Connection &db, const QString &projectNo)
{
    ck::Transaction t(db);
    const QVariantList row =
        db.row(QStringLiteral("select T500_003,T500_007,T500_008 from TAS500 where T500_001=?"), {projectNo});
    if (row.isEmpty())
        return gone();
    const QString why = refusal(Command::DeleteProject, row.at(0).toInt());
    if (!why.isEmpty())
        return refused(why);
    if (db.exec(QStringLiteral("delete from TAS500 where T500_001=? and T500_003=?"), {projectNo, kStatePlan}) != 1)
        return gone();
    // Only source 0 has an order to bring up to date; a null source becomes -1, so that toInt()
    // does not turn it into 0.
    const int source = row.at(1).isNull() ? -1 : row.at(1).toInt();
    if (source == 0)
        Tascomm::UpdateOrderInfo(db, row.at(2).toString(), 0);
    t.commit();
    return {};
}

Result deleteWorkOrder(ck::Connection &db, const QString &workNo)
{
    ck::Transaction t(db);
    // The task number has to be fetched first: once the work order is deleted, nothing here leads
    // back to its task.
    const QVariant task = db.value(QStringLiteral("select T520_002 from TAS520 where T520_001=?"), {workNo});
    if (!task.isValid())
        return gone();
    if (db.exists(QStringLiteral("select 1 from TAS530 where T530_002=?"), {workNo}))
        return refused(QStringLiteral("UMS10000282"));
    if (db.exec(QStringLiteral("delete from TAS520 where T520_001=?"), {workNo}) != 1)
        return gone();
    // The task's figures are recalculated only after the delete, so the removed work order no
    // longer counts.
    Tascomm::UpdateTasksInfo(db, task.toString());
    t.commit();
    return {};
}

Result deleteReport(ck::Connection &db, const QString &reportNo, bool completedAllowed)
{
    ck::Transaction t(db);
    const QVariant work = db.value(QStringLiteral("select T530_002 from TAS530 where T530_001=?"), {reportNo});
    if (!work.isValid())
        return gone();
    if (!completedAllowed) {
        const QVariant state = db.value(QStringLiteral("select C.T510_003 from TAS530 A,TAS520 B,TAS510 C "
                                                       "where A.T530_002=B.T520_001 and B.T520_002=C.T510_001 "
                                                       "and A.T530_001=?"),
                                        {reportNo});
        // When the joins find no task, the state is invalid and does not block the deletion.
        if (state.isValid() && state.toInt() == kStateComplete)
            return refused(QStringLiteral("UMS10000304"));
    }
    // Detail rows go before their report. Their counts are not checked, since a report may have
    // none; only the report row itself must be hit exactly once.
    db.exec(QStringLiteral("delete from TAS531 where T531_001=?"), {reportNo});
    db.exec(QStringLiteral("delete from TAS532 where T532_001=?"), {reportNo});
    if (db.exec(QStringLiteral("delete from TAS530 where T530_001=?"), {reportNo}) != 1)
        return gone();
    Tascomm::UpdateWorksInfo(db, work.toString());
    t.commit();
    return {};
}

Result deleteState(ck::Connection &db, int stateId)
{
    // The fixed states are refused without touching the database, as the rules above depend on
    // their numbers.
    if (stateId >= kStatePlan && stateId <= kStateRework)
        return refused(QStringLiteral("TAS12001010"));
    ck::Transaction t(db);
    if (db.exists(QStringLiteral("select 1 from TAS530 where T530_010=?"), {stateId}))
        return refused(QStringLiteral("UMS10000328"));
    if (db.exists(QStringLiteral("select 1 from TAS510 where T510_003=?"), {stateId})
        || db.exists(QStringLiteral("select 1 from TAS500 where T500_003=?"), {stateId}))
        return refused(QStringLiteral("TAS12001011"));
    // Reports, tasks and projects have been checked by now, so no row in them is left pointing at
    // a state that is gone.
    if (db.exec(QStringLiteral("delete from TAS120 where T120_001=?"), {stateId}) != 1)
        return gone();
    t.commit();
    return {};
}

} // namespace tas
