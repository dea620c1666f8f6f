/*
 * Exercises the alert helpers with fixed inputs, from the due time of an alert through the
 * building and clipping of its text to the condition that selects rows and the bytes a mail
 * carries. These checks need no database and no mail server: dates come in as arguments, and row
 * values come through a lookup function that the test supplies. The larger groups are tables of
 * cases run in a loop, with a trace naming the case that failed. The settings check at the end is
 * the exception, since it writes real files in a temporary folder and changes a process-wide
 * config folder that it has to put back.
 */
#include "controller/AlterComm.h"
#include "controller/TscSettings.h"
#include "corekit/base/AlertCondition.h"
#include "corekit/base/IniFile.h"
#include "corekit/base/Registry.h"
#include "corekit/base/Secrets.h"

#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace AlterComm;

namespace {

// The text must fit the pattern digit for digit, since QDateTime::fromString gives an invalid
// value otherwise. No zone is given, so both sides of a comparison are local times.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

TEST(DueTime, FollowsSendTypeAndTime)
{
    struct Case
    {
        int type, time;
        const char *now, *due;
    };
    // The meaning of time depends on the type. Daily takes minutes after midnight, so 480 is
    // 08:00. Weekly takes a weekday with Sunday as 0 and picks that day in the next Sunday-first
    // week, keeping the clock time: from Monday 2024-12-30, time 6 gives 7 - 1 + 6 = 12 days,
    // hence 2025-01-11 and not the nearer Saturday. Monthly takes a day of the next month at
    // midnight, with 0 for its last day.
    const Case cases[] = {
        {SendNow, 0, "2024-03-13 10:15:30", "2024-03-13 10:15:30"},
        {9, 5, "2024-03-13 10:15:30", "2024-03-13 10:15:30"},             // unknown type: now
        {SendDaily, 480, "2024-03-13 10:15:30", "2024-03-13 08:00:00"},   // earlier today: due at once
        {SendDaily, 1439, "2024-03-13 10:15:30", "2024-03-13 23:59:00"},
        {SendWeekly, 0, "2024-03-16 10:15:30", "2024-03-17 10:15:30"},    // Saturday -> next day
        {SendWeekly, 0, "2024-03-17 10:15:30", "2024-03-24 10:15:30"},    // Sunday -> a week later
        {SendWeekly, 3, "2024-03-13 09:00:00", "2024-03-20 09:00:00"},    // Wednesday -> next Wednesday
        {SendWeekly, 6, "2024-12-30 09:00:00", "2025-01-11 09:00:00"},    // across the year
        {SendMonthly, 0, "2024-01-31 10:15:30", "2024-02-29 00:00:00"},   // leap year
        {SendMonthly, 0, "2023-01-01 10:15:30", "2023-02-28 00:00:00"},
        {SendMonthly, 0, "1900-01-15 10:00:00", "1900-02-28 00:00:00"},   // no leap day in 1900
        {SendMonthly, 0, "2000-01-15 10:00:00", "2000-02-29 00:00:00"},
        {SendMonthly, 15, "2024-01-31 10:15:30", "2024-02-15 00:00:00"},
        {SendMonthly, 0, "2024-12-10 10:15:30", "2025-01-31 00:00:00"},   // December -> January
        {SendMonthly, 28, "2024-11-30 23:59:59", "2024-12-28 00:00:00"},
        {SendMonthly, 31, "2024-03-05 08:00:00", "2024-04-30 00:00:00"},  // held to the month's length
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " time " << c.time << " at " << c.now);
        EXPECT_EQ(GetDueTime(c.type, c.time, at(c.now)), at(c.due));
    }
}

TEST(MonthDays, FirstAndLast)
{
    // The argument may be any day of the month, the last one included. A leap February, a plain
    // one and December cover the varying length and the turn of the year.
    EXPECT_EQ(GetMonthLastDay(QDate(2024, 2, 1)), QDate(2024, 2, 29));
    EXPECT_EQ(GetMonthLastDay(QDate(2023, 2, 28)), QDate(2023, 2, 28));
    EXPECT_EQ(GetMonthLastDay(QDate(2024, 12, 5)), QDate(2024, 12, 31));
    EXPECT_EQ(GetMonthFirstDay(QDate(2024, 12, 31)), QDate(2024, 12, 1));
}

TEST(AlertText, ReplacesTokensByRowValues)
{
    // The keys are lower case because the lookup below lowers the name it is asked for, while the
    // templates write their columns in upper case.
    const QHash<QString, QVariant> row{
        {QStringLiteral("t510_002"), QStringLiteral("A17")},
        {QStringLiteral("t510_003"), QVariant()},
        {QStringLiteral("t510_004"), QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
        {QStringLiteral("t510_005"), QDateTime(QDate(2024, 5, 1), QTime(9, 30, 5))},
        {QStringLiteral("t510_006"), 12.5},
        {QStringLiteral("t510_007"), QStringLiteral("x[TAS510.T510_007]y")},
        {QStringLiteral("code"), QStringLiteral("C1")},
    };
    // Two kinds of nothing must stay apart. An empty optional means there is no such column and
    // makes the whole text fail, while a null QVariant is a column without a value and gives empty
    // brackets.
    const ColumnValue column = [&](const QString &name) -> std::optional<QVariant> {
        const auto it = row.constFind(name.toLower());
        return it == row.constEnd() ? std::nullopt : std::optional<QVariant>(*it);
    };
    struct Case
    {
        const char *templ;
        const char *expected;   // nullptr: fails
        const char *badToken;
    };
    // A token's brackets stay around the value, and the name passed as first argument goes in
    // front with a colon. A date at midnight loses its time part, so 2024-05-01 00:00:00 shows as
    // 2024-05-01.
    const Case cases[] = {
        {"Task [TAS510.T510_002] late", "N: Task [A17] late", nullptr},
        {"[TAS510.T510_002]/[TAS510.T510_002]", "N: [A17]/[A17]", nullptr},
        {"[code] no table part", "N: [C1] no table part", nullptr},
        {"null [TAS510.T510_003]!", "N: null []!", nullptr},
        {"[TAS510.T510_004] [TAS510.T510_005]", "N: [2024-05-01] [2024-05-01 09:30:05]", nullptr},
        {"[TAS510.T510_006]", "N: [12.5]", nullptr},
        // A value that contains its own token is not replaced again.
        {"[TAS510.T510_007]", "N: [x[TAS510.T510_007]y]", nullptr},
        {"no tokens", "N: no tokens", nullptr},
        {"[TAS510.T510_099]", nullptr, "TAS510.T510_099"},
        // "]" before the first "[" pairs with it: an empty token.
        {"a] [TAS510.T510_002]", nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templ);
        // One case expects an empty bad token, so the variable starts with a marker. Otherwise a
        // function that never wrote to it would pass that case.
        QString bad = QStringLiteral("unset");
        const auto text = BuildAlertText(QStringLiteral("N"), QString::fromUtf8(c.templ), column, &bad);
        if (c.expected) {
            // Stops here on a missing text, because the next line reads the optional.
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(*text, QString::fromUtf8(c.expected));
        } else {
            EXPECT_FALSE(text.has_value());
            EXPECT_EQ(bad, QString::fromUtf8(c.badToken));
        }
    }
}

TEST(AlertText, ReplaceAllSkipsInsertedValue)
{
    // The arguments are the text sought, its replacement and the subject. The replacement contains
    // the sought text, so a scan that restarted from the beginning would never end; it has to go
    // on behind what it inserted.
    EXPECT_EQ(ReplaceAll(QStringLiteral("ab"), QStringLiteral("xaby"), QStringLiteral("ab-ab")),
              QStringLiteral("xaby-xaby"));
    // An empty search text matches at every position, so the subject comes back untouched.
    EXPECT_EQ(ReplaceAll(QString(), QStringLiteral("v"), QStringLiteral("abc")), QStringLiteral("abc"));
}

TEST(AlertText, ClipsToStoredLengthOnCharacters)
{
    EXPECT_EQ(ClipAlertText(QString(300, QLatin1Char('x'))).size(), 255);
    // Exactly 255 characters is still within the limit and nothing is cut. The limit counts
    // characters, not encoded bytes, as these take more than one byte each in GBK or UTF-8.
    EXPECT_EQ(ClipAlertText(QString(255, QChar(0x9884))).size(), 255);
    // A character outside the BMP counts once and is never split.
    QString astral;
    // Each of these characters takes two UTF-16 units, so size() counts it twice.
    for (int i = 0; i < 300; ++i)
        astral += QString::fromUcs4(U"\U0001F600");
    const QString clipped = ClipAlertText(QStringLiteral("a") + astral);
    // The leading "a" puts the pairs at odd offsets, where a cut by units at 255 would fall at a
    // different place. Counted by characters, 1 + 254 remain, which makes 509 units.
    EXPECT_EQ(clipped.size(), 1 + 254 * 2);
    EXPECT_TRUE(clipped.back().isLowSurrogate());
}

TEST(Condition, TokensTranslatedOutsideLiterals)
{
    // Brackets are dropped around a name of exactly two non-empty parts. Inside a quoted literal
    // the text stays as written, and a doubled quote does not end the literal, so the token after
    // it''s is still left alone.
    const std::pair<const char *, const char *> cases[] = {
        {"[TAS510.T510_002]='A' and [TAS510.T510_004]<getdate()", "TAS510.T510_002='A' and TAS510.T510_004<getdate()"},
        {"[TAS510.T510_002] like '[TAS510.T510_002]%'", "TAS510.T510_002 like '[TAS510.T510_002]%'"},
        {"x='it''s [A.B]' or [A.B]=1", "x='it''s [A.B]' or A.B=1"},
        {"[not a.token] and [A.] and [.B] and [A.B.C]", "[not a.token] and [A.] and [.B] and [A.B.C]"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(ck::translateAlertTokens(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;

    // The list goes into the SQL as text, so it may hold plain names parted by commas and nothing
    // else. An alias, a subquery and an empty list are turned down.
    EXPECT_TRUE(ck::isAlertTableList(QStringLiteral("TAS510, HRM150")));
    EXPECT_FALSE(ck::isAlertTableList(QStringLiteral("TAS510 T")));
    EXPECT_FALSE(ck::isAlertTableList(QStringLiteral("TAS510,(select 1)")));
    EXPECT_FALSE(ck::isAlertTableList(QString()));
}

TEST(Charset, GbkAndBig5Bytes)
{
    EXPECT_EQ(ToGbk(QStringLiteral("预警时间")), QByteArray::fromHex("d4a4beafcab1bce4"));
    // Simplified characters are mapped to traditional ones, then Big5.
    EXPECT_EQ(GbToBig5(QStringLiteral("预警时间")), QByteArray::fromHex("b977c4b5aec9b6a1"));
    // Traditional text keeps its characters; only the encoding changes.
    EXPECT_EQ(GbToBig5(QStringLiteral("預警時間")), QByteArray::fromHex("b977c4b5aec9b6a1"));
    // What the charset cannot hold becomes '?', the rest stays.
    EXPECT_EQ(ToGbk(QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b")), QByteArray("a?b"));
    EXPECT_EQ(GbToBig5(QStringLiteral("A1-") + QString::fromUcs4(U"\U0001F600")), QByteArray("A1-?"));
}

TEST(Settings, CreatedWithDefaultsAndDamagedValuesFallBack)
{
    QTemporaryDir dir;
    // The config folder is a process-wide setting. Pointing it into the temporary folder keeps
    // this test away from the real one.
    ck::setConfigFolder(dir.filePath(QStringLiteral("config")));
    const QString path = dir.filePath(QStringLiteral("VeTSC.ini"));

    bool created = false;
    ck::TscSettings s = ck::TscSettings::load(path, &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(s.time, 5);
    EXPECT_EQ(s.online, 180);
    EXPECT_EQ(s.port, 25);
    // This object stays in use while save() and load() work on the same path, so the reads below
    // rely on it seeing what was written by others.
    ck::IniFile ini(path);
    EXPECT_EQ(ini.readSection(QStringLiteral("EMAIL")),
              (QStringList{QStringLiteral("ADDRESS"), QStringLiteral("SMTP"), QStringLiteral("PORT"),
                           QStringLiteral("USER"), QStringLiteral("PASS")}));

    // The password is stored encrypted and read back; a plain one still reads.
    s.pass = QStringLiteral("pw");
    ASSERT_TRUE(s.save(path));
    EXPECT_TRUE(ck::Secrets::isEncrypted(ini.readString(QStringLiteral("EMAIL"), QStringLiteral("PASS"))));
    EXPECT_EQ(ck::TscSettings::load(path).pass, QStringLiteral("pw"));
    ini.writeString(QStringLiteral("EMAIL"), QStringLiteral("PASS"), QStringLiteral("plain"));
    EXPECT_EQ(ck::TscSettings::load(path).pass, QStringLiteral("plain"));

    // ONLINE 0 or missing must not purge everything; TIME 0 must not spin.
    ini.writeInteger(QStringLiteral("ALTER"), QStringLiteral("TIME"), 0);
    // A deleted key, a zero TIME and further down a zero ONLINE are three ways to damage the file,
    // and each must end at the default of 5 or 180. The file exists by now, so created must turn
    // false.
    ini.deleteKey(QStringLiteral("ALTER"), QStringLiteral("ONLINE"));
    s = ck::TscSettings::load(path, &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(s.time, 5);
    EXPECT_EQ(s.online, 180);
    ini.writeString(QStringLiteral("ALTER"), QStringLiteral("ONLINE"), QStringLiteral("0"));
    EXPECT_EQ(ck::TscSettings::load(path).online, 180);

    // Values set in memory do not go through the fallback of load(), so check() has to report
    // them. A port ends at 65535, which makes 70000 too large, and the problems are expected in
    // the order time, online, port.
    ck::TscSettings bad;
    bad.time = 0;
    bad.online = 5;
    bad.port = 70000;
    QStringList fields;
    for (const auto &p : bad.check())
        fields.append(p.field);
    EXPECT_EQ(fields, (QStringList{QStringLiteral("time"), QStringLiteral("online"), QStringLiteral("port")}));
    // Undone before the temporary folder disappears, so that later tests in the same process do
    // not point into it.
    ck::setConfigFolder(QString());
}
