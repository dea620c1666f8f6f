#include "controller/AlertGenerator.h"

#include "controller/AlterComm.h"
#include "corekit/base/AlertCondition.h"
#include "corekit/base/Dialect.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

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
            QStringLiteral("select distinct S910_003 from SYS910 where S910_003 in (") + inList(size) + QLatin1Char(')'),
            params);
        for (const QVariant &v : rows)
            found.insert(v.toString());
    }
    return found;
}

constexpr int kInsertRows = 40;   // 12 values a row
const QString kInsertHead = QStringLiteral(
    "insert into SYS910 (S910_001,S910_002,S910_003,S910_004,S910_005,S910_006,S910_007,S910_008,"
    "S910_009,S910_010,S910_011,S910_012) values ");
const QString kRowHolders = QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?)");

void insertRows(Connection &db, const QList<QVariantList> &rows)
{
    qsizetype at = 0;
    while (at < rows.size()) {
        const qsizetype n = qMin<qsizetype>(kInsertRows, rows.size() - at);
        QString sql = kInsertHead;
        QVariantList params;
        params.reserve(n * 12);
        for (qsizetype i = 0; i < n; ++i) {
            if (i)
                sql += QLatin1Char(',');
            sql += kRowHolders;
            params += rows.at(at + i);
        }
        db.exec(sql, params);
        at += n;
    }
}

// The new occurrences of one definition; returns the rows inserted.
int runDefinition(Connection &db, const Definition &def, const QList<Recipient> &recipients,
                  const QDateTime &serverNow, const QDateTime &clockNow, GenerateResult &result)
{
    const QString sql = DefinitionStatement(def.tables, def.condition);

    // Texts in the order of the result, each once, cut to the stored length.
    QStringList texts;
    {
        QSet<QString> seen;
        ReadOnlyScope readOnly(db);
        auto cursor = db.select(sql);
        QHash<QString, int> byName;
        for (int i = 0; i < cursor->columnCount(); ++i)
            byName.insert(cursor->columnNames().at(i).toLower(), i);
        const Cursor *current = cursor.get();
        const AlterComm::ColumnValue column = [&](const QString &name) -> std::optional<QVariant> {
            const auto it = byName.constFind(name.toLower());
            if (it == byName.constEnd())
                return std::nullopt;
            return current->value(*it);
        };
        while (cursor->next()) {
            QString bad;
            const std::optional<QString> text = AlterComm::BuildAlertText(def.name, def.templ, column, &bad);
            if (!text)
                throw DbError::fromTextId(QStringLiteral("TSC00001020"), {bad}, sql);
            const QString clipped = AlterComm::ClipAlertText(*text);
            if (!seen.contains(clipped)) {
                seen.insert(clipped);
                texts.append(clipped);
            }
        }
    }
    // Without recipients nothing is stored (the texts are made again next time).
    if (texts.isEmpty() || recipients.isEmpty())
        return 0;

    const QSet<QString> stored = storedTexts(db, texts);
    QList<QVariantList> rows;
    int newTexts = 0;
    for (const QString &text : std::as_const(texts)) {
        if (stored.contains(text))
            continue;
        ++newTexts;
        for (const Recipient &r : recipients) {
            rows.append({def.id, clockNow, text, def.copy, r.user, 1, r.mail, false, r.sms, false,
                         AlterComm::GetDueTime(r.type, r.time, serverNow), r.language});
        }
    }
    if (rows.isEmpty())
        return 0;
    Transaction tx(db);
    insertRows(db, rows);
    tx.commit();
    result.newTexts += newTexts;
    return int(rows.size());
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

GenerateResult GenerateAlerts(Connection &db, const QDateTime &serverNow, const QDateTime &clockNow)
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

    for (const Definition &def : std::as_const(definitions)) {
        ++result.definitions;
        try {
            result.inserted += runDefinition(db, def, recipients.value(def.id), serverNow, clockNow, result);
        } catch (const DbError &e) {
            result.failures.append({def.id, def.name, e.message()});
        }
    }
    return result;
}

} // namespace ck
