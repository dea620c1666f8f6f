// What a grid shows, taken out of the grid for printing and export: the
// visible columns in their visual order with captions, widths, formats and
// footer texts, and the rows with their values and shown texts.
//
// Any grid can hand itself over: gridContent(view) reads a QTableView or
// QTreeView with its model (captions from the header, widths from the view,
// values from ck::RawValueRole when the model gives it, formats from
// ck::DisplayFormatRole, field types from ck::FieldTypeRole and field names
// from ck::FieldNameRole); the browse grid adds its footer texts. A view
// inside a ck::BrowseGrid or ck::TreeList with bands brings the band row:
// one band cell per run of adjacent shown columns of the same band, as the
// grid draws it.
#pragma once

#include "corekit/base/DbTypes.h"
#include "corekit/report/ReportTemplate.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class QAbstractItemView;

namespace ck {

class DataSet;
class TreeList;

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
    QList<ColumnBand> bands;       // the band row, in column order; empty: none
    QList<int> levels;             // per row, its depth in a tree; empty: flat

    int rowCount() const { return int(texts.size()); }
    bool hasFooters() const;
    bool hasBands() const { return !bands.isEmpty(); }
    int level(int row) const { return levels.value(row, 0); }
};

// The content of a table or tree view (a tree gives its expanded rows in
// order, indented). `footers` are given in column order of the model.
GridContent gridContent(const QAbstractItemView *view, const QString &title = QString(),
                        const QStringList &footers = {});
// The columns and band row of a view without its rows.
GridContent gridLayout(const QAbstractItemView *view);
// Every node of a tree list, collapsed or not, in tree order with its level
// (texts not indented), and the tree's footer texts.
GridContent treeContent(const TreeList &tree, const QString &title = QString());
// The visible fields of a data set (or `fields`, in that order), texts
// formatted with the fields' display formats. `bands` (a grid's bands) give
// the band row over these columns: a band covers only the columns listed
// here and is left out when it covers none.
GridContent gridContent(const DataSet &dataSet, const QString &title = QString(),
                        const QStringList &fields = {}, const QList<GridBand> &bands = {});

// The band cells over `fields` (the columns in their order): each run of
// adjacent fields of one band is one cell, captioned with the band's text
// (kind 1 text of its id, else its caption). A field named by several bands
// belongs to the first. Case is ignored.
QList<ColumnBand> columnBands(const QStringList &fields, const QList<GridBand> &bands);

// The view of the band grid or band tree (ck::BrowseGrid, ck::TreeList with
// bands) that shows `dataSet`; a shown one before a hidden one. nullptr
// when no grid with bands shows it.
const QAbstractItemView *bandViewOf(const DataSet &dataSet);
// The view of any ck::BrowseGrid or ck::TreeList that shows `dataSet`, by
// the same order; nullptr when none.
const QAbstractItemView *gridViewOf(const DataSet &dataSet);
// The bands of the grid or tree list that `view` belongs to.
QList<GridBand> gridBands(const QAbstractItemView *view);

// Formats a value for print and export the way grids show it.
QString gridValueText(const QVariant &value, const QString &format);

} // namespace ck
