#include "sysadmin/AlertRules.h"

#include "corekit/base/AlertCondition.h"
#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace ck {

namespace {

// A ';' outside quotes and comments followed by anything but blanks.
bool hasSecondStatement(const QString &sql)
{
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            if (!sql.mid(i + 1).trimmed().isEmpty())
                return true;
        } else if (c == QLatin1Char('-') && sql.mid(i, 2) == QLatin1String("--")) {
            const int eol = sql.indexOf(QLatin1Char('\n'), i);
            if (eol < 0)
                return false;
            i = eol;
        } else if (c == QLatin1Char('/') && sql.mid(i, 2) == QLatin1String("/*")) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return false;
            i = end + 1;
        }
    }
    return false;
}

int typeClass(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return 2;
    case FieldType::Float:
        return 1;
    case FieldType::Date:
    case FieldType::DateTime:
        return 3;
    default:
        return 0;
    }
}

} // namespace

QString convertTokens(const QString &text, const QList<AlertField> &fields, bool toStored)
{
    QString result = text;
    int open = -1;
    int close = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (open < 0 && c == QLatin1Char('['))
            open = i;
        else if (close < 0 && c == QLatin1Char(']'))
            close = i;
        if (open >= 0 && close >= 0) {
            const QString token = close > open ? text.mid(open + 1, close - open - 1) : QString();
            if (!token.isEmpty()) {
                for (const AlertField &f : fields) {
                    const QString &from = toStored ? f.fieldName : f.field;
                    if (from == token) {
                        result.replace(QLatin1Char('[') + token + QLatin1Char(']'),
                                       QLatin1Char('[') + (toStored ? f.field : f.fieldName) + QLatin1Char(']'));
                        break;
                    }
                }
            }
            open = close = -1;
        }
    }
    return result;
}

QString alertStatement(const QString &tables, const QString &storedCondition)
{
    QStringList names;
    for (const QString &t : tables.split(QLatin1Char(',')))
        names.append(t.trimmed());
    return QStringLiteral("select * from ") + names.join(QLatin1Char(',')) + QStringLiteral(" where ")
           + translateAlertTokens(storedCondition).trimmed();
}

std::optional<QString> checkAlertCondition(Connection &db, const QString &tables, const QString &storedCondition,
                                           const ConditionLimits &limits)
{
    if (!isAlertTableList(tables))
        return Commfun::GetDBString(QStringLiteral("SYS91002041"), 1).arg(tables);
    const QString where = translateAlertTokens(storedCondition);
    if (hasSecondStatement(where))
        return Commfun::GetDBString(QStringLiteral("SYS91002040"), 1);
    try {
        ConditionReader reader(db, alertStatement(tables, storedCondition), limits);
        reader.next();
    } catch (const DbError &e) {
        return e.message();
    }
    return std::nullopt;
}

QList<AlertField> buildFieldList(Connection &db, const QStringList &tables,
                                 const std::function<QString(const QString &)> &tableCaption,
                                 const std::function<QString(const QString &)> &columnCaption)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QList<AlertField> fields;
    for (const QString &raw : tables) {
        const QString code = raw.trimmed().toUpper();
        if (!name.match(code).hasMatch())
            continue;
        const QString autoInc = db.tableInfo(code).autoIncrement.toUpper();
        const QString caption = tableCaption(code);
        auto cur = db.select(QStringLiteral("select * from ") + code + QStringLiteral(" where 1<>1"));
        for (int i = 0; i < cur->columnCount(); ++i) {
            const QString column = cur->columnNames().at(i).toUpper();
            if (column == autoInc)
                continue;
            const int us = column.indexOf(QLatin1Char('_'));
            const QString part = (us >= 0 ? column.mid(us + 1) : column).left(6);
            fields.append({code + QLatin1Char('.') + column, caption + QLatin1Char('.') + columnCaption(code + part),
                           typeClass(cur->columnType(i))});
        }
    }
    return fields;
}

namespace {

QStringList textsOf(int first, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << Commfun::GetDBString(QStringLiteral("SYS910030%1").arg(first + i, 2, 10, QLatin1Char('0')), 1);
    return texts;
}

} // namespace

// SYS91003007..010 the kinds, 011..017 the weekdays, 018 the month's end,
// 019 a day of the month.
QStringList scheduleTypeTexts()
{
    return textsOf(7, 4);
}

QStringList weekdayTexts()
{
    return textsOf(11, 7);
}

QStringList monthDayTexts()
{
    QStringList list = textsOf(18, 1);
    const QString day = Commfun::GetDBString(QStringLiteral("SYS91003019"), 1);
    for (int d = 1; d <= 28; ++d)
        list.append(day.arg(d, 2, 10, QLatin1Char('0')));
    return list;
}

QString timeToString(int minutes)
{
    minutes = ((minutes % 1440) + 1440) % 1440;
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

int stringToTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toInt() * 60 + m.captured(2).toInt();
}

QString scheduleText(int type, int time)
{
    const QStringList types = scheduleTypeTexts();
    if (type <= 0 || type > 3)
        return types.at(0);
    QString when;
    if (type == 1)
        when = timeToString(time);
    else if (type == 2)
        when = weekdayTexts().value(time, weekdayTexts().at(0));
    else
        when = monthDayTexts().value(time, monthDayTexts().at(0));
    return types.at(type) + QStringLiteral(", ") + when;
}

void AlertRecipient::setAlert(bool on)
{
    alert = on;
    if (!on)
        email = sms = false;
}

void AlertRecipient::setEmail(bool on)
{
    email = on;
    if (on)
        alert = true;
}

void AlertRecipient::setSms(bool on)
{
    sms = on;
    if (on)
        alert = true;
}

AlertDefinition loadAlertDefinition(Connection &db, qint64 id)
{
    AlertDefinition def;
    def.id = id;
    if (id) {
        const QVariantList row = db.row(QStringLiteral("select S910A_002,S910A_003,S910A_004,S910A_005,S910A_007,"
                                                       "S910A_008 from SYS910A where S910A_001=?"),
                                        {id});
        if (row.isEmpty())
            throw DbError::fromTextId(QStringLiteral("SYS91001010"), {QString::number(id)});
        def.name = row.at(0).toString();
        def.conditionText = row.at(1).toString();
        def.recipientsText = row.at(2).toString();
        def.tables = row.at(3).toString();
        def.message = row.at(4).toString();
        def.condition = row.at(5).toString();
    }
    QHash<qint64, AlertRecipient> stored;
    auto rec = db.select(QStringLiteral("select S910B_002,S910B_003,S910B_004,S910B_005,S910B_006,S910B_007 "
                                        "from SYS910B where S910B_001=?"),
                         {id});
    while (rec->next()) {
        AlertRecipient r;
        r.alert = true;
        r.email = rec->value(1).toInt() != 0;
        r.sms = rec->value(2).toInt() != 0;
        r.type = rec->value(3).toInt();
        r.time = r.type == 0 ? 0 : rec->value(4).toInt();
        r.language = rec->value(5).toInt();
        stored.insert(rec->value(0).toLongLong(), r);
    }
    auto users = db.select(QStringLiteral("select S500A_001,S500A_002 from SYS500A order by S500A_001"));
    while (users->next()) {
        const qint64 user = users->value(0).toLongLong();
        AlertRecipient r = stored.value(user);
        r.user = user;
        r.userName = users->value(1).toString();
        def.recipients.append(r);
    }
    return def;
}

void saveAlertDefinition(Connection &db, AlertDefinition &def)
{
    Transaction tx(db);
    const QVariantList values{def.name.trimmed(), def.conditionText.trimmed(), def.recipientsText.trimmed(),
                              def.tables, QString(), def.message.trimmed(), def.condition};
    if (def.id) {
        QVariantList params = values;
        params.append(def.id);
        db.exec(QStringLiteral("update SYS910A set S910A_002=?,S910A_003=?,S910A_004=?,S910A_005=?,S910A_006=?,"
                               "S910A_007=?,S910A_008=? where S910A_001=?"),
                params);
    } else {
        def.id = db.insert(QStringLiteral("insert into SYS910A (S910A_002,S910A_003,S910A_004,S910A_005,S910A_006,"
                                          "S910A_007,S910A_008) values (?,?,?,?,?,?,?)"),
                           values, QStringLiteral("S910A_001"));
    }
    db.exec(QStringLiteral("delete from SYS910B where S910B_001=?"), {def.id});
    for (const AlertRecipient &r : std::as_const(def.recipients)) {
        if (!r.alert)
            continue;
        db.exec(QStringLiteral("insert into SYS910B (S910B_001,S910B_002,S910B_003,S910B_004,S910B_005,S910B_006,"
                               "S910B_007) values (?,?,?,?,?,?,?)"),
                {def.id, r.user, r.email ? 1 : 0, r.sms ? 1 : 0, r.type, r.type == 0 ? 0 : r.time, r.language});
    }
    tx.commit();
}

void deleteAlertDefinition(Connection &db, qint64 id)
{
    Transaction tx(db);
    db.exec(QStringLiteral("delete from SYS910B where S910B_001=?"), {id});
    db.exec(QStringLiteral("delete from SYS910A where S910A_001=?"), {id});
    tx.commit();
}

} // namespace ck
