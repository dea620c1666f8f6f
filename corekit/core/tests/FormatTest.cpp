/*
 * Table tests for showing numbers by a format, reading amounts back and translating date patterns
 * for Qt. Numbers are formatted both as double and as ck::Money, and where the format drops no
 * digits the shown amount must parse back to the same value. The date test sets the process
 * session's short date for its run, because one of the pattern fields refers to it.
 */
#include "corekit/core/Format.h"
#include "corekit/core/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FloatCase
{
    const char *format;
    double value;
    const char *expected;
};

TEST(FormatFloat, Table)
{
    // '#' is an optional digit and '0' a forced one, so zero shows nothing under "#,###.##" but
    // "0.00" under "#,##0.00". The value 1.005 lies slightly below that number as a double, yet
    // must give 1.01: rounding on the binary value would give 1.00. The section is settled after
    // rounding, so -0.001 shows "0.00" without brackets, and 0.001 takes the zero section.
    const FloatCase cases[] = {
        // zero with optional digits only gives nothing
        {"#,###.##", 0, ""},
        {"#", 0, ""},
        {"#,##0.##", 0, "0"},
        {"#,##0.00", 0, "0.00"},
        // optional decimals, thousands
        {"#,###.##", 1234.5, "1,234.5"},
        {"#,###.##", 1234567.891, "1,234,567.89"},
        {"#,###.##", 0.5, ".5"},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0", 999999.5, "1,000,000"},
        {"#,##0", 12345678901234.0, "12,345,678,901,234"},
        {"####.##", 1234.5, "1234.5"},
        {"###0.00", 5, "5.00"},
        {"0.0#", 2.5, "2.5"},
        {"0.0#", 2.125, "2.13"},
        {"000", 7, "007"},
        {"0", 1e15, "1000000000000000"},
        // rounding half away from zero, on decimal digits
        {"###0.00", 0.005, "0.01"},
        {"###0.00", -0.005, "-0.01"},
        {"###0.00", 1.005, "1.01"},
        {"###0.00", 2.675, "2.68"},
        {"0.0", 0.95, "1.0"},
        {"0", 0.5, "1"},
        {"0", -0.5, "-1"},
        {"#,##0.00", 1e-20, "0.00"},
        // negatives: one section puts '-' in front
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"'$'#,##0.00", -5, "-$5.00"},
        // second section for negatives, brackets
        {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
        {"#,###.####;-#,###.####", -0.5, "-.5"},
        {"#,##0.####;-#,##0.####", -1234.56789, "-1,234.5679"},
        {"#,##0.00;;'-'", -3, "-3.00"},
        // a negative that rounds to zero is zero
        {"#,##0.00;(#,##0.00)", -0.001, "0.00"},
        {"0.00", -0.001, "0.00"},
        // third section for zero, also after rounding
        {"0.00;-0.00;\"zero\"", 0, "zero"},
        {"0.00;-0.00;'nil'", 0.001, "nil"},
        // literal and quoted text
        {"0.00 'kg'", 3.14159, "3.14 kg"},
        {"0.00%", 12.5, "12.50%"},
        {"\"a;b\"0", 4, "a;b4"},
        // no format: general
        {"", 1.5, "1.5"},
    };
    for (const FloatCase &c : cases) {
        // std::to_string prints six decimals, so 1e-20 appears as 0.000000 in a failure; the
        // format beside it tells the rows apart.
        SCOPED_TRACE(std::string(c.format) + " / " + std::to_string(c.value));
        EXPECT_EQ(ck::formatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.expected);
    }
}

// Amounts go through the same formats on all their digits, and what a
// format shows in full reads back as the amount.
TEST(FormatFloat, MoneyExactlyAndBack)
{
    struct Case
    {
        const char *format;
        // Kept as text, because a double cannot hold all 19 digits of 922337203685477.5807.
        const char *amount;
        const char *expected;
        // True where the format loses nothing. 1,234.57 cannot give back 1234.565, and a zero
        // shown as empty text gives no amount at all.
        bool shownInFull;
    };
    const Case cases[] = {
        {"#,##0.00", "922337203685477.5807", "922,337,203,685,477.58", false},
        {"#,##0.0000", "-922337203685477.5807", "-922,337,203,685,477.5807", true},
        {"#,##0.00;(#,##0.00)", "-1234.565", "(1,234.57)", false},
        {"#,##0.00;(#,##0.00)", "1234.5", "1,234.50", true},
        {"###0.00", "0.005", "0.01", false},
        {"#,##0.00", "-0.004", "0.00", false},
        {"#,###.##", "0", "", false},
        {"'¥'#,##0.00", "-5", "-¥5.00", true},
        {"#,##0.00 '元';(#,##0.00 '元')", "-1234.5", "(1,234.50 元)", true},
        {"#,##0.####", "0.0001", "0.0001", true},
        {"", "-12.3", "-12.3", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.amount);
        const QString format = QString::fromUtf8(c.format);
        // Dereferenced without a check, so each amount in the table must be one that parse
        // accepts.
        const ck::Money m = *ck::Money::parse(QString::fromLatin1(c.amount));
        const QString shown = ck::formatFloat(format, m);
        EXPECT_EQ(shown.toStdString(), c.expected);
        if (c.shownInFull) {
            EXPECT_EQ(ck::parseMoney(format, shown), m);
        }
    }
}

TEST(ParseMoney, Table)
{
    struct Case
    {
        const char *format;
        const char *text;
        // Units are ten-thousandths: 1,234.50 is 12345000. An empty optional means that the text
        // must be refused.
        std::optional<qint64> units;
    };
    // The fifth decimal is rounded away from zero: -12.34565 is -123456.5 units and becomes
    // -123457. Brackets stand for the minus sign, and the format's own literal text is accepted
    // around the digits. Empty text and a lone bracket are refused, not read as zero.
    const Case cases[] = {
        {"#,##0.00;(#,##0.00)", "(1,234.50)", -12345000},
        {"#,##0.00;(#,##0.00)", " 1,234.50 ", 12345000},
        {"#,##0.00;-#,##0.00", "-1,234.50", -12345000},
        {"#,##0.00", "-12.34565", -123457},
        {"'¥'#,##0.00", "¥1,000.00", 10000000},
        {"'¥'#,##0.00", "-¥5.00", -50000},
        {"#,##0.00 '元';(#,##0.00 '元')", "(1,234.50 元)", -12345000},
        {"", "42", 420000},
        {"#,##0.00", "", std::nullopt},
        {"#,##0.00", "12abc", std::nullopt},
        {"#,##0.00;(#,##0.00)", "(", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.text);
        const std::optional<ck::Money> m = ck::parseMoney(QString::fromUtf8(c.format), QString::fromUtf8(c.text));
        // Stops here when only one side has a value; past this line a parsed amount means that
        // c.units can be dereferenced.
        ASSERT_EQ(m.has_value(), c.units.has_value());
        if (m) {
            EXPECT_EQ(m->units(), *c.units);
        }
    }
}

TEST(FormatFloat, NotANumber)
{
    // Values that are not finite bypass the format and come out as fixed words.
    EXPECT_EQ(ck::formatFloat(QStringLiteral("0.00"), std::nan("")), QStringLiteral("NAN"));
    EXPECT_EQ(ck::formatFloat(QStringLiteral("0.00"), -std::numeric_limits<double>::infinity()),
              QStringLiteral("-INF"));
}

TEST(DatePattern, Table)
{
    // "ddddd" stands for the session's short date, so a known pattern is needed for the last two
    // rows.
    ck::session().AShortDate = QStringLiteral("dd/MM/yyyy");
    // Left is the pattern given, right the Qt one. The letter m depends on its neighbours: month
    // in "yyyy/mm/dd", minutes in "hh:mm" and "mm:ss". A single y becomes yy and the era field gg
    // is dropped. One literal is split before its d, because a hex escape would otherwise take the
    // d as a further digit.
    const std::pair<const char *, const char *> cases[] = {
        {"yyyy-MM-dd", "yyyy-MM-dd"},
        {"d/M/yy", "d/M/yy"},
        {"yyyy/mm/dd", "yyyy/MM/dd"},              // m without an hour is the month
        {"dd-mmm-yyyy", "dd-MMM-yyyy"},
        {"yyyy-mm-dd hh:nn:ss", "yyyy-MM-dd hh:mm:ss"},
        {"hh:mm", "hh:mm"},                        // m after an hour is minutes
        {"mm:ss", "mm:ss"},                        // and before seconds
        {"HH:mm:ss.zzz", "HH:mm:ss.zzz"},
        {"h:mm tt", "h:mm AP"},
        {"hh:mm am/pm", "hh:mm ap"},
        {"hh:mm AM/PM", "hh:mm AP"},
        {"y/M/d", "yy/M/d"},
        {"ggyyyy/M/d", "yyyy/M/d"},
        {"dddd, MMMM d, yyyy", "dddd, MMMM d, yyyy"},
        {"yyyy\xe5\xb9\xb4M\xe6\x9c\x88" "d\xe6\x97\xa5", "yyyy\xe5\xb9\xb4M\xe6\x9c\x88" "d\xe6\x97\xa5"},
        {"d \"of\" MMMM", "d 'of' MMMM"},
        {"yyyy.MM.dd 'at' HH:mm", "yyyy.MM.dd 'at' HH:mm"},
        {"ddddd", "dd/MM/yyyy"},
        {"ddddd hh:nn", "dd/MM/yyyy hh:mm"},
    };
    for (const auto &[in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(ck::toQtDatePattern(QString::fromUtf8(in)).toStdString(), out);
    }
    // The session is shared by the whole process, so later tests must not see this pattern. The
    // loop uses EXPECT, so a failed row still reaches this line.
    ck::session().AShortDate.clear();
}

} // namespace
