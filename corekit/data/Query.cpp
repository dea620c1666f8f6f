#include "corekit/data/Query.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DecimalColumns.h"
#include "corekit/base/DbError.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/Money.h"

#include <QtCore/QScopeGuard>

#include <vector>

namespace ck {

struct Query::Private
{
    Connection *connection = nullptr;
    QString sql;
    QVariantList params;
    QList<FieldDef> declared;

    QString table;
    QStringList declaredKeys;
    QString declaredAutoIncrement;

    // What the update table offers the current fields; worked out on the
    // first write after each open.
    bool mapped = false;
    QString autoColumn;
    int autoField = -1;
    std::vector<int> keyFields;
    std::vector<int> writable;
    QStringList columnOfField;    // the table's spelling, empty when not a column
    std::vector<int> placesOfField;   // decimals of the column (-1: kept as it is)

    // Works out what the update table offers the fields, once after each open.
    void map(Query &q);
    // The value written for field `f`: a decimal column's value rounded as
    // the connection rounds it, so the row shows what the table holds.
    QVariant written(int f, const QVariant &value) const;
};

namespace {

FieldType typeOfValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return FieldType::Integer;
    case QMetaType::Double:
        return FieldType::Float;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::QString:
        // An expression over a date-time column (max(), coalesce(), ...)
        // has no declared type on SQLite, only its stored text.
        return Dialect::isDateTimeText(v.toString()) ? FieldType::DateTime : FieldType::String;
    default:
        return FieldType::Unknown;
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na == nb;
    if (a.typeId() == b.typeId())
        return a == b;
    // A date-time read from the database is kept as its stored text.
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
        auto text = [](const QVariant &v) {
            return v.typeId() == QMetaType::QDateTime ? Dialect::dateTimeText(v.toDateTime())
                                                      : Dialect::dateTimeText(Dialect::parseDateTime(v.toString()));
        };
        return text(a) == text(b);
    }
    return false;
}

} // namespace

Query::Query(Connection *connection, QObject *parent) : DataSet(parent), d(std::make_unique<Private>())
{
    d->connection = connection;
}

Query::~Query() = default;

void Query::setConnection(Connection *connection)
{
    d->connection = connection;
}

Connection *Query::connection() const
{
    return d->connection;
}

void Query::setSQL(const QString &sql)
{
    d->sql = sql;
}

QString Query::sql() const
{
    return d->sql;
}

void Query::setParams(const QVariantList &params)
{
    d->params = params;
}

void Query::addParam(const QVariant &value)
{
    d->params << value;
}

QVariantList Query::params() const
{
    return d->params;
}

void Query::clearParams()
{
    d->params.clear();
}

void Query::open(const QString &sql, const QVariantList &params)
{
    d->sql = sql;
    d->params = params;
    open();
}

void Query::open()
{
    if (!d->connection)
        throw DbError::fromTextId(QStringLiteral("CKD00001002"), {QString()}, d->sql, d->params);
    close();
    d->mapped = false;

    auto cursor = d->connection->select(d->sql, d->params);
    const int columns = cursor->columnCount();

    QList<FieldDef> defs;
    defs.reserve(columns + d->declared.size());
    for (int i = 0; i < columns; ++i) {
        FieldDef def;
        def.name = cursor->columnNames().at(i);
        def.type = cursor->columnType(i);
        def.amount = cursor->columnIsAmount(i);
        defs << def;
    }
    auto declaredFor = [&](const QString &name) -> const FieldDef * {
        for (const FieldDef &f : std::as_const(d->declared))
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    };
    for (FieldDef &def : defs) {
        if (const FieldDef *decl = declaredFor(def.name)) {
            def.displayLabel = decl->displayLabel;
            def.displayFormat = decl->displayFormat;
            def.visible = decl->visible;
            def.readOnly = decl->readOnly;
            def.required = decl->required;
            def.size = decl->size;
            def.amount = def.amount || decl->amount;
            if (def.type == FieldType::Unknown)
                def.type = decl->type;
        }
    }
    for (const FieldDef &decl : std::as_const(d->declared)) {
        if (!decl.calculated)
            continue;
        bool present = false;
        for (const FieldDef &def : std::as_const(defs))
            present = present || def.name.compare(decl.name, Qt::CaseInsensitive) == 0;
        if (!present)
            defs << decl;
    }
    const int fieldTotal = int(defs.size());

    std::vector<QVariant> row(size_t(std::max(fieldTotal, 1)));
    const bool any = cursor->next();
    if (any) {
        cursor->readRow(row.data());
        for (int i = 0; i < columns; ++i)
            if (defs[i].type == FieldType::Unknown)
                defs[i].type = typeOfValue(row[size_t(i)]);
    }

    disableControls();
    auto enable = qScopeGuard([this] { enableControls(); });
    setResultFields(defs);
    openEmpty();
    if (cursor->sizeHint() > 0)
        reserve(cursor->sizeHint());
    try {
        if (any) {
            appendRaw(row.data());
            while (cursor->next()) {
                cursor->readRow(row.data());
                appendRaw(row.data());
            }
        }
        cursor.reset();
        // The result and the fill's lookups are gone; a large fill leaves
        // their memory free in the heap.
        releaseFreedMemory();
        recalculate();
    } catch (...) {
        close();
        throw;
    }
    first();
}

void Query::requery()
{
    QVariantList keyValues;
    QStringList keyNames;
    const int oldRow = row();
    if (row() >= 0) {
        for (const QString &k : std::as_const(d->declaredKeys)) {
            if (fieldIndex(k) < 0)
                break;
            keyNames << k;
            keyValues << value(k);
        }
    }
    open();
    if (!keyNames.isEmpty() && keyNames.size() == d->declaredKeys.size() && locate(keyNames, keyValues))
        return;
    if (oldRow >= 0)
        setRow(oldRow);
}

int Query::execSQL()
{
    if (!d->connection)
        throw DbError::fromTextId(QStringLiteral("CKD00001002"), {QString()}, d->sql, d->params);
    return d->connection->exec(d->sql, d->params);
}

int Query::execSQL(const QString &sql, const QVariantList &params)
{
    d->sql = sql;
    d->params = params;
    return execSQL();
}

void Query::declareField(const FieldDef &def)
{
    bool replaced = false;
    for (FieldDef &f : d->declared) {
        if (f.name.compare(def.name, Qt::CaseInsensitive) == 0) {
            f = def;
            replaced = true;
        }
    }
    if (!replaced)
        d->declared << def;
    // Applies at once to an open result column of that name.
    if (isActive() && hasField(def.name) && !def.calculated) {
        setDisplayLabel(def.name, def.displayLabel);
        setDisplayFormat(def.name, def.displayFormat);
        setFieldVisible(def.name, def.visible);
        setFieldReadOnly(def.name, def.readOnly);
        setFieldRequired(def.name, def.required);
    }
}

void Query::clearDeclaredFields()
{
    d->declared.clear();
}

void Query::setUpdateTable(const QString &table, const QStringList &keyFields, const QString &autoIncrement)
{
    if (!table.isEmpty() && !Dialect::isIdentifier(table))
        throw DbError::fromTextId(QStringLiteral("CKD00001008"), {table});
    d->table = table;
    d->declaredKeys = keyFields;
    d->declaredAutoIncrement = autoIncrement;
    d->mapped = false;
}

QString Query::updateTable() const
{
    return d->table;
}

QStringList Query::keyFields() const
{
    return d->declaredKeys;
}

namespace {

// Looks up `name` in `list` without regard to case; -1 when missing.
int indexIgnoringCase(const QStringList &list, const QString &name)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// Works out which fields are columns of the update table and which are keys.
static void mapToTable(Query &q, Connection &connection, const QString &table, QStringList &keys,
                       QString &autoColumn, int &autoField, std::vector<int> &keyFields,
                       std::vector<int> &writable, QStringList &columnOfField)
{
    const TableInfo info = connection.tableInfo(table);
    if (!info.exists)
        throw DbError::fromTextId(QStringLiteral("CKD00001011"), {table});
    if (keys.isEmpty())
        keys = info.primaryKey;
    if (keys.isEmpty())
        throw DbError::fromTextId(QStringLiteral("CKD00001016"), {table});
    if (autoColumn.isEmpty())
        autoColumn = info.autoIncrement;

    columnOfField.clear();
    writable.clear();
    keyFields.clear();
    for (int f = 0; f < q.fieldCount(); ++f) {
        const FieldDef &def = q.field(f);
        const int column = def.calculated ? -1 : indexIgnoringCase(info.columns, def.name);
        columnOfField << (column >= 0 ? info.columns.at(column) : QString());
        if (column >= 0)
            writable.push_back(f);
    }
    for (const QString &k : std::as_const(keys)) {
        const int f = q.fieldIndex(k);
        if (f < 0 || columnOfField.at(f).isEmpty())
            throw DbError::fromTextId(QStringLiteral("CKD00001016"), {table});
        keyFields.push_back(f);
    }
    autoField = autoColumn.isEmpty() ? -1 : q.fieldIndex(autoColumn);
    if (autoField >= 0 && columnOfField.at(autoField).isEmpty())
        autoField = -1;
}

void Query::Private::map(Query &q)
{
    if (mapped)
        return;
    QStringList keys = declaredKeys;
    autoColumn = declaredAutoIncrement;
    mapToTable(q, *connection, table, keys, autoColumn, autoField, keyFields, writable, columnOfField);
    declaredKeys = keys;
    placesOfField.assign(size_t(columnOfField.size()), -1);
    for (int f : writable)
        placesOfField[size_t(f)] = DecimalColumns::find(table, columnOfField.at(f)).places;
    mapped = true;
}

QVariant Query::Private::written(int f, const QVariant &value) const
{
    const int places = placesOfField[size_t(f)];
    if (places < 0 || value.typeId() != QMetaType::Double)
        return value;
    return roundToPlaces(value.toDouble(), places);
}

void Query::writeRecord(Bookmark record, bool inserted, const QVariantList &original)
{
    if (d->table.isEmpty())
        return;
    if (!d->connection)
        throw DbError::fromTextId(QStringLiteral("CKD00001002"), {QString()});
    d->map(*this);

    // Rounded values go back into the row once the table holds them.
    std::vector<std::pair<int, QVariant>> rounded;
    auto writtenValue = [&](int f) {
        const QVariant &stored = storedValue(record, f);
        QVariant v = d->written(f, stored);
        if (!sameValue(v, stored))
            rounded.emplace_back(f, v);
        return v;
    };
    auto keepRounded = [&] {
        for (const auto &[f, v] : rounded)
            setStoredValue(record, f, v);
    };

    if (inserted) {
        QStringList names, holders;
        QVariantList values;
        for (int f : d->writable) {
            const QVariant v = writtenValue(f);
            if (!v.isValid() || v.isNull())
                continue;     // the column's default applies
            names << d->columnOfField.at(f);
            holders << QStringLiteral("?");
            values << v;
        }
        QString sql = QStringLiteral("insert into ") + d->table;
        if (names.isEmpty())
            sql += QStringLiteral(" default values");
        else
            sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                + holders.join(QStringLiteral(", ")) + QLatin1Char(')');
        const bool readBack = d->autoField >= 0 && storedValue(record, d->autoField).isNull();
        if (readBack)
            setStoredValue(record, d->autoField, d->connection->insert(sql, values, d->columnOfField.at(d->autoField)));
        else
            d->connection->exec(sql, values);
        keepRounded();
        return;
    }

    QStringList sets;
    QVariantList values;
    for (int f : d->writable) {
        const QVariant now = writtenValue(f);
        if (f < original.size() && sameValue(now, original.at(f)))
            continue;
        sets << d->columnOfField.at(f) + QStringLiteral(" = ?");
        values << now;
    }
    if (sets.isEmpty()) {
        keepRounded();
        return;
    }
    QStringList where;
    for (int f : d->keyFields) {
        where << d->columnOfField.at(f) + QStringLiteral(" = ?");
        values << (f < original.size() ? original.at(f) : storedValue(record, f));
    }
    const QString sql = QStringLiteral("update ") + d->table + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
        + QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    if (d->connection->exec(sql, values) == 0)
        throw DbError::fromTextId(QStringLiteral("CKD00001003"), {}, sql, values);
    keepRounded();
}

void Query::writeDelete(Bookmark record)
{
    if (d->table.isEmpty())
        return;
    if (!d->connection)
        throw DbError::fromTextId(QStringLiteral("CKD00001002"), {QString()});
    d->map(*this);
    QStringList where;
    QVariantList values;
    for (int f : d->keyFields) {
        where << d->columnOfField.at(f) + QStringLiteral(" = ?");
        values << storedValue(record, f);
    }
    const QString sql = QStringLiteral("delete from ") + d->table + QStringLiteral(" where ")
        + where.join(QStringLiteral(" and "));
    if (d->connection->exec(sql, values) == 0)
        throw DbError::fromTextId(QStringLiteral("CKD00001003"), {}, sql, values);
}

} // namespace ck
