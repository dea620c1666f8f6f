/*
 * Shows a DataSet as a flat Qt table: rows are the data set's shown rows, columns are a list of
 * field indexes, and values are read from the data set on demand rather than kept here. The data
 * set's paired before/after signals drive the matching begin/end calls of the model, so views
 * follow edits made elsewhere. Reads map a column to a field first, then pick the answer by role.
 * Writes go through the data set's own edit and post cycle, and views learn of the result through
 * the same signals.
 */
#include "corekit/data/DataSetModel.h"

#include "corekit/core/SessionSettings.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>

#include <vector>

namespace ck {

namespace {

// One formatter shared by the models that have none of their own. It is created on first use and
// tests false until setDefaultFormatter() fills it, so data() checks it before calling.
DataSetModel::Formatter &defaultFormatter()
{
    static DataSetModel::Formatter formatter;
    return formatter;
}

bool isNumeric(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::Float;
}

} // namespace

struct DataSetModel::Private
{
    // Not owned. The pointer turns null when the data set dies, which is why the methods test it
    // before use.
    QPointer<DataSet> ds;
    // The connections to the current data set, kept so that setDataSet() can cut exactly these
    // when it switches to another.
    QList<QMetaObject::Connection> links;
    // Field names asked for by setColumns(); empty means all fields. Kept apart from the resolved
    // list so the names can be looked up again after the fields change.
    QStringList wanted;
    // Field index for each column, valid only for the field list it was built from.
    std::vector<int> fieldOfColumn;
    Formatter formatter;
    bool editable = false;
};

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent), d(std::make_unique<Private>())
{
    setDataSet(dataSet);
}

// Defined here because unique_ptr needs the complete Private type to delete it.
DataSetModel::~DataSetModel() = default;

// The whole switch happens inside one reset, so views never see the new data set with the old
// columns. Null is allowed and leaves an empty model.
void DataSetModel::setDataSet(DataSet *dataSet)
{
    beginResetModel();
    for (const auto &c : std::as_const(d->links))
        disconnect(c);
    d->links.clear();
    d->ds = dataSet;
    if (dataSet) {
        d->links << connect(dataSet, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
        // Reopening may have changed the fields, so the columns are resolved again before the
        // reset ends and views start asking.
        d->links << connect(dataSet, &DataSet::resetDone, this, [this] {
            rebuildColumns();
            endResetModel();
        });
        d->links << connect(dataSet, &DataSet::rowsAboutToBeInserted, this,
                            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
        d->links << connect(dataSet, &DataSet::rowsInserted, this, [this] { endInsertRows(); });
        d->links << connect(dataSet, &DataSet::rowsAboutToBeRemoved, this,
                            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
        d->links << connect(dataSet, &DataSet::rowsRemoved, this, [this] { endRemoveRows(); });
        d->links << connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
            // Without columns there is no valid index to report, hence the second test.
            if (row >= 0 && !d->fieldOfColumn.empty())
                Q_EMIT dataChanged(index(row, 0), index(row, int(d->fieldOfColumn.size()) - 1));
        });
        d->links << connect(dataSet, &DataSet::fieldChanged, this, [this](int field) {
            // The loop runs on after a match because setColumns() may name a field twice, giving
            // it two columns.
            for (int c = 0; c < int(d->fieldOfColumn.size()); ++c) {
                if (d->fieldOfColumn[size_t(c)] != field)
                    continue;
                Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
                if (rowCount() > 0)
                    Q_EMIT dataChanged(index(0, c), index(rowCount() - 1, c));
            }
        });
        d->links << connect(dataSet, &QObject::destroyed, this, [this] {
            // The data set is half gone already: forget it before anyone asks.
            d->ds = nullptr;
            beginResetModel();
            d->links.clear();
            d->fieldOfColumn.clear();
            endResetModel();
        });
    }
    rebuildColumns();
    endResetModel();
}

DataSet *DataSetModel::dataSet() const
{
    return d->ds;
}

void DataSetModel::setColumns(const QStringList &fields)
{
    beginResetModel();
    d->wanted = fields;
    rebuildColumns();
    endResetModel();
}

// Gives the names that were found, spelled as the data set has them: "fno" asked for comes back as
// "FNo".
QStringList DataSetModel::columns() const
{
    QStringList out;
    if (!d->ds)
        return out;
    for (int f : d->fieldOfColumn)
        out << d->ds->field(f).name;
    return out;
}

// Call only between beginResetModel() and endResetModel(), since the column count may change.
// Unknown names are skipped and later columns move up: with fields FNo, FName, FTotal and wanted
// FTotal, FX, FNo the result is {2, 0}.
void DataSetModel::rebuildColumns()
{
    d->fieldOfColumn.clear();
    if (!d->ds)
        return;
    if (d->wanted.isEmpty()) {
        for (int f = 0; f < d->ds->fieldCount(); ++f)
            d->fieldOfColumn.push_back(f);
        return;
    }
    for (const QString &name : std::as_const(d->wanted)) {
        const int f = d->ds->fieldIndex(name);
        if (f >= 0)
            d->fieldOfColumn.push_back(f);
    }
}

int DataSetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < int(d->fieldOfColumn.size()) ? d->fieldOfColumn[size_t(column)] : -1;
}

// The first column showing the field. An unknown name gives -1 from fieldIndex(), which no column
// holds, so the result is -1 as well.
int DataSetModel::columnOfField(const QString &field) const
{
    if (!d->ds)
        return -1;
    const int f = d->ds->fieldIndex(field);
    for (int c = 0; c < int(d->fieldOfColumn.size()); ++c)
        if (d->fieldOfColumn[size_t(c)] == f)
            return c;
    return -1;
}

void DataSetModel::setFormatter(Formatter formatter)
{
    d->formatter = std::move(formatter);
    // Only the display text depends on the formatter, so views are told of that role alone. An
    // empty formatter brings back the default one.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void DataSetModel::setDefaultFormatter(Formatter formatter)
{
    defaultFormatter() = std::move(formatter);
}

// The fallback when no formatter is set; it does not apply the field's displayFormat. NULL gives
// an empty text.
QString DataSetModel::plainText(const QVariant &value, const FieldDef &field)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight counts as no time: a DateTime field at 00:00 shows the date
        // alone, at 14:30 both.
        if (field.type == FieldType::Date || dt.time() == QTime(0, 0))
            return dt.toString(displayDatePattern());
        return dt.toString(displayDateTimePattern());
    }
    case QMetaType::QDate:
        return value.toDate().toString(displayDatePattern());
    case QMetaType::Double:
        // 15 significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3, not
        // 0.30000000000000004.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Binary content has no readable text, so the cell stays blank.
    case QMetaType::QByteArray:
        return QString();
    default:
        return value.toString();
    }
}

void DataSetModel::setEditable(bool editable)
{
    d->editable = editable;
}

bool DataSetModel::isEditable() const
{
    return d->editable;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !d->ds)
        return 0;
    return d->ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !d->ds)
        return 0;
    return int(d->fieldOfColumn.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !d->ds)
        return QVariant();
    const int f = fieldOfColumn(index.column());
    // Guards against an index kept from before rows went away.
    if (f < 0 || index.row() >= d->ds->recordCount())
        return QVariant();
    const FieldDef &def = d->ds->field(f);
    switch (role) {
    case Qt::DisplayRole: {
        if (def.type == FieldType::Boolean)
            return QVariant();     // shown as a check box
        const QVariant v = d->ds->value(index.row(), f);
        // The model's own formatter wins over the shared one, and plainText() comes last.
        // Formatters receive NULL values too.
        if (d->formatter)
            return d->formatter(v, def);
        if (defaultFormatter())
            return defaultFormatter()(v, def);
        return plainText(v, def);
    }
    case Qt::EditRole:
    case RawValueRole:
        // Unformatted, so an editor starts from the stored value and not from its display text.
        return d->ds->value(index.row(), f);
    case Qt::CheckStateRole:
        if (def.type != FieldType::Boolean)
            return QVariant();
        // A NULL shows as unchecked; IsNullRole tells it apart from false.
        return d->ds->value(index.row(), f).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return isNumeric(def.type) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case FieldNameRole:
        return def.name;
    case FieldTypeRole:
        return int(def.type);
    case DisplayFormatRole:
        return def.displayFormat;
    case FieldVisibleRole:
        return def.visible;
    case BookmarkRole:
        return d->ds->bookmarkOfRow(index.row());
    case IsNullRole:
        return !d->ds->value(index.row(), f).isValid();
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !d->ds)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int f = fieldOfColumn(section);
    if (f < 0)
        return QVariant();
    const FieldDef &def = d->ds->field(f);
    switch (role) {
    case Qt::DisplayRole:
        return def.label();
    case FieldNameRole:
        return def.name;
    case FieldTypeRole:
        return int(def.type);
    case DisplayFormatRole:
        return def.displayFormat;
    case FieldVisibleRole:
        return def.visible;
    case Qt::TextAlignmentRole:
        return isNumeric(def.type) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return QVariant();
    }
}

// Also the gate for setData(). Booleans are checkable but not editable, so they are toggled in
// place without a text editor.
Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags out = QAbstractTableModel::flags(index);
    if (!index.isValid() || !d->ds || !d->editable)
        return out;
    const int f = fieldOfColumn(index.column());
    if (f < 0)
        return out;
    const FieldDef &def = d->ds->field(f);
    if (def.readOnly || def.calculated)
        return out;
    if (def.type == FieldType::Boolean)
        return out | Qt::ItemIsUserCheckable;
    return out | Qt::ItemIsEditable;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !d->ds || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int f = fieldOfColumn(index.column());
    QVariant v = value;
    // Only a full check counts as true; a partial one becomes false.
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    DataSet &ds = *d->ds;
    try {
        // edit() works on the current row, so the move comes first. It also posts an edit pending
        // elsewhere, which can itself throw DbError.
        ds.setRow(index.row());
        ds.edit();
        // A value that does not convert becomes NULL: "abc" in an Integer field empties it, and if
        // the field is required, post() throws and the write fails.
        ds.setValue(f, v);
        ds.post();
    } catch (const DbError &error) {
        // The grid keeps the row as the database holds it.
        ds.cancel();
        Q_EMIT writeFailed(error);
        return false;
    }
    return true;
}

} // namespace ck
