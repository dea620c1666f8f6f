// A table model over a ck::DataSet: one column per field (or per field of
// setColumns()), one row per shown row. It follows the data set's
// notifications, so grids refresh on inserts, deletes, edits and resets.
// Views ask by role, never by column number (FieldNameRole gives the field).
//
// Display text: the installed formatter (the session's format engine sets a
// process-wide one), or a plain text per type. setData() edits the row and
// posts it; a refused post is cancelled, reported by writeFailed() and
// setData() returns false.
#pragma once

#include "corekit/base/DbError.h"
#include "corekit/data/DataSet.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>

namespace ck {

enum DataRole {
    FieldNameRole = Qt::UserRole + 1,   // cells and headers: the field name
    RawValueRole,                       // the typed value, unformatted
    FieldTypeRole,                      // int(ck::FieldType)
    DisplayFormatRole,                  // the field's display format
    FieldVisibleRole,                   // headers: the field's visible flag
    BookmarkRole,                       // cells: the record's bookmark
    IsNullRole,                         // cells: the value is NULL
};

class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Text of a value for display, given its field.
    using Formatter = std::function<QString(const QVariant &value, const FieldDef &field)>;

    explicit DataSetModel(DataSet *dataSet = nullptr, QObject *parent = nullptr);
    ~DataSetModel() override;

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const;

    // Shows these fields in this order; empty shows every field.
    void setColumns(const QStringList &fields);
    QStringList columns() const;
    // Field index of a column, -1 when none; column of a field, -1 when not shown.
    int fieldOfColumn(int column) const;
    int columnOfField(const QString &field) const;

    void setFormatter(Formatter formatter);
    // Used by models without a formatter of their own.
    static void setDefaultFormatter(Formatter formatter);
    // The plain text: dates in the session's date pattern (displayDatePattern),
    // date-times with the time of day (left out at midnight), numbers in C
    // locale without grouping.
    static QString plainText(const QVariant &value, const FieldDef &field);

    // Cells are editable (unless the field is read-only or calculated).
    void setEditable(bool editable);
    bool isEditable() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void writeFailed(const ck::DbError &error);

private:
    void rebuildColumns();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ck
