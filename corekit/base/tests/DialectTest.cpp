/*
 * Checks the SQL text that Dialect builds for the embedded and the server database, first as plain
 * strings and then by running it. The plain tests compare literals, stored date texts, LIKE
 * patterns, bracketed id lists and identifiers with fixed results. DialectDbTest fills a table
 * with awkward texts before a test and passes conditions through matches(), so a wrong escape
 * shows up as a missing or an extra row.
 */
#include "corekit/base/Dialect.h"
#include "corekit/testsupport/TestDb.h"

#include <gtest/gtest.h>

using ck::DbKind;
using ck::Dialect;
using ck::LikeMatch;

namespace {

TEST(Dialect, Literals)
{
    const QDate day(2024, 1, 31);
    // The 700 milliseconds show that a literal cuts the fraction off: 08:05:09.700 gives 08:05:09
    // and is not rounded up to 08:05:10.
    const QDateTime moment(day, QTime(8, 5, 9, 700));
    EXPECT_EQ(Dialect::forKind(DbKind::Embedded).dateLiteral(day), QStringLiteral("'2024-01-31 00:00:00'"));
    EXPECT_EQ(Dialect::forKind(DbKind::Server).dateLiteral(day), QStringLiteral("timestamp '2024-01-31 00:00:00'"));
    EXPECT_EQ(Dialect::forKind(DbKind::Embedded).dateTimeLiteral(moment), QStringLiteral("'2024-01-31 08:05:09'"));
    // An invalid date becomes the bare word NULL, without quotes and without the timestamp prefix.
    EXPECT_EQ(Dialect::forKind(DbKind::Server).dateLiteral(QDate()), QStringLiteral("NULL"));
    EXPECT_EQ(Dialect::booleanLiteral(true), QStringLiteral("1"));
    EXPECT_EQ(Dialect::booleanLiteral(false), QStringLiteral("0"));
    EXPECT_EQ(Dialect::integerList({3, 5, -8}), QStringLiteral("3,5,-8"));
}

// The stored form, digits padded, and what the pattern gave for years of
// more or fewer than four digits.
TEST(Dialect, WritesTheStoredFormOfDateTimes)
{
    const struct { QDateTime moment; const char *text; } cases[] = {
        {QDateTime(QDate(2024, 1, 31), QTime(8, 5, 9, 700)), "2024-01-31 08:05:09"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "1999-12-31 23:59:59"},
        {QDateTime(QDate(7, 3, 4), QTime(0, 0)), "0007-03-04 00:00:00"},
        {QDateTime(QDate(12345, 6, 7), QTime(1, 2, 3)), "12345-06-07 01:02:03"},
        {QDateTime(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dialect::dateTimeText(c.moment), QString::fromLatin1(c.text));
        // Qt's own pattern is the second reference, so the fixed texts cannot drift away from it,
        // not even for the year 12345 or an invalid moment.
        EXPECT_EQ(Dialect::dateTimeText(c.moment), c.moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    // A date alone gets midnight as its time, and an invalid date gives an empty text, not NULL as
    // dateLiteral() does.
    EXPECT_EQ(Dialect::dateTimeText(QDate(2024, 2, 29)), QStringLiteral("2024-02-29 00:00:00"));
    EXPECT_EQ(Dialect::dateTimeText(QDate()), QString());
}

TEST(Dialect, ParsesStoredDateTimes)
{
    // Seconds may be missing or carry a fraction, which is dropped. Month and day need two digits,
    // so 2024-2-9 is refused, and an impossible time such as 25:00:00 makes the whole result
    // invalid instead of leaving the bare date.
    const struct { const char *text; QDateTime expected; } cases[] = {
        {"2024-02-29 13:14:15", QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15))},
        {"2024-02-29T13:14:15.250", QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15))},
        {"2024-02-29 13:14", QDateTime(QDate(2024, 2, 29), QTime(13, 14))},
        {"2024/02/29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {" 2024-02-29 ", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"2023-02-29", QDateTime()},          // no such day
        {"2024-02-29 25:00:00", QDateTime()},
        {"2024-2-9", QDateTime()},
        {"29.02.2024", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dialect::parseDateTime(QString::fromLatin1(c.text)), c.expected);
    }
    EXPECT_TRUE(Dialect::isDateTimeText(u"2024-02-29 13:14:15"));
    // This check is stricter than parseDateTime(), which accepts a date without a time.
    EXPECT_FALSE(Dialect::isDateTimeText(u"2024-02-29"));
}

TEST(Dialect, LikePatternsEscapeWildcards)
{
    // Backslashes are doubled by C++ here: the first pattern is really %100\%%, whose outer
    // percent signs are wildcards while the escaped one is the user's. A backslash in the text is
    // escaped too, because it is the escape character itself.
    const struct { const char *text; LikeMatch match; const char *pattern; } cases[] = {
        {"100%", LikeMatch::Contains, "%100\\%%"},
        {"a_b", LikeMatch::StartsWith, "a\\_b%"},
        {"c:\\dir", LikeMatch::EndsWith, "%c:\\\\dir"},
        {"[12]", LikeMatch::Exact, "[12]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dialect::likePattern(QString::fromLatin1(c.text), c.match), QString::fromLatin1(c.pattern));
    }
}

TEST(Dialect, BracketedIdLists)
{
    // The ids 1 and 2 occur as digits of 12 but not as ids of the list, so a plain search for
    // digits would give wrong answers here.
    const struct { const char *list; qint64 id; bool contains; } cases[] = {
        {"[3][12]", 12, true}, {"[3][12]", 1, false}, {"[3][12]", 2, false},
        {"[3][12]", 3, true},  {"[112]", 12, false},  {"", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.id));
        EXPECT_EQ(Dialect::idListContains(QString::fromLatin1(c.list), c.id), c.contains);
    }
    EXPECT_EQ(Dialect::idList({12, 15}), QStringLiteral("[12][15]"));
    EXPECT_EQ(Dialect::parseIdList(u"[3],[5]"), (QList<qint64>{3, 5}));
    // The element x is no number and is skipped, and 15 lacks its closing bracket and is dropped,
    // which leaves 12.
    EXPECT_EQ(Dialect::parseIdList(u"[12][x][15"), (QList<qint64>{12}));
}

TEST(Dialect, Identifiers)
{
    EXPECT_TRUE(Dialect::isIdentifier(u"T510_001"));
    EXPECT_TRUE(Dialect::isIdentifier(u"_x"));
    // The dot is refused as well, so a qualified name such as a.b does not pass as one identifier.
    for (const char16_t *bad : {u"", u"1abc", u"a b", u"a;b", u"a'b", u"a.b", u"名称"})
        EXPECT_FALSE(Dialect::isIdentifier(bad)) << QString::fromUtf16(bad).toStdString();
}

// The rows come in pairs that an unescaped pattern would mix up: 100% and 1000, a_b and axb, [12]
// and [112]. Both the LIKE tests and the id list test read the same table.
class DialectDbTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure inside the base SetUp() ends just that function, so without this
        // check the statements below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        conn().exec(QStringLiteral("create table T (ID integer, TXT varchar(50))"));
        const QStringList rows = {QStringLiteral("100%"),  QStringLiteral("1000"),      QStringLiteral("a_b"),
                                  QStringLiteral("axb"),   QStringLiteral("[12]"),      QStringLiteral("12"),
                                  QStringLiteral("c:\\d"), QStringLiteral("Case Text"), QStringLiteral("a*b?"),
                                  QStringLiteral("[3][12]"), QStringLiteral("[1][2]"),  QStringLiteral("[112]")};
        int id = 0;
        for (const QString &r : rows)
            conn().exec(QStringLiteral("insert into T values (?, ?)"), {++id, r});
    }

    // Runs the condition with its bound parameters and returns the texts in order of insertion, so
    // a test can compare the whole list and notice surplus rows too.
    QStringList matches(const ck::SqlFragment &where)
    {
        QStringList out;
        for (const QVariant &v : conn().column(QStringLiteral("select TXT from T where ") + where.sql
                                                   + QStringLiteral(" order by ID"),
                                               where.params))
            out << v.toString();
        return out;
    }
};

TEST_P(DialectDbTest, LikeFindsUserTextLiterally)
{
    const Dialect &dialect = conn().dialect();
    // The word case must find nothing when case counts and Case Text when it does not, whichever
    // engine runs the query. The last case must find a_b without axb, so the escaping has to hold
    // in the case-insensitive form as well.
    const struct { const char *text; LikeMatch match; Qt::CaseSensitivity cs; QStringList expected; } cases[] = {
        {"100%", LikeMatch::Contains, Qt::CaseSensitive, {QStringLiteral("100%")}},
        {"a_b", LikeMatch::Exact, Qt::CaseSensitive, {QStringLiteral("a_b")}},
        {"[12]", LikeMatch::Contains, Qt::CaseSensitive, {QStringLiteral("[12]"), QStringLiteral("[3][12]")}},
        {":\\", LikeMatch::Contains, Qt::CaseSensitive, {QStringLiteral("c:\\d")}},
        {"*b?", LikeMatch::EndsWith, Qt::CaseSensitive, {QStringLiteral("a*b?")}},
        {"case", LikeMatch::StartsWith, Qt::CaseSensitive, {}},
        {"case", LikeMatch::StartsWith, Qt::CaseInsensitive, {QStringLiteral("Case Text")}},
        {"TEXT", LikeMatch::EndsWith, Qt::CaseInsensitive, {QStringLiteral("Case Text")}},
        {"A_B", LikeMatch::Contains, Qt::CaseInsensitive, {QStringLiteral("a_b")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.cs == Qt::CaseInsensitive ? " ci" : ""));
        EXPECT_EQ(matches(dialect.like(QStringLiteral("TXT"), QString::fromLatin1(c.text), c.match, c.cs)), c.expected);
    }
}

TEST_P(DialectDbTest, BracketedListConditionMatchesWholeIds)
{
    const Dialect &dialect = conn().dialect();
    // The row 12 has no brackets and [112] merely contains the digits, so neither may match.
    EXPECT_EQ(matches(dialect.idListCondition(QStringLiteral("TXT"), 12)),
              (QStringList{QStringLiteral("[12]"), QStringLiteral("[3][12]")}));
    EXPECT_EQ(matches(dialect.idListCondition(QStringLiteral("TXT"), 1)), QStringList{QStringLiteral("[1][2]")});
    EXPECT_EQ(matches(dialect.idListCondition(QStringLiteral("TXT"), 2)), QStringList{QStringLiteral("[1][2]")});
}

TEST_P(DialectDbTest, DateLiteralSplicesIntoARange)
{
    conn().exec(QStringLiteral("create table D (W %1)").arg(isSqlite() ? QStringLiteral("datetime") : QStringLiteral("timestamp(0)")));
    for (const QDate &d : {QDate(2024, 1, 31), QDate(2024, 2, 1), QDate(2024, 2, 29), QDate(2024, 3, 1)})
        conn().exec(QStringLiteral("insert into D values (?)"), {d});
    const Dialect &dialect = conn().dialect();
    // Both bounds are midnights. The row of 29 February still counts because it was stored from a
    // plain date, so the range holds 1 and 29 February, two rows.
    const QString sql = QStringLiteral("select count(*) from D where W >= ") + dialect.dateLiteral(QDate(2024, 2, 1))
        + QStringLiteral(" and W <= ") + dialect.dateLiteral(QDate(2024, 2, 29));
    EXPECT_EQ(conn().value(sql).toInt(), 2);
    // The month part has to compare equal to the number 2; a text such as '02' would not do.
    EXPECT_EQ(conn().value(QStringLiteral("select count(*) from D where ") + dialect.datePart(ck::DatePart::Month, QStringLiteral("W"))
                           + QStringLiteral(" = 2")).toInt(), 2);
}

// The TEST_P bodies above run just for the parameters of an instantiation.
VE_INSTANTIATE_DB_TEST(DialectDbTest);

} // namespace
