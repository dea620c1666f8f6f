#include "controller/AlertGenerator.h"

#include "controller/AlterComm.h"
#include "corekit/base/AlertCondition.h"
#include "corekit/base/Dialect.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace ck {

namespace {

struct Recipient
{
    qint64 user = 0;
    bool mail = false;
    bool sms = false;
    int type = 0;
    int time = 0;
    int language = 0;
};

struct Definition
{
    qint64 id = 0;
    QString name;
    QString tables;
    QString copy;        // S910A_006
    QString templ;
    QString condition;
};

// Padded sizes of the IN lists of the look-up, so the statement texts repeat.
constexpr int kLookupSizes[] = {8, 64, 512};

QString inList(int n)
{
    QString s;
    s.reserve(n * 2);
    for (int i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

// SQLite is handed a list of texts as one JSON array, which json_each()
// reads back as rows: a definition's insert is then one statement over all
// its texts. A JSON string cannot carry a NUL character
// through SQLite's JSON reader, so a list holding one goes text by text.
std::optional<QString> alertJsonArray(const QStringList &texts)
{
    qsizetype length = 2;
    for (const QString &t : texts)
        length += t.size() + 3;
    QString json;
    json.reserve(length);
    json += QLatin1Char('[');
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i)
            json += QLatin1Char(',');
        json += QLatin1Char('"');
        const QString &text = texts.at(i);
        const auto plain = [](QChar ch) { return ch.unicode() >= 0x20 && ch != u'"' && ch != u'\\'; };
        if (std::all_of(text.cbegin(), text.cend(), plain)) {
            json += text;
        } else {
            for (const QChar ch : text) {
                const char16_t u = ch.unicode();
                if (u == 0)
                    return std::nullopt;
                if (plain(ch)) {
                    json += ch;
                } else if (u == u'"' || u == u'\\') {
                    json += QLatin1Char('\\');
                    json += ch;
                } else {
                    json += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
                }
            }
        }
        json += QLatin1Char('"');
    }
    json += QLatin1Char(']');
    return json;
}

// The texts of `texts` already stored in SYS910 (by any definition).
QSet<QString> storedTexts(Connection &db, const QStringList &texts)
{
    QSet<QString> found;
    qsizetype at = 0;
    while (at < texts.size()) {
        const qsizetype left = texts.size() - at;
        int size = kLookupSizes[2];
        for (int s : kLookupSizes) {
            if (s >= left) {
                size = s;
                break;
            }
        }
        QVariantList params;
        params.reserve(size);
        for (int i = 0; i < size; ++i)
            params.append(at + i < texts.size() ? QVariant(texts.at(at + i)) : QVariant());
        at += size;
        const QVariantList rows = db.column(
            QStringLiteral("select S910_003 from SYS910 where S910_003 in (") + inList(size) + QLatin1Char(')'),
            params);
        for (const QVariant &v : rows)
            found.insert(v.toString());
    }
    return found;
}

// The columns of the tables a pass reads, by lower-case table name; read
// once per pass and account set.
using TableColumns = QHash<QString, TableInfo>;

// The statement of a definition reading only the columns its tokens name:
// "select T.c1,T.c2 from <tables> where <condition>", the same rows as
// "select *" with far less to fetch. Each token's column is the one
// "select *" would give for its name (the last table of the list that has
// it). Nothing (the caller reads "select *") when that cannot be told for
// sure: a table named twice, one the catalogue does not show, a token whose
// column is in none of the tables.
std::optional<QString> narrowStatement(Connection &db, const Definition &def, const AlterComm::AlertTemplate &templ,
                                       TableColumns &tables, QList<int> &tokenColumn)
{
    if (!ck::isAlertTableList(def.tables))
        return std::nullopt;
    QStringList names;
    QSet<QString> seen;
    for (const QString &t : def.tables.split(QLatin1Char(','))) {
        const QString name = t.trimmed();
        if (seen.contains(name.toLower()))
            return std::nullopt;
        seen.insert(name.toLower());
        names.append(name);
    }
    QHash<QString, QString> owner;    // lower-case column -> TABLE.column
    for (const QString &name : std::as_const(names)) {
        auto it = tables.find(name.toLower());
        if (it == tables.end()) {
            TableInfo info;
            try {
                info = db.tableInfo(name);
            } catch (const DbError &) {
                return std::nullopt;
            }
            it = tables.insert(name.toLower(), info);
        }
        if (!it->exists)
            return std::nullopt;
        for (const QString &column : std::as_const(it->columns)) {
            if (!Dialect::isIdentifier(column))
                return std::nullopt;
            owner.insert(column.toLower(), name + QLatin1Char('.') + column);
        }
    }
    QStringList select;
    QHash<QString, int> position;
    tokenColumn.clear();
    for (int i = 0; i < templ.tokenCount(); ++i) {
        const QString column = templ.column(i).toLower();
        if (column.isEmpty()) {
            tokenColumn.append(-1);     // an empty token: the text fails at this token
            continue;
        }
        const auto o = owner.constFind(column);
        if (o == owner.constEnd())
            return std::nullopt;
        auto p = position.constFind(column);
        if (p == position.constEnd()) {
            p = position.insert(column, int(select.size()));
            select.append(*o);
        }
        tokenColumn.append(*p);
    }
    QString sql = QStringLiteral("select ") + (select.isEmpty() ? QStringLiteral("1") : select.join(QLatin1Char(',')))
        + QStringLiteral(" from ") + names.join(QLatin1Char(','));
    const QString where = ck::translateAlertTokens(def.condition).trimmed();
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return sql;
}

// Runs `sql` and hands the alert text of each result row, in the order of
// the rows, cut to the stored length, to `take`. `columns` gives the result
// column of each token for the result's column names (-1: none).
template <typename Take>
void readTexts(Connection &db, const Definition &def, const AlterComm::AlertTemplate &templ, const QString &sql,
               const ConditionLimits &limits, const std::function<QList<int>(const QStringList &names)> &columns,
               Take &&take)
{
    ConditionReader reader(db, sql, limits);
    const QList<int> tokenColumn = columns(reader.columnNames());
    const auto value = [&](int token) -> std::optional<QVariant> {
        const int c = tokenColumn.at(token);
        if (c < 0)
            return std::nullopt;
        return reader.value(c);
    };
    while (reader.next()) {
        QString bad;
        const std::optional<QString> text = templ.build(def.name, value, &bad);
        if (!text)
            throw DbError::fromTextId(QStringLiteral("TSC00001020"), {bad}, sql);
        take(AlterComm::ClipAlertText(*text));
    }
}

// Whether a limit, not the statement, ended the read: then running it
// another way would only run into the limit again.
bool stoppedByLimit(const DbError &e)
{
    return e.textId() == QLatin1String(kConditionTimeUp) || e.textId() == QLatin1String(kConditionTooMany)
        || e.textId() == QLatin1String(kConditionStopped);
}

// `memory`: the texts known stored, each marked with the pass that last met
// it (a text found there is looked up no more).
struct Learned
{
    QHash<QString, quint32> *memory = nullptr;
    quint32 pass = 0;
};

// What a definition is to store: one row for each new text and recipient
// (the recipient's values made once).
struct Pending
{
    const Definition *def = nullptr;
    QStringList fresh;
    QList<QVariantList> recipients;   // the values of a row but S910_003 (a null there)

    qsizetype rowCount() const { return fresh.size() * recipients.size(); }
    void clear() { fresh.clear(); }
};

const QStringList kAlertColumns{
    QStringLiteral("S910_001"), QStringLiteral("S910_002"), QStringLiteral("S910_003"), QStringLiteral("S910_004"),
    QStringLiteral("S910_005"), QStringLiteral("S910_006"), QStringLiteral("S910_007"), QStringLiteral("S910_008"),
    QStringLiteral("S910_009"), QStringLiteral("S910_010"), QStringLiteral("S910_011"), QStringLiteral("S910_012")};
constexpr int kAlertTextColumn = 2;

// Writes the rows of `p`: on SQLite one statement for each recipient taking
// the texts from a JSON array (or, for a list that cannot be one, one
// prepared single-row insert a row), on PostgreSQL one COPY.
void insertPending(Connection &db, const Pending &p)
{
    if (db.kind() == DbKind::Embedded) {
        if (const std::optional<QString> json = alertJsonArray(p.fresh)) {
            const QString sql = QStringLiteral("insert into SYS910 (") + kAlertColumns.join(QLatin1Char(','))
                + QStringLiteral(") select ?,?,J.value,?,?,?,?,?,?,?,?,? from json_each(?) J");
            for (const QVariantList &r : p.recipients) {
                QVariantList params = r;
                params.removeAt(kAlertTextColumn);
                params.append(*json);
                db.exec(sql, params);
            }
            return;
        }
    }
    const qsizetype perText = p.recipients.size();
    db.copyRows(QStringLiteral("SYS910"), kAlertColumns, int(p.rowCount()), [&](int row, QVariant *values) {
        const QVariantList &r = p.recipients.at(row % perText);
        for (int c = 0; c < r.size(); ++c)
            values[c] = r.at(c);
        values[kAlertTextColumn] = p.fresh.at(row / perText);
    });
}

// The new occurrences of one definition: texts neither stored in SYS910
// nor pending from a definition before it in this pass.
Pending collectDefinition(Connection &db, const Definition &def, const QList<Recipient> &recipients,
                          const QDateTime &serverNow, const QDateTime &clockNow, TableColumns &tables,
                          const ConditionLimits &limits, GenerateResult &result, Learned *learned,
                          QSet<QString> &pendingTexts)
{
    Pending pending;
    pending.def = &def;
    const AlterComm::AlertTemplate templ(def.templ);
    QHash<QString, quint32> *memory = learned ? learned->memory : nullptr;

    // The texts not remembered as stored (each once after sorting). The
    // narrow statement reads the same rows; should it fail, "select *" runs
    // as well, so a faulty definition fails exactly as it always did.
    QStringList unknown;
    const auto take = [&](QString text) {
        if (memory) {
            const auto it = memory->find(text);
            if (it != memory->end()) {
                *it = learned->pass;
                return;
            }
        }
        unknown.append(std::move(text));
    };
    bool done = false;
    QList<int> narrowColumns;
    if (const std::optional<QString> narrow = narrowStatement(db, def, templ, tables, narrowColumns)) {
        try {
            readTexts(db, def, templ, *narrow, limits, [&](const QStringList &) { return narrowColumns; }, take);
            done = true;
        } catch (const DbError &e) {
            if (stoppedByLimit(e))
                throw;
            unknown.clear();
        }
    }
    if (!done) {
        readTexts(db, def, templ, DefinitionStatement(def.tables, def.condition), limits,
                  [&](const QStringList &names) {
                      // By name, ignoring case; of equal names the last column.
                      QHash<QString, int> byName;
                      for (int i = 0; i < names.size(); ++i)
                          byName.insert(names.at(i).toLower(), i);
                      QList<int> columns;
                      for (int i = 0; i < templ.tokenCount(); ++i)
                          columns.append(byName.value(templ.column(i).toLower(), -1));
                      return columns;
                  },
                  take);
    }
    // Without recipients nothing is stored (the texts are made again next time).
    if (unknown.isEmpty() || recipients.isEmpty())
        return pending;

    // In the order of the text index: the look-ups walk it forwards and the
    // new rows go in at its end instead of all over it.
    std::sort(unknown.begin(), unknown.end());
    unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
    result.lookedUp += int(unknown.size());
    const QSet<QString> stored = storedTexts(db, unknown);
    for (const QString &text : std::as_const(unknown)) {
        if (stored.contains(text) || pendingTexts.contains(text))
            continue;
        pendingTexts.insert(text);
        pending.fresh.append(text);
    }
    if (!pending.fresh.isEmpty()) {
        for (const Recipient &r : recipients) {
            pending.recipients.append({def.id, clockNow, QVariant(), def.copy, r.user, 1, r.mail, false, r.sms,
                                       false, AlterComm::GetDueTime(r.type, r.time, serverNow), r.language});
        }
    }
    if (memory) {
        for (const QString &text : stored)
            memory->insert(text, learned->pass);
    }
    return pending;
}

} // namespace

QString DefinitionStatement(const QString &tables, const QString &condition)
{
    if (!ck::isAlertTableList(tables))
        throw DbError::fromTextId(QStringLiteral("TSC00001017"), {tables});
    QStringList names;
    for (const QString &t : tables.split(QLatin1Char(',')))
        names.append(t.trimmed());
    QString sql = QStringLiteral("select * from ") + names.join(QLatin1Char(','));
    const QString where = ck::translateAlertTokens(condition).trimmed();
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return sql;
}

void StoredTexts::clear()
{
    m_valid = false;
    m_dataVersion = m_rows = m_maxRowId = -1;
    m_texts.clear();
}

// Keeps the memory when SYS910 cannot have changed behind this connection:
// no other connection committed anything since the last check, or SYS910
// has the rows and the highest row id this connection left. Drops it
// otherwise, and notes what holds now.
void StoredTexts::check(Connection &db)
{
    const qint64 version = db.value(QStringLiteral("PRAGMA data_version")).toLongLong();
    if (m_valid && version == m_dataVersion)
        return;
    const QVariantList f = db.row(QStringLiteral("select count(*),coalesce(max(rowid),0) from SYS910"));
    const qint64 rows = f.value(0).toLongLong();
    const qint64 maxRowId = f.value(1).toLongLong();
    if (!(m_valid && rows == m_rows && maxRowId == m_maxRowId))
        m_texts.clear();
    m_valid = true;
    m_dataVersion = version;
    m_rows = rows;
    m_maxRowId = maxRowId;
}

GenerateResult GenerateAlerts(Connection &db, const QDateTime &serverNow, const QDateTime &clockNow,
                              StoredTexts *memory, const ConditionLimits &limits)
{
    GenerateResult result;
    QList<Definition> definitions;
    {
        auto cur = db.select(QStringLiteral(
            "select S910A_001,S910A_002,S910A_005,S910A_006,S910A_007,S910A_008 from SYS910A order by S910A_001"));
        while (cur->next()) {
            Definition d;
            d.id = cur->value(0).toLongLong();
            d.name = cur->value(1).toString();
            d.tables = cur->value(2).toString();
            d.copy = cur->value(3).toString();
            d.templ = cur->value(4).toString();
            d.condition = cur->value(5).toString();
            definitions.append(d);
        }
    }
    if (definitions.isEmpty())
        return result;

    QHash<qint64, QList<Recipient>> recipients;
    {
        auto cur = db.select(QStringLiteral(
            "select S910B_001,S910B_002,S910B_003,S910B_004,S910B_005,S910B_006,S910B_007 from SYS910B "
            "order by S910B_001,S910B_002"));
        while (cur->next()) {
            Recipient r;
            r.user = cur->value(1).toLongLong();
            r.mail = cur->value(2).toLongLong() != 0;
            r.sms = cur->value(3).toLongLong() != 0;
            r.type = cur->value(4).toInt();
            r.time = cur->value(5).toInt();
            r.language = cur->value(6).toInt();
            recipients[cur->value(0).toLongLong()].append(r);
        }
    }

    Learned learned;
    if (memory && db.kind() == DbKind::Embedded) {
        memory->check(db);
        learned.memory = &memory->m_texts;
        learned.pass = ++memory->m_pass;
    } else if (memory) {
        memory->clear();
    }

    // The definitions are read first, their rows stored after in one
    // transaction (a savepoint for each, so a failing insert undoes its own
    // rows only): one commit for the set, and the write lock held only
    // while the rows go in.
    TableColumns tables;
    QSet<QString> pendingTexts;
    std::vector<Pending> pending;
    for (const Definition &def : std::as_const(definitions)) {
        if (limits.cancel && limits.cancel->load())
            throw DbError::fromTextId(QString::fromLatin1(kConditionStopped));
        ++result.definitions;
        try {
            Pending p = collectDefinition(db, def, recipients.value(def.id), serverNow, clockNow, tables, limits,
                                          result, learned.memory ? &learned : nullptr, pendingTexts);
            if (p.rowCount() > 0)
                pending.push_back(std::move(p));
        } catch (const DbError &e) {
            // Stop and Exit end the pass (whatever statement they cut
            // short); anything else ends this definition only.
            if (e.textId() == QLatin1String(kConditionStopped) || (limits.cancel && limits.cancel->load()))
                throw DbError::fromTextId(QString::fromLatin1(kConditionStopped));
            result.failures.append({def.id, def.name, e.message()});
        }
    }
    qint64 inserted = 0, maxRowId = -1;
    if (!pending.empty()) {
        // All rows in one go; should an insert fail, that is undone and the
        // rows are written again with a savepoint for each definition, so the
        // failing one loses its own rows only. (Savepoints from the start
        // would have every page the inserts touch copied aside first.)
        const auto store = [&](bool apart) {
            Transaction tx(db);
            for (Pending &p : pending) {
                try {
                    std::optional<Transaction> part;
                    if (apart)
                        part.emplace(db);
                    insertPending(db, p);
                    if (part)
                        part->commit();
                } catch (const DbError &e) {
                    if (!apart)
                        return false;
                    result.failures.append({p.def->id, p.def->name, e.message()});
                    p.clear();
                }
            }
            if (learned.memory)
                maxRowId = db.value(QStringLiteral("select max(rowid) from SYS910")).toLongLong();
            tx.commit();
            return true;
        };
        try {
            if (!store(false))
                store(true);
        } catch (const DbError &e) {
            for (Pending &p : pending) {
                if (p.rowCount() > 0)
                    result.failures.append({p.def->id, p.def->name, e.message()});
                p.clear();
            }
            maxRowId = -1;
        }
        for (const Pending &p : pending) {
            inserted += p.rowCount();
            result.inserted += int(p.rowCount());
            result.newTexts += int(p.fresh.size());
            // Only committed rows are remembered.
            if (learned.memory) {
                for (const QString &text : p.fresh)
                    learned.memory->insert(text, learned.pass);
            }
        }
    }

    if (learned.memory) {
        // Texts no definition gave in this pass are let go.
        const quint32 pass = learned.pass;
        memory->m_texts.removeIf([pass](const QHash<QString, quint32>::iterator &it) { return it.value() != pass; });
        if (memory->m_texts.size() > StoredTexts::kMaxTexts)
            memory->m_texts.clear();
        memory->m_rows += inserted;
        if (maxRowId >= 0)
            memory->m_maxRowId = maxRowId;
    }
    return result;
}

} // namespace ck
