/*
 * Writes a complete payroll data set in dependency order: parameters and period, department,
 * salary items, a template category, employees, their structures with lines, and transactions.
 * Single rows go in directly and return their new id where later rows need it; bulk rows pass
 * through PayRowWriter, which gathers them into multi-row inserts. Ids of bulk rows are read back
 * by query, so a writer must be flushed before its table is read. One random generator serves the
 * whole run, so the order of the draws is part of the result.
 */
#include "GenPay.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Money.h"

#include <QtCore/QDate>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

namespace bench {

namespace {

// Multi-row inserts of one table, `width` values a row.
class PayRowWriter
{
public:
    // Builds the placeholder group once: a width of 4 gives "(?,?,?,?)". Each row passed to add()
    // must hold exactly that many values; nothing checks it.
    PayRowWriter(ck::Connection &db, QString head, int width) : m_db(db), m_head(std::move(head))
    {
        QStringList marks;
        for (int i = 0; i < width; ++i)
            marks << QStringLiteral("?");
        m_tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // Does not flush: rows still pending when a writer goes out of scope are lost, so each use
    // ends with flush().
    ~PayRowWriter() = default;

    void add(const QVariantList &values)
    {
        m_params += values;
        // Limits one statement to 400 rows, which is 2,400 bound values for the widest table here.
        if (++m_pending == 400)
            flush();
        ++rows;
    }
    void flush()
    {
        // Without rows the statement would end after "values", which is not valid SQL. This
        // happens when the row count is a multiple of 400.
        if (m_pending == 0)
            return;
        QStringList tuples;
        for (int i = 0; i < m_pending; ++i)
            tuples << m_tuple;
        m_db.exec(m_head + QStringLiteral(" values ") + tuples.join(QLatin1Char(',')), m_params);
        m_params.clear();
        m_pending = 0;
    }
    long long rows = 0;

private:
    ck::Connection &m_db;
    QString m_head;
    QString m_tuple;
    int m_pending = 0;
    QVariantList m_params;
};

// Item 1 gives BASIC, 2 gives T02, 10 gives T10 and 11 gives F11. The formulas refer to items by
// these codes.
QString payItemCode(int item)
{
    if (item == 1)
        return QStringLiteral("BASIC");
    return (item <= 10 ? QStringLiteral("T%1") : QStringLiteral("F%1")).arg(item, 2, 10, QLatin1Char('0'));
}

} // namespace

PayrollFill fillPayroll(ck::Connection &db, int employees, int items)
{
    // At least 11 items, so that there is one formula after BASIC and the nine transaction items.
    PayrollFill out{2025, 6, employees, std::max(items, 11), 0};
    items = out.items;
    const QDate first(2025, 6, 1), last(2025, 6, 30);
    QRandomGenerator rng(20261217);
    ck::Transaction t(db);
    // Deletes before inserting, so a value the set already has is replaced.
    const auto param = [&](const char *key, const char *value) {
        db.exec(QStringLiteral("delete from SYS000 where S000_001=?"), {QLatin1String(key)});
        db.exec(QStringLiteral("insert into SYS000 (S000_001,S000_002) values (?,?)"),
                {QLatin1String(key), QLatin1String(value)});
    };
    param("CWA0006", "8");
    param("PAY0001", "1");
    param("PAY0006", "N");
    db.exec(QStringLiteral("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (?,?,?,?,?)"),
            {out.year, out.number, QStringLiteral("2025-06"), first, last});
    const qint64 department = db.insert(QStringLiteral("insert into HRM100 (H100_002) values ('Payroll bench')"), {},
                                        QStringLiteral("H100_001"));

    // Items: BASIC from the structure, T02..T10 from transactions, then
    // formulas, each reading the one before it, a transaction item and the
    // run's arguments; every fifth a deduction.
    QList<qint64> itemIds;
    for (int i = 1; i <= items; ++i) {
        QString formula;
        int type = 1;
        // For i = 11 the formula reads [T10] and, as 2 + 11 % 9 = 4, [T04]; for i = 12 it reads
        // [F11] and [T05]. The second reference stays within 2 to 10, so it is always a
        // transaction item.
        if (i == 1)
            formula = QStringLiteral("Base");
        else if (i <= 10)
            type = 0;
        else
            formula = QStringLiteral("Round([%1] * 0.9 + [%2] + Days / Hours, 2)")
                          .arg(payItemCode(i - 1), payItemCode(2 + i % 9));
        itemIds << db.insert(QStringLiteral("insert into PAY150 (P150_002,P150_003,P150_004,P150_006,P150_007,P150_009) "
                                            "values (?,?,?,?,?,?)"),
                             {payItemCode(i), QStringLiteral("Item %1").arg(i), type, formula, i, i % 5 == 0 ? 1 : 0},
                             QStringLiteral("P150_001"));
    }
    const qint64 category = db.insert(QStringLiteral("insert into PAY160A (P160A_002,P160A_003) values ('BENCH','Bench')"),
                                      {}, QStringLiteral("P160A_001"));
    PayRowWriter templateRows(db, QStringLiteral("insert into PAY160B (P160B_001,P160B_002,P160B_003,P160B_004)"), 4);
    for (qint64 item : std::as_const(itemIds))
        templateRows.add({category, item, 0, 1});
    templateRows.flush();

    // Ids come from the engine (a later insert must not meet them), read
    // back by the department and the category.
    PayRowWriter staff(db, QStringLiteral("insert into HRM150 (H150_002,H150_003,H150_005,H150_012,H150_020)"), 5);
    // The zero padding makes the text order of the codes match the order of creation up to 999,999
    // employees; the query below sorts by it.
    for (int e = 0; e < employees; ++e)
        staff.add({QStringLiteral("P%1").arg(e + 1, 6, 10, QLatin1Char('0')), QStringLiteral("Employee %1").arg(e + 1),
                   department, 1, 1});
    staff.flush();
    const QVariantList staffIds =
        db.column(QStringLiteral("select H150_001 from HRM150 where H150_005=? order by H150_002"), {department});

    PayRowWriter headers(db, QStringLiteral("insert into PAY510A (P510A_002,P510A_003,P510A_004)"), 3);
    for (const QVariant &employee : staffIds)
        headers.add({employee, category, QDate(2025, 1, 1)});
    headers.flush();
    // The category was created in this run, so the query finds only the structures just written.
    const QVariantList structureIds =
        db.column(QStringLiteral("select P510A_001 from PAY510A where P510A_003=? order by P510A_001"), {category});
    PayRowWriter lines(db, QStringLiteral("insert into PAY510B (P510B_001,P510B_002,P510B_003,P510B_004)"), 4);
    // Only the BASIC line, at index 0, carries an amount, from 3000 to 11999; the others hold 0.
    // 1,000 employees with 50 items make 50,000 lines.
    for (const QVariant &structure : structureIds)
        for (int i = 0; i < items; ++i)
            lines.add({structure, itemIds.at(i), ck::Money::whole(i == 0 ? 3000 + rng.bounded(9000) : 0).toValue(), 1});
    lines.flush();

    PayRowWriter trans(db, QStringLiteral("insert into PAY500 (P500_001,P500_003,P500_004,P500_005,P500_006,P500_007)"), 6);
    // Indexes 1 to 9 are items T02 to T10, and day offsets 0 to 29 stay within June. One employee
    // may draw the same item more than once.
    for (const QVariant &employee : staffIds)
        for (int k = 0; k < 5; ++k)
            trans.add({itemIds.at(1 + rng.bounded(9)), QStringLiteral("Bench"), employee,
                       first.addDays(rng.bounded(30)), ck::Money::fromUnits(rng.bounded(1, 50'000) * 100).toValue(),
                       rng.bounded(2)});
    trans.flush();
    t.commit();
    out.rows = templateRows.rows + staff.rows + headers.rows + lines.rows + trans.rows + items + 2;
    return out;
}

} // namespace bench
