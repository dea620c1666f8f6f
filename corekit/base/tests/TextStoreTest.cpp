/*
 * Loads the texts of one language from an SQLite file and looks them up by id, kind and type. Most
 * tests build their file from a small tab-separated fixture through the language tool, while the
 * failure cases write broken files with plain SQL or damage a copy of the real one. A lookup that
 * finds nothing returns the id itself, so a check against the id tells a missing text from a found
 * one. A failed load leaves the earlier texts in place. GetDBString reads from one store shared by
 * the process, which its test clears before and after use.
 */
#include "corekit/base/TextStore.h"

#include "tools/langtool/LangFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Columns are the id, then the Simplified Chinese, Traditional Chinese and English texts. An id
// ending in ":2" gives the hint of that id, and an "@type" line sets the type of the rows after
// it, so TAS510 can stand here twice, under types 3 and 4. The doubled backslash puts a backslash
// and an n into the file, which are read back as a line break.
const QByteArray Fixture =
    "UMS10000002\t没有记录\t沒有記錄\tNo record\n"
    "UMS10000002:2\t  提示  \t提示\tHint text\n"
    "TASW0001001\t任务工作台\t任務工作台\tTask workbench\n"
    "Multi\t第一行\\n第二行\t第一行\\n第二行\tLine one\\nline two\n"
    "@type 3\n"
    "TAS510\t任务\t任務\tTasks\n"
    "@type 4\n"
    "TAS510\t任务表\t任務表\tTask table\n"
    "SYS500A\t用户表\t使用者表\tUser table\n";

// Builds Languages.dat from the fixture the way the build does.
QString buildFixture(const QTemporaryDir &dir)
{
    const ck::langtool::ParseResult parsed = ck::langtool::parseText(QStringLiteral("fixture.tsv"), Fixture);
    EXPECT_TRUE(parsed.ok());
    const QString path = dir.filePath(QStringLiteral("Languages.dat"));
    QString error;
    EXPECT_TRUE(ck::langtool::buildDatabase(parsed.entries, path, &error)) << error.toStdString();
    return path;
}

// A language file of our own making, for the failure cases.
QString makeFile(const QTemporaryDir &dir, const QString &name, const QStringList &statements)
{
    // The file name also serves as the connection name, so files made in one test need different
    // names.
    const QString path = dir.filePath(name);
    {
        // The inner block ends the life of db and q before removeDatabase is called; Qt warns that
        // a connection is still in use while such objects exist.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &sql : statements)
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return path;
}

} // namespace

TEST(TextStore, LooksUpCaptionsAndHintsOfTheChosenLanguage)
{
    QTemporaryDir dir;
    const QString path = buildFixture(dir);
    ck::TextStore store;
    QString error;
    ASSERT_TRUE(store.load(path, ck::LangTraditionalChinese, &error)) << error.toStdString();
    EXPECT_EQ(store.languageId(), 1028);
    EXPECT_EQ(store.tableName(), QStringLiteral("Lang1028"));
    // The number comes from the file's list of languages, like the table name and the language's
    // own name.
    EXPECT_EQ(store.charset(), 136);
    EXPECT_FALSE(store.fontName().isEmpty());
    EXPECT_EQ(store.languageName(), QStringLiteral("繁體中文"));
    EXPECT_EQ(store.languages().size(), 3);

    struct Case { const char *id; int kind; const char *expected; };
    const Case cases[] = {
        {"UMS10000002", 1, "沒有記錄"},
        {"ums10000002", 1, "沒有記錄"},       // ids ignore case
        {"UMS10000002", 2, "提示"},
        {"TASW0001001", 2, "TASW0001001"},    // no hint: the id itself
        {"NOSUCH00001", 1, "NOSUCH00001"},    // unknown: the id itself
        {"Multi", 1, "第一行\n第二行"},
        {"TAS510", 1, "任務"},                // program caption before table caption
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(store.text(QString::fromUtf8(c.id), c.kind), QString::fromUtf8(c.expected));
    }
    // With a type given, only that type is searched: TAS510 gives its table caption, while
    // UMS10000002, which is not of type 4, comes back as its id.
    EXPECT_EQ(store.text(QStringLiteral("TAS510"), 1, 4), QStringLiteral("任務表"));
    EXPECT_EQ(store.text(QStringLiteral("UMS10000002"), 1, 4), QStringLiteral("UMS10000002"));

    const auto tables = store.textsOfType(4);
    // The size must hold before at() is used. The pairs keep the fixture's order and are not
    // sorted by id, or SYS500A would come first.
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables.at(0), std::make_pair(QStringLiteral("TAS510"), QStringLiteral("任務表")));
    EXPECT_EQ(tables.at(1), std::make_pair(QStringLiteral("SYS500A"), QStringLiteral("使用者表")));
}

TEST(TextStore, FallsBackToEnglishAndKeepsItsTextsOnFailure)
{
    QTemporaryDir dir;
    const QString path = buildFixture(dir);
    ck::TextStore store;
    // No language has the number 9999, so the load succeeds with English, 1033, in its place.
    ASSERT_TRUE(store.load(path, 9999));
    EXPECT_EQ(store.languageId(), 1033);
    EXPECT_EQ(store.text(QStringLiteral("UMS10000002")), QStringLiteral("No record"));

    // Has neither the language asked for, 1028, nor English to fall back to.
    const QString noEnglish = makeFile(dir, QStringLiteral("noenglish.dat"), {
        QStringLiteral("create table Langs (LangNO integer, TableName text, FontName text, Charset integer, Name text)"),
        QStringLiteral("insert into Langs values (2052, 'Lang2052', '', 134, 'x')"),
        QStringLiteral("create table Lang2052 (LangID text, Name text, Hint text, Type integer)")});
    // The list names the table Lang1033, but the file has no such table.
    const QString missingTable = makeFile(dir, QStringLiteral("missing.dat"), {
        QStringLiteral("create table Langs (LangNO integer, TableName text, FontName text, Charset integer, Name text)"),
        QStringLiteral("insert into Langs values (1033, 'Lang1033', '', 0, 'English')")});
    // The table name is read from the file itself, so a name that is more than a plain table name
    // must make the load fail.
    const QString badName = makeFile(dir, QStringLiteral("badname.dat"), {
        QStringLiteral("create table Langs (LangNO integer, TableName text, FontName text, Charset integer, Name text)"),
        QStringLiteral("insert into Langs values (1033, 'Langs; drop table Langs', '', 0, 'English')")});
    const QString notLanguages = makeFile(dir, QStringLiteral("other.dat"), {QStringLiteral("create table t (a)")});

    const QString failing[] = {dir.filePath(QStringLiteral("absent.dat")), noEnglish, missingTable, badName, notLanguages};
    for (const QString &file : failing) {
        SCOPED_TRACE(file.toStdString());
        QString error;
        // The store still holds the English texts from the load above, which is what the lookup
        // below relies on after each failure.
        EXPECT_FALSE(store.load(file, 1028, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(store.text(QStringLiteral("UMS10000002")), QStringLiteral("No record"));
    }
    // A missing file is not created by the attempt to read it.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("absent.dat"))));
}

// Damaged copies of the real language file are refused, whether SQLite
// notices the damage (a cut, a page overwritten) or reads on without a word
// (a changed letter); the texts loaded before stay.
TEST(TextStore, DamagedLanguageFilesAreRefused)
{
    // The path starts from the folder of the test program, so the real language file must have
    // been built before this test runs.
    QFile real(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Languages.dat"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly)) << qPrintable(real.fileName());
    const QByteArray whole = real.readAll();
    QTemporaryDir dir;
    ck::TextStore store;
    ASSERT_TRUE(store.load(real.fileName(), ck::LangEnglish));
    const QString noRecord = store.text(QStringLiteral("UMS10000002"));
    // Shows that a real text was found; the id itself would mean that there is none to look for in
    // the file.
    ASSERT_NE(noRecord, QStringLiteral("UMS10000002"));

    // The page holding an English text, and one letter of that text.
    const qsizetype at = whole.indexOf(noRecord.toUtf8());
    // Stops here if the text is not in the file, since the -1 for "not found" would then be used
    // as a position below.
    ASSERT_GE(at, 0);
    QByteArray overwritten = whole;
    // Rounds the position down to a multiple of 4096 and blanks that whole block: a text at 10000
    // gives 10000 - 1808 = 8192. The file keeps its length.
    overwritten.replace(at - at % 4096, 4096, QByteArray(4096, '\0'));
    QByteArray letter = whole;
    // For an ASCII letter this switches between upper and lower case, as from N (0x4E) to n
    // (0x6E). The length stays the same, so the file's structure is untouched and only the content
    // differs.
    letter[at] = char(letter[at] ^ 0x20);
    const std::pair<const char *, QByteArray> copies[] = {
        {"cut.dat", whole.left(whole.size() / 2)},
        {"page.dat", overwritten},
        {"letter.dat", letter},
    };
    for (const auto &[name, bytes] : copies) {
        SCOPED_TRACE(name);
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QString error;
        EXPECT_FALSE(store.load(f.fileName(), ck::LangEnglish, &error));
        // Either wording will do: "malformed" is how SQLite reports damage that it notices itself.
        EXPECT_TRUE(error.contains(QStringLiteral("damaged")) || error.contains(QStringLiteral("malformed")))
            << qPrintable(error);
        EXPECT_EQ(store.text(QStringLiteral("UMS10000002")), noRecord);
    }
}

TEST(TextStore, ProcessWideStoreServesGetDBString)
{
    QTemporaryDir dir;
    const QString path = buildFixture(dir);
    // The first folder does not exist and is passed over; the search goes on to the next one in
    // the list.
    EXPECT_EQ(ck::TextStore::findFile({dir.filePath(QStringLiteral("nowhere")), dir.path()}), path);

    // An earlier test in the same process may have loaded texts. Only an empty store shows that
    // GetDBString then returns the id.
    ck::TextStore::instance().clear();
    EXPECT_EQ(Commfun::GetDBString(QStringLiteral("UMS10000002")), QStringLiteral("UMS10000002"));
    ASSERT_TRUE(ck::TextStore::instance().load(path, ck::LangSimplifiedChinese));
    EXPECT_EQ(Commfun::GetDBString(QStringLiteral("UMS10000002")), QStringLiteral("没有记录"));
    EXPECT_EQ(Commfun::GetDBString(QStringLiteral("UMS10000002"), 2), QStringLiteral("提示"));
    ck::TextStore::instance().clear();
}

TEST(TextStore, DefaultLanguageFollowsTheLocale)
{
    struct Case { const char *locale; int expected; };
    // Chinese without a region counts as Simplified, while the Hant script alone is enough for
    // Traditional. Locales of other languages, and "C", get English.
    const Case cases[] = {
        {"zh_CN", 2052}, {"zh_SG", 2052}, {"zh", 2052},
        {"zh_TW", 1028}, {"zh_HK", 1028}, {"zh_MO", 1028}, {"zh_Hant", 1028},
        {"en_US", 1033}, {"de_DE", 1033}, {"C", 1033},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(ck::languageIdForLocale(QLocale(QString::fromLatin1(c.locale))), c.expected);
    }
}

TEST(TextStore, CaptionsLoseTheirMnemonicInHeaders)
{
    // A mark in brackets goes as a whole, along with a blank before it, even when text follows. A
    // single "&" is dropped and its letter stays, while "&&" stands for a real one: "R&&D" is
    // shown as "R&D".
    const struct
    {
        const char *caption;
        const char *shown;
    } cases[] = {
        {"用户名称(&U)", "用户名称"}, {"使用者名稱 (&U)", "使用者名稱"}, {"&User", "User"},
        {"E&xit", "Exit"},           {"R&&D", "R&D"},                  {"下一步(&N) >", "下一步 >"},
        {"Plain", "Plain"},          {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(ck::withoutMnemonic(QString::fromUtf8(c.caption)), QString::fromUtf8(c.shown));
    }
}
