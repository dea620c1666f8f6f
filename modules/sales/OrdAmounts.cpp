#include "OrdAmounts.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace ord {

namespace {

using Wide = __int128;
constexpr qint64 kUnitsPerCent = Money::kUnitsPerWhole / 100;

// The shortest decimal of a double: digits x 10^exponent.
struct Decimal
{
    Wide digits = 0;
    int exponent = 0;
};

Decimal decimalOf(double value)
{
    if (!std::isfinite(value))
        throw std::overflow_error("factor is no finite number");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string text(buf, res.ptr);
    const std::size_t e = text.find('e');
    Decimal d;
    int fractionDigits = 0;
    bool inFraction = false;
    bool negative = false;
    for (std::size_t i = 0; i < e; ++i) {
        const char c = text[i];
        if (c == '-')
            negative = true;
        else if (c == '.')
            inFraction = true;
        else {
            d.digits = d.digits * 10 + (c - '0');
            if (inFraction)
                ++fractionDigits;
        }
    }
    d.exponent = std::atoi(text.c_str() + e + 1) - fractionDigits;
    if (negative)
        d.digits = -d.digits;
    return d;
}

Wide pow10(int n)
{
    Wide r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

Wide divideRounded(Wide n, Wide d)
{
    const bool negative = n < 0;
    const Wide m = negative ? -n : n;
    Wide q = m / d;
    if ((m % d) * 2 >= d)
        ++q;
    return negative ? -q : q;
}

Money fromCents(Wide cents)
{
    constexpr Wide limit = std::numeric_limits<qint64>::max() / kUnitsPerCent;
    if (cents > limit || cents < -limit)
        throw std::overflow_error("amount out of range");
    return Money::fromUnits(qint64(cents) * kUnitsPerCent);
}

} // namespace

Money timesToCents(Money value, double factor, int shift)
{
    const Decimal f = decimalOf(factor);
    if (f.digits == 0 || value.isZero())
        return Money();
    // units x digits x 10^exponent / 10^shift, in cents (a unit is 1/100 cent).
    Wide n = Wide(value.units()) * f.digits;
    const int k = f.exponent - shift - 2;
    if (k >= 0) {
        if (k > 20)
            throw std::overflow_error("amount out of range");
        const Wide p = pow10(k);
        if ((n < 0 ? -n : n) > (std::numeric_limits<Wide>::max() / p))
            throw std::overflow_error("amount out of range");
        return fromCents(n * p);
    }
    if (-k > 38)
        return Money();
    return fromCents(divideRounded(n, pow10(-k)));
}

Money toCents(Money value)
{
    return fromCents(divideRounded(Wide(value.units()), kUnitsPerCent));
}

LineFigures lineFigures(double quantity, Money price, double discountRate, double taxRate,
                        std::optional<Money> typedDiscount)
{
    LineFigures f;
    f.amount = timesToCents(price, quantity);
    f.discount = typedDiscount ? toCents(*typedDiscount) : timesToCents(f.amount, discountRate, 2);
    f.net = f.amount - f.discount;
    f.tax = timesToCents(f.net, taxRate, 2);
    f.receivable = f.net + f.tax;
    return f;
}

HeaderFigures headerFigures(const QList<LineFigures> &lines, double discountRate, Money specialCharges)
{
    HeaderFigures h;
    for (const LineFigures &l : lines)
        h.total += l.receivable;
    h.discount = timesToCents(h.total, discountRate, 2);
    h.charges = toCents(specialCharges);
    h.receivable = h.total - h.discount + h.charges;
    return h;
}

} // namespace ord
