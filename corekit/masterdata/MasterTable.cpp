/*
 * Turns the declaration of a master table into SQL and decides whether a record may be saved or
 * deleted. validateMasterTable has to accept a declaration first, because the later functions put
 * its table and column names into statements as they are and bind just the values. masterKeyFields
 * and keyParts bring a single id and a key of several columns into the same list form, so one set
 * of checks serves both. Problems with user data come back as the first FieldProblem found, while
 * mistakes in a declaration throw. Saving a changed key also goes through the delete check, since
 * the old key disappears either way.
 */
#include "corekit/masterdata/MasterTable.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/data/Rights.h"

#include <algorithm>
#include <stdexcept>

namespace ck {

namespace {

// Names cannot be bound as parameters, so each one that ends up in a statement has to pass here.
// The exception is a logic_error because the names come from code, not from a user.
void requireName(const QString &name, const char *what)
{
    if (!Dialect::isIdentifier(name))
        throw std::logic_error(std::string("master table: bad ") + what + ": " + name.toStdString());
}

// Splits "S100_004, S100_002" into two trimmed names, so that each can be checked by itself. An
// empty orderBy gives an empty list, and the select then has no order.
QStringList orderFields(const MasterTable &t)
{
    QStringList out;
    for (const QString &part : t.orderBy.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.append(part.trimmed());
    return out;
}

// QVariantMap looks keys up case-sensitively, so the map is scanned instead. A field that is
// missing gives an invalid value, not an error.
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
    if (t.className.isEmpty() || t.programCode.isEmpty())
        throw std::logic_error("master table: class name and program code are needed");
    // The two sides are equal when both keys are missing or both are given, so this one comparison
    // catches both mistakes.
    if (t.keyField.isEmpty() == t.keyFields.isEmpty())
        throw std::logic_error("master table: give either an id or key fields: " + t.table.toStdString());
    if (!t.keyField.isEmpty())
        requireName(t.keyField, "key field");
    auto isField = [&t](const QString &name) {
        return std::any_of(t.fields.cbegin(), t.fields.cend(), [&name](const MasterField &f) {
            return f.field.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    // Without an id the user types the key, so each key column must also be a declared field;
    // otherwise the save check would find no value for it.
    for (const QString &k : t.keyFields) {
        requireName(k, "key field");
        if (!isField(k))
            throw std::logic_error("master table: key field is not a field: " + k.toStdString());
    }
    for (const QString &f : orderFields(t))
        requireName(f, "order field");
    for (const MasterField &f : t.fields) {
        requireName(f.field, "field");
        // Either source of choices is enough: a statement, or a list of text ids for fixed
        // choices.
        if (f.kind == MasterField::Lookup && f.lookupSql.trimmed().isEmpty() && f.choiceTextIds.isEmpty())
            throw std::logic_error("master table: lookup without statement: " + f.field.toStdString());
        if (!f.notBefore.isEmpty() && !isField(f.notBefore))
            throw std::logic_error("master table: date bound is not a field: " + f.notBefore.toStdString());
    }
    for (const MasterReference &r : t.references) {
        requireName(r.table, "reference table");
        const QStringList columns = r.columns.isEmpty() ? QStringList{r.column} : r.columns;
        // The key's values are bound one to one to these columns, so the counts must agree. ORD153
        // has a key of three columns, and each of its references lists three. A table with an id
        // needs exactly one, taken from .column when .columns is empty.
        if (columns.size() != masterKeyFields(t).size())
            throw std::logic_error("master table: reference does not fit the key: " + r.table.toStdString());
        for (const QString &c : columns)
            requireName(c, "reference column");
    }
}

// For a table T with orderBy "A, B" and no department field this gives "select * from T order by
// A,B".
SqlFragment masterSelectQuery(const MasterTable &t)
{
    SqlFragment q{QStringLiteral("select * from ") + t.table, {}};
    if (!t.departmentField.isEmpty())
        q.append({QStringLiteral("where"), {}}).append(departmentScope(t.departmentField));
    // The order goes on last, since SQL wants it after the where clause that the department scope
    // may have added.
    const QStringList order = orderFields(t);
    if (!order.isEmpty())
        q.sql += QStringLiteral(" order by ") + order.join(QLatin1Char(','));
    return q;
}

QStringList masterKeyFields(const MasterTable &t)
{
    return t.keyFields.isEmpty() ? QStringList{t.keyField} : t.keyFields;
}

namespace {

bool isKeyField(const MasterTable &t, const QString &field)
{
    return masterKeyFields(t).contains(field, Qt::CaseInsensitive);
}

// The parts of a row's key, in key order; empty for a new row.
QVariantList keyParts(const QVariant &key)
{
    if (!key.isValid() || key.isNull())
        return {};
    // A single id is wrapped in a list of one, so callers can count and bind the parts without
    // asking which kind of key the table has.
    return key.typeId() == QMetaType::QVariantList ? key.toList() : QVariantList{key};
}

QVariant trimmedValue(const QVariantMap &values, const QString &field)
{
    const QVariant v = valueOf(values, field);
    // Just texts are trimmed. Numbers and dates keep their type, so they are bound as what they
    // are and not as strings.
    return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
}

// "A=? and B=?" over `columns`.
QString matchAll(const QStringList &columns)
{
    QStringList parts;
    for (const QString &c : columns)
        parts << c + QStringLiteral("=?");
    return parts.join(QStringLiteral(" and "));
}

} // namespace

// The checks that need no database come first, and the first failure ends the work. `values` holds
// what is about to be written, while `key` is the key the row has now, before the edit; the two
// differ when a typed key is changed.
std::optional<FieldProblem> checkMasterRecord(Connection &connection, const MasterTable &t, const QVariantMap &values,
                                              const QVariant &key)
{
    // Key fields count as required even when the declaration does not say so, as with O151_001 and
    // O151_002 in TOrd151_01Form.
    for (const MasterField &f : t.fields)
        if ((f.required || isKeyField(t, f.field)) && isEmptyValue(valueOf(values, f.field)))
            return FieldProblem{f.field, QStringLiteral("CKU10003001")};
    for (const MasterField &f : t.fields) {
        if (f.notBefore.isEmpty())
            continue;
        const QVariant end = valueOf(values, f.field);
        const QVariant start = valueOf(values, f.notBefore);
        // Equal dates pass, and the bound applies just when both are filled in. With O153_006 at
        // 10 March, O153_007 may be 10 March or empty, but not 9 March.
        if (!isEmptyValue(end) && !isEmptyValue(start) && end.toDateTime() < start.toDateTime())
            return FieldProblem{f.field, QStringLiteral("UMS10000320")};
    }

    const QStringList keys = masterKeyFields(t);
    const QVariantList own = keyParts(key);
    // Leaves the row itself out of a search of the table.
    auto notOwnRow = [&](QString &sql, QVariantList &params) {
        // A new row has no stored self to leave out, so the search covers the whole table.
        if (own.isEmpty())
            return;
        // A key of several columns is excluded as a whole. Testing each column with <> would also
        // drop rows that share just one part: for own key (5,'A') the row (5,'B') must stay in the
        // search.
        sql += own.size() == 1 ? QStringLiteral(" and %1<>?").arg(keys.first())
                               : QStringLiteral(" and not (%1)").arg(matchAll(keys));
        // The key values go after those already in the list because their placeholders stand at
        // the end of the statement.
        params += own;
    };
    for (const MasterField &f : t.fields) {
        if (!f.unique)
            continue;
        const QVariant v = trimmedValue(values, f.field);
        // An optional unique field may be left empty in several rows, so emptiness is not searched
        // for.
        if (isEmptyValue(v))
            continue;
        QString sql = QStringLiteral("select 1 from %1 where %2=?").arg(t.table, f.field);
        QVariantList params{v};
        notOwnRow(sql, params);
        if (connection.exists(sql, params))
            return FieldProblem{f.field, QStringLiteral("CKU10003002")};
    }
    // A table with an id is done here. Its key is not typed, so it can neither clash nor change,
    // and other rows are unaffected by edits to the visible fields.
    if (t.keyFields.isEmpty())
        return std::nullopt;

    QVariantList typed;
    for (const QString &k : keys)
        typed << trimmedValue(values, k);
    // Looks for another row that already has the typed combination. When (5,'A') becomes (5,'B'),
    // it asks for a row matching (5,'B') and not matching (5,'A').
    QString sql = QStringLiteral("select 1 from %1 where %2").arg(t.table, matchAll(keys));
    QVariantList params = typed;
    notOwnRow(sql, params);
    if (connection.exists(sql, params))
        return FieldProblem{keys.join(QLatin1Char(',')), QStringLiteral("CKU10003005")};
    bool keyChanged = false;
    // For a new row `own` is empty, the loop does not run and the key counts as unchanged.
    for (int i = 0; i < own.size() && i < typed.size(); ++i)
        keyChanged = keyChanged || !(own.at(i) == typed.at(i));
    // Rows elsewhere store the old key, so changing it would cut them loose just as a delete
    // would. The delete check is therefore asked about `key`, the old one, and only whether it
    // objects matters: the user gets CKU10003006 in place of the delete message.
    if (keyChanged && checkMasterDelete(connection, t, key))
        return FieldProblem{keys.join(QLatin1Char(',')), QStringLiteral("CKU10003006")};
    return std::nullopt;
}

// References are searched in declaration order and the first hit decides the message, so their
// order in the table matters when a row is used in several places. A table that declares none lets
// each delete through.
std::optional<FieldProblem> checkMasterDelete(Connection &connection, const MasterTable &t, const QVariant &key)
{
    const QVariantList parts = keyParts(key);
    for (const MasterReference &r : t.references) {
        const QStringList columns = r.columns.isEmpty() ? QStringList{r.column} : r.columns;
        // The parts are bound by position, so a reference's columns must follow the order of the
        // key. For ORD153 and SER500 that pairs O153_001 with S500_017, O153_002 with S500_018 and
        // O153_003 with S500_019; swapping two would search for the wrong row without any error.
        if (connection.exists(QStringLiteral("select 1 from %1 where %2").arg(r.table, matchAll(columns)), parts))
            return FieldProblem{r.table + QLatin1Char('.') + columns.join(QLatin1Char(',')),
                                r.textId.isEmpty() ? QStringLiteral("CKU10003003") : r.textId};
    }
    return std::nullopt;
}

} // namespace ck
