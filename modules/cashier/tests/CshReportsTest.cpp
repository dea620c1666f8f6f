// The overviews' figures: period buckets as a table, analysis trees that
// roll each sum up once whatever the ids and stop at a parent cycle, and
// per-currency totals and scopes on both engines.
#include "CshFixture.h"

#include "CshReports.h"

#include "corekit/base/Connection.h"

#include <gtest/gtest.h>

using csh::Period;

namespace {

// Direction 0 counts as income and 1 as expense: in the tables below the 10 given with 0 shows as
// +10 and the 4 given with 1 as -4.
csh::Movement mv(const char *currency, QDate date, int direction, const char *amount)
{
    return csh::Movement{QString::fromLatin1(currency), date, direction, cshMoney(amount)};
}

// "CNY 2025-03-04..2025-03-08 +10 -2 =108" per row; brought-forward rows "CNY bf 100".
QStringList describe(const QList<csh::PeriodRow> &rows)
{
    QStringList out;
    for (const csh::PeriodRow &r : rows) {
        // A brought-forward row puts only its currency and balance into the text, so the tests
        // compare nothing else of it.
        if (r.broughtForward) {
            out << r.currency + QStringLiteral(" bf ") + r.balance.toString();
            continue;
        }
        QString dates = r.date1.toString(Qt::ISODate);
        // An invalid date2 marks a row whose movements all fall on one date; the text then has no
        // ".." part.
        if (r.date2.isValid())
            dates += QStringLiteral("..") + r.date2.toString(Qt::ISODate);
        out << QStringLiteral("%1 %2 +%3 -%4 =%5")
                   .arg(r.currency, dates, r.income.toString(), r.expense.toString(), r.balance.toString());
    }
    return out;
}

} // namespace

// All five periods cut the same movements, so the running balance passes through different steps
// but must end at 115 in each: 100 + 10 - 4 = 106, + 5 = 111, - 1 = 110, + 2 = 112, + 3 = 115.
TEST(CshBuckets, PeriodsAsATable)
{
    // The dates sit on the edges where periods differ. 31 March and 1 April share a week but
    // neither a month nor a quarter, and 1 January 2025 lies in a week that began in 2024. The two
    // movements of 3 December must join in one row.
    const QList<csh::Movement> moves = {
        mv("CNY", QDate(2024, 12, 3), 0, "10"),  mv("CNY", QDate(2024, 12, 3), 1, "4"),
        mv("CNY", QDate(2025, 1, 1), 0, "5"),    mv("CNY", QDate(2025, 3, 31), 1, "1"),
        mv("CNY", QDate(2025, 4, 1), 0, "2"),    mv("CNY", QDate(2025, 12, 30), 0, "3"),
    };
    // The range starts on a Sunday, so the first week stays whole, and ends on a Wednesday, which
    // cuts the week of 28 December after four days.
    const QDate from(2024, 12, 1), to(2025, 12, 31);
    const csh::CurrencyMoney bf{{"CNY", cshMoney("100")}};
    // Week rows carry the limits of the week itself, even with one movement in it. The longer
    // periods carry the first and last movement dates instead: the year row ends at 2025-12-30,
    // not at 12-31.
    struct Case
    {
        Period period;
        QStringList rows;
    } cases[] = {
        {Period::Day,
         {"CNY bf 100", "CNY 2024-12-03 +10 -4 =106", "CNY 2025-01-01 +5 -0 =111", "CNY 2025-03-31 +0 -1 =110",
          "CNY 2025-04-01 +2 -0 =112", "CNY 2025-12-30 +3 -0 =115"}},
        // Weeks run Sunday to Saturday; the last is cut at the range's end.
        {Period::Week,
         {"CNY bf 100", "CNY 2024-12-01..2024-12-07 +10 -4 =106", "CNY 2024-12-29..2025-01-04 +5 -0 =111",
          "CNY 2025-03-30..2025-04-05 +2 -1 =112", "CNY 2025-12-28..2025-12-31 +3 -0 =115"}},
        // One date only (income and expense on it): no second date.
        {Period::Month,
         {"CNY bf 100", "CNY 2024-12-03 +10 -4 =106", "CNY 2025-01-01 +5 -0 =111", "CNY 2025-03-31 +0 -1 =110",
          "CNY 2025-04-01 +2 -0 =112", "CNY 2025-12-30 +3 -0 =115"}},
        {Period::Quarter,
         {"CNY bf 100", "CNY 2024-12-03 +10 -4 =106", "CNY 2025-01-01..2025-03-31 +5 -1 =110",
          "CNY 2025-04-01 +2 -0 =112", "CNY 2025-12-30 +3 -0 =115"}},
        {Period::Year, {"CNY bf 100", "CNY 2024-12-03 +10 -4 =106", "CNY 2025-01-01..2025-12-30 +10 -1 =115"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.period));
        EXPECT_EQ(describe(csh::bucketMovements(moves, c.period, from, to, bf)), c.rows);
    }
    // A range from a Wednesday to the next Tuesday: two weeks, both cut.
    EXPECT_EQ(csh::weekOf(QDate(2025, 3, 5), QDate(2025, 3, 5), QDate(2025, 3, 11)),
              std::pair(QDate(2025, 3, 5), QDate(2025, 3, 8)));
    // 11 March is a Tuesday. Its week begins on Sunday the 9th, inside the range, and would run to
    // the 15th, so only the end is cut.
    EXPECT_EQ(csh::weekOf(QDate(2025, 3, 11), QDate(2025, 3, 5), QDate(2025, 3, 11)),
              std::pair(QDate(2025, 3, 9), QDate(2025, 3, 11)));
}

// A currency with money brought forward but no movement still gets its row, as EUR does here. The
// rows come grouped by currency in the order CNY, EUR, USD, and the USD payment lowers the USD
// balance alone: 5 - 2 = 3.
TEST(CshBuckets, EachCurrencyKeepsItsOwnRunningBalance)
{
    const QList<csh::Movement> moves = {mv("CNY", QDate(2025, 3, 1), 0, "10"), mv("USD", QDate(2025, 3, 1), 1, "2")};
    const csh::CurrencyMoney bf{{"CNY", cshMoney("100")}, {"USD", cshMoney("5")}, {"EUR", cshMoney("1")}};
    EXPECT_EQ(describe(csh::bucketMovements(moves, Period::Month, QDate(2025, 1, 1), QDate(2025, 12, 31), bf)),
              QStringList({"CNY bf 100", "CNY 2025-03-01 +10 -0 =110", "EUR bf 1", "USD bf 5",
                           "USD 2025-03-01 +0 -2 =3"}));
}

namespace {

// Side 0 ends up under the "In" root and side 1 under "Out". The second amount is that of a second
// period and stays 0 unless a test compares two. The name built from the id matches the one the
// tests give the master tree.
csh::TreeInput in(const char *currency, qint64 id, qint64 parent, int side, const char *amount,
                  const char *amount2 = "0")
{
    csh::TreeInput t;
    t.currency = QString::fromLatin1(currency);
    t.id = id;
    t.parent = parent;
    t.side = side;
    t.name = QStringLiteral("C%1").arg(id);
    t.amounts = {cshMoney(amount), cshMoney(amount2)};
    return t;
}

// "CNY C5 12 L1 under C3" per row, roots by their texts.
QStringList describeTree(const QList<csh::TreeRow> &rows)
{
    // The names are gathered in a pass of their own because a child may stand before its parent in
    // the rows, as C3 does before C9.
    QHash<qint64, QString> names;
    for (const csh::TreeRow &r : rows)
        names.insert(r.row, r.name);
    QStringList out;
    for (const csh::TreeRow &r : rows) {
        // The level needs its own arg() call, since the form with several arguments takes strings
        // only.
        QString s = QStringLiteral("%1 %2 %3 L%4").arg(r.currency, r.name, r.amounts[0].toString()).arg(r.level);
        // The second amount is shown only when it is not zero, which keeps the one-period
        // expectations short.
        if (!r.amounts[1].isZero())
            s += QStringLiteral(" /") + r.amounts[1].toString();
        // A parentRow of 0 marks a row at the top, so 0 cannot be the number of a real row.
        if (r.parentRow != 0)
            s += QStringLiteral(" under ") + names.value(r.parentRow);
        out << s;
    }
    return out;
}

} // namespace

TEST(CshTrees, EachSumReachesEachAncestorOnceWhateverTheIds)
{
    // 1 <- 9 <- 3 (a child's id below its parent's), entries on 9 and 3.
    csh::MasterTree master{{1, {"C1", 0}}, {9, {"C9", 1}}, {3, {"C3", 9}}, {7, {"C7", 0}}};
    const csh::TreeTexts texts{"Net", "In", "Out", "All"};
    // C3 comes before its parent C9, and C1 has no entry at all, so it can only come from the
    // master tree. A roll-up that relied on the order of input or ids would add the 5 twice or
    // lose it.
    const QList<csh::TreeRow> rows = csh::buildTree({in("CNY", 3, 9, 0, "5"), in("CNY", 9, 1, 0, "2"),
                                                     in("CNY", 7, 0, 1, "4")},
                                                    csh::TreeRoots::IncomeExpense, &master, texts);
    // C9 holds 2 + 5 = 7 and C1 the same 7; In is 7, Out 4 and Net 7 - 4 = 3. The roots come
    // first, then the rows with input, then the ancestors added for them. Levels count from the
    // topmost master entry, so C1 under In is still L0.
    EXPECT_EQ(describeTree(rows), QStringList({"CNY Net 3 L0", "CNY In 7 L0 under Net", "CNY Out 4 L0 under Net",
                                               "CNY C3 5 L2 under C9", "CNY C9 7 L1 under C1",
                                               "CNY C7 4 L0 under Out", "CNY C1 7 L0 under In"}));
}

TEST(CshTrees, AParentCycleEndsTheWalk)
{
    csh::MasterTree master{{4, {"C4", 5}}, {5, {"C5", 6}}, {6, {"C6", 4}}};
    const QList<csh::TreeRow> rows =
        csh::buildTree({in("CNY", 4, 5, 0, "1")}, csh::TreeRoots::None, &master, {});
    // From 4 the walk goes to 5 and 6, whose parent 4 was already met. C6 thus becomes the top at
    // level 0, and each of the three gets the 1 once instead of the sum circling without end.
    EXPECT_EQ(describeTree(rows), QStringList({"CNY C4 1 L2 under C5", "CNY C5 1 L1 under C6", "CNY C6 1 L0"}));
}

TEST(CshTrees, CurrenciesGetTheirOwnRootsAndAncestors)
{
    csh::MasterTree master{{1, {"C1", 0}}, {2, {"C2", 1}}, {3, {"C3", 1}}};
    // C1 is the parent in both currencies, yet Yuan and Dollar sums must not meet in it: it
    // appears once with 10 and once with 1. With no income, Net is the negated expense, -10 and
    // -20 for the two periods.
    const QList<csh::TreeRow> rows = csh::buildTree({in("CNY", 2, 1, 1, "10", "20"), in("USD", 3, 1, 1, "1")},
                                                    csh::TreeRoots::IncomeExpense, &master, {"Net", "In", "Out", ""});
    EXPECT_EQ(describeTree(rows),
              QStringList({"CNY Net -10 L0 /-20", "CNY In 0 L0 under Net", "CNY Out 10 L0 /20 under Net",
                           "CNY C2 10 L1 /20 under C1", "USD Net -1 L0", "USD In 0 L0 under Net",
                           "USD Out 1 L0 under Net", "USD C3 1 L1 under C1", "CNY C1 10 L0 /20 under Out",
                           "USD C1 1 L0 under Out"}));
}

class CshReports : public CshTest
{
};

TEST_P(CshReports, LedgerEnquiryAndAnalysesKeepToTheUsersAccounts)
{
    add(m_a, csh::Income, QDate(2025, 3, 2), "10");
    csh::EntryInput paid = input(m_u, csh::Payment, QDate(2025, 3, 2), "3");
    paid.category = m_expenseCat;
    paid.project = m_project;
    // The payment of 3 would take the Dollar account below zero, which is refused unless this
    // switch is "Y", so it must be set before the save.
    setParam("CSH0001", "Y");
    ASSERT_TRUE(csh::saveEntry(conn(), super(), paid).ok());
    csh::EntryInput got = input(m_b, csh::Income, QDate(2025, 3, 3), "7");
    got.category = m_incomeCat;
    got.project = m_project;
    got.counterparty = m_partner;
    ASSERT_TRUE(csh::saveEntry(conn(), super(), got).ok());
    transfer(m_a, m_b, QDate(2025, 3, 4), "1");

    const QList<csh::LedgerRow> ledger = csh::ledgerRows(conn(), super(), QDate(2025, 3, 1), QDate(2025, 3, 31));
    ASSERT_EQ(ledger.size(), 3);
    // 1000 opening + 10 income - 1 transferred to B = 1009.
    EXPECT_EQ(ledger[0].closing, cshMoney("1009"));
    // The ledger counts a transfer as income of the receiving account: 7 + 1 = 8. The analyses
    // further down leave it out.
    EXPECT_EQ(ledger[1].income, cshMoney("8"));
    EXPECT_EQ(ledger[2].currency, "Dollar");
    EXPECT_EQ(ledger[2].closing, cshMoney("-3"));

    const int clerk = ck::test::addUser(conn(), "clerk");
    // The scope row grants the clerk account B alone; the 1 in S500C_004 is the grant.
    conn().exec("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004) values (?,?,'ACC',1)", {clerk, m_b});
    const csh::User user{clerk, false};
    const QList<csh::BalanceRow> balances = csh::balanceRows(conn(), user, QDate(2025, 3, 31));
    ASSERT_EQ(balances.size(), 1);
    // 500 opening + 7 income + 1 transferred in.
    EXPECT_EQ(balances[0].balance, cshMoney("508"));
    EXPECT_EQ(csh::ledgerRows(conn(), user, QDate(2025, 3, 1), QDate(2025, 3, 31)).size(), 1);

    // Transfers never count; the clerk sees only B's income.
    QList<csh::TreeInput> inputs;
    csh::readTreeInputs(conn(), super(), csh::Dimension::Project, QDate(2025, 3, 1), QDate(2025, 3, 31), 0, -1, inputs);
    // Both entries name the same project, but sums of different currencies stay apart, hence two
    // inputs. In the project analysis a payment counts as negative. The 10 booked to A is not part
    // of the 7.
    ASSERT_EQ(inputs.size(), 2);
    EXPECT_EQ(inputs[0].amounts[0], cshMoney("-3"));   // Dollar before Yuan
    EXPECT_EQ(inputs[1].amounts[0], cshMoney("7"));
    // readTreeInputs adds to the list it is given, so results of the last call must be cleared
    // before an unrelated one.
    inputs.clear();
    csh::readTreeInputs(conn(), user, csh::Dimension::Category, QDate(2025, 3, 1), QDate(2025, 3, 31), 0, -1, inputs);
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0].amounts[0], cshMoney("7"));
    // The second period merges into the same entries.
    csh::readTreeInputs(conn(), user, csh::Dimension::Category, QDate(2025, 3, 3), QDate(2025, 3, 3), 1, -1, inputs);
    // The argument before the -1 chooses the slot in amounts: the first call filled slot 0, this
    // one slot 1 of the same input. A second list entry here would mean the periods were not
    // matched.
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0].amounts[1], cshMoney("7"));
    inputs.clear();
    csh::readTreeInputs(conn(), super(), csh::Dimension::Counterparty, QDate(2025, 3, 1), QDate(2025, 3, 31), 0, -1,
                        inputs);
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0].name, "Partner");

    // One account list serves both the movements and the amounts brought forward, and both use 1
    // March as their start. With different lists or dates the running balance would miss or double
    // an amount.
    const QList<csh::Account> accounts = csh::userAccounts(conn(), super());
    const QList<csh::PeriodRow> rows = csh::bucketMovements(
        csh::readMovements(conn(), accounts, QDate(2025, 3, 1), QDate(2025, 3, 31)), Period::Month, QDate(2025, 3, 1),
        QDate(2025, 3, 31), csh::broughtForward(conn(), accounts, QDate(2025, 3, 1)));
    // Each of the two currencies has a brought-forward row followed by its March row, which is why
    // the balances are checked at 1 and 3.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1].balance, cshMoney("-3"));     // Dollar
    EXPECT_EQ(rows[3].balance, cshMoney("1517"));   // Yuan: 1500 + 10 + 7, the transfer in and out
}

VE_INSTANTIATE_DB_TEST(CshReports);

TEST(CshComparison, PeriodsAndChange)
{
    const QDate today(2025, 5, 20);
    // The stated return type turns the sum into a QString even where Qt is set to build strings
    // lazily with the + operator.
    const auto range = [](const csh::DateRange &r) -> QString {
        return r.from.toString(Qt::ISODate) + QStringLiteral("..") + r.to.toString(Qt::ISODate);
    };
    // One row per comparison type, with the current period first: month against last month,
    // quarter against last quarter, year against last year, and month against the same month a
    // year before.
    const char *expected[][2] = {{"2025-05-01..2025-05-31", "2025-04-01..2025-04-30"},
                                 {"2025-04-01..2025-06-30", "2025-01-01..2025-03-31"},
                                 {"2025-01-01..2025-12-31", "2024-01-01..2024-12-31"},
                                 {"2025-05-01..2025-05-31", "2024-05-01..2024-05-31"}};
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        const auto [p1, p2] = csh::comparisonPeriods(type, today);
        EXPECT_EQ(range(p1), expected[type][0]);
        EXPECT_EQ(range(p2), expected[type][1]);
    }
    // The quarter before the first one lies in the previous year, so the step back has to change
    // the year as well.
    EXPECT_EQ(csh::comparisonPeriods(1, QDate(2025, 2, 28)).second.from, QDate(2024, 10, 1));
    // The change is the second amount less the first, and the percentage is taken of the first: 50
    // / 200 = 25. A first amount of zero has no percentage, and the last case expects 0.0 for it.
    EXPECT_EQ(csh::periodChange(cshMoney("200"), cshMoney("250")), std::pair(cshMoney("50"), 25.0));
    EXPECT_EQ(csh::periodChange(cshMoney("200"), cshMoney("0")), std::pair(cshMoney("-200"), -100.0));
    EXPECT_EQ(csh::periodChange(cshMoney("0"), cshMoney("7")), std::pair(cshMoney("7"), 0.0));
}
