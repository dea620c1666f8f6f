// The figures of a document line and header: one rounding to the cent, half
// away from zero, on the exact decimal product.
#include "OrdAmounts.h"
#include "OrdFixture.h"

#include <gtest/gtest.h>

using ord::Money;


TEST(OrdAmounts, LinesRoundEachStepOnceToTheCent)
{
    struct Case
    {
        double qty;
        const char *price;
        double rate, tax;
        const char *amount, *discount, *net, *taxAmount, *receivable;
    };
    const Case cases[] = {
        {3, "19.99", 10, 13, "59.97", "6", "53.97", "7.02", "60.99"},
        // Half a cent goes up, in one step: 0.00495 is below half a cent.
        {0.5, "0.0099", 0, 0, "0", "0", "0", "0", "0"},
        {1, "2.675", 0, 0, "2.68", "0", "2.68", "0", "2.68"},
        {1.005, "1", 0, 0, "1.01", "0", "1.01", "0", "1.01"},
        {1, "0.05", 50, 0, "0.05", "0.03", "0.02", "0", "0.02"},
        {1, "1", 0, 0.5, "1", "0", "1", "0.01", "1.01"},
        {0.333, "3", 0, 17, "1", "0", "1", "0.17", "1.17"},
        {1000000, "12345.6789", 0, 0, "12345678900", "0", "12345678900", "0", "12345678900"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.qty << " x " << c.price);
        const ord::LineFigures f = ord::lineFigures(c.qty, money(c.price), c.rate, c.tax);
        EXPECT_EQ(f, (ord::LineFigures{money(c.amount), money(c.discount), money(c.net), money(c.taxAmount), money(c.receivable)}));
    }
    // A typed discount replaces the computed one, kept to the cent.
    EXPECT_EQ(ord::lineFigures(2, money("10"), 5, 10, money("3.456")),
              (ord::LineFigures{money("20"), money("3.46"), money("16.54"), money("1.65"), money("18.19")}));
}

TEST(OrdAmounts, HeaderTotalsAddTheLinesToTheCent)
{
    // Thirty lines of 0.10 add to exactly 3.00, whatever a double would say.
    QList<ord::LineFigures> lines;
    for (int i = 0; i < 30; ++i)
        lines << ord::lineFigures(1, money("0.1"), 0, 0);
    ord::HeaderFigures h = ord::headerFigures(lines, 0, Money());
    EXPECT_EQ(h.total, money("3"));
    EXPECT_EQ(h.receivable, money("3"));

    lines = {ord::lineFigures(1, money("100.10"), 0, 0)};
    h = ord::headerFigures(lines, 12.5, money("3.333"));
    EXPECT_EQ(h, (ord::HeaderFigures{money("100.1"), money("12.51"), money("3.33"), money("90.92")}));
    // A half cent of the document discount goes away from zero.
    h = ord::headerFigures({ord::lineFigures(1, money("0.1"), 0, 0)}, 5, Money());
    EXPECT_EQ(h.discount, money("0.01"));
    EXPECT_EQ(h.receivable, money("0.09"));
    EXPECT_EQ(ord::headerFigures({}, 10, Money()), ord::HeaderFigures{});
}

TEST(OrdAmounts, OutOfRangeThrows)
{
    EXPECT_THROW(ord::timesToCents(money("900000000000000"), 1e6), std::overflow_error);
    EXPECT_THROW(ord::timesToCents(money("1"), std::numeric_limits<double>::infinity()), std::overflow_error);
}
