/*
 * Turns typed text into a Money value or a verdict saying why it was refused, and turns that
 * verdict into a sentence for the user. A NumberRule, given directly or derived from a column
 * definition, sets the limits. readNumber counts the digits against it and leaves the conversion
 * to Money::parse, while numberProblemText puts the same rule into words. Nothing is kept between
 * calls, so the sentence fits the refusal only when both get the same rule.
 */
#include "corekit/base/NumberInput.h"

#include "corekit/base/DecimalColumns.h"
#include "corekit/base/TextStore.h"

namespace ck {

NumberRule NumberRule::ofColumn(const QString &table, const QString &column, bool negative)
{
    const DecimalColumn c = DecimalColumns::find(table, column);
    if (c.integral)
        return integer(negative);
    // A negative places or integerDigits counts as not given. With 2 places the rule starts at 15
    // - 2 = 13 integer digits; a column limit of 10 lowers that to 10, while one of 20 leaves 13.
    NumberRule rule = decimal(c.places >= 0 ? c.places : Money::kDecimals, negative);
    if (c.integerDigits >= 0)
        rule.integerDigits = std::min(rule.integerDigits, c.integerDigits);
    return rule;
}

NumberReading readNumber(QStringView text, const NumberRule &rule)
{
    NumberReading r;
    text = text.trimmed();
    if (text.isEmpty())
        return r;
    qsizetype i = 0;
    const bool minus = text.front() == u'-';
    if (minus)
        ++i;
    // whole starts counting at the first nonzero digit, and trailingZeros restarts at each nonzero
    // decimal: "007.050" gives whole 1, places 3 and trailingZeros 1.
    int whole = 0, places = 0, trailingZeros = 0;
    bool point = false, digits = false, leading = true;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') {
            r.verdict = NumberVerdict::NotNumber;
            return r;
        }
        digits = true;
        if (!point) {
            // Leading zeros are no digits of the value.
            if (leading && c == u'0')
                continue;
            leading = false;
            ++whole;
        } else {
            ++places;
            trailingZeros = c == u'0' ? trailingZeros + 1 : 0;
        }
    }
    // Catches "-", "." and "-.", which pass the loop without a single digit.
    if (!digits) {
        r.verdict = NumberVerdict::NotNumber;
        return r;
    }
    const int kept = places - trailingZeros;
    // The first test that fails names the reason, so their order matters. A whole-number field
    // lets "3.0" past this one but answers NotWhole for "3.5". Further down, a minus on a zero
    // value is accepted even where negatives are not.
    if (rule.decimals == 0 && point && kept > 0)
        r.verdict = NumberVerdict::NotWhole;
    else if (kept > rule.decimals)
        r.verdict = NumberVerdict::TooManyDecimals;
    else if (whole > rule.integerDigits)
        r.verdict = NumberVerdict::TooLarge;
    else if (const std::optional<Money> m = Money::parse(text); !m)
        r.verdict = NumberVerdict::TooLarge;
    else if (minus && !rule.negative && !m->isZero())
        r.verdict = NumberVerdict::Negative;
    else if (rule.maximum && *m > *rule.maximum)
        r.verdict = NumberVerdict::TooLarge;
    else {
        r.verdict = NumberVerdict::Ok;
        r.value = *m;
    }
    return r;
}

QString numberProblemTextId(NumberVerdict verdict)
{
    switch (verdict) {
    case NumberVerdict::NotNumber:
        return QStringLiteral("CKU10003010");
    case NumberVerdict::NotWhole:
        return QStringLiteral("CKU10003011");
    case NumberVerdict::Negative:
        return QStringLiteral("CKU10003012");
    case NumberVerdict::TooManyDecimals:
        return QStringLiteral("CKU10003013");
    case NumberVerdict::TooLarge:
        return QStringLiteral("CKU10003014");
    case NumberVerdict::Ok:
    case NumberVerdict::Empty:
        break;
    }
    return QString();
}

QString numberProblemText(NumberVerdict verdict, const NumberRule &rule, const QString &field)
{
    const QString id = numberProblemTextId(verdict);
    if (id.isEmpty())
        return QString();
    QString largest;
    // Without a maximum the digit limits give the bound: 3 integer digits and 2 decimals show
    // "999.99".
    if (rule.maximum)
        largest = rule.maximum->toString();
    else
        largest = QString(rule.integerDigits, QLatin1Char('9'))
                  + (rule.decimals > 0 ? QLatin1Char('.') + QString(rule.decimals, QLatin1Char('9')) : QString());
    QString text = Commfun::GetDBString(id, 1);
    const QString takes = Commfun::GetDBString(
        rule.decimals == 0 ? QStringLiteral("CKU10003015") : QStringLiteral("CKU10003016"), 1);
    QString accepts = takes;
    accepts.replace(QLatin1String("%2"), QString::number(rule.decimals));
    accepts.replace(QLatin1String("%3"), largest);
    accepts.replace(QLatin1String("%4"),
                    Commfun::GetDBString(rule.negative ? QStringLiteral("CKU10003017") : QStringLiteral("CKU10003018"), 1));
    // No language file loaded: keep the field readable.
    if (text == id)
        return id + QStringLiteral(": ") + field;
    text.replace(QLatin1String("%1"), field);
    return text + QLatin1Char(' ') + accepts;
}

QString columnCaption(const QString &table, const QString &column)
{
    // Only the part up to the first underscore is dropped: table "Tab" and column "ab_unit_no"
    // look up "TABUNIT_NO".
    const qsizetype under = column.indexOf(QLatin1Char('_'));
    if (under < 0)
        return column;
    const QString id = table.toUpper() + column.mid(under + 1).toUpper();
    const QString caption = Commfun::GetDBString(id, 1);
    return caption == id ? column : caption;
}

} // namespace ck
