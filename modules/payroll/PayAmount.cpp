/*
 * Converts amounts between whole ten-thousandths, database values and text. The text functions
 * calculate in integers alone, so no binary fraction enters there, while the two QVariant
 * functions go through double.
 */
#include "PayAmount.h"

#include <QtCore/QRegularExpression>

#include <cmath>

namespace pay {

Amount amountFromValue(const QVariant &value)
{
    if (!value.isValid())
        return 0;
    return Amount(std::llround(value.toDouble() * double(kAmountScale)));
}

QVariant amountToValue(Amount amount)
{
    return double(amount) / double(kAmountScale);
}

std::optional<Amount> parseAmount(const QString &text)
{
    // Commas must group by threes: "1,234" and "5." match, "12,34" and ".5" do not.
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.(\\d{0,4}))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString whole = m.captured(2);
    whole.remove(QLatin1Char(','));
    // Fifteen whole digits leave room for the decimals in 64 bits.
    if (whole.size() > 15)
        return std::nullopt;
    // Padding gives the decimals their weight: "3.5" becomes 30000 + 5000.
    const QString decimals = m.captured(3).leftJustified(4, QLatin1Char('0'));
    const Amount value = whole.toLongLong() * kAmountScale + decimals.toLongLong();
    return m.captured(1) == QLatin1String("-") ? -value : value;
}

QString amountText(Amount amount, int decimals)
{
    decimals = qBound(0, decimals, 4);
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const qint64 magnitude = amount < 0 ? -amount : amount;
    // Adding half a step rounds the magnitude: 12345 at two decimals gives (12345 + 50) / 100 =
    // 123, so "1.23".
    const qint64 rounded = (magnitude + step / 2) / step;
    qint64 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    QString out = QString::number(rounded / unit);
    if (decimals > 0)
        out += QLatin1Char('.') + QStringLiteral("%1").arg(rounded % unit, decimals, 10, QLatin1Char('0'));
    // An amount of -40 at two decimals rounds to 0 and shows as "0.00", without a sign.
    return amount < 0 && rounded != 0 ? QLatin1Char('-') + out : out;
}

} // namespace pay
