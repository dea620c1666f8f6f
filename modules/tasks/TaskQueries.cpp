/*
 * Builds the SQL behind the task lists, tracking views and choice boxes, and runs a few short
 * lookups itself. A list builder returns text and parameters together; the values must stand in
 * the order of the question marks, so an optional condition adds its text and its value in the
 * same step. Column names cannot be bound, so a caller's date column enters a statement only after
 * a check against known names. The tracking statements are put together from shared pieces, and
 * where such plain text holds a question mark the caller binds the value.
 */
#include "TaskQueries.h"

#include "TaskRules.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QDateTime>

namespace tas {

namespace {

// The range takes in the whole last day.
QVariantList dayRange(const QDate &from, const QDate &to)
{
    // The end is the start of the following day, so it has to be compared with "<": 1 to 3 March
    // becomes 1 March 00:00 up to, but not including, 4 March 00:00. A time late on 3 March is in,
    // midnight of the 4th is out.
    return {from.startOfDay(), to.addDays(1).startOfDay()};
}

} // namespace

// State and customer are inner joins, so a project without a matching row in either is not listed.
// Product, its class and the employee are left joins: a project lacking them stays, with nulls in
// those columns.
ck::SqlFragment projectListQuery(const QVariant &state)
{
    ck::SqlFragment q;
    q.sql = QStringLiteral("select A.*,B.T120_003,E.O150_001,E.O150_002,E.O150_003,B.T120_005,"
                           "P.I150_002,P.I150_003,Q.I120_003,H.H150_002,H.H150_003 "
                           "from TAS500 A inner join TAS120 B on A.T500_003=B.T120_001 "
                           "inner join ORD150 E on A.T500_015=E.O150_001 "
                           "left join INV150 P on A.T500_016=P.I150_001 "
                           "left join INV120 Q on P.I150_005=Q.I120_001 "
                           "left join HRM150 H on A.T500_023=H.H150_001");
    // A null state counts as no state chosen. Comparing with a bound null would match no row at
    // all, so the condition is left out instead.
    if (state.isValid() && !state.isNull()) {
        q.sql += QStringLiteral(" where A.T500_003=?");
        q.params.append(state);
    }
    q.sql += QStringLiteral(" order by A.T500_001");
    return q;
}

ck::SqlFragment taskListQuery(const QString &dateColumn, const QDate &from, const QDate &to,
                              const QList<qint64> &categories)
{
    // The name goes into the text unbound, so only one that passes the check is used; any other
    // value, an empty one included, falls back to T510_006 without an error.
    const QString column = isTaskDateColumn(dateColumn) ? dateColumn : QStringLiteral("T510_006");
    ck::SqlFragment q;
    q.sql = QStringLiteral(
                "select B.*,C.T100_002,D.T120_003,G.O150_001,G.O150_002,G.O150_003,I.H150_002,I.H150_003,D.T120_005,"
                "P.I150_002,P.I150_003,Q.I120_003 "
                "from TAS510 B inner join TAS100 C on B.T510_004=C.T100_001 "
                "inner join TAS120 D on B.T510_003=D.T120_001 "
                "inner join HRM150 I on B.T510_024=I.H150_001 "
                "inner join ORD150 G on B.T510_016=G.O150_001 "
                "left join INV150 P on B.T510_017=P.I150_001 left join INV120 Q on P.I150_005=Q.I120_001 "
                "where B.%1>=? and B.%1<?")
                .arg(column);
    q.params = dayRange(from, to);
    // An empty list means no category condition, not an empty result. The ids are written into the
    // text as integers, so the parameters remain just the two dates. This is added after the
    // column was filled in, so its own %1 cannot be mixed up with the earlier ones.
    if (!categories.isEmpty())
        q.sql += QStringLiteral(" and B.T510_004 in (%1)").arg(ck::Dialect::integerList(categories));
    return q;
}

// Tells whether a name may be put into the work-order statement. Case is ignored for the work
// order's own columns, and the task's date columns are accepted as well because the list joins
// each work order to its task.
bool isWorkOrderDateColumn(const QString &column)
{
    static const QStringList own{QStringLiteral("T520_006"), QStringLiteral("T520_007"), QStringLiteral("T520_009"),
                                 QStringLiteral("T520_010"), QStringLiteral("T520_012")};
    return own.contains(column, Qt::CaseInsensitive) || isTaskDateColumn(column);
}

ck::SqlFragment workOrderListQuery(const QString &taskNo, const QString &dateColumn, const QDate &from,
                                   const QDate &to)
{
    const QString column = isWorkOrderDateColumn(dateColumn) ? dateColumn : QStringLiteral("T520_006");
    // A.* and B.* come from different tables, so the column needs the alias of its owner: T510_006
    // is read as B.T510_006, T520_006 as A.T520_006. The prefix is compared without case so that a
    // name in lower case gets the right alias too.
    const QString alias =
        column.startsWith(QLatin1String("T510"), Qt::CaseInsensitive) ? QStringLiteral("B") : QStringLiteral("A");
    ck::SqlFragment q;
    q.sql = QStringLiteral(
        "select A.*,B.*,C.T100_001,C.T100_002,C.T100_003,D.T120_003,G.O150_001,G.O150_002,G.O150_003,"
        "P.I150_002,P.I150_003,P.I150_004,Q.I120_003,M.O150_002 as M150_002,M.O150_003 as M150_003 "
        "from TAS520 A inner join TAS510 B on A.T520_002=B.T510_001 "
        "inner join TAS100 C on B.T510_004=C.T100_001 inner join TAS120 D on B.T510_003=D.T120_001 "
        "inner join ORD150 G on B.T510_016=G.O150_001 "
        "left join INV150 P on B.T510_017=P.I150_001 left join INV120 Q on P.I150_005=Q.I120_001 "
        "left join ORD150 M on P.I150_010=M.O150_001 where ");
    // The task condition stands before the date range in the text, so its value has to be the
    // first parameter. The text ends in "and" because the range always follows.
    if (!taskNo.isEmpty()) {
        q.sql += QStringLiteral("A.T520_002=? and ");
        q.params.append(taskNo);
    }
    q.sql += QStringLiteral("%1.%2>=? and %1.%2<?").arg(alias, column);
    q.params.append(dayRange(from, to));
    return q;
}

// A report reaches its task through its work order (T530_002 to T520_001, then T520_002 to
// T510_001). The inner joins drop a report whose chain is broken; the customer from T530_016 and
// the product may be absent.
ck::SqlFragment reportListQuery(const QString &taskNo, const QDate &from, const QDate &to)
{
    ck::SqlFragment q;
    q.sql = QStringLiteral(
        "select A.*,B.T520_019,C.T510_001,C.T510_002,C.T510_005,C.T510_018,D.T100_002,E.T120_003,"
        "H.O150_001,H.O150_002,H.O150_003,B.T520_005,B.T520_006,B.T520_007,C.T510_016,C.T510_017,C.T510_019,"
        "W.O150_002 as W150_002,W.O150_003 as W150_003,P.I150_002,P.I150_003,Q.I120_003 "
        "from TAS530 A inner join TAS520 B on A.T530_002=B.T520_001 "
        "inner join TAS510 C on B.T520_002=C.T510_001 inner join TAS100 D on C.T510_004=D.T100_001 "
        "inner join TAS120 E on C.T510_003=E.T120_001 inner join ORD150 H on C.T510_016=H.O150_001 "
        "left join ORD150 W on A.T530_016=W.O150_001 "
        "left join INV150 P on C.T510_017=P.I150_001 left join INV120 Q on P.I150_005=Q.I120_001 "
        "where A.T530_005>=? and A.T530_005<?");
    q.params = dayRange(from, to);
    // Here the date range comes first in the text, so the task number is appended after the two
    // dates, the reverse of the work-order list.
    if (!taskNo.isEmpty()) {
        q.sql += QStringLiteral(" and B.T520_002=?");
        q.params.append(taskNo);
    }
    return q;
}

ck::SqlFragment workbenchQuery(const QDate &from, const QDate &to, const QList<qint64> &categories)
{
    ck::SqlFragment q;
    // The product's number and name come from subselects, so a task without a product still shows,
    // with nulls there. The joins in the where clause are inner ones: a task needs its category,
    // state, customer and employee to appear.
    q.sql = QStringLiteral(
        "select B.*,C.T100_002,D.T120_003,"
        "G.O150_001,G.O150_002,G.O150_003,I.H150_002,I.H150_003,D.T120_005,"
        "(select P.I150_002 from INV150 P where P.I150_001=B.T510_017) as I150_002,"
        "(select P.I150_003 from INV150 P where P.I150_001=B.T510_017) as I150_003 "
        "from TAS510 B,TAS100 C,TAS120 D,ORD150 G,HRM150 I "
        "where B.T510_004=C.T100_001 and B.T510_003=D.T120_001 and B.T510_024=I.H150_001 and "
        "B.T510_016=G.O150_001 and B.T510_006>=? and B.T510_006<=?");
    // The range takes in the whole last day.
    q.params << QDateTime(from, QTime(0, 0)) << QDateTime(to, QTime(23, 59, 59));
    if (!categories.isEmpty()) {
        QStringList marks;
        // One question mark for each id, with the ids bound after the two dates: three categories
        // give "in (?,?,?)" and five parameters in all.
        for (qint64 id : categories) {
            marks << QStringLiteral("?");
            q.params << id;
        }
        q.sql += QStringLiteral(" and B.T510_004 in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return q;
}

QString taskPickerSql()
{
    return QStringLiteral("select T510_001,T510_002 from TAS510 order by T510_001");
}

// Both sides are lowered for the comparison, but the result is the number as the row holds it. The
// checks below compare exactly, so they need this result rather than the typed text.
QString storedTaskNo(ck::Connection &db, const QString &typed)
{
    return db.value(QStringLiteral("select T510_001 from TAS510 where lower(T510_001)=lower(?)"), {typed}).toString();
}

bool taskHasWorkOrders(ck::Connection &db, const QString &taskNo)
{
    return db.exists(QStringLiteral("select 1 from TAS520 where T520_002=?"), {taskNo});
}

// A report row holds only its work order's number, so the task is found by way of TAS520.
bool taskHasReports(ck::Connection &db, const QString &taskNo)
{
    return db.exists(QStringLiteral("select 1 from TAS530 A,TAS520 B where A.T530_002=B.T520_001 and B.T520_002=?"),
                     {taskNo});
}

bool workOrderHasReports(ck::Connection &db, const QString &workNo)
{
    return db.exists(QStringLiteral("select 1 from TAS530 where T530_002=?"), {workNo});
}

// Spaces around the number are dropped and a sign is accepted: " 5 " gives 5 and "-2" gives -2.
// "2.5", "abc" and a number too large for an int are refused with UMS10000322. `value` is set
// exactly when `problem` is empty.
OverrunInput parseOverrun(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {std::nullopt, QStringLiteral("UMS10000321")};
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        return {std::nullopt, QStringLiteral("UMS10000322")};
    return {n, QString()};
}

// The difference T510_013 minus T510_012 must reach `days`: with 12 and 9, a limit of 3 lists the
// task and a limit of 4 does not. A null in either column leaves the task out, and so does a
// missing product, since INV150 is an inner join here.
ck::SqlFragment overrunListQuery(int days)
{
    return {QStringLiteral("select B.*,D.T120_003,C.T100_002,G.O150_002,G.O150_003,P.I150_002,P.I150_003 "
                           "from TAS510 B inner join TAS120 D on B.T510_003=D.T120_001 "
                           "inner join TAS100 C on B.T510_004=C.T100_001 "
                           "inner join ORD150 G on B.T510_016=G.O150_001 "
                           "inner join INV150 P on B.T510_017=P.I150_001 "
                           "where B.T510_003<>? and B.T510_013-B.T510_012>=?"),
            {kStateComplete, days}};
}

// When several categories share the name, the one with the lowest id is taken and the others are
// ignored. A caller must handle the empty result itself: passed on to taskListQuery or
// workbenchQuery, an empty list would lift the category filter and show all categories.
QList<qint64> categorySubtree(ck::Connection &conn, const QString &name)
{
    const QVariant id =
        conn.value(QStringLiteral("select T100_001 from TAS100 where T100_002=? order by T100_001"), {name});
    if (!id.isValid() || id.isNull())
        return {};
    QList<qint64> ids{id.toLongLong()};
    if (Commfun::HasChild(conn, id, QStringLiteral("TAS100"), QStringLiteral("T100_003"))) {
        QVariantList below;
        Commfun::GetChild(conn, id, QStringLiteral("TAS100"), QStringLiteral("T100_003"), QStringLiteral("T100_001"),
                          below);
        // The category's own id is already first in the list; the ids found below it follow.
        for (const QVariant &v : below)
            ids.append(v.toLongLong());
    }
    return ids;
}

// Meant to be embedded as a derived table under the alias P. Because its joins are inner, an item
// without class or manufacturer has no row here, and the outer left join then shows all its
// product columns as null, its number and name included.
QString trackedItemLookup()
{
    return QStringLiteral(
        "select I.I150_001,I.I150_002,I.I150_003,I.I150_004,Q.I120_003,M.O150_002 as M150_002,M.O150_003 as M150_003 "
        "from INV150 I inner join INV120 Q on I.I150_005=Q.I120_001 inner join ORD150 M on I.I150_010=M.O150_001");
}

// Ends after the last join with a space, so that a caller can append its "where" directly.
QString trackedTaskSelect()
{
    return QStringLiteral(
               "select B.*,C.T100_002,D.T120_003,D.T120_005,G.O150_001,G.O150_002,G.O150_003,G.O150_005,G.O150_006,"
               "G.O150_007,G.O150_012,H.H150_002,H.H150_003,P.I150_002,P.I150_003,P.I150_004,P.I120_003,P.M150_002,"
               "P.M150_003 from TAS510 B inner join TAS100 C on B.T510_004=C.T100_001 "
               "inner join TAS120 D on B.T510_003=D.T120_001 inner join ORD150 G on B.T510_016=G.O150_001 "
               "inner join HRM150 H on B.T510_024=H.H150_001 left join (%1) P on B.T510_017=P.I150_001 ")
        .arg(trackedItemLookup());
}

QString trackedWorkOrdersSql()
{
    return QStringLiteral("select * from TAS520 where T520_002=? order by T520_001");
}

// `join` is placed right before "left join", so it must be empty or end in a space, and it must
// not reuse the aliases R, D and W. `where` closes the statement and may therefore carry the
// "order by" too. Both go in as plain text, so they are to be built from fixed strings, with
// values left as question marks.
QString trackedReportsOf(const QString &join, const QString &where)
{
    return QStringLiteral("select R.*,D.T120_003,W.O150_002 as W150_002,W.O150_003 as W150_003 from TAS530 R %1"
                          "left join TAS120 D on R.T530_010=D.T120_001 left join ORD150 W on R.T530_016=W.O150_001 "
                          "where %2")
        .arg(join, where);
}

QString trackedReportsSql()
{
    return trackedReportsOf(QString(), QStringLiteral("R.T530_002=? order by R.T530_001"));
}

// Filters by state as projectListQuery does, but takes the product from the shared lookup, so a
// project whose item lacks a class or manufacturer is listed without product data.
ck::SqlFragment trackedProjectsQuery(const QVariant &state)
{
    ck::SqlFragment q;
    q.sql = QStringLiteral("select A.*,D.T120_003,D.T120_005,G.O150_001,G.O150_002,G.O150_003,G.O150_005,G.O150_006,"
                           "G.O150_012,P.I150_002,P.I150_003,E.H150_002,E.H150_003 from TAS500 A "
                           "inner join TAS120 D on A.T500_003=D.T120_001 inner join ORD150 G on A.T500_015=G.O150_001 "
                           "left join (%1) P on A.T500_016=P.I150_001 left join HRM150 E on A.T500_023=E.H150_001")
                .arg(trackedItemLookup());
    if (state.isValid() && !state.isNull()) {
        q.sql += QStringLiteral(" where A.T500_003=?");
        q.params << state;
    }
    q.sql += QStringLiteral(" order by A.T500_001");
    return q;
}

// A task belongs to the project when T510_008 is 2 and T510_009 equals the bound key. A matching
// T510_009 under another T510_008 does not count; the project's work orders and reports below use
// the same pair of conditions.
QString trackedProjectTasksSql()
{
    return trackedTaskSelect() + QStringLiteral("where B.T510_008=2 and B.T510_009=? order by B.T510_001");
}

QString trackedProjectWorkOrdersSql()
{
    return QStringLiteral("select A.* from TAS520 A inner join TAS510 B on A.T520_002=B.T510_001 "
                          "where B.T510_008=2 and B.T510_009=? order by A.T520_001");
}

// Climbs from report to work order to task, as the project's key is held by the task. Ordering by
// work order first keeps the reports of one work order together.
QString trackedProjectReportsSql()
{
    return trackedReportsOf(QStringLiteral("inner join TAS520 A on R.T530_002=A.T520_001 "
                                           "inner join TAS510 B on A.T520_002=B.T510_001 "),
                            QStringLiteral("B.T510_008=2 and B.T510_009=? order by R.T530_002,R.T530_001"));
}

QString trackedTaskReportsSql()
{
    return trackedReportsOf(QStringLiteral("inner join TAS520 A on R.T530_002=A.T520_001 "),
                            QStringLiteral("A.T520_002=? order by R.T530_002,R.T530_001"));
}

// Reads the whole table once, so that a list of executors can be resolved without a query for each
// name. A null name is stored as an empty string.
QHash<qint64, QString> employeeNames(ck::Connection &db)
{
    QHash<qint64, QString> names;
    const auto c = db.select(QStringLiteral("select H150_001,H150_003 from HRM150"));
    while (c->next())
        names.insert(c->value(0).toLongLong(), c->value(1).toString());
    return names;
}

// The concatenated texts wrap columns in coalesce because joining a null with || gives null in
// standard SQL, which would blank the number as well. A value outside the enum gives an empty
// string.
QString choiceSql(Choice choice)
{
    switch (choice) {
    case Choice::Categories:
        return QStringLiteral("select T100_001,T100_002 from TAS100 order by T100_001");
    case Choice::LeafCategories:
        return QStringLiteral("select T100_001,T100_002 from TAS100 where T100_005=1 order by T100_002");
    case Choice::ProjectCategories:
        return QStringLiteral("select T130_001,T130_002 from TAS130 where T130_005=1 order by T130_002");
    case Choice::FixedStates:
        return QStringLiteral("select T120_001,T120_003 from TAS120 where T120_001 in (1,2,3) order by T120_001");
    case Choice::FollowUpStates:
        // States 1 and 3 are left out by id, while the rows are sorted by code, so the order need
        // not follow the ids.
        return QStringLiteral("select T120_001,T120_003 from TAS120 where T120_001<>1 and T120_001<>3 "
                              "order by T120_002");
    case Choice::Customers:
        return QStringLiteral("select O150_001,O150_002 || ' ' || coalesce(O150_003,'') from ORD150 "
                              "order by O150_002");
    case Choice::Products:
        return QStringLiteral("select I150_001,I150_002 || ' ' || coalesce(I150_003,'') from INV150 "
                              "order by I150_002");
    case Choice::Employees:
        return QStringLiteral("select H150_001,H150_002 || ' ' || H150_003 from HRM150 order by H150_002");
    case Choice::Tasks:
        return QStringLiteral("select T510_001,T510_001 || ' ' || coalesce(T510_002,'') from TAS510 "
                              "order by T510_001");
    case Choice::WorkOrders:
        return QStringLiteral("select A.T520_001,A.T520_001 || ' ' || coalesce(B.T510_002,'') "
                              "from TAS520 A,TAS510 B where A.T520_002=B.T510_001 order by A.T520_001");
    }
    return QString();
}

// A name's position in the list follows the chosen order and is not its id: with gaps in the ids,
// the index and the id drift apart.
QStringList stateNames(ck::Connection &db, bool byCode)
{
    QStringList names;
    for (const QVariant &v : db.column(byCode ? QStringLiteral("select T120_003 from TAS120 order by T120_002")
                                              : QStringLiteral("select T120_003 from TAS120 order by T120_001")))
        names << v.toString();
    return names;
}

QStringList fixedStateNames(ck::Connection &db)
{
    QStringList names;
    for (const QVariant &v : db.column(QStringLiteral("select T120_003 from TAS120 where T120_001 in (1,2,3) "
                                                      "order by T120_001")))
        names << v.toString();
    return names;
}

QList<QVariantList> stateRows(ck::Connection &db)
{
    QList<QVariantList> rows;
    const auto c = db.select(QStringLiteral("select T120_001,T120_003,T120_004 from TAS120 order by T120_002"));
    while (c->next())
        rows.append({c->value(0), c->value(1), c->value(2)});
    return rows;
}

QString stateListSql()
{
    return QStringLiteral("select * from TAS120 order by T120_002");
}

QString customerPickerSql()
{
    return QStringLiteral("select O150_001,O150_002,O150_003 from ORD150 order by O150_002");
}

} // namespace tas
