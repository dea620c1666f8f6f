// CrossTable: rows by the row fields, one column per distinct column value in
// value order, exact sums, a total, and the condition's values bound.
#include "corekit/data/CrossTable.h"
#include "corekit/data/DataSet.h"
#include "corekit/testsupport/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Holds three pay items and eight amounts that test one thing each. Period 5 is inserted first, so
// column order cannot come from insertion order. Period 3 is not approved and employee 8 is
// someone else, so 99 and 777 must not show up in the sums.
class CrossTableTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp does not stop this one, and without a connection the inserts
        // below would fail.
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn(), {QStringLiteral("PAY150"), QStringLiteral("PAY550")});
        const QStringList codes{QStringLiteral("BASIC"), QStringLiteral("BONUS"), QStringLiteral("TAX")};
        for (int id = 1; id <= 3; ++id)
            conn().exec(QStringLiteral("insert into PAY150 (P150_001,P150_002,P150_003,P150_007) values (?,?,?,?)"),
                        {id, codes.at(id - 1), QString(QStringLiteral("Name ") + codes.at(id - 1)), id});
        // year, period, employee, item, amount, approved
        const QVariantList rows[] = {
            {2024, 5, 7, 1, 0.1, 1},  {2024, 1, 7, 1, 1000.05, 1}, {2024, 2, 7, 1, 0.2, 1},
            {2024, 1, 7, 2, 0.1, 1},  {2024, 2, 7, 3, -12.34, 1},  {2024, 3, 7, 1, 99, 0},
            {2024, 10, 7, 2, 5, 1},   {2024, 1, 8, 1, 777, 1},
        };
        for (const QVariantList &r : rows)
            conn().exec(QStringLiteral("insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005,P550_006) values (?,?,?,?,?,?)"),
                        r);
    }
};

TEST_P(CrossTableTest, PivotsPeriodsAcrossWithExactTotals)
{
    ck::DataSet out;
    // The tables are joined by the condition itself, through P550_004=P150_001. Its three question
    // marks take 2024, 7 and true in that order.
    const QStringList columns = ck::CrossTable(
        conn(), out,
        {.tables = {QStringLiteral("PAY550"), QStringLiteral("PAY150")},
         .rowFields = {QStringLiteral("P150_002"), QStringLiteral("P150_003")},
         .valueField = QStringLiteral("P550_005"),
         .columnField = QStringLiteral("P550_002"),
         .condition = {QStringLiteral("P550_004=P150_001 and P550_001=? and P550_003=? and P550_006=?"), {2024, 7, true}},
         .orderField = QStringLiteral("P150_002")});
    // Unapproved period 3 is left out; 10 sorts after 5 as a number.
    EXPECT_EQ(columns, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10")}));
    // Row fields come first, then the periods, then the total. The cell loop below relies on this
    // order.
    EXPECT_EQ(out.fieldNames(), QStringList({QStringLiteral("P150_002"), QStringLiteral("P150_003"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("TotalSum")}));
    ASSERT_EQ(out.recordCount(), 3);
    struct Expect
    {
        QString code;
        QVariantList cells;   // periods 1, 2, 5, 10, total
    };
    // An empty QVariant stands for a period in which the item has no amount.
    const Expect expect[] = {
        {QStringLiteral("BASIC"), {1000.05, 0.2, 0.1, QVariant(), 1000.35}},
        {QStringLiteral("BONUS"), {0.1, QVariant(), QVariant(), 5.0, 5.1}},
        {QStringLiteral("TAX"), {QVariant(), -12.34, QVariant(), QVariant(), -12.34}},
    };
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(expect[r].code.toStdString());
        EXPECT_EQ(out.value(r, QStringLiteral("P150_002")).toString(), expect[r].code);
        // Cells start after the two row fields, so c runs over field indexes 2 to 6 and the last
        // one is TotalSum.
        for (int c = 0; c < 5; ++c) {
            const QVariant got = out.value(r, 2 + c);
            // A cell without source rows must stay empty and not become 0. Filled cells are
            // compared exactly, not within a tolerance, so rounding error from adding binary
            // fractions would show: BASIC is 1000.05 + 0.2 + 0.1 = 1000.35.
            if (!expect[r].cells.at(c).isValid())
                EXPECT_FALSE(got.isValid()) << c;
            else
                EXPECT_EQ(got.toDouble(), expect[r].cells.at(c).toDouble()) << c;
        }
    }
    EXPECT_EQ(out.field(QStringLiteral("TotalSum")).displayFormat, QStringLiteral(",0.00;-,0.00"));
    // Period columns are marked as amounts too, although their names come from data.
    EXPECT_TRUE(out.field(QStringLiteral("1")).amount);
}

TEST_P(CrossTableTest, EmptyConditionResultAndRefusedNames)
{
    ck::DataSet out;
    // No row has the year 1999, so no column values are found. The result still gets its fixed
    // fields, the row field and TotalSum, and can be shown as an empty table.
    const QStringList columns =
        ck::CrossTable(conn(), out,
                       {.tables = {QStringLiteral("PAY550")}, .rowFields = {QStringLiteral("P550_003")}, .valueField = QStringLiteral("P550_005"),
                        .columnField = QStringLiteral("P550_004"), .condition = {QStringLiteral("P550_001=?"), {1999}}});
    EXPECT_TRUE(columns.isEmpty());
    EXPECT_EQ(out.fieldNames(), QStringList({QStringLiteral("P550_003"), QStringLiteral("TotalSum")}));
    EXPECT_EQ(out.recordCount(), 0);
    // Table names become part of the statement text, so one that holds more than a name is refused
    // with std::logic_error.
    EXPECT_THROW(ck::CrossTable(conn(), out,
                                {.tables = {QStringLiteral("PAY550; drop table PAY150")}, .rowFields = {QStringLiteral("P550_003")},
                                 .valueField = QStringLiteral("P550_005"), .columnField = QStringLiteral("P550_004")}),
                 std::logic_error);
}

} // namespace

VE_INSTANTIATE_DB_TEST(CrossTableTest);
