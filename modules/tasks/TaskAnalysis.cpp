/*
 * Builds the grouped counts behind the task, project and work-order statistics. SQL text is put
 * together from fixed table lists and checked date column names, read whole through selectRows,
 * then gathered into one row per group. CountSettings brings the date columns, finished states and
 * category filter of the session into the queries, so it is built before them. Collector keeps the
 * figures by group id and rolls category rows up along the category tree, while the other
 * groupings stay flat. No results are kept between calls.
 */
#include "TaskAnalysis.h"

#include "TaskRules.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QHash>

namespace tas {

namespace {

// Every row of a SELECT, read before the next statement runs.
QList<QVariantList> selectRows(ck::Connection &db, const QString &sql, const QVariantList &params = {})
{
    // Cells keep the position they have in the select list. Callers read them by index, so a
    // column added to or moved in a query means changing the r.at() calls that go with it.
    QList<QVariantList> rows;
    const std::unique_ptr<ck::Cursor> cursor = db.select(sql, params);
    while (cursor->next()) {
        QVariantList r;
        for (int i = 0; i < cursor->columnCount(); ++i)
            r << cursor->value(i);
        rows << r;
    }
    return rows;
}

// The SQL pieces of one grouping. They are constants pasted into the statement text, and the task
// table must have the alias B because the conditions added later refer to it.
struct GroupSql
{
    const char *from;
    const char *id;
    const char *name;
    // A grouping without a tree repeats its id here, which keeps the number of selected columns
    // the same for all groupings.
    const char *parent;
};

// The enum value is the index into the table, so the entries must stand in the order of Grouping.
const GroupSql &groupSql(Grouping g)
{
    static const GroupSql sql[] = {
        {"TAS510 B inner join TAS100 C on B.T510_004=C.T100_001", "C.T100_001", "C.T100_002", "C.T100_003"},
        {"TAS510 B inner join INV150 P on B.T510_017=P.I150_001 inner join INV120 Q on P.I150_005=Q.I120_001",
         "Q.I120_001", "Q.I120_003", "Q.I120_001"},
        {"TAS510 B inner join ORD150 G on B.T510_016=G.O150_001", "G.O150_001", "G.O150_003", "G.O150_001"},
    };
    return sql[int(g)];
}

// A column name cannot be bound as a parameter and ends up in the SQL text. A name that
// isTaskDateColumn does not accept is therefore replaced by the fallback. CountSettings fields can
// be set after fromSession, which is why the query functions check them again.
QString safeColumn(const QString &column, const QString &fallback)
{
    return isTaskDateColumn(column) ? column.toUpper() : fallback;
}

struct GroupCount
{
    qint64 id;
    qint64 parent;
    QString name;
    int month;      // 0 when not by month
    qint64 count;
};

// One grouped count. `dateCondition` holds "?" for the values already in `params`.
QList<GroupCount> groupCounts(ck::Connection &db, Grouping g, const QString &dateCondition, QVariantList params,
                              bool finishedOnly, const QString &monthColumn, const CountSettings &s)
{
    // The "?" marks all come from dateCondition. States and categories are written into the text
    // as integer lists, so params needs no additions and its order stays right.
    const GroupSql &gs = groupSql(g);
    const QString id = QString::fromLatin1(gs.id), name = QString::fromLatin1(gs.name),
                  parent = QString::fromLatin1(gs.parent);
    const QString month = monthColumn.isEmpty() ? QString() : QStringLiteral("month(B.%1)").arg(monthColumn);
    // All seven pieces go into a single arg() call, which replaces them in one pass. A percent
    // sign inside an inserted piece is then not taken for a placeholder, as it could be with
    // chained calls.
    QString sql = QStringLiteral("select %1,%2,%3,%4count(B.T510_001) from %5 %6 where %7")
                      .arg(id, name, parent, month.isEmpty() ? QString() : month + QLatin1Char(','),
                           QString::fromLatin1(gs.from), listedTaskJoins(true, g != Grouping::TaskClass),
                           dateCondition);
    if (finishedOnly) {
        const QList<int> &states = s.finishedStates;
        sql += QStringLiteral(" and B.T510_003 in (%1)")
                   .arg(ck::Dialect::integerList(QList<qint64>(states.begin(), states.end())));
    }
    // An empty category list means no filter, not an empty result.
    if (!s.categories.isEmpty())
        sql += QStringLiteral(" and B.T510_004 in (%1)").arg(ck::Dialect::integerList(s.categories));
    // The month joins the grouping when it is selected, so a group comes back once per month that
    // has tasks.
    sql += QStringLiteral(" group by %1,%2,%3").arg(id, name, parent);
    if (!month.isEmpty())
        sql += QLatin1Char(',') + month;
    sql += g == Grouping::TaskClass ? QStringLiteral(" order by %1,%2").arg(parent, id) : QStringLiteral(" order by %1").arg(id);
    QList<GroupCount> out;
    for (const QVariantList &r : selectRows(db, sql, params)) {
        // With a month the count moves from column 3 to column 4.
        const bool byMonth = !month.isEmpty();
        out.append(GroupCount{r.at(0).toLongLong(), r.at(2).toLongLong(), r.at(1).toString(),
                              byMonth ? r.at(3).toInt() : 0, r.at(byMonth ? 4 : 3).toLongLong()});
    }
    return out;
}

// Gives rollUp the parent and name of a category by its id, with the same columns that groupSql
// selects for categories.
ck::analysis::GroupLookup categoryLookup(ck::Connection &db)
{
    return ck::analysis::tableLookup(db, QStringLiteral("TAS100"), QStringLiteral("T100_001"), QStringLiteral("T100_003"),
                                     QStringLiteral("T100_002"));
}

// Rows (in first-seen order) keyed by group id, with `n` values each.
struct Collector
{
    QList<ck::analysis::TreeFigures> rows;
    // Maps a group id to its position in rows. Positions stay valid when rows grows, unlike
    // references into it.
    QHash<qint64, int> index;
    int n;
    explicit Collector(int count) : n(count) {}
    // Finds the row of a group or appends one filled with zeros. The reference points into rows
    // and a later call may move them, so use it before calling at() again.
    ck::analysis::TreeFigures &at(const GroupCount &c, Grouping g)
    {
        auto it = index.constFind(c.id);
        if (it != index.constEnd())
            return rows[*it];
        index.insert(c.id, int(rows.size()));
        // Flat groups get parent 0 here. The functions that fill result rows put the group's own
        // id in its place.
        rows.append({c.id, g == Grouping::TaskClass ? c.parent : 0, c.name, QList<double>(n, 0.0)});
        return rows.last();
    }
    // Flat groupings return the rows as collected. Category rows go through rollUp, which needs
    // the category table and so another query.
    QList<ck::analysis::TreeFigures> result(ck::Connection &db, Grouping g) const
    {
        if (g != Grouping::TaskClass)
            return rows;
        return ck::analysis::rollUp(rows, categoryLookup(db));
    }
};

} // namespace

// The joins that limit a count to tasks whose category, state, customer and, if asked for,
// employee exist. They are inner joins, so a task without a customer drops out. The aliases begin
// with L to keep clear of those the callers use, such as C, D and G. Pass withCategory as false
// where TAS100 is already joined.
QString listedTaskJoins(bool withEmployee, bool withCategory)
{
    // Key lookups on primary keys: a join never repeats a task.
    QString joins = withCategory ? QStringLiteral("inner join TAS100 LC on B.T510_004=LC.T100_001 ") : QString();
    joins += QStringLiteral("inner join TAS120 LD on B.T510_003=LD.T120_001 "
                            "inner join ORD150 LG on B.T510_016=LG.O150_001");
    if (withEmployee)
        joins += QStringLiteral(" inner join HRM150 LI on B.T510_024=LI.H150_001");
    return joins;
}

// Reads the session first, then looks up the categories below the chosen one, the step that needs
// the connection.
CountSettings CountSettings::fromSession(ck::Connection &db, const QVariant &category)
{
    return fromSession(category).withCategoriesFrom(db);
}

// Works on a copy and leaves this object as it was. Without a chosen category the list of
// categories is passed on unchanged.
CountSettings CountSettings::withCategoriesFrom(ck::Connection &db) const
{
    CountSettings s = *this;
    if (m_category > 0)
        s.categories = categoryAndBelow(db, m_category);
    return s;
}

CountSettings CountSettings::fromSession(const QVariant &category)
{
    CountSettings s;
    const ck::Session &session = ck::session();
    s.totalColumn = safeColumn(session.AByTotal, QStringLiteral("T510_006"));
    s.finishColumn = safeColumn(session.AByFinish, QStringLiteral("T510_028"));
    s.finishedStates.clear();
    // Parts may have brackets and spaces around the number, and a part that is not a number is
    // skipped. "[3], 5,x" gives 3 and 5.
    for (const QString &part : session.AStatusNo.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int state = part.trimmed().remove(QLatin1Char('[')).remove(QLatin1Char(']')).toInt(&ok);
        if (ok)
            s.finishedStates << state;
    }
    // The states go into an "in (...)" list, which must not be empty, so a setting without a
    // usable number falls back to the complete state.
    if (s.finishedStates.isEmpty())
        s.finishedStates << kStateComplete;
    // An invalid, zero or negative category sets no filter. A positive one is just remembered
    // here, and withCategoriesFrom turns it into the list of ids.
    if (category.isValid() && category.toLongLong() > 0)
        s.m_category = category.toLongLong();
    return s;
}

// Returns the category itself first and then the ones GetChild finds below it, without duplicates.
// The result has at least one id, so it can go into an "in (...)" list as it is.
QList<qint64> categoryAndBelow(ck::Connection &db, qint64 id)
{
    QList<qint64> ids{id};
    QVariantList below;
    Commfun::GetChild(db, id, QStringLiteral("TAS100"), QStringLiteral("T100_003"), QStringLiteral("T100_001"), below);
    for (const QVariant &v : below)
        if (!ids.contains(v.toLongLong()))
            ids << v.toLongLong();
    return ids;
}

// Runs two counts over the same range, all tasks by the total date column and finished ones by the
// finish date column. With different columns, a task dated May by the first and June by the second
// adds 0 to the total and 1 to the finished count of June, so finished can exceed total.
TaskCountResult countTasks(ck::Connection &db, Grouping grouping, const QDate &from, const QDate &to,
                           const CountSettings &s)
{
    const QString totalCol = safeColumn(s.totalColumn, QStringLiteral("T510_006"));
    const QString finishCol = safeColumn(s.finishColumn, QStringLiteral("T510_028"));
    Collector c(2);
    QVariantList params;
    QString cond = ck::analysis::dateRange(QStringLiteral("B.") + totalCol, from, to, params);
    for (const GroupCount &g : groupCounts(db, grouping, cond, params, false, QString(), s))
        c.at(g, grouping).values[0] += g.count;
    // The second condition brings its own values. Left in place, the first ones would no longer
    // match the "?" marks of the statement.
    params.clear();
    cond = ck::analysis::dateRange(QStringLiteral("B.") + finishCol, from, to, params);
    // A group that has finished tasks but none in the first count gets its row here, with a total
    // of 0.
    for (const GroupCount &g : groupCounts(db, grouping, cond, params, true, QString(), s))
        c.at(g, grouping).values[1] += g.count;

    TaskCountResult out;
    // Taken from the collected rows, before categories are rolled up, so that a group enters the
    // grand totals once.
    const QList<double> grand = ck::analysis::grandTotals(c.rows, 2);
    out.grandTotal = grand.at(0);
    out.grandFinished = grand.at(1);
    for (const ck::analysis::TreeFigures &r : c.result(db, grouping)) {
        TaskCountRow row;
        row.id = r.id;
        // A flat group is given as its own parent, and a category keeps its parent in the tree.
        row.parent = grouping == Grouping::TaskClass ? r.parent : r.id;
        row.name = r.name;
        row.total = qint64(r.values.value(0));
        row.finished = qint64(r.values.value(1));
        row.percent = ck::analysis::percent(row.finished, row.total);
        out.rows << row;
    }
    return out;
}

// Works like countTasks with a year in place of the range and a further split by month. The month
// is taken from the same column as the year condition, so total and finished can fall into
// different months for one task.
MonthlyCountResult monthlyTaskCounts(ck::Connection &db, Grouping grouping, int year, const CountSettings &s)
{
    const QString totalCol = safeColumn(s.totalColumn, QStringLiteral("T510_006"));
    const QString finishCol = safeColumn(s.finishColumn, QStringLiteral("T510_028"));
    // values 0..11 month totals, 12..23 month finished counts
    Collector c(24);
    MonthlyCountResult out;
    QVariantList params;
    QString cond = ck::analysis::yearIs(QStringLiteral("B.") + totalCol, year, params);
    for (const GroupCount &g : groupCounts(db, grouping, cond, params, false, totalCol, s)) {
        // A month outside 1 to 12 would write outside its half of the values, so such a row is
        // left out before at() creates a group for it.
        if (g.month >= 1 && g.month <= 12)
            c.at(g, grouping).values[g.month - 1] += g.count;
    }
    params.clear();
    cond = ck::analysis::yearIs(QStringLiteral("B.") + finishCol, year, params);
    for (const GroupCount &g : groupCounts(db, grouping, cond, params, true, finishCol, s)) {
        if (g.month >= 1 && g.month <= 12)
            c.at(g, grouping).values[12 + g.month - 1] += g.count;
    }
    const QList<double> grand = ck::analysis::grandTotals(c.rows, 24);
    // Moves from values counted from 0 to result arrays counted from 1, with the year in slot 13.
    // Finished tasks of March are in values[14] and go to slot 3.
    for (int m = 1; m <= 12; ++m) {
        out.monthTotal[m] = grand.at(m - 1);
        out.monthFinished[m] = grand.at(12 + m - 1);
        out.monthTotal[13] += out.monthTotal[m];
        out.monthFinished[13] += out.monthFinished[m];
    }
    for (const ck::analysis::TreeFigures &r : c.result(db, grouping)) {
        MonthlyCountRow row;
        row.id = r.id;
        row.parent = grouping == Grouping::TaskClass ? r.parent : r.id;
        row.name = r.name;
        for (int m = 1; m <= 12; ++m) {
            row.total[m] = r.values.value(m - 1);
            row.finished[m] = r.values.value(12 + m - 1);
            row.total[13] += row.total[m];
            row.finished[13] += row.finished[m];
        }
        out.rows << row;
    }
    return out;
}

// Two counts by month without a group, total and finished. Of the settings it uses the two date
// columns and the finished states.
MonthlyChart monthlyChart(ck::Connection &db, int year, const CountSettings &s)
{
    MonthlyChart chart;
    const QString totalCol = safeColumn(s.totalColumn, QStringLiteral("T510_006"));
    const QString finishCol = safeColumn(s.finishColumn, QStringLiteral("T510_028"));
    const QList<qint64> states(s.finishedStates.begin(), s.finishedStates.end());
    // The database returns no row for a month without tasks, so that slot keeps its initial value.
    for (const QVariantList &r :
         selectRows(db, QStringLiteral("select month(B.%1),count(B.T510_001) from TAS510 B %2 where year(B.%1)=? "
                                       "group by month(B.%1)")
                       .arg(totalCol, listedTaskJoins(true)),
                   {year}))
        if (r.at(0).toInt() >= 1 && r.at(0).toInt() <= 12)
            chart.total[r.at(0).toInt()] = r.at(1).toDouble();
    for (const QVariantList &r :
         selectRows(db, QStringLiteral("select month(B.%1),count(B.T510_001) from TAS510 B %3 where year(B.%1)=? "
                                       "and B.T510_003 in (%2) group by month(B.%1)")
                            .arg(finishCol, ck::Dialect::integerList(states), listedTaskJoins(true)),
                    {year}))
        if (r.at(0).toInt() >= 1 && r.at(0).toInt() <= 12)
            chart.finished[r.at(0).toInt()] = r.at(1).toDouble();
    for (int m = 1; m <= 12; ++m) {
        chart.total[13] += chart.total[m];
        chart.finished[13] += chart.finished[m];
    }
    return chart;
}

// Counts projects by group and month of T500_026. The inner joins leave out a project whose
// product or customer is not found.
QList<ProjectMonthRow> projectsPerMonth(ck::Connection &db, ProjectGrouping grouping, int year)
{
    struct Sql
    {
        const char *from;
        const char *code;
        const char *name;
    };
    // Indexed by the enum value, so the order must follow ProjectGrouping.
    static const Sql sql[] = {
        {"TAS500 A inner join INV150 P on A.T500_016=P.I150_001", "P.I150_002", "P.I150_003"},
        {"TAS500 A inner join INV150 P on A.T500_016=P.I150_001 inner join INV120 Q on P.I150_005=Q.I120_001",
         "Q.I120_002", "Q.I120_003"},
        {"TAS500 A inner join ORD150 G on A.T500_015=G.O150_001", "G.O150_002", "G.O150_003"},
    };
    const Sql &q = sql[int(grouping)];
    const QString code = QString::fromLatin1(q.code), name = QString::fromLatin1(q.name);
    QVariantList params;
    const QString cond = ck::analysis::yearIs(QStringLiteral("A.T500_026"), year, params);
    const QString text = QStringLiteral("select %1,%2,month(A.T500_026),count(A.T500_001) from %3 where %4 "
                                        "group by %1,%2,month(A.T500_026) order by %1,%2")
                             .arg(code, name, QString::fromLatin1(q.from), cond);
    QList<ProjectMonthRow> rows;
    // Rows are found again by code, so groups that share a code go into one row under the name
    // that came first.
    QHash<QString, int> index;
    for (const QVariantList &r : selectRows(db, text, params)) {
        const QString key = r.at(0).toString();
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            it = index.insert(key, int(rows.size()));
            rows.append(ProjectMonthRow{key, r.at(1).toString(), {}});
        }
        ProjectMonthRow &row = rows[*it];
        const int month = r.at(2).toInt();
        const qint64 count = r.at(3).toLongLong();
        // A month without projects stays an empty value and does not become 0. The first count
        // works because an invalid QVariant reads as 0.
        if (month >= 1 && month <= 12)
            row.months[month] = row.months[month].toLongLong() + count;
        row.months[13] = row.months[13].toLongLong() + count;
    }
    return rows;
}

// Gives points just for months that have projects. It reads TAS500 without joins, so its counts
// can be higher than the sums of projectsPerMonth.
QList<std::pair<int, int>> projectMonthChart(ck::Connection &db, int year)
{
    QList<std::pair<int, int>> points;
    for (const QVariantList &r : selectRows(db,
                                            QStringLiteral("select month(T500_026),count(T500_001) from TAS500 "
                                                           "where year(T500_026)=? group by month(T500_026) "
                                                           "order by month(T500_026)"),
                                            {year}))
        points.append({r.at(0).toInt(), r.at(1).toInt()});
    return points;
}

// The current year is added when no project has it, so the list is never empty. Years are in
// ascending order.
QList<int> projectYears(ck::Connection &db, int current)
{
    QList<int> years;
    for (const QVariantList &r :
         selectRows(db, QStringLiteral("select distinct year(T500_026) from TAS500 where T500_026 is not null")))
        if (!r.at(0).isNull() && !years.contains(r.at(0).toInt()))
            years << r.at(0).toInt();
    if (!years.contains(current))
        years << current;
    std::sort(years.begin(), years.end());
    return years;
}

// The number of days in one unit: a duration of 10 days is 2 weeks, 44 days are 2 months, and days
// stay as they are.
double unitDivisor(DurationUnit unit)
{
    switch (unit) {
    case DurationUnit::Weeks:
        return 5;
    case DurationUnit::Months:
        return 22;
    case DurationUnit::Days:
        break;
    }
    return 1;
}

// Spreads finished tasks, or their work orders, over duration buckets by category. For work orders
// the duration and the count come from TAS520, while the date range and the state still test the
// task they belong to.
CompletionResult completionTimes(ck::Connection &db, const QDate &from, const QDate &to, DurationUnit unit,
                                 const CountSettings &s, CompletionSource source)
{
    const QString finishCol = safeColumn(s.finishColumn, QStringLiteral("T510_028"));
    QVariantList params;
    const QList<qint64> states(s.finishedStates.begin(), s.finishedStates.end());
    const bool orders = source == CompletionSource::WorkOrders;
    // Grouping by the duration itself gives one row per category and distinct duration. The bucket
    // is worked out afterwards in code, and several rows can add to the same one.
    const QString sql =
        QStringLiteral("select C.T100_001,C.T100_002,C.T100_003,%3,count(%4) from TAS510 B "
                       "inner join TAS100 C on B.T510_004=C.T100_001 %5%6 where %1 and B.T510_003 in (%2) "
                       "group by C.T100_001,C.T100_002,C.T100_003,%3 order by C.T100_003,C.T100_001")
            .arg(ck::analysis::dateRange(QStringLiteral("B.") + finishCol, from, to, params),
                 ck::Dialect::integerList(states), orders ? QStringLiteral("A.T520_008") : QStringLiteral("B.T510_013"),
                 orders ? QStringLiteral("A.T520_001") : QStringLiteral("B.T510_001"),
                 orders ? QStringLiteral("inner join TAS520 A on A.T520_002=B.T510_001 ") : QString(),
                 // Tasks open the task list, work orders the work-order list.
                 listedTaskJoins(!orders));
    // Six buckets and the row total in the last place. durationBucket counts from 1 and must stay
    // within 1 to 6, or the total at index 6 would be overwritten.
    Collector c(7);
    CompletionResult out;
    const double divisor = unitDivisor(unit);
    for (const QVariantList &r : selectRows(db, sql, params)) {
        const GroupCount g{r.at(0).toLongLong(), r.at(2).toLongLong(), r.at(1).toString(), 0, r.at(4).toLongLong()};
        const int bucket = ck::analysis::durationBucket(r.at(3).toDouble(), divisor);
        ck::analysis::TreeFigures &row = c.at(g, Grouping::TaskClass);
        row.values[bucket - 1] += g.count;
        row.values[6] += g.count;
        out.totals[bucket - 1] += g.count;
        out.totals[6] += g.count;
    }
    out.rows = c.result(db, Grouping::TaskClass);
    return out;
}

// Counts unfinished tasks by category and state. The columns are not fixed: they are the states of
// TAS120 outside the finished list, in order of their number, with a total after them.
UnfinishedResult unfinishedTasks(ck::Connection &db, const QDate &from, const QDate &to, const CountSettings &s)
{
    UnfinishedResult out;
    const QList<qint64> finished(s.finishedStates.begin(), s.finishedStates.end());
    const QString notFinished = ck::Dialect::integerList(finished);
    // Maps a state number to its column. With states 1 to 4 and 3 as finished, states 1, 2 and 4
    // get columns 0, 1 and 2, and the total is column 3.
    QHash<int, int> column;
    for (const QVariantList &r : selectRows(
             db, QStringLiteral("select T120_001,T120_003 from TAS120 where T120_001 not in (%1) order by T120_001")
                     .arg(notFinished))) {
        column.insert(r.at(0).toInt(), int(out.states.size()));
        out.states.append(TaskState{r.at(0).toInt(), r.at(1).toString()});
    }
    const int n = int(out.states.size());
    out.totals = QList<double>(n + 1, 0.0);
    const QString totalCol = safeColumn(s.totalColumn, QStringLiteral("T510_006"));
    QVariantList params;
    const QString sql =
        QStringLiteral("select C.T100_001,C.T100_002,C.T100_003,B.T510_003,count(B.T510_001) from TAS510 B "
                       "inner join TAS100 C on B.T510_004=C.T100_001 %3 "
                       "where %1 and B.T510_003 not in (%2) group by C.T100_001,C.T100_002,C.T100_003,B.T510_003 "
                       "order by C.T100_003,C.T100_001")
            .arg(ck::analysis::dateRange(QStringLiteral("B.") + totalCol, from, to, params), notFinished,
                 listedTaskJoins(true));
    Collector c(n + 1);
    for (const QVariantList &r : selectRows(db, sql, params)) {
        // The joins already ask for a state that exists in TAS120, so this skips just a state that
        // appeared there after the columns were read.
        auto it = column.constFind(r.at(3).toInt());
        if (it == column.constEnd())
            continue;
        const GroupCount g{r.at(0).toLongLong(), r.at(2).toLongLong(), r.at(1).toString(), 0, r.at(4).toLongLong()};
        ck::analysis::TreeFigures &row = c.at(g, Grouping::TaskClass);
        row.values[*it] += g.count;
        row.values[n] += g.count;
        out.totals[*it] += g.count;
        out.totals[n] += g.count;
    }
    out.rows = c.result(db, Grouping::TaskClass);
    return out;
}

// Counts customers, not tasks: a result row is one customer in one category and month, and adds 1.
// A customer with three tasks in March and one in May, all of one category, adds 1 to each month
// and 2 to the year.
ServedCustomersResult servedCustomers(ck::Connection &db, int year, const CountSettings &s)
{
    const QString totalCol = safeColumn(s.totalColumn, QStringLiteral("T510_006"));
    QVariantList params;
    const QString month = QStringLiteral("month(B.%1)").arg(totalCol);
    // Every task of the category counts, those without a customer as one
    // customer of their own (their group of T510_016), whatever its state.
    const QString sql = QStringLiteral("select C.T100_001,C.T100_002,C.T100_003,%1 from TAS510 B "
                                       "inner join TAS100 C on B.T510_004=C.T100_001 where %2 "
                                       "group by B.T510_016,C.T100_001,C.T100_002,C.T100_003,%1 "
                                       "order by C.T100_003,C.T100_001")
                            .arg(month, ck::analysis::yearIs(QStringLiteral("B.") + totalCol, year, params));
    // Row values have the months at 0 to 11 and the year at 12, whereas out.totals has them at 1
    // to 12 and 13.
    Collector c(13);
    ServedCustomersResult out;
    for (const QVariantList &r : selectRows(db, sql, params)) {
        const int m = r.at(3).toInt();
        const GroupCount g{r.at(0).toLongLong(), r.at(2).toLongLong(), r.at(1).toString(), m, 1};
        ck::analysis::TreeFigures &row = c.at(g, Grouping::TaskClass);
        if (m >= 1 && m <= 12) {
            row.values[m - 1] += 1;
            out.totals[m] += 1;
        }
        row.values[12] += 1;
        out.totals[13] += 1;
    }
    out.rows = c.result(db, Grouping::TaskClass);
    return out;
}

// Shows the work spent on finished tasks per group, with the number of tasks, the average and the
// share of all work. The two figures come from separate queries and are matched by group id.
ResourceResult resourceUse(ck::Connection &db, ResourceGrouping grouping, const QDate &from, const QDate &to,
                           const CountSettings &s)
{
    struct Sql
    {
        const char *join;     // tables after TAS510 B
        const char *group;    // id, name, parent (or key) columns
        const char *order;
    };
    // Indexed by the value of ResourceGrouping. Each entry selects three group columns, so the
    // measure is found in column 3 for all of them.
    static const Sql sql[] = {
        {"inner join TAS100 C on B.T510_004=C.T100_001", "C.T100_001,C.T100_002,C.T100_003", "C.T100_003,C.T100_001"},
        {"inner join TAS500 J on B.T510_008=2 and B.T510_009=J.T500_001", "J.T500_001,J.T500_002,J.T500_001",
         "J.T500_001"},
        {"inner join ORD150 G on B.T510_016=G.O150_001", "G.O150_001,G.O150_003,G.O150_001", "G.O150_001"},
        {"inner join INV150 P on B.T510_017=P.I150_001 inner join INV120 Q on P.I150_005=Q.I120_001",
         "Q.I120_001,Q.I120_003,Q.I120_001", "Q.I120_001"},
        {"inner join INV150 P on B.T510_017=P.I150_001", "P.I150_001,P.I150_003,P.I150_001", "P.I150_001"},
    };
    const Sql &q = sql[int(grouping)];
    const QString finishCol = safeColumn(s.finishColumn, QStringLiteral("T510_028"));
    const QList<qint64> states(s.finishedStates.begin(), s.finishedStates.end());
    const QString stateList = ck::Dialect::integerList(states);
    // Runs the shared statement for one measure, with its own params for each run. The TAS520 join
    // is optional because it repeats a task for each of its work orders: a task with three would
    // be counted three times.
    const auto query = [&](const QString &measure, bool withWork) {
        QVariantList params;
        const QString text =
            QStringLiteral("select %1,%2 from TAS510 B %3 %4 %8 where B.T510_003 in (%5) and %6 group by %1 order by %7")
                .arg(QString::fromLatin1(q.group), measure,
                     withWork ? QStringLiteral("inner join TAS520 A on B.T510_001=A.T520_002") : QString(),
                     QString::fromLatin1(q.join), stateList,
                     ck::analysis::dateRange(QStringLiteral("B.") + finishCol, from, to, params),
                     QString::fromLatin1(q.order), listedTaskJoins(true));
        return selectRows(db, text, params);
    };
    // The task counts per group in one grouped query, tasks without work
    // orders included.
    QHash<QString, double> counts;
    for (const QVariantList &r : query(QStringLiteral("count(B.T510_001)"), false))
        counts.insert(r.at(0).toString(), r.at(3).toDouble());
    Collector c(2);
    ResourceResult out;
    QHash<qint64, QString> keys;
    qint64 running = 0;
    // The output follows this query, so a group whose tasks have no work orders gets no row, even
    // if it has a task count.
    for (const QVariantList &r : query(QStringLiteral("sum(A.T520_017*A.T520_008)"), true)) {
        // The sum is null when no work order of the group has both factors filled in.
        const double days = r.at(3).isNull() ? 0.0 : r.at(3).toDouble();
        const double tasks = counts.value(r.at(0).toString());
        // Projects are keyed by text; the tree takes a running number.
        const qint64 id = grouping == ResourceGrouping::Project ? ++running : r.at(0).toLongLong();
        if (grouping == ResourceGrouping::Project)
            keys.insert(id, r.at(0).toString());
        const GroupCount g{id, grouping == ResourceGrouping::TaskClass ? r.at(2).toLongLong() : 0, r.at(1).toString(), 0, 0};
        // Customer stands for any grouping without a tree here: it makes at() store parent 0.
        ck::analysis::TreeFigures &row = c.at(g, grouping == ResourceGrouping::TaskClass ? Grouping::TaskClass
                                                                                          : Grouping::Customer);
        row.values[0] += days;
        row.values[1] += tasks;
        out.totalDays += days;
        out.totalTasks += tasks;
    }
    const QList<ck::analysis::TreeFigures> rows =
        grouping == ResourceGrouping::TaskClass ? c.result(db, Grouping::TaskClass) : c.rows;
    for (const ck::analysis::TreeFigures &r : rows) {
        ResourceRow row;
        row.id = r.id;
        row.parent = grouping == ResourceGrouping::TaskClass ? r.parent : r.id;
        row.name = r.name;
        row.key = keys.value(r.id);
        row.total = r.values.value(0);
        row.quantity = r.values.value(1);
        // Work per task, for example 12 days over 4 tasks give 3. A row without tasks gets 0 and
        // avoids the division by zero.
        row.average = row.quantity == 0 ? 0.0 : row.total / row.quantity;
        row.percent = ck::analysis::percent(row.total, out.totalDays);
        out.rows << row;
    }
    return out;
}

// Lists the employees first, so those without work orders appear with zeros, then adds three
// counts to them. The date range tests T520_006 of the work order, while the state tested is that
// of its task.
QList<EmployeeFigures> employeePerformance(ck::Connection &db, const QDate &from, const QDate &to)
{
    QList<EmployeeFigures> rows;
    QHash<qint64, int> index;
    for (const QVariantList &r :
         selectRows(db, QStringLiteral("select E.H150_001,E.H150_002,E.H150_003,E.H150_004,D.H100_002,P.H120_003 "
                                       "from HRM150 E inner join HRM100 D on E.H150_005=D.H100_001 "
                                       "inner join HRM120 P on E.H150_008=P.H120_001 order by E.H150_002"))) {
        index.insert(r.at(0).toLongLong(), int(rows.size()));
        rows.append(EmployeeFigures{r.at(0).toLongLong(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString(),
                                    r.at(4).toString(), r.at(5).toString()});
    }
    // state 0: every work order; 3 complete and 4 rework are the fixed states.
    const struct
    {
        int state;
        qint64 EmployeeFigures::*column;
    } passes[] = {{0, &EmployeeFigures::total},
                  {kStateComplete, &EmployeeFigures::finished},
                  {kStateRework, &EmployeeFigures::rework}};
    // The same statement runs once per column, and the member pointer says which figure the counts
    // go to.
    for (const auto &pass : passes) {
        QVariantList params;
        QString sql = QStringLiteral("select A.T520_003,count(B.T510_001) from TAS510 B inner join TAS520 A "
                                     "on B.T510_001=A.T520_002 %1 where ")
                          .arg(listedTaskJoins(false)) +
                      ck::analysis::dateRange(QStringLiteral("A.T520_006"), from, to, params);
        if (pass.state != 0) {
            sql += QStringLiteral(" and B.T510_003=?");
            params << pass.state;
        }
        sql += QStringLiteral(" group by A.T520_003");
        for (const QVariantList &r : selectRows(db, sql, params)) {
            // T520_003 holds the executors as a text list of ids, and the query groups by that
            // text. The count goes in full to each employee in the list, so one work order with
            // two executors adds 1 to both and the column sums can exceed the number of work
            // orders.
            QList<qint64> ids = ck::Dialect::parseIdList(r.at(0).toString());
            // An executor named twice on one work order still did it once.
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            for (qint64 id : ids) {
                auto it = index.constFind(id);
                // An id that is not among the listed employees is passed over.
                if (it != index.constEnd())
                    rows[*it].*(pass.column) += r.at(1).toLongLong();
            }
        }
    }
    // Rework lowers the ratio: 10 work orders with 6 finished and 1 rework give percent(5, 10).
    for (EmployeeFigures &e : rows)
        e.ratio = ck::analysis::percent(double(e.finished - e.rework), double(e.total));
    return rows;
}

// The week from Sunday to Saturday that holds the day. Qt numbers Monday 1 to Sunday 7, and the
// remainder turns Sunday into 0: a Wednesday goes back 3 days, a Sunday stays where it is.
std::pair<QDate, QDate> weekOf(const QDate &day)
{
    const QDate sunday = day.addDays(-(day.dayOfWeek() % 7));
    return {sunday, sunday.addDays(6)};
}

// Lists work orders by employee, one row per executor, or by customer, one row per work order. The
// left joins keep work orders whose task has no customer, with an empty code that sorts to the
// front.
QList<AssignmentRow> workAssignments(ck::Connection &db, bool byEmployee, AssignmentScope scope, const QDate &from,
                                     const QDate &to)
{
    // Reported work orders show T520_009 and T520_010, the others T520_006 and T520_007. The date
    // range tests T520_006 in both cases.
    const bool actual = scope == AssignmentScope::Reported;
    QVariantList params;
    QString sql = QStringLiteral("select A.T520_003,%1,%2,B.T510_001,B.T510_002,G.O150_002,G.O150_003,K.O110_002 "
                                 "from TAS520 A inner join TAS510 B on A.T520_002=B.T510_001 "
                                 "left join ORD150 G on B.T510_016=G.O150_001 left join ORD110 K on G.O150_010=K.O110_001 "
                                 "where ")
                      .arg(actual ? QStringLiteral("A.T520_009") : QStringLiteral("A.T520_006"),
                           actual ? QStringLiteral("A.T520_010") : QStringLiteral("A.T520_007")) +
                  ck::analysis::dateRange(QStringLiteral("A.T520_006"), from, to, params);
    if (scope == AssignmentScope::Reported)
        sql += QStringLiteral(" and A.T520_009 is not null");
    else if (scope == AssignmentScope::NotReported)
        sql += QStringLiteral(" and A.T520_009 is null");
    sql += byEmployee ? QStringLiteral(" order by A.T520_001") : QStringLiteral(" order by B.T510_016,A.T520_006,A.T520_001");
    QHash<qint64, QStringList> employees;
    // Executors are ids inside a text column and cannot be joined in SQL, so the employees are
    // read once and looked up by id below.
    if (byEmployee) {
        for (const QVariantList &r :
             selectRows(db, QStringLiteral("select E.H150_001,E.H150_002,E.H150_003,D.H100_002 from HRM150 E "
                                           "inner join HRM100 D on E.H150_005=D.H100_001")))
            employees.insert(r.at(0).toLongLong(), {r.at(1).toString(), r.at(2).toString(), r.at(3).toString()});
    }
    QList<AssignmentRow> out;
    for (const QVariantList &r : selectRows(db, sql, params)) {
        const auto date = [](const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toDateTime()); };
        AssignmentRow row{QString(), QString(), QString(), date(r.at(1)), date(r.at(2)), r.at(3).toString(),
                          r.at(4).toString()};
        if (!byEmployee) {
            row.code = r.at(5).toString();
            row.name = r.at(6).toString();
            row.type = r.at(7).toString();
            out << row;
            continue;
        }
        // The row is filled again and copied for each executor. Unknown ids are skipped, so a work
        // order without a known executor gives no row.
        for (qint64 id : ck::Dialect::parseIdList(r.at(0).toString())) {
            auto it = employees.constFind(id);
            if (it == employees.constEnd())
                continue;
            row.code = it->at(0);
            row.name = it->at(1);
            row.type = it->at(2);
            out << row;
        }
    }
    // Shown by code either way; rows of one code keep the query's order.
    std::stable_sort(out.begin(), out.end(), [](const AssignmentRow &a, const AssignmentRow &b) { return a.code < b.code; });
    return out;
}

// Turns the typed customer, product and serial into keys for historySql. A blank entry leaves its
// key invalid and sets no condition. The checks run in this order because a product is looked up
// among those of the customer, and a serial among those of customer and product.
HistoryKeys historyKeys(ck::Connection &db, const QString &customer, const QString &product, const QString &serial)
{
    HistoryKeys keys;
    const QString c = customer.trimmed(), p = product.trimmed(), n = serial.trimmed();
    // Records the message id and the number of the entry at fault, and returns a copy of the keys
    // as found so far.
    const auto refuse = [&keys](const char *id, int box) {
        keys.problem = QString::fromLatin1(id);
        keys.box = box;
        return keys;
    };
    if (!c.isEmpty()) {
        keys.customer = db.value(QStringLiteral("select O150_001 from ORD150 where O150_002=?"), {c});
        if (!keys.customer.isValid())
            return refuse("UMS10000264", 0);
    }
    if (!p.isEmpty()) {
        // Without a customer no lookup runs and the key stays invalid, so a product entered alone
        // is refused with box 1.
        if (keys.customer.isValid())
            keys.product = db.value(QStringLiteral("select O.O153_002 from ORD153 O inner join INV150 P on "
                                                   "O.O153_002=P.I150_001 where O.O153_001=? and P.I150_002=?"),
                                    {keys.customer, p});
        if (!keys.product.isValid())
            return refuse("UMS10000267", 1);
    }
    if (!n.isEmpty()) {
        // A serial needs both keys for the same reason, otherwise it is refused with box 2.
        if (keys.customer.isValid() && keys.product.isValid())
            keys.serial = db.value(QStringLiteral("select O153_003 from ORD153 where O153_001=? and O153_002=? and "
                                                  "O153_003=?"),
                                   {keys.customer, keys.product, n});
        if (!keys.serial.isValid())
            return refuse("UMS10000268", 2);
    }
    return keys;
}

// Builds the statement and appends its values to params, which should come in empty. Keys that are
// all invalid give the history of all tasks the joins find.
QString historySql(const HistoryKeys &keys, QVariantList &params)
{
    QString sql = QStringLiteral(
        "select '['||G.O150_002||'] ['||G.O150_003||']' as O150_002,'['||P.I150_002||'] ['||B.T510_018||']' as I150_002,"
        "B.T510_001,B.T510_002,D.T120_003,C.T100_002,B.T510_006,B.T510_007,B.T510_027,B.T510_028,B.T510_013 "
        "from TAS510 B inner join TAS100 C on B.T510_004=C.T100_001 inner join TAS120 D on B.T510_003=D.T120_001 "
        "inner join INV150 P on B.T510_017=P.I150_001 inner join ORD150 G on B.T510_016=G.O150_001 where 1=1");
    const std::pair<const QVariant *, const char *> conditions[] = {
        {&keys.customer, " and B.T510_016=?"}, {&keys.product, " and B.T510_017=?"}, {&keys.serial, " and B.T510_018=?"}};
    // Text and value are added in the same step, which keeps the "?" marks and params in the same
    // order. The "where 1=1" lets each condition start with "and".
    for (const auto &[value, condition] : conditions) {
        if (value->isValid()) {
            sql += QString::fromLatin1(condition);
            params << *value;
        }
    }
    // coalesce sorts tasks without a serial as if it were empty, so their place does not depend on
    // how the database orders nulls.
    return sql + QStringLiteral(" order by B.T510_016,B.T510_017,coalesce(B.T510_018,''),B.T510_001");
}

// The caller binds one value, the customer code. ORD150 is joined twice under different aliases: K
// is the customer asked for, M the entry that the product refers to in I150_010.
QString installedProductsSql()
{
    return QStringLiteral("select P.I150_002,O.O153_003,P.I150_003,P.I150_004,Q.I120_003,M.O150_002,M.O150_003,P.I150_001 "
                          "from ORD153 O inner join ORD150 K on O.O153_001=K.O150_001 "
                          "inner join INV150 P on O.O153_002=P.I150_001 inner join INV120 Q on P.I150_005=Q.I120_001 "
                          "inner join ORD150 M on P.I150_010=M.O150_001 where K.O150_002=?");
}

// The same list as projectYears, but for tasks and by the date column used for totals. The current
// year is added if missing, so the list is never empty.
QList<int> taskYears(ck::Connection &db, const QString &totalColumn, int current)
{
    const QString col = safeColumn(totalColumn, QStringLiteral("T510_006"));
    QList<int> years;
    for (const QVariantList &r :
         selectRows(db, QStringLiteral("select distinct year(%1) from TAS510 where %1 is not null").arg(col)))
        if (!r.at(0).isNull() && !years.contains(r.at(0).toInt()))
            years << r.at(0).toInt();
    if (!years.contains(current))
        years << current;
    std::sort(years.begin(), years.end());
    return years;
}

} // namespace tas
