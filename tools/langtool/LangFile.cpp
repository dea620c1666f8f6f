/*
 * Turns text files with one tab-separated line per text into the SQLite database that holds the
 * texts of each language. parseFiles reads the files through parseText and gathers entries and
 * problems side by side; checkChinese then looks for wrong characters and spellings, and
 * buildDatabase writes one table per language plus the Langs list. fillTraditional works on a text
 * file itself and belongs before parsing, because parseText refuses a line with an empty column.
 * The order simplified, traditional, English is shared by the file columns, ColumnNames,
 * languages() and Entry::texts, and has to change in all of them together.
 */
#include "tools/langtool/LangFile.h"

#include "corekit/base/TextTableSum.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <opencc/opencc.h>

#include <cstdio>
#include <iterator>
#include <unistd.h>

namespace ck::langtool {

namespace {

const char *const ColumnNames[] = {"simplified Chinese", "traditional Chinese", "English"};

// Knows \n, \t and \\; a backslash before any other character, or at the very end, stays as it is.
// A single pass from left to right keeps pairs apart: the three characters \\n become a backslash
// and an n, not a line break.
QString unescape(const QString &text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text.at(i + 1);
            if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('t')) {
                out += QLatin1Char('\t');
                ++i;
                continue;
            }
            if (n == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Splits the content into lines without their '\n'; a trailing '\r' stays,
// so the caller can rebuild the file byte for byte.
QList<QByteArray> rawLines(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    // Content that ends in '\n' splits into one empty piece too many: "a\nb\n" gives three, and
    // two lines remain. Only one piece is dropped, so blank lines at the end still count, and
    // empty content gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray chopCr(const QByteArray &line)
{
    return line.endsWith('\r') ? line.left(line.size() - 1) : line;
}

// Two entries with the same key would claim the same place in the database. The id is in upper
// case because the tables compare it without regard to case; the kind keeps a caption and its hint
// apart. The separator cannot occur in an id, so the parts cannot run together.
QString duplicateKey(const Entry &e)
{
    return e.id.toUpper() + QLatin1Char('\x1f') + QString::number(e.kind) + QLatin1Char('\x1f') + QString::number(e.type);
}

} // namespace

// The position in this list is also the index into Entry::texts, so a new language needs a column
// in the files at the same place. The list is built once, and the reference stays valid.
const QList<Language> &languages()
{
    static const QList<Language> list = {
        {2052, "Lang2052", "Noto Sans CJK SC", 134, "简体中文"},
        {1028, "Lang1028", "Noto Sans CJK TC", 136, "繁體中文"},
        // English screens still show Chinese data (names, addresses).
        {1033, "Lang1033", "Noto Sans CJK SC", 0, "English"},
    };
    return list;
}

QString Problem::toString() const
{
    return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message);
}

// A faulty line becomes a problem and is left out, and reading goes on, so one run can report
// several faults. The result may therefore hold entries and problems at once, and the caller has
// to look at both.
ParseResult parseText(const QString &fileName, const QByteArray &content)
{
    static const QRegularExpression typeLine(QStringLiteral("^@type\\s+(\\d+)\\s*$"));
    // "abc:2" gives the id abc and kind 2, the hint. "abc" and "abc:1" both give kind 1, so having
    // both in a file is a duplicate.
    static const QRegularExpression idField(QStringLiteral("^([A-Za-z0-9_]+)(?::([12]))?$"));

    ParseResult result;
    QHash<QString, int> seen; // duplicate key -> line
    // Holds for the lines up to the next @type. Being local, it starts at 1 again for each file.
    int type = 1;
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<QByteArray> lines = rawLines(bytes);
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNo = n + 1;
        auto problem = [&](const QString &message) { result.problems.append({fileName, lineNo, message}); };

        // A fresh decoder for each line, so that bad bytes in one line do not affect the next. It
        // can be asked for errors only after the text has been decoded.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder(chopCr(lines.at(n)));
        if (decoder.hasError()) {
            problem(QStringLiteral("the line is not valid UTF-8"));
            continue;
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('@'))) {
            const auto m = typeLine.match(trimmed);
            // A number too large for an int gives 0 and so fails the range check, just like a line
            // that does not match. After such a line the previous type stays in force.
            const int value = m.hasMatch() ? m.captured(1).toInt() : 0;
            if (value < 1 || value > 99)
                problem(QStringLiteral("expected \"@type N\" with N from 1 to 99"));
            else
                type = value;
            continue;
        }
        // Splits the line as read, not the trimmed one: trimming would take tabs off the ends and
        // change the number of columns. A line with nothing after its third tab still has 4 fields
        // and is reported as an empty English column.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 4) {
            problem(QStringLiteral("expected 4 tab-separated columns (id, simplified Chinese, traditional Chinese, "
                                   "English), found %1").arg(fields.size()));
            continue;
        }
        const auto m = idField.match(fields.at(0).trimmed());
        if (!m.hasMatch()) {
            problem(QStringLiteral("malformed text id \"%1\" (letters, digits and '_', optionally followed by :2 "
                                   "for a hint)").arg(fields.at(0).trimmed()));
            continue;
        }
        Entry e;
        e.id = m.captured(1);
        e.kind = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
        e.type = type;
        e.file = fileName;
        e.line = lineNo;
        // The loop goes through all three columns even after an empty one, so that each gap in the
        // line is reported.
        bool complete = true;
        for (int c = 0; c < 3; ++c) {
            // Trimmed before the escapes are resolved, so a \n or \t written at either end of a
            // text survives.
            const QString text = fields.at(c + 1).trimmed();
            if (text.isEmpty()) {
                problem(QStringLiteral("%1: empty %2 column").arg(e.id, QLatin1String(ColumnNames[c])));
                complete = false;
            }
            e.texts.append(unescape(text));
        }
        if (!complete)
            continue;
        // Only complete entries get this far. A line with an empty column does not take up its id,
        // and a later complete line with the same id is accepted.
        const QString key = duplicateKey(e);
        const auto it = seen.constFind(key);
        if (it != seen.constEnd()) {
            problem(QStringLiteral("duplicate id %1 (first at line %2)").arg(fields.at(0).trimmed()).arg(*it));
            continue;
        }
        seen.insert(key, lineNo);
        result.entries.append(e);
    }
    return result;
}

// Looks for duplicates between files; those within one file are already gone after parseText. The
// first entry wins, in the order of the names. A file that cannot be read is reported, and the
// rest are still read.
ParseResult parseFiles(const QStringList &fileNames)
{
    ParseResult all;
    QHash<QString, qsizetype> seen; // duplicate key -> index in all.entries
    for (const QString &name : fileNames) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            all.problems.append({name, 0, QStringLiteral("cannot read: %1").arg(file.errorString())});
            continue;
        }
        const ParseResult part = parseText(name, file.readAll());
        all.problems.append(part.problems);
        for (const Entry &e : part.entries) {
            const QString key = duplicateKey(e);
            const auto it = seen.constFind(key);
            if (it != seen.constEnd()) {
                const Entry &first = all.entries.at(*it);
                // The first arg call fills %1 to %3 in one go, so a '%' in the file name cannot be
                // taken for a placeholder; the line number then fills %4.
                all.problems.append({e.file, e.line, QStringLiteral("duplicate id %1%2 (first at %3:%4)")
                                                         .arg(e.id, e.kind == 2 ? QStringLiteral(":2") : QString(), first.file)
                                                         .arg(first.line)});
                continue;
            }
            seen.insert(key, all.entries.size());
            all.entries.append(e);
        }
    }
    return all;
}

// Builds the database under a temporary name and puts it in place of outFile only when it is
// complete. After a failure the old file is still there, the temporary one is removed, and error,
// which may be null, holds the first reason.
bool buildDatabase(const QList<Entry> &entries, const QString &outFile, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo outInfo(outFile);
    if (!QDir().mkpath(outInfo.absolutePath()))
        return fail(QStringLiteral("cannot create folder %1").arg(outInfo.absolutePath()));
    // In the same folder as the target, so that the rename stays within one file system. The
    // process id keeps two runs at the same time apart.
    const QString tmp = outInfo.absoluteFilePath() + QStringLiteral(".tmp-%1").arg(::getpid());
    // A file left by an earlier run with the same process id would make "create table" fail.
    QFile::remove(tmp);

    // One row per id and type: the caption line and the hint line meet there.
    struct Row
    {
        QString id;
        int type;
        QStringList names, hints;
    };
    QList<Row> rows;
    QHash<QString, qsizetype> index;
    const int languageCount = int(languages().size());
    for (const Entry &e : entries) {
        // Like duplicateKey but without the kind, so that caption and hint find the same row.
        // Upper case matches the nocase primary key: "Abc" and "ABC" as two rows would break it.
        // The row keeps the spelling of the entry that came first.
        const QString key = e.id.toUpper() + QLatin1Char('\x1f') + QString::number(e.type);
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            Row row {e.id, e.type, QStringList(), QStringList()};
            // Gives both lists their full length at once, because the texts are assigned by index
            // below. An id with a hint and no caption thus still has a name for each language, an
            // empty one.
            for (int i = 0; i < languageCount; ++i) {
                row.names.append(QString());
                row.hints.append(QString());
            }
            it = index.insert(key, rows.size());
            rows.append(row);
        }
        // Taken after the append above, which may move the rows in memory.
        Row &row = rows[*it];
        QStringList &target = e.kind == 2 ? row.hints : row.names;
        for (int i = 0; i < languageCount && i < e.texts.size(); ++i)
            target[i] = e.texts.at(i);
    }

    const QString connName = QStringLiteral("langtool_build");
    QString problem;
    {
        // The database object and its queries live inside this block, because removeDatabase must
        // not be called while any of them still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
        db.setDatabaseName(tmp);
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // Does nothing once a problem is set. The statements can therefore stand one after
            // another without checks, and the first error is the one reported.
            auto exec = [&](const QString &sql) {
                if (!problem.isEmpty())
                    return;
                if (!q.exec(sql))
                    problem = q.lastError().text() + QStringLiteral(" (") + sql + QLatin1Char(')');
            };
            // TextCount and TextSum let the reader tell a whole text table
            // from a damaged one (corekit/base/TextTableSum.h).
            exec(QStringLiteral("create table Langs (LangNO integer primary key, TableName text not null, "
                                "FontName text, Charset integer, Name text, TextCount integer, TextSum text)"));
            for (const Language &lang : languages()) {
                // Table names come from the fixed language list above.
                exec(QStringLiteral("create table %1 (LangID text not null collate nocase, Name text, Hint text, "
                                    "Type integer not null default 1, primary key (LangID, Type))")
                         .arg(QLatin1String(lang.table)));
            }
            // One transaction for all languages: SQLite would otherwise commit each insert on its
            // own, which is slow with many texts.
            if (problem.isEmpty() && !db.transaction())
                problem = db.lastError().text();
            if (problem.isEmpty()) {
                for (int l = 0; l < languageCount && problem.isEmpty(); ++l) {
                    QSqlQuery t(db);
                    // Prepared once for each language and run for each row; the values must be
                    // added in the order of this column list. The table name is put into the text
                    // because SQL does not allow it as a bound value.
                    t.prepare(QStringLiteral("insert into %1 (LangID, Name, Hint, Type) values (?, ?, ?, ?)")
                                  .arg(QLatin1String(languages().at(l).table)));
                    TextTableSum sum;
                    for (const Row &row : std::as_const(rows)) {
                        t.addBindValue(row.id);
                        t.addBindValue(row.names.at(l));
                        t.addBindValue(row.hints.at(l));
                        t.addBindValue(row.type);
                        if (!t.exec()) {
                            problem = QStringLiteral("%1: %2").arg(row.id, t.lastError().text());
                            break;
                        }
                        // Takes the values just written, and only after the insert has worked, so
                        // count and sum describe what the table holds.
                        sum.add(row.id, row.names.at(l), row.hints.at(l), row.type);
                    }
                    const Language &lang = languages().at(l);
                    QSqlQuery ins(db);
                    ins.prepare(QStringLiteral("insert into Langs (LangNO, TableName, FontName, Charset, Name, "
                                               "TextCount, TextSum) values (?, ?, ?, ?, ?, ?, ?)"));
                    ins.addBindValue(lang.id);
                    ins.addBindValue(QString::fromLatin1(lang.table));
                    ins.addBindValue(QString::fromUtf8(lang.font));
                    ins.addBindValue(lang.charset);
                    ins.addBindValue(QString::fromUtf8(lang.name));
                    ins.addBindValue(sum.rows());
                    ins.addBindValue(sum.sum());
                    // A language whose rows failed gets no line in Langs; the error already noted
                    // leads to the rollback.
                    if (problem.isEmpty() && !ins.exec())
                        problem = ins.lastError().text();
                }
                if (problem.isEmpty()) {
                    if (!db.commit())
                        problem = db.lastError().text();
                } else {
                    db.rollback();
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connName);
    // std::rename replaces an existing file, which QFile::rename refuses to do. It runs after the
    // connection is closed and removed, when SQLite has finished with the file.
    if (problem.isEmpty()
        && std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(outInfo.absoluteFilePath()).constData()) != 0)
        problem = QStringLiteral("cannot replace %1").arg(outFile);
    if (!problem.isEmpty()) {
        QFile::remove(tmp);
        return fail(problem);
    }
    return true;
}

// An empty result means failure, with the reason in error if that is given. Empty input gives an
// empty result too, so callers should pass text.
QString toTraditional(const QString &simplified, QString *error)
{
    struct Handle
    {
        // opencc_open reports failure with -1 cast to the handle type, not with null, so this is
        // the value that means "not open".
        opencc_t h = reinterpret_cast<opencc_t>(-1);
        Handle()
        {
            // Tried by name first, where the library looks in its own folders, and then by the
            // full path.
            h = opencc_open("s2twp.json");
            if (h == reinterpret_cast<opencc_t>(-1))
                h = opencc_open("/usr/share/opencc/s2twp.json");
        }
        ~Handle()
        {
            if (h != reinterpret_cast<opencc_t>(-1))
                opencc_close(h);
        }
    };
    // Opened on the first call and kept until the program ends, because loading the dictionaries
    // takes time. A failed attempt is kept as well: later calls fail in the same way without
    // trying again.
    static Handle handle;
    if (handle.h == reinterpret_cast<opencc_t>(-1)) {
        if (error)
            *error = QStringLiteral("OpenCC configuration s2twp.json not found: %1").arg(QString::fromUtf8(opencc_error()));
        return {};
    }
    const QByteArray in = simplified.toUtf8();
    char *out = opencc_convert_utf8(handle.h, in.constData(), size_t(in.size()));
    if (!out) {
        if (error)
            *error = QString::fromUtf8(opencc_error());
        return {};
    }
    const QString result = QString::fromUtf8(out);
    // The buffer belongs to the library and goes back through its own function, after the text has
    // been copied into the result.
    opencc_convert_utf8_free(out);
    return result;
}

namespace {

// Common characters of our texts that exist in one script only: the
// simplified ones have a distinct traditional form and the other way round.
// Characters both scripts write (台, 准, 周, 后, 干, ...) are not listed.
const QString &simplifiedOnlyChars()
{
    static const QString chars = QStringLiteral("号单数编类务员称户别请计报来资电间账库额项时据状态价询输选销购结级开点录备该码删订记调确条择门职参产个盘预为审货币应没规实统总仓际无进细处执则须业设与发动内权说优费块话过转从机关续换导邮区认对装钟题这汇证负变听帮联许顺访标现维还构组写踪围启暂储决长将义吗线夹读误载传显语运岁页纳响养体协筛税创两击拨罚帐");
    return chars;
}

// Looked for in the simplified column, as the other list is in the traditional one. A character
// wrongly entered here would be reported in each text that uses it.
const QString &traditionalOnlyChars()
{
    static const QString chars = QStringLiteral("號單數編類務員稱戶別請計報來資電間賬庫額項時據狀態價詢輸選銷購結級開點錄備該碼刪訂記調確條擇門職參產個盤預為審貨幣應沒規實統總倉際無進細處執則須業設與發動內權說優費塊話過轉從機關續換導郵區認對裝鍾題這匯證負變聽幫聯許順訪標現維還構組寫蹤圍啟暫儲決長將義嗎線夾讀誤載傳顯語運歲頁納響養體協篩稅創兩擊撥罰賬爲啓鍾帳鐘");
    return chars;
}

struct ChineseSpelling
{
    const char *used;     // what the texts write
    const char *avoided;  // the other spelling of the same term
};

// Terms that were written two ways; the texts keep to the first.
constexpr ChineseSpelling kSimplifiedSpellings[] = {
    {"账", "帐"},     {"默认", "缺省"},         {"用户", "使用者"},
    {"币别", "币种"}, {"建立日期", "创建日期"}, {"建立人", "创建人"},
};
// Not a mirror of the simplified list: there 用户 is right and 使用者 is avoided, here it is the other
// way round.
constexpr ChineseSpelling kTraditionalSpellings[] = {
    {"帳", "賬"},         {"使用者", "用戶"},   {"幣別", "幣種"}, {"儲存", "保存"},
    {"工作台", "工作臺"}, {"資料庫", "數據庫"}, {"預設", "默認"}, {"列印", "打印"},
};

// The size of the spelling list is taken from the array, so the two lists may differ in length.
// Column 0 is simplified and 1 traditional; the foreign characters passed in must be those of the
// other script.
template<size_t N>
void checkChineseColumn(const Entry &e, int column, const QString &foreign, const ChineseSpelling (&spellings)[N],
                        QList<Problem> &out)
{
    const QString &text = e.texts.at(column);
    const QString name = column == 0 ? QStringLiteral("simplified") : QStringLiteral("traditional");
    QString found;
    // Each foreign character is noted once, and all of them go into one problem for the entry.
    for (const QChar c : text)
        if (foreign.contains(c) && !found.contains(c))
            found += c;
    if (!found.isEmpty())
        out.append({e.file, e.line,
                    QStringLiteral("%1: the %2 text has characters of the other script: %3").arg(e.id, name, found)});
    // Found anywhere in the text: the pair 帳 and 賬 also catches 賬 inside a longer word. Each
    // avoided spelling gives a problem of its own.
    for (const ChineseSpelling &s : spellings) {
        const QString avoided = QString::fromUtf8(s.avoided);
        if (text.contains(avoided))
            out.append({e.file, e.line, QStringLiteral("%1: the %2 text writes %3; the texts write %4")
                                            .arg(e.id, name, avoided, QString::fromUtf8(s.used))});
    }
}

} // namespace

QList<Problem> checkChinese(const QList<Entry> &entries)
{
    QList<Problem> out;
    for (const Entry &e : entries) {
        // Columns 0 and 1 are read below, so an entry with fewer texts is passed over.
        if (e.texts.size() < 2)
            continue;
        checkChineseColumn(e, 0, traditionalOnlyChars(), kSimplifiedSpellings, out);
        checkChineseColumn(e, 1, simplifiedOnlyChars(), kTraditionalSpellings, out);
    }
    return out;
}

// Returns the number of lines filled, 0 when there was nothing to do, or -1 on failure. The file
// is written only in the first case, and error may be null.
int fillTraditional(const QString &fileName, QString *error)
{
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(fileName, in.errorString());
        return -1;
    }
    const QByteArray content = in.readAll();
    in.close();
    // Unlike rawLines this keeps the empty piece after the last '\n', so joining the lines again
    // restores the end of the file as it was.
    QList<QByteArray> lines = content.split('\n');
    int filled = 0;
    for (QByteArray &raw : lines) {
        const bool cr = raw.endsWith('\r');
        const QString line = QString::fromUtf8(cr ? raw.left(raw.size() - 1) : raw);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char('@')))
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        // A traditional text that is already there is never replaced, and without a simplified one
        // there is nothing to convert. Lines with another number of columns are left for parseText
        // to report.
        if (fields.size() != 4 || !fields.at(2).trimmed().isEmpty() || fields.at(1).trimmed().isEmpty())
            continue;
        QString why;
        // The text is converted with its escapes unresolved, so that a \n is still written as \n
        // in the file.
        const QString traditional = toTraditional(fields.at(1).trimmed(), &why);
        // One failed conversion ends the whole run before anything is written, so the file is
        // never left half filled.
        if (traditional.isEmpty()) {
            if (error)
                *error = why;
            return -1;
        }
        fields[2] = traditional;
        // Only a filled line is built anew, with its '\r' put back; the others keep their bytes.
        raw = fields.join(QLatin1Char('\t')).toUtf8() + (cr ? QByteArray("\r") : QByteArray());
        ++filled;
    }
    if (filled == 0)
        return 0;
    // QSaveFile writes to a temporary file and replaces the original in commit. If opening,
    // writing or the commit fails, the old file stays.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(lines.join('\n')) < 0 || !out.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(fileName, out.errorString());
        return -1;
    }
    return filled;
}

} // namespace ck::langtool
