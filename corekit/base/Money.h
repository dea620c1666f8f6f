// Exact money: an amount in ten-thousandths held in a 64-bit integer, so
// sums of amounts never drift (0.1 + 0.2 is 0.3) and every total agrees to
// the cent with the rows it adds up.
//
// Adding and subtracting are exact. Multiplying by a price factor, a
// quantity or a rate, and dividing, name their rounding at each call:
//     const ck::Money line = price.multiplied(qty, ck::Rounding::HalfAwayFromZero);
// Doubles (quantities, rates, values read from the data layer) count as the
// shortest decimal that reads back as the same double, so 1.00005 is
// 1.00005 and not the binary fraction below it; 0.1 + 0.2 computed in double
// gives 0.3000.
//
// Range: +-922,337,203,685,477.5807. A result outside it, a NaN or an
// infinity throws std::overflow_error; a division by zero throws
// std::domain_error. Values from the data layer convert with fromValue()
// and toValue(); a Money inside a QVariant binds exactly on both engines and
// converts to double and QString (QVariant::toDouble(), toString()).
// Formatting with the session's number formats: ck::formatFloat(format,
// Money) in corekit/core/Format.h.
#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <compare>
#include <optional>

namespace ck {

// How a multiplication or division comes back to ten-thousandths. Half away
// from zero: 0.00005 -> 0.0001, -0.00005 -> -0.0001.
enum class Rounding { HalfAwayFromZero };

class Money
{
public:
    static constexpr int kDecimals = 4;
    static constexpr qint64 kUnitsPerWhole = 10000;

    constexpr Money() = default;

    // `units` ten-thousandths (12345 is 1.2345).
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    // A whole amount (12 is 12.0000).
    static Money whole(qint64 amount);
    // `value` rounded half away from zero to four decimals (see above).
    static Money fromDouble(double value);
    // A plain decimal as the engines and the C locale write it: blanks
    // around, an optional sign, digits with an optional '.' and fraction
    // ("-1234.5", ".5", "7."). More than four decimals round half away from
    // zero. Nothing else is accepted (no grouping, no exponent).
    static std::optional<Money> parse(QStringView text);
    // A value of the data layer: NULL gives zero, integers and doubles their
    // amount, a Money itself, a text parse(). A text that is no number throws
    // std::invalid_argument.
    static Money fromValue(const QVariant &value);

    constexpr qint64 units() const { return m_units; }
    // The nearest double (exact enough to give the same Money back).
    double toDouble() const;
    // The shortest exact decimal: "-1234.5", "0", "0.0001".
    QString toString() const;
    // A QVariant holding this Money.
    QVariant toValue() const { return QVariant::fromValue(*this); }

    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    Money operator-() const;
    Money &operator+=(Money other);
    Money &operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    // Whole multiples are exact: a count of equal lines.
    friend Money operator*(Money a, qint64 times) { return a.timesWhole(times); }
    friend Money operator*(qint64 times, Money a) { return a.timesWhole(times); }

    // Amount times a price factor, quantity, rate or share.
    Money multiplied(double factor, Rounding rounding) const;
    // The exact product of the amount, `factor` and 10^-`shift` (a
    // percentage: shift 2) rounded once to `decimals` places (0 to 4), so a
    // line kept to the cent is not rounded twice (0.0099 x 0.5 is 0.00).
    Money multiplied(double factor, Rounding rounding, int decimals, int shift = 0) const;
    // Amount divided by a quantity, rate or count.
    Money divided(double divisor, Rounding rounding) const;
    Money divided(qint64 divisor, Rounding rounding) const;

    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    constexpr explicit Money(qint64 units) : m_units(units) {}
    Money timesWhole(qint64 times) const;

    qint64 m_units = 0;
};

// `value` rounded half away from zero to `places` decimals (0..18) on its
// shortest decimal form, as the nearest double; values too large to carry
// that many decimals come back as they are. Used by the data layer for the
// decimal columns of the table definitions (amounts: 4 places).
double roundToPlaces(double value, int places);

// The same rounding as exact decimal text ("12.3400", "-0.5000"); empty for
// a NaN or an infinity.
QByteArray roundedDecimalText(double value, int places);

} // namespace ck

Q_DECLARE_METATYPE(ck::Money)
