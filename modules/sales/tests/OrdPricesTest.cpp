// The price dialog's checks in their order, the one price per item,
// currency and day, and moving or deleting a price.
#include "OrdFixture.h"

#include "OrdPrices.h"
#include "OrdTexts.h"

#include "corekit/base/Connection.h"

#include <gtest/gtest.h>

using namespace ord;

class OrdPrices : public OrdTest
{
protected:
    PriceInput price(const char *item, const char *currency, QDate date, const char *amount)
    {
        return PriceInput{std::nullopt, QString::fromUtf8(item), QString::fromUtf8(currency), date,
                          QString::fromUtf8(amount)};
    }
    int prices() { return count("select count(*) from ORD130"); }
};

TEST_P(OrdPrices, ChecksStopAtTheFirstProblemInTheDialogsOrder)
{
    struct Case
    {
        PriceInput input;
        const char *field;
        const char *textId;
    };
    const QDate day(2025, 4, 1);
    const Case cases[] = {
        {price(" ", "CNY", day, "1"), "edtItem", "UMS10000274"},
        {price(" A", "", QDate(), ""), "edtItem", "UMS10000267"},   // not trimmed, so not found
        {price("Z", "CNY", day, "1"), "edtItem", "UMS10000267"},
        {price("A", " ", day, "1"), "cbCurr", "UMS10000020"},
        {price("A", "EUR", day, "1"), "cbCurr", "UMS10000412"},
        {price("A", "CNY", QDate(), "1"), "edtDate", "UMS10000235"},
        {price("A", "CNY", day, ""), "edtPrice", "UMS10000413"},
        {price("A", "CNY", day, "1,5"), "edtPrice", texts::kNotANumber},
        {price("A", "CNY", QDate(2025, 3, 1), "1"), "edtDate", "UMS10000414"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textId);
        EXPECT_EQ(savePrice(conn(), c.input).problems,
                  Problems({Problem{QLatin1String(c.field), QLatin1String(c.textId), -1}}));
    }
    EXPECT_EQ(prices(), 4);
    // Zero is a price; another currency on the same day is another price.
    EXPECT_TRUE(savePrice(conn(), price("A", "CNY", day, "0.00")).ok());
    EXPECT_TRUE(savePrice(conn(), price("A", "USD", QDate(2025, 3, 1), "2.5")).ok());
    EXPECT_EQ(prices(), 6);
    EXPECT_EQ(listPrice(conn(), m_a, m_cny, QDate(2025, 4, 2)), ck::Money());
}

TEST_P(OrdPrices, AnEditKeepsOrMovesItsRowAndNeverCopiesAnother)
{
    const PriceKey march{m_a, m_cny, QDate(2025, 3, 1)};
    // Only the price changed: no duplicate test against itself.
    PriceInput in = price("A", "CNY", march.date, "12.345");
    in.loaded = march;
    ASSERT_TRUE(savePrice(conn(), in).ok());
    EXPECT_EQ(listPrice(conn(), m_a, m_cny, march.date), money("12.345"));
    // Onto the day of another price of the item in the currency: refused.
    in.date = QDate(2025, 6, 1);
    EXPECT_EQ(savePrice(conn(), in).problems, Problems({Problem{"edtDate", "UMS10000414", -1}}));
    // Onto a free day: the row moves.
    in.date = QDate(2025, 4, 1);
    const PriceSaveResult r = savePrice(conn(), in);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.key, (PriceKey{m_a, m_cny, QDate(2025, 4, 1)}));
    EXPECT_EQ(prices(), 4);
    EXPECT_EQ(listPrice(conn(), m_a, m_cny, QDate(2025, 3, 31)), money("10"));
    // The loaded row is gone meanwhile.
    in.date = QDate(2025, 5, 1);
    EXPECT_EQ(savePrice(conn(), in).refusal, QLatin1String(texts::kChangedMeanwhile));

    EXPECT_TRUE(deletePrice(conn(), r.key));
    EXPECT_FALSE(deletePrice(conn(), r.key));
    EXPECT_EQ(prices(), 3);
}

VE_INSTANTIATE_DB_TEST(OrdPrices);
