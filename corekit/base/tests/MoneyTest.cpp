/*
 * Checks Money, which counts in ten-thousandths (whole(1) is 10000 units), and its rounding half
 * away from zero. Tables give the expected units for conversions, products and quotients, and a
 * random test holds fromDouble() against parse(). Other tests expect exceptions or empty results
 * for input that does not fit, and the decimal column helpers are held to the same rounding. The
 * last test covers another subject: the column that writeTargets() finds for each placeholder of
 * an SQL statement.
 */
#include "corekit/base/Money.h"
#include "corekit/base/SqlTokens.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string_view>

using ck::Money;
using ck::Rounding;

namespace {

// Lets the tests name an amount by its stored integer: units(12345) is 1.2345.
Money units(qint64 u)
{
    return Money::fromUnits(u);
}

} // namespace

TEST(Money, TenthsAddUpExactly)
{
    EXPECT_NE(0.1 + 0.2, 0.3);
    EXPECT_EQ(Money::fromDouble(0.1) + Money::fromDouble(0.2), Money::fromDouble(0.3));
    // As a double the sum is 0.30000000000000004; rounding to four decimals on entry removes the
    // tail and leaves 3000 units.
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2), units(3000));
    // Each 0.01 becomes the integer 100 before it is added, so 100000 of them make exactly
    // 10000000 units, where a sum of doubles would gather small errors.
    Money sum;
    for (int i = 0; i < 100000; ++i)
        sum += Money::fromDouble(0.01);
    EXPECT_EQ(sum, Money::whole(1000));
    EXPECT_EQ(sum.toString(), QStringLiteral("1000"));
}

// Four decimals, half away from zero, on the decimal the double stands for.
TEST(Money, RoundsHalfAwayFromZero)
{
    struct Case
    {
        double value;
        const char *text;
        qint64 units;
    };
    // Most of these decimals have no exact double, and the stored value may lie slightly to either
    // side of the half. The result must follow the digits as written: 1.23455 gives 12346 units
    // and 1.00004999 stays at 10000.
    const Case cases[] = {
        {1.00005, "1.00005", 10001},
        {-1.00005, "-1.00005", -10001},
        {1.00004999, "1.00004999", 10000},
        {-1.00004999, "-1.00004999", -10000},
        {0.00005, "0.00005", 1},
        {-0.00005, "-0.00005", -1},
        {0.00004, "0.00004", 0},
        {-0.00004, "-0.00004", 0},
        {1.23455, "1.23455", 12346},
        {-1.23455, "-1.23455", -12346},
        {2.675, "2.675", 26750},
        {999.99995, "999.99995", 10000000},
        {-999.99995, "-999.99995", -10000000},
        {0.30000000000000004, "0.30000000000000004", 3000},
        {123456789.12345, "123456789.12345", 1234567891235},
        {0, "0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Money::fromDouble(c.value).units(), c.units);
        // The parser rounds surplus decimals by the same rule and does not refuse them.
        const std::optional<Money> parsed = Money::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->units(), c.units);
        // Back to double and text, the amount stays what it is.
        EXPECT_EQ(Money::fromDouble(units(c.units).toDouble()).units(), c.units);
        EXPECT_EQ(Money::parse(units(c.units).toString()), units(c.units));
    }
    // Negative zero compares equal to zero, so the sign bit has to be looked at directly.
    EXPECT_FALSE(std::signbit(Money::fromDouble(-0.00004).toDouble())) << "no negative zero";
}

TEST(Money, DoublesRoundAsTheirShortestDecimal)
{
    // fromDouble must agree with the shortest decimal of the double rounded
    // half away from zero, over every magnitude and near every half.
    std::mt19937_64 random(20261218);
    // The generator has a fixed seed, so a failing value turns up again on the next run with the
    // same standard library.
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-6, 12);
    std::uniform_int_distribution<qint64> units(-100000000000, 100000000000);
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    // Rounding that text by its digits in parse() gives a reference that does not depend on the
    // arithmetic of fromDouble().
    const auto check = [](double value) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        if (std::string_view(text, size_t(end - text)).find('e') != std::string_view::npos)
            return;   // parse() takes plain decimals only
        const std::optional<Money> expected = Money::parse(QString::fromLatin1(text, end - text));
        // A failed assertion leaves just the lambda, so the loop goes on with the next value.
        ASSERT_TRUE(expected.has_value()) << text;
        EXPECT_EQ(Money::fromDouble(value), *expected) << text;
    };
    for (int i = 0; i < 200000; ++i) {
        check(mantissa(random) * std::pow(10.0, exponent(random)));
        // Stored amounts, their halves and their neighbours.
        const double stored = double(units(random)) / 10000;
        // These amounts reach ten million either way, and 0.00005 is half a unit, so the sums
        // below lie on the edge between two results.
        check(stored);
        check(stored + 0.00005);
        // For a positive sum this and the next line take the doubles directly below and above the
        // half, where the smallest error in fromDouble() would change the unit.
        check(std::nextafter(stored + 0.00005, 0.0));
        check(std::nextafter(stored + 0.00005, 1e300));
    }
}

TEST(Money, MultiplicationAndDivisionRoundWhereTheyAreCalled)
{
    struct Case
    {
        const char *what;
        qint64 amount;     // units
        double by;
        qint64 product;    // amount x by
        qint64 quotient;   // amount / by
    };
    // The results are whole units. A tax rate: 100000 / 0.175 is 571428.57, which rounds to
    // 571429. The last case: 33333 x 1.5 is 49999.5, which rounds to 50000. Negative halves move
    // away from zero, so -1 x 0.5 gives -1 and not 0.
    const Case cases[] = {
        {"price x quantity", 12345, 3, 37035, 4115},
        {"by a half", 1, 0.5, 1, 2},
        {"negative by a half", -1, 0.5, -1, -2},
        {"three halves of a unit", 3, 0.5, 2, 6},
        {"a tax rate", 100000, 0.175, 17500, 571429},
        {"a third", 1000000, 3, 3000000, 333333},
        {"negative third", -2000000, 3, -6000000, -666667},
        {"negative rate", 10000, -0.0625, -625, -160000},
        {"an exchange rate", 10000000, 6.853214, 68532140, 1459169},
        {"rounds up at the fifth decimal", 33333, 1.5, 50000, 22222},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(units(c.amount).multiplied(c.by, Rounding::HalfAwayFromZero).units(), c.product);
        EXPECT_EQ(units(c.amount).divided(c.by, Rounding::HalfAwayFromZero).units(), c.quotient);
    }
    // A count of lines divides exactly as an integer.
    EXPECT_EQ(Money::whole(100).divided(qint64(3), Rounding::HalfAwayFromZero), units(333333));
    // The integer divisor has to round like the double one: -5 / 10 is half a unit and gives -1,
    // while 4 / 10 stays below the half and gives 0.
    EXPECT_EQ(units(-5).divided(qint64(10), Rounding::HalfAwayFromZero), units(-1));
    EXPECT_EQ(units(4).divided(qint64(10), Rounding::HalfAwayFromZero), units(0));
    EXPECT_EQ(units(12345) * 4, units(49380));
}

TEST(Money, ProductsRoundOnceToTheirPlaces)
{
    struct Case
    {
        const char *what;
        qint64 amount;     // units
        double by;
        int decimals, shift;
        qint64 product;    // units
    };
    // The result keeps as many places as decimals says, and shift moves the point to the left.
    // With a shift of 2 the factor is a percentage: 100 x 12.5 / 100 is 12.5, or 125000 units.
    // Likewise 5 percent of 0.1 is 0.005, half a cent, which rounds to 0.01, or 100 units. With no
    // decimals, 1.5 x 3 is 4.5 and becomes 5.
    const Case cases[] = {
        // 0.00495 is below half a cent; rounding to 0.0050 first would give 0.01.
        {"below half a cent", 99, 0.5, 2, 0, 0},
        {"half a cent", 26750, 1, 2, 0, 26800},
        {"negative half a cent", -26750, 1, 2, 0, -26800},
        {"a quantity of more decimals", 10000, 1.005, 2, 0, 10100},
        {"a percentage", 1000000, 12.5, 2, 2, 125000},
        {"a percentage of a half cent", 1000, 5, 2, 2, 100},
        {"whole amounts", 15000, 3, 0, 0, 50000},
        {"four places as multiplied()", 1, 0.5, 4, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(units(c.amount).multiplied(c.by, Rounding::HalfAwayFromZero, c.decimals, c.shift).units(), c.product);
    }
    // The amount itself still fits, with 9e18 units against a limit of about 9.22e18, so the
    // exception comes from the product.
    EXPECT_THROW(Money::whole(900000000000000).multiplied(1e6, Rounding::HalfAwayFromZero, 2), std::overflow_error);
    // Five places are more than the four that Money holds, which is a wrong argument and not an
    // overflow.
    EXPECT_THROW(units(1).multiplied(1, Rounding::HalfAwayFromZero, 5), std::invalid_argument);
}

TEST(Money, RefusesWhatItCannotHold)
{
    const Money most = units(std::numeric_limits<qint64>::max());
    EXPECT_THROW(most + units(1), std::overflow_error);
    // This difference would be exactly the lowest qint64, which the integer could still hold. It
    // is refused all the same, which keeps the range symmetric, so that negating an amount cannot
    // overflow.
    EXPECT_THROW(-most - units(1), std::overflow_error);
    EXPECT_THROW(most * 2, std::overflow_error);
    EXPECT_THROW(most.multiplied(1.5, Rounding::HalfAwayFromZero), std::overflow_error);
    EXPECT_THROW(Money::whole(1).divided(1e-30, Rounding::HalfAwayFromZero), std::overflow_error);
    EXPECT_THROW(Money::fromDouble(1e300), std::overflow_error);
    EXPECT_THROW(Money::fromDouble(std::nan("")), std::overflow_error);
    EXPECT_THROW(Money::fromDouble(HUGE_VAL), std::overflow_error);
    EXPECT_THROW(Money::whole(1).divided(0.0, Rounding::HalfAwayFromZero), std::domain_error);
    EXPECT_THROW(Money::whole(1).divided(qint64(0), Rounding::HalfAwayFromZero), std::domain_error);
    // A huge divisor is no error: the quotient lies far below half a unit and rounds to zero.
    EXPECT_EQ(Money::whole(1).divided(1e30, Rounding::HalfAwayFromZero), Money());

    // The last text is a well-formed number, but times 10000 it exceeds the range. Here parse()
    // returns nothing, where the arithmetic above throws.
    for (const char *bad : {"", " ", "-", ".", "1,234.5", "1e3", "12a", "--1", "1.2.3", "9999999999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Money::parse(QString::fromLatin1(bad)).has_value());
    }
    // Outer spaces, a plus sign and a point with digits on one side only are accepted.
    EXPECT_EQ(Money::parse(QStringLiteral(" +7. ")), Money::whole(7));
    EXPECT_EQ(Money::parse(QStringLiteral(".5")), units(5000));
}

TEST(Money, ConvertsToAndFromTheDataLayersValues)
{
    // An empty QVariant, as a NULL column gives, counts as zero.
    EXPECT_EQ(Money::fromValue(QVariant()), Money());
    EXPECT_EQ(Money::fromValue(QVariant(1.2345)), units(12345));
    // An integer is taken as a whole amount and not as units, so 12 means 120000 units.
    EXPECT_EQ(Money::fromValue(QVariant(qlonglong(12))), Money::whole(12));
    EXPECT_EQ(Money::fromValue(QVariant(QStringLiteral("-0.50"))), units(-5000));
    EXPECT_EQ(Money::fromValue(units(7).toValue()), units(7));
    // Unlike parse(), which returns an empty optional, this conversion throws on text that is no
    // number.
    EXPECT_THROW(Money::fromValue(QVariant(QStringLiteral("abc"))), std::invalid_argument);

    // A Money in a QVariant reads as a number and as text.
    const QVariant v = units(-12345).toValue();
    EXPECT_EQ(v.toDouble(), -1.2345);
    EXPECT_EQ(v.toString(), QStringLiteral("-1.2345"));
    // The text drops trailing zeros and, with them, a point that nothing follows.
    EXPECT_EQ(units(10000000).toString(), QStringLiteral("1000"));
    EXPECT_EQ(units(1).toString(), QStringLiteral("0.0001"));
    EXPECT_EQ(units(-100).toString(), QStringLiteral("-0.01"));
}

TEST(Money, DecimalColumnsRoundTheSameWay)
{
    struct Case
    {
        double value;
        int places;
        double rounded;
        const char *text;
    };
    // Unlike Money::toString(), the text keeps all its places, so 0.3 is written as 0.3000. A
    // value that rounds to zero loses its minus sign, and 1e20, far too large for Money, still
    // passes through.
    const Case cases[] = {
        {1.23455, 4, 1.2346, "1.2346"},
        {-1.23455, 4, -1.2346, "-1.2346"},
        {0.1 + 0.2, 4, 0.3, "0.3000"},
        {1.005, 2, 1.01, "1.01"},
        {-0.004, 2, 0, "0.00"},
        {1.23456789, 6, 1.234568, "1.234568"},
        {2.5, 0, 3, "3"},
        {1e20, 4, 1e20, "100000000000000000000.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ck::roundToPlaces(c.value, c.places), c.rounded);
        EXPECT_EQ(ck::roundedDecimalText(c.value, c.places), QByteArray(c.text));
    }
}

// Which '?' of a write is the whole value of which column.
TEST(SqlTokens, WriteTargetsFollowTheColumnLists)
{
    struct Case
    {
        const char *sql;
        const char *table;
        QStringList columns;
    };
    // The columns list has one entry per placeholder, empty where the value is part of an
    // expression, as in ? + 1 or coalesce(?, 0), or belongs to a condition. In the second case the
    // question mark inside the quotes is text, so b has no placeholder in the first row and the
    // result is a, a, b. Comments and dollar quotes are passed over too. An insert without a
    // column list names no columns, and its table stays empty as well.
    const Case cases[] = {
        {"insert into CSH500 (C500_001, C500_007, C500_014) values (?, ?, ? + 1)", "CSH500",
         {"C500_001", "C500_007", ""}},
        {"INSERT INTO t (a, b) VALUES (?, 'it''s ?'), (?, ?)", "t", {"a", "a", "b"}},
        {"insert or replace into main.t as x (\"A\", b) select ?, c from u where d = ?", "t", {"A", ""}},
        {"insert into t (a, b) values (coalesce(?, 0), ?) on conflict (a) do update set b = ?", "t",
         {"", "b", "b"}},
        {"update t set a = ?, b = b + ?, c = (select max(x) from u where y = ?) where k = ?", "t",
         {"a", "", "", ""}},
        {"UPDATE t x SET a = ? /* b = ? */ -- c = ?\n WHERE a >= ? RETURNING a", "t", {"a", ""}},
        {"update t set a = $$?$$, b = ?", "t", {"b"}},
        {"select ? from t where a = ?", "", {"", ""}},
        {"delete from t where a = ?", "", {""}},
        {"insert into t values (?, ?)", "", {"", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const ck::sql::WriteTargets t = ck::sql::writeTargets(QString::fromLatin1(c.sql));
        EXPECT_EQ(t.table, QString::fromLatin1(c.table));
        EXPECT_EQ(t.columns, c.columns);
    }
}
