/*
 * Checks how IniFile reads settings files and rewrites them on disk. The helpers write and read
 * raw bytes, so a test can compare the whole file and see which lines a write changed, added or
 * left alone. Reading is checked on one sample text, and writing on files whose comments, odd
 * lines, byte order mark and line endings must survive. The last tests let a second object write
 * the same file and try a path that cannot be written.
 */
#include "corekit/base/IniFile.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The name is the same for each call and the old content is truncated, so a folder holds one such
// file at a time. The QFile closes in its destructor, so the bytes are on their way to the file
// before the caller opens the path.
QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}

// A file that cannot be opened gives an empty array, which then fails the comparison with the
// expected content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The section [alter] at the end repeats the first one in another case, and its Time=99 would show
// up if the later section won. Dup stands twice for the same reason, within one section.
const QByteArray Sample =
    "; settings of the controller\n"
    "[ALTER]\n"
    "TIME=5\n"
    "  Online = 180  \n"
    "Hex=0x1F\n"
    "Dollar=$10\n"
    "Negative=-7\n"
    "Bad=12abc\n"
    "Empty=\n"
    "Quoted=\"  padded  \"\n"
    "Single='x'\n"
    "Yes=yes\n"
    "Flag=0\n"
    "Dup=first\n"
    "Dup=second\n"
    "# not a key=really\n"
    "\n"
    "[EMAIL]\n"
    "Address=邮件@example.com\n"
    "[alter]\n"
    "Time=99\n";

} // namespace

TEST(IniFile, ReadsTheWindowsWay)
{
    QTemporaryDir dir;
    const ck::IniFile ini(writeFile(dir, Sample));

    struct StringCase { const char *section, *key, *def, *expected; };
    const StringCase strings[] = {
        {"ALTER", "TIME", "", "5"},
        {"alter", "time", "", "5"},           // names ignore case; the first section wins
        {"ALTER", "ONLINE", "", "180"},       // trimmed around '=' and at the ends
        {"ALTER", "Empty", "dflt", ""},       // present but empty is not missing
        {"ALTER", "Missing", "dflt", "dflt"},
        {"NOSUCH", "TIME", "dflt", "dflt"},
        {"ALTER", "Quoted", "", "  padded  "}, // one pair of quotes is removed
        {"ALTER", "Single", "", "x"},
        {"ALTER", "Dup", "", "first"},
        {"ALTER", "# not a key", "dflt", "dflt"}, // comment lines are not keys
        {"EMAIL", "ADDRESS", "", "邮件@example.com"},
    };
    for (const StringCase &c : strings) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.def)),
                  QString::fromUtf8(c.expected));
    }

    struct IntCase { const char *key; int def, expected; };
    // Both 0x and $ mark hexadecimal, so 0x1F is 31 and $10 is 16. The text 12abc is refused as a
    // whole and not read as 12. An empty value gives the default here, unlike in readString(),
    // which returns the empty text. Address stands in [EMAIL], so looking for it in [ALTER] gives
    // the 9.
    const IntCase ints[] = {
        {"TIME", -1, 5}, {"Hex", -1, 31}, {"Dollar", -1, 16}, {"Negative", -1, -7},
        {"Bad", -1, -1}, {"Empty", 42, 42}, {"Missing", 3, 3}, {"Address", 9, 9},
    };
    for (const IntCase &c : ints) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readInteger(QStringLiteral("ALTER"), QString::fromUtf8(c.key), c.def), c.expected);
    }

    // A 5 counts as true and so does the word yes, while 12abc and a missing key expect the
    // default that was passed in.
    EXPECT_TRUE(ini.readBool(QStringLiteral("ALTER"), QStringLiteral("TIME"), false));
    EXPECT_TRUE(ini.readBool(QStringLiteral("ALTER"), QStringLiteral("Yes"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("ALTER"), QStringLiteral("Flag"), true));
    EXPECT_TRUE(ini.readBool(QStringLiteral("ALTER"), QStringLiteral("Bad"), true));
    EXPECT_FALSE(ini.readBool(QStringLiteral("ALTER"), QStringLiteral("Missing"), false));

    // The repeated [alter] is not listed a second time.
    EXPECT_EQ(ini.readSections(), (QStringList {QStringLiteral("ALTER"), QStringLiteral("EMAIL")}));
    // Thirteen key lines stand in the first [ALTER], but Dup counts once, which makes 12. The
    // commented line and the Time of the later [alter] are not counted.
    EXPECT_EQ(ini.readSection(QStringLiteral("alter")).size(), 12);
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("email")));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("Alter"), QStringLiteral("empty")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Alter"), QStringLiteral("nosuch")));
}

TEST(IniFile, WritesOnlyTheChangedLines)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir,
                                   "; keep me\n"
                                   "[General]\n"
                                   "Version=5.0 ; not a comment\n"
                                   "odd line without equals\n"
                                   "\n"
                                   "[Other]\n"
                                   "A=1\n");
    ck::IniFile ini(path);
    // The key is found in another case, and its line keeps its place and the spelling Version. The
    // whole value is replaced, including the part after the semicolon, because that part belongs
    // to the value.
    ASSERT_TRUE(ini.writeString(QStringLiteral("general"), QStringLiteral("VERSION"), QStringLiteral("5.1")));
    // A new key goes behind the last key line of its section, which puts Home before the odd line
    // and not at the end of the section.
    ASSERT_TRUE(ini.writeString(QStringLiteral("General"), QStringLiteral("Home"), QStringLiteral("https://example.com")));
    // A section that does not exist yet is added at the end of the file, after a blank line.
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("New"), QStringLiteral("Port"), 25));
    ASSERT_TRUE(ini.writeBool(QStringLiteral("New"), QStringLiteral("On"), true));
    // Without the quotes the outer spaces would be trimmed on the next read and the value would
    // come back as a bare a.
    ASSERT_TRUE(ini.writeString(QStringLiteral("New"), QStringLiteral("Padded"), QStringLiteral(" a ")));
    // A line break within a value would start a new line of the file, so it is written as a space,
    // and the value reads back as a b.
    ASSERT_TRUE(ini.writeString(QStringLiteral("New"), QStringLiteral("Lines"), QStringLiteral("a\nb")));

    EXPECT_EQ(readFile(path), QByteArray("; keep me\n"
                                         "[General]\n"
                                         "Version=5.1\n"
                                         "Home=https://example.com\n"
                                         "odd line without equals\n"
                                         "\n"
                                         "[Other]\n"
                                         "A=1\n"
                                         "\n"
                                         "[New]\n"
                                         "Port=25\n"
                                         "On=1\n"
                                         "Padded=\" a \"\n"
                                         "Lines=a b\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("NEW"), QStringLiteral("padded")), QStringLiteral(" a "));
    // Names that would not read back are refused and change nothing.
    for (const char *key : {"a=b", "; c", "[d", ""})
        EXPECT_FALSE(ini.writeString(QStringLiteral("New"), QString::fromLatin1(key), QStringLiteral("x"))) << key;
    // The bracket within the name would end the section header too early.
    EXPECT_FALSE(ini.writeString(QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("x")));
    // Port, On, Padded and Lines make four, so the refused names have left no line behind.
    EXPECT_EQ(ini.readSection(QStringLiteral("New")).size(), 4);
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 5, 9));
    ASSERT_TRUE(ini.writeDateTime(QStringLiteral("Stamp"), QStringLiteral("At"), when));
    EXPECT_EQ(ini.readString(QStringLiteral("Stamp"), QStringLiteral("At")), QStringLiteral("2024-02-29 13:05:09"));
    EXPECT_EQ(ini.readDateTime(QStringLiteral("Stamp"), QStringLiteral("At")), when);
    EXPECT_FALSE(ini.readDateTime(QStringLiteral("Stamp"), QStringLiteral("Missing")).isValid());
    // The section is removed again so that the lists below hold just General and New.
    ASSERT_TRUE(ini.eraseSection(QStringLiteral("Stamp")));

    ASSERT_TRUE(ini.eraseSection(QStringLiteral("other")));
    ASSERT_TRUE(ini.deleteKey(QStringLiteral("General"), QStringLiteral("home")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Other")));
    EXPECT_EQ(ini.readSections(), (QStringList {QStringLiteral("General"), QStringLiteral("New")}));
    // Erasing [Other] takes one of the blank lines around it along, so a single blank line remains
    // before [New].
    EXPECT_TRUE(readFile(path).startsWith("; keep me\n[General]\nVersion=5.1\nodd line without equals\n\n[New]\n"));
}

TEST(IniFile, CreatesTheFileAndKeepsItsLineEndings)
{
    QTemporaryDir dir;
    const QString created = dir.filePath(QStringLiteral("sub/VeTSC.ini"));
    ck::IniFile fresh(created);
    // Neither the folder sub nor the file exists yet, and reading gives the default without an
    // error.
    EXPECT_EQ(fresh.readInteger(QStringLiteral("ALTER"), QStringLiteral("TIME"), 5), 5);
    // The value equals the default that was just read and must be written all the same; the write
    // makes the missing folder too.
    ASSERT_TRUE(fresh.writeInteger(QStringLiteral("ALTER"), QStringLiteral("TIME"), 5));
    EXPECT_EQ(readFile(created), QByteArray("[ALTER]\nTIME=5\n"));

    // The content starts with the UTF-8 byte order mark and ends its lines with CR LF. The mark
    // must not count as part of the first line, or [A] would not be found, and the added line has
    // to take over the file's line ending.
    const QString crlf = writeFile(dir, "\xEF\xBB\xBF[A]\r\nx=1\r\n");
    ck::IniFile ini(crlf);
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("1"));
    ASSERT_TRUE(ini.writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2")));
    EXPECT_EQ(readFile(crlf), QByteArray("\xEF\xBB\xBF[A]\r\nx=1\r\ny=2\r\n"));
}

TEST(IniFile, SeesChangesMadeByAnotherWriter)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "[ALTER]\nTIME=5\n");
    // This object reads once before the other one writes, so content kept from that first read
    // would give 5 again at the end.
    const ck::IniFile reader(path);
    EXPECT_EQ(reader.readInteger(QStringLiteral("ALTER"), QStringLiteral("TIME")), 5);

    // The settings dialog of another process writes the file.
    ck::IniFile writer(path);
    // The inode number tells the two ways of writing apart: a new file moved over the path has
    // another number, since old and new exist side by side for a moment, while a write in place
    // keeps it.
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);
    ASSERT_TRUE(writer.writeInteger(QStringLiteral("ALTER"), QStringLiteral("TIME"), 7));
    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    EXPECT_NE(before.st_ino, after.st_ino) << "a write replaces the file instead of rewriting it in place";
    EXPECT_EQ(reader.readInteger(QStringLiteral("ALTER"), QStringLiteral("TIME")), 7);
}

TEST(IniFile, ReportsAFileThatCannotBeWritten)
{
    QTemporaryDir dir;
    // A folder on the way is a file: no user, root included, can write there.
    const QString blocker = writeFile(dir, "[A]\nx=1\n");
    ck::IniFile ini(blocker + QLatin1String("/VeTSC.ini"));
    // A path that cannot be read behaves like an empty file, so the default comes back.
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_FALSE(ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2")));
    EXPECT_FALSE(ini.lastError().isEmpty());
    // The failed write must not touch the file that stands in the way.
    EXPECT_EQ(readFile(blocker), QByteArray("[A]\nx=1\n"));
}
