// The figures of a quotation or sales order, in exact Money kept to the
// cent. Every step rounds half away from zero to the cent on the exact
// decimal value, in one step (a quantity or rate counts as the shortest
// decimal that reads back as the same double):
//   line:   amount = qty x price, discount = amount x rate / 100,
//           net = amount - discount, tax = net x tax rate / 100,
//           receivable = net + tax
//   header: total = sum of the lines' receivables,
//           discount = total x rate / 100,
//           receivable = total - discount + special charges
// Results out of Money's range throw std::overflow_error.
#pragma once

#include "corekit/base/Money.h"

#include <QtCore/QList>

#include <optional>

namespace ord {

using ck::Money;

// `value` x `factor` / 10^`shift`, to the cent.
Money timesToCents(Money value, double factor, int shift = 0);
// `value` to the cent.
Money toCents(Money value);

struct LineFigures
{
    Money amount, discount, net, tax, receivable;
    bool operator==(const LineFigures &) const = default;
};

// A line's figures; `typedDiscount` replaces the computed discount amount
// (the rate then stays as typed).
LineFigures lineFigures(double quantity, Money price, double discountRate, double taxRate,
                        std::optional<Money> typedDiscount = std::nullopt);

struct HeaderFigures
{
    Money total, discount, charges, receivable;
    bool operator==(const HeaderFigures &) const = default;
};

// `discount` (a special price rule's amount for the whole document)
// replaces the rate's discount; it is limited to the total.
HeaderFigures headerFigures(const QList<LineFigures> &lines, double discountRate, Money specialCharges,
                            std::optional<Money> discount = std::nullopt);

} // namespace ord
