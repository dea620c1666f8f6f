// Every text id the program code uses must have its texts in lang/, and every
// lang/ line must be complete: a screen never shows a bare id.
#include "tools/langtool/LangFile.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

namespace {

// The text is what stands between the quotes, with escapes left as written; the line is the one
// where the literal starts.
struct Literal
{
    QString text;
    int line;
};

// R" opens a raw string unless the R ends a longer name (u8R, uR, LR are
// prefixes too).
bool rawPrefixOk(const QString &src, qsizetype i)
{
    // i is the index of the R. At the start of the source no longer name can end there.
    if (i == 0)
        return true;
    const QChar p = src.at(i - 1);
    if (!(p.isLetterOrNumber() || p == QLatin1Char('_')))
        return true;
    // Three characters are enough to hold the longest prefix. For u8R the text before R ends in
    // "u8", and the character before that must not belong to a name: fooLR ends in L, but the o
    // before it makes it an ordinary name.
    const QString before = src.mid(qMax<qsizetype>(0, i - 3), qMin<qsizetype>(i, 3));
    for (const char *prefix : {"u8", "u", "U", "L"}) {
        const QString pre = QLatin1String(prefix);
        if (before.endsWith(pre)) {
            const qsizetype start = i - pre.size();
            if (start == 0 || !(src.at(start - 1).isLetterOrNumber() || src.at(start - 1) == QLatin1Char('_')))
                return true;
        }
    }
    return false;
}

// The string literals of a C++ source, comments and character literals
// skipped; raw strings included.
QList<Literal> stringLiterals(const QString &src)
{
    QList<Literal> out;
    int line = 1;
    const qsizetype n = src.size();
    // Gives a null character past the end, so the look-ahead to i + 1 needs no check of its own.
    auto at = [&](qsizetype i) { return i < n ? src.at(i) : QChar(); };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = src.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
            while (i < n && src.at(i) != QLatin1Char('\n'))
                ++i;
            // Steps back so that the loop's own ++i lands on the line break, which then gets
            // counted.
            --i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(src.at(i) == QLatin1Char('*') && at(i + 1) == QLatin1Char('/'))) {
                if (src.at(i) == QLatin1Char('\n'))
                    ++line;
                ++i;
            }
            // Leaves i on the closing slash, and the loop steps past it.
            ++i;
        } else if (c == QLatin1Char('R') && at(i + 1) == QLatin1Char('"') && rawPrefixOk(src, i)) {
            const qsizetype open = src.indexOf(QLatin1Char('('), i + 2);
            if (open < 0)
                break;
            // The delimiter stands between the quote and the bracket: for R"x(COM00004002)x" it is
            // x, so the literal ends at )x" and quotes inside do not end it.
            const QString close = QLatin1Char(')') + src.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = src.indexOf(close, open + 1);
            if (end < 0)
                break;
            // Appended before the line breaks inside are added, so the literal keeps the line it
            // starts on.
            out.append({src.mid(open + 1, end - open - 1), line});
            line += int(src.mid(i, end - i).count(QLatin1Char('\n')));
            // Puts i on the closing quote, so that the loop goes on behind it and does not take it
            // for an opening one.
            i = end + close.size() - 1;
        } else if (c == QLatin1Char('"')) {
            const int startLine = line;
            QString text;
            ++i;
            while (i < n && src.at(i) != QLatin1Char('"')) {
                // Takes the backslash and the character after it together, so an escaped quote
                // does not end the literal.
                if (src.at(i) == QLatin1Char('\\') && i + 1 < n) {
                    text += src.at(i);
                    ++i;
                }
                if (src.at(i) == QLatin1Char('\n'))
                    ++line;
                text += src.at(i);
                ++i;
            }
            out.append({text, startLine});
        } else if (c == QLatin1Char('\'')) {
            // A quote after a digit is a digit separator (1'000).
            if (i > 0 && src.at(i - 1).isDigit())
                continue;
            ++i;
            while (i < n && src.at(i) != QLatin1Char('\'') && src.at(i) != QLatin1Char('\n')) {
                // Jumps over the escaped character, so the middle quote of '\'' does not close the
                // literal. Skipping character literals at all keeps '"' from opening a string.
                if (src.at(i) == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
        }
    }
    return out;
}

// Tests may use ids freely; build folders (build/, build-*/ at the top) and
// hidden folders hold no sources of ours.
bool skippedFolder(const QString &name, bool topLevel)
{
    return name == QLatin1String("tests") || name.startsWith(QLatin1Char('.'))
        || (topLevel && name.startsWith(QLatin1String("build")));
}

QStringList sourceFiles(const QString &root)
{
    QStringList files;
    QStringList pending {root};
    // Walks the tree with a queue instead of recursion, and each folder is listed by name, which
    // gives a steady file order.
    while (!pending.isEmpty()) {
        const QString folder = pending.takeFirst();
        // Only the root's direct children are tested for the build prefix; a folder build deeper
        // down is searched.
        const bool topLevel = folder == root;
        const QDir dir(folder);
        for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
            if (info.isDir()) {
                // Linked folders are not followed, so a link back to a parent cannot make the walk
                // endless.
                if (!skippedFolder(info.fileName(), topLevel) && !info.isSymLink())
                    pending.append(info.filePath());
            } else if (info.suffix() == QLatin1String("cpp") || info.suffix() == QLatin1String("h")) {
                files.append(info.filePath());
            }
        }
    }
    return files;
}

QString sourceRoot()
{
    // The environment variable wins over the path compiled in, so a built test can be pointed at
    // another source tree.
    const QString fromEnv = qEnvironmentVariable("VEERP_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(VEERP_SOURCE_DIR_FALLBACK) : fromEnv;
}

} // namespace

TEST(TextIds, LiteralScannerFindsOnlyCodeStrings)
{
    const QString src = QStringLiteral(
        "// \"UMS10000001\" in a comment\n"
        "/* \"UMS10000003\"\n \"UMS10000004\" */\n"
        "auto a = GetDBString(\"UMS10000002\"); int n = 1'000; char q = '\"';\n"
        "auto b = R\"x(COM00004002)x\"; auto c = \"esc\\\"aped\";\n"
        "auto d = QStringLiteral(\"TASW0001001\");\n");
    const QList<Literal> found = stringLiterals(src);
    QStringList texts;
    for (const Literal &l : found)
        texts.append(QStringLiteral("%1@%2").arg(l.text).arg(l.line));
    EXPECT_EQ(texts, (QStringList {QStringLiteral("UMS10000002@4"), QStringLiteral("COM00004002@5"),
                                   QStringLiteral("esc\\\"aped@5"), QStringLiteral("TASW0001001@6")}));
}

TEST(TextIds, EveryIdUsedInCodeHasItsTexts)
{
    const QString root = sourceRoot();
    // Stops on a wrong root, which would otherwise show up as a confusing list of missing ids.
    ASSERT_TRUE(QFileInfo(root + QLatin1String("/lang")).isDir()) << root.toStdString();

    QStringList langFiles;
    for (const QString &name : QDir(root + QLatin1String("/lang")).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
        langFiles.append(root + QLatin1String("/lang/") + name);
    const ck::langtool::ParseResult lang = ck::langtool::parseFiles(langFiles);
    QStringList langProblems;
    for (const auto &p : lang.problems)
        langProblems.append(p.toString());
    EXPECT_TRUE(langProblems.isEmpty()) << langProblems.join(QLatin1Char('\n')).toStdString();

    QSet<QString> known;
    // Ids compare without regard to case, so they are stored in upper case. The pattern below
    // accepts only upper case, so the literals can be looked up as they are.
    for (const auto &e : lang.entries)
        known.insert(e.id.toUpper());

    // The whole literal has to be an id of eleven characters: TASW0001001 splits into TAS, W00 and
    // 01001. Shorter ids such as TAS510, or an id inside a longer text, are not checked here.
    static const QRegularExpression idPattern(QStringLiteral("^[A-Z]{3}[A-Z0-9]{3}[0-9]{5}$"));
    // Sorted by id, so the report comes in id order. Later uses of a missing id are dropped by the
    // contains() test, which keeps the first place found.
    QMap<QString, QString> missing; // id -> first use
    const QDir base(root);
    for (const QString &file : sourceFiles(root)) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        for (const Literal &l : stringLiterals(QString::fromUtf8(f.readAll()))) {
            if (idPattern.match(l.text).hasMatch() && !known.contains(l.text) && !missing.contains(l.text))
                missing.insert(l.text, QStringLiteral("%1:%2").arg(base.relativeFilePath(file)).arg(l.line));
        }
    }
    QStringList report;
    for (auto it = missing.cbegin(); it != missing.cend(); ++it)
        report.append(QStringLiteral("%1 (used at %2)").arg(it.key(), it.value()));
    EXPECT_TRUE(report.isEmpty()) << report.size() << " text id(s) without a line in lang/*.tsv:\n"
                                  << report.join(QLatin1Char('\n')).toStdString();
}

TEST(TextIds, ChineseTextsKeepToTheirScriptAndOneSpelling)
{
    const QString root = sourceRoot();
    QStringList langFiles;
    for (const QString &name : QDir(root + QLatin1String("/lang")).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
        langFiles.append(root + QLatin1String("/lang/") + name);
    // Without files there would be no entries and the check would pass without having looked at a
    // text.
    ASSERT_FALSE(langFiles.isEmpty()) << root.toStdString();
    QStringList report;
    // Only the entries are used; problems from the parser itself are reported by
    // EveryIdUsedInCodeHasItsTexts.
    for (const auto &p : ck::langtool::checkChinese(ck::langtool::parseFiles(langFiles).entries))
        report.append(p.toString());
    EXPECT_TRUE(report.isEmpty()) << report.join(QLatin1Char('\n')).toStdString();
}
