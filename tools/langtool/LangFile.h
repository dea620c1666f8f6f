// The language source files lang/*.tsv and the language file Languages.dat
// built from them.
//
// A source line is "ID<TAB>simplified<TAB>traditional<TAB>English"; an id
// followed by ":2" gives the hint (kind 2 text) of that id; "@type N" sets the
// text type of the lines after it in the same file; '#' starts a comment
// line; blank lines are skipped. In texts, "\n" stands for a line break,
// "\t" for a tab and "\\" for a backslash.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace ck::langtool {

// The languages of Languages.dat, in the column order of the source files.
struct Language
{
    int id;             // LangNO
    const char *table;  // text table
    const char *font;   // FontName
    int charset;        // Windows character set number
    const char *name;   // language name, in that language
};
const QList<Language> &languages();

struct Entry
{
    QString id;
    int kind = 1;           // 1 caption (Name), 2 hint (Hint)
    int type = 1;           // @type
    QStringList texts;      // one per language, in languages() order
    QString file;
    int line = 0;
};

struct Problem
{
    QString file;
    int line = 0;
    QString message;
    QString toString() const; // "file:line: message"
};

struct ParseResult
{
    QList<Entry> entries;
    QList<Problem> problems;
    bool ok() const { return problems.isEmpty(); }
};

// Parses one source file's content. Every malformed line, empty text column
// and id given twice is reported with its line.
ParseResult parseText(const QString &fileName, const QByteArray &content);
// Parses several files and also reports an id given in two of them (same
// id, kind and type; ids compare without regard to case).
ParseResult parseFiles(const QStringList &fileNames);

// Faults of the Chinese columns that the parser cannot see: a simplified-only
// character in the traditional column, a traditional-only one in the
// simplified column, and a term written in the spelling this project does not
// use (帐套 for 账套). One problem per text and fault, at the entry's line.
QList<Problem> checkChinese(const QList<Entry> &entries);

// Writes Languages.dat at `outFile` (replacing it only when everything was
// written). false with *error on failure.
bool buildDatabase(const QList<Entry> &entries, const QString &outFile, QString *error);

// Fills every empty traditional-Chinese column of a source file from the
// simplified one (OpenCC, Taiwan standard with phrases) and rewrites the
// file; everything else stays byte for byte. Returns the number of lines
// filled, or -1 with *error.
int fillTraditional(const QString &fileName, QString *error);

// Simplified to traditional Chinese (OpenCC s2twp); empty on failure.
QString toTraditional(const QString &simplified, QString *error = nullptr);

} // namespace ck::langtool
