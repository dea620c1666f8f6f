// Amounts of the dormitory module (room costs, unit prices, utility costs,
// meal amounts): CoreKit's exact Money, kept to the cent. Every computation
// with an amount goes through the functions here, never through a double.
//
// Rounding to the cent is half away from zero on the exact decimal value,
// in one step: a typed "0.125" is 0.13, "-0.125" is -0.13, and a cost of
// 0.5 x 0.01 is 0.01.
#pragma once

#include "corekit/base/Money.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace rab {

using Amount = ck::Money;

inline constexpr qint64 kUnitsPerCent = Amount::kUnitsPerWhole / 100;
// The largest amount kept: what Money holds, to the cent.
inline constexpr qint64 kMaxCents = std::numeric_limits<qint64>::max() / kUnitsPerCent;

inline constexpr Amount fromCents(qint64 cents)
{
    return Amount::fromUnits(cents * kUnitsPerCent);
}
// Whole cents of an amount (one kept to the cent has no more).
inline constexpr qint64 centsOf(Amount amount)
{
    return amount.units() / kUnitsPerCent;
}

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
// price x count, rounded to the cent; nullopt when out of range.
std::optional<Amount> timesCount(Amount price, qint64 count);

// The value to bind for an amount column (exact on both engines), and an
// amount read from one (NULL reads as zero, a text that is no number too).
QVariant amountValue(Amount amount);
Amount amountFromValue(const QVariant &value);
// "1234.5", "25", "-0.01": what an edit box shows (no grouping).
QString amountText(Amount amount);

} // namespace rab
