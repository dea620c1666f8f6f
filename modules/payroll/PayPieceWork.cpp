/*
 * Stores piece work and prepares the queries that price it or list payroll results. Saving checks
 * the typed input, resolves codes to ids, and writes in a transaction; changing and deleting share
 * one refusal check and repeat the settled test in the SQL statement itself. The pay side is split
 * in two: pieceWorkPayQuery selects quantities and rates, and declarePiecePayFields adds the
 * amounts that piecePay computes for each record. The query builders return SQL together with its
 * parameters, whose order must match the placeholders.
 */
#include "PayPieceWork.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Query.h"
#include "corekit/data/Rights.h"
#include "corekit/masterdata/HrRules.h"

#include <cmath>
#include <optional>

namespace pay {

namespace {

const QString kPieceSettled = QStringLiteral("UMS10000244");
const QString kPieceGone = QStringLiteral("CKD00001003");

const ck::CodeSource &pieceItemCodes()
{
    // The id column comes before the code column: findByCode searches by the typed code, and the
    // id of its match is what PAY520 stores.
    static const ck::CodeSource s{QStringLiteral("INV150"), QStringLiteral("I150_001"), QStringLiteral("I150_002"),
                                  QStringLiteral("I150_003"), {}};
    return s;
}

const ck::CodeSource &pieceProcessCodes()
{
    static const ck::CodeSource s{QStringLiteral("BOM100"), QStringLiteral("B100_001"), QStringLiteral("B100_002"),
                                  QStringLiteral("B100_003"), {}};
    return s;
}

// A quantity as typed: empty is 0; none when it is no number or below 0.
std::optional<double> pieceQuantity(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

void appendScope(ck::SqlFragment &q, const ck::SqlFragment &scope)
{
    // An empty scope adds nothing; a bare "and" would break the statement.
    if (!scope.sql.isEmpty())
        q.append({QStringLiteral("and ") + scope.sql, scope.params});
}

} // namespace

QString pieceWorkEditRefusal(ck::Connection &db, qint64 id)
{
    const QVariant settled = db.value(QStringLiteral("select P520_008 from PAY520 where P520_009=?"), {id});
    // An invalid value means that no row has this id, which is a different refusal from a settled
    // row.
    if (!settled.isValid())
        return kPieceGone;
    return settled.toInt() != 0 ? kPieceSettled : QString();
}

PieceWorkSave savePieceWork(ck::Connection &db, const PieceWorkInput &in)
{
    PieceWorkSave out;
    // Records the problem and returns the result in one step, so each check below can leave at
    // once and at most one problem is reported.
    const auto refuse = [&](const char *field, const QString &textId) {
        out.problems.append({QLatin1String(field), textId});
        return out;
    };
    if (in.workOrder.trimmed().isEmpty())
        return refuse("P520_003", QStringLiteral("UMS10000241"));
    const std::optional<double> good = pieceQuantity(in.goodText);
    const std::optional<double> damaged = pieceQuantity(in.damagedText);
    // The zero test needs both quantities to be readable and comes first: "" with "0" is refused
    // here, while "abc" with "" falls through to the test of the good quantity.
    if (good && damaged && *good == 0 && *damaged == 0)
        return refuse("P520_006", QStringLiteral("UMS10000242"));
    if (!good)
        return refuse("P520_006", QStringLiteral("PAY52001020"));
    if (!damaged)
        return refuse("P520_007", QStringLiteral("PAY52001020"));
    const std::optional<ck::CodeMatch> employee = ck::findByCode(db, ck::employeeCodes(), in.employeeCode);
    if (!employee)
        return refuse("P520_001", QStringLiteral("UMS10000042"));
    const std::optional<ck::CodeMatch> item = ck::findByCode(db, pieceItemCodes(), in.itemCode);
    if (!item)
        return refuse("P520_004", QStringLiteral("UMS10000055"));
    const std::optional<ck::CodeMatch> process = ck::findByCode(db, pieceProcessCodes(), in.processCode);
    if (!process)
        return refuse("P520_005", QStringLiteral("UMS10000229"));
    // A row without a routing rate would be lost later, because pieceWorkPayQuery joins BOM110
    // with an inner join and would leave it out of the pay.
    if (!db.exists(QStringLiteral("select 1 from BOM110 where B110_001=? and B110_002=?"), {item->id, process->id}))
        return refuse("P520_005", QStringLiteral("UMS10000243"));

    const QDate date = in.date.isValid() ? in.date : QDate::currentDate();
    // The order serves both statements below: it matches the insert's columns and the update's set
    // list, and the update appends the id for its where clause.
    const QVariantList values{employee->id, date, in.workOrder.trimmed(), item->id, process->id, *good, *damaged};
    ck::Transaction t(db);
    if (in.id == 0) {
        out.id = db.insert(QStringLiteral("insert into PAY520 (P520_001,P520_002,P520_003,P520_004,P520_005,P520_006,"
                                          "P520_007,P520_008) values (?,?,?,?,?,?,?,0)"),
                           values, QStringLiteral("P520_009"));
    } else {
        // Asked first to tell a vanished row from a settled one, which the update's row count
        // alone cannot do. A refusal leaves before the commit.
        if (const QString refusal = pieceWorkEditRefusal(db, in.id); !refusal.isEmpty())
            return refuse("P520_003", refusal);
        // Settled is tested in the statement too: a settlement in between wins.
        if (db.exec(QStringLiteral("update PAY520 set P520_001=?,P520_002=?,P520_003=?,P520_004=?,P520_005=?,"
                                   "P520_006=?,P520_007=? where P520_009=? and P520_008=0"),
                    values + QVariantList{in.id})
            != 1)
            return refuse("P520_003", kPieceSettled);
        out.id = in.id;
    }
    t.commit();
    return out;
}

ck::SqlFragment pieceWorkListQuery()
{
    // Left joins keep a row in the list even when its employee, item or process is no longer
    // found; the names are then NULL. The pay query uses inner joins and drops such rows.
    const ck::SqlFragment scope = ck::employeeScope(QStringLiteral("P520_001"));
    return {QStringLiteral("select PAY520.*,H150_002,H150_003,I150_002,I150_003,B100_002,B100_003 from PAY520 "
                           "left join HRM150 on H150_001=P520_001 left join INV150 on I150_001=P520_004 "
                           "left join BOM100 on B100_001=P520_005 where ")
                + scope.sql,
            scope.params};
}

QString deletePieceWork(ck::Connection &db, qint64 id)
{
    if (const QString refusal = pieceWorkEditRefusal(db, id); !refusal.isEmpty())
        return refusal;
    // The row may be settled or removed after the check above, so the statement tests the flag
    // again. If nothing was deleted, the second look finds the reason, with "gone" as the
    // fallback.
    if (db.exec(QStringLiteral("delete from PAY520 where P520_009=? and P520_008=0"), {id}) != 1) {
        const QString now = pieceWorkEditRefusal(db, id);
        return now.isEmpty() ? kPieceGone : now;
    }
    return QString();
}

PiecePay piecePay(double good, double damaged, ck::Money rate, ck::Money deductionRate)
{
    PiecePay p;
    // Each product is rounded before the subtraction, so the total agrees with the two amounts
    // shown. With 3 good at 1.337 and 1 damaged at 0.456, the parts are 4.01 and 0.46 and the
    // total is 3.55; rounding only the difference 3.555 would give 3.56. The total is negative
    // when the deduction is the larger part.
    p.amount = rate.multiplied(good, ck::Rounding::HalfAwayFromZero, 2);
    p.deduction = deductionRate.multiplied(damaged, ck::Rounding::HalfAwayFromZero, 2);
    p.total = p.amount - p.deduction;
    return p;
}

// The range is half open: with both dates on 5 May it runs from 5 May up to but not including 6
// May, so a row finished at 17:30 on that day is found.
ck::SqlFragment pieceWorkPayQuery(const QString &employeeCode, const QDate &start, const QDate &end,
                                  const ck::SqlFragment &scope)
{
    // Completion dates may carry a time: the end day counts whole.
    ck::SqlFragment q{QStringLiteral("select P520_009,P520_002,P520_003,I150_002,I150_003,B100_002,B100_003,P520_006,"
                                     "P520_007,B110_004,B110_003 from PAY520 "
                                     "inner join BOM110 on B110_001=P520_004 and B110_002=P520_005 "
                                     "inner join INV150 on I150_001=P520_004 "
                                     "inner join HRM150 on H150_001=P520_001 "
                                     "inner join BOM100 on B100_001=P520_005 "
                                     "where upper(H150_002)=upper(?) and P520_002>=? and P520_002<?"),
                      {employeeCode.trimmed(), start, end.addDays(1)}};
    appendScope(q, scope);
    // The sort clause must be appended after the scope, which still belongs to the where clause.
    // The row id settles the order within one date.
    q.append({QStringLiteral("order by P520_002,P520_009"), {}});
    return q;
}

void declarePiecePayFields(ck::Query &query)
{
    // The three fields are not in the select list; they are marked calculated and get their values
    // from the callback below.
    for (const char *field : {"T100_001", "T100_002", "T100_003"})
        query.declareField({.name = QLatin1String(field), .type = ck::FieldType::Float, .readOnly = true,
                            .calculated = true, .amount = true});
    // The callback captures nothing, so it can outlive this call. It reads both quantities and
    // both rates by name, so those four columns must stay in the select list of pieceWorkPayQuery.
    query.setOnCalcFields([](ck::CalcRecord &r) {
        const PiecePay p = piecePay(r.value(QStringLiteral("P520_006")).toDouble(),
                                    r.value(QStringLiteral("P520_007")).toDouble(),
                                    ck::Money::fromValue(r.value(QStringLiteral("B110_004"))),
                                    ck::Money::fromValue(r.value(QStringLiteral("B110_003"))));
        r.setValue(QStringLiteral("T100_001"), p.amount.toValue());
        r.setValue(QStringLiteral("T100_002"), p.deduction.toValue());
        r.setValue(QStringLiteral("T100_003"), p.total.toValue());
    });
}

ck::SqlFragment payrollQuery(const PayrollQuery &pq)
{
    // The period is joined on year and number together, since a number alone occurs in several
    // years. Inner joins leave out results whose employee, item or period row does not exist.
    ck::SqlFragment q{QStringLiteral("select P550_001,C170_003,H150_002,H150_003,P150_003,P550_005,P550_006 from PAY550 "
                                     "inner join HRM150 on H150_001=P550_003 "
                                     "inner join PAY150 on P150_001=P550_004 "
                                     "inner join CWA170 on C170_001=P550_001 and C170_002=P550_002 "
                                     "where P550_001=? and P550_002=? and upper(H150_002)=upper(?)"),
                      {pq.year, pq.number, pq.employeeCode.trimmed()}};
    // The optional item and the scope are added between the fixed conditions and the sort clause,
    // each with its own parameters, so placeholders and values stay aligned whichever of them is
    // present.
    if (pq.item != 0)
        q.append({QStringLiteral("and P550_004=?"), {pq.item}});
    appendScope(q, pq.scope);
    // The item code breaks ties between items with the same P150_007.
    q.append({QStringLiteral("order by P150_007,P150_002"), {}});
    return q;
}

} // namespace pay
