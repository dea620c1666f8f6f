/*
 * Computes the stock figures from the ledger INV500 and the on-hand table INV501 and returns them
 * as plain rows. Each function builds its SQL with positional parameters, runs it on the caller's
 * connection and converts the result row by row. Date ranges are half-open, from the start of the
 * first day up to the start of the day after the last, so movements at any time on the last day
 * count. Queries limited to a place share placeCondition, whose parameter must be appended at the
 * point matching its question mark.
 */
#include "InvAnalysis.h"

#include "corekit/base/Connection.h"

namespace inv {

namespace {

// " and L.I500_007=?" or " and L.I500_008=?" for a place-list number (with
// its parameter), nothing for all places.
QString placeCondition(qint64 placeNo, const char *warehouseCol, const char *locationCol, QVariantList &params)
{
    // Place number 0 adds neither text nor parameter. Otherwise exactly one of each is added, with
    // a warehouse taking precedence over a location, so text and parameter list stay in step.
    if (placeNo == 0)
        return {};
    const PlaceFilter f = placeFilter(placeNo);
    if (f.warehouse != 0) {
        params << f.warehouse;
        return QStringLiteral(" and %1=?").arg(QLatin1String(warehouseCol));
    }
    params << f.location;
    return QStringLiteral(" and %1=?").arg(QLatin1String(locationCol));
}

// Left joins give null for a missing item, class or unit; such a name becomes an empty string.
QString textOf(const QVariant &v)
{
    return v.isValid() ? v.toString() : QString();
}

} // namespace

// Grouping is by the code and name shown, so classes or items that agree in both fall into one
// row. The left joins keep issues whose item or class has no record; by class, these gather in one
// row with an empty code.
Statement usageStatement(const QDate &from, const QDate &to, bool byClass)
{
    const QString group = byClass ? QStringLiteral("C.I120_002,C.I120_003") : QStringLiteral("I.I150_002,I.I150_003");
    // Rows without a class (or item) first on both engines.
    const QString order = byClass ? QStringLiteral("coalesce(C.I120_002,''),C.I120_003")
                                  : QStringLiteral("coalesce(I.I150_002,''),I.I150_003");
    // The two-argument arg() replaces both occurrences of %1 in one pass, so the select list and
    // the group by always name the same columns.
    return {QStringLiteral("select %1,sum(L.I500_011) from INV500 L"
                           " left join INV150 I on I.I150_001=L.I500_009"
                           " left join INV120 C on C.I120_001=I.I150_005"
                           " where L.I500_004=2 and L.I500_005>=? and L.I500_005<?"
                           " group by %1 order by %2")
                .arg(group, order),
            {from.startOfDay(), to.addDays(1).startOfDay()}};
}

QList<UsageRow> usage(ck::Connection &db, const QDate &from, const QDate &to, bool byClass)
{
    const Statement st = usageStatement(from, to, byClass);
    auto c = db.select(st.sql, st.params);
    // Counts day steps, not calendar days: 1 to 11 March gives 10, so 25 used is 2.5 per day. The
    // same day gives 0 and leaves perDay empty.
    const qint64 days = from.daysTo(to);
    QList<UsageRow> rows;
    while (c->next()) {
        UsageRow r{textOf(c->value(0)), textOf(c->value(1)), ck::Money::fromValue(c->value(2)), std::nullopt};
        if (days > 0)
            r.perDay = r.used.toDouble() / double(days);
        rows << r;
    }
    return rows;
}

// By class, a row totals the issues of the class and has no stock figure. By item, there is one
// row per item and place issued from, so an item issued from two locations appears twice, each
// time with that place's stock.
QList<TurnoverRow> turnover(ck::Connection &db, const QDate &from, const QDate &to, bool byClass)
{
    const QVariantList params{from.startOfDay(), to.addDays(1).startOfDay()};
    QList<TurnoverRow> rows;
    if (byClass) {
        // I120_001 is part of the grouping, so two classes with the same code and name stay
        // separate rows here, unlike in usage().
        auto c = db.select(QStringLiteral("select C.I120_002,C.I120_003,sum(L.I500_011) from INV500 L"
                                          " left join INV150 I on I.I150_001=L.I500_009"
                                          " left join INV120 C on C.I120_001=I.I150_005"
                                          " where L.I500_004=2 and L.I500_005>=? and L.I500_005<?"
                                          " group by C.I120_001,C.I120_002,C.I120_003 order by coalesce(C.I120_002,'')"),
                           params);
        while (c->next())
            rows << TurnoverRow{textOf(c->value(0)), textOf(c->value(1)), ck::Money::fromValue(c->value(2)),
                                std::nullopt, std::nullopt};
        return rows;
    }
    // The stock quantity is grouped by, not summed: the join repeats it on each ledger row, and a
    // sum would multiply it by the number of issues.
    auto c = db.select(QStringLiteral("select I.I150_002,I.I150_003,sum(L.I500_011),S.I501_005 from INV500 L"
                                      " left join INV150 I on I.I150_001=L.I500_009"
                                      " left join INV501 S on S.I501_001=L.I500_007 and S.I501_002=L.I500_008"
                                      " and S.I501_003=L.I500_009"
                                      " where L.I500_004=2 and L.I500_005>=? and L.I500_005<?"
                                      " group by L.I500_007,L.I500_008,L.I500_009,I.I150_002,I.I150_003,S.I501_005"
                                      " order by I.I150_002,L.I500_007,L.I500_008"),
                       params);
    while (c->next()) {
        TurnoverRow r{textOf(c->value(0)), textOf(c->value(1)), ck::Money::fromValue(c->value(2)),
                      ck::Money::fromValue(c->value(3)), std::nullopt};
        // Nothing on hand gives no turnover figure rather than a division by zero.
        if (r.onHand->units() > 0)
            r.times = r.issued.toDouble() / r.onHand->toDouble();
        rows << r;
    }
    return rows;
}

QList<ShortageRow> shortage(ck::Connection &db, qint64 placeNo, ShortageBasis basis)
{
    QVariantList params;
    const QString where = placeCondition(placeNo, "S.I501_001", "S.I501_002", params);
    // The constant condition 1=1 lets the optional place condition start with "and" in either
    // case.
    auto c = db.select(QStringLiteral("select S.I501_003,I.I150_003,I.I150_004,U.I140_003,I.I150_032,S.I501_005,"
                                      "I.I150_047,I.I150_002 from INV501 S left join INV150 I on I.I150_001=S.I501_003"
                                      " left join INV140 U on U.I140_001=S.I501_004 where 1=1")
                           + where + QStringLiteral(" order by S.I501_001,S.I501_002,S.I501_003"),
                       params);
    QList<ShortageRow> rows;
    while (c->next()) {
        ShortageRow r;
        r.item = c->value(0).toLongLong();
        r.name = textOf(c->value(1));
        r.spec = textOf(c->value(2));
        r.unit = textOf(c->value(3));
        r.safety = c->value(4).toDouble();
        r.onHand = ck::Money::fromValue(c->value(5));
        r.leadDays = c->value(6).toInt();
        r.code = textOf(c->value(7));
        // The daily use is not derived from the ledger: the reorder point is
        // the safety stock.
        r.daily = 0;
        r.reorderPoint = r.leadDays * r.daily + r.safety;
        // Without a basis every row is kept and shortage stays empty. With one, only stock
        // strictly below the threshold is kept: for safety stock 50, on hand 42.5 gives a shortage
        // of 7.5, while on hand 50 is left out.
        if (basis != ShortageBasis::None) {
            const double threshold = basis == ShortageBasis::ReorderPoint ? r.reorderPoint : r.safety;
            // The threshold is turned into Money first, so that the comparison and the difference
            // are made in exact decimals rather than in floating point.
            const ck::Money t = ck::Money::fromDouble(threshold);
            if (!(r.onHand < t))
                continue;
            r.shortage = (t - r.onHand).toDouble();
        }
        rows << r;
    }
    return rows;
}

// Worked example: on hand 100, with +30 and -10 in the range and +5 after it. The ledger rows sum
// to 25, so the opening is 75, received 30 and issued 10. The row of +5 counts only in the 25,
// because the case expressions test against the end of the range.
Statement stockSummaryStatement(qint64 placeNo, const QDate &from, const QDate &to)
{
    // On-hand stock is the sum of the whole ledger, so the opening is what is
    // on hand less what moved from `from` on: only the rows of the range and
    // after it are read, not the whole history before it.
    const QDateTime start = from.startOfDay(), end = to.addDays(1).startOfDay();
    QVariantList params;
    const QString stockWhere = placeCondition(placeNo, "I501_001", "I501_002", params);
    // Parameters follow the question marks in the text: the place for the stock part, the range
    // end twice for the case expressions, the start, then the place again for the ledger part.
    // Moving any of these lines shifts the values.
    params << end << end << start;
    const QString ledgerWhere = placeCondition(placeNo, "I500_007", "I500_008", params);
    // The union must be "all": a plain union would merge identical movements and lose quantity.
    // Its column names come from the first select, and each part puts 0 in the columns it does not
    // supply.
    return {QStringLiteral("select X.I,I.I150_002,I.I150_003,I.I150_004,U.I140_003,X.Q1,X.Q2,X.Q3 from ("
                           "select M.I as I,sum(M.H)-sum(M.L) as Q1,sum(M.R) as Q2,sum(M.S) as Q3 from ("
                           "select I501_003 as I,I501_005 as H,0 as L,0 as R,0 as S from INV501 where 1=1")
                + stockWhere
                + QStringLiteral(" union all select I500_009,0,I500_012,"
                                 "case when I500_005<? and I500_012>0 then I500_012 else 0 end,"
                                 "case when I500_005<? and I500_012<0 then -I500_012 else 0 end"
                                 " from INV500 where I500_005>=?")
                + ledgerWhere
                + QStringLiteral(") M group by M.I) X left join INV150 I on I.I150_001=X.I"
                                 " left join INV140 U on U.I140_001=I.I150_011 order by I.I150_002,X.I"),
            params};
}

QList<SummaryRow> stockSummary(ck::Connection &db, qint64 placeNo, const QDate &from, const QDate &to)
{
    const Statement st = stockSummaryStatement(placeNo, from, to);
    auto c = db.select(st.sql, st.params);
    QList<SummaryRow> rows;
    while (c->next()) {
        SummaryRow r;
        r.item = c->value(0).toLongLong();
        r.code = textOf(c->value(1));
        r.name = textOf(c->value(2));
        r.spec = textOf(c->value(3));
        r.unit = textOf(c->value(4));
        r.opening = ck::Money::fromValue(c->value(5));
        r.received = ck::Money::fromValue(c->value(6));
        r.issued = ck::Money::fromValue(c->value(7));
        // Continuing the example, 75 + 30 - 10 = 95, which is the 100 on hand less the 5 received
        // after the range.
        r.stock = r.opening + r.received - r.issued;
        // Only items with nothing to show are dropped. Receipts and issues that cancel out are
        // still listed, as their sums are separate.
        if (r.opening.isZero() && r.received.isZero() && r.issued.isZero())
            continue;
        rows << r;
    }
    return rows;
}

Movements itemMovements(ck::Connection &db, qint64 placeNo, qint64 item, const QDate &from, const QDate &to)
{
    Movements m;
    // Each statement has its own parameter list, because the place parameter is appended after
    // different date parameters.
    QVariantList openParams{item, from.startOfDay()};
    const QString openWhere = placeCondition(placeNo, "I500_007", "I500_008", openParams);
    m.opening = ck::Money::fromValue(
        db.value(QStringLiteral("select sum(I500_012) from INV500 where I500_009=? and I500_005<?") + openWhere,
                 openParams));
    QVariantList params{item, from.startOfDay(), to.addDays(1).startOfDay()};
    const QString where = placeCondition(placeNo, "L.I500_007", "L.I500_008", params);
    // The order matters for the running balance; I500_001 settles the order of rows with the same
    // time.
    auto c = db.select(QStringLiteral("select L.I500_005,L.I500_002,T.I550_002,T.I550_003,W.I100_003,P.I110_004,"
                                      "L.I500_012 from INV500 L left join INV550 T on T.I550_001=L.I500_003"
                                      " left join INV100 W on W.I100_001=L.I500_007"
                                      " left join INV110 P on P.I110_001=L.I500_008"
                                      " where L.I500_009=? and L.I500_005>=? and L.I500_005<?")
                           + where + QStringLiteral(" order by L.I500_005,L.I500_001"),
                       params);
    ck::Money balance = m.opening;
    while (c->next()) {
        MovementRow r;
        r.date = c->value(0).toDateTime().date();
        r.number = textOf(c->value(1));
        r.typeCode = textOf(c->value(2));
        r.typeName = textOf(c->value(3));
        r.warehouse = textOf(c->value(4));
        r.location = textOf(c->value(5));
        const ck::Money q = ck::Money::fromValue(c->value(6));
        // The signed quantity goes to one side only, with issues shown as positive; a zero
        // quantity counts as in. From an opening of 75, +30 gives a balance of 105 and then -10
        // gives 95.
        if (q.isNegative())
            r.out = -q;
        else
            r.in = q;
        balance += q;
        r.balance = balance;
        m.rows << r;
    }
    return m;
}

} // namespace inv
