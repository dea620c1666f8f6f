/*
 * Turns typed text into exact cents and multiplies amounts without losing a fraction. Text is read
 * digit by digit into a 128-bit integer, rounded on its magnitude, checked against kMaxCents and
 * only then narrowed to 64 bits. Results that do not fit come back as nullopt instead of wrapping.
 */
#include "RabAmount.h"

#include <QtCore/QRegularExpression>

#include <stdexcept>

namespace rab {

namespace {

using Wide = __int128;

// cents counts only when number is true and tooLarge is false; a text that is too large still has
// number set.
struct Parsed
{
    bool number = false;
    bool tooLarge = false;
    qint64 cents = 0;
};

Parsed parse(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    Parsed p;
    if (!m.hasMatch())
        return p;
    QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    // The pattern also accepts a lone sign or a lone point, which hold no digit and so are no
    // number.
    if (whole.isEmpty() && fraction.isEmpty())
        return p;
    p.number = true;
    // Leading zeros must not count towards the 15 digits allowed below, a length that toLongLong
    // can hold.
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    if (whole.size() > 15) {
        p.tooLarge = true;
        return p;
    }
    // "1.005" gives 100, adds 0 and 0 for the two decimals, and the third digit 5 raises it to
    // 101. The sign is applied last, so negative amounts round away from zero too.
    Wide cents = Wide(whole.isEmpty() ? 0 : whole.toLongLong()) * 100;
    for (int i = 0; i < 2; ++i)
        cents += (i < fraction.size() ? fraction.at(i).digitValue() : 0) * (i == 0 ? 10 : 1);
    // The digits after the cents are at least half a cent exactly when the
    // first of them is 5 or more.
    if (fraction.size() > 2 && fraction.at(2).digitValue() >= 5)
        cents += 1;
    if (cents > kMaxCents) {
        p.tooLarge = true;
        return p;
    }
    p.cents = m.captured(1) == QLatin1String("-") ? -qint64(cents) : qint64(cents);
    return p;
}

// numerator / denominator rounded half away from zero (denominator > 0).
Wide divideRounded(Wide numerator, Wide denominator)
{
    // Works on the magnitude: for -5 / 10 the quotient is 0, twice the remainder reaches 10, so
    // the result is -1.
    const bool negative = numerator < 0;
    const Wide n = negative ? -numerator : numerator;
    Wide q = n / denominator;
    if ((n % denominator) * 2 >= denominator)
        ++q;
    return negative ? -q : q;
}

std::optional<Amount> checked(Wide cents)
{
    if (cents > kMaxCents || cents < -kMaxCents)
        return std::nullopt;
    return fromCents(qint64(cents));
}

} // namespace

std::optional<Amount> parseAmount(const QString &text)
{
    const Parsed p = parse(text);
    if (!p.number || p.tooLarge)
        return std::nullopt;
    return fromCents(p.cents);
}

bool isTooLarge(const QString &text)
{
    return parse(text).tooLarge;
}

std::optional<Amount> timesQuantity(Amount price, double quantity)
{
    try {
        return price.multiplied(quantity, ck::Rounding::HalfAwayFromZero, 2);
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
}

std::optional<Amount> timesCount(Amount price, qint64 count)
{
    // Two 64-bit factors cannot overflow the 128-bit product; the range is checked after the
    // division to cents.
    return checked(divideRounded(Wide(price.units()) * Wide(count), kUnitsPerCent));
}

QVariant amountValue(Amount amount)
{
    return amount.toValue();
}

Amount amountFromValue(const QVariant &value)
{
    try {
        return Amount::fromValue(value);
    } catch (const std::invalid_argument &) {
        return Amount();
    }
}

QString amountText(Amount amount)
{
    return amount.toString();
}

} // namespace rab
