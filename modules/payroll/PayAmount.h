// Salary amounts are exact: held as whole ten-thousandths, the scale of the
// amount columns. This is the one place where amounts come from and go to
// the database and text, so that CoreKit's Money can take its place.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace pay {

using Amount = qint64;   // ten-thousandths

inline constexpr Amount kAmountScale = 10000;

// A stored amount (a number, NULL as 0), rounded half away from zero to the
// ten-thousandth.
Amount amountFromValue(const QVariant &value);
// What an amount column is written with.
QVariant amountToValue(Amount amount);
// "12", "-3.5", "1,234.5678": at most four decimals; none for anything else.
std::optional<Amount> parseAmount(const QString &text);
// The amount with `decimals` decimals (0..4), rounded half away from zero.
QString amountText(Amount amount, int decimals = 2);

} // namespace pay
