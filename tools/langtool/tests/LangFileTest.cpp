/*
 * Checks the parser, the database build, the traditional-Chinese filling and the Chinese text
 * check against small sources written into the tests. Parser tests pass the bytes straight to
 * parseText(), while tests that need real files put them in a temporary folder that goes away with
 * the test. The entries of a parse without problems are then handed to buildDatabase() or
 * checkChinese(), in the order the tool uses them. Expected line numbers count from 1 and include
 * comment, blank and @type lines, so adding a line to a sample shifts those after it.
 */
#include "tools/langtool/LangFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The file is closed when f goes out of scope, so its content is flushed before the caller passes
// the returned path on.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}

} // namespace

TEST(LangFile, ReadsIdsHintsTypesAndEscapes)
{
    // The sample starts with a UTF-8 byte order mark and mixes CRLF and LF ends; neither may leak
    // into an id or a text. The doubled backslashes are C++ escapes: the last line holds C:\Data\n
    // in its second column.
    const auto result = ck::langtool::parseText(QStringLiteral("a.tsv"),
                                                "\xEF\xBB\xBF# comment\r\n"
                                                "\r\n"
                                                "UMS10000002\t没有记录\t沒有記錄\tNo record\r\n"
                                                "UMS10000002:2\t提示\t提示\tA hint\n"
                                                "@type 3\n"
                                                "TAS510\t任务\t任務\tTasks\n"
                                                "Path\tC:\\Data\\n下一行\t\\\\\t\\t\n");
    ASSERT_TRUE(result.ok()) << result.problems.value(0).toString().toStdString();
    // Seven lines give four entries, as the comment, the blank line and @type make none.
    ASSERT_EQ(result.entries.size(), 4);
    const auto &hint = result.entries.at(1);
    EXPECT_EQ(hint.id, QStringLiteral("UMS10000002"));
    EXPECT_EQ(hint.kind, 2);
    EXPECT_EQ(hint.line, 4);
    // The default type 1 holds until @type 3, which changes only the lines after it.
    EXPECT_EQ(result.entries.at(0).type, 1);
    EXPECT_EQ(result.entries.at(2).type, 3);
    EXPECT_EQ(result.entries.at(0).texts, (QStringList {QStringLiteral("没有记录"), QStringLiteral("沒有記錄"),
                                                        QStringLiteral("No record")}));
    // Unknown escapes such as \D stay as written.
    EXPECT_EQ(result.entries.at(3).texts, (QStringList {QStringLiteral("C:\\Data\n下一行"), QStringLiteral("\\"),
                                                        QStringLiteral("\t")}));
}

TEST(LangFile, ReportsEveryBadLineWithItsNumber)
{
    struct Case { const char *content; int line; const char *message; };
    // Each sample has just one fault, and where good lines come first, the expected line shows
    // that the count goes on across them. The pair A1 and a1 also shows that ids differing only in
    // case collide.
    const Case cases[] = {
        {"A00000000001\tx\ty\n", 1, "expected 4 tab-separated columns"},
        {"A1\tx\ty\tz\tw\n", 1, "expected 4 tab-separated columns"},
        {"# ok\nA1 B\tx\ty\tz\n", 2, "malformed text id"},
        {"A1:3\tx\ty\tz\n", 1, "malformed text id"},
        {"A1\tx\t\tz\n", 1, "empty traditional Chinese column"},
        {"A1\t  \ty\tz\n", 1, "empty simplified Chinese column"},
        {"A1\tx\ty\t\n", 1, "empty English column"},
        {"@type\n", 1, "expected \"@type N\""},
        {"@type 0\n", 1, "expected \"@type N\""},
        {"@lang 3\n", 1, "expected \"@type N\""},
        {"A1\tx\ty\tz\na1\tx\ty\tz\n", 2, "duplicate id a1 (first at line 1)"},
        {"A1\tx\ty\tz\n\xFF\xFE\n", 2, "not valid UTF-8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        const auto result = ck::langtool::parseText(QStringLiteral("f.tsv"), c.content);
        // Exactly one problem, so a bad line must not set off a second message, such as an empty
        // column on top of a wrong column count.
        ASSERT_EQ(result.problems.size(), 1);
        EXPECT_EQ(result.problems.at(0).line, c.line);
        // Compares only a part of the message, so its wording may grow around that part.
        EXPECT_TRUE(result.problems.at(0).message.contains(QString::fromUtf8(c.message)))
            << result.problems.at(0).toString().toStdString();
        EXPECT_TRUE(result.problems.at(0).toString().startsWith(QStringLiteral("f.tsv:%1: ").arg(c.line)));
    }

    // The same id as caption and hint, or under two types, is no duplicate.
    const auto fine = ck::langtool::parseText(QStringLiteral("f.tsv"), "A1\tx\ty\tz\nA1:2\tx\ty\tz\n@type 4\nA1\tx\ty\tz\n");
    // Id, kind and type together make the key: A1 as caption, as hint and as caption of type 4 are
    // three entries.
    EXPECT_TRUE(fine.ok());
    EXPECT_EQ(fine.entries.size(), 3);
}

TEST(LangFile, FindsDuplicatesAcrossFilesAndBuildsTheDatabase)
{
    QTemporaryDir dir;
    const QString a = writeFile(dir, QStringLiteral("a.tsv"), "A1\tx\ty\tz\n");
    const QString b = writeFile(dir, QStringLiteral("b.tsv"), "B1\tx\ty\tz\n@type 3\nA1\tp\tq\tr\n");
    const QString c = writeFile(dir, QStringLiteral("c.tsv"), "# again\nA1\tx\ty\tz\n");

    const auto twice = ck::langtool::parseFiles({a, b, c});
    ASSERT_EQ(twice.problems.size(), 1);
    // The two-argument arg() fills both places in one pass, so a percent sign in a path is not
    // taken for a place marker. The problem sits at the later use and names the first.
    EXPECT_EQ(twice.problems.at(0).toString(), QStringLiteral("%1:2: duplicate id A1 (first at %2:1)").arg(c, a));

    // A build that cannot write its output leaves no temporary file behind.
    const QString out = dir.filePath(QStringLiteral("bin/Languages.dat"));
    const auto good = ck::langtool::parseFiles({a, b});
    ASSERT_TRUE(good.ok());
    QString error;
    // Nothing has made the folder bin yet, so buildDatabase() has to create it.
    ASSERT_TRUE(ck::langtool::buildDatabase(good.entries, out, &error)) << error.toStdString();
    ASSERT_TRUE(QFile::exists(out));
    // a.tsv is a plain file, so no folder of that name can be made and the build must fail with a
    // text in error.
    EXPECT_FALSE(ck::langtool::buildDatabase(good.entries, dir.filePath(QStringLiteral("a.tsv/x.dat")), &error));
    EXPECT_FALSE(error.isEmpty());
    // After the good build the output folder holds the finished file and nothing beside it.
    const QStringList left = QDir(dir.filePath(QStringLiteral("bin"))).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList {QStringLiteral("Languages.dat")});
}

TEST(LangFile, FillsEmptyTraditionalColumnsOnly)
{
    QTemporaryDir dir;
    const QByteArray before = "# 软件 stays\r\n"
                              "A1\t软件设置\t\tSoftware settings\r\n"
                              "A2\t软件\t軟件\tKept as written\n"
                              "@type 3\n"
                              "A3\t打印报表\t \tPrint report\n";
    const QString path = writeFile(dir, QStringLiteral("mine.tsv"), before);
    QString error;
    // A1 and A3 are filled: a column with only a space counts as empty. A2 keeps 軟件, though A1
    // shows that the conversion would write 軟體.
    ASSERT_EQ(ck::langtool::fillTraditional(path, &error), 2) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares the whole file, so the comment, the @type line and each line's own CRLF or LF end
    // must come through unchanged.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("# 软件 stays\r\n"
                                                             "A1\t软件设置\t軟體設定\tSoftware settings\r\n"
                                                             "A2\t软件\t軟件\tKept as written\n"
                                                             "@type 3\n"
                                                             "A3\t打印报表\t列印報表\tPrint report\n"));
    // A second run finds no empty column left, so filling again changes nothing.
    EXPECT_EQ(ck::langtool::fillTraditional(path, &error), 0);
}

TEST(LangFile, FindsTheOtherScriptAndAvoidedSpellings)
{
    // The ids tell the expected outcome only in part: OK1, OK2 and also CN1 must pass, since 资料库
    // and 資料庫 are each right in their own column.
    const auto parsed = ck::langtool::parseText(QStringLiteral("t.tsv"),
                                                "OK1\t账套\t帳套\tAccount set\n"
                                                "OK2\t工作台\t工作台\tWorkbench\n"   // 台 is written in both scripts
                                                "TW1\t新建账套\t新建账套\tNew account set\n"
                                                "CN1\t资料库\t資料庫\tDatabase\n"
                                                "CN2\t數据\t數據\tData\n"
                                                "SP1\t帐套\t帳套\tAccount set\n"
                                                "SP2\t用户\t用戶\tUser\n");
    ASSERT_TRUE(parsed.ok());
    QStringList found;
    for (const auto &p : ck::langtool::checkChinese(parsed.entries))
        found.append(p.toString());
    // Problems come in entry order. Spelling depends on the column: 帐套 is reported in the
    // simplified text of SP1, while 帳套 beside it is accepted.
    EXPECT_EQ(found, (QStringList{
                         QStringLiteral("t.tsv:3: TW1: the traditional text has characters of the other script: 账"),
                         QStringLiteral("t.tsv:5: CN2: the simplified text has characters of the other script: 數"),
                         QStringLiteral("t.tsv:6: SP1: the simplified text writes 帐; the texts write 账"),
                         QStringLiteral("t.tsv:7: SP2: the traditional text writes 用戶; the texts write 使用者"),
                     }));
}
