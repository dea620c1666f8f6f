// Cshcomm: the running balances of the fund accounts.
//
// An entry of CSH500 is its account, date and serial (C500_001, C500_003,
// C500_004). The account's entries in (date, serial) order make its book:
// the opening entry (bill type 0, serial 0, on the opening date) holds the
// opening balance C550_008 as its balance; every further entry's balance
// C500_014 is the previous balance plus its amount for direction 0 (money
// in) and minus it for direction 1 (money out). Amounts are exact
// (ck::Money); sums are taken exactly on both engines.
//
// Dates compare as days: a range's start day and end day are both inside it,
// whatever time of day an entry carries.
//
// Every routine runs on the connection it is given and throws ck::DbError on
// a database failure. The writes (ReCalcBalance) belong inside the caller's
// transaction, so a balance is never left half rebuilt.
#pragma once

#include "corekit/base/Money.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <optional>

namespace ck {
class Connection;
class Cursor;
}

namespace csh {

// A position in an account's book.
struct EntryPos
{
    QDateTime date;
    int serial = 0;
};

// What GetAccAmount computes.
enum class AmountKind {
    BroughtForward = 1,   // opening balance + signed movements before the start day
    Income = 2,           // money in of the range (the opening entry not counted)
    Expense = 3,          // money out of the range
};

// The balance brought forward (whatever the opening date), the income or the
// expense of `account` for the days `start` to `end`.
ck::Money GetAccAmount(ck::Connection &db, qint64 account, const QDate &start, const QDate &end, AmountKind kind);
// The balance after the account's last entry on or before the day `date`;
// the opening balance when no entry lies on or before it.
ck::Money GetAccBalance(ck::Connection &db, qint64 account, const QDate &date);
// The account's entry just before (date, serial); none when it is the first.
std::optional<EntryPos> GetPriorRecord(ck::Connection &db, qint64 account, const QDateTime &date, int serial);

// Locks the fund accounts `accounts` (CSH550 rows) for the caller's
// transaction, in ascending id order whatever the order given: every writer
// of a book takes its account first, so two writers of one book queue
// rather than deadlock on its entries. PostgreSQL only; an SQLite writer
// already holds the whole file from BEGIN IMMEDIATE.
void lockAccounts(ck::Connection &db, QList<qint64> accounts);

// What a rebuild did.
struct Recalc
{
    int rowsRead = 0;
    int rowsChanged = 0;
    // The first entry from the position on whose balance went below zero and
    // below what it was (a new entry counts as lowered).
    std::optional<QDateTime> firstLoweredBelowZero;
};

// Rebuilds C500_014 of the account's entries at and after (date, serial),
// starting from the stored balance of the entry before that position (the
// opening balance for the opening entry). Writes only balances that change.
Recalc ReCalcBalance(ck::Connection &db, qint64 account, const QDateTime &date, int serial);
// The same from the account's first entry.
Recalc ReCalcAll(ck::Connection &db, qint64 account);

// An entry whose stored balance differs from the one its account's entries
// give.
struct BalanceMismatch
{
    qint64 account = 0;
    EntryPos pos;
    ck::Money stored;
    ck::Money computed;
};
// Recomputes every balance of `account` (0: of every account) without
// writing and lists the entries whose stored balance is wrong.
QList<BalanceMismatch> CheckBalances(ck::Connection &db, qint64 account = 0);

// Reads the values of long result sets fast and exactly: an amount column
// as Money, a date-time column as QDateTime (consecutive equal dates share
// one conversion). For the book, the rebuild and the reports.
class FastRowReader
{
public:
    ck::Money money(const ck::Cursor &cur, int column) const;
    QDateTime dateTime(const ck::Cursor &cur, int column);
    // NULL: none.
    std::optional<qint64> integer(const ck::Cursor &cur, int column) const;

private:
    QByteArray m_lastText;
    QDateTime m_lastDate;
};

// An exact SUM of the amount column `column` (a name from the code) and the
// Money it gives, the same on both engines.
QString exactSumSql(const ck::Connection &db, const QString &column);
ck::Money exactSumValue(const ck::Connection &db, const QVariant &value);

} // namespace csh
