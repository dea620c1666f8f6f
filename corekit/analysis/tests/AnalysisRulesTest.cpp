// The analysis rules without a window: roll-up over trees of two and three
// levels (each figure reaches every ancestor once), grand totals, and the
// SQL pieces with bound values.
#include "corekit/analysis/AnalysisRules.h"

#include <gtest/gtest.h>

using ck::analysis::GroupInfo;
using ck::analysis::TreeFigures;

namespace {

// Category masters: id -> (parent, name).
std::optional<GroupInfo> lookupIn(const QMap<qint64, GroupInfo> &masters, qint64 id)
{
    if (!masters.contains(id))
        return std::nullopt;
    return masters.value(id);
}

QMap<qint64, QList<double>> byId(const QList<TreeFigures> &rows)
{
    QMap<qint64, QList<double>> m;
    for (const TreeFigures &r : rows)
        m.insert(r.id, r.values);
    return m;
}

} // namespace

TEST(AnalysisRules, RollUpTwoLevelsWithTasksInLeavesOnly)
{
    // 1 Service > 2 Repair, 3 Install; the parent has no row of its own.
    const QMap<qint64, GroupInfo> masters{{1, {0, "Service"}}, {2, {1, "Repair"}}, {3, {1, "Install"}}};
    const QList<TreeFigures> rows{{2, 1, "Repair", {4, 3}}, {3, 1, "Install", {2, 1}}};
    const QList<TreeFigures> out = ck::analysis::rollUp(rows, [&](qint64 id) { return lookupIn(masters, id); });
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out.at(2).id, 1);
    EXPECT_EQ(out.at(2).name, "Service");
    EXPECT_EQ(out.at(2).parent, 0);
    EXPECT_EQ(byId(out).value(1), (QList<double>{6, 4}));
    EXPECT_EQ(byId(out).value(2), (QList<double>{4, 3}));
    // Grand totals come from the own figures, not from the rolled-up tree.
    EXPECT_EQ(ck::analysis::grandTotals(rows, 2), (QList<double>{6, 4}));
}

TEST(AnalysisRules, RollUpThreeLevelsAddsOwnFiguresToEveryAncestorOnce)
{
    // 1 > 2 > 3, and 1 > 4. Rows arrive parent first (the order that made a
    // walk-based roll-up miss the grandchildren) and the middle level has
    // figures of its own.
    const QMap<qint64, GroupInfo> masters{{1, {0, "A"}}, {2, {1, "B"}}, {3, {2, "C"}}, {4, {1, "D"}}};
    const QList<TreeFigures> rows{{1, 0, "A", {1}}, {2, 1, "B", {10}}, {3, 2, "C", {100}}, {4, 1, "D", {1000}}};
    const auto out = byId(ck::analysis::rollUp(rows, [&](qint64 id) { return lookupIn(masters, id); }));
    EXPECT_EQ(out.value(3), QList<double>{100});
    EXPECT_EQ(out.value(2), QList<double>{110});
    EXPECT_EQ(out.value(4), QList<double>{1000});
    EXPECT_EQ(out.value(1), QList<double>{1111});
}

TEST(AnalysisRules, RollUpSurvivesLoopsUnknownParentsAndRepeatedIds)
{
    // 5 and 6 point at each other; 7's parent is unknown; 8 appears twice.
    const QMap<qint64, GroupInfo> masters{{5, {6, "E"}}, {6, {5, "F"}}};
    const QList<TreeFigures> rows{{5, 6, "E", {1}}, {6, 5, "F", {2}}, {7, 99, "G", {4}}, {8, 0, "H", {8}},
                                  {8, 0, "H", {16}}};
    const QList<TreeFigures> out = ck::analysis::rollUp(rows, [&](qint64 id) { return lookupIn(masters, id); });
    ASSERT_EQ(out.size(), 4);
    const auto m = byId(out);
    EXPECT_EQ(m.value(5), QList<double>{3});
    EXPECT_EQ(m.value(6), QList<double>{3});
    EXPECT_EQ(m.value(7), QList<double>{4});
    EXPECT_EQ(m.value(8), QList<double>{24});
}

TEST(AnalysisRules, PercentAndSqlPieces)
{
    EXPECT_DOUBLE_EQ(ck::analysis::percent(1, 4), 25.0);
    EXPECT_DOUBLE_EQ(ck::analysis::percent(3, 0), 0.0);
    EXPECT_DOUBLE_EQ(ck::analysis::percent(5, 4), 125.0);

    QVariantList params;
    EXPECT_EQ(ck::analysis::dateRange("B.T510_006", QDate(2024, 3, 1), QDate(2024, 3, 31), params),
              "B.T510_006>=? and B.T510_006<?");
    EXPECT_EQ(ck::analysis::yearIs("B.T510_007", 2024, params), "year(B.T510_007)=?");
    ASSERT_EQ(params.size(), 3);
    EXPECT_EQ(params.at(0).toDateTime(), QDate(2024, 3, 1).startOfDay());
    // The to date takes its whole day.
    EXPECT_EQ(params.at(1).toDateTime(), QDate(2024, 4, 1).startOfDay());
    EXPECT_EQ(params.at(2).toInt(), 2024);
    EXPECT_EQ(ck::analysis::monthFields("FTotal").value(11), "FTotal12");
}

TEST(AnalysisRules, DurationBuckets)
{
    const struct
    {
        double work;
        double divisor;
        int bucket;
    } cases[] = {{0, 1, 1},  {0.4, 1, 1},  {1.4, 1, 1}, {2, 1, 2},   {5, 1, 5},   {5.6, 1, 6},
                 {12, 1, 6}, {-1, 1, 6},   {12, 5, 2},  {30, 22, 1}, {150, 22, 6}, {2.5, 1, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.work << " / " << c.divisor);
        EXPECT_EQ(ck::analysis::durationBucket(c.work, c.divisor), c.bucket);
    }
}
