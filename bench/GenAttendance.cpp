/*
 * Writes one month of attendance data into an account set: the period, parameters, formulas,
 * employees, and per employee a card, daily schedules, punches and overtime. Rows are collected by
 * AttendanceBatch into multi-row inserts, one batch object per table. Employees are flushed first
 * and their ids read back, because the other tables refer to them. One seeded generator feeds all
 * random choices, so the order of the draws is part of the result.
 */
#include "GenAttendance.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"

#include <random>
#include <stdexcept>

namespace bench {

namespace {

// Bounds the parameters of one statement: the widest batch here has 9 columns, so 250 rows bind
// 2250 values.
constexpr int kBatchRows = 250;

// Rows of one table, kBatchRows per insert statement.
class AttendanceBatch
{
public:
    AttendanceBatch(ck::Connection &db, const char *head, int columns) : m_db(db), m_head(QString::fromLatin1(head))
    {
        // The tuple of placeholders for one row: 3 columns give "(?,?,?)".
        m_one = QStringLiteral("(") + QStringLiteral("?,").repeated(columns - 1) + QStringLiteral("?)");
    }
    ~AttendanceBatch() = default;

    // The row is flattened into one list, so it must hold exactly as many values as the tuple has
    // placeholders, in the order of the head's columns.
    void add(const QVariantList &row)
    {
        m_values += row;
        if (++m_rows == kBatchRows)
            flush();
    }
    // Must be called after the last add(), since the destructor writes nothing and total() counts
    // flushed rows only.
    void flush()
    {
        if (m_rows == 0)
            return;
        QStringList rows;
        for (int i = 0; i < m_rows; ++i)
            rows << m_one;
        m_db.exec(m_head + QStringLiteral(" values ") + rows.join(QLatin1Char(',')), m_values);
        m_total += m_rows;
        m_rows = 0;
        m_values.clear();
    }
    qint64 total() const { return m_total; }

private:
    ck::Connection &m_db;
    QString m_head;
    QString m_one;
    QVariantList m_values;
    int m_rows = 0;
    qint64 m_total = 0;
};

// Minutes since midnight as a clock time: 465 becomes "07:45".
QString hhmm(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

AttendanceFill fillAttendancePeriod(ck::Connection &db, int employees, int year, int month)
{
    if (db.exists(QStringLiteral("select 1 from HRM150 where H150_002 like 'A%'")))
        throw std::runtime_error("the account set holds generated employees already");
    AttendanceFill fill{year, month, employees, 0, 0};
    const QDate first(year, month, 1);
    const QDate last = first.addMonths(1).addDays(-1);
    // The standard fixes the output of mt19937 but not of its distributions, so the helpers below
    // take plain remainders. Adding or removing a draw changes the rows that follow it.
    std::mt19937 rng(20261217);
    const auto chance = [&](int percent) { return int(rng() % 100) < percent; };
    // Both ends are included: between(0, 3) gives 0, 1, 2 or 3.
    const auto between = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };

    ck::Transaction t(db);
    if (!db.exists(QStringLiteral("select 1 from CWA170 where C170_001=? and C170_002=?"), {year, month})) {
        db.exec(QStringLiteral("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (?,?,?,?,?)"),
                {year, month, first.toString(QStringLiteral("yyyy-MM")), first, last});
        ++fill.rows;
    }
    // The time recorder is the source; the default tolerances.
    const QList<std::pair<const char *, const char *>> params{{"CWA0007", "2154.6.2.2.1123451"},
                                                              {"CWA0006", "8"}, {"PAY0001", "1"},
                                                              {"CWA0001", "5"}, {"CWA0002", "30"},
                                                              {"CWA0003", "30"}, {"CWA0004", "60"}};
    for (const auto &[key, value] : params)
        Commfun::SetSysParams(db, QString::fromLatin1(key), QString::fromLatin1(value));
    const QList<std::pair<const char *, const char *>> formulas{
        {"WORKH", "Days * Hours - [03] / 60"},
        {"LATEPEN", "IIf([01] > 30, [01] * 2, [01]) + [02]"},
        {"OTPAY", "Round(Trans('05') * 1.5 + [WORKH] / 100, 2)"}};
    // On an empty table max() is null and reads as 0, so the formulas are numbered from 1;
    // otherwise they follow the last item.
    int order = db.value(QStringLiteral("select max(C150_007) from CWA150")).toInt();
    for (const auto &[code, text] : formulas) {
        db.exec(QStringLiteral("insert into CWA150 (C150_002,C150_003,C150_004,C150_005,C150_006,C150_007,C150_008) "
                               "values (?,?,1,1,?,?,1)"),
                {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(text), ++order});
        ++fill.rows;
    }

    AttendanceBatch staff(db, "insert into HRM150 (H150_002,H150_003,H150_005,H150_012)", 4);
    for (int e = 1; e <= employees; ++e)
        staff.add({QStringLiteral("A%1").arg(e, 5, 10, QLatin1Char('0')), QStringLiteral("Staff %1").arg(e),
                   1 + e % 10, 1});
    // The ids are assigned by the database, so the employees must be written before the select
    // below can find them.
    staff.flush();
    QList<qint64> ids;
    for (const QVariant &id : db.column(QStringLiteral("select H150_001 from HRM150 where H150_002 like 'A%' "
                                                       "order by H150_002")))
        ids.append(id.toLongLong());

    AttendanceBatch cards(db, "insert into CWA130 (C130_001,C130_002,C130_003)", 3);
    AttendanceBatch schedules(db, "insert into CWA120 (C120_001,C120_002,C120_003,C120_004,C120_005,C120_006,"
                                  "C120_007,C120_008,C120_009)", 9);
    AttendanceBatch punches(db, "insert into CWA510 (C510_001,C510_002,C510_003,C510_004,C510_005)", 5);
    AttendanceBatch transactions(db, "insert into CWA500 (C500_001,C500_003,C500_004,C500_005,C500_008,C500_009,"
                                     "C500_010)", 7);
    const QString in = QStringLiteral("I");
    const QString out = QStringLiteral("O");
    for (int n = 0; n < ids.size(); ++n) {
        const qint64 id = ids.at(n);
        const QString card = QStringLiteral("K%1").arg(n + 1, 7, 10, QLatin1Char('0'));
        cards.add({card, id, first.addDays(-30)});
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            schedules.add({id, 0, day, QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("13:00"),
                           QStringLiteral("17:00"), QStringLiteral("00:00"), QStringLiteral("00:00")});
            // An absent day keeps its schedule row and merely gets no punches.
            if (chance(2))
                continue;   // absent
            // Minutes since midnight: in 07:45 to 08:04, out 12:00 to 12:10, in 12:50 to 13:04,
            // out 17:00 to 17:30. A braced list is evaluated left to right, which keeps the order
            // of the draws fixed.
            std::vector<std::pair<int, const QString *>> day4{{between(465, 484), &in},
                                                              {between(720, 730), &out},
                                                              {between(770, 784), &in},
                                                              {between(1020, 1050), &out}};
            if (chance(10))
                day4[0].first = between(486, 560);   // late
            if (chance(5))
                day4[3].first = between(960, 1014);  // early leave
            // Comes after the late and early changes, which address the first and last punch by
            // index; erasing earlier would shift them.
            if (chance(3))
                day4.erase(day4.begin() + between(0, 3));   // a punch missing
            for (const auto &[minute, mark] : day4)
                punches.add({card, day, hhmm(minute), *mark, minute});
        }
        // Four overtime rows per employee, each of 1 to 3 on some day of the period, the last day
        // included.
        for (int k = 0; k < 4; ++k)
            transactions.add({5, QStringLiteral("overtime"), id, first.addDays(between(0, int(first.daysTo(last)))),
                              double(between(1, 3)), 1, 1});
    }
    // Writes the incomplete last batches; the totals below would miss them otherwise.
    for (AttendanceBatch *b : {&cards, &schedules, &punches, &transactions})
        b->flush();
    fill.punches = punches.total();
    fill.rows += staff.total() + cards.total() + schedules.total() + punches.total() + transactions.total();
    t.commit();
    return fill;
}

} // namespace bench
