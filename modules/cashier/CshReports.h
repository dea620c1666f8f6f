// The figures of the cashier's overviews, apart from any widget: the ledger
// and the balance enquiry over the user's accounts, the periodic fund
// reports (one bucketing of movements into days, weeks, months, quarters or
// years) and the analyses' trees (categories, counterparties, departments,
// projects; one or two periods).
//
// Amounts of different currencies are never added together: running
// balances, totals and tree roots are kept per currency.
#pragma once

#include "CshRules.h"

#include "corekit/core/Format.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>

namespace csh {

// Money per currency name, in name order: the totals of lists that span
// accounts of several currencies, never added across currencies.
using CurrencyMoney = QMap<QString, ck::Money>;
using CurrencyTotals = CurrencyMoney;

// An amount as footers and totals show it: two decimals, grouped.
inline QString amountText(const ck::Money &amount)
{
    return ck::formatFloat(QStringLiteral(",0.00"), amount);
}
// "CNY 1,234.50; USD 10.00"; a single currency shows its amount only.
inline QString currencyTotalsText(const CurrencyTotals &totals)
{
    if (totals.size() <= 1)
        return amountText(totals.isEmpty() ? ck::Money() : totals.first());
    QStringList parts;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        parts << it.key() + QLatin1Char(' ') + amountText(it.value());
    return parts.join(QStringLiteral("; "));
}

// --- ledger and balance enquiry -------------------------------------------------------

struct LedgerRow
{
    qint64 account = 0;
    QString currency;
    QString name;
    ck::Money broughtForward, income, expense, closing;
};
// One row per account of the user whose currency exists, in account order.
QList<LedgerRow> ledgerRows(ck::Connection &db, const User &user, const QDate &from, const QDate &to);

struct BalanceRow
{
    qint64 account = 0;
    QString name;
    QString currency;
    ck::Money balance;
};
// The balance of each of the user's accounts at the end of `date`.
QList<BalanceRow> balanceRows(ck::Connection &db, const User &user, const QDate &date);

// --- cash book -------------------------------------------------------------------------

// One row of an account's book: an entry with its income or expense (by
// direction; neither for another direction) and the stored balance after it.
struct BookRow
{
    QDateTime date;
    int serial = 0;
    QString memo;
    std::optional<ck::Money> income, expense;
    ck::Money balance;
};
// The account's entries from `from` to `to` (days, both included), the
// opening entry left out, in (date, serial) order.
QList<BookRow> bookRows(ck::Connection &db, qint64 account, const QDate &from, const QDate &to);

// The cash book of an account: the balance brought forward, the entries,
// and the income and expense of the range (the entries' own amounts).
struct Book
{
    ck::Money broughtForward, income, expense;
    QList<BookRow> rows;
};
Book readBook(ck::Connection &db, qint64 account, const QDate &from, const QDate &to);

// --- periodic fund reports ---------------------------------------------------------------

enum class Period { Day, Week, Month, Quarter, Year };

// The movements of one currency, day and direction.
struct Movement
{
    QString currency;
    QDate date;
    int direction = 0;
    ck::Money amount;
};

// The movements of `accounts` from `from` to `to` (days, both included),
// the opening entries left out, ordered by currency, date and direction.
QList<Movement> readMovements(ck::Connection &db, const QList<Account> &accounts, const QDate &from, const QDate &to);
// The balance brought forward at `from` per currency of `accounts`.
CurrencyMoney broughtForward(ck::Connection &db, const QList<Account> &accounts, const QDate &from);

struct PeriodRow
{
    bool broughtForward = false;   // the currency's first row
    QString currency;
    QDate date1;                   // the day; a week's first day; a period's first movement
    QDate date2;                   // a week's last day; a period's last movement, empty when all on one date
    ck::Money income, expense;
    ck::Money balance;             // the currency's running balance after the row
};

// The first day of the week (Sunday to Saturday) holding `date`, and its
// last day, cut to the range.
std::pair<QDate, QDate> weekOf(const QDate &date, const QDate &from, const QDate &to);

// Per currency in name order: its brought-forward row, then one row per
// period with movements, in date order, with the running balance.
QList<PeriodRow> bucketMovements(const QList<Movement> &movements, Period period, const QDate &from, const QDate &to,
                                 const CurrencyMoney &broughtForward);

// --- analysis trees ----------------------------------------------------------------------

enum class Dimension { Category, Counterparty, Department, Project };

// One sum of the query of a dimension: a category, counterparty, department
// or project of a currency, in one of two periods.
struct TreeInput
{
    QString currency;
    qint64 id = 0;
    int kind = 0;               // counterparties: 0 partner, 1 employee
    int side = 0;               // 0 income (money in), 1 expense (money out)
    QString name;
    qint64 parent = 0;          // categories and projects: the parent in their tree, 0 at the top
    std::array<ck::Money, 2> amounts{};
};

// One row of a built tree. Row ids are unique in the tree; parentRow 0 is the top.
struct TreeRow
{
    enum class Type { Net, IncomeRoot, ExpenseRoot, TotalRoot, Entry, Ancestor };
    qint64 row = 0;
    qint64 parentRow = 0;
    Type type = Type::Entry;
    QString currency;
    qint64 id = 0;
    int kind = 0;
    int side = 0;
    QString name;
    std::array<ck::Money, 2> amounts{};
    int level = 0;              // ancestor categories or projects above it
};

// A master tree (CSH140 or CSH150): id -> name and parent.
struct MasterNode
{
    QString name;
    qint64 parent = 0;
};
using MasterTree = QHash<qint64, MasterNode>;
MasterTree loadMasterTree(ck::Connection &db, Dimension dimension);

struct TreeTexts
{
    QString net, income, expense, total;
};

enum class TreeRoots {
    None,            // the sources and uses of funds: categories alone
    IncomeExpense,   // net, income and expense per currency
    Total,           // projects: one total per currency, money out negative
};

// Builds the tree: per currency its roots, each input as an entry under its
// parent (or its root), and each ancestor of an input from `master` (may be
// null: no tree) created once per currency and given each input's amounts
// exactly once, whatever the order of ids, a parent cycle ending the walk.
QList<TreeRow> buildTree(const QList<TreeInput> &inputs, TreeRoots roots, const MasterTree *master,
                         const TreeTexts &texts);

// The sums of a dimension over `from` to `to` in the accounts of `user`
// into the amounts' `period`, merged into `inputs` (same currency, id, kind
// and side). Opening entries and transfers never count. `onlySide` (0 or 1) keeps one direction
// (categories of the sources and uses of funds), -1 both. Project sums of
// money out are negative.
void readTreeInputs(ck::Connection &db, const User &user, Dimension dimension, const QDate &from, const QDate &to, int period,
                    int onlySide, QList<TreeInput> &inputs);

// --- two-period comparison -------------------------------------------------------------

struct DateRange
{
    QDate from, to;
};
// The two ranges of a comparison type on `today`: 0 this month and last
// month, 1 this quarter and last quarter, 2 this year and last year, 3 this
// month and the same month a year before.
std::pair<DateRange, DateRange> comparisonPeriods(int type, const QDate &today);
// The change from period 1 to period 2 and its rate against period 1 in
// percent (0 when period 1 is 0).
std::pair<ck::Money, double> periodChange(const ck::Money &period1, const ck::Money &period2);

} // namespace csh
