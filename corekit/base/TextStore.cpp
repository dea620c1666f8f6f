/*
 * Holds the texts of one language in memory and answers lookups by id. load() copies a language
 * table out of an SQLite file into a new Data, checks it and only then puts it in place of the old
 * one under the mutex. A published Data is not changed again: readers take a shared pointer to it
 * through snapshot() and search without the lock, so a load() or clear() on another thread cannot
 * pull it away. Until a first load succeeds, an empty Data is in place and lookups return the ids
 * themselves.
 */
#include "corekit/base/TextStore.h"

#include "corekit/base/TextTableSum.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QVector>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <algorithm>
#include <atomic>

namespace ck {

namespace {

struct Row
{
    QString id;
    QString name;
    QString hint;
    int type = 1;
};

// Filled by load() and read-only once published. byId holds indexes into rows, so rows must not be
// reordered or thinned out after the indexes are taken.
struct Data
{
    QString fileName;
    int languageId = 0;
    QString tableName;
    QString fontName;
    int charset = 0;
    QString languageName;
    QList<std::pair<int, QString>> languages;
    QVector<Row> rows;
    QHash<QString, QVector<int>> byId; // upper-case id -> row indexes, smallest type first
};

QString foldId(const QString &id)
{
    return id.toUpper();
}

// A type of 0 or less accepts any row, which gives the smallest type because load() sorted the
// indexes. The pointer leads into data.rows, so the caller has to hold its snapshot while it uses
// the row.
const Row *findRow(const Data &data, const QString &id, int type)
{
    const auto it = data.byId.constFind(foldId(id));
    if (it == data.byId.constEnd())
        return nullptr;
    for (int index : *it) {
        const Row &row = data.rows.at(index);
        if (type <= 0 || row.type == type)
            return &row;
    }
    return nullptr;
}

// An empty hint falls back to the id, not to the name; any kind other than 2 means the name.
QString pick(const Row *row, const QString &id, int kind)
{
    if (!row)
        return id;
    const QString &text = kind == 2 ? row->hint : row->name;
    return text.isEmpty() ? id : text;
}

} // namespace

int languageIdForLocale(const QLocale &locale)
{
    if (locale.language() != QLocale::Chinese)
        return LangEnglish;
    // The territory decides before the script: zh_Hans_HK gives 1028. Only for places not listed
    // here does the script choose.
    switch (locale.territory()) {
    case QLocale::Taiwan:
    case QLocale::HongKong:
    case QLocale::Macau:
        return LangTraditionalChinese;
    case QLocale::China:
    case QLocale::Singapore:
        return LangSimplifiedChinese;
    default:
        return locale.script() == QLocale::TraditionalChineseScript ? LangTraditionalChinese : LangSimplifiedChinese;
    }
}

int defaultLanguageId()
{
    return languageIdForLocale(QLocale::system());
}

QString withoutMnemonic(const QString &caption)
{
    // The Chinese form puts the key in brackets after the text: "名称(&N)".
    static const QRegularExpression bracketed(QStringLiteral("\\s*[(（]&[^&\\s][)）]"));
    QString text = caption;
    // Has to come before the loop, which would turn "(&N)" into "(N)".
    text.remove(bracketed);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Drops the '&' and copies the next character whatever it is, so "R&&D" gives "R&D"; a
        // lone '&' at the end is kept.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text.at(i);
    }
    return out;
}

struct TextStore::Private
{
    mutable QMutex mutex;
    // Never null: it starts as an empty Data and clear() puts in a new empty one, so readers need
    // no check.
    std::shared_ptr<const Data> data = std::make_shared<Data>();

    std::shared_ptr<const Data> snapshot() const
    {
        QMutexLocker lock(&mutex);
        return data;
    }
};

TextStore::TextStore() : d(std::make_unique<Private>()) {}

// Defined here because unique_ptr can delete Private only where that type is complete.
TextStore::~TextStore() = default;

TextStore &TextStore::instance()
{
    static TextStore store;
    return store;
}

QString TextStore::defaultFileName()
{
    return QStringLiteral("Languages.dat");
}

QString TextStore::findFile(const QStringList &folders)
{
    QStringList candidates = folders;
    // applicationDirPath() needs an application object; without one only the given folders are
    // searched.
    if (QCoreApplication::instance())
        candidates.append(QCoreApplication::applicationDirPath());
    for (const QString &folder : std::as_const(candidates)) {
        // QDir takes an empty path as the current directory, which is not one of the folders asked
        // for.
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(defaultFileName());
        if (QFileInfo(path).isFile())
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }
    return {};
}

bool TextStore::load(const QString &path, int languageId, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("language file %1 not found").arg(path));

    static std::atomic<int> counter {0};
    // Qt keeps connections in a process-wide table by name, so each load() takes a new number;
    // with a shared name, two loads would replace each other's connection.
    const QString connName = QStringLiteral("ck_textstore_%1").arg(++counter);
    auto result = std::make_shared<Data>();
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // Files of the build carry each text table's count and checksum;
            // older ones do not, and are only read to their end.
            const bool summed = db.record(QStringLiteral("Langs")).contains(QStringLiteral("TextSum"));
            if (!q.exec(QStringLiteral("select LangNO, TableName, FontName, Charset, Name%1 from Langs order by rowid")
                            .arg(summed ? QStringLiteral(", TextCount, TextSum") : QString()))) {
                problem = QStringLiteral("%1 is not a language file: %2").arg(path, q.lastError().text());
            } else {
                struct Lang { int no; QString table, font, name; int charset; int count; QString sum; };
                QList<Lang> langs;
                while (q.next()) {
                    // Name is column 4 and Charset column 3, while the struct wants name first; a
                    // change to the select list has to be matched here. Without the checksum
                    // columns the count is -1 and is not compared.
                    langs.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                                  q.value(4).toString().trimmed(), q.value(3).toInt(),
                                  summed ? q.value(5).toInt() : -1, summed ? q.value(6).toString() : QString()});
                    result->languages.append({langs.last().no, langs.last().name});
                }
                if (q.lastError().isValid())
                    problem = QStringLiteral("%1 is damaged: %2").arg(path, q.lastError().text());
                auto chosen = std::find_if(langs.cbegin(), langs.cend(), [&](const Lang &l) { return l.no == languageId; });
                if (chosen == langs.cend())
                    chosen = std::find_if(langs.cbegin(), langs.cend(), [](const Lang &l) { return l.no == LangEnglish; });
                // Testing problem first keeps an earlier read error from being replaced by a
                // misleading report that no language is listed.
                if (problem.isEmpty() && chosen == langs.cend()) {
                    problem = QStringLiteral("%1 lists neither language %2 nor %3").arg(path).arg(languageId).arg(int(LangEnglish));
                } else if (problem.isEmpty()) {
                    // The table name comes from the file: it must be a plain
                    // identifier naming a table of that file before it goes
                    // into the statement.
                    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
                    QSqlQuery t(db);
                    t.prepare(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"));
                    t.addBindValue(chosen->table);
                    // The order counts: the pattern is tried before the query runs, and value() is
                    // valid only after next(). SQL cannot bind a table name as a parameter, so the
                    // select below has to paste it into its text.
                    if (!identifier.match(chosen->table).hasMatch() || !t.exec() || !t.next() || t.value(0).toInt() != 1) {
                        problem = QStringLiteral("%1: text table \"%2\" of language %3 is missing").arg(path, chosen->table).arg(chosen->no);
                    } else {
                        result->fileName = QFileInfo(path).absoluteFilePath();
                        result->languageId = chosen->no;
                        result->tableName = chosen->table;
                        result->fontName = chosen->font;
                        result->charset = chosen->charset;
                        result->languageName = chosen->name;
                        QSqlQuery r(db);
                        r.setForwardOnly(true);
                        if (!r.exec(QStringLiteral("select LangID, Name, Hint, Type from \"%1\" order by rowid").arg(chosen->table))) {
                            problem = r.lastError().text();
                        } else {
                            TextTableSum sum;
                            while (r.next()) {
                                Row row;
                                row.id = r.value(0).toString();
                                row.name = r.value(1).toString();
                                row.hint = r.value(2).toString();
                                row.type = r.value(3).isNull() ? 1 : r.value(3).toInt();
                                // The sum takes the row as read, before the trimming and before
                                // rows with a blank id are skipped. Moving it further down would
                                // change the count and checksum, and an intact file could then
                                // fail the comparison with Langs.
                                sum.add(row.id, row.name, row.hint, row.type);
                                row.id = row.id.trimmed();
                                row.name = row.name.trimmed();
                                row.hint = row.hint.trimmed();
                                if (row.id.isEmpty())
                                    continue;
                                // rows.size() is the index the row is about to get, so this has to
                                // stay ahead of the append.
                                result->byId[foldId(row.id)].append(int(result->rows.size()));
                                result->rows.append(row);
                            }
                            // SQLite stops at a damaged page as if the table ended there.
                            if (r.lastError().isValid())
                                problem = QStringLiteral("%1 is damaged: %2").arg(path, r.lastError().text());
                            else if (summed && (sum.rows() != chosen->count || sum.sum() != chosen->sum))
                                problem = QStringLiteral("%1 is damaged: the texts of %2 differ from what the build "
                                                         "wrote (%3 rows read, %4 written)")
                                              .arg(path, chosen->table)
                                              .arg(sum.rows())
                                              .arg(chosen->count);
                            for (auto it = result->byId.begin(); it != result->byId.end(); ++it) {
                                // Stable, so rows of the same type stay in table order and the
                                // first one wins: indexes 5, 9, 12 with types 4, 1, 1 become 9,
                                // 12, 5.
                                std::stable_sort(it->begin(), it->end(), [&](int a, int b) {
                                    return result->rows.at(a).type < result->rows.at(b).type;
                                });
                            }
                        }
                    }
                }
            }
        }
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery of this connection alive when it is removed; the block
    // above ends their lives first.
    QSqlDatabase::removeDatabase(connName);
    // Returning before the swap is what leaves the earlier texts in use.
    if (!problem.isEmpty())
        return fail(problem);
    QMutexLocker lock(&d->mutex);
    d->data = std::move(result);
    return true;
}

QString TextStore::unusableFileMessage(const QString &reason)
{
    QString text = QStringLiteral(
        "语言文件 Languages.dat 缺失或已损坏，界面文字将显示为编号。请重新安装本程序。\n"
        "語言檔案 Languages.dat 遺失或已損壞，介面文字將顯示為編號。請重新安裝本程式。\n"
        "The language file Languages.dat is missing or damaged; texts will show as their ids. "
        "Please install the program again.");
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}

void TextStore::clear()
{
    QMutexLocker lock(&d->mutex);
    d->data = std::make_shared<Data>();
}

bool TextStore::isLoaded() const
{
    // An empty Data has language id 0, while load() sets the id of the language it chose.
    return d->snapshot()->languageId != 0;
}

// This getter and the ones below each take their own snapshot, so two calls in a row can describe
// different languages if a load() falls between them.
QString TextStore::fileName() const
{
    return d->snapshot()->fileName;
}

int TextStore::languageId() const
{
    return d->snapshot()->languageId;
}

QString TextStore::tableName() const
{
    return d->snapshot()->tableName;
}

QString TextStore::fontName() const
{
    return d->snapshot()->fontName;
}

int TextStore::charset() const
{
    return d->snapshot()->charset;
}

QString TextStore::languageName() const
{
    return d->snapshot()->languageName;
}

QString TextStore::text(const QString &id, int kind) const
{
    const auto data = d->snapshot();
    return pick(findRow(*data, id, 0), id, kind);
}

// A known id without a row of that type also gives the id back; a type of 0 or less acts like the
// form without a type.
QString TextStore::text(const QString &id, int kind, int type) const
{
    const auto data = d->snapshot();
    return pick(findRow(*data, id, type), id, kind);
}

// True also for an id whose name and hint are both empty, for which text() still returns the id.
bool TextStore::contains(const QString &id) const
{
    return d->snapshot()->byId.contains(foldId(id));
}

QList<std::pair<QString, QString>> TextStore::textsOfType(int type) const
{
    const auto data = d->snapshot();
    QList<std::pair<QString, QString>> result;
    for (const Row &row : data->rows) {
        // An empty name is passed on as it is here, not replaced by the id as in text().
        if (row.type == type)
            result.append({row.id, row.name});
    }
    return result;
}

QList<std::pair<int, QString>> TextStore::languages() const
{
    return d->snapshot()->languages;
}

} // namespace ck

namespace Commfun {

// Reads the shared store, so until a load() on instance() has succeeded this returns the id
// unchanged.
QString GetDBString(const QString &id, int kind)
{
    return ck::TextStore::instance().text(id, kind);
}

} // namespace Commfun
