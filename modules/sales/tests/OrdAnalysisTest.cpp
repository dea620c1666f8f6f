// The sales analyses and the products query on one small fixture, both
// engines.
#include "OrdAnalysis.h"
#include "OrdAnalysisFixture.h"

#include "corekit/base/Connection.h"

#include <gtest/gtest.h>

using namespace ord;

namespace {

using OrdAnalysisTest = OrdAnalysisFixture;

struct SalesCase
{
    SalesDimension dim;
    // id, parent, name, quantity, amount per row, in order
    std::vector<std::tuple<qint64, qint64, QString, double, const char *>> rows;
};

TEST_P(OrdAnalysisTest, SalesByDateCountsEachLineOnceInEveryDimension)
{
    orders();
    const QString c1 = QStringLiteral("[C1]First"), c2 = QStringLiteral("[C2]Second");
    // Both range ends count, the cancelled order too; an order line whose
    // salesman or item class is missing drops out of that dimension.
    const qint64 a = m_a, b = m_b;
    const std::vector<SalesCase> cases = {
        {SalesDimension::Customer, {{m_c1, m_c1, c1, 3.5, "10.03"}, {m_c2, m_c2, c2, 3, "1.1"}, {m_c1, m_c1, c1, 1, "5"}}},
        {SalesDimension::CustomerClass, {{m_class, m_topClass, "Shops", 3.5, "10.03"}, {m_class, m_topClass, "Shops", 1, "5"}}},
        {SalesDimension::Item,
         {{a, a, "[A]Apple", 2.5, "10.01"}, {b, b, "", 1, "0.02"}, {a, a, "[A]Apple", 3, "1.1"}, {a, a, "[A]Apple", 1, "5"}}},
        {SalesDimension::ItemClass,
         {{m_itemClass, 0, "[FR]Fruit", 2.5, "10.01"}, {m_itemClass, 0, "[FR]Fruit", 3, "1.1"}, {m_itemClass, 0, "[FR]Fruit", 1, "5"}}},
        {SalesDimension::Seller, {{m_salesman, m_salesman, "[E1]Seller", 3.5, "10.03"}, {m_salesman, m_salesman, "[E1]Seller", 1, "5"}}},
        // The customer's own address decides: C2's "Dock 1" lies in the south.
        {SalesDimension::Area, {{m_north, 0, "North", 3.5, "10.03"}, {m_south, m_north, "South", 3, "1.1"}, {m_north, 0, "North", 1, "5"}}},
    };
    for (const SalesCase &sc : cases) {
        SCOPED_TRACE(int(sc.dim));
        const QList<SalesRow> rows = salesByDate(conn(), sc.dim, m_from, m_to);
        ASSERT_EQ(rows.size(), qsizetype(sc.rows.size()));
        for (size_t i = 0; i < sc.rows.size(); ++i) {
            const auto &[id, parent, name, qty, amount] = sc.rows[i];
            EXPECT_EQ(rows[i].id, id);
            EXPECT_EQ(rows[i].parent, parent);
            EXPECT_EQ(rows[i].name, name);
            EXPECT_DOUBLE_EQ(rows[i].quantity, qty);
            EXPECT_EQ(rows[i].amount, money(amount));
        }
    }
    EXPECT_TRUE(salesByDate(conn(), SalesDimension::Customer, QDate(2024, 1, 1), QDate(2024, 12, 31)).isEmpty());
}

TEST_P(OrdAnalysisTest, SalesByDateGivesOneRowToOrdersOfOneMoment)
{
    // A second order of C1 at O1's moment, with O1's item twice: one row per
    // member and date still, its figures the orders' sum to the cent. Its
    // line of an item without an item row drops out of item and item class
    // only.
    orders();
    header(Doc::Order, "O6", "2025-03-01T00:00:00", m_c1, m_salesman, 0);
    line(Doc::Order, "O6", 1, m_a, 0.25, "0.24");
    line(Doc::Order, "O6", 2, 987654, 7, "70");
    line(Doc::Order, "O6", 3, m_a, 0.25, "0.25");
    const struct
    {
        SalesDimension dim;
        qsizetype rows;
        qint64 id;
        double quantity;
        const char *amount;
    } cases[] = {
        {SalesDimension::Customer, 3, m_c1, 11, "80.52"},
        {SalesDimension::CustomerClass, 2, m_class, 11, "80.52"},
        {SalesDimension::Item, 4, m_a, 3, "10.50"},
        {SalesDimension::ItemClass, 3, m_itemClass, 3, "10.50"},
        {SalesDimension::Seller, 2, m_salesman, 11, "80.52"},
        {SalesDimension::Area, 3, m_north, 11, "80.52"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.dim));
        const QList<SalesRow> rows = salesByDate(conn(), c.dim, m_from, m_to);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows[0].id, c.id);
        EXPECT_EQ(rows[0].date, QDate(2025, 3, 1));
        EXPECT_DOUBLE_EQ(rows[0].quantity, c.quantity);
        EXPECT_EQ(rows[0].amount, money(c.amount));
    }
}

TEST(OrdMonthCells, SetFieldValueAddsIntoMonthAndTotal)
{
    struct Step
    {
        int month;
        QVariant value;
        int kind;
    };
    MonthlySalesRow row;
    const Step steps[] = {
        {3, 2.5, 1}, {3, 1.25, 1}, {3, QStringLiteral("10.01"), 2}, {3, QStringLiteral("0.02"), 2},
        {13, 4.0, 1},                        // outside: no cell, but the total
        {0, QStringLiteral("1.00"), 2},      // likewise
        {5, 9.0, 3},                         // another kind: nothing
    };
    for (const Step &s : steps)
        setFieldValue(row, s.month, s.value, s.kind);
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(m + 1);
        EXPECT_EQ(row.quantity[m].has_value(), m == 2);
        EXPECT_EQ(row.amount[m].has_value(), m == 2);
    }
    EXPECT_DOUBLE_EQ(*row.quantity[2], 3.75);
    EXPECT_EQ(*row.amount[2], money("10.03"));
    EXPECT_DOUBLE_EQ(row.totalQuantity, 7.75);
    EXPECT_EQ(row.totalAmount, money("11.03"));
}

TEST_P(OrdAnalysisTest, MonthlySalesMergesAMembersDatesIntoItsRow)
{
    orders();
    const MonthlySalesResult r = monthlySales(conn(), SalesDimension::Customer, 2025);
    ASSERT_EQ(r.rows.size(), 2);
    // C1's first order date (February) comes before C2's.
    const MonthlySalesRow &c1 = r.rows[0];
    EXPECT_EQ(c1.id, m_c1);
    EXPECT_EQ(c1.name, QStringLiteral("[%1][C1]First").arg(m_c1));
    EXPECT_EQ(c1.quantity[1], 1.0);
    EXPECT_EQ(c1.quantity[2], 4.5);
    EXPECT_EQ(c1.amount[2], money("15.03"));
    EXPECT_EQ(c1.amount[3], money("2"));
    EXPECT_FALSE(c1.amount[0].has_value());
    EXPECT_DOUBLE_EQ(c1.totalQuantity, 7.5);
    EXPECT_EQ(c1.totalAmount, money("18.03"));
    EXPECT_EQ(r.rows[1].amount[2], money("1.1"));
    // The trend counts every order, whatever the dimension drops.
    EXPECT_EQ(r.trendAmount[2], money("16.13"));
    EXPECT_EQ(r.trendQuantity[2], 7.5);
    EXPECT_FALSE(r.trendAmount[4].has_value());
    const MonthlySalesResult regions = monthlySales(conn(), SalesDimension::Area, 2025);
    ASSERT_EQ(regions.rows.size(), 2);
    // O5 has no salesman: no salesman's row, but March's trend counts it.
    const MonthlySalesResult sellers = monthlySales(conn(), SalesDimension::Seller, 2025);
    ASSERT_EQ(sellers.rows.size(), 1);
    EXPECT_EQ(sellers.rows[0].amount[2], money("15.03"));
    EXPECT_EQ(sellers.trendAmount, r.trendAmount);
    EXPECT_EQ(sellers.trendQuantity, r.trendQuantity);
    EXPECT_EQ(regions.rows[1].name, QStringLiteral("[%1]South").arg(m_south));
    EXPECT_TRUE(monthlySales(conn(), SalesDimension::Customer, 2024).rows.isEmpty());
    EXPECT_EQ(orderYears(conn(), 2026), (QList<int>{2025, 2026}));
}

TEST_P(OrdAnalysisTest, QuotationSuccessCountsQuotationsAndDeals)
{
    quotations();
    struct Case
    {
        SalesDimension dim;
        std::vector<std::tuple<qint64, QString, int, int>> rows;   // by id
    };
    const std::vector<Case> cases = {
        // C2 has no short name: an empty caption; its quotation is no deal.
        {SalesDimension::Customer, {{m_c1, "[C1]F1", 2, 1}, {m_c2, "", 1, 0}}},
        // A quotation counts once per item it has a line of.
        {SalesDimension::Item, {{m_a, "[A]Apple", 2, 1}, {m_b, "", 2, 1}}},
        {SalesDimension::ItemClass, {{m_itemClass, "[FR]Fruit", 2, 1}}},
        {SalesDimension::Seller, {{m_dept, "Sales", 2, 1}}},
        {SalesDimension::Area, {{m_north, "North", 2, 1}, {m_south, "South", 1, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.dim));
        SuccessResult r = quotationSuccess(conn(), c.dim, m_from, m_to);
        std::sort(r.rows.begin(), r.rows.end(), [](const SuccessRow &x, const SuccessRow &y) { return x.id < y.id; });
        ASSERT_EQ(r.rows.size(), qsizetype(c.rows.size()));
        double total = 0, deals = 0;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const auto &[id, name, quotes, dealCount] = c.rows[i];
            EXPECT_EQ(r.rows[i].id, id);
            EXPECT_EQ(r.rows[i].name, name);
            EXPECT_EQ(r.rows[i].quotations, quotes);
            EXPECT_EQ(r.rows[i].deals, dealCount);
            EXPECT_DOUBLE_EQ(r.rows[i].percent, 100.0 * dealCount / quotes);
            total += quotes;
            deals += dealCount;
        }
        EXPECT_EQ(r.quotationTotal, total);
        EXPECT_EQ(r.dealTotal, deals);
    }
    const SuccessResult empty = quotationSuccess(conn(), SalesDimension::Customer, QDate(2024, 1, 1), QDate(2024, 1, 31));
    EXPECT_TRUE(empty.rows.isEmpty());
    EXPECT_EQ(empty.percent(), 0.0);
    // Without deal states every quotation is a deal.
    const SuccessResult all = quotationSuccess(conn(), SalesDimension::Customer, m_from, m_to, {});
    EXPECT_EQ(all.dealTotal, 3.0);
    EXPECT_DOUBLE_EQ(all.percent(), 100.0);
    // By item both counts come from one statement: other deal states, or
    // none, count there too.
    const std::vector<std::pair<QList<int>, std::vector<int>>> dealCases = {{{0, 4}, {1, 1}}, {{}, {2, 2}}};
    for (const auto &[states, deals] : dealCases) {
        SCOPED_TRACE(states.size());
        SuccessResult items = quotationSuccess(conn(), SalesDimension::Item, m_from, m_to, states);
        std::sort(items.rows.begin(), items.rows.end(), [](const SuccessRow &x, const SuccessRow &y) { return x.id < y.id; });
        ASSERT_EQ(items.rows.size(), 2);
        EXPECT_EQ(items.rows[0].id, m_a);
        for (qsizetype i = 0; i < 2; ++i) {
            EXPECT_EQ(items.rows[i].quotations, 2);
            EXPECT_EQ(items.rows[i].deals, deals[size_t(i)]);
        }
        EXPECT_EQ(items.dealTotal, double(deals[0] + deals[1]));
    }
}

TEST_P(OrdAnalysisTest, ProductLinesUnionKeepsOneOfEqualLinesOfADocument)
{
    quotations();
    header(Doc::Order, "Q1", "2025-03-01T00:00:00", m_c1, m_salesman, 0);   // same number as the quotation
    line(Doc::Order, "Q1", 1, m_a, 1, "4");
    const QString quote = QStringLiteral("0 Q1 A 4"), order = QStringLiteral("1 Q1 A 4");
    EXPECT_EQ(rowsOf(productLinesStatement(ProductKind::Quotations, m_from, m_to, QStringLiteral("A"))),
              (QStringList{quote, quote, QStringLiteral("0 Q2 A 4")}));
    EXPECT_EQ(rowsOf(productLinesStatement(ProductKind::Both, m_from, m_to, QStringLiteral("A"))),
              (QStringList{quote, QStringLiteral("0 Q2 A 4"), order}));
    EXPECT_EQ(rowsOf(productLinesStatement(ProductKind::Orders, m_from, m_to, QString())), QStringList{order});
    EXPECT_EQ(rowsOf(productLinesStatement(ProductKind::Both, m_from, m_to, QString())).size(), 5);
    // A code with a quote is a value like any other.
    EXPECT_TRUE(rowsOf(productLinesStatement(ProductKind::Both, m_from, m_to, QStringLiteral("A' or '1'='1"))).isEmpty());
    const qint64 quoted = conn().insert("insert into INV150 (I150_002,I150_011) values ('X''1',?)", {m_pcs}, "I150_001");
    line(Doc::Order, "Q1", 2, quoted, 1, "7");
    EXPECT_EQ(rowsOf(productLinesStatement(ProductKind::Orders, m_from, m_to, QStringLiteral("X'1"))),
              QStringList{QStringLiteral("1 Q1 X'1 7")});
}

} // namespace

VE_INSTANTIATE_DB_TEST(OrdAnalysisTest);
