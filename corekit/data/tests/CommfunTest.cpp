/*
 * Exercises the shared database helpers: parameters, single values, dates, tree walks, record
 * deletion and connecting. The fixture starts from a database to which it adds just the parameter
 * table SYS000, and tests create further tables as they need them. Many helpers are called both
 * with and without a connection, and both forms must reach the same data. The last test runs
 * without the fixture, to show what the short form does when no data module stands behind it.
 */
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Query.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

using ck::DbError;

namespace {

class CommfunTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The account set's parameter store, as the schema defines it.
        conn().exec(QStringLiteral("create table SYS000 (S000_001 varchar(20) primary key, S000_002 varchar(8000))"));
    }

    // A tree table: key, name, parent (0 at the top).
    void makeTree(const QList<std::pair<int, int>> &links)
    {
        // T100_003 has no foreign key, so rows may name a parent that comes later, is missing or
        // is the row itself. The cycle test depends on this.
        conn().exec(QStringLiteral("create table TAS100 (T100_001 integer primary key, T100_002 varchar(50), T100_003 integer)"));
        for (const auto &[key, parent] : links)
            conn().exec(QStringLiteral("insert into TAS100 values (?, ?, ?)"), {key, QStringLiteral("c%1").arg(key), parent});
    }

    // Brings the values to plain int, so the comparison does not depend on the integer type a
    // driver returns.
    static QList<int> ints(const QVariantList &list)
    {
        QList<int> out;
        for (const QVariant &v : list)
            out << v.toInt();
        return out;
    }
};

const QStringList &awkwardTexts()
{
    // The texts hold what would break spliced SQL or LIKE patterns: quotes, wildcards, a second
    // statement, a backslash and a question mark that must not be taken for a placeholder. The
    // long one also tells characters from bytes, as its 254 characters take 762 bytes in UTF-8.
    static const QStringList texts = {
        QStringLiteral("O'Brien \"quoted\""),   QStringLiteral("50% off_sale [1]"),
        QStringLiteral("a; delete from SYS000"), QStringLiteral("back\\slash?"),
        // As long as a parameter's value may be, one short for the update
        // below that adds a character.
        QString(254, QChar(0x5B57)),            QStringLiteral("参数值，參數值"),
    };
    return texts;
}

TEST_P(CommfunTest, AwkwardTextRoundTripsThroughEveryRoutine)
{
    int n = 0;
    for (const QString &text : awkwardTexts()) {
        SCOPED_TRACE(text.left(30).toStdString());
        const QString key = QStringLiteral("K%1").arg(++n);
        Commfun::SetSysParams(key, text);
        EXPECT_EQ(Commfun::GetSysParams(key), text);
        EXPECT_TRUE(Commfun::IsExists(QStringLiteral("select 1 from SYS000 where S000_002 = ?"), {text}));
        EXPECT_EQ(Commfun::GetValue(QStringLiteral("select S000_001 from SYS000 where S000_002 = ?"), {text}).toString(), key);
        // Old and new text are both bound, and exactly one row may change. Adding the text's first
        // character gives a value that differs from the old one, so the read below proves that the
        // update arrived.
        EXPECT_EQ(Commfun::ExecSQL(QStringLiteral("update SYS000 set S000_002 = ? where S000_002 = ?"), {QString(text + text.left(1)), text}), 1);
        EXPECT_EQ(Commfun::GetSysParams(conn(), key), QString(text + text.left(1)));

        // A key made of the same text works as well.
        Commfun::SetSysParams(conn(), text.left(20), QStringLiteral("v"));
        EXPECT_EQ(Commfun::GetSysParams(text.left(20)), QStringLiteral("v"));
    }
    // Each text leaves two rows, one under its K key and one under its own first 20 characters,
    // the width of the key column. Six texts make 12 rows; a key that was altered on the way in
    // could merge or add rows.
    EXPECT_EQ(Commfun::GetValue(QStringLiteral("select count(*) from SYS000")).toInt(), 2 * awkwardTexts().size());
}

TEST_P(CommfunTest, UnsetSysParamsReadAsTheirDefaultsAndAreUpdatedInPlace)
{
    // What a fresh account set reads: the values its parameter forms show.
    const struct { const char *key, *unset; } defaults[] = {
        {"SYS0002", "0"}, {"SYS0008", "255"}, {"SYS0011", "60"}, {"SYS0016", "Y"}, {"TAS0010", "Y"},
        {"TAS0011", "[3]"}, {"sys0012", "Y"}, {"SYS0013", ""}, {"SYS0017", ""}, {"NOPE001", ""},
    };
    // None of these keys has a row yet, so the values come from built-in defaults. The lower-case
    // sys0012 shows that the lookup ignores case, and an unknown key reads as an empty text.
    for (const auto &d : defaults)
        EXPECT_EQ(Commfun::GetSysParams(QLatin1String(d.key)), QLatin1String(d.unset)) << d.key;
    // The second call for the same key must update the row, not insert another or fail on the
    // primary key.
    Commfun::SetSysParams(QStringLiteral("SYS0011"), QStringLiteral("60"));
    Commfun::SetSysParams(QStringLiteral("SYS0011"), QStringLiteral("120"));
    Commfun::SetSysParams(QStringLiteral("TAS0010"), QStringLiteral("N"));
    // An empty value (a cleared number box) is read as unset.
    Commfun::SetSysParams(QStringLiteral("SYS0016"), QString());
    EXPECT_EQ(Commfun::GetSysParams(QStringLiteral("SYS0011")), QStringLiteral("120"));
    EXPECT_EQ(Commfun::GetSysParams(conn(), QStringLiteral("TAS0010")), QStringLiteral("N"));
    EXPECT_EQ(Commfun::GetSysParams(QStringLiteral("SYS0016")), QStringLiteral("Y"));
    // Four calls on three keys leave three rows. SYS0016 still has its row, although its empty
    // value reads as the default Y.
    EXPECT_EQ(Commfun::GetValue(QStringLiteral("select count(*) from SYS000")).toInt(), 3);
}

TEST_P(CommfunTest, ValuesAndDates)
{
    // A query without rows gives an invalid QVariant, which callers can tell from a stored text.
    EXPECT_FALSE(Commfun::GetValue(QStringLiteral("select S000_002 from SYS000 where S000_001 = ?"), {QStringLiteral("none")}).isValid());
    EXPECT_FALSE(Commfun::IsExists(QStringLiteral("select 1 from SYS000")));
    EXPECT_EQ(Commfun::GetBoolean(true), QStringLiteral("1"));

    const QDateTime server = Commfun::GetServerDate();
    // Allows five seconds for the query and for small clock differences. The server time comes in
    // whole seconds, so its milliseconds are zero.
    EXPECT_LE(std::abs(server.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(server.time().msec(), 0);

    // Covers a leap and an ordinary February, a date that is already the first or last day, and
    // December, where the following month falls in another year.
    const struct { QDate day, first, last; } months[] = {
        {QDate(2024, 2, 15), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2023, 2, 1), QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {QDate(2024, 12, 31), QDate(2024, 12, 1), QDate(2024, 12, 31)},
    };
    for (const auto &m : months) {
        SCOPED_TRACE(m.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(Commfun::GetMonthFirstDate(m.day), m.first);
        EXPECT_EQ(Commfun::GetMonthEndDate(m.day), m.last);
    }
    EXPECT_EQ(Commfun::GetMonthEndDate(QDateTime(QDate(2024, 4, 3), QTime(5, 0))), QDate(2024, 4, 30));

    // The date literal splices into SQL of the connected engine.
    conn().exec(QStringLiteral("create table D (W %1)").arg(isSqlite() ? QStringLiteral("datetime") : QStringLiteral("timestamp(0)")));
    // A bare date is stored as midnight, so the literal made from the same date must compare equal
    // to it and not just fall on the same day.
    conn().exec(QStringLiteral("insert into D values (?)"), {QDate(2024, 2, 29)});
    EXPECT_TRUE(Commfun::IsExists(QStringLiteral("select 1 from D where W = ") + Commfun::GetDateString(QDate(2024, 2, 29))));
    EXPECT_TRUE(Commfun::IsExists(QStringLiteral("select 1 from D where W < ") + Commfun::GetDateString(server)));
}

TEST_P(CommfunTest, GetChildCollectsTheWholeSubtreeAndSurvivesCycles)
{
    // 1 -> 2 -> 4 -> 5, 1 -> 3; 6 <-> 7 form a cycle; 8 is its own parent.
    makeTree({{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 4}, {6, 7}, {7, 6}, {8, 8}});
    // The expected order is level by level: below 1 come 2 and 3, then 4, then 5. The starting key
    // is left out even when a cycle leads back to it, so 6 gives just 7 and 8 gives nothing. An
    // unknown key gives an empty list.
    const struct { int id; QList<int> below; } cases[] = {
        {1, {2, 3, 4, 5}}, {2, {4, 5}}, {5, {}}, {6, {7}}, {7, {6}}, {8, {}}, {99, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QVariantList list;
        Commfun::GetChild(c.id, QStringLiteral("TAS100"), QStringLiteral("T100_003"), QStringLiteral("T100_001"), list);
        EXPECT_EQ(ints(list), c.below);
    }
    QVariantList list{QStringLiteral("kept")};
    Commfun::GetChild(conn(), 4, QStringLiteral("TAS100"), QStringLiteral("T100_003"), QStringLiteral("T100_001"), list);
    EXPECT_EQ(list.size(), 2);       // appends to what the list held

    EXPECT_TRUE(Commfun::HasChild(1, QStringLiteral("TAS100"), QStringLiteral("T100_003")));
    EXPECT_FALSE(Commfun::HasChild(5, QStringLiteral("TAS100"), QStringLiteral("T100_003")));
    // Table names cannot be bound as parameters, so one that carries further SQL must end in a
    // DbError.
    EXPECT_THROW(Commfun::HasChild(1, QStringLiteral("TAS100 where 1=1; --"), QStringLiteral("T100_003")), DbError);
}

TEST_P(CommfunTest, DeleteTableRecordDeletesAndDropsTheListRow)
{
    makeTree({{1, 0}, {2, 1}, {3, 1}});
    ck::Query list(&conn());
    list.setUpdateTable(QStringLiteral("TAS100"));
    list.open(QStringLiteral("select * from TAS100 order by T100_001"));
    // The list has to stand on the record that the condition names. After the delete the cursor is
    // on key 3, the row that followed.
    list.locate(QStringLiteral("T100_001"), 2);
    Commfun::DeleteTableRecord(list, QStringLiteral("TAS100"), QStringLiteral("T100_001 = ?"), {2});
    EXPECT_EQ(Commfun::GetDataSetCount(list), 2);
    EXPECT_EQ(list.value(QStringLiteral("T100_001")).toInt(), 3);
    EXPECT_EQ(Commfun::GetValue(QStringLiteral("select count(*) from TAS100")).toInt(), 2);

    // A failing delete changes neither the table nor the list.
    EXPECT_THROW(Commfun::DeleteTableRecord(list, QStringLiteral("TAS100"), QStringLiteral("NOPE = ?"), {3}), DbError);
    EXPECT_EQ(Commfun::GetDataSetCount(list), 2);
}

TEST_P(CommfunTest, ConnectDbReportsFailureAndFindsFilesInTheHomeFolder)
{
    ck::Connection c;
    QString error;
    // Kind 7 is not a known database kind. Failures come back as false with a text in error, not
    // as an exception.
    EXPECT_FALSE(Commfun::ConnectDB(c, 7, QString(), QStringLiteral("x"), QString(), QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    // A missing file must not be created on the way. The message names it, so the user can see
    // which path was tried.
    EXPECT_FALSE(Commfun::ConnectDB(c, 0, QString(), QStringLiteral("Data/missing.db"), QString(), QString(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.db")));
    EXPECT_FALSE(c.isOpen());

    // The rest needs a database that is a file, which the server engines do not have.
    if (!isSqlite())
        return;
    ck::test::TempHome home;
    ck::Connection create;
    QDir().mkpath(home.file(QStringLiteral("Data")));
    create.open(ck::DbKind::Embedded, QString(), home.file(QStringLiteral("Data/VEERP_1.db")), QString(), QString(),
                ck::Connection::CreateIfMissing);
    // Closed first, so that ConnectDB opens a finished file by itself.
    create.close();
    QDir::setCurrent(QDir::tempPath());      // the path is taken from the home folder, not the current one
    EXPECT_TRUE(Commfun::ConnectDB(c, 0, QString(), QStringLiteral("Data/VEERP_1.db"), QString(), QString(), &error))
        << error.toStdString();
}

// A plain TEST has no fixture to set up a data module, so the short form has no connection to fall
// back on. It must throw a DbError with a fixed id; FAIL catches the case where the call returns.
TEST(CommfunWithoutDataModule, RefusesClearly)
{
    try {
        Commfun::GetValue(QStringLiteral("select 1"));
        FAIL() << "ran without a data module";
    } catch (const DbError &e) {
        EXPECT_EQ(e.textId(), QStringLiteral("CKD00001017"));
    }
}

VE_INSTANTIATE_DB_TEST(CommfunTest);

} // namespace
