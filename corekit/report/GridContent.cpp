/*
 * Takes a view, a tree list or a data set apart into a GridContent that holds plain values and
 * texts. Columns are built first, then each row adds one list of values and one of texts whose
 * positions match content.columns. For views, viewColumns also returns the logical sections it
 * kept, in visual order, and the row code has to use that same list to keep cells under their
 * captions. Views are read through model roles, data sets through their field definitions. Band
 * cells are computed from the field names of the kept columns, so their positions count shown
 * columns, not model columns.
 */
#include "corekit/report/GridContent.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Format.h"
#include "corekit/core/Session.h"
#include "corekit/core/SessionSettings.h"
#include "corekit/data/DataSet.h"
#include "corekit/data/DataSetModel.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/TreeList.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

namespace ck {

bool GridContent::hasFooters() const
{
    for (const GridContentColumn &c : columns)
        if (!c.footer.isEmpty())
            return true;
    return false;
}

// An invalid or null value gives an empty text. Money is tested before the switch because it is a
// custom type with no case of its own there.
QString gridValueText(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.metaType() == QMetaType::fromType<Money>())
        return formatFloat(format, value.value<Money>());
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(format.isEmpty() ? displayDatePattern() : toQtDatePattern(format));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty())
            return dt.toString(toQtDatePattern(format));
        // Without a format, a time of exactly 00:00:00 is taken as no time, so 5 May 00:00 shows
        // just the date and 5 May 08:30 shows both.
        return dt.toString(dt.time() != QTime(0, 0) ? displayDateTimePattern() : displayDatePattern());
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        if (!format.isEmpty())
            return formatFloat(format, value.toDouble());
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 comes out as 0.3 and
        // not 0.30000000000000004.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return QString::number(value.toDouble(), 'g', 15);
        return value.toString();
    default:
        return value.toString();
    }
}

namespace {

// Used for models that give no FieldTypeRole. A type not listed here, Money included, leaves the
// column Unknown.
FieldType typeOfValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QString:
        return FieldType::String;
    default:
        return FieldType::Unknown;
    }
}

// One row of cells: their typed values and shown texts, the first text
// indented by `indent` blanks.
void addCells(const QList<QModelIndex> &cells, int indent, GridContent &content)
{
    QVariantList values;
    QStringList texts;
    for (int i = 0; i < cells.size(); ++i) {
        const QModelIndex &index = cells[i];
        QVariant raw = index.data(RawValueRole);
        QString text = index.data(Qt::DisplayRole).toString();
        // A check box prints and exports as what it shows, not as the 0 or 1 behind it.
        if (const QVariant check = index.data(Qt::CheckStateRole); check.isValid()) {
            raw = check.toInt() == Qt::Checked;
            text = Commfun::GetDBString(raw.toBool() ? QStringLiteral("CKR00001001") : QStringLiteral("CKR00001002"));
        }
        // A model without RawValueRole falls back on its display value. IsNullRole is asked first
        // so that a real null stays an invalid value and is not replaced by whatever the cell
        // shows.
        if (!raw.isValid() && !index.data(IsNullRole).toBool())
            raw = index.data(Qt::DisplayRole);
        values << raw;
        texts << (i == 0 && indent > 0 ? QString(indent, QLatin1Char(' ')) + text : text);
        // The cells must come in the order of content.columns, one per column, or this index hits
        // the wrong column.
        GridContentColumn &c = content.columns[i];
        // The first valid value settles the type of an untyped column. Later rows change nothing
        // once it is known, so a column that starts with an integer stays Integer.
        if (c.type == FieldType::Unknown && raw.isValid() && !index.data(FieldTypeRole).isValid())
            c.type = typeOfValue(raw);
    }
    content.values << values;
    content.texts << texts;
}

// Calls itself for the children of expanded tree rows, with two blanks of indent per depth: a
// grandchild of a top row gets four. A hidden row is passed over before the recursion, so its
// children are left out too.
void addRows(const QAbstractItemView *view, const QAbstractItemModel *model, const QModelIndex &parent,
             const QList<int> &sections, int depth, GridContent &content)
{
    const auto *tree = qobject_cast<const QTreeView *>(view);
    const int rows = model->rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        if (tree && tree->isRowHidden(r, parent))
            continue;
        if (const auto *table = qobject_cast<const QTableView *>(view); table && table->isRowHidden(r))
            continue;
        QList<QModelIndex> cells;
        for (int section : sections)
            cells << model->index(r, section, parent);
        addCells(cells, depth * 2, content);
        // Children hang on column 0 of the model, so the tests for children and expansion use it
        // even when the first shown column is another one.
        const QModelIndex first = model->index(r, 0, parent);
        if (tree && model->hasChildren(first) && tree->isExpanded(first))
            addRows(view, model, first, sections, depth + 1, content);
    }
}

// The bands of the grid or tree list a view belongs to.
QList<GridBand> bandsAround(const QAbstractItemView *view)
{
    // Climbs from the view towards the window; the nearest grid or tree list decides, even when
    // its band list is empty. A null view gives no bands.
    for (const QObject *p = view ? view->parent() : nullptr; p; p = p->parent()) {
        if (const auto *grid = qobject_cast<const BrowseGrid *>(p))
            return grid->bands();
        if (const auto *tree = qobject_cast<const TreeList *>(p))
            return tree->bands();
    }
    return {};
}

// The columns of `view` (and their logical sections) without rows.
GridContent viewColumns(const QAbstractItemView *view, const QStringList &footers, QList<int> &sections)
{
    GridContent content;
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return content;
    const QHeaderView *header = nullptr;
    if (const auto *table = qobject_cast<const QTableView *>(view))
        header = table->horizontalHeader();
    else if (const auto *tree = qobject_cast<const QTreeView *>(view))
        header = tree->header();
    // A tree model names its fields itself.
    const auto *treeModel = qobject_cast<const TreeModel *>(model);
    const int count = model->columnCount();
    // Walks visual positions and maps each to its logical section, which gives moved columns in
    // the order the user sees.
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header ? header->logicalIndex(visual) : visual;
        if (logical < 0 || (header && header->isSectionHidden(logical)))
            continue;
        // Sections and columns grow together, so entry i of one belongs to entry i of the other. A
        // hidden column must be skipped before this point.
        sections << logical;
        GridContentColumn c;
        c.field = treeModel ? treeModel->fieldOfColumn(logical)
                            : model->headerData(logical, Qt::Horizontal, FieldNameRole).toString();
        c.caption = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        c.width = header ? header->sectionSize(logical) : 80;
        // The first row stands for the whole column. With no rows the index is invalid, its data
        // is empty, and the column keeps no format, type Unknown and left alignment.
        const QModelIndex probe = model->index(0, logical);
        c.format = probe.data(DisplayFormatRole).toString();
        if (probe.data(Qt::CheckStateRole).isValid())
            c.type = FieldType::Boolean;
        else if (probe.data(FieldTypeRole).isValid())
            c.type = FieldType(probe.data(FieldTypeRole).toInt());
        // Only the horizontal part is kept: right plus vertical centre becomes right. An alignment
        // with just a vertical part leaves zero, which then turns into left.
        const QVariant align = probe.data(Qt::TextAlignmentRole);
        c.alignment = align.isValid() ? Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask
                                      : Qt::Alignment(Qt::AlignLeft);
        if (!c.alignment)
            c.alignment = Qt::AlignLeft;
        // Footers are looked up by logical section, so a moved column keeps its own footer. A list
        // that is too short leaves the remaining footers empty.
        if (logical < footers.size())
            c.footer = footers[logical];
        content.columns << c;
    }
    const QList<GridBand> bands = bandsAround(view);
    if (!bands.isEmpty()) {
        QStringList fields;
        for (const GridContentColumn &c : std::as_const(content.columns))
            fields << c.field;
        content.bands = columnBands(fields, bands);
    }
    return content;
}

} // namespace

GridContent gridContent(const QAbstractItemView *view, const QString &title, const QStringList &footers)
{
    QList<int> sections;
    GridContent content = viewColumns(view, footers, sections);
    content.title = title;
    // A null view or one without a model yields no columns, so this test also guards the use of
    // view->model().
    if (!content.columns.isEmpty())
        addRows(view, view->model(), QModelIndex(), sections, 0, content);
    return content;
}

GridContent gridLayout(const QAbstractItemView *view)
{
    QList<int> sections;
    return viewColumns(view, {}, sections);
}

GridContent treeContent(const TreeList &tree, const QString &title)
{
    // The footers are collected in model column order, hidden columns included, because
    // viewColumns picks them by logical section.
    const TreeModel *model = tree.model();
    QStringList footers;
    for (int c = 0; c < model->columnCount(); ++c)
        footers << tree.footerText(model->fieldOfColumn(c));
    QList<int> sections;
    GridContent content = viewColumns(tree.view(), footers, sections);
    content.title = title;
    if (content.columns.isEmpty())
        return content;
    for (const TreeRow &r : model->rowsInTreeOrder()) {
        QList<QModelIndex> cells;
        for (int section : sections)
            cells << model->indexOfRow(r.row, section);
        // The indent is 0 here because the depth goes into levels instead, one entry per row in
        // step with texts.
        addCells(cells, 0, content);
        content.levels << r.depth;
    }
    // The totals row says what it is when the caption column has no footer.
    if (content.hasFooters() && content.columns.first().footer.isEmpty())
        content.columns.first().footer = Commfun::GetDBString(QStringLiteral("CKR00001111"), 1);
    return content;
}

QList<ColumnBand> columnBands(const QStringList &fields, const QList<GridBand> &bands)
{
    // Keys are lower case to ignore case, and a field already present is not replaced, so the
    // first band that names it wins.
    QHash<QString, int> bandOf;
    for (int b = 0; b < bands.size(); ++b)
        for (const QString &f : bands[b].fields)
            if (!bandOf.contains(f.toLower()))
                bandOf.insert(f.toLower(), b);
    QList<ColumnBand> out;
    int last = -1;
    for (int i = 0; i < fields.size(); ++i) {
        const int b = fields[i].isEmpty() ? -1 : bandOf.value(fields[i].toLower(), -1);
        // A cell grows only while the same band goes on without a gap. With A, B and C in one band
        // and X in none, the columns A B X C give a cell at 0 with count 2 and another at 3 with
        // count 1.
        if (b >= 0 && b == last && !out.isEmpty() && out.last().first + out.last().count == i) {
            ++out.last().count;
            continue;
        }
        // Set for columns without a band as well, so such a column ends the run before it.
        last = b;
        if (b < 0)
            continue;
        const GridBand &band = bands[b];
        out.append({band.textId.isEmpty() ? band.caption : Commfun::GetDBString(band.textId, 1), i, 1});
    }
    return out;
}

namespace {

const QAbstractItemView *findGridView(const DataSet &dataSet, bool withBands)
{
    // The first hidden match is kept as a fallback while the search goes on for a visible one,
    // which is returned at once.
    const QAbstractItemView *hidden = nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        QTreeView *view = nullptr;
        if (const auto *grid = qobject_cast<const BrowseGrid *>(w);
            grid && grid->dataSet() == &dataSet && (!withBands || !grid->bands().isEmpty()))
            view = grid->view();
        else if (const auto *tree = qobject_cast<const TreeList *>(w);
                 tree && tree->dataSet() == &dataSet && (!withBands || !tree->bands().isEmpty()))
            view = tree->view();
        if (!view)
            continue;
        if (w->isVisible())
            return view;
        if (!hidden)
            hidden = view;
    }
    return hidden;
}

} // namespace

const QAbstractItemView *bandViewOf(const DataSet &dataSet)
{
    return findGridView(dataSet, true);
}

const QAbstractItemView *gridViewOf(const DataSet &dataSet)
{
    return findGridView(dataSet, false);
}

QList<GridBand> gridBands(const QAbstractItemView *view)
{
    return bandsAround(view);
}

// Builds the columns from field definitions alone, without a view. Named fields the data set does
// not have are dropped silently, and a field named twice appears twice.
GridContent gridContent(const DataSet &dataSet, const QString &title, const QStringList &fields,
                        const QList<GridBand> &bands)
{
    GridContent content;
    content.title = title;
    QList<int> indexes;
    if (fields.isEmpty()) {
        for (int i = 0; i < dataSet.fieldCount(); ++i)
            if (dataSet.field(i).visible)
                indexes << i;
    } else {
        for (const QString &f : fields)
            if (dataSet.fieldIndex(f) >= 0)
                indexes << dataSet.fieldIndex(f);
    }
    for (int i : indexes) {
        const FieldDef &f = dataSet.field(i);
        GridContentColumn c;
        c.field = f.name;
        c.caption = f.label();
        c.format = f.displayFormat;
        c.type = f.type;
        const bool number = f.type == FieldType::Integer || f.type == FieldType::Float;
        c.alignment = number ? Qt::AlignRight : Qt::AlignLeft;
        // Seven pixels per character, kept within 60 to 240: size 20 gives 140, size 5 gives 60
        // and size 50 gives 240. A string field with no size gets 120 below.
        c.width = number ? 80 : (f.type == FieldType::DateTime ? 130 : std::clamp(f.size * 7, 60, 240));
        if (f.size == 0 && f.type == FieldType::String)
            c.width = 120;
        content.columns << c;
    }
    // A data set that is not active still gives its columns, with no rows.
    const int rows = dataSet.isActive() ? dataSet.recordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        QStringList texts;
        for (int k = 0; k < indexes.size(); ++k) {
            const QVariant v = dataSet.value(r, indexes[k]);
            values << v;
            texts << gridValueText(v, content.columns[k].format);
        }
        content.values << values;
        content.texts << texts;
    }
    // Uses the names in content.columns, not the `fields` argument, since that may be empty or
    // hold names that were dropped.
    if (!bands.isEmpty()) {
        QStringList names;
        for (const GridContentColumn &c : std::as_const(content.columns))
            names << c.field;
        content.bands = columnBands(names, bands);
    }
    return content;
}

} // namespace ck
