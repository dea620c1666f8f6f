/*
 * Feeds small parameter tables to ck::applySessionSettings and checks the session fields and the
 * result that come back. lookup turns a table into the callback through which parameters are read,
 * and markedSession supplies a session with recognisable contents, so an overwritten field can be
 * told from a kept one. Some tests apply settings to one session several times; there the order of
 * the calls matters, because later expectations rest on what earlier calls left behind.
 */
#include "corekit/core/Session.h"
#include "corekit/core/SessionSettings.h"

#include <gtest/gtest.h>

#include <QtCore/QHash>

namespace {

using Params = QHash<QString, QString>;

ck::ParamLookup lookup(const Params &params)
{
    // The lambda holds its own copy of the table, so it stays valid after a temporary passed in
    // braces is gone. A missing key yields a null string, which also counts as empty.
    return [params](const QString &key) { return params.value(key); };
}

// A session whose lists hold markers, so "kept" can be seen.
ck::Session markedSession()
{
    ck::Session s;
    s.APriceFormat.fill(QStringLiteral("price"));
    s.AAmountFormat.fill(QStringLiteral("amount"));
    s.ARateFormat.fill(QStringLiteral("rate"));
    // Differs from 255 and 32768, the colours the tests expect, so an overwrite shows.
    s.ANegaColor = 12345;
    s.AShortDate = QStringLiteral("yyyy-MM-dd");
    return s;
}

TEST(SessionSettings, NothingSetGivesTheDefaultsTheParameterFormShows)
{
    // A fresh account set: no parameter at all, or empty ones.
    for (const Params &params : {Params{}, Params{{QStringLiteral("SYS0002"), QString()},
                                                 {QStringLiteral("SYS0008"), QStringLiteral(" ")}}}) {
        ck::Session s = markedSession();
        // markedSession already holds yyyy-MM-dd, the pattern expected below. Without another
        // start value here, shortDateChanged could not become true.
        s.AShortDate = QStringLiteral("d.M.yy");   // what the desktop had
        const ck::SessionSettingsResult r = ck::applySessionSettings(lookup(params), s);
        EXPECT_EQ(s.AKeyStyle, 0);
        EXPECT_EQ(s.AKeyColor, 16711680);
        EXPECT_EQ(s.ADateFormat[0], QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(r.alertIntervalSeconds, 60);
        EXPECT_EQ(s.AStatusNo, QStringLiteral("3"));
        EXPECT_EQ(s.AByTotal, QStringLiteral("T510_006"));
        EXPECT_EQ(s.AByFinish, QStringLiteral("T510_028"));
        EXPECT_EQ(s.AQtyFormat[0], QStringLiteral("#,###.##"));
        EXPECT_EQ(s.AQtyFormat[5], QStringLiteral("###0.00"));
        // Format 0, minus-sign negatives in red: what the form shows.
        EXPECT_EQ(s.AShortDate, QStringLiteral("yyyy-MM-dd"));
        EXPECT_TRUE(r.shortDateChanged);
        EXPECT_EQ(s.AAmountFormat[2], QStringLiteral("#,##0.00;-#,##0.00"));
        EXPECT_EQ(s.APriceFormat[3], QStringLiteral("####.####;-####.####"));
        // The second table sets SYS0008 to a single blank, so this also shows that blank text
        // counts as not set.
        EXPECT_EQ(s.ANegaColor, 255);
    }
}

TEST(SessionSettings, DatePatternsAndShortDate)
{
    const auto slash = ck::datePatterns(QStringLiteral("1"));
    // The position in this list is the index that SYS0002 selects: 0 is yyyy/MM/dd, 8 is
    // dd/MM/yyyy.
    const char *expected[12] = {"yyyy/MM/dd", "yyyy/M/d", "yy/MM/dd", "yy/M/d", "MM/dd/yyyy", "M/d/yyyy",
                                "MM/dd/yy",   "M/d/yy",   "dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "d/M/yy"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(slash[size_t(i)], QString::fromLatin1(expected[i])) << i;

    // The digits 0, 1 and 2 stand for dash, slash and dot, and empty text falls back to the dash.
    // Other text is itself the separator, so ";" gives yyyy;MM;dd.
    const std::pair<const char *, const char *> separators[] = {
        {"0", "yyyy-MM-dd"}, {"2", "yyyy.MM.dd"}, {"", "yyyy-MM-dd"}, {";", "yyyy;MM;dd"}};
    for (const auto &[param, first] : separators)
        EXPECT_EQ(ck::datePatterns(QString::fromLatin1(param))[0], QString::fromLatin1(first)) << param;

    // "SYS0001" 1 and "SYS0002" 8: the short date becomes dd/MM/yyyy, once.
    ck::Session s = markedSession();
    const Params params{{QStringLiteral("SYS0001"), QStringLiteral("1")}, {QStringLiteral("SYS0002"), QStringLiteral("8")}};
    ck::SessionSettingsResult r = ck::applySessionSettings(lookup(params), s);
    EXPECT_EQ(s.AShortDate, QStringLiteral("dd/MM/yyyy"));
    // ASystemDate ends each call with the short date that was in force before it: yyyy-MM-dd after
    // this first call, dd/MM/yyyy after the second.
    EXPECT_EQ(s.ASystemDate, QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(r.shortDateChanged);
    r = ck::applySessionSettings(lookup(params), s);
    EXPECT_FALSE(r.shortDateChanged);
    EXPECT_EQ(s.ASystemDate, QStringLiteral("dd/MM/yyyy"));

    // An index outside 0..11 or no number keeps the short date.
    for (const char *bad : {"12", "-1", "x"}) {
        ck::Session t = markedSession();
        ck::applySessionSettings(lookup({{QStringLiteral("SYS0002"), QString::fromLatin1(bad)}}), t);
        EXPECT_EQ(t.AShortDate, QStringLiteral("yyyy-MM-dd")) << bad;
    }
}

TEST(SessionSettings, KeyStyleAndColours)
{
    // Each position that holds a 1 adds its own bit: 1 for the first, 2 for the second, 4 for the
    // third. "101" gives 1 + 4 = 5, "01" lacks a third position and gives 2, and "abc" holds no 1
    // and gives 0.
    const std::pair<const char *, int> styles[] = {{"100", 1}, {"010", 2}, {"001", 4}, {"101", 5},
                                                   {"111", 7}, {"1", 1},   {"01", 2},  {"abc", 0}};
    for (const auto &[text, style] : styles) {
        ck::Session s;
        ck::applySessionSettings(lookup({{QStringLiteral("SYS0009"), QString::fromLatin1(text)}}), s);
        EXPECT_EQ(s.AKeyStyle, style) << text;
    }

    ck::Session s = markedSession();
    // Two different colours are used, so mixing up the key colour and the negative colour would
    // fail.
    ck::applySessionSettings(lookup({{QStringLiteral("SYS0010"), QStringLiteral("255")},
                                     {QStringLiteral("SYS0008"), QStringLiteral("32768")}}),
                             s);
    EXPECT_EQ(s.AKeyColor, 255);
    EXPECT_EQ(s.ANegaColor, 32768);
}

TEST(SessionSettings, NegativeNumberLists)
{
    ck::Session s = markedSession();
    ck::applySessionSettings(lookup({{QStringLiteral("SYS0007"), QStringLiteral("1")}}), s);
    // The text after the semicolon is the pattern for negative numbers; setting 1 puts it in
    // parentheses, setting 0 puts a minus sign before it.
    EXPECT_EQ(s.APriceFormat[0], QStringLiteral("#,###.####;(#,###.####)"));
    EXPECT_EQ(s.ARateFormat[5], QStringLiteral("###0.0000;(###0.0000)"));
    EXPECT_EQ(s.AAmountFormat[2], QStringLiteral("#,##0.00;(#,##0.00)"));

    // Runs on the same session, so the lists in parentheses from the call above have to be
    // replaced.
    ck::applySessionSettings(lookup({{QStringLiteral("SYS0007"), QStringLiteral("0")}}), s);
    EXPECT_EQ(s.APriceFormat[2], QStringLiteral("#,##0.0000;-#,##0.0000"));
    EXPECT_EQ(s.AAmountFormat[3], QStringLiteral("####.##;-####.##"));

    // Anything else keeps the lists of the previous login.
    ck::applySessionSettings(lookup({{QStringLiteral("SYS0007"), QStringLiteral("2")}}), s);
    EXPECT_EQ(s.AAmountFormat[3], QStringLiteral("####.##;-####.##"));

    // The amount format chosen in the parameters; the third while none is.
    ck::applySessionSettings(lookup({{QStringLiteral("SYS0005"), QStringLiteral("4")}}), s);
    // The index counts from 0: entry 3 was "####.##" above, so 4 picks the one after it.
    EXPECT_EQ(ck::amountFormat(s), QStringLiteral("###0.##;-###0.##"));
    ck::applySessionSettings(lookup({{QStringLiteral("SYS0005"), QStringLiteral("9")}}), s);
    // 9 lies past the end of the list, so the third entry, index 2, is used.
    EXPECT_EQ(ck::amountFormat(s), QStringLiteral("#,##0.00;-#,##0.00"));
    // A session to which no settings were applied has no negative part in its format yet.
    EXPECT_EQ(ck::amountFormat(ck::Session{}), QStringLiteral("#,##0.00"));
}

TEST(SessionSettings, AlertIntervalAndTaskBuckets)
{
    // Empty text, text that is no number and 0 all give the default of 60 seconds.
    const std::pair<const char *, int> intervals[] = {{"", 60}, {"15", 15}, {"abc", 60}, {"0", 60}};
    for (const auto &[text, seconds] : intervals) {
        ck::Session s;
        const auto r = ck::applySessionSettings(lookup({{QStringLiteral("SYS0011"), QString::fromLatin1(text)}}), s);
        EXPECT_EQ(r.alertIntervalSeconds, seconds) << text;
    }

    ck::Session s;
    ck::applySessionSettings(lookup({{QStringLiteral("TAS0011"), QStringLiteral("[3],[5]")},
                                     {QStringLiteral("TAS0012"), QStringLiteral("2")},
                                     {QStringLiteral("TAS0013"), QStringLiteral("T510_099")}}),
                             s);
    // The square brackets are dropped and the comma stays.
    EXPECT_EQ(s.AStatusNo, QStringLiteral("3,5"));
    // A known index is translated into a column name, here 2 into T510_025. Text that is no known
    // index passes through unchanged, as T510_099 does below and "7" does in the second call.
    EXPECT_EQ(s.AByTotal, QStringLiteral("T510_025"));
    EXPECT_EQ(s.AByFinish, QStringLiteral("T510_099"));

    ck::applySessionSettings(lookup({{QStringLiteral("TAS0012"), QStringLiteral("7")},
                                     {QStringLiteral("TAS0013"), QStringLiteral("4")}}),
                             s);
    EXPECT_EQ(s.AByTotal, QStringLiteral("7"));
    EXPECT_EQ(s.AByFinish, QStringLiteral("T510_027"));
}

} // namespace
