// Texts of the text ids, read from the language file Languages.dat (built
// from lang/*.tsv by tools/langtool).
//
// The language file is an SQLite database: table Langs (LangNO, TableName,
// FontName, Charset, Name) lists the languages, and each language has a text
// table (TableName, e.g. Lang2052) of rows LangID (the text id), Name (kind 1
// text), Hint (kind 2 text) and Type (1 ordinary texts, 3 program captions,
// 4 table captions, ...). load() reads a whole text table into memory, so a
// lookup is a hash probe.
//
// Ids compare without regard to case. An id may have one row per type (a
// program code and the table of the same code); text() then takes the row of
// the smallest type.
#pragma once

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <utility>

namespace ck {

// Language ids as stored in Langs.LangNO and the registry value LanguageID.
enum LanguageId : int {
    LangSimplifiedChinese = 2052,
    LangTraditionalChinese = 1028,
    LangEnglish = 1033,
};

// zh_CN, zh_SG and simplified Chinese -> 2052; zh_TW, zh_HK, zh_MO and
// traditional Chinese -> 1028; every other locale -> 1033.
int languageIdForLocale(const QLocale &locale);
// languageIdForLocale(QLocale::system()).
int defaultLanguageId();

// A caption as a column header, a list entry or a report shows it: without
// its keyboard mnemonic. "用户名称(&U)" gives "用户名称", "&User" gives
// "User", "&&" gives "&".
QString withoutMnemonic(const QString &caption);

class TextStore
{
public:
    TextStore();
    ~TextStore();
    TextStore(const TextStore &) = delete;
    TextStore &operator=(const TextStore &) = delete;

    // The process-wide store that Commfun::GetDBString reads.
    static TextStore &instance();

    // "Languages.dat"
    static QString defaultFileName();
    // The first folder (in the order given) that holds Languages.dat, with
    // the program folder (the executable's) tried last; empty when none.
    static QString findFile(const QStringList &folders);

    // Opens `path`, picks the text table of `languageId` from Langs (1033
    // when that id is not listed) and loads all its texts, replacing what was
    // loaded before. On failure (no file, not a language file, neither id
    // listed, or a damaged file: SQLite stops at a damaged page, or the rows
    // read differ from the count and checksum the build wrote into Langs)
    // the store keeps its previous texts, returns false and puts the reason
    // into *error.
    bool load(const QString &path, int languageId, QString *error = nullptr);
    // What to tell the user when no usable language file was found: one
    // sentence in all three languages (it cannot come from the file), then
    // `reason`.
    static QString unusableFileMessage(const QString &reason);
    void clear();

    bool isLoaded() const;
    QString fileName() const;
    // The language actually loaded (after the fallback), 0 when none.
    int languageId() const;
    // Name of the loaded text table (CoreKit's ALangTable), e.g. "Lang2052".
    QString tableName() const;
    QString fontName() const;
    int charset() const;       // Windows character set number (134 GB2312, 136 Big5, 0 ANSI)
    QString languageName() const;

    // Kind 1 the Name, kind 2 the Hint, trimmed; `id` itself when the id is
    // unknown or that text is empty.
    QString text(const QString &id, int kind = 1) const;
    // The same, restricted to rows of one type.
    QString text(const QString &id, int kind, int type) const;
    bool contains(const QString &id) const;
    // (id, Name) of every row of one type, in table order (the table list of
    // the alert wizard reads type 4).
    QList<std::pair<QString, QString>> textsOfType(int type) const;
    // Every language listed in the loaded file: (LangNO, Name).
    QList<std::pair<int, QString>> languages() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The caption (kind 1) of a text id.
inline QString textOf(const char *id)
{
    return TextStore::instance().text(QLatin1String(id), 1);
}
inline QString textOf(const QString &id)
{
    return TextStore::instance().text(id, 1);
}

} // namespace ck

namespace Commfun {

// The text of `id` in the current language from the process-wide store:
// kind 1 caption, 2 hint; the id itself when there is none.
QString GetDBString(const QString &id, int kind = 1);

} // namespace Commfun
