#include "SerAnalysis.h"

#include "SerRules.h"

#include "corekit/analysis/AnalysisRules.h"
#include "corekit/base/Connection.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ser {

namespace {

// How a grouping reads its groups: the calls are counted per `key` (a
// column of SER500 A) first, and the joins after that count (X, its key
// X.K) give the group's id, name and parent (no parent: a flat list).
// Counting before joining spares a lookup and a wide sort key per call.
struct CallGroupSql
{
    const char *key;
    const char *joins;
    const char *id;
    const char *name;
    const char *parent;
};

const CallGroupSql &groupSql(CallGrouping g)
{
    static const CallGroupSql sql[] = {
        {"A.S500_004", "inner join SER100 C on X.K=C.S100_001", "C.S100_001", "C.S100_002", "C.S100_003"},
        // A call without a type is a group of its own, apart from type 0.
        {"coalesce(A.S500_006,-1)", "", "X.K", nullptr, nullptr},
        // Several products make one class: their rows add up by id.
        {"A.S500_018", "inner join INV150 P on X.K=P.I150_001 inner join INV120 Q on P.I150_005=Q.I120_001",
         "Q.I120_001", "Q.I120_003", nullptr},
        {"A.S500_017", "inner join ORD150 G on X.K=G.O150_001", "G.O150_001", "G.O150_003", nullptr},
        {"A.S500_010", "inner join HRM150 E on X.K=E.H150_001", "E.H150_001", "E.H150_003", nullptr},
    };
    return sql[int(g)];
}

// The finished calls: their state has the finished code.
const char kFinishedJoin[] = " inner join SER110 F on A.S500_003=F.S110_001 and F.S110_002=?";

// The joins of the call list (category, state, taking employee, customer)
// that the grouping's own joins (after the count) do not already make.
QString listedCallJoins(CallGrouping g)
{
    QString joins;
    if (g != CallGrouping::Category)
        joins += QStringLiteral(" inner join SER100 LC on A.S500_004=LC.S100_001");
    joins += QStringLiteral(" inner join SER110 LS on A.S500_003=LS.S110_001");
    if (g != CallGrouping::Employee)
        joins += QStringLiteral(" inner join HRM150 LE on A.S500_010=LE.H150_001");
    if (g != CallGrouping::Customer)
        joins += QStringLiteral(" inner join ORD150 LG on A.S500_017=LG.O150_001");
    return joins;
}

struct GroupFigure
{
    bool grouped = true;   // false: the call has no group (kept by `keepUngrouped`)
    qint64 id = 0;
    qint64 parent = 0;
    QString name;
    int month = 0;
    QVariant value;
};

// The statement of one figure per group (and month, with `monthColumn`):
// the calls of `measure` ("count(A.S500_001)", "sum(A.S500_009)") on `cond`.
// `keepUngrouped` keeps the calls without a group, under a null id, so
// the same rows also give the figures over all calls.
ck::SqlFragment figureStatement(ck::DbKind kind, CallGrouping g, const QString &measure, const QString &extraJoins,
                                const QString &cond, const QVariantList &params, const QString &monthColumn = QString(),
                                bool keepUngrouped = false)
{
    const CallGroupSql &q = groupSql(g);
    QString joins = QLatin1String(q.joins);
    if (keepUngrouped)
        joins.replace(QLatin1String("inner join"), QLatin1String("left join"));
    QStringList inner{QLatin1String(q.key) + QStringLiteral(" as K")}, groups{QLatin1String(q.key)};
    QStringList columns{QLatin1String(q.id)};
    if (q.name)
        columns << QLatin1String(q.name);
    if (q.parent)
        columns << QLatin1String(q.parent);
    if (!monthColumn.isEmpty()) {
        inner << ck::analysis::monthOf(kind, monthColumn) + QStringLiteral(" as M");
        groups << ck::analysis::monthOf(kind, monthColumn);
        columns << QStringLiteral("X.M");
    }
    inner << measure + QStringLiteral(" as V");
    columns << QStringLiteral("X.V");
    return {QStringLiteral("select %1 from (select %2 from SER500 A%3 where %4 group by %5) X %6")
                .arg(columns.join(QLatin1Char(',')), inner.join(QLatin1Char(',')), extraJoins, cond,
                     groups.join(QLatin1Char(',')), joins),
            params};
}

QList<GroupFigure> groupFigures(ck::Connection &db, CallGrouping g, const QString &measure, const QString &extraJoins,
                                const QString &cond, const QVariantList &params, const QString &monthColumn = QString(),
                                bool keepUngrouped = false)
{
    const CallGroupSql &q = groupSql(g);
    const ck::SqlFragment statement =
        figureStatement(db.kind(), g, measure, extraJoins, cond, params, monthColumn, keepUngrouped);
    QList<GroupFigure> out;
    const std::unique_ptr<ck::Cursor> c = db.select(statement.sql, statement.params);
    while (c->next()) {
        GroupFigure f;
        int at = 0;
        f.grouped = !c->value(at).isNull();
        f.id = c->value(at++).toLongLong();
        if (q.name)
            f.name = c->value(at++).toString();
        f.parent = q.parent ? c->value(at++).toLongLong() : f.id;
        if (!monthColumn.isEmpty())
            f.month = c->value(at++).toInt();
        f.value = c->value(at);
        out << f;
    }
    return out;
}

// Rows (in first-seen order) keyed by group id, `n` own figures each.
struct CallCollector
{
    QList<ck::analysis::TreeFigures> rows;
    QHash<qint64, int> index;
    int n;
    explicit CallCollector(int count) : n(count) {}
    ck::analysis::TreeFigures *find(qint64 id)
    {
        const auto it = index.constFind(id);
        return it == index.constEnd() ? nullptr : &rows[*it];
    }
    ck::analysis::TreeFigures &at(const GroupFigure &f, CallGrouping g, const QStringList &typeNames)
    {
        if (ck::analysis::TreeFigures *found = find(f.id))
            return *found;
        index.insert(f.id, int(rows.size()));
        const QString name = g == CallGrouping::CallType ? callTypeName(typeNames, f.id) : f.name;
        rows.append({f.id, g == CallGrouping::Category ? f.parent : 0, name, QList<double>(n, 0.0)});
        return rows.last();
    }
    QList<ck::analysis::TreeFigures> result(ck::Connection &db, CallGrouping g) const
    {
        if (g != CallGrouping::Category)
            return rows;
        return ck::analysis::rollUp(rows, ck::analysis::tableLookup(db, QStringLiteral("SER100"), QStringLiteral("S100_001"),
                                                                    QStringLiteral("S100_003"), QStringLiteral("S100_002")));
    }
};

QVariantList withFinishedCode(QVariantList params)
{
    params.prepend(QString::fromLatin1(kFinishedCode));
    return params;
}

qint64 parentOf(const ck::analysis::TreeFigures &r, CallGrouping g)
{
    return g == CallGrouping::Category ? r.parent : r.id;
}

} // namespace

QString callTypeName(const QStringList &typeNames, qint64 type)
{
    return type >= 0 && type < 4 && type < typeNames.size() ? typeNames.at(int(type)) : QString();
}

CallCountResult countCalls(ck::Connection &db, CallGrouping g, const QDate &from, const QDate &to,
                           const QStringList &typeNames)
{
    CallCollector c(2);
    QVariantList params;
    QString cond = ck::analysis::dateRange(QStringLiteral("A.S500_007"), from, to, params);
    for (const GroupFigure &f : groupFigures(db, g, QStringLiteral("count(A.S500_001)"), QString(), cond, params))
        c.at(f, g, typeNames).values[0] += f.value.toDouble();
    params.clear();
    cond = ck::analysis::dateRange(QStringLiteral("A.S500_026"), from, to, params);
    for (const GroupFigure &f : groupFigures(db, g, QStringLiteral("count(A.S500_001)"), QLatin1String(kFinishedJoin),
                                             cond, withFinishedCode(params)))
        c.at(f, g, typeNames).values[1] += f.value.toDouble();

    CallCountResult out;
    const QList<double> grand = ck::analysis::grandTotals(c.rows, 2);
    out.grandTotal = grand.at(0);
    out.grandFinished = grand.at(1);
    for (const ck::analysis::TreeFigures &r : c.result(db, g)) {
        CallCountRow row{r.id, parentOf(r, g), r.name, qint64(r.values.value(0)), qint64(r.values.value(1)), 0};
        // Finished calls of a flat group that received none: all of it done.
        row.percent = g != CallGrouping::Category && row.total == 0 && row.finished > 0
                          ? 100.0
                          : ck::analysis::percent(double(row.finished), double(row.total));
        out.rows << row;
    }
    return out;
}

double MonthlyCallRow::percent(int month) const
{
    return ck::analysis::percent(double(finished.at(month)), double(total.at(month)));
}

MonthlyCallResult monthlyCallCounts(ck::Connection &db, CallGrouping g, int year, const QStringList &typeNames)
{
    // own figures 0..11 received per month, 12..23 finished per month
    CallCollector c(24);
    const QDate first(year, 1, 1), last(year, 12, 31);
    MonthlyCallResult out;
    // The chart is over all calls, the calls without a group included: the
    // two statements keep those, so no statement of its own reads the year
    // again. Finished calls are dated by their finish date, as the rows.
    QVariantList params;
    QString cond = ck::analysis::dateRange(QStringLiteral("A.S500_007"), first, last, params);
    for (const GroupFigure &f : groupFigures(db, g, QStringLiteral("count(A.S500_001)"), QString(), cond, params,
                                             QStringLiteral("A.S500_007"), true)) {
        if (f.month < 1 || f.month > 12)
            continue;
        out.chartTotal[f.month] += f.value.toDouble();
        if (f.grouped)
            c.at(f, g, typeNames).values[f.month - 1] += f.value.toDouble();
    }
    params.clear();
    cond = ck::analysis::dateRange(QStringLiteral("A.S500_026"), first, last, params);
    for (const GroupFigure &f : groupFigures(db, g, QStringLiteral("count(A.S500_001)"), QLatin1String(kFinishedJoin),
                                             cond, withFinishedCode(params), QStringLiteral("A.S500_026"), true)) {
        if (f.month < 1 || f.month > 12)
            continue;
        out.chartFinished[f.month] += f.value.toDouble();
        // A group that received nothing this year is not shown.
        if (ck::analysis::TreeFigures *row = f.grouped ? c.find(f.id) : nullptr)
            row->values[12 + f.month - 1] += f.value.toDouble();
    }
    const QList<double> grand = ck::analysis::grandTotals(c.rows, 24);
    for (int m = 1; m <= 12; ++m) {
        out.monthTotal[m] = grand.at(m - 1);
        out.monthFinished[m] = grand.at(12 + m - 1);
        out.monthTotal[13] += out.monthTotal[m];
        out.monthFinished[13] += out.monthFinished[m];
    }
    for (const ck::analysis::TreeFigures &r : c.result(db, g)) {
        MonthlyCallRow row;
        row.id = r.id;
        row.parent = parentOf(r, g);
        row.name = r.name;
        for (int m = 1; m <= 12; ++m) {
            row.total[m] = qint64(r.values.value(m - 1));
            row.finished[m] = qint64(r.values.value(12 + m - 1));
            row.total[13] += row.total[m];
            row.finished[13] += row.finished[m];
        }
        out.rows << row;
    }
    return out;
}

QList<int> callYears(ck::Connection &db, int current)
{
    // The first and last call date by the index, then each year between
    // that holds a call: a distinct year() would read every call.
    QList<int> years;
    const QVariantList span = db.row(QStringLiteral("select min(S500_007),max(S500_007) from SER500"));
    const auto yearOf = [](const QVariant &v) {
        if (!v.isValid() || v.isNull())
            return 0;
        const QString text = v.typeId() == QMetaType::QString ? v.toString() : v.toDateTime().toString(Qt::ISODate);
        return text.left(4).toInt();
    };
    const int first = span.isEmpty() ? 0 : yearOf(span.value(0)), last = span.isEmpty() ? 0 : yearOf(span.value(1));
    for (int y = first; first > 0 && y <= last; ++y) {
        QVariantList params;
        const QString range = ck::analysis::dateRange(QStringLiteral("S500_007"), QDate(y, 1, 1), QDate(y, 12, 31), params);
        if (db.exists(QStringLiteral("select 1 from SER500 where ") + range, params))
            years << y;
    }
    if (!years.contains(current))
        years << current;
    std::sort(years.begin(), years.end());
    return years;
}

qint64 roundHalfEven(qint64 numerator, qint64 denominator)
{
    qint64 q = numerator / denominator;
    qint64 r = numerator % denominator;
    if (r < 0) {
        r += denominator;
        --q;
    }
    if (2 * r > denominator || (2 * r == denominator && q % 2 != 0))
        ++q;
    return q;
}

double AnswerTimeResult::grandPercent() const
{
    return grandDaily / kWorkingDayMinutes * 100.0;
}

AnswerTimeResult answeringTimes(ck::Connection &db, CallGrouping g, const QDate &from, const QDate &to)
{
    const qint64 days = std::max<qint64>(1, from.daysTo(to) + 1);
    QVariantList params;
    const QString cond = ck::analysis::dateRange(QStringLiteral("A.S500_007"), from, to, params);
    AnswerTimeResult out;
    // own figures: 0 minutes, 1 daily average
    CallCollector c(2);
    qint64 grandCents = 0;
    for (const GroupFigure &f : groupFigures(db, g, QStringLiteral("sum(A.S500_009)"), listedCallJoins(g), cond, params)) {
        // Answering times have two decimals: whole hundredths are exact.
        const qint64 cents = f.value.isNull() ? 0 : qint64(std::llround(f.value.toDouble() * 100.0));
        grandCents += cents;
        ck::analysis::TreeFigures &row = c.at(f, g, {});
        const qint64 minutes = roundHalfEven(cents, 100);
        row.values[0] += double(minutes);
        row.values[1] += double(roundHalfEven(minutes, days));
    }
    out.grandMinutes = double(grandCents) / 100.0;
    out.grandDaily = ck::analysis::grandTotals(c.rows, 2).at(1);
    for (const ck::analysis::TreeFigures &r : c.result(db, g)) {
        AnswerTimeRow row{r.id, parentOf(r, g), r.name, qint64(r.values.value(0)), qint64(r.values.value(1)), 0};
        row.percent = double(row.daily) / kWorkingDayMinutes * 100.0;
        out.rows << row;
    }
    return out;
}

QList<ck::SqlFragment> callAnalysisStatements(ck::DbKind kind, CallAnalysis analysis, CallGrouping g, const QDate &from,
                                              const QDate &to)
{
    QList<ck::SqlFragment> out;
    const QString count = QStringLiteral("count(A.S500_001)");
    const QString finished = QLatin1String(kFinishedJoin);
    const QString month7 = analysis == CallAnalysis::Monthly ? QStringLiteral("A.S500_007") : QString();
    const QString month26 = analysis == CallAnalysis::Monthly ? QStringLiteral("A.S500_026") : QString();
    QVariantList params;
    if (analysis == CallAnalysis::AnsweringTime) {
        const QString cond = ck::analysis::dateRange(QStringLiteral("A.S500_007"), from, to, params);
        out << figureStatement(kind, g, QStringLiteral("sum(A.S500_009)"), listedCallJoins(g), cond, params);
    } else {
        // The monthly analysis keeps the calls without a group for its chart.
        const bool monthly = analysis == CallAnalysis::Monthly;
        QString cond = ck::analysis::dateRange(QStringLiteral("A.S500_007"), from, to, params);
        out << figureStatement(kind, g, count, QString(), cond, params, month7, monthly);
        params.clear();
        cond = ck::analysis::dateRange(QStringLiteral("A.S500_026"), from, to, params);
        out << figureStatement(kind, g, count, finished, cond, withFinishedCode(params), month26, monthly);
    }
    if (g == CallGrouping::Category)
        out << ck::SqlFragment{QStringLiteral("select S100_001,S100_003,S100_002 from SER100"), {}};
    return out;
}

} // namespace ser
