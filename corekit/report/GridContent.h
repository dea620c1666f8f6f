// What a grid shows, taken out of the grid for printing and export: the
// visible columns in their visual order with captions, widths, formats and
// footer texts, and the rows with their values and shown texts.
//
// Any grid can hand itself over: gridContent(view) reads a QTableView or
// QTreeView with its model (captions from the header, widths from the view,
// values from ck::RawValueRole when the model gives it, formats from
// ck::DisplayFormatRole, field types from ck::FieldTypeRole and field names
// from ck::FieldNameRole); the browse grid adds its footer texts.
#pragma once

#include "corekit/base/DbTypes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class QAbstractItemView;

namespace ck {

class DataSet;

struct GridContentColumn
{
    QString field;                 // the data field; may be empty
    QString caption;
    int width = 80;                // screen pixels
    Qt::Alignment alignment = Qt::AlignLeft;
    QString format;                // number format (ck::formatFloat) or date pattern
    FieldType type = FieldType::Unknown;
    QString footer;                // footer text as the grid draws it
};

struct GridContent
{
    QString title;
    QList<GridContentColumn> columns;
    QList<QVariantList> values;    // per row, one typed value per column
    QList<QStringList> texts;      // per row, the text each cell shows

    int rowCount() const { return int(texts.size()); }
    bool hasFooters() const;
};

// The content of a table or tree view (a tree gives its expanded rows in
// order, indented). `footers` are given in column order of the model.
GridContent gridContent(const QAbstractItemView *view, const QString &title = QString(),
                        const QStringList &footers = {});
// The visible fields of a data set (or `fields`, in that order), texts
// formatted with the fields' display formats.
GridContent gridContent(const DataSet &dataSet, const QString &title = QString(),
                        const QStringList &fields = {});

// Formats a value for print and export the way grids show it.
QString gridValueText(const QVariant &value, const QString &format);

} // namespace ck
