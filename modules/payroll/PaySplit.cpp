/*
 * Takes part of a period's payroll results off into PAY551 and leaves the rest in PAY550. splitPay
 * checks the request, locks the period, undoes the earlier split, reads the limit amounts and the
 * results into memory, and only then writes. splitOff works out the part for one result and
 * touches no database. The undo has to come before the reads, since both the limit test and the
 * new parts must start from the unsplit amounts.
 */
#include "PaySplit.h"

#include "corekit/base/Connection.h"
#include "corekit/masterdata/Periods.h"

#include <QtCore/QHash>

#include <vector>

namespace pay {

namespace {

// One result on its way through a split. When rows are given back, amount is the restored total
// and part stays 0; when rows are split, amount is the result before the split.
struct SplitRow
{
    qint64 employee;
    qint64 item;
    ck::Money amount;
    ck::Money part;     // what is taken off
};

// Half away from zero to a multiple of `step` ten-thousandths.
ck::Money roundSplitUnits(ck::Money amount, qint64 step)
{
    // Works on the absolute value and puts the sign back, so that negative amounts round away from
    // zero too. With a step of 100 (a cent), 12.345 is 123450 units; adding 50 and dividing gives
    // 1235 whole steps, that is 12.35.
    const qint64 units = amount.units();
    const qint64 rounded = ((units < 0 ? -units : units) + step / 2) / step * step;
    return ck::Money::fromUnits(units < 0 ? -rounded : rounded);
}

// "exists an employee in scope" for the results (P550_003) or the split
// rows (P551_003) of the period.
ck::SqlFragment splitScope(const SplitRequest &request, const QString &employeeColumn)
{
    // The scope's placeholders end up last in the text, so callers append its params after their
    // own. The column name is joined into the SQL and must therefore be a fixed name, not input.
    ck::SqlFragment where{QStringLiteral("exists (select 1 from HRM150 where H150_001=") + employeeColumn, {}};
    if (!request.scope.sql.isEmpty())
        where.append(request.scope, QStringLiteral(" and "));
    where.sql += QLatin1Char(')');
    return where;
}

void setSplitResult(ck::Connection &db, const SplitRequest &request, const SplitRow &row)
{
    // Writes row.amount only; row.part is ignored, so the caller passes the amount that is to
    // remain.
    db.exec(QStringLiteral("update PAY550 set P550_005=? where P550_001=? and P550_002=? and P550_003=? "
                           "and P550_004=?"),
            {row.amount.toValue(), request.year, request.number, row.employee, row.item});
}

} // namespace

ck::Money roundToPlace(ck::Money amount, int place)
{
    // Each place multiplies the step by ten. For place 2 the step is 100 whole units, so 1250
    // becomes 1300.
    qint64 step = ck::Money::kUnitsPerWhole;
    for (int i = 0; i < place; ++i)
        step *= 10;
    return roundSplitUnits(amount, step);
}

ck::Money splitOff(const SplitRequest &request, ck::Money amount)
{
    if (amount <= ck::Money())
        return {};
    ck::Money part;
    if (request.mode == SplitMode::Percentage)
        part = amount.multiplied(request.percentage, ck::Rounding::HalfAwayFromZero, 2, 2);
    else if (amount > request.threshold)
        part = amount - request.threshold;
    // The place applies only when round is set; otherwise the step is one cent.
    part = request.round ? roundToPlace(part, request.place) : roundSplitUnits(part, ck::Money::kUnitsPerWhole / 100);
    // Rounding up can pass the result itself: 70 above a threshold of 0, rounded to hundreds,
    // gives 100 and is cut back to 70. Without this the remaining result would turn negative.
    if (part > amount)
        part = amount;
    return part.isNegative() ? ck::Money() : part;
}

SplitResult splitPay(ck::Connection &db, const SplitRequest &request)
{
    SplitResult out;
    // Only the first failing check is reported, and all of these run before the transaction
    // starts.
    if (request.year == 0)
        out.textId = QStringLiteral("PAY55006030");
    else if (request.mode == SplitMode::AboveAmount && request.item == 0)
        out.textId = QStringLiteral("PAY55006031");
    else if (request.limitItem == 0)
        out.textId = QStringLiteral("PAY55006032");
    else if (request.mode == SplitMode::Percentage && (request.percentage < 0 || request.percentage > 100))
        out.textId = QStringLiteral("PAY55006033");
    if (!out.ok())
        return out;

    ck::Transaction t(db);
    // The lock is held until the transaction ends, so the approval check and the amounts read
    // below belong to the same locked period.
    if (!ck::lockPeriod(db, request.year, request.number)) {
        out.textId = QStringLiteral("UMS10000218");
        return out;
    }
    // This looks at the whole period, not just the employees in scope: one approved result
    // anywhere refuses the split.
    if (db.exists(QStringLiteral("select 1 from PAY550 where P550_006=? and P550_001=? and P550_002=?"),
                  {true, request.year, request.number})) {
        out.textId = QStringLiteral("PAY55006034");
        return out;
    }

    // Give the earlier split back, then forget it.
    const ck::SqlFragment earlier = splitScope(request, QStringLiteral("P551_003"));
    // The same parameters serve the select and the delete below, because both statements put year,
    // number and scope in that order.
    QVariantList params{request.year, request.number};
    params += earlier.params;
    // The rows are collected before the first update, so PAY550 is not changed while it is still
    // being read. A result of 4000 with 1000 split off earlier comes back as 5000; against a limit
    // of 4500 it would be missed if it were not restored first. Employees outside the scope keep
    // their earlier split.
    std::vector<SplitRow> restored;
    {
        const auto cursor = db.select(
            QStringLiteral("select P550_003,P550_004,P550_005,P551_006 from PAY551 inner join PAY550 on "
                           "P550_001=P551_001 and P550_002=P551_002 and P550_003=P551_003 and P550_004=P551_004 "
                           "where P551_001=? and P551_002=? and ")
                + earlier.sql,
            params);
        while (cursor->next())
            restored.push_back({cursor->value(0).toLongLong(), cursor->value(1).toLongLong(),
                                ck::Money::fromValue(cursor->value(2)) + ck::Money::fromValue(cursor->value(3)), {}});
    }
    for (const SplitRow &row : restored)
        setSplitResult(db, request, row);
    // Must follow the give-back, as P551_006 is the only record of what was taken off.
    db.exec(QStringLiteral("delete from PAY551 where P551_001=? and P551_002=? and ") + earlier.sql, params);

    // The employees above the limit, and the results to split.
    const ck::SqlFragment who = splitScope(request, QStringLiteral("P550_003"));
    QHash<qint64, ck::Money> limitAmounts;
    {
        QVariantList p{request.year, request.number, request.limitItem};
        p += who.params;
        const auto cursor = db.select(QStringLiteral("select P550_003,P550_005 from PAY550 where P550_001=? and "
                                                     "P550_002=? and P550_004=? and ")
                                          + who.sql,
                                      p);
        while (cursor->next())
            limitAmounts.insert(cursor->value(0).toLongLong(), ck::Money::fromValue(cursor->value(1)));
    }
    std::vector<SplitRow> results;
    {
        QString sql = QStringLiteral("select P550_003,P550_004,P550_005 from PAY550 where P550_001=? and P550_002=?");
        QVariantList p{request.year, request.number};
        // Percentage mode reads every item of the employees in scope, the limit item included.
        // That item may be reduced as well, which does no harm because limitAmounts already holds
        // its full value.
        if (request.mode == SplitMode::AboveAmount) {
            sql += QStringLiteral(" and P550_004=?");
            p << request.item;
        }
        p += who.params;
        const auto cursor = db.select(sql + QStringLiteral(" and ") + who.sql, p);
        while (cursor->next())
            results.push_back({cursor->value(0).toLongLong(), cursor->value(1).toLongLong(),
                               ck::Money::fromValue(cursor->value(2)), {}});
    }

    std::vector<SplitRow> split;
    for (const SplitRow &r : results) {
        const auto limit = limitAmounts.constFind(r.employee);
        // An employee without a result of the limit item is skipped, and so is one exactly at the
        // limit.
        if (limit == limitAmounts.cend() || *limit <= request.limit)
            continue;
        const ck::Money part = splitOff(request, r.amount);
        if (part.isZero())
            continue;
        split.push_back({r.employee, r.item, r.amount, part});
        setSplitResult(db, request, {r.employee, r.item, r.amount - part, {}});
        out.total += part;
    }
    static const QStringList columns{QStringLiteral("P551_001"), QStringLiteral("P551_002"), QStringLiteral("P551_003"),
                                     QStringLiteral("P551_004"), QStringLiteral("P551_005"), QStringLiteral("P551_006")};
    // The values must be set in the order of the columns list. P551_005 keeps the result before
    // the split and P551_006 the part taken off, which the next split adds back.
    db.copyRows(QStringLiteral("PAY551"), columns, int(split.size()), [&](int i, QVariant *values) {
        const SplitRow &row = split[size_t(i)];
        values[0] = request.year;
        values[1] = request.number;
        values[2] = row.employee;
        values[3] = row.item;
        values[4] = row.amount.toValue();
        values[5] = row.part.toValue();
    });
    t.commit();
    out.rows = int(split.size());
    return out;
}

} // namespace pay
