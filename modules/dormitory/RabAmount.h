// Amounts of the dormitory module (room costs, unit prices, utility costs,
// meal amounts): exact, kept to the cent. Every computation with an amount
// goes through the functions here, never through a double.
//
// Rounding is half away from zero on the exact decimal value: a typed
// "0.125" is 0.13, "-0.125" is -0.13, and a cost of 0.5 x 0.01 is 0.01.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <compare>
#include <optional>

namespace rab {

// An amount in whole cents.
class Amount
{
public:
    constexpr Amount() = default;
    static constexpr Amount fromCents(qint64 cents) { return Amount(cents); }
    constexpr qint64 cents() const { return m_cents; }

    friend constexpr bool operator==(Amount a, Amount b) = default;
    friend constexpr auto operator<=>(Amount a, Amount b) = default;

private:
    constexpr explicit Amount(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

// The largest amount kept: what CoreKit's money type holds, to the cent.
inline constexpr qint64 kMaxCents = 92233720368547757LL;

// A number as the boxes hold it: blanks around, an optional sign, digits
// with an optional '.' and fraction. Rounded to the cent. nullopt for any
// other text (empty included) and for an amount out of range.
std::optional<Amount> parseAmount(const QString &text);
// What the parse failed on: true when the text is a number but too large.
bool isTooLarge(const QString &text);

// price x quantity, the exact product rounded to the cent (a quantity
// counts as the shortest decimal that reads back as the same double, so
// 12.5 is 12.5). nullopt when the result is out of range or the quantity
// is no finite number.
std::optional<Amount> timesQuantity(Amount price, double quantity);
// price x count (exact); nullopt when out of range.
std::optional<Amount> timesCount(Amount price, qint64 count);

// The value to bind for an amount column, and an amount read from one
// (NULL reads as zero; a stored value is rounded to the cent).
QVariant amountValue(Amount amount);
Amount amountFromValue(const QVariant &value);
// "1234.5", "25", "-0.01": what an edit box shows (no grouping).
QString amountText(Amount amount);

} // namespace rab
