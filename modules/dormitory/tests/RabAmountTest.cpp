// Amounts to the cent: typed texts, costs and meal amounts, with the half
// cent rounded away from zero on the exact decimal value.
#include "RabAmount.h"
#include "RabRules.h"

#include <gtest/gtest.h>

using namespace rab;

namespace {

qint64 cents(const std::optional<Amount> &a)
{
    return a ? centsOf(*a) : -999999;
}

} // namespace

TEST(RabAmount, TypedTextsRoundToTheCent)
{
    struct Case
    {
        const char *text;
        qint64 cents;   // -999999: refused
    };
    const Case cases[] = {
        {"12.5", 1250},   {" 7 ", 700},       {"0.125", 13},     {"-0.125", -13},   {"0.124999", 12},
        {"0.00495", 0},   {".5", 50},         {"3.", 300},       {"+2.30", 230},    {"007.01", 701},
        {"", -999999},    {"-", -999999},     {".", -999999},    {"1,000", -999999}, {"1e3", -999999},
        {"12.3.4", -999999}, {"9999999999999999", -999999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cents(parseAmount(QString::fromLatin1(c.text))), c.cents);
    }
    EXPECT_TRUE(isTooLarge("9999999999999999"));
    EXPECT_FALSE(isTooLarge("abc"));
}

TEST(RabAmount, CostsAndMealAmountsToTheCent)
{
    struct Case
    {
        const char *consumption;
        const char *price;
        qint64 cents;
    };
    const Case costs[] = {
        {"12.5", "2", 2500},         // the second box left gives 25
        {"1.5", "0.03", 5},          // 0.045: half a cent goes up
        {"-1.5", "0.03", -5},        // and away from zero below it
        {"1.4", "0.03", 4},          // 0.042
        {"0.1", "0.05", 1},          // 0.005
        {"3", "0.1", 30},            // no binary 0.30000000000000004
        {"1.005", "1", 101},         // the decimal 1.005, not the double below it
        {"0.000001", "99.99", 0},
        {"100000", "123456.78", 1234567800000},
    };
    for (const Case &c : costs) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.consumption, c.price).toStdString());
        EXPECT_EQ(cents(utilityCost(QString::fromLatin1(c.consumption), QString::fromLatin1(c.price))), c.cents);
    }
    EXPECT_FALSE(utilityCost("", "2"));
    EXPECT_FALSE(utilityCost("1e300", "2"));

    EXPECT_EQ(cents(mealAmount("3", "12.5")), 3750);
    EXPECT_EQ(cents(mealAmount("22", "0.45")), 990);
    EXPECT_FALSE(mealAmount("2.5", "3"));   // the number of meals is a whole number
    EXPECT_FALSE(mealAmount("999999999999", "999999999"));
}

TEST(RabAmount, ValuesAndTexts)
{
    EXPECT_EQ(centsOf(amountFromValue(QVariant(12.35))), 1235);
    EXPECT_EQ(centsOf(amountFromValue(QVariant())), 0);
    EXPECT_EQ(centsOf(amountFromValue(QVariant(QStringLiteral("0.1")))), 10);
    EXPECT_EQ(amountText(fromCents(2500)), "25");
    EXPECT_EQ(amountText(fromCents(1250)), "12.5");
    EXPECT_EQ(amountText(fromCents(-1)), "-0.01");
    EXPECT_EQ(amountText(amountFromValue(amountValue(fromCents(123456789)))), "1234567.89");
}
