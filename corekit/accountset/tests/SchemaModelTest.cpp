// The .ddm parser and the .tsv reader: what they accept and how they report
// a malformed line.
#include "corekit/accountset/tests/QtPrinters.h"
#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/DefaultData.h"
#include "corekit/accountset/SchemaModel.h"
#include "corekit/accountset/SchemaSql.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace ck;

namespace {

// The three tables get their key in three ways: SYS500A from its autoinc column alone, SYS500B
// from a key line naming two columns, TAS120 from the word key on the column's own line. The
// quoted default holds both a '#' and a doubled quote, so cutting comments off before reading
// quoted text would break it.
const char *kSample = R"(# users and rights
table SYS500A                       # users
  S500A_001  autoinc                # user id
  S500A_002  string(20) notnull
  S500A_003  string(200)
  S500A_005  bool default 1
  S500A_009  decimal(10,6) default 1.5
  S500A_010  string(30) default 'it''s # not a comment'
  index (S500A_002) unique
table SYS500B
  S500B_001  int notnull
  S500B_002  int notnull
  S500B_004  bool default 0
  key (S500B_001, S500B_002)
  index (S500B_002)
table TAS120
  T120_001 int key
  T120_002 string(30) notnull
)";

// Gives back the message of the SchemaError, or a null string when everything parsed. Both texts
// go into the same model, so the second is read with the tables of the first already known, as
// when a schema is split over several files.
QString parseError(const QString &text, const QString &second = QString())
{
    try {
        SchemaModel m;
        m.parse(text, QStringLiteral("a.ddm"));
        // Null means "no second file"; an empty but non-null text would still be parsed.
        if (!second.isNull())
            m.parse(second, QStringLiteral("b.ddm"));
    } catch (const SchemaError &e) {
        return e.text();
    }
    // A null string starts with none of the expected messages, so a malformed text that is
    // accepted fails its case.
    return QString();
}

} // namespace

TEST(SchemaModel, ParsesTablesColumnsKeysAndIndexes)
{
    SchemaModel m;
    m.parse(QString::fromUtf8(kSample), QStringLiteral("sys.ddm"));
    ASSERT_EQ(m.tables().size(), 3u);

    const SchemaTable *a = m.table(QStringLiteral("sys500a"));   // lookups ignore case
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->comment, QStringLiteral("users"));
    ASSERT_EQ(a->columns.size(), 6u);
    // Nothing on the S500A_001 line says key: autoinc by itself makes the column the primary key.
    EXPECT_EQ(a->primaryKey, QStringList{QStringLiteral("S500A_001")});
    EXPECT_EQ(a->autoIncColumn()->name, QStringLiteral("S500A_001"));
    EXPECT_EQ(a->column(QStringLiteral("S500A_002"))->size, 20);
    EXPECT_TRUE(a->column(QStringLiteral("S500A_002"))->notNull);
    // A bool default is held as the integer 1, not as a bool variant. The comparison includes the
    // variant's type, so reading it as a bool would fail here.
    EXPECT_EQ(a->column(QStringLiteral("S500A_005"))->defaultValue, QVariant(qlonglong(1)));
    const SchemaColumn *dec = a->column(QStringLiteral("S500A_009"));
    EXPECT_EQ(dec->type, ColumnType::Decimal);
    // For a decimal the size is the precision: decimal(10,6) gives size 10 and scale 6.
    EXPECT_EQ(dec->size, 10);
    EXPECT_EQ(dec->scale, 6);
    EXPECT_DOUBLE_EQ(dec->defaultValue.toDouble(), 1.5);
    // A '#' inside quoted text is text, and '' is a quote.
    EXPECT_EQ(a->column(QStringLiteral("S500A_010"))->defaultValue.toString(), QStringLiteral("it's # not a comment"));
    ASSERT_EQ(a->indexes.size(), 1u);
    EXPECT_TRUE(a->indexes[0].unique);
    // The definition gives the index no name; it is built from the table and its column.
    EXPECT_EQ(a->indexes[0].name, QStringLiteral("IX_SYS500A_S500A_002"));

    const SchemaTable *b = m.table(QStringLiteral("SYS500B"));
    EXPECT_EQ(b->primaryKey, (QStringList{QStringLiteral("S500B_001"), QStringLiteral("S500B_002")}));
    // A table without an autoinc column answers null, so callers have to test the pointer before
    // using it.
    EXPECT_EQ(b->autoIncColumn(), nullptr);
    EXPECT_EQ(m.table(QStringLiteral("TAS120"))->primaryKey, QStringList{QStringLiteral("T120_001")});
}

// The canonical text is what tells two definitions apart. Tabs, blank lines, spaces inside the
// parentheses, comments and the file name must leave it alone, while a change of meaning must
// show: B string(5) against string(6).
TEST(SchemaModel, CanonicalTextIgnoresLayoutAndComments)
{
    SchemaModel a, b, c;
    a.parse(QStringLiteral("table T\n  A int key\n  B string(5)\n"), QStringLiteral("x.ddm"));
    b.parse(QStringLiteral("# other layout\ntable   T   # comment\n\tA   int   key\n\n\tB string( 5 )  # more\n"), QStringLiteral("y.ddm"));
    c.parse(QStringLiteral("table T\n  A int key\n  B string(6)\n"), QStringLiteral("z.ddm"));
    EXPECT_EQ(a.canonicalText(), b.canonicalText());
    EXPECT_NE(a.canonicalText(), c.canonicalText());
}

// The word clustered is written in capitals here, so keywords are read without regard to case. It
// leaves the key columns as they are and sets only a flag, which the SQL for the embedded engine
// turns into a table option.
TEST(SchemaModel, ClusteredKeyIsSQLiteLayoutAndPartOfTheDefinition)
{
    SchemaModel plain, clustered;
    plain.parse(QStringLiteral("table T\n  A int notnull\n  B int notnull\n  key (A, B)\n"), QStringLiteral("x.ddm"));
    clustered.parse(QStringLiteral("table T\n  A int notnull\n  B int notnull\n  key (A, B) CLUSTERED\n"), QStringLiteral("y.ddm"));
    const SchemaTable &t = *clustered.table(QStringLiteral("T"));
    EXPECT_TRUE(t.clustered);
    EXPECT_FALSE(plain.table(QStringLiteral("T"))->clustered);
    EXPECT_EQ(t.primaryKey, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // A set built without it is upgraded to it: the version differs.
    EXPECT_NE(plain.canonicalText(), clustered.canonicalText());
    // The first statement returned is the CREATE TABLE, and the option has to follow its closing
    // parenthesis.
    EXPECT_TRUE(SchemaSql::createTable(DbKind::Embedded, t).first().endsWith(QLatin1String(") WITHOUT ROWID")));
    // PostgreSQL has no such option and would reject the statement, so for the server the flag
    // must leave no trace.
    EXPECT_FALSE(SchemaSql::createTable(DbKind::Server, t).first().contains(QLatin1String("ROWID")));
}

// PostgreSQL cuts identifiers to 63 bytes, so a longer name would not be found again as it was
// generated, and two names differing only behind the cut would clash. The two column lists differ
// in their very last character, the first thing a plain cut at the end would lose.
TEST(SchemaModel, LongIndexNamesStayWithinPostgresLimitAndUnique)
{
    const QStringList cols1{QStringLiteral("A_VERY_LONG_COLUMN_NAME_1"), QStringLiteral("A_VERY_LONG_COLUMN_NAME_2")};
    const QStringList cols2{QStringLiteral("A_VERY_LONG_COLUMN_NAME_1"), QStringLiteral("A_VERY_LONG_COLUMN_NAME_3")};
    const QString n1 = SchemaModel::indexName(QStringLiteral("SYS910A"), cols1);
    const QString n2 = SchemaModel::indexName(QStringLiteral("SYS910A"), cols2);
    EXPECT_LE(n1.size(), 63);
    EXPECT_NE(n1, n2);
}

// Each text breaks one rule. The line reported is the one where the rule is broken: a repeated
// column or table is reported at its second appearance, and a bad key or index line at that line.
// Faults of a table as a whole, such as no columns or two autoinc columns, are reported at its
// table line. Names clash without regard to case ('a' after 'A'), but the message keeps the
// spelling of the offending line.
TEST(SchemaModel, MalformedLinesReportFileAndLine)
{
    struct Case
    {
        const char *text;
        // Compared with startsWith, so a message may go on with further detail without breaking
        // the case.
        const char *expected;   // start of the message
    } cases[] = {
        {"  A int\n", "a.ddm:1: 'A' outside a table"},
        {"table T\n  A integer\n", "a.ddm:2: unknown type 'integer' of column A"},
        {"table T\n  A int\n  B int\n  a string(3)\n", "a.ddm:4: column a already defined in table T"},
        {"table T\n  A int\ntable t\n  B int\n", "a.ddm:3: table t already defined at a.ddm:1"},
        {"table T\n  A string\n", "a.ddm:2: type string needs a size"},
        {"table T\n  A int(4)\n", "a.ddm:2: type int takes no size"},
        {"table T\n  A decimal(10)\n", "a.ddm:2: decimal needs precision and scale"},
        {"table T\n  A decimal(4,6)\n", "a.ddm:2: size out of range for column A"},
        {"table T\n  A int default 'x'\n", "a.ddm:2: default of numeric column A must be a number"},
        {"table T\n  A string(5) default 3\n", "a.ddm:2: default of text column A must be 'quoted text'"},
        {"table T\n  A string(2) default 'abc'\n", "a.ddm:2: default of column A is longer than 2"},
        {"table T\n  A bool default 2\n", "a.ddm:2: default of bool column A must be 0 or 1"},
        {"table T\n  A int default 1.5\n", "a.ddm:2: default of integer column A must be a whole number"},
        {"table T\n  A datetime default '2024-01-01'\n", "a.ddm:2: default of column A must be 'YYYY-MM-DD HH:MM:SS'"},
        {"table T\n  A string(5) default 'abc\n", "a.ddm:2: unterminated quoted text"},
        {"table T\n  A int nullable\n", "a.ddm:2: unexpected 'nullable' in column A"},
        {"table T\n  A int\n  index (B)\n", "a.ddm:3: index column B is not a column of T"},
        {"table T\n  A int\n  key (A, B)\n", "a.ddm:3: key column B is not a column of T"},
        {"table T\n  A int key\n  B int\n  key (B)\n", "a.ddm:4: table T marks key columns and also has a key line"},
        {"table T\n  A autoinc\n  B int\n  key (A, B)\n", "a.ddm:4: autoinc column A must be the only key column of T"},
        {"table T\n  A autoinc\n  B autoinc\n", "a.ddm:1: table T has two autoinc columns"},
        {"table T\n  A autoinc\n  key (A) clustered\n", "a.ddm:3: table T is stored by its autoinc column A"},
        {"table T\n  A int\n  key (A) clustered unique\n", "a.ddm:3: unexpected 'unique' after the key columns"},
        {"table T\n  A int\n  index (A)\n  index (A)\n", "a.ddm:4: index on (A) given twice"},
        {"table T\ntable U\n  A int\n", "a.ddm:1: table T has no columns"},
        {"table 9T\n  A int\n", "a.ddm:1: '9T' is not a valid table name"},
        {"table T\n  A-B int\n", "a.ddm:2: 'A-B' is not a valid column name"},
    };
    for (const Case &c : cases) {
        // Adds the text being parsed to a failure, since all cases share the same check.
        SCOPED_TRACE(c.text);
        const QString err = parseError(QString::fromUtf8(c.text));
        EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.expected))) << err.toStdString();
    }
    // A table defined in an earlier file.
    const QString err = parseError(QStringLiteral("table T\n  A int\n"), QStringLiteral("\n\ntable T\n  B int\n"));
    EXPECT_TRUE(err.startsWith(QStringLiteral("b.ddm:3: table T already defined at a.ddm:1"))) << err.toStdString();
}

TEST(SchemaModel, FailedFileAddsNoTable)
{
    SchemaModel m;
    EXPECT_THROW(m.parse(QStringLiteral("table T\n  A int\ntable U\n  B nonsense\n"), QStringLiteral("a.ddm")), SchemaError);
    EXPECT_TRUE(m.isEmpty());
}

namespace {

// Returns void because a fatal ASSERT needs a function without a result. Such a failure leaves
// only this helper, not the test that called it. WriteOnly truncates, so the tests can write one
// path again and again, and the QFile destructor closes the file before it is read.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// One column for each kind of value the reader converts. NAME is short, required and uniquely
// indexed, so it serves the length, NULL and repeated-key cases. Each call parses a fresh model.
SchemaModel tsvModel()
{
    SchemaModel m;
    m.parse(QStringLiteral("table T\n"
                           "  ID autoinc\n"
                           "  NAME string(5) notnull\n"
                           "  FLAG bool\n"
                           "  RATE decimal(10,2)\n"
                           "  AMT amount\n"
                           "  WHEN datetime\n"
                           "  NOTE memo\n"
                           "  index (NAME) unique\n"),
            QStringLiteral("t.ddm"));
    return m;
}

} // namespace

TEST(DefaultData, ReadsTypedValuesEscapesAndNulls)
{
    QTemporaryDir dir;
    // The file's base name says which table the rows belong to; nothing inside the file does.
    const QString path = dir.filePath(QStringLiteral("T.tsv"));
    writeFile(path, "# fixed rows\n"
                    "ID\tNAME\tFLAG\tRATE\tAMT\tWHEN\tNOTE\n"
                    "1\t\xe4\xba\xba\xe6\xb0\x91\xe5\xb8\x81\t1\t0.125\t12.34567\t2024-02-29 13:05:00\ta\\tb\\nc\\\\d\n"
                    "# a comment between rows\n"
                    "7\tX\t\\N\t\t\\N\t\\N\t\n");
    const DefaultRows d = DefaultData::readFile(path, tsvModel());
    EXPECT_EQ(d.table, QStringLiteral("T"));
    ASSERT_EQ(d.rows.size(), 2u);
    EXPECT_EQ(d.lines, (std::vector<int>{3, 5}));
    const QVariantList &r = d.rows[0];
    EXPECT_EQ(r[0], QVariant(qlonglong(1)));
    // Three characters but nine bytes in UTF-8: the limit of string(5) counts characters.
    EXPECT_EQ(r[1].toString(), QString::fromUtf8("人民币"));
    EXPECT_EQ(r[2], QVariant(qlonglong(1)));
    // 0.125 lies halfway between two values of scale 2 and goes up to 0.13.
    EXPECT_DOUBLE_EQ(r[3].toDouble(), 0.13);         // rounded to the column's scale
    EXPECT_DOUBLE_EQ(r[4].toDouble(), 12.3457);      // amounts keep 4 decimals
    EXPECT_EQ(r[5].toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 5)));
    // The file holds backslash escapes for tab, newline and backslash, since a raw tab or newline
    // would end the field or the row.
    EXPECT_EQ(r[6].toString(), QStringLiteral("a\tb\nc\\d"));
    const QVariantList &n = d.rows[1];
    // The field was written as \N, the mark for NULL.
    EXPECT_FALSE(n[2].isValid());
    EXPECT_FALSE(n[3].isValid());   // empty numeric field is NULL
    EXPECT_FALSE(n[5].isValid());
    EXPECT_EQ(n[6], QVariant(QString()));   // empty text stays text
    // The header has the primary key column, so a row is recognised by ID and not by the unique
    // NAME.
    EXPECT_EQ(d.identity(*tsvModel().table(QStringLiteral("T"))), QStringList{QStringLiteral("ID")});
    EXPECT_TRUE(d.textColumns.isEmpty());

    // The suffix :text on a header name marks a column whose values are text ids. It is taken off
    // the column name, and the column's position, counted from 0, is noted in textColumns.
    writeFile(path, "ID\tNAME:text\n1\tTXT_1\n");
    const DefaultRows ids = DefaultData::readFile(path, tsvModel());
    EXPECT_EQ(ids.columns, (QStringList{QStringLiteral("ID"), QStringLiteral("NAME")}));
    EXPECT_EQ(ids.textColumns, QList<int>{1});
}

TEST(DefaultData, BadFilesReportFileAndLine)
{
    struct Case
    {
        const char *content;
        const char *expected;   // after "<path>"
    } cases[] = {
        {"ID\tNOPE\n", ":1: NOPE is not a column of T"},
        {"ID\tNAME\n1\n", ":2: 1 fields where the header names 2 columns"},
        {"ID\tNAME\n1\tA\tB\n", ":2: 3 fields where the header names 2 columns"},
        {"ID\tNAME\nx\tA\n", ":2: ID: 'x' is not a whole number"},
        {"ID\tNAME\n1\ttoo long\n", ":2: NAME: text of 8 characters is longer than 5"},
        {"ID\tNAME\tFLAG\n1\tA\t2\n", ":2: FLAG: a boolean is 0 or 1"},
        {"ID\tNAME\tWHEN\n1\tA\t2024-13-01 00:00:00\n", ":2: WHEN: '2024-13-01 00:00:00' is not a date-time"},
        {"ID\tNAME\n1\ta\\qb\n", ":2: NAME: unknown escape"},
        {"ID\tNAME\n1\t\\N\n", ":2: NAME must not be NULL"},
        {"ID\tNAME\n1\tA\n1\tB\n", ":3: key (1) repeats the row of line 2"},
        {"NAME\nA\nA\n", ":3: key (A) repeats the row of line 2"},
        {"ID\tID\n", ":1: column ID given twice"},
        {"ID\tFLAG:text\n", ":1: FLAG is not a text column"},
        {"ID\tNAME:text\n1\tA B\n", ":2: NAME: 'A B' is not a text id"},
        {"# only a comment\n", ": has no header line"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T.tsv"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        writeFile(path, c.content);
        try {
            DefaultData::readFile(path, tsvModel());
            // Reached only when the file was read without an error, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const SchemaError &e) {
            // The path lies in a temporary directory and is known only at run time, so it is put
            // in front of the expected text here.
            EXPECT_TRUE(e.text().startsWith(path + QString::fromUtf8(c.expected))) << e.what();
        }
    }
    // The content is well formed, but the model has no table of the file's name.
    writeFile(dir.filePath(QStringLiteral("NOTABLE.tsv")), "A\n1\n");
    EXPECT_THROW(DefaultData::readFile(dir.filePath(QStringLiteral("NOTABLE.tsv")), tsvModel()), SchemaError);
}

// The definitions compiled into CoreKit (schema/) parse, with their default
// rows and the catalogue's templates; a fault shows as file:line.
TEST(AccountSchema, CompiledInDefinitionsLoad)
{
    // Catching the SchemaError puts its file and line into the test's output.
    try {
        EXPECT_FALSE(AccountSchema::standard().model().isEmpty());
        EXPECT_TRUE(AccountSchema::standardCatalogue().model().table(QStringLiteral("VeDatabase")));
    } catch (const SchemaError &e) {
        FAIL() << e.what();
    }
}
