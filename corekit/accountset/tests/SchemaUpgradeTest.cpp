// Building a database from definitions and upgrading one built from an older
// definition, on both engines.
#include "corekit/accountset/tests/QtPrinters.h"
#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/data/Sysdata.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

using namespace ck;

namespace {

AccountSchema fixture(const char *version)
{
    return AccountSchema::load(QDir(QStringLiteral(VE_ACCOUNTSET_FIXTURES)).filePath(QLatin1String(version)));
}

// Builds a database as CreateAccountSet does, from one fixture version.
void build(Connection &db, const AccountSchema &schema)
{
    Transaction t(db);
    SchemaBuilder::createTables(db, schema.model());
    SchemaBuilder::loadDefaultRows(db, schema.model(), schema.data(), false);
    SchemaBuilder::CreateSysVersion(db, schema.version());
    t.commit();
}

int rowCount(Connection &db, const QString &sql, const QVariantList &params = {})
{
    return db.value(sql, params).toInt();
}

class SchemaUpgradeTest : public test::DbTest {};

} // namespace

TEST_P(SchemaUpgradeTest, AddsWhatAnOlderDefinitionLacksAndKeepsData)
{
    const AccountSchema v1 = fixture("v1"), v2 = fixture("v2");
    ASSERT_NE(v1.version(), v2.version());
    build(conn(), v1);
    EXPECT_EQ(SchemaBuilder::recordedVersion(conn()), v1.version());

    // User data and a user's change of a default row.
    conn().exec(QStringLiteral("INSERT INTO APP100 (A100_002, A100_003) VALUES (?, ?)"), {QStringLiteral("MINE"), QStringLiteral("user row")});
    conn().exec(QStringLiteral("UPDATE APP100 SET A100_003 = ? WHERE A100_001 = 1"), {QStringLiteral("edited by user")});
    // The user row took id 3, which v2's new default row also has: the
    // existing row wins, nothing is overwritten.
    ASSERT_EQ(rowCount(conn(), QStringLiteral("SELECT A100_001 FROM APP100 WHERE A100_002 = 'MINE'")), 3);

    const UpgradeResult r = SchemaBuilder::upgrade(conn(), v2);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.fromVersion, v1.version());
    EXPECT_EQ(r.tablesAdded, QStringList{QStringLiteral("APP120")});
    EXPECT_EQ(r.columnsAdded, (QStringList{QStringLiteral("APP100.A100_004"), QStringLiteral("APP100.A100_005"),
                                           QStringLiteral("APP110.A110_003")}));
    EXPECT_EQ(r.indexesAdded, QStringList{QStringLiteral("IX_APP100_A100_003")});
    EXPECT_EQ(r.rowsAdded, 2);   // APP110 id 2, APP120 id 5
    EXPECT_EQ(SchemaBuilder::recordedVersion(conn()), v2.version());

    // Existing rows kept their values and got the new column's default.
    EXPECT_EQ(conn().value(QStringLiteral("SELECT A100_003 FROM APP100 WHERE A100_001 = 1")).toString(), QStringLiteral("edited by user"));
    EXPECT_EQ(conn().value(QStringLiteral("SELECT A100_003 FROM APP100 WHERE A100_001 = 3")).toString(), QStringLiteral("user row"));
    EXPECT_EQ(rowCount(conn(), QStringLiteral("SELECT COUNT(*) FROM APP100 WHERE A100_004 = 7")), 3);
    EXPECT_EQ(rowCount(conn(), QStringLiteral("SELECT COUNT(*) FROM APP110")), 2);
    // The new table has its default row, and an amount keeps 4 decimals.
    EXPECT_DOUBLE_EQ(conn().value(QStringLiteral("SELECT A120_002 FROM APP120 WHERE A120_001 = 5")).toDouble(), 1.2346);
    // Ids drawn after explicit default ids go past them.
    const qint64 next = conn().insert(QStringLiteral("INSERT INTO APP120 (A120_002) VALUES (?)"), {2.5}, QStringLiteral("A120_001"));
    EXPECT_EQ(next, 6);
    // The added column without default accepts rows without a value (they
    // existed before it).
    EXPECT_NO_THROW(conn().exec(QStringLiteral("INSERT INTO APP110 (A110_001, A110_002) VALUES (9, 'late')")));
    // The new index exists and works as an index (a duplicate is allowed,
    // it is not unique).
    EXPECT_NO_THROW(conn().exec(QStringLiteral("INSERT INTO APP100 (A100_002, A100_003) VALUES ('DUP', 'user row')")));

    // Current: nothing to do, and a second program finds it so too.
    const UpgradeResult again = SchemaBuilder::upgrade(conn(), v2);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(again.rowsAdded, 0);
}

TEST_P(SchemaUpgradeTest, AddedIndexGetsStatisticsWhereTheOthersHaveThem)
{
    if (kind() != DbKind::Embedded)
        GTEST_SKIP() << "the server keeps its statistics itself";
    build(conn(), fixture("v1"));
    conn().exec(QStringLiteral("INSERT INTO APP100 (A100_002, A100_003) VALUES ('MINE', 'user row')"));
    conn().exec(QStringLiteral("ANALYZE"));
    const UpgradeResult r = SchemaBuilder::upgrade(conn(), fixture("v2"));
    ASSERT_EQ(r.indexesAdded, QStringList{QStringLiteral("IX_APP100_A100_003")});
    EXPECT_EQ(rowCount(conn(), QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1 WHERE idx = 'IX_APP100_A100_003'")), 1);
}

TEST_P(SchemaUpgradeTest, FailedUpgradeLeavesTheDatabaseAsItWas)
{
    const AccountSchema v1 = fixture("v1"), v3 = fixture("v3");
    build(conn(), v1);
    // Two rows with the same A100_003: v3's unique index on it cannot be built.
    conn().exec(QStringLiteral("UPDATE APP100 SET A100_003 = 'same'"));

    EXPECT_THROW(SchemaBuilder::upgrade(conn(), v3), DbError);
    EXPECT_EQ(SchemaBuilder::recordedVersion(conn()), v1.version());
    EXPECT_FALSE(conn().tableExists(QStringLiteral("APP120")));
    EXPECT_FALSE(conn().tableExists(QStringLiteral("APP130")));
    const TableInfo info = conn().tableInfo(QStringLiteral("APP100"));
    EXPECT_FALSE(info.columns.contains(QStringLiteral("A100_004"), Qt::CaseInsensitive));
    EXPECT_EQ(rowCount(conn(), QStringLiteral("SELECT COUNT(*) FROM APP110")), 1);
}

TEST_P(SchemaUpgradeTest, DatabaseWithoutVersionRecordIsBroughtUpToDate)
{
    // A database made before versions were recorded: the tables of v1 but
    // no VeVersion.
    const AccountSchema v1 = fixture("v1"), v2 = fixture("v2");
    SchemaBuilder::createTables(conn(), v1.model());
    const UpgradeResult r = SchemaBuilder::upgrade(conn(), v2);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.fromVersion.isEmpty());
    EXPECT_EQ(SchemaBuilder::recordedVersion(conn()), v2.version());
    EXPECT_EQ(rowCount(conn(), QStringLiteral("SELECT COUNT(*) FROM APP100")), 3);   // all default rows, by key
}

static AccountSchema schemaFromDdmText(const char *ddm)
{
    SchemaModel model;
    model.parse(QString::fromUtf8(ddm), QStringLiteral("t.ddm"));
    return AccountSchema(std::move(model), {});
}

TEST_P(SchemaUpgradeTest, TableGivenARowIdIsRebuiltWithEveryRow)
{
    // A table that had no key gets an auto-increment row id: the rows are
    // copied into the table built anew and numbered in the order stored.
    const AccountSchema before = schemaFromDdmText("table APP500\n  A500_001 string(10) notnull\n  A500_002 amount\n"
                                          "  index (A500_001)\n");
    const AccountSchema after = schemaFromDdmText("table APP500\n  A500_001 string(10) notnull\n  A500_002 amount\n"
                                         "  A500_003 autoinc\n  A500_004 int notnull\n  A500_005 smallint default 2\n"
                                         "  index (A500_001) unique\n  index (A500_004)\n");
    build(conn(), before);
    for (const char *code : {"b", "a", "c"})
        conn().exec(QStringLiteral("INSERT INTO APP500 (A500_001, A500_002) VALUES (?, 1.5)"), {QString::fromLatin1(code)});

    const UpgradeResult r = SchemaBuilder::upgrade(conn(), after);
    EXPECT_EQ(r.tablesRebuilt, QStringList{QStringLiteral("APP500")});
    EXPECT_EQ(r.columnsAdded, (QStringList{QStringLiteral("APP500.A500_003"), QStringLiteral("APP500.A500_004"),
                                           QStringLiteral("APP500.A500_005")}));
    const auto ids = conn().column(QStringLiteral("SELECT A500_001 FROM APP500 ORDER BY A500_003"));
    EXPECT_EQ(ids, (QVariantList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(rowCount(conn(), QStringLiteral("SELECT COUNT(*) FROM APP500 WHERE A500_002 = 1.5 AND A500_005 = 2")), 3);
    // The new ids go on after the copied rows, and the unique index holds.
    EXPECT_EQ(conn().insert(QStringLiteral("INSERT INTO APP500 (A500_001, A500_004) VALUES ('d', 1)"), {},
                            QStringLiteral("A500_003")),
              4);
    EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO APP500 (A500_001) VALUES ('a')")), DbError);
    EXPECT_EQ(conn().tableInfo(QStringLiteral("APP500")).autoIncrement.toUpper(), QStringLiteral("A500_003"));
}

TEST_P(SchemaUpgradeTest, ClusteredKeyComingOrGoingRebuildsTheSQLiteTable)
{
    // SQLite stores a clustered table in its key's tree; the rows, the index
    // and a column added at the same time survive the move both ways.
    // PostgreSQL has one layout and keeps the table.
    const char *rowTable = "table APP500\n  A500_001 int notnull\n  A500_002 int notnull\n  A500_003 amount\n"
                           "  key (A500_001, A500_002)\n  index (A500_002)\n";
    const char *clusteredTable = "table APP500\n  A500_001 int notnull\n  A500_002 int notnull\n  A500_003 amount\n"
                                 "  A500_004 smallint default 1\n  key (A500_001, A500_002) clustered\n  index (A500_002)\n";
    const bool lite = kind() == DbKind::Embedded;
    const auto storedClustered = [&] {
        return lite && conn().value(QStringLiteral("SELECT wr FROM pragma_table_list('APP500')")).toInt() != 0;
    };
    build(conn(), schemaFromDdmText(rowTable));
    for (const auto &[a, b] : {std::pair{2, 1}, std::pair{1, 2}, std::pair{1, 1}})
        conn().exec(QStringLiteral("INSERT INTO APP500 (A500_001, A500_002, A500_003) VALUES (?, ?, 2.5)"), {a, b});

    UpgradeResult r = SchemaBuilder::upgrade(conn(), schemaFromDdmText(clusteredTable));
    EXPECT_EQ(r.tablesRebuilt, lite ? QStringList{QStringLiteral("APP500")} : QStringList());
    EXPECT_EQ(r.columnsAdded, QStringList{QStringLiteral("APP500.A500_004")});
    EXPECT_EQ(storedClustered(), lite);
    EXPECT_EQ(rowCount(conn(), QStringLiteral("SELECT COUNT(*) FROM APP500 WHERE A500_003 = 2.5 AND A500_004 = 1")), 3);
    EXPECT_TRUE(conn().exists(QStringLiteral("SELECT 1 FROM APP500 WHERE A500_002 = 2")));
    EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO APP500 (A500_001, A500_002) VALUES (1, 2)")), DbError);
    EXPECT_EQ(conn().tableInfo(QStringLiteral("APP500")).primaryKey.size(), 2);

    const QString back = QString::fromLatin1(clusteredTable).replace(QStringLiteral(") clustered"), QStringLiteral(")"));
    r = SchemaBuilder::upgrade(conn(), schemaFromDdmText(back.toUtf8().constData()));
    EXPECT_EQ(r.tablesRebuilt, lite ? QStringList{QStringLiteral("APP500")} : QStringList());
    EXPECT_FALSE(storedClustered());
    EXPECT_EQ(rowCount(conn(), QStringLiteral("SELECT COUNT(*) FROM APP500")), 3);
}

TEST_P(SchemaUpgradeTest, RebuildThatWouldLoseAColumnIsRefused)
{
    build(conn(), schemaFromDdmText("table APP500\n  A500_001 string(10)\n  A500_009 int\n"));
    conn().exec(QStringLiteral("INSERT INTO APP500 (A500_001, A500_009) VALUES ('x', 7)"));
    EXPECT_THROW(SchemaBuilder::upgrade(conn(), schemaFromDdmText("table APP500\n  A500_001 string(10)\n  A500_003 autoinc\n")),
                 SchemaError);
    EXPECT_EQ(rowCount(conn(), QStringLiteral("SELECT A500_009 FROM APP500")), 7);
    EXPECT_FALSE(conn().tableExists(QStringLiteral("VeNew_APP500")));
}

VE_INSTANTIATE_DB_TEST(SchemaUpgradeTest);
