/*
 * Carries totals upward from progress reports to work orders, from there to tasks, and on to
 * projects. UpdateWorksInfo starts the chain and calls UpdateTasksInfo, which calls
 * UpdateProjectInfo for tasks that belong to a project. Each of these levels recomputes its
 * figures from the rows directly below, so a row must be written before the next level is called.
 * Service calls and orders are handled apart, and notifyTaskSource picks the right function from a
 * source type. Every Update function also exists without a connection argument and then uses the
 * one from SYSDM.
 */
#include "Tascomm.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Sysdata.h"

#include <cmath>

namespace Tascomm {

namespace {

ck::Connection &adoc()
{
    return ck::SYSDM()->ADOC;
}

// Rounds to two decimals, halves away from zero: 33.333 becomes 33.33 and 66.667 becomes 66.67.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

QVariant dateOrNull(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v : QVariant();
}

} // namespace

// Recomputes one work order from its reports, then its task. Run it after a report is added,
// changed or deleted; an unknown work order number ends it without any change.
void UpdateWorksInfo(ck::Connection &db, const QString &workNo)
{
    ck::Transaction t(db);
    const QVariant task = db.value(QStringLiteral("select T520_002 from TAS520 where T520_001=?"), {workNo});
    if (!task.isValid())
        return;
    const QVariantList r = db.row(QStringLiteral("select sum(T530_004),min(T530_005),max(T530_006),max(T530_003),"
                                                 "count(*) from TAS530 where T530_002=?"),
                                  {workNo});
    // With no reports left, the sum and dates come back null; count(*) tells this case apart, and
    // the work order falls back to 0 and empty dates.
    const bool reported = r.value(4).toInt() > 0;
    const double work = reported ? round2(r.value(0).toDouble()) : 0.0;
    // A work order is done once a report puts it at 100 %.
    const bool done = reported && r.value(3).toDouble() >= 100.0;
    // The end date is the latest T530_006 of all the reports, and is set only when done. With
    // reports at 60 and 100, max gives 100 and the date is filled; if the second is deleted, the
    // next run empties it again.
    db.exec(QStringLiteral("update TAS520 set T520_008=?,T520_009=?,T520_010=? where T520_001=?"),
            {work, reported ? dateOrNull(r.value(1)) : QVariant(), done ? dateOrNull(r.value(2)) : QVariant(), workNo});
    // Follows the update because the task sums the T520_008 values just written.
    UpdateTasksInfo(db, task.toString());
    t.commit();
}

void UpdateTasksInfo(ck::Connection &db, const QString &taskNo)
{
    ck::Transaction t(db);
    const QVariantList task =
        db.row(QStringLiteral("select T510_003,T510_008,T510_009 from TAS510 where T510_001=?"), {taskNo});
    if (task.isEmpty())
        return;
    const QVariantList r = db.row(QStringLiteral("select count(*),sum(T520_008),min(T520_009) from TAS520 "
                                                 "where T520_002=?"),
                                  {taskNo});
    const int orders = r.value(0).toInt();
    // The completion of a task: the mean of its work orders' latest ratios.
    double ratioSum = 0;
    // The left join keeps work orders without reports; their ratio is null and adds 0, yet they
    // count in the mean. Orders whose highest ratios are 100 and 50, plus one without reports,
    // give 150 / 3 = 50.
    const auto cursor = db.select(QStringLiteral("select A.T520_001,max(B.T530_003) from TAS520 A "
                                                 "left join TAS530 B on B.T530_002=A.T520_001 "
                                                 "where A.T520_002=? group by A.T520_001"),
                                  {taskNo});
    while (cursor->next())
        ratioSum += cursor->value(1).toDouble();
    const double ratio = orders > 0 ? round2(ratioSum / orders) : 0.0;
    // Only states 1 and 2 are changed here; any other state is written back as it was.
    int state = task.value(0).toInt();
    // Work orders put a planned task under way; losing the last one puts it
    // back in plan, where it can be edited and deleted again.
    if (state == 1 && orders > 0)
        state = 2;
    else if (state == 2 && orders == 0)
        state = 1;
    db.exec(QStringLiteral("update TAS510 set T510_003=?,T510_013=?,T510_014=?,T510_015=?,T510_027=? "
                           "where T510_001=?"),
            {state, orders > 0 ? round2(r.value(1).toDouble()) : 0.0, ratio, orders,
             orders > 0 ? dateOrNull(r.value(2)) : QVariant(), taskNo});
    // For source type 2, T510_009 holds the project number. The project reads the task columns
    // written just above, so this call has to stay below the update.
    if (!task.value(1).isNull() && task.value(1).toInt() == 2)
        UpdateProjectInfo(db, task.value(2).toString());
    t.commit();
}

// Recomputes a project from its tasks: the sum of their work, the plain average of their
// completion, their number and the earliest start. Tasks at 50 and 100 give 75, whatever their
// size.
void UpdateProjectInfo(ck::Connection &db, const QString &projectNo)
{
    ck::Transaction t(db);
    const QVariant state = db.value(QStringLiteral("select T500_003 from TAS500 where T500_001=?"), {projectNo});
    if (!state.isValid())
        return;
    const QVariantList r = db.row(QStringLiteral("select count(*),sum(T510_013),avg(T510_014),min(T510_027) "
                                                 "from TAS510 where T510_008=2 and T510_009=?"),
                                  {projectNo});
    const int tasks = r.value(0).toInt();
    int newState = state.toInt();
    // One task outside state 1 is enough to put the project under way. A project without tasks is
    // not under way and goes from state 2 back to 1.
    const bool underWay =
        db.exists(QStringLiteral("select 1 from TAS510 where T510_008=2 and T510_009=? and T510_003<>1"), {projectNo});
    if (newState == 1 && underWay)
        newState = 2;
    else if (newState == 2 && !underWay)
        newState = 1;
    db.exec(QStringLiteral("update TAS500 set T500_003=?,T500_012=?,T500_013=?,T500_014=?,T500_026=? "
                           "where T500_001=?"),
            {newState, tasks > 0 ? round2(r.value(1).toDouble()) : 0.0,
             tasks > 0 ? round2(r.value(2).toDouble()) : 0.0, tasks, tasks > 0 ? dateOrNull(r.value(3)) : QVariant(),
             projectNo});
    t.commit();
}

void UpdateCallInfo(ck::Connection &db, const QString &callNo, int flag)
{
    // The SER tables may be absent from a database; then there is no call to update.
    if (!db.tableExists(QStringLiteral("SER500")))
        return;
    ck::Transaction t(db);
    // Flag 1 also clears links from the call's SER521 rows to tasks that no longer exist, so a
    // deleted task must be gone from TAS510 before this runs.
    if (flag == 1 && db.tableExists(QStringLiteral("SER521"))) {
        db.exec(QStringLiteral("update SER521 set S521_003=NULL where S521_003 is not null "
                               "and S521_003 not in (select T510_001 from TAS510) "
                               "and S521_001 in (select S520_001 from SER520 where S520_002=?)"),
                {callNo});
    }
    // A call counts as dispatched while a task or a project refers to it. The two tables number
    // the source differently: 1 means a call in TAS510, 2 in TAS500.
    const bool dispatched =
        db.exists(QStringLiteral("select 1 from TAS510 where T510_008=1 and T510_009=?"), {callNo})
        || db.exists(QStringLiteral("select 1 from TAS500 where T500_007=2 and T500_008=?"), {callNo});
    db.exec(QStringLiteral("update SER500 set S500_020=? where S500_001=?"), {dispatched ? 1 : 0, callNo});
    t.commit();
}

// Only counts and writes nothing: with flag 0 the projects made from the order, with any other
// flag its tasks.
int UpdateOrderInfo(ck::Connection &db, const QString &orderNo, int flag)
{
    if (flag == 0)
        return db.value(QStringLiteral("select count(*) from TAS500 where T500_007=0 and T500_008=?"), {orderNo})
            .toInt();
    return db.value(QStringLiteral("select count(*) from TAS510 where T510_008=0 and T510_009=?"), {orderNo}).toInt();
}

// The source types are those of T510_008: 0 an order, 1 a service call, 2 a project. Other values
// do nothing.
void notifyTaskSource(ck::Connection &db, int sourceType, const QString &sourceNo)
{
    switch (sourceType) {
    case 0: UpdateOrderInfo(db, sourceNo, 1); break;
    case 1: UpdateCallInfo(db, sourceNo, 1); break;
    case 2: UpdateProjectInfo(db, sourceNo); break;
    default: break;
    }
}

void UpdateWorksInfo(const QString &workNo)
{
    UpdateWorksInfo(adoc(), workNo);
}

void UpdateTasksInfo(const QString &taskNo)
{
    UpdateTasksInfo(adoc(), taskNo);
}

void UpdateProjectInfo(const QString &projectNo)
{
    UpdateProjectInfo(adoc(), projectNo);
}

void UpdateCallInfo(const QString &callNo, int flag)
{
    UpdateCallInfo(adoc(), callNo, flag);
}

int UpdateOrderInfo(const QString &orderNo, int flag)
{
    return UpdateOrderInfo(adoc(), orderNo, flag);
}

} // namespace Tascomm
