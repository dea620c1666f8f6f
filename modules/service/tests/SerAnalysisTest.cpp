// The figures of the call analyses on small fixtures, both engines. The
// fixture's tree: Hardware > Printers > Laser, Software at the top.
#include "SerFixture.h"

#include "SerAnalysis.h"

#include <gtest/gtest.h>

using namespace ser;

namespace {

// The position is the stored call type: S500_006 = 2 is listed as "Mail".
const QStringList kTypes{"Phone", "Fax", "Mail", "Other"};

// One expected row, found by name; the percentage is compared with a small tolerance.
struct CountExpected
{
    QString name;
    qint64 total;
    qint64 finished;
    double percent;
};

} // namespace

TEST(SerAnalysisRules, RoundsHalvesToTheEvenNeighbour)
{
    const struct
    {
        qint64 numerator, denominator, rounded;
    } cases[] = {{575, 100, 6}, {250, 100, 2}, {350, 100, 4}, {249, 100, 2}, {251, 100, 3},
                 {5, 2, 2},     {7, 2, 4},     {1000, 7, 143}, {0, 3, 0},   {-5, 2, -2}, {-7, 2, -4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.numerator << "/" << c.denominator);
        EXPECT_EQ(roundHalfEven(c.numerator, c.denominator), c.rounded);
    }
}

// Receipt and finish are counted by their own dates, so the fixture has calls with only one of the
// two inside the range.
class SerAnalysisTest : public SerTest
{
protected:
    // Calls of March 2026 (the range), state 12 is the finished state:
    //   C1 Laser     03-05        finished 03-06             phone
    //   C2 Laser     03-31 18:00  open                       phone
    //   C3 Software  02-20        finished 03-02             e-mail (finished only)
    //   C4 Hardware  03-10        finished 04-02 (after)     phone
    //   C5 Printers  03-15        state 5                    phone
    void addMarchCalls()
    {
        addCall("C1", 12, m_leaf, QDate(2026, 3, 5));
        addCall("C2", 1, m_leaf, QDate(2026, 3, 31));
        addCall("C3", 12, m_other, QDate(2026, 2, 20));
        addCall("C4", 12, m_top, QDate(2026, 3, 10));
        addCall("C5", 5, m_middle, QDate(2026, 3, 15));
        finish("C1", QDate(2026, 3, 6));
        finish("C3", QDate(2026, 3, 2));
        finish("C4", QDate(2026, 4, 2));
        // Late on the last day, so a range that ended at midnight of its start would lose this
        // call.
        conn().exec("update SER500 set S500_007=? where S500_001='C2'", {QDateTime(QDate(2026, 3, 31), QTime(18, 0))});
        conn().exec("update SER500 set S500_006=2 where S500_001='C3'");
    }
    void finish(const QString &call, const QDate &day)
    {
        conn().exec("update SER500 set S500_026=? where S500_001=?", {day.startOfDay(), call});
    }
    // Equal sizes together with a match for each expected name rule out extra rows, without fixing
    // the order. A failed assertion leaves only this helper, and the calling test goes on.
    static void expectCounts(const CallCountResult &r, const QList<CountExpected> &expected)
    {
        ASSERT_EQ(r.rows.size(), expected.size());
        for (const CountExpected &e : expected) {
            SCOPED_TRACE(e.name.toStdString());
            const auto it = std::find_if(r.rows.begin(), r.rows.end(), [&](const CallCountRow &row) { return row.name == e.name; });
            ASSERT_NE(it, r.rows.end());
            EXPECT_EQ(it->total, e.total);
            EXPECT_EQ(it->finished, e.finished);
            EXPECT_NEAR(it->percent, e.percent, 0.005);
        }
    }
};

// Laser has C1 and C2, Printers adds C5 and Hardware adds C4, giving 2, 3 and 4. Only C1 counts as
// finished in that branch, because C4 was finished in April.
TEST_P(SerAnalysisTest, CountsRollUpTheTreeAndTotalEachCallOnce)
{
    addMarchCalls();
    const CallCountResult r = countCalls(conn(), CallGrouping::Category, QDate(2026, 3, 1), QDate(2026, 3, 31), kTypes);
    // A finished-only category: 0 % under the tree's rule.
    expectCounts(r, {{"Laser", 2, 1, 50.0}, {"Printers", 3, 1, 33.333}, {"Hardware", 4, 1, 25.0}, {"Software", 0, 1, 0.0}});
    // The grand total counts C1, C2, C4 and C5 once each; the finished ones are C1 and C3,
    // although C3 was received in February.
    EXPECT_EQ(r.grandTotal, 4);
    EXPECT_EQ(r.grandFinished, 2);
    // A top category has parent 0, and the others point to the category directly above.
    for (const CallCountRow &row : r.rows)
        EXPECT_EQ(row.parent, row.name == "Laser" ? m_middle : row.name == "Printers" ? m_top : 0) << row.name.toStdString();
}

TEST_P(SerAnalysisTest, CountsByCallTypeAndProductClassAreFlat)
{
    addMarchCalls();
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    const CallCountResult byType = countCalls(conn(), CallGrouping::CallType, from, to, kTypes);
    // The finished-only type: 100 % in a flat list.
    expectCounts(byType, {{"Phone", 4, 1, 25.0}, {"Mail", 0, 1, 100.0}});
    // In a flat list each row is its own parent, unlike the 0 of a top category in the tree.
    for (const CallCountRow &row : byType.rows)
        EXPECT_EQ(row.parent, row.id);

    const qint64 cls = conn().insert("insert into INV120 (I120_002,I120_003) values ('P','Printers')", {}, "I120_001");
    conn().exec("update INV150 set I150_005=? where I150_001=?", {cls, m_product});
    // The class is reached through the call's product. C1 and C2 were received and C1 and C3
    // finished in March, so both counts are 2; C4 and C5 have no product and drop out of the grand
    // total as well.
    conn().exec("update SER500 set S500_018=? where S500_001 in ('C1','C2','C3')", {m_product});
    const CallCountResult byClass = countCalls(conn(), CallGrouping::ProductClass, from, to, kTypes);
    expectCounts(byClass, {{"Printers", 2, 2, 100.0}});
    EXPECT_EQ(byClass.rows.first().id, cls);
    EXPECT_EQ(byClass.grandTotal, 2);
}

// A one-day range has the same date at both ends. C2 alone falls in it and shows at its three
// levels; Software has neither a receipt nor a finish that day and gets no row.
TEST_P(SerAnalysisTest, RangesOfOneDayAndWithoutCalls)
{
    addMarchCalls();
    const QDate last(2026, 3, 31);
    // The whole last day: C2 at 18:00.
    expectCounts(countCalls(conn(), CallGrouping::Category, last, last, kTypes),
                 {{"Laser", 1, 0, 0.0}, {"Printers", 1, 0, 0.0}, {"Hardware", 1, 0, 0.0}});
    const CallCountResult none = countCalls(conn(), CallGrouping::Category, QDate(2025, 1, 1), QDate(2025, 1, 31), kTypes);
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(none.grandTotal, 0);
}

TEST_P(SerAnalysisTest, RollUpStopsAtAMissingParentAndAtALoop)
{
    // Category 999 does not exist, so the climb has to end at Orphan itself.
    const qint64 orphan = addCategory("Orphan", 999);
    const qint64 a = addCategory("LoopA", 0);
    const qint64 b = addCategory("LoopB", a);
    // The loop can only be closed afterwards, as LoopB's key is not known when LoopA is inserted.
    conn().exec("update SER100 set S100_003=? where S100_001=?", {b, a});
    addCall("X1", 1, orphan, QDate(2026, 3, 2));
    addCall("X2", 1, a, QDate(2026, 3, 2));
    addCall("X3", 1, b, QDate(2026, 3, 3));
    const CallCountResult r = countCalls(conn(), CallGrouping::Category, QDate(2026, 3, 1), QDate(2026, 3, 31), kTypes);
    // X2 and X3 each count once in both loop categories, giving 2 and 2, and the climb ends when
    // it comes back to a visited category. The grand total is still 3.
    expectCounts(r, {{"Orphan", 1, 0, 0.0}, {"LoopA", 2, 0, 0.0}, {"LoopB", 2, 0, 0.0}});
    EXPECT_EQ(r.grandTotal, 3);
}

// Calls received in one year and finished in the next: each date belongs to its own year's table.
// Indexes 1 to 12 are the months and 13 is the year.
TEST_P(SerAnalysisTest, MonthsCountReceiptAndFinishInTheirOwnYears)
{
    addCall("C1", 12, m_leaf, QDate(2026, 12, 20));
    finish("C1", QDate(2027, 1, 5));
    addCall("C2", 1, m_leaf, QDate(2027, 2, 1));
    // Software receives nothing in 2027: its finish there is skipped.
    addCall("C3", 12, m_other, QDate(2026, 11, 1));
    finish("C3", QDate(2027, 3, 1));

    const MonthlyCallResult y26 = monthlyCallCounts(conn(), CallGrouping::Category, 2026, kTypes);
    // C1 brings Laser, Printers and Hardware, and C3 brings Software. Neither was finished in
    // 2026, so the finished year column is 0 throughout.
    ASSERT_EQ(y26.rows.size(), 4);
    for (const MonthlyCallRow &row : y26.rows)
        EXPECT_EQ(row.finished[13], 0) << row.name.toStdString();
    EXPECT_EQ(y26.monthTotal[12], 1);
    EXPECT_EQ(y26.monthTotal[13], 2);
    EXPECT_EQ(y26.monthFinished[13], 0);

    const MonthlyCallResult y27 = monthlyCallCounts(conn(), CallGrouping::Category, 2027, kTypes);
    QStringList names;
    for (const MonthlyCallRow &row : y27.rows) {
        names << row.name;
        SCOPED_TRACE(row.name.toStdString());
        // Each of the three rows gets C2's receipt in February and C1's finish in January. The
        // year has one of each, so its share is 100 % although January alone shows 0.
        EXPECT_EQ(row.total[2], 1);
        EXPECT_EQ(row.finished[1], 1);
        EXPECT_EQ(row.percent(1), 0.0);    // finished in January, nothing received then
        EXPECT_EQ(row.percent(13), 100.0);
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"Hardware", "Laser", "Printers"}));
    EXPECT_EQ(y27.monthFinished[13], 1);
    // C3's finish in March is missing from the totals because Software has no row this year, while
    // the chart below still includes it.
    EXPECT_EQ(y27.monthFinished[3], 0);
    // The chart counts every call of the year.
    EXPECT_EQ(y27.chartTotal[2], 1);
    EXPECT_EQ(y27.chartFinished[1], 1);
    EXPECT_EQ(y27.chartFinished[3], 1);

    // No call has a product class: no rows, but the chart still counts them all.
    const MonthlyCallResult byClass = monthlyCallCounts(conn(), CallGrouping::ProductClass, 2027, kTypes);
    EXPECT_TRUE(byClass.rows.isEmpty());
    EXPECT_EQ(byClass.monthTotal[13], 0);
    EXPECT_EQ(byClass.chartTotal, y27.chartTotal);
    EXPECT_EQ(byClass.chartFinished, y27.chartFinished);

    // Both 2026 calls belong to the one customer, and the November entry is C3.
    const MonthlyCallResult byCustomer = monthlyCallCounts(conn(), CallGrouping::Customer, 2026, kTypes);
    ASSERT_EQ(byCustomer.rows.size(), 1);
    EXPECT_EQ(byCustomer.rows.first().name, "Acme");
    EXPECT_EQ(byCustomer.rows.first().total[11], 1);
}

TEST_P(SerAnalysisTest, YearsOfCallsWithTheCurrentOne)
{
    // The current year is offered even with no calls at all; later the list holds only years that
    // have calls, plus this one, in ascending order.
    EXPECT_EQ(callYears(conn(), 2026), QList<int>{2026});
    addCall("C1", 1, m_leaf, QDate(2022, 6, 1));
    addCall("C2", 1, m_leaf, QDate(2024, 6, 1));
    EXPECT_EQ(callYears(conn(), 2026), (QList<int>{2022, 2024, 2026}));
}

// Covers rounding per row, roll-up to the parents, averages over the days of the range and the
// share of a 480-minute day.
TEST_P(SerAnalysisTest, AnsweringMinutesRoundHalfToEvenAndRollUp)
{
    const QDate day(2026, 3, 10);
    addCall("A1", 1, m_leaf, day);
    addCall("A2", 1, m_leaf, day);
    addCall("A3", 1, m_middle, day);
    addCall("A4", 1, m_other, day);   // no answering time: 0 minutes
    conn().exec("update SER500 set S500_009=2.5 where S500_001='A1'");
    conn().exec("update SER500 set S500_009=3.25 where S500_001='A2'");
    conn().exec("update SER500 set S500_009=1000 where S500_001='A3'");
    conn().exec("update SER500 set S500_009=NULL where S500_001='A4'");

    // One day: the daily average is the total.
    AnswerTimeResult r = answeringTimes(conn(), CallGrouping::Category, day, day);
    // Holds the result by reference, so after each new assignment to `r` it looks in the latest
    // figures. An unknown name records a failure and returns an empty row.
    const auto row = [&r](const QString &name) {
        for (const AnswerTimeRow &x : r.rows)
            if (x.name == name)
                return x;
        ADD_FAILURE() << name.toStdString();
        return AnswerTimeRow();
    };
    // 2.5 + 3.25 = 5.75 minutes, shown as 6.
    EXPECT_EQ(row("Laser").minutes, 6);
    EXPECT_EQ(row("Laser").daily, 6);
    EXPECT_EQ(row("Printers").minutes, 1006);
    EXPECT_EQ(row("Hardware").minutes, 1006);
    EXPECT_EQ(row("Software").minutes, 0);
    // The grand minutes keep their fraction, 1000 + 5.75, whereas the daily figure is rounded to
    // 1006.
    EXPECT_DOUBLE_EQ(r.grandMinutes, 1005.75);
    EXPECT_DOUBLE_EQ(r.grandDaily, 1006);

    // Seven days: 1000 / 7 = 142.86 gives 143, 29.79 %; Laser 6 / 7 gives 1.
    r = answeringTimes(conn(), CallGrouping::Category, day.addDays(-6), day);
    EXPECT_EQ(row("Laser").daily, 1);
    // 1005.75 minutes over 7 days are about 143.7, which rounds to 144, and 144 of 480 minutes are
    // exactly 30 %.
    EXPECT_EQ(row("Printers").daily, 144);
    EXPECT_NEAR(row("Printers").percent, 30.0, 1e-9);
    // All four calls belong to one employee, so a single flat row carries the whole sum.
    r = answeringTimes(conn(), CallGrouping::Employee, day.addDays(-6), day);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows.first().minutes, 1006);
    EXPECT_EQ(r.rows.first().daily, 144);
    EXPECT_EQ(r.rows.first().parent, r.rows.first().id);

    // 5 minutes over 2 days: 2.5 goes to 2; 7 over 2 to 4.
    conn().exec("update SER500 set S500_009=0 where S500_001 in ('A1','A2','A3')");
    conn().exec("update SER500 set S500_009=5 where S500_001='A4'");
    r = answeringTimes(conn(), CallGrouping::Category, day.addDays(-1), day);
    EXPECT_EQ(row("Software").daily, 2);
    conn().exec("update SER500 set S500_009=7 where S500_001='A4'");
    r = answeringTimes(conn(), CallGrouping::Category, day.addDays(-1), day);
    EXPECT_EQ(row("Software").daily, 4);
    EXPECT_NEAR(row("Software").percent, 4.0 / 480 * 100, 1e-9);
}

// Both calls get 10 minutes, but A2 points to a customer that does not exist, so the total is 10
// and not 20.
TEST_P(SerAnalysisTest, AnsweringTimesCountOnlyListedCalls)
{
    const QDate day(2026, 3, 10);
    addCall("A1", 1, m_leaf, day);
    addCall("A2", 1, m_leaf, day);
    conn().exec("update SER500 set S500_009=10");
    // A call whose customer is gone is not in the call list, so not here.
    conn().exec("update SER500 set S500_017=999 where S500_001='A2'");
    const AnswerTimeResult r = answeringTimes(conn(), CallGrouping::Category, day, day);
    EXPECT_DOUBLE_EQ(r.grandMinutes, 10);
}

VE_INSTANTIATE_DB_TEST(SerAnalysisTest);
