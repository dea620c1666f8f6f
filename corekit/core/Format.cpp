/*
 * Turns numbers into text through float format strings, reads such amounts back, and rewrites date
 * patterns for Qt. A number's format is split into sections, one is parsed into tokens and counts,
 * the value becomes a string of decimal digits, and that string is rounded to the section's places
 * before the tokens are filled in. The two number overloads share this path and differ in how they
 * obtain the digits. Reading an amount uses the same parsed sections, but just their literal text.
 * The date conversion is a separate scanner with its own helpers. Nothing is kept between calls.
 */
#include "corekit/core/Format.h"

#include "corekit/core/SessionSettings.h"

#include <QtCore/QLocale>
#include <QtCore/QList>

#include <cmath>
#include <cstdio>

namespace ck {

namespace {

// ---- number formats --------------------------------------------------------

struct Token
{
    enum Kind { Zero, Hash, Point, Literal } kind;
    QString text;   // Literal only
};

// One section of a format: its tokens in order, plus the counts that rounding and padding need.
// "#,##0.0#" gives intPlaces 4, minInt 1, maxDec 2, minDec 1 and grouping on.
struct Section
{
    QList<Token> tokens;
    int intPlaces = 0;    // digit placeholders before the point
    int minInt = 0;       // integer digits always shown
    int maxDec = 0;       // digit placeholders after the point
    int minDec = 0;       // decimals always shown
    bool grouping = false;
};

// Splits at ';' outside quotes.
QStringList splitSections(const QString &format)
{
    // The quotes stay in the pieces because parseSection reads them again; without them quoted
    // text would turn back into placeholders. The last piece is appended even when empty, so the
    // result has at least one entry and at(0) is valid for the callers.
    QStringList out;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

Section parseSection(const QString &text)
{
    Section s;
    bool afterPoint = false;
    // firstZero is the index of the leftmost '0' before the point, lastDecZero the place, counted
    // from 1, of the rightmost '0' after it. Placeholders between such a '0' and the point are
    // then forced too, even a '#': "0##" has firstZero 0 and minInt 3, so 5 shows as 005.
    int firstZero = -1;
    int lastDecZero = 0;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty()) {
            s.tokens.append(Token{Token::Literal, literal});
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = text.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the section. Setting i to the closing quote lets
            // the loop's ++i step past it.
            const qsizetype stop = end < 0 ? text.size() : end;
            literal += text.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            flush();
            const bool zero = c == QLatin1Char('0');
            s.tokens.append(Token{zero ? Token::Zero : Token::Hash, {}});
            if (afterPoint) {
                ++s.maxDec;
                if (zero)
                    lastDecZero = s.maxDec;
            } else {
                if (zero && firstZero < 0)
                    firstZero = s.intPlaces;
                ++s.intPlaces;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            flush();
            s.tokens.append(Token{Token::Point, {}});
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            // Grouping is switched on by a comma anywhere in the integer
            // part; the comma itself is not shown where it stands.
            if (!afterPoint)
                s.grouping = true;
        } else {
            // A second '.' lands here too and is shown as plain text, while a comma after the
            // point is swallowed by the branch above without effect.
            literal += c;
        }
    }
    flush();
    s.minInt = firstZero < 0 ? 0 : s.intPlaces - firstZero;
    s.minDec = lastDecZero;
    return s;
}

// A magnitude as decimal digits: value = 0.digits * 10^intCount; no digits
// for zero.
struct Digits
{
    QByteArray digits;
    int intCount = 0;
};

// |value| on its 15 significant decimal digits.
Digits digitsOf(double absValue)
{
    Digits out;
    if (absValue == 0.0)
        return out;
    char buf[64];
    // One digit before the mark and 14 after it make 15, which hides binary noise: 1.005, stored
    // slightly below that, gives "100500000000000" with exponent 0. The exponent counts from
    // behind the first digit, but intCount from before it, hence the + 1 below.
    std::snprintf(buf, sizeof buf, "%.14e", absValue);
    // buf: d.dddddddddddddde[+-]xx
    const char *p = buf;
    // Copying digits alone skips the decimal mark, whatever character the C locale uses for it.
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            out.digits += *p;
    }
    out.intCount = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    return out;
}

// |value| exactly.
Digits digitsOf(Money value)
{
    Digits out;
    if (value.isZero())
        return out;
    // The digits come from the amount's text, so no double is involved. "-1234.5" gives "12345"
    // and intCount 4. A text of "0.05" gives "005" and intCount 1; roundedDigits later strips the
    // leading zero from the integer part.
    QByteArray text = value.toString().toLatin1();
    if (text.startsWith('-'))
        text.remove(0, 1);
    const qsizetype point = text.indexOf('.');
    out.intCount = int(point < 0 ? text.size() : point);
    out.digits = text.remove(point < 0 ? text.size() : point, 1);
    return out;
}

// The digits rounded half away from zero to `decimals` places: the integer
// digits (no leading zeros; empty for 0) and exactly `decimals` fraction
// digits.
void roundedDigits(Digits value, int decimals, QString &intDigits, QString &fracDigits)
{
    // Start with the result for zero, so that the early returns below leave valid output.
    intDigits.clear();
    fracDigits = QString(decimals, QLatin1Char('0'));
    if (value.digits.isEmpty())
        return;
    QByteArray &digits = value.digits;
    int intCount = value.intCount;
    // A negative keep means the value is below half of the last shown place and rounds to zero:
    // 0.001 has intCount -2, so with one decimal keep is -1. A keep of 0 must go on, because 0.07
    // with one decimal still rounds up to 0.1.
    const int keep = intCount + decimals;   // digits that survive rounding
    if (keep < 0)
        return;
    if (keep < digits.size()) {
        const bool up = digits.at(keep) >= '5';
        digits.truncate(keep);
        if (up) {
            // Carries the increment leftwards through nines. If it runs off the front, a new
            // leading 1 is needed and the point moves along: 9.99 to one decimal is cut to "99",
            // carried to "100" with intCount 2, and comes out as 10 and 0. With keep 0 the loop
            // does not run and the '1' becomes the sole digit.
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[i] == '9') {
                    digits[i] = '0';
                } else {
                    ++digits[i];
                    break;
                }
            }
            if (i < 0) {
                digits.prepend('1');
                ++intCount;
            }
        }
    }
    // Place the digits around the decimal point.
    const int total = intCount + decimals;
    while (digits.size() < total)
        digits += '0';
    QString all;
    // The value is below 0.1 here, so zeros belong between the point and its first digit: 0.05
    // with three decimals has intCount -1 and digits "50", which become "050".
    if (intCount < 0) {
        all = QString(-intCount, QLatin1Char('0')) + QString::fromLatin1(digits);
        intCount = 0;
    } else {
        all = QString::fromLatin1(digits);
    }
    intDigits = all.left(intCount);
    fracDigits = all.mid(intCount, decimals);
    while (intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);
}

// Fills the digits into the tokens from left to right, with the integer digits aligned to the
// right end of their placeholders. The decimals must already be rounded to the section's maxDec,
// since digits beyond the last placeholder are not written.
QString render(const Section &s, const QString &intDigitsIn, const QString &fracIn, bool minus)
{
    QString intDigits = intDigitsIn;
    if (intDigits.size() < s.minInt)
        intDigits.prepend(QString(s.minInt - intDigits.size(), QLatin1Char('0')));
    QString frac = fracIn;
    // Trailing zeros go only down to minDec: with "0.0#" the decimals "50" become "5", and "00"
    // become "0".
    while (frac.size() > s.minDec && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);

    const int n = int(intDigits.size());
    // Positive when the number has more digits than placeholders, negative when it has fewer.
    // Through "#,##0" the value 1234567 has excess 3; the value 5 has excess -3, so the first
    // three placeholders print nothing.
    const int excess = n - s.intPlaces;
    auto emitDigit = [&](QString &out, int k) {
        out += intDigits.at(k);
        // The comma depends on the digits left to the right in the whole number, not on the
        // placeholders, so surplus digits and padding zeros are grouped as well.
        const int fromRight = n - 1 - k;
        if (s.grouping && fromRight > 0 && fromRight % 3 == 0)
            out += QLatin1Char(',');
    };

    QString out;
    // The sign goes before everything, literal text included, which is where parseMoney looks for
    // it.
    if (minus)
        out += QLatin1Char('-');
    int intPlace = 0;
    int decPlace = 0;
    bool afterPoint = false;
    for (const Token &t : s.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Point:
            afterPoint = true;
            // The point needs decimals behind it, so 5 through "0.##" gives "5" and not "5.".
            if (!frac.isEmpty())
                out += QLatin1Char('.');
            break;
        case Token::Zero:
        case Token::Hash:
            if (afterPoint) {
                if (decPlace < frac.size())
                    out += frac.at(decPlace);
                ++decPlace;
            } else {
                // All surplus leading digits are written at the first placeholder, so none is lost
                // and literals further right keep their distance from the end: 12345 through
                // "00-00" gives "123-45".
                if (intPlace == 0) {
                    for (int k = 0; k < excess; ++k)
                        emitDigit(out, k);
                }
                const int k = intPlace + excess;
                if (k >= 0)
                    emitDigit(out, k);
                ++intPlace;
            }
            break;
        }
    }
    // Without integer placeholders the integer digits still belong in front
    // of the point ("." style formats).
    if (s.intPlaces == 0 && n > 0) {
        // 12.5 through ".00" has built ".50" so far; "12" is then inserted, behind the minus if
        // there is one, and gives "12.50".
        QString lead;
        for (int k = 0; k < n; ++k)
            emitDigit(lead, k);
        out.insert(minus ? 1 : 0, lead);
    }
    return out;
}

// ---- date patterns ---------------------------------------------------------

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Literal text: runs holding letters (or a quote) are quoted, the rest such
// as separators stays bare.
void appendLiteral(QString &out, const QString &literal)
{
    auto needsQuotes = [](QChar c) { return isAsciiLetter(c) || c == QLatin1Char('\''); };
    qsizetype i = 0;
    while (i < literal.size()) {
        // A run ends where the need for quotes changes. The text " o'clock" gives a bare blank and
        // then 'o''clock', with the inner quote doubled as Qt expects.
        const bool quoted = needsQuotes(literal.at(i));
        qsizetype j = i;
        while (j < literal.size() && needsQuotes(literal.at(j)) == quoted)
            ++j;
        QString run = literal.mid(i, j - i);
        if (quoted) {
            run.replace(QLatin1String("'"), QLatin1String("''"));
            out += QLatin1Char('\'') + run + QLatin1Char('\'');
        } else {
            out += run;
        }
        i = j;
    }
}

// A number of `magnitude` and sign through `format` (not empty).
QString formatDigits(const QString &format, bool negative, const Digits &magnitude)
{
    const QStringList texts = splitSections(format);
    const bool hasNegative = texts.size() > 1 && !texts.at(1).isEmpty();
    const bool hasZero = texts.size() > 2 && !texts.at(2).isEmpty();

    // The section is chosen by the sign before rounding, because its maxDec decides how far to
    // round. The test for zero can therefore only follow afterwards.
    Section section = parseSection(negative && hasNegative ? texts.at(1) : texts.at(0));
    bool minus = negative && !hasNegative;
    QString intDigits, frac;
    roundedDigits(magnitude, section.maxDec, intDigits, frac);

    // Zero is judged on the rounded digits, so a small value can change its section: -0.004
    // through "0.00;(0.00)" first picks the second section, rounds to 0.00 and is then rendered by
    // the first.
    bool roundsToZero = intDigits.isEmpty();
    for (QChar d : std::as_const(frac))
        roundsToZero = roundsToZero && d == QLatin1Char('0');
    if (roundsToZero) {
        if (hasZero) {
            section = parseSection(texts.at(2));
            // Empty Digits stand for zero. They are rounded again because the new section may have
            // a different number of decimals.
            roundedDigits(Digits(), section.maxDec, intDigits, frac);
        } else if (negative) {
            // No "-0.00" and no "(0.00)": zero is zero.
            section = parseSection(texts.at(0));
            roundedDigits(Digits(), section.maxDec, intDigits, frac);
        }
        minus = false;
    }
    return render(section, intDigits, frac, minus);
}

// The literal text before the first and after the last digit placeholder
// of a section, as a formatted number shows it.
std::pair<QString, QString> sectionAffixes(const QString &text)
{
    const Section s = parseSection(text);
    QString prefix, suffix;
    bool digitSeen = false;
    for (const Token &t : s.tokens) {
        if (t.kind == Token::Literal)
            (digitSeen ? suffix : prefix) += t.text;
        else if (t.kind != Token::Point)
            digitSeen = true;
        // A placeholder or point after the first digit drops the suffix gathered so far, so text
        // between digits belongs to neither side. "(#,##0.00)" gives "(" and ")".
        if (t.kind != Token::Literal && digitSeen)
            suffix.clear();
    }
    return {prefix, suffix};
}

} // namespace

QString formatFloat(const QString &format, double value)
{
    // NaN and infinity have no decimal digits for digitsOf to collect, so they return first,
    // whatever the format is.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (format.isEmpty())
        return QString::number(value, 'g', 15);
    return formatDigits(format, value < 0, digitsOf(std::fabs(value)));
}

QString formatFloat(const QString &format, Money value)
{
    if (format.isEmpty())
        return value.toString();
    return formatDigits(format, value.isNegative(), digitsOf(value));
}

std::optional<Money> parseMoney(const QString &format, const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A format without a negative section puts '-' in front of everything.
    bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t = t.mid(1).trimmed();
    // The negative section first: "(1,234.50)" is negative, "1,234.50" not.
    const QStringList sections = format.isEmpty() ? QStringList() : splitSections(format);
    // Tries section 1, then section 0, and never the third. An empty format starts at -1 and skips
    // the loop.
    for (int i = std::min<int>(int(sections.size()), 2) - 1; i >= 0; --i) {
        const auto [prefix, suffix] = sectionAffixes(sections.at(i));
        const QString p = prefix.trimmed(), s = suffix.trimmed();
        // A section without literal text would match any input, so it is passed over. The size
        // test keeps prefix and suffix from sharing characters: with "%" on both sides, the text
        // "%" alone does not match.
        if ((p.isEmpty() && s.isEmpty()) || !t.startsWith(p) || !t.endsWith(s) || t.size() < p.size() + s.size())
            continue;
        t = t.mid(p.size(), t.size() - p.size() - s.size()).trimmed();
        // A leading '-' and a match of the negative section still make one negation, so "-(5)" is
        // read as -5.
        negative = negative || i == 1;
        break;
    }
    // Commas are dropped wherever they stand, without a check of the groups: "12,34" is read as
    // 1234.
    t.remove(QLatin1Char(','));
    const std::optional<Money> m = Money::parse(t);
    if (!m)
        return std::nullopt;
    return negative ? -*m : *m;
}

QString toQtDatePattern(const QString &pattern)
{
    // Does the pattern show an hour? Then t/tt are AM/PM (Windows style),
    // otherwise the short/long time (Delphi style).
    bool hasHour = false;
    {
        // This needs a pass of its own because a 't' may stand before the hour it depends on, as
        // in "tt hh:mm". Letters in quotes do not count.
        QChar quote;
        for (QChar c : pattern) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('h') || c == QLatin1Char('H')) {
                hasHour = true;
            }
        }
    }

    QString out;
    QString literal;
    // Literal text leaves this flag alone, so the ':' in "hh:mm" does not cut the minutes off from
    // their hour.
    bool lastWasHour = false;   // the last pattern part was an hour
    auto flush = [&] {
        appendLiteral(out, literal);
        literal.clear();
    };
    // Pending literal text must be written before the part, or it would land behind it.
    auto part = [&](const QString &qt) {
        flush();
        out += qt;
    };

    const qsizetype size = pattern.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = pattern.at(i);
        // Quoted text
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = pattern.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the pattern; i then passes size, which ends the
            // loop.
            const qsizetype stop = end < 0 ? size : end;
            literal += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // AM/PM markers
        const QStringView rest = QStringView(pattern).mid(i);
        // The markers are tested before the single letters, or the 'm' in them would be taken for
        // a month or minutes. Here and for a/p, the case of the first letter picks Qt's upper or
        // lower case form.
        if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
            part(rest.at(0).isUpper() ? QStringLiteral("AP") : QStringLiteral("ap"));
            i += 5;
            continue;
        }
        if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
            part(rest.at(0).isUpper() ? QStringLiteral("AP") : QStringLiteral("ap"));
            i += 3;
            continue;
        }
        if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
            part(QStringLiteral("AP"));
            i += 4;
            continue;
        }

        // A run of one pattern letter. Case matters for m/M and h/H only.
        const QChar lower = c.toLower();
        // 'M' and 'm' are told apart, as are 'H' and 'h', so their runs end at a change of case.
        // Other letters are folded: "Dd" is one run of two.
        const bool caseMatters = lower == QLatin1Char('m') || lower == QLatin1Char('h');
        qsizetype run = 1;
        while (i + run < size
               && (caseMatters ? pattern.at(i + run) == c : pattern.at(i + run).toLower() == lower))
            ++run;

        const char16_t ch = caseMatters ? c.unicode() : lower.unicode();
        switch (ch) {
        case u'd':
            if (run <= 4)
                part(QString(run, QLatin1Char('d')));
            else if (run == 5)
                part(shortDatePattern());
            else
                part(QLocale().dateFormat(QLocale::LongFormat));
            lastWasHour = false;
            break;
        case u'M':
            part(QString(qMin<qsizetype>(run, 4), QLatin1Char('M')));
            lastWasHour = false;
            break;
        case u'm': {
            // Minutes after an hour or before seconds; a month otherwise.
            bool minutes = lastWasHour;
            // Looks past separators to the next letter or quote. In "mm:ss" it finds 's', so mm
            // means minutes; in "mm/dd" it finds 'd' and the result is MM. Quoted text in between
            // ends the search and leaves a month.
            if (!minutes) {
                qsizetype j = i + run;
                while (j < size && !isAsciiLetter(pattern.at(j)) && pattern.at(j) != QLatin1Char('\'')
                       && pattern.at(j) != QLatin1Char('"'))
                    ++j;
                minutes = j < size && pattern.at(j).toLower() == QLatin1Char('s');
            }
            if (minutes)
                part(run == 1 ? QStringLiteral("m") : QStringLiteral("mm"));
            else
                part(QString(qMin<qsizetype>(run, 4), QLatin1Char('M')));
            lastWasHour = false;
            break;
        }
        case u'n':
            part(run == 1 ? QStringLiteral("m") : QStringLiteral("mm"));
            lastWasHour = false;
            break;
        case u'y':
            part(run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"));
            lastWasHour = false;
            break;
        case u'h':
        case u'H':
            // The case is kept because Qt reads 'H' as a 24-hour value, while 'h' runs to 12 once
            // AP is in the pattern.
            part(QString(qMin<qsizetype>(run, 2), c));
            lastWasHour = true;
            break;
        case u's':
            part(run == 1 ? QStringLiteral("s") : QStringLiteral("ss"));
            lastWasHour = false;
            break;
        case u'z':
            part(run <= 2 ? QStringLiteral("z") : QStringLiteral("zzz"));
            lastWasHour = false;
            break;
        case u't':
            if (hasHour)
                part(QStringLiteral("AP"));
            else
                part(QLocale().timeFormat(run == 1 ? QLocale::ShortFormat : QLocale::LongFormat));
            lastWasHour = false;
            break;
        case u'g':
            // The era has no place in these programs' dates.
            break;
        default:
            // Separators and unknown letters join the quoted text here; appendLiteral later
            // decides which of them need quotes.
            literal += pattern.mid(i, run);
            i += run;
            continue;
        }
        i += run;
    }
    // Text behind the last pattern part is still pending.
    flush();
    return out;
}

} // namespace ck
