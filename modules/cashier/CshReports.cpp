/*
 * Reads cash entries from the database and turns them into rows for the ledger, the cash book, the
 * periodic reports and the analysis trees. The periodic path runs from readMovements and
 * broughtForward into bucketMovements, which relies on the date order of the query. The tree path
 * runs from readTreeInputs, called once per period on the same list, into buildTree together with
 * the tree from loadMasterTree. The two building functions touch no database and keep no state
 * between calls. Date ranges are queried half open, up to the start of the day after the last.
 */
#include "CshReports.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Rights.h"

#include <QtCore/QSet>

namespace csh {

namespace {

// Adds one placeholder per account and its id to the parameters in the same step, so marks and
// values stay in line. The caller must append later parameters in the order their marks follow in
// the statement.
QString cshIdList(const QList<Account> &accounts, QVariantList &params)
{
    QStringList marks;
    for (const Account &a : accounts) {
        marks << QStringLiteral("?");
        params << a.id;
    }
    return marks.join(QLatin1Char(','));
}

// The condition that keeps the entries of the user's accounts.
QString cshScopeCondition(const User &user, QVariantList &params)
{
    const ck::SqlFragment scope = ck::fundAccountScope(QStringLiteral("A.C500_001"), user.id, user.super);
    params += scope.params;
    return QStringLiteral(" and ") + scope.sql;
}

// The period a date falls into, as a comparable key.
qint64 cshPeriodKey(Period period, const QDate &date, const QDate &from, const QDate &to)
{
    // Keys need only differ between periods and agree within one. December 2024 gives 2024*12+12 =
    // 24300 and January 2025 gives 24301; the fourth quarter of 2024 gives 8099 and the next one
    // 8100. A week is keyed by its first day after the cut to the range.
    switch (period) {
    case Period::Day:
        return date.toJulianDay();
    case Period::Week:
        return weekOf(date, from, to).first.toJulianDay();
    case Period::Month:
        return date.year() * 12 + date.month();
    case Period::Quarter:
        return date.year() * 4 + (date.month() - 1) / 3;
    case Period::Year:
        return date.year();
    }
    return 0;
}

} // namespace

QList<LedgerRow> ledgerRows(ck::Connection &db, const User &user, const QDate &from, const QDate &to)
{
    QList<LedgerRow> out;
    for (const Account &a : userAccounts(db, user)) {
        // An empty name may belong to an existing currency without a name, so only then is the
        // currency table asked. The account is skipped when the currency row itself is absent.
        if (a.currencyName.isEmpty() && !db.exists(QStringLiteral("select 1 from GLD100 where G100_001=?"), {a.currency}))
            continue;
        LedgerRow r{a.id, a.currencyName, a.name};
        r.broughtForward = GetAccAmount(db, a.id, from, to, AmountKind::BroughtForward);
        r.income = GetAccAmount(db, a.id, from, to, AmountKind::Income);
        r.expense = GetAccAmount(db, a.id, from, to, AmountKind::Expense);
        // Derived from the three figures rather than read, so the row adds up: 100 brought
        // forward, 50 in and 30 out close at 120.
        r.closing = r.broughtForward + r.income - r.expense;
        out << r;
    }
    return out;
}

QList<BalanceRow> balanceRows(ck::Connection &db, const User &user, const QDate &date)
{
    QList<BalanceRow> out;
    for (const Account &a : userAccounts(db, user)) {
        // The same test as in ledgerRows, so both lists show the same accounts.
        if (a.currencyName.isEmpty() && !db.exists(QStringLiteral("select 1 from GLD100 where G100_001=?"), {a.currency}))
            continue;
        out << BalanceRow{a.id, a.name, a.currencyName, GetAccBalance(db, a.id, date)};
    }
    return out;
}

QList<BookRow> bookRows(ck::Connection &db, qint64 account, const QDate &from, const QDate &to)
{
    QList<BookRow> out;
    // The upper bound is the start of the day after the last one, so an entry at any time of that
    // last day is included.
    auto cur = db.select(QStringLiteral("select C500_003,C500_004,C500_009,C500_007,C500_008,C500_014 from CSH500 "
                                        "where C500_002<>0 and C500_001=? and C500_003>=? and C500_003<? "
                                        "order by C500_001,C500_003,C500_004"),
                         {account, from.startOfDay(), to.addDays(1).startOfDay()});
    if (const int hint = cur->sizeHint(); hint > 0)
        out.reserve(hint);
    FastRowReader read;
    while (cur->next()) {
        BookRow r;
        r.date = read.dateTime(*cur, 0);
        r.serial = int(read.integer(*cur, 1).value_or(0));
        // A UTF-8 character takes at most 4 bytes, so 240 bytes hold at least 60 characters. If
        // the cut splits a character, the damaged end lies beyond the 60 kept, and a long memo is
        // not decoded in full.
        const ck::RawValue memo = cur->raw(2);
        if (memo.kind == ck::RawValue::Text)
            r.memo = QString::fromUtf8(memo.text, std::min<qsizetype>(memo.size, 240)).left(60);
        // An empty optional equals neither 0 nor 1, so an entry without a direction leaves both
        // amounts unset.
        const std::optional<qint64> direction = read.integer(*cur, 4);
        if (direction == 0)
            r.income = read.money(*cur, 3);
        else if (direction == 1)
            r.expense = read.money(*cur, 3);
        r.balance = read.money(*cur, 5);
        out << r;
    }
    return out;
}

Book readBook(ck::Connection &db, qint64 account, const QDate &from, const QDate &to)
{
    Book book;
    book.broughtForward = GetAccAmount(db, account, from, to, AmountKind::BroughtForward);
    book.rows = bookRows(db, account, from, to);
    // Totals come from the rows just read, so they match what the book lists; rows with neither
    // amount add nothing.
    for (const BookRow &r : std::as_const(book.rows)) {
        if (r.income)
            book.income += *r.income;
        if (r.expense)
            book.expense += *r.expense;
    }
    return book;
}

QList<Movement> readMovements(ck::Connection &db, const QList<Account> &accounts, const QDate &from, const QDate &to)
{
    QList<Movement> out;
    // Without accounts the condition would become an empty "in ()", which is not valid standard
    // SQL.
    if (accounts.isEmpty())
        return out;
    QVariantList params;
    const QString ids = cshIdList(accounts, params);
    // The ids are already in the list; the dates must follow because their marks come after the id
    // list in the statement.
    params << from.startOfDay() << to.addDays(1).startOfDay();
    auto cur = db.select(QStringLiteral("select C.G100_003, A.C500_003, A.C500_008, %1 "
                                        "from CSH500 A, CSH550 B, GLD100 C "
                                        "where A.C500_001=B.C550_001 and B.C550_005=C.G100_001 and A.C500_002<>0 "
                                        "and A.C500_001 in (%2) and A.C500_003>=? and A.C500_003<? "
                                        "group by C.G100_003, A.C500_003, A.C500_008 "
                                        "order by C.G100_003, A.C500_003, A.C500_008")
                             .arg(exactSumSql(db, QStringLiteral("A.C500_007")), ids),
                         params);
    // A NULL direction becomes -1, since toInt would turn it into 0 and count the sum as income.
    // The time of day is dropped here, so one day can yield several movements of the same
    // direction.
    while (cur->next())
        out << Movement{cur->value(0).toString(), cur->value(1).toDateTime().date(),
                        cur->value(2).isNull() ? -1 : cur->value(2).toInt(), exactSumValue(db, cur->value(3))};
    return out;
}

CurrencyMoney broughtForward(ck::Connection &db, const QList<Account> &accounts, const QDate &from)
{
    CurrencyMoney out;
    for (const Account &a : accounts) {
        if (a.currencyName.isEmpty())
            continue;
        // The index operator creates the entry even when the amount is zero, so the currency still
        // gets its brought-forward row in bucketMovements.
        out[a.currencyName] += GetAccAmount(db, a.id, from, from, AmountKind::BroughtForward);
    }
    return out;
}

std::pair<QDate, QDate> weekOf(const QDate &date, const QDate &from, const QDate &to)
{
    // Qt numbers Monday 1 to Sunday 7, and the remainder makes Sunday 0. Wednesday 15 May 2024
    // goes back 3 days to the 12th, and its week ends on the 18th; a range starting on the 14th
    // cuts it to the 14th to 18th.
    const QDate sunday = date.addDays(-(date.dayOfWeek() % 7));
    return {std::max(sunday, from), std::min(sunday.addDays(6), to)};
}

QList<PeriodRow> bucketMovements(const QList<Movement> &movements, Period period, const QDate &from, const QDate &to,
                                 const CurrencyMoney &broughtForward)
{
    // Holds pointers into `movements`, which must stay unchanged while the rows are built.
    // Touching each brought-forward currency first gives one without movements its opening row
    // too.
    QMap<QString, QList<const Movement *>> byCurrency;
    for (auto it = broughtForward.cbegin(); it != broughtForward.cend(); ++it)
        byCurrency[it.key()];
    for (const Movement &m : movements)
        byCurrency[m.currency] << &m;

    QList<PeriodRow> out;
    for (auto it = byCurrency.cbegin(); it != byCurrency.cend(); ++it) {
        PeriodRow bf;
        bf.broughtForward = true;
        bf.currency = it.key();
        bf.balance = broughtForward.value(it.key());
        out << bf;
        // Runs on through all periods of the currency and starts afresh with the next one.
        ck::Money balance = bf.balance;
        qint64 openKey = std::numeric_limits<qint64>::min();
        for (const Movement *m : it.value()) {
            const qint64 key = cshPeriodKey(period, m->date, from, to);
            // A row opens when the key changes, so movements must arrive in date order or one
            // period would be split over several rows. The second test keeps the first movement of
            // a currency out of its brought-forward row.
            if (key != openKey || out.last().broughtForward) {
                openKey = key;
                PeriodRow row;
                row.currency = m->currency;
                if (period == Period::Week)
                    std::tie(row.date1, row.date2) = weekOf(m->date, from, to);
                else
                    row.date1 = m->date;
                out << row;
            }
            // Taken only after the append above, which may move the list's storage.
            PeriodRow &row = out.last();
            // A period's last date shows only when its movements span several dates.
            if (period != Period::Week && period != Period::Day && m->date != row.date1)
                row.date2 = m->date;
            // Another direction, such as the -1 for NULL, changes no amount, though its movement
            // can still open a row.
            if (m->direction == 0) {
                row.income += m->amount;
                balance += m->amount;
            } else if (m->direction == 1) {
                row.expense += m->amount;
                balance -= m->amount;
            }
            row.balance = balance;
        }
    }
    return out;
}

// --- analysis trees ------------------------------------------------------------------

MasterTree loadMasterTree(ck::Connection &db, Dimension dimension)
{
    // Holds the whole table, so buildTree can walk up through parents that have no entries of
    // their own. A NULL parent reads as 0 and counts as the top.
    MasterTree out;
    const QString sql = dimension == Dimension::Category
                            ? QStringLiteral("select C140_001,C140_002,C140_004 from CSH140")
                            : QStringLiteral("select C150_001,C150_002,C150_003 from CSH150");
    auto cur = db.select(sql);
    while (cur->next())
        out.insert(cur->value(0).toLongLong(), MasterNode{cur->value(1).toString(), cur->value(2).toLongLong()});
    return out;
}

// Works in three passes: add every input and its root totals, carry each input's amounts up to its
// ancestors, then settle the parents of the inputs. Rows are referred to by index throughout,
// because appending can move them.
QList<TreeRow> buildTree(const QList<TreeInput> &inputs, TreeRoots roots, const MasterTree *master,
                         const TreeTexts &texts)
{
    QList<TreeRow> rows;
    qint64 nextRow = 1;
    struct CurrencyRoots
    {
        // An index of -1 marks a root that the chosen kind of tree does not have.
        qsizetype net = -1, income = -1, expense = -1, total = -1;
    };
    QMap<QString, CurrencyRoots> rootsOf;
    // Nodes of the master tree per currency: (currency, id) -> row index.
    QHash<QPair<QString, qint64>, qsizetype> nodeOf;

    // Ids start at 1 and rise with each append, so 0 stays free to mean the top and an id is
    // always its index plus one.
    const auto addRow = [&](TreeRow r) {
        r.row = nextRow++;
        rows << r;
        return rows.size() - 1;
    };
    // Creates a currency's roots at its first use and returns the stored set afterwards. Net comes
    // first because income and expense take its row id as their parent.
    const auto rootsFor = [&](const QString &currency) -> CurrencyRoots & {
        auto it = rootsOf.find(currency);
        if (it != rootsOf.end())
            return *it;
        CurrencyRoots r;
        if (roots == TreeRoots::IncomeExpense) {
            r.net = addRow(TreeRow{0, 0, TreeRow::Type::Net, currency, -2, 0, 0, texts.net});
            r.income = addRow(TreeRow{0, rows[r.net].row, TreeRow::Type::IncomeRoot, currency, -1, 0, 0, texts.income});
            r.expense = addRow(TreeRow{0, rows[r.net].row, TreeRow::Type::ExpenseRoot, currency, 0, 0, 1, texts.expense});
        } else if (roots == TreeRoots::Total) {
            r.total = addRow(TreeRow{0, 0, TreeRow::Type::TotalRoot, currency, 0, 0, 0, texts.total});
        }
        return *rootsOf.insert(currency, r);
    };
    // Gives the row id of the root for a currency and side, or 0 when the tree has no roots.
    const auto topRowFor = [&](const QString &currency, int side) -> qint64 {
        const CurrencyRoots &r = rootsFor(currency);
        switch (roots) {
        case TreeRoots::IncomeExpense:
            return rows[side == 0 ? r.income : r.expense].row;
        case TreeRoots::Total:
            return rows[r.total].row;
        case TreeRoots::None:
            break;
        }
        return 0;
    };

    // Every input first, with its own amounts only.
    QList<qsizetype> entryRows;
    for (const TreeInput &in : inputs) {
        // Called before the entry is added, so the roots stand ahead of the currency's first
        // entry.
        rootsFor(in.currency);
        TreeRow r{0, 0, TreeRow::Type::Entry, in.currency, in.id, in.kind, in.side, in.name, in.amounts};
        const qsizetype at = addRow(r);
        entryRows << at;
        // The first input of an id in a currency becomes its node and later collects the amounts
        // of its descendants. A second input with the same id, such as the other side of a
        // project, keeps its own row but is not the node.
        if (master && !nodeOf.contains({in.currency, in.id}))
            nodeOf.insert({in.currency, in.id}, at);
        // Root totals add the inputs' own amounts: an ancestor's never counts twice.
        const CurrencyRoots &cr = rootsFor(in.currency);
        // Income of 100 and expense of 30 leave 100 and 30 on their roots and 70 on net. The total
        // root adds amounts as they come, as project expenses already carry a minus sign.
        for (int p = 0; p < 2; ++p) {
            if (roots == TreeRoots::IncomeExpense) {
                rows[in.side == 0 ? cr.income : cr.expense].amounts[p] += in.amounts[p];
                rows[cr.net].amounts[p] += in.side == 0 ? in.amounts[p] : -in.amounts[p];
            } else if (roots == TreeRoots::Total) {
                rows[cr.total].amounts[p] += in.amounts[p];
            }
        }
    }
    // Then each input's amounts go once to each of its ancestors.
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const TreeInput &in = inputs[i];
        int level = 0;
        qint64 parent = master ? in.parent : 0;
        QSet<qint64> seen{in.id};
        QList<qsizetype> chain;   // the ancestors' rows, nearest first
        // Take category 3 under 2 under 1, with inputs of 40 for 3 and 10 for 1. The walk from 3
        // creates row 2 with 40 and lifts row 1 to 50, and the root also holds 50. A parent
        // missing from the master or already seen ends the walk.
        while (parent > 0 && master && master->contains(parent) && !seen.contains(parent)) {
            seen.insert(parent);
            ++level;
            qsizetype at = nodeOf.value({in.currency, parent}, -1);
            if (at < 0) {
                // Appended after all inputs, so an ancestor gets a new row only when it is not an
                // input itself.
                at = addRow(TreeRow{0, 0, TreeRow::Type::Ancestor, in.currency, parent, 0, in.side,
                                    master->value(parent).name, {}});
                nodeOf.insert({in.currency, parent}, at);
            }
            for (int p = 0; p < 2; ++p)
                rows[at].amounts[p] += in.amounts[p];
            chain << at;
            parent = master->value(parent).parent;
        }
        // Hang the input under its nearest ancestor and each ancestor under
        // the next; the farthest under the root. Rows keep their first place.
        const qsizetype entry = entryRows[i];
        const qint64 top = topRowFor(in.currency, in.side);
        if (rows[entry].parentRow == 0)
            rows[entry].parentRow = chain.isEmpty() ? top : rows[chain.first()].row;
        rows[entry].level = level;
        // Levels count down from the input: with 3 at level 2, its ancestor 2 gets level 1 and 1
        // gets level 0. Ancestors that are inputs are skipped, as they are placed in their own
        // turn of the loop.
        for (qsizetype c = 0; c < chain.size(); ++c) {
            TreeRow &a = rows[chain[c]];
            if (a.parentRow == 0 && a.type == TreeRow::Type::Ancestor) {
                a.parentRow = c + 1 < chain.size() ? rows[chain[c + 1]].row : top;
                a.level = level - int(c) - 1;
            }
        }
    }
    // A node of the master tree that is also an input may have been hung
    // under the root before its own parent was known: its parent in the
    // master tree wins when that node exists.
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const qsizetype entry = entryRows[i];
        if (!master || inputs[i].parent <= 0)
            continue;
        // Without a row for the parent, the input keeps the place the second pass gave it. The
        // second test stops a row from becoming its own parent.
        const qsizetype parentAt = nodeOf.value({inputs[i].currency, inputs[i].parent}, -1);
        if (parentAt >= 0 && parentAt != entry)
            rows[entry].parentRow = rows[parentAt].row;
    }
    return rows;
}

void readTreeInputs(ck::Connection &db, const User &user, Dimension dimension, const QDate &from, const QDate &to,
                    int period, int onlySide, QList<TreeInput> &inputs)
{
    // Values must be added in the order of the marks in the condition: the two dates, the side if
    // given, then the account scope.
    QVariantList params{from.startOfDay(), to.addDays(1).startOfDay()};
    QString where = QStringLiteral("A.C500_002<>0 and A.C500_002<>3 and A.C500_003>=? and A.C500_003<?");
    if (onlySide >= 0) {
        where += QStringLiteral(" and A.C500_008=?");
        params << onlySide;
    }
    where += cshScopeCondition(user, params);
    const QString sum = exactSumSql(db, QStringLiteral("A.C500_007"));
    // Per dimension: id, kind, direction, name and parent of a group, the
    // join to its master and the grouping and order after the currency.
    struct DimensionSql
    {
        const char *columns, *join, *group, *order;
    };
    // Counterparties come from two tables whose ids may coincide, so the constant type column
    // joins and groups along with the id. Dimensions without a tree select 0 as parent.
    static const DimensionSql kDimensions[] = {
        // A category's type alone says income or expense; both directions add.
        {"D.C140_001, 0, D.C140_003, D.C140_002, D.C140_004", "join CSH140 D on A.C500_006=D.C140_001",
         "D.C140_001, D.C140_002, D.C140_003, D.C140_004", "D.C140_004, D.C140_001"},
        {"D.O150_001, D.FCustType, A.C500_008, D.O150_003, 0",
         "join (select O150_001, O150_003, 0 as FCustType from ORD150 union all "
         "select H150_001, H150_003, 1 from HRM150) D on A.C500_005=D.O150_001 and A.C500_015=D.FCustType",
         "D.O150_001, D.FCustType, D.O150_003, A.C500_008", "A.C500_008, D.O150_003, D.O150_001"},
        {"D.H100_001, 0, A.C500_008, D.H100_002, 0", "join HRM100 D on A.C500_012=D.H100_001",
         "D.H100_001, D.H100_002, A.C500_008", "A.C500_008, D.H100_002, D.H100_001"},
        {"D.C150_001, 0, A.C500_008, D.C150_002, D.C150_003", "join CSH150 D on A.C500_011=D.C150_001",
         "D.C150_001, D.C150_002, D.C150_003, A.C500_008", "D.C150_003, D.C150_001, A.C500_008"},
    };
    // The enum value is the index, so the entries above must keep the order of Dimension.
    const DimensionSql &d = kDimensions[int(dimension)];
    const QString sql = QStringLiteral("select C.G100_003, %1, %2 from CSH500 A join CSH550 B on A.C500_001=B.C550_001 "
                                       "join GLD100 C on B.C550_005=C.G100_001 %3 where %4 "
                                       "group by C.G100_003, %5 order by C.G100_003, %6")
                            .arg(QLatin1String(d.columns), sum, QLatin1String(d.join), where, QLatin1String(d.group),
                                 QLatin1String(d.order));
    auto cur = db.select(sql, params);
    while (cur->next()) {
        TreeInput in;
        in.currency = cur->value(0).toString();
        in.id = cur->value(1).toLongLong();
        in.kind = cur->value(2).toInt();
        in.side = cur->value(3).toInt() == 0 ? 0 : 1;
        in.name = cur->value(4).toString();
        in.parent = cur->value(5).toLongLong();
        ck::Money amount = exactSumValue(db, cur->value(6));
        // With the sign turned here, a project with 200 in and 50 out adds up to 150 on its total
        // root.
        if (dimension == Dimension::Project && in.side == 1)
            amount = -amount;
        // An earlier call for the other period may have added this key already; then only the
        // amount of this period changes. A key found in one period alone keeps its initial amount
        // in the other.
        auto same = std::find_if(inputs.begin(), inputs.end(), [&](const TreeInput &o) {
            return o.currency == in.currency && o.id == in.id && o.kind == in.kind && o.side == in.side;
        });
        if (same == inputs.end()) {
            in.amounts[period] = amount;
            inputs << in;
        } else {
            same->amounts[period] += amount;
        }
    }
}

std::pair<DateRange, DateRange> comparisonPeriods(int type, const QDate &today)
{
    const QDate month(today.year(), today.month(), 1);
    // The day before the next month's first is the month's last day, whatever its length: February
    // 2024 ends on the 29th.
    const auto monthRange = [](const QDate &first) { return DateRange{first, first.addMonths(1).addDays(-1)}; };
    switch (type) {
    case 1: {
        // Integer division finds the quarter's first month: May gives (5-1)/3*3+1 = 4, so April to
        // June, compared with January to March.
        const QDate quarter(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        return {{quarter, quarter.addMonths(3).addDays(-1)}, {quarter.addMonths(-3), quarter.addDays(-1)}};
    }
    case 2:
        return {{QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)},
                {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)}};
    case 3:
        return {monthRange(month), monthRange(month.addYears(-1))};
    // Type 0 and unknown values land here. Stepping back from the first of the month avoids the
    // shift a 31st would suffer in a shorter month.
    default:
        return {monthRange(month), monthRange(month.addMonths(-1))};
    }
}

std::pair<ck::Money, double> periodChange(const ck::Money &period1, const ck::Money &period2)
{
    // The change stays in Money and only the rate goes through double: from 200 to 250 gives 50
    // and 25 percent. The zero test prevents a division by zero.
    const ck::Money change = period2 - period1;
    return {change, period1.isZero() ? 0.0 : change.toDouble() / period1.toDouble() * 100.0};
}

} // namespace csh
