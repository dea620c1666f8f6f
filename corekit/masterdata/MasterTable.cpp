#include "corekit/masterdata/MasterTable.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"

#include <stdexcept>

namespace ck {

namespace {

void requireName(const QString &name, const char *what)
{
    if (!Dialect::isIdentifier(name))
        throw std::logic_error(std::string("master table: bad ") + what + ": " + name.toStdString());
}

QStringList orderFields(const MasterTable &t)
{
    QStringList out;
    for (const QString &part : t.orderBy.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.append(part.trimmed());
    return out;
}

QVariant valueOf(const QVariantMap &values, const QString &field)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value();
    return QVariant();
}

} // namespace

void validateMasterTable(const MasterTable &t)
{
    requireName(t.table, "table");
    requireName(t.keyField, "key field");
    if (t.className.isEmpty() || t.programCode.isEmpty())
        throw std::logic_error("master table: class name and program code are needed");
    for (const QString &f : orderFields(t))
        requireName(f, "order field");
    for (const MasterField &f : t.fields) {
        requireName(f.field, "field");
        if (f.kind == MasterField::Lookup && f.lookupSql.trimmed().isEmpty())
            throw std::logic_error("master table: lookup without statement: " + f.field.toStdString());
    }
    for (const MasterReference &r : t.references) {
        requireName(r.table, "reference table");
        requireName(r.column, "reference column");
    }
}

QString masterSelectSql(const MasterTable &t)
{
    QString sql = QStringLiteral("select * from ") + t.table;
    const QStringList order = orderFields(t);
    if (!order.isEmpty())
        sql += QStringLiteral(" order by ") + order.join(QLatin1Char(','));
    return sql;
}

std::optional<FieldProblem> checkMasterRecord(Connection &connection, const MasterTable &t, const QVariantMap &values,
                                              const QVariant &key)
{
    for (const MasterField &f : t.fields)
        if (f.required && isEmptyValue(valueOf(values, f.field)))
            return FieldProblem{f.field, QStringLiteral("CKU10003001")};
    for (const MasterField &f : t.fields) {
        if (!f.unique)
            continue;
        QVariant v = valueOf(values, f.field);
        if (isEmptyValue(v))
            continue;
        if (v.typeId() == QMetaType::QString)
            v = v.toString().trimmed();
        QString sql = QStringLiteral("select 1 from %1 where %2=?").arg(t.table, f.field);
        QVariantList params{v};
        if (key.isValid() && !key.isNull()) {
            sql += QStringLiteral(" and %1<>?").arg(t.keyField);
            params.append(key);
        }
        if (connection.exists(sql, params))
            return FieldProblem{f.field, QStringLiteral("CKU10003002")};
    }
    return std::nullopt;
}

std::optional<FieldProblem> checkMasterDelete(Connection &connection, const MasterTable &t, const QVariant &key)
{
    for (const MasterReference &r : t.references) {
        if (connection.exists(QStringLiteral("select 1 from %1 where %2=?").arg(r.table, r.column), {key}))
            return FieldProblem{r.table + QLatin1Char('.') + r.column,
                                r.textId.isEmpty() ? QStringLiteral("CKU10003003") : r.textId};
    }
    return std::nullopt;
}

} // namespace ck
