/*
 * Works out line figures first, then a header from them; each later figure builds on already
 * rounded ones, so the cents shown add up exactly.
 */
#include "OrdAmounts.h"

namespace ord {

Money timesToCents(Money value, double factor, int shift)
{
    return value.multiplied(factor, ck::Rounding::HalfAwayFromZero, 2, shift);
}

Money toCents(Money value)
{
    return value.multiplied(1, ck::Rounding::HalfAwayFromZero, 2);
}

LineFigures lineFigures(double quantity, Money price, double discountRate, double taxRate,
                        std::optional<Money> typedDiscount)
{
    LineFigures f;
    f.amount = timesToCents(price, quantity);
    // Shift 2 turns the percentage into a fraction within the single rounding: 0.30 at 15 gives
    // 0.045, hence 0.05.
    f.discount = typedDiscount ? toCents(*typedDiscount) : timesToCents(f.amount, discountRate, 2);
    f.net = f.amount - f.discount;
    f.tax = timesToCents(f.net, taxRate, 2);
    f.receivable = f.net + f.tax;
    return f;
}

HeaderFigures headerFigures(const QList<LineFigures> &lines, double discountRate, Money specialCharges,
                            std::optional<Money> discount)
{
    HeaderFigures h;
    for (const LineFigures &l : lines)
        h.total += l.receivable;
    // Only a given amount is capped: 100.00 against a total of 80.00 becomes 80.00, leaving just
    // the charges receivable.
    h.discount = discount ? std::min(toCents(*discount), h.total) : timesToCents(h.total, discountRate, 2);
    h.charges = toCents(specialCharges);
    h.receivable = h.total - h.discount + h.charges;
    return h;
}

} // namespace ord
