/*
 * Keeps the running balance stored with each cash entry and answers sums and balances for a
 * period. An account's book is its CSH500 rows ordered by date and serial (C500_003, C500_004);
 * C500_014 holds the balance after each row, and the opening balance comes from CSH550.
 * ReCalcBalance rebuilds that column from a position on, in one SQL statement on a server and
 * otherwise through cshWalk and cshWriteBalances. CheckBalances takes the same walk but only
 * reports differences, and GetAccBalance relies on the stored values being up to date.
 */
#include "Cshcomm.h"

#include "corekit/base/Connection.h"
#include "corekit/base/CursorValues.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace csh {

namespace {

bool cshIsServer(const ck::Connection &db)
{
    return db.kind() == ck::DbKind::Server;
}

// Gives the bounds of half-open date ranges. An end of 31 January is passed as the day after, so
// "< 1 February 00:00" still takes in entries at any time on the 31st.
QDateTime cshDayStart(const QDate &day)
{
    return day.startOfDay();
}

// The signed amount of a row: in adds, out subtracts, anything else nothing.
ck::Money cshSigned(const QVariant &amount, const QVariant &direction)
{
    const ck::Money m = ck::Money::fromValue(amount);
    // Tested before toInt, which turns null into 0 and would count the row as money in.
    if (direction.isNull())
        return {};
    switch (direction.toInt()) {
    case 0:
        return m;
    case 1:
        return -m;
    default:
        return {};
    }
}

ck::Money cshOpeningBalance(ck::Connection &db, qint64 account)
{
    return ck::Money::fromValue(db.value(QStringLiteral("select C550_008 from CSH550 where C550_001=?"), {account}));
}

// Writes new balances, a few hundred rows per statement: one UPDATE per row
// would make a long book's rebuild a long wait on a server.
void cshWriteBalances(ck::Connection &db, qint64 account, const QList<std::pair<EntryPos, ck::Money>> &rows)
{
    // With three parameters a row and the account, a full statement binds 1201. A list of 900 rows
    // goes out as 400, 400 and 100.
    constexpr int kChunk = 400;
    const bool server = cshIsServer(db);
    // A bare placeholder in a VALUES list has no column to take its type from, so the server gets
    // explicit casts.
    const QString tuple = server ? QStringLiteral("(cast(? as timestamp),cast(? as integer),cast(? as numeric(19,4)))")
                                 : QStringLiteral("(?,?,?)");
    for (qsizetype from = 0; from < rows.size(); from += kChunk) {
        const qsizetype n = std::min<qsizetype>(kChunk, rows.size() - from);
        QStringList tuples;
        QVariantList params;
        params.reserve(n * 3 + 1);
        for (qsizetype i = from; i < from + n; ++i) {
            tuples << tuple;
            params << rows[i].first.date << rows[i].first.serial << rows[i].second.toValue();
        }
        // Bound last because its placeholder stands after the VALUES list in the statement.
        params << account;
        db.exec(QStringLiteral("update CSH500 set C500_014=v.column3 from (values %1) as v "
                               "where C500_001=? and C500_003=v.column1 and C500_004=v.column2")
                    .arg(tuples.join(QLatin1Char(','))),
                params);
    }
}

// Walks the account's rows from a position on, computing each balance from
// `balance`; calls `row` for each with the stored and the computed balance.
template<class Fn>
int cshWalk(ck::Connection &db, qint64 account, const std::optional<EntryPos> &from, ck::Money balance,
            const ck::Money &opening, Fn &&row)
{
    QString sql = QStringLiteral("select C500_002,C500_003,C500_004,C500_007,C500_008,C500_014 from CSH500 "
                                 "where C500_001=?");
    QVariantList params{account};
    // The start position itself is included: later dates, or the same date with an equal or higher
    // serial. Without a position the whole book is read.
    if (from) {
        sql += QStringLiteral(" and (C500_003>? or (C500_003=? and C500_004>=?))");
        params << from->date << from->date << from->serial;
    }
    sql += QStringLiteral(" order by C500_003,C500_004");
    auto cur = db.select(sql, params);
    // Kept outside the loop so that its remembered date carries over from row to row.
    FastRowReader read;
    int n = 0;
    while (cur->next()) {
        ++n;
        // A type 0 row sets the balance to the opening balance instead of adding its own amount.
        // With an opening of 100, then 50 in and 30 out, the balances are 100, 150 and 120. A null
        // type becomes -1, so it is not taken for the opening row.
        if (read.integer(*cur, 0).value_or(-1) == 0) {
            balance = opening;
        } else {
            // An empty direction equals neither 0 nor 1, so such a row leaves the balance as it
            // was.
            const std::optional<qint64> direction = read.integer(*cur, 4);
            if (direction == 0)
                balance += read.money(*cur, 3);
            else if (direction == 1)
                balance -= read.money(*cur, 3);
        }
        // Null stays apart from a stored zero, so callers can tell a row without a balance from
        // one whose balance is 0.
        const std::optional<ck::Money> stored =
            cur->raw(5).kind == ck::RawValue::Null ? std::nullopt : std::optional(read.money(*cur, 5));
        row(EntryPos{read.dateTime(*cur, 1), int(read.integer(*cur, 2).value_or(0))}, stored, balance);
    }
    return n;
}

} // namespace

ck::Money FastRowReader::money(const ck::Cursor &cur, int column) const
{
    return ck::rawMoney(cur, column);
}

QDateTime FastRowReader::dateTime(const ck::Cursor &cur, int column)
{
    const ck::RawValue raw = cur.raw(column);
    if (raw.kind != ck::RawValue::Text)
        return cur.value(column).toDateTime();
    const QByteArrayView text(raw.text, raw.size);
    // In a walk ordered by date, rows of the same date follow each other, so the date is converted
    // only when its text changes. The text is copied below because the view does not own its
    // bytes.
    if (text == m_lastText)
        return m_lastDate;
    m_lastText = text.toByteArray();
    m_lastDate = cur.value(column).toDateTime();
    return m_lastDate;
}

std::optional<qint64> FastRowReader::integer(const ck::Cursor &cur, int column) const
{
    // Null is returned as nullopt because a plain conversion would give 0, which is a real type
    // and a real direction here.
    const ck::RawValue raw = cur.raw(column);
    if (raw.kind == ck::RawValue::Null)
        return std::nullopt;
    if (raw.kind == ck::RawValue::Integer)
        return raw.integer;
    return cur.value(column).toLongLong();
}

// Read the result with exactSumValue on the same connection, as the form of the sum depends on the
// database. The column name becomes part of the SQL text, so pass a fixed name.
QString exactSumSql(const ck::Connection &db, const QString &column)
{
    // SQLite sums REALs in double; ten-thousandths as integers add exactly.
    return cshIsServer(db) ? QStringLiteral("cast(sum(%1) as varchar)").arg(column)
                           : QStringLiteral("sum(cast(round(%1*10000) as integer))").arg(column);
}

ck::Money exactSumValue(const ck::Connection &db, const QVariant &value)
{
    // A sum over no rows is null and counts as zero.
    if (value.isNull() || !value.isValid())
        return {};
    if (cshIsServer(db))
        return ck::Money::fromValue(value.toString());
    // Undoes the scaling of exactSumSql: 12.34 is summed as 123400 and comes back as 12.34.
    return ck::Money::fromUnits(value.toLongLong());
}

ck::Money GetAccAmount(ck::Connection &db, qint64 account, const QDate &start, const QDate &end, AmountKind kind)
{
    const QString sum = exactSumSql(db, QStringLiteral("C500_007"));
    // Ignores `end`. Type 0 rows are left out because the opening balance is already in the total
    // and would count twice. An opening of 100 with 50 in and 30 out before `start` gives 120.
    if (kind == AmountKind::BroughtForward) {
        ck::Money total = cshOpeningBalance(db, account);
        auto cur = db.select(QStringLiteral("select C500_008,%1 from CSH500 where C500_001=? and C500_002<>0 "
                                            "and C500_003<? group by C500_008")
                                 .arg(sum),
                             {account, cshDayStart(start)});
        while (cur->next())
            total += cshSigned(exactSumValue(db, cur->value(1)).toValue(), cur->value(0));
        return total;
    }
    // Both days of the period count. The sum carries no sign for the direction, so expenses of 30
    // come back as 30, not -30.
    const int direction = kind == AmountKind::Income ? 0 : 1;
    return exactSumValue(db, db.value(QStringLiteral("select %1 from CSH500 where C500_001=? and C500_002<>0 "
                                                     "and C500_008=? and C500_003>=? and C500_003<?")
                                          .arg(sum),
                                      {account, direction, cshDayStart(start), cshDayStart(end.addDays(1))}));
}

ck::Money GetAccBalance(ck::Connection &db, qint64 account, const QDate &date)
{
    // The latest row up to the end of `date` already holds the balance; with no such row the
    // opening balance applies.
    const QVariantList row = db.row(QStringLiteral("select C500_014 from CSH500 where C500_001=? and C500_003<? "
                                                   "order by C500_003 desc,C500_004 desc limit 1"),
                                    {account, cshDayStart(date.addDays(1))});
    if (row.isEmpty())
        return cshOpeningBalance(db, account);
    return ck::Money::fromValue(row.at(0));
}

// Looks strictly before the given position, which need not exist as a row itself.
std::optional<EntryPos> GetPriorRecord(ck::Connection &db, qint64 account, const QDateTime &date, int serial)
{
    const QVariantList row =
        db.row(QStringLiteral("select C500_003,C500_004 from CSH500 where C500_001=? "
                              "and (C500_003<? or (C500_003=? and C500_004<?)) "
                              "order by C500_003 desc,C500_004 desc limit 1"),
               {account, date, date, serial});
    if (row.isEmpty())
        return std::nullopt;
    return EntryPos{row.at(0).toDateTime(), int(row.at(1).toLongLong())};
}

void lockAccounts(ck::Connection &db, QList<qint64> accounts)
{
    if (!cshIsServer(db))
        return;
    // One fixed order keeps two transactions from each waiting for the other: callers passing 7,3
    // and 3,7 both lock 3 first. The row locks last until the transaction ends, so the caller must
    // have one open.
    std::sort(accounts.begin(), accounts.end());
    accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
    // One statement per account: the order of the locks is the order here.
    for (const qint64 account : std::as_const(accounts))
        db.exec(QStringLiteral("select C550_001 from CSH550 where C550_001=? for update"), {account});
}

// Trusts the stored balance just before the position, so the position must be no later than the
// earliest change. For an entry moved from the 20th to the 5th, start at the 5th.
Recalc ReCalcBalance(ck::Connection &db, qint64 account, const QDateTime &date, int serial)
{
    const ck::Money opening = cshOpeningBalance(db, account);
    ck::Money balance;
    const QVariantList prior =
        db.row(QStringLiteral("select C500_014 from CSH500 where C500_001=? "
                              "and (C500_003<? or (C500_003=? and C500_004<?)) "
                              "order by C500_003 desc,C500_004 desc limit 1"),
               {account, date, date, serial});
    // With no earlier row the walk starts at zero and takes up the opening balance at the type 0
    // row. The server statement starts from the opening balance and counts that row as 0, so both
    // agree when it comes first.
    if (!prior.isEmpty())
        balance = ck::Money::fromValue(prior.at(0));

    // firstLoweredBelowZero is the date of the first row that is now negative and either had no
    // balance or had a higher one. A change from 20 to -5 or from -5 to -10 counts; one from -10
    // to -5 does not.
    Recalc result;
    // In the statement, s computes the new balances beside the old ones and u updates only rows
    // that differ. "is distinct from" also catches rows whose balance is still null.
    if (cshIsServer(db)) {
        // The server sums numerics exactly: one statement rebuilds the rest
        // of the book instead of sending every balance back and forth.
        const QVariantList r = db.row(
            QStringLiteral(
                "with s as (select C500_003 as d, C500_014 as old, C500_004 as n, "
                "cast(? as numeric(19,4)) + sum(case when C500_002=0 then 0 when C500_008=0 then C500_007 "
                "when C500_008=1 then -C500_007 else 0 end) over (order by C500_003, C500_004 "
                "rows between unbounded preceding and current row) as bal "
                "from CSH500 where C500_001=? and (C500_003>? or (C500_003=? and C500_004>=?))), "
                "u as (update CSH500 t set C500_014=s.bal from s where t.C500_001=? and t.C500_003=s.d "
                "and t.C500_004=s.n and t.C500_014 is distinct from s.bal returning s.d, s.old, s.bal) "
                "select (select count(*) from s), (select count(*) from u), "
                "(select min(d) from u where bal<0 and (old is null or bal<old))"),
            {(prior.isEmpty() ? opening : balance).toValue(), account, date, date, serial, account});
        result.rowsRead = r.value(0).toInt();
        result.rowsChanged = r.value(1).toInt();
        if (r.value(2).isValid() && !r.value(2).isNull())
            result.firstLoweredBelowZero = r.value(2).toDateTime();
        return result;
    }
    QList<std::pair<EntryPos, ck::Money>> changed;
    result.rowsRead = cshWalk(db, account, EntryPos{date, serial}, balance, opening,
                              [&](const EntryPos &pos, const std::optional<ck::Money> &stored, const ck::Money &computed) {
                                  const bool isNew = !stored;
                                  const ck::Money old = stored.value_or(ck::Money());
                                  if (!result.firstLoweredBelowZero && computed.isNegative() &&
                                      (isNew || computed < old))
                                      result.firstLoweredBelowZero = pos.date;
                                  // A row without a stored balance is written even when the
                                  // computed one is 0, which a plain comparison with the default
                                  // of 0 would miss.
                                  if (isNew || old != computed)
                                      changed.append({pos, computed});
                              });
    result.rowsChanged = int(changed.size());
    // Written only after the walk has ended, so no row is updated while the cursor still reads the
    // same table.
    cshWriteBalances(db, account, changed);
    return result;
}

Recalc ReCalcAll(ck::Connection &db, qint64 account)
{
    // The year 1 lies before real entry dates, so no earlier row is found and the whole book is
    // rebuilt.
    return ReCalcBalance(db, account, QDate(1, 1, 1).startOfDay(), 0);
}

QList<BalanceMismatch> CheckBalances(ck::Connection &db, qint64 account)
{
    QList<BalanceMismatch> out;
    // Account 0 stands for every account that has entries.
    const QVariantList accounts =
        account != 0 ? QVariantList{account}
                     : db.column(QStringLiteral("select distinct C500_001 from CSH500 order by C500_001"));
    for (const QVariant &a : accounts) {
        const qint64 id = a.toLongLong();
        cshWalk(db, id, std::nullopt, ck::Money(), cshOpeningBalance(db, id),
                [&](const EntryPos &pos, const std::optional<ck::Money> &stored, const ck::Money &computed) {
                    // A missing balance is reported as a mismatch with 0 as its stored value, even
                    // where the computed balance is 0 too.
                    if (!stored || *stored != computed)
                        out.append(BalanceMismatch{id, pos, stored.value_or(ck::Money()), computed});
                });
    }
    return out;
}

} // namespace csh
