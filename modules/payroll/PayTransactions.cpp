/*
 * Checks, writes, deletes, lists and bulk-approves the rows of PAY500, handing refusals back as
 * text ids. Codes typed by the user are first turned into row ids, and it is the ids that are
 * stored. The flag P500_007 locks an approved row: saving and deleting ask transactionEditRefusal
 * first and then repeat the condition in their own statement. The batch and the approval share the
 * same range handling, fillCodeBounds followed by codeRangeCondition. Saving and the batch commit
 * a ck::Transaction as their last step, while deleting and approving write with a single
 * statement.
 */
#include "PayTransactions.h"

#include "PayStructures.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Rights.h"

namespace pay {

namespace {

const QString kApprovedTransaction = QStringLiteral("UMS10000248");
const QString kTransactionGone = QStringLiteral("CKD00001003");

// min() makes the query return one row even when no code matches, holding null then, so callers
// test the result with hasValue. If codes differ only in case, the smallest id wins.
QVariant idOfCode(ck::Connection &db, const QString &table, const QString &id, const QString &code,
                  const QString &text)
{
    // Names come from the fixed calls below; the code is bound.
    return db.value(QStringLiteral("select min(") + id + QStringLiteral(") from ") + table + QStringLiteral(" where upper(")
                        + code + QStringLiteral(")=upper(?)"),
                    {text.trimmed()});
}

bool hasValue(const QVariant &v)
{
    return v.isValid() && !v.isNull();
}

// Empty bounds become the smallest and largest employee codes.
void fillCodeBounds(ck::Connection &db, QString &from, QString &to)
{
    // The caller's strings are changed in place, so the range check that follows sees the filled
    // bounds. With no employees at all both stay empty.
    from = from.trimmed();
    to = to.trimmed();
    if (from.isEmpty())
        from = db.value(QStringLiteral("select min(H150_002) from HRM150")).toString();
    if (to.isEmpty())
        to = db.value(QStringLiteral("select max(H150_002) from HRM150")).toString();
}

} // namespace

QString transactionEditRefusal(ck::Connection &db, qint64 id)
{
    // No aggregate here, so a deleted transaction gives an invalid value, which is told apart from
    // an unapproved one holding 0.
    const QVariant approved = db.value(QStringLiteral("select P500_007 from PAY500 where P500_008=?"), {id});
    if (!approved.isValid())
        return kTransactionGone;
    return approved.toInt() != 0 ? kApprovedTransaction : QString();
}

TransactionSave saveTransaction(ck::Connection &db, const TransactionInput &in)
{
    TransactionSave out;
    // Returning from the lambda's result ends the save at the first problem; out.id is still 0 at
    // each of these points.
    const auto refuse = [&](const char *field, const char *textId) {
        out.problems.append({QLatin1String(field), QLatin1String(textId)});
        return out;
    };
    if (in.itemCode.trimmed().isEmpty())
        return refuse("P500_001", "UMS10000073");
    const QVariant item = idOfCode(db, QStringLiteral("PAY150"), QStringLiteral("P150_001"), QStringLiteral("P150_002"),
                                   in.itemCode);
    if (!hasValue(item))
        return refuse("P500_001", "UMS10000072");
    // Stays an invalid QVariant when no reason was typed, and is bound as null.
    QVariant reason;
    if (!in.reasonCode.trimmed().isEmpty()) {
        reason = idOfCode(db, QStringLiteral("CWA160"), QStringLiteral("C160_001"), QStringLiteral("C160_002"),
                          in.reasonCode);
        if (!hasValue(reason))
            return refuse("P500_002", "UMS10000074");
    }
    if (in.description.trimmed().isEmpty())
        return refuse("P500_003", "UMS10000250");
    if (in.employeeCode.trimmed().isEmpty())
        return refuse("P500_004", "UMS10000071");
    const QVariant employee = idOfCode(db, QStringLiteral("HRM150"), QStringLiteral("H150_001"),
                                       QStringLiteral("H150_002"), in.employeeCode);
    if (!hasValue(employee))
        return refuse("P500_004", "UMS10000042");
    // Only zero is refused, so a negative amount passes.
    const std::optional<ck::Money> amount = ck::Money::parse(in.amountText.trimmed());
    if (!amount || amount->isZero())
        return refuse("P500_006", "UMS10000240");
    // Settled before the structure lookup, so the check and the stored row use the same day. With
    // structures of 1 January and 1 March, a transaction of 15 February is checked against the
    // January one.
    const QDate date = in.date.isValid() ? in.date : QDate::currentDate();
    // The item must be in the structure in force on the date, selected or not.
    if (!db.exists(QStringLiteral("select 1 from PAY510B inner join PAY510A on P510A_001=P510B_001 "
                                  "where P510B_002=? and P510A_002=? and P510A_004=(select max(P510A_004) "
                                  "from PAY510A where P510A_002=? and P510A_004<=?)"),
                   {item, employee, employee, date}))
        return refuse("P500_001", "UMS10000234");

    // Opened only once the input has passed; the refusals below return without reaching the
    // commit.
    ck::Transaction t(db);
    if (in.id == 0) {
        out.id = db.insert(QStringLiteral("insert into PAY500 (P500_001,P500_002,P500_003,P500_004,P500_005,P500_006,"
                                          "P500_007) values (?,?,?,?,?,?,0)"),
                           {item, reason, in.description.trimmed(), employee, date, amount->toValue()},
                           QStringLiteral("P500_008"));
    } else {
        // Asked first because the row count of the update alone could not tell an approved
        // transaction from a deleted one.
        if (const QString refusal = transactionEditRefusal(db, in.id); !refusal.isEmpty())
            return refuse("P500_001", refusal == kApprovedTransaction ? "UMS10000248" : "CKD00001003");
        // The approval is checked in the statement too: a concurrent approval wins.
        if (db.exec(QStringLiteral("update PAY500 set P500_001=?,P500_002=?,P500_003=?,P500_004=?,P500_005=?,P500_006=? "
                                   "where P500_008=? and P500_007=0"),
                    {item, reason, in.description.trimmed(), employee, date, amount->toValue(), in.id})
            != 1)
            return refuse("P500_001", "UMS10000248");
        out.id = in.id;
    }
    t.commit();
    return out;
}

QString deleteTransaction(ck::Connection &db, qint64 id)
{
    if (const QString refusal = transactionEditRefusal(db, id); !refusal.isEmpty())
        return refusal;
    // No row deleted means the transaction was approved or removed after the check above; reading
    // it again tells which.
    if (db.exec(QStringLiteral("delete from PAY500 where P500_008=? and P500_007=0"), {id}) != 1)
        return transactionEditRefusal(db, id).isEmpty() ? kTransactionGone : transactionEditRefusal(db, id);
    return QString();
}

ck::SqlFragment transactionListQuery(qint64 item, const QDate &first, const QDate &last)
{
    // The item's conditions belong to the join, not to the where clause: a transaction whose item
    // fails them is still listed, with an empty code and name.
    ck::SqlFragment q{QStringLiteral("select PAY500.*,P150_002,P150_003,C160_002,C160_003,H150_002,H150_003 from PAY500 "
                                     "left join PAY150 on P150_001=P500_001 and P150_004=0 and P150_008=1 "
                                     "left join CWA160 on C160_001=P500_002 left join HRM150 on H150_001=P500_004 "
                                     "where P500_005>=? and P500_005<=?"),
                      {first, last}};
    if (item != 0)
        q.append({QStringLiteral("and P500_001=?"), {item}});
    q.append(ck::employeeScope(QStringLiteral("P500_004")), QStringLiteral(" and "));
    // Must come last, after the conditions. P500_008 settles the order of transactions of the same
    // day and employee.
    q.append({QStringLiteral("order by P500_005,H150_002,P500_008"), {}});
    return q;
}

BatchResult addTransactionBatch(ck::Connection &db, const TransactionBatch &b)
{
    BatchResult out;
    if (b.item == 0) {
        out.textId = QStringLiteral("UMS10000073");
        return out;
    }
    QString from = b.fromCode, to = b.toCode;
    fillCodeBounds(db, from, to);
    // Compared after filling: from "E99" with an empty upper bound and "E02" as the largest code
    // is refused too.
    if (from > to) {
        out.textId = QStringLiteral("UMS10000076");
        return out;
    }
    if (b.start > b.end) {
        out.textId = QStringLiteral("UMS10000044");
        return out;
    }
    const QString text = b.amountText.trimmed();
    if (text.isEmpty() || text == QLatin1String("0")) {
        out.textId = QStringLiteral("UMS10000252");
        return out;
    }
    // Text such as "12.5" fails the conversion, while "00" passes it and is caught by the zero
    // test below.
    bool whole = false;
    const qint64 amount = text.toLongLong(&whole);
    if (!whole) {
        out.textId = QStringLiteral("UMS10000251");
        return out;
    }
    if (amount == 0) {
        out.textId = QStringLiteral("UMS10000252");
        return out;
    }
    ck::SqlFragment where = codeRangeCondition(from, to);
    if (b.department != 0)
        where.append({QStringLiteral("H150_005=?"), {b.department}}, QStringLiteral(" and "));
    // The name and the employees are read inside the transaction that writes the rows.
    ck::Transaction t(db);
    const QVariant name = db.value(QStringLiteral("select P150_003 from PAY150 where P150_001=?"), {b.item});
    const QVariantList employees =
        db.column(QStringLiteral("select H150_001 from HRM150 where ") + where.sql + QStringLiteral(" order by H150_002"),
                  where.params);
    // Both ends count: 1 to 3 March is 2 days apart and gives 3. Since start is not after end, the
    // divisor used below is at least 1.
    const int days = int(b.start.daysTo(b.end)) + 1;
    const ck::Money money = ck::Money::whole(amount);
    // Row r is split into employee and day. With 3 days, row 4 is employee 4 / 3 = 1, the second,
    // on day 4 % 3 = 1, the day after start.
    db.copyRows(QStringLiteral("PAY500"),
                {QStringLiteral("P500_001"), QStringLiteral("P500_002"), QStringLiteral("P500_003"), QStringLiteral("P500_004"),
                 QStringLiteral("P500_005"), QStringLiteral("P500_006"), QStringLiteral("P500_007")},
                int(employees.size()) * days, [&](int r, QVariant *v) {
                    v[0] = b.item;
                    // A batch row has no reason.
                    v[1] = QVariant();
                    v[2] = name;
                    v[3] = employees.at(r / days);
                    v[4] = b.start.addDays(r % days);
                    v[5] = money.toValue();
                    // Starts unapproved, like a transaction entered singly.
                    v[6] = 0;
                });
    t.commit();
    out.rows = int(employees.size()) * days;
    return out;
}

QString approveTransactions(ck::Connection &db, const TransactionApproval &a, int *changed)
{
    QString from = a.fromCode, to = a.toCode;
    fillCodeBounds(db, from, to);
    if (from > to)
        return QStringLiteral("UMS10000076");
    if (a.start > a.end)
        return QStringLiteral("UMS10000044");
    ck::SqlFragment who = codeRangeCondition(from, to);
    if (a.department != 0)
        who.append({QStringLiteral("H150_005=?"), {a.department}}, QStringLiteral(" and "));
    // The values must follow the order of the placeholders: flag, dates, item, then the employee
    // condition. The upper date is the day after the end and exclusive, so a value on the last day
    // with a time of day still counts.
    QVariantList params{a.approve, a.start, a.end.addDays(1)};
    QString sql = QStringLiteral("update PAY500 set P500_007=? where P500_005>=? and P500_005<?");
    if (a.item != 0) {
        sql += QStringLiteral(" and P500_001=?");
        params << a.item;
    }
    // The employee conditions are on HRM150, so they are tied to each transaction through
    // H150_001=P500_004.
    sql += QStringLiteral(" and exists (select 1 from HRM150 where H150_001=P500_004 and ") + who.sql + QLatin1Char(')');
    params += who.params;
    // The current flag is not part of the condition, so rows already in the wanted state are
    // matched as well.
    const int n = db.exec(sql, params);
    // Written only after the update has run; a refusal leaves the caller's variable untouched.
    if (changed)
        *changed = n;
    return QString();
}

} // namespace pay
