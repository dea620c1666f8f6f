/*
 * Does money arithmetic on integers: a sign kept apart and a 128-bit magnitude in ten-thousandths,
 * so that rounding is the same on both sides of zero. Doubles are first turned into their shortest
 * decimal digits and a power of ten, and rounding then works on those digits or on an integer
 * quotient. Products, quotients and converted doubles beyond the fast path end in signedMoney(),
 * which checks the range. The range is symmetric: the lowest 64-bit value is refused as a result,
 * so negating a result cannot overflow.
 */
#include "corekit/base/Money.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace ck {

namespace {

using u128 = unsigned __int128;
constexpr u128 kMaxUnits = u128(std::numeric_limits<qint64>::max());

// A finite double as the shortest decimal that reads back as it:
// value = (negative ? -1 : 1) * digits * 10^exponent, digits without
// leading zeros ("0" for zero).
struct Decimal
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The value must be finite. 1234.5 is printed as 1.2345e+03, which gives the digits 12345 and the
// exponent 3 - 4 = -1.
Decimal shortestDecimal(double value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    Decimal d;
    const char *p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.')
            d.digits += *p;
    int exp = 0;
    if (p < r.ptr && *p == 'e') {
        ++p;
        // from_chars() does not accept a plus sign.
        if (*p == '+')
            ++p;
        std::from_chars(p, r.ptr, exp);
    }
    // d.ddd e exp -> ddd * 10^(exp - (n - 1))
    d.exponent = exp - int(d.digits.size() - 1);
    if (d.digits.find_first_not_of('0') == std::string::npos)
        d.digits = "0";
    return d;
}

// The digits of |d| rounded half away from zero to `places` decimals, as an
// integer count of 10^-places ("0" when it rounds to zero).
std::string roundedDigits(const Decimal &d, int places)
{
    std::string out = d.digits;
    // The number of zeros to append or, when negative, of digits to cut. For 1.23456 to 4 places
    // the digits are 123456 and the exponent -5, so k is -1: five digits stay, the 6 rounds up,
    // and the result is 12346.
    const int k = d.exponent + places;
    if (k >= 0) {
        if (out != "0")
            out.append(size_t(k), '0');
        return out;
    }
    const int keep = int(out.size()) + k;   // digits left of the cut
    // The first digit lies beyond the first dropped place, so the value is below half a unit. With
    // keep at 0 it can still round up: 0.00005 to 4 places gives 1.
    if (keep < 0)
        return "0";
    const bool up = out[size_t(keep)] >= '5';
    out.resize(size_t(keep));
    if (up) {
        // Carries through trailing nines; when all of them turn over, a 1 goes in front, so 99999
        // becomes 100000. With no digits kept, that 1 is the whole result.
        int i = keep - 1;
        for (; i >= 0 && out[size_t(i)] == '9'; --i)
            out[size_t(i)] = '0';
        if (i < 0)
            out.insert(out.begin(), '1');
        else
            ++out[size_t(i)];
    }
    const size_t first = out.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : out.substr(first);
}

// Integer digits with the point `places` from the right.
std::string withPoint(const std::string &digits, int places, bool negative)
{
    std::string s = digits;
    if (places > 0) {
        // Pads with zeros until one digit stands before the point: 5 with 4 places becomes 00005
        // and then 0.0005.
        if (int(s.size()) <= places)
            s.insert(0, size_t(places + 1 - int(s.size())), '0');
        s.insert(s.size() - size_t(places), 1, '.');
    }
    // A negative value that rounded to zero gets no minus sign.
    if (negative && digits != "0")
        s.insert(0, 1, '-');
    return s;
}

// The digits as a number; false when larger than `limit`.
bool toUnsigned(const std::string &digits, u128 limit, u128 &out)
{
    out = 0;
    for (char c : digits) {
        out = out * 10 + u128(c - '0');
        // Checked at each digit, so a very long number stops early and cannot wrap round under the
        // limit kMaxUnits. On false, out holds only a part of the number.
        if (out > limit)
            return false;
    }
    return true;
}

// n must not exceed 38, the largest power of ten that fits in 128 bits.
u128 pow10(int n)
{
    u128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// n / d rounded half away from zero (n, d >= 0, d > 0).
u128 divideRounded(u128 n, u128 d)
{
    const u128 q = n / d, r = n % d;
    // Compares the remainder with what is missing to d, since doubling it could overflow. For 7 /
    // 2 both are 1, so 3 becomes 4.
    return r >= d - r ? q + 1 : q;
}

[[noreturn]] void overflow()
{
    throw std::overflow_error("amount out of range");
}

Money signedMoney(bool negative, u128 magnitude)
{
    if (magnitude > kMaxUnits)
        overflow();
    const qint64 v = qint64(magnitude);
    return Money::fromUnits(negative ? -v : v);
}

// The factor of a multiplication or division: a non-negative integer and a
// power of ten. Factors come from doubles, whose shortest form has at most
// 17 digits.
struct Factor
{
    bool negative = false;
    u128 digits = 0;
    int exponent = 0;
};

Factor factorOf(double value)
{
    if (!std::isfinite(value))
        overflow();
    const Decimal d = shortestDecimal(value);
    Factor f;
    f.negative = d.negative;
    // The result needs no check: 17 digits fit easily in 128 bits.
    toUnsigned(d.digits, ~u128(0), f.digits);
    f.exponent = d.exponent;
    return f;
}

u128 magnitude(qint64 v)
{
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing; its magnitude is
    // 2^63.
    return v < 0 ? u128(-(v + 1)) + 1 : u128(v);
}

// Registers the conversions QVariant::toDouble() and toString() use.
const bool s_converters = [] {
    QMetaType::registerConverter<Money, double>(&Money::toDouble);
    QMetaType::registerConverter<Money, QString>(&Money::toString);
    return true;
}();

} // namespace

Money Money::whole(qint64 amount)
{
    // Multiplying through timesWhole() brings its range check along.
    return fromUnits(amount).timesWhole(kUnitsPerWhole);
}

Money Money::fromDouble(double value)
{
    // Most values (stored amounts, their sums) are well inside the range
    // where the scaled double is within a thousandth of the scaled shortest
    // decimal: away from a half it rounds the same, without the digits.
    if (std::abs(value) < 1e9) {
        const double scaled = value * double(kUnitsPerWhole);
        const double nearest = std::nearbyint(scaled);
        // 1.00005 scales to about 10000.5 and fails this test, so its digits decide: 100005 loses
        // its last 5, rounds up to 10001 and gives 1.0001. The way nearbyint() treats ties
        // therefore does not matter.
        if (std::abs(scaled - nearest) < 0.49)
            return fromUnits(qint64(nearest));
    }
    // A NaN gets here too, because it fails the comparison with 1e9.
    if (!std::isfinite(value))
        overflow();
    const Decimal d = shortestDecimal(value);
    u128 units = 0;
    if (!toUnsigned(roundedDigits(d, kDecimals), kMaxUnits, units))
        overflow();
    return signedMoney(d.negative, units);
}

std::optional<Money> Money::parse(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    u128 units = 0;
    int digits = 0, decimals = 0;
    bool point = false, up = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ++digits;
        const int digit = c.unicode() - u'0';
        if (!point) {
            units = units * 10 + u128(digit);
            // Checked while reading whole digits, so that a long number cannot overflow. The four
            // decimals add at most a factor of ten thousand, which 128 bits hold, and the check at
            // the end covers them.
            if (units > kMaxUnits)
                return std::nullopt;
        } else if (decimals < kDecimals) {
            units = units * 10 + u128(digit);
            ++decimals;
        } else if (decimals == kDecimals) {
            // Only the first dropped digit decides: half away from zero.
            up = digit >= 5;
            // Moves past kDecimals, so later digits are still checked for being digits but no
            // longer change the result: 12.34567 gives 123456 and rounds up to 123457.
            ++decimals;
        }
    }
    // Refuses an empty text, a lone sign and a lone point.
    if (digits == 0)
        return std::nullopt;
    for (; decimals < kDecimals; ++decimals)
        units *= 10;
    if (up)
        ++units;
    if (units > kMaxUnits)
        return std::nullopt;
    const qint64 v = qint64(units);
    return fromUnits(negative ? -v : v);
}

Money Money::fromValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Money();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return whole(value.toLongLong());
    case QMetaType::QString:
        if (const auto m = parse(value.toString()))
            return *m;
        throw std::invalid_argument("not an amount: " + value.toString().toStdString());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        throw std::invalid_argument(std::string("not an amount: ") + value.typeName());
    return fromDouble(d);
}

double Money::toDouble() const
{
    // Both operands exact, so the quotient is the nearest double.
    if (m_units > -(qint64(1) << 53) && m_units < (qint64(1) << 53))
        return double(m_units) / double(kUnitsPerWhole);
    // From 2^53 on, the units may not fit a double exactly, and the division would round a second
    // time. Parsing the exact text rounds once.
    const QByteArray text = toString().toLatin1();
    double d = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), d);
    return d;
}

QString Money::toString() const
{
    const u128 m = magnitude(m_units);
    const qint64 whole = qint64(m / kUnitsPerWhole);
    qint64 fraction = qint64(m % kUnitsPerWhole);
    QString s = QString::number(whole);
    if (fraction != 0) {
        int places = kDecimals;
        // Drops trailing zeros and counts the places left, which restore the leading ones: a
        // fraction of 500 becomes 5 with 2 places, written as 05.
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        s += QLatin1Char('.') + QString::number(fraction).rightJustified(places, QLatin1Char('0'));
    }
    return m_units < 0 ? QLatin1Char('-') + s : s;
}

Money Money::operator-() const
{
    return signedMoney(m_units > 0, magnitude(m_units));
}

Money &Money::operator+=(Money other)
{
    qint64 sum = 0;
    // The lowest 64-bit value is refused although it does not overflow. The amount is unchanged
    // when this throws.
    if (__builtin_add_overflow(m_units, other.m_units, &sum) || sum == std::numeric_limits<qint64>::min())
        overflow();
    m_units = sum;
    return *this;
}

Money &Money::operator-=(Money other)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(m_units, other.m_units, &difference)
        || difference == std::numeric_limits<qint64>::min())
        overflow();
    m_units = difference;
    return *this;
}

Money Money::timesWhole(qint64 times) const
{
    const u128 m = magnitude(m_units);
    const u128 t = magnitude(times);
    // Tested by division before multiplying; a zero amount skips the test, which would divide by
    // zero.
    if (m != 0 && t > kMaxUnits / m)
        overflow();
    return signedMoney((m_units < 0) != (times < 0), m * t);
}

Money Money::multiplied(double factor, Rounding rounding) const
{
    return multiplied(factor, rounding, kDecimals);
}

Money Money::multiplied(double factor, Rounding, int decimals, int shift) const
{
    if (decimals < 0 || decimals > kDecimals || shift < 0)
        throw std::invalid_argument("decimals 0 to 4, shift not negative");
    const Factor f = factorOf(factor);
    const int dropped = kDecimals - decimals;
    // |units| x digits x 10^exponent, counted in the last place kept.
    u128 product = magnitude(m_units) * f.digits;
    // Shift and dropped places join the exponent, so there is a single rounding. 12.34 at 7.5
    // percent to 2 places: 123400 x 75 = 9255000 with exponent -1 - 2 - 2 = -5, which rounds to
    // 93.
    const int exponent = f.exponent - shift - dropped;
    if (exponent >= 0) {
        // A zero product stops at once, so zero times a huge factor is zero and not an overflow.
        for (int i = 0; i < exponent && product != 0; ++i) {
            if (product > kMaxUnits)
                overflow();
            product *= 10;
        }
    } else {
        // The product stays below 10^36, so dividing by more than 10^38 leaves nothing, and
        // pow10() keeps within its range.
        product = -exponent > 38 ? 0 : divideRounded(product, pow10(-exponent));
    }
    // Turns the rounded count back into ten-thousandths: 93 cents become 9300 units.
    for (int i = 0; i < dropped && product != 0; ++i) {
        if (product > kMaxUnits)
            overflow();
        product *= 10;
    }
    return signedMoney((m_units < 0) != f.negative, product);
}

Money Money::divided(double divisor, Rounding) const
{
    const Factor f = factorOf(divisor);
    if (f.digits == 0)
        throw std::domain_error("amount divided by zero");
    u128 numerator = magnitude(m_units), denominator = f.digits;
    // A fractional divisor scales up the amount instead: 10 / 0.3 is 100000 x 10 / 3, which rounds
    // to 333333, or 33.3333.
    if (f.exponent < 0) {
        // A numerator past 2^127 means a quotient past the range anyway.
        for (int i = 0; i < -f.exponent && numerator != 0; ++i) {
            if (numerator > (~u128(0) >> 1) / 10)
                overflow();
            numerator *= 10;
        }
    } else if (f.exponent > 21) {
        return Money();   // below half a unit whatever the amount
    } else {
        // With at most 17 digits and 21 zeros, the denominator stays within 10^38 and fits.
        denominator *= pow10(f.exponent);
    }
    return signedMoney((m_units < 0) != f.negative, divideRounded(numerator, denominator));
}

Money Money::divided(qint64 divisor, Rounding) const
{
    if (divisor == 0)
        throw std::domain_error("amount divided by zero");
    return signedMoney((m_units < 0) != (divisor < 0), divideRounded(magnitude(m_units), magnitude(divisor)));
}

double roundToPlaces(double value, int places)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    const Decimal d = shortestDecimal(value);
    if (d.exponent + places >= 0)
        return value;   // no more decimals than wanted
    // Goes through the decimal text, so 2.675 to 2 places becomes 2.68 although the double lies
    // just below 2.675.
    const std::string text = withPoint(roundedDigits(d, places), places, d.negative);
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out == 0 ? 0.0 : out;
}

QByteArray roundedDecimalText(double value, int places)
{
    if (!std::isfinite(value))
        return QByteArray();
    const Decimal d = shortestDecimal(value);
    // Zeros fill up the missing places, unlike in roundToPlaces(): 2.5 to 2 places gives 2.50, and
    // -0.001 gives 0.00.
    return QByteArray::fromStdString(withPoint(roundedDigits(d, places), places, d.negative));
}

} // namespace ck
