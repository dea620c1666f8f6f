/*
 * Shows a DataSet as a table that can be sorted and grouped and can carry footers, bands and fixed
 * columns. GridModel stands between the DataSetModel and the tree views: ungrouped, rows pass
 * straight through; grouped, it builds a tree of keys and hands the views a flat list of group
 * rows and data rows. View rows and data-set rows therefore differ and must be converted through
 * the model. BrowseGrid ties the widgets together and keeps the current rows of view and data set
 * in step under one guard flag. A model reset is the central event: its slot restores declared
 * columns and bands, marks the footers dirty and selects the data set's row again.
 */
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/WindowPolish.h"
#include "corekit/ui/GridFooter_p.h"

#include "corekit/base/Money.h"
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Format.h"
#include "corekit/data/DataSet.h"
#include "corekit/data/DataSetModel.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtGui/QDrag>
#include <QtGui/QFont>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ck {

namespace {

// GridHeader writes the field name under this type and GroupPanel accepts a drag by it, so both
// ends must use the same constant.
const char kFieldMime[] = "application/x-veerp-grid-field";
// These are ids, not texts: the wording is looked up with GetDBString whenever the footer or the
// panel asks for it, so nothing here has to be refreshed when the texts change.
const QString kCountPrefixId = QStringLiteral("COM00004002");
const QString kSearchingId = QStringLiteral("CKU10001012");
const QString kNoticeId = QStringLiteral("NOT10001012");

// Decides two things: whether a column's format is applied as a number format, and whether a
// column without a declared alignment is set to the right.
bool isNumeric(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Float;
}

// Orders group keys: NULL first, then by value.
bool keyLess(const QVariant &a, const QVariant &b)
{
    // With both sides NULL this gives false, so two NULL keys count as equal, as a strict ordering
    // for std::stable_sort requires.
    if (!a.isValid())
        return b.isValid();
    if (!b.isValid())
        return false;
    const QPartialOrdering o = QVariant::compare(a, b);
    // Values whose types have no common order are compared by their text, so the sort still gets a
    // definite answer.
    if (o == QPartialOrdering::Unordered)
        return a.toString() < b.toString();
    return o == QPartialOrdering::Less;
}

// Turns a key into the hash key that decides which rows share a group. Two values with the same
// text fall into one group.
QString keyString(const QVariant &v)
{
    // A NULL gets a text of its own, because toString() would give an empty string and put NULL
    // rows together with rows that hold an empty text.
    if (!v.isValid())
        return QStringLiteral("\x01null");
    return v.toString();
}

} // namespace

// Formats a value in the order number, date, date and time, and falls back to the data set model's
// plain text when there is no format or the format fits none of these. NULL gives an empty string
// whatever the format is.
QString formatGridValue(const QVariant &value, int fieldType, const QString &format)
{
    if (!value.isValid())
        return QString();
    const auto type = FieldType(fieldType);
    if (!format.isEmpty()) {
        // A field of unknown type is judged by the value it holds: a double or an integer still
        // gets the number format, while a text that merely looks like a number keeps its plain
        // form.
        if (isNumeric(type) || (type == FieldType::Unknown && value.canConvert<double>()
                                && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
                                    || value.typeId() == QMetaType::Int)))
            return formatFloat(format, value.toDouble());
        // The value's own type counts as well as the field's, so a date in a field not declared as
        // one still follows the pattern.
        if (type == FieldType::Date || value.typeId() == QMetaType::QDate)
            return value.toDate().toString(toQtDatePattern(format));
        if (type == FieldType::DateTime || value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(toQtDatePattern(format));
    }
    FieldDef def;
    def.type = type;
    return DataSetModel::plainText(value, def);
}

// --- the view model: flat rows, or rows under group rows ----------------------

class GridModel : public QAbstractItemModel
{
public:
    // One group in the tree. The root has depth 0 and is not shown; a top group has depth 1.
    // Children are owned through unique_ptr, so sorting a vector moves the pointers and not the
    // nodes, and the raw pointers kept elsewhere stay good until the next rebuild.
    struct Node
    {
        Node *parent = nullptr;
        int indexInParent = 0;
        int depth = 0;
        QVariant key;
        QString text;
        // Number of data rows below this group, those in sub-groups included, since each row adds
        // one on every level it passes.
        int count = 0;
        // New nodes start open, so a rebuild shows all groups open again.
        bool expanded = true;
        std::vector<std::unique_ptr<Node>> groups;
        // Data-set rows, filled only at the deepest level; a group that has sub-groups leaves this
        // empty.
        std::vector<int> rows;
    };

    struct ColumnInfo
    {
        QString caption;
        QString format;
        Qt::Alignment alignment = {};
        // Tells a caption that was set, even to an empty text, from one that was not. Only a set
        // caption replaces the source's header text.
        bool explicitCaption = false;
    };

    // Translates the source model's signals. Row changes pass through one to one while ungrouped;
    // while grouped they become full resets, because one new row can add a group, change a count
    // and shift every position after it.
    explicit GridModel(QObject *parent) : QAbstractItemModel(parent), m_src(new DataSetModel(nullptr, this))
    {
        connect(m_src, &QAbstractItemModel::modelAboutToBeReset, this, [this] { startReset(); });
        connect(m_src, &QAbstractItemModel::modelReset, this, [this] { finishReset(); });
        connect(m_src, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex &, int f, int l) {
            if (grouped())
                startReset();
            else
                beginInsertRows(QModelIndex(), f, l);
        });
        connect(m_src, &QAbstractItemModel::rowsInserted, this, [this] { finishRowChange(true); });
        connect(m_src, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int f, int l) {
            if (grouped())
                startReset();
            else
                beginRemoveRows(QModelIndex(), f, l);
        });
        connect(m_src, &QAbstractItemModel::rowsRemoved, this, [this] { finishRowChange(false); });
        connect(m_src, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &tl, const QModelIndex &br) {
                    // The remembered style may belong to a cell that has just changed, so the hook
                    // has to be asked again.
                    m_styleRow = -1;
                    if (grouped()) {
                        // A changed key may move the row to another group.
                        startReset();
                        finishReset();
                    } else {
                        Q_EMIT dataChanged(index(tl.row(), tl.column()), index(br.row(), br.column()));
                    }
                    Q_EMIT summariesDirty();
                });
        connect(m_src, &QAbstractItemModel::headerDataChanged, this,
                [this](Qt::Orientation o, int f, int l) { Q_EMIT headerDataChanged(o, f, l); });
        // A new row order invalidates the group tree and the flat positions, so a layout change is
        // handled as a reset. The current row is then found again through the data set, not
        // through persistent indexes.
        connect(m_src, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { startReset(); });
        connect(m_src, &QAbstractItemModel::layoutChanged, this, [this] { finishReset(); });
        connect(m_src, &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { startReset(); });
        connect(m_src, &QAbstractItemModel::columnsInserted, this, [this] { finishReset(); });
        connect(m_src, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { startReset(); });
        connect(m_src, &QAbstractItemModel::columnsRemoved, this, [this] { finishReset(); });
    }

    DataSetModel *source() const { return m_src; }
    DataSet *dataSet() const { return m_src->dataSet(); }

    void setDataSet(DataSet *ds)
    {
        // The reset is opened before the source changes, so no view reads rows half way through.
        // If the source sends a reset of its own in between, that one closes this reset and the
        // last call runs a further complete one.
        startReset();
        m_src->setDataSet(ds);
        finishReset();
    }

    void setColumns(const QStringList &fields, const QHash<QString, ColumnInfo> &info)
    {
        startReset();
        m_info = info;
        // Keeps the form's spelling of the names for fieldOfColumn.
        m_declared = fields;
        m_src->setColumns(fields);
        finishReset();
    }

    QHash<QString, ColumnInfo> &info() { return m_info; }

    void setGroupFields(const QStringList &fields)
    {
        startReset();
        m_groupFields = fields;
        finishReset();
    }
    const QStringList &groupFields() const { return m_groupFields; }
    bool grouped() const { return !m_groupFields.isEmpty(); }
    // Counts the groups of the first level only; 0 when ungrouped.
    int topGroupCount() const { return grouped() ? int(m_root.groups.size()) : 0; }

    void setStyleHook(BrowseGrid::StyleHook hook)
    {
        // A new hook makes the remembered style stale, and the dataChanged over the whole table
        // makes the views ask for the styles again. An empty table has no valid corner indexes,
        // hence the row check.
        m_hook = std::move(hook);
        m_styleRow = -1;
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

    // The field of a column, spelt as the form declared it (PostgreSQL
    // gives names in lower case).
    QString fieldOfColumn(int column) const
    {
        // The source gives the field's index in the data set, or a negative number when the column
        // has none.
        const int f = m_src->fieldOfColumn(column);
        if (f < 0 || !dataSet())
            return QString();
        const QString name = dataSet()->field(f).name;
        for (const QString &declared : m_declared)
            if (declared.compare(name, Qt::CaseInsensitive) == 0)
                return declared;
        return name;
    }

    // Grouped rows are shown as one flat list: a group row, then (when the
    // group is open) its sub-groups or data rows. A flat list keeps the view
    // as fast as without groups; the tree lives in the model.
    struct FlatRow
    {
        // Points into the tree under m_root, so m_flat has to be emptied or rebuilt whenever the
        // tree is.
        Node *group = nullptr;   // a group row
        int row = -1;            // else the data-set row
    };

    bool isGroupIndex(const QModelIndex &idx) const
    {
        // Ungrouped, m_flat is empty and no row is a group row. The bounds check lets an index
        // beyond the current list count as an ordinary row instead of reading past the end.
        return idx.isValid() && grouped() && size_t(idx.row()) < m_flat.size() && m_flat[size_t(idx.row())].group;
    }

    const Node *groupOf(const QModelIndex &idx) const
    {
        return isGroupIndex(idx) ? m_flat[size_t(idx.row())].group : nullptr;
    }

    int groupDepth(const QModelIndex &idx) const
    {
        const Node *g = groupOf(idx);
        // A node's depth starts at 1 for a top group, so the result starts at 0: grouped by two
        // fields, the outer group gives 0, the inner one 1, and a data row 2.
        return g ? g->depth - 1 : m_groupFields.size();
    }

    bool isGroupExpanded(const QModelIndex &idx) const
    {
        const Node *g = groupOf(idx);
        return g && g->expanded;
    }

    // Opens or closes a group row.
    void toggleGroup(const QModelIndex &idx)
    {
        Node *g = const_cast<Node *>(groupOf(idx));
        if (!g)
            return;
        // Changes the flat list only. Going through rebuild() would make new nodes, which start
        // open, and so undo the very change made here.
        startReset();
        g->expanded = !g->expanded;
        flatten();
        // Cleared before endResetModel() because slots run inside that call; one that starts
        // another reset would otherwise find the flag still set and skip its beginResetModel().
        m_resetting = false;
        endResetModel();
    }

    // Converts a view row to a data-set row. Gives -1 for an invalid index and for a group row, so
    // callers can test for a row without data by the sign.
    int dataSetRow(const QModelIndex &idx) const
    {
        if (!idx.isValid())
            return -1;
        if (!grouped())
            return idx.row();
        return size_t(idx.row()) < m_flat.size() ? m_flat[size_t(idx.row())].row : -1;
    }

    // The way back from dataSetRow(). Gives an invalid index for a row that is out of range or
    // lies in a closed group.
    QModelIndex indexOfDataSetRow(int row, int column = 0) const
    {
        if (row < 0)
            return QModelIndex();
        if (!grouped())
            return row < rowCount() ? index(row, column) : QModelIndex();
        if (size_t(row) >= m_pos.size() || m_pos[size_t(row)] < 0)
            return QModelIndex();
        return index(m_pos[size_t(row)], column);
    }

    // --- QAbstractItemModel ---------------------------------------------------
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        // The model is flat even when grouped, so a valid parent has no children. Out-of-range
        // requests give an invalid index, which the lookups above rely on.
        if (parent.isValid() || row < 0 || column < 0 || column >= columnCount() || row >= rowCount())
            return QModelIndex();
        return createIndex(row, column);
    }

    QModelIndex parent(const QModelIndex &) const override { return QModelIndex(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        if (parent.isValid())
            return 0;
        return grouped() ? int(m_flat.size()) : m_src->rowCount();
    }

    int columnCount(const QModelIndex & = QModelIndex()) const override { return m_src->columnCount(); }

    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override { return !parent.isValid() && rowCount() > 0; }

    QVariant data(const QModelIndex &idx, int role) const override
    {
        if (!idx.isValid())
            return QVariant();
        // Group rows are answered here in full, before any code that needs a data-set row. Their
        // text sits in column 0 and other roles than text and font give nothing.
        if (isGroupIndex(idx)) {
            const Node *n = groupOf(idx);
            if (role == Qt::DisplayRole && idx.column() == 0)
                return n->text;
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return QVariant();
        }
        const int row = dataSetRow(idx);
        const QModelIndex s = m_src->index(row, idx.column());
        const QString field = fieldOfColumn(idx.column());
        switch (role) {
        case Qt::CheckStateRole: {
            const auto it = m_info.constFind(field.toLower());
            if (it == m_info.constEnd() || it->format != kCheckBoxFormat)
                return QVariant();
            // A check box column is on for the texts "Y" and "1"; any other text is off, including
            // "true". A value that is not a text goes through toBool(), so a number other than 0
            // is on.
            const QVariant v = m_src->data(s, RawValueRole);
            const bool on = v.typeId() == QMetaType::QString ? v.toString() == QLatin1String("Y") || v.toString() == QLatin1String("1")
                                                             : v.toBool();
            return on ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::DisplayRole: {
            const auto it = m_info.constFind(field.toLower());
            // Without a display text the cell shows the box alone.
            if (it != m_info.constEnd() && it->format == kCheckBoxFormat)
                return QVariant();
            // Formats the raw value, not the source's display text, which is already a string and
            // could no longer take a number or date format.
            if (it != m_info.constEnd() && !it->format.isEmpty())
                return formatGridValue(m_src->data(s, RawValueRole), m_src->data(s, FieldTypeRole).toInt(), it->format);
            return m_src->data(s, Qt::DisplayRole);
        }
        case DisplayFormatRole: {
            // Print and export format a value as the column shows it.
            const auto it = m_info.constFind(field.toLower());
            if (it != m_info.constEnd() && !it->format.isEmpty() && it->format != kCheckBoxFormat)
                return it->format;
            return m_src->data(s, DisplayFormatRole);
        }
        case Qt::TextAlignmentRole: {
            const auto it = m_info.constFind(field.toLower());
            // A declared alignment wins; then numbers go right and the rest left. Vertical
            // centring is added in each case, as the declared value may name a horizontal side
            // only.
            if (it != m_info.constEnd() && it->alignment)
                return QVariant::fromValue(it->alignment | Qt::AlignVCenter);
            if (isNumeric(FieldType(m_src->data(s, FieldTypeRole).toInt())))
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
        case Qt::ForegroundRole:
        case Qt::BackgroundRole:
        case Qt::FontRole: {
            if (!m_hook)
                return m_src->data(s, role);
            // The three style roles are asked for separately for one cell, so the last cell's
            // result is kept and the hook runs once for a run of requests about the same cell. The
            // cache is keyed by data-set row, which stays right when groups open or close.
            if (m_styleRow != row || m_styleColumn != idx.column()) {
                // Starts from an empty style, so nothing the hook set for the previous cell
                // carries over.
                m_style = CellStyle();
                m_hook(row, field, m_style);
                m_styleRow = row;
                m_styleColumn = idx.column();
            }
            if (role == Qt::ForegroundRole)
                return m_style.textColor ? QVariant(*m_style.textColor) : QVariant();
            if (role == Qt::BackgroundRole)
                return m_style.background ? QVariant(*m_style.background) : QVariant();
            if (m_style.bold) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return QVariant();
        }
        default:
            return m_src->data(s, role);
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            // A header has no keyboard mnemonic, though its text may be a
            // label's caption.
            const auto it = m_info.constFind(fieldOfColumn(section).toLower());
            if (it != m_info.constEnd() && it->explicitCaption)
                return withoutMnemonic(it->caption);
            return withoutMnemonic(m_src->headerData(section, o, role).toString());
        }
        return m_src->headerData(section, o, role);
    }

    Qt::ItemFlags flags(const QModelIndex &idx) const override
    {
        if (!idx.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    void sort(int column, Qt::SortOrder order) override
    {
        DataSet *ds = dataSet();
        const QString field = fieldOfColumn(column);
        if (!ds || field.isEmpty())
            return;
        // Sorting is left to the data set, which is given this column as its single key in place
        // of ordering rows in the model. Group rows follow their own key order from finishNodes()
        // whatever is chosen here.
        ds->setSort({SortKey{field, order == Qt::DescendingOrder}});
    }

    Q_SIGNAL void summariesDirty();

private:
    Q_OBJECT

    // Resets pair up even when the source sends only the end of one.
    void startReset()
    {
        // A second start inside an open reset does nothing, since beginResetModel() must not be
        // called twice before its end.
        if (m_resetting)
            return;
        m_resetting = true;
        beginResetModel();
    }

    void finishReset()
    {
        // Opens a reset if none is open, so an end signal without its start is still a matched
        // pair. The rebuild runs before endResetModel(), because the views read the new rows
        // during that call.
        startReset();
        rebuild();
        m_resetting = false;
        endResetModel();
        Q_EMIT summariesDirty();
    }

    void finishRowChange(bool inserted)
    {
        // Row numbers shift on insertion and removal, so the style remembered for a row number may
        // now describe another row.
        m_styleRow = -1;
        if (grouped()) {
            finishReset();
            return;
        } else if (inserted) {
            endInsertRows();
        } else {
            endRemoveRows();
        }
        Q_EMIT summariesDirty();
    }

    // Builds the tree from the data set in one pass, then sorts it and flattens it. Ungrouped, or
    // with no active data set, everything stays empty: the first case reads rows from the source,
    // the second shows none.
    void rebuild()
    {
        m_styleRow = -1;
        m_root.groups.clear();
        m_root.rows.clear();
        m_flat.clear();
        m_pos.clear();
        DataSet *ds = dataSet();
        if (!grouped() || !ds || !ds->isActive())
            return;
        QList<int> fieldIdx;
        QStringList labels;
        for (const QString &f : m_groupFields) {
            const int i = ds->fieldIndex(f);
            // A group field that the data set lacks is kept as -1. Its key is then NULL for all
            // rows, so that level has one group instead of the grouping failing.
            fieldIdx.append(i);
            const auto it = m_info.constFind(f.toLower());
            labels.append(it != m_info.constEnd() && it->explicitCaption ? it->caption
                                                                         : (i >= 0 ? ds->field(i).label() : f));
        }
        const int levels = int(fieldIdx.size());
        const int n = ds->recordCount();
        // Finds a child group by its key's text for each parent node, so a row is placed without
        // searching through the groups made so far.
        QHash<const Node *, QHash<QString, Node *>> index;
        // Each row walks down from the root, one level per group field, making missing groups on
        // the way. Rows are visited in data-set order, so within a group they keep that order.
        for (int r = 0; r < n; ++r) {
            Node *node = &m_root;
            for (int level = 0; level < levels; ++level) {
                const QVariant key = fieldIdx[level] >= 0 ? ds->value(r, fieldIdx[level]) : QVariant();
                QHash<QString, Node *> &children = index[node];
                const QString ks = keyString(key);
                Node *child = children.value(ks);
                if (!child) {
                    auto owned = std::make_unique<Node>();
                    owned->parent = node;
                    owned->depth = level + 1;
                    owned->key = key;
                    child = owned.get();
                    node->groups.push_back(std::move(owned));
                    children.insert(ks, child);
                }
                // Counted on every level passed: a row under region North and city Leeds adds one
                // to both groups.
                ++child->count;
                node = child;
            }
            node->rows.push_back(r);
        }
        // Sorting comes before flattening, as the flat list copies the order of the groups at that
        // moment.
        finishNodes(&m_root, fieldIdx, labels);
        m_pos.assign(size_t(n), -1);
        flatten();
    }

    // Writes the open part of the tree as one list and notes where each data row lands. With group
    // A open holding rows 0 and 2, and group B closed holding row 1, the list is A, 0, 2, B and
    // m_pos is 1, -1, 2.
    void flatten()
    {
        m_flat.clear();
        // Closed groups are not walked, so their rows must be set back to -1 first or they would
        // keep positions from when the group was open.
        std::fill(m_pos.begin(), m_pos.end(), -1);
        std::function<void(Node *)> walk = [&](Node *node) {
            for (const auto &g : node->groups) {
                m_flat.push_back({g.get(), -1});
                if (!g->expanded)
                    continue;
                if (!g->groups.empty()) {
                    walk(g.get());
                } else {
                    for (int r : g->rows) {
                        m_pos[size_t(r)] = int(m_flat.size());
                        m_flat.push_back({nullptr, r});
                    }
                }
            }
        };
        walk(&m_root);
    }

    void finishNodes(Node *node, const QList<int> &fieldIdx, const QStringList &labels)
    {
        // Orders the groups on one level by key value, not by shown text, so 9 comes before 10 and
        // dates follow the calendar. Lower levels are sorted by the recursive call below.
        std::stable_sort(node->groups.begin(), node->groups.end(),
                         [](const auto &a, const auto &b) { return keyLess(a->key, b->key); });
        DataSet *ds = dataSet();
        for (size_t i = 0; i < node->groups.size(); ++i) {
            Node *g = node->groups[i].get();
            g->indexInParent = int(i);
            const int level = g->depth - 1;
            const int fi = fieldIdx[level];
            QString value;
            if (fi >= 0) {
                const FieldDef &def = ds->field(fi);
                const auto it = m_info.constFind(def.name.toLower());
                // The key is formatted as its column would show it; a field without column
                // settings gets the plain text.
                value = formatGridValue(g->key, int(def.type), it != m_info.constEnd() ? it->format : QString());
            }
            g->text = QStringLiteral("%1 : %2 (%3)").arg(labels[level], value).arg(g->count);
            // Stops at the last level, whose groups hold rows and no sub-groups.
            if (g->depth < fieldIdx.size())
                finishNodes(g, fieldIdx, labels);
        }
    }

    DataSetModel *m_src;
    QHash<QString, ColumnInfo> m_info;   // key: field in lower case
    QStringList m_declared;
    QStringList m_groupFields;
    Node m_root;
    std::vector<FlatRow> m_flat;
    std::vector<int> m_pos;   // flat position of each data-set row, -1 when its group is closed
    BrowseGrid::StyleHook m_hook;
    bool m_resetting = false;
    mutable int m_styleRow = -1;
    mutable int m_styleColumn = -1;
    mutable CellStyle m_style;
};

// --- header that lets a column be dragged onto the group panel ---------------

class GridHeader : public QHeaderView
{
public:
    explicit GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsMovable(true);
        setSectionsClickable(true);
        setHighlightSections(false);
    }

    // Set by the grid to turn a section into its field name. While it is empty no drag to the
    // panel can start.
    std::function<QString(int logical)> fieldOf;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        m_pressPos = e->position().toPoint();
        // Negative when the press is outside all sections, which rules out a drag until the next
        // press.
        m_pressSection = logicalIndexAt(m_pressPos);
        QHeaderView::mousePressEvent(e);
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        const QPoint p = e->position().toPoint();
        // Tells a drag to the panel from a column move: the pointer must be more than 4 pixels
        // above the header and must have gone more than twice as far up as sideways. Pressed at
        // (50, 10), a move to (56, -5) is 15 up against 12 and starts the drag; (60, -5) is 15
        // against 20 and stays a column move.
        if ((e->buttons() & Qt::LeftButton) && m_pressSection >= 0 && p.y() < -4
            && std::abs(p.y() - m_pressPos.y()) > 2 * std::abs(p.x() - m_pressPos.x()) && fieldOf) {
            const QString field = fieldOf(m_pressSection);
            // One press gives one drag; further moves with the button held fall through to the
            // header.
            m_pressSection = -1;
            // Ends the header's own move before the drag takes over.
            QMouseEvent release(QEvent::MouseButtonRelease, m_pressPos, m_pressPos, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QHeaderView::mouseReleaseEvent(&release);
            auto *mime = new QMimeData;
            mime->setData(QString::fromLatin1(kFieldMime), field.toUtf8());
            auto *drag = new QDrag(this);
            drag->setMimeData(mime);
            // Runs until the drop or its cancelling. The header does not get the real release
            // meanwhile, which is why one was sent beforehand.
            drag->exec(Qt::MoveAction);
            return;
        }
        QHeaderView::mouseMoveEvent(e);
    }

private:
    QPoint m_pressPos;
    int m_pressSection = -1;
};

// --- the fixed columns' rows as high as the grid's ------------------------------

// The fixed columns show only some cells of a row; a row's height is that of
// its tallest cell, which may be a Chinese text the fixed part does not show.
class MatchingRowHeights : public QStyledItemDelegate
{
public:
    MatchingRowHeights(const QAbstractItemView *main, QObject *parent) : QStyledItemDelegate(parent), m_main(main) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Both views show the same model, so a row number means the same row in each. The main
        // view's hint takes all its cells into account, and the larger of the two heights wins.
        if (m_main && !index.parent().isValid())
            s.setHeight(std::max(s.height(), m_main->sizeHintForRow(index.row())));
        return s;
    }

private:
    QPointer<const QAbstractItemView> m_main;
};

// --- tree view drawing group rows ---------------------------------------------

class GridView : public QTreeView
{
public:
    explicit GridView(QWidget *parent) : QTreeView(parent) {}
    // These three are set by the grid, since only the model knows which rows are groups. Without
    // isGroup every row is drawn as an ordinary one.
    std::function<bool(const QModelIndex &)> isGroup;
    std::function<int(const QModelIndex &)> groupDepth;     // of a group row
    std::function<bool(const QModelIndex &)> groupOpen;

protected:
    // A group row is one line across the whole width (drawn here rather
    // than through spanned columns, which cost a lookup per row in layout).
    void drawRow(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!isGroup || !isGroup(index)) {
            QTreeView::drawRow(p, option, index);
            return;
        }
        const int depth = groupDepth ? groupDepth(index) : 0;
        const int step = std::max(12, fontMetrics().height());
        const int indent = step * (depth + 1);
        // Shifted by the scroll offset so the line moves with the columns when the view is
        // scrolled sideways.
        const int x0 = -horizontalOffset();
        const bool selected = selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent());
        // Reaches the right edge of the viewport or the end of the columns, whichever is further.
        // Scrolled by 50 in a viewport 400 wide, the line starts at -50 and is at least 450 wide,
        // so no gap is left on the right.
        const QRect row(x0, option.rect.top(), std::max(viewport()->width() - x0, header()->length()), option.rect.height());
        p->fillRect(row, selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::AlternateBase));
        QStyleOption branch;
        branch.initFrom(this);
        // The open or closed mark takes the step just before the text. With a step of 16 and depth
        // 1 it covers 16 to 32 from the line's start, and the text begins at 36.
        branch.rect = QRect(x0 + step * depth, option.rect.top(), step, option.rect.height());
        branch.state = QStyle::State_Children | QStyle::State_Item;
        if (groupOpen && groupOpen(index))
            branch.state |= QStyle::State_Open;
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, p, this);
        QFont f = option.font;
        f.setBold(true);
        p->save();
        p->setFont(f);
        p->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(row.adjusted(indent + 4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data().toString());
        p->restore();
    }
};

// --- group panel ---------------------------------------------------------------

class GroupPanel : public QWidget
{
public:
    explicit GroupPanel(BrowseGrid *grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("GroupPanel"));
        setAcceptDrops(true);
        setAutoFillBackground(true);
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(4, 2, 4, 2);
        l->setSpacing(4);
        l->addStretch(1);
        setMinimumHeight(fontMetrics().height() + 10);
    }

    void rebuild(const QStringList &fields, const std::function<QString(const QString &)> &caption)
    {
        // Starts over with new buttons on each change of the grouping, so their order is that of
        // the group fields.
        qDeleteAll(m_buttons);
        m_buttons.clear();
        auto *l = static_cast<QHBoxLayout *>(layout());
        int pos = 0;
        for (const QString &f : fields) {
            auto *b = new QToolButton(this);
            b->setText(caption(f));
            b->setAccessibleName(b->text());
            b->setProperty("field", f);
            connect(b, &QToolButton::clicked, this, [this, f] { m_grid->ungroup(f); });
            // Inserted by position, which keeps the buttons ahead of the stretch added in the
            // constructor and so packed to the left.
            l->insertWidget(pos++, b);
            m_buttons.append(b);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QWidget::paintEvent(e);
        const QString notice = m_grid->groupPanelNotice();
        if (notice.isEmpty())
            return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs,
                   notice);
    }

    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (e->mimeData()->hasFormat(QString::fromLatin1(kFieldMime)))
            e->acceptProposedAction();
    }

    void dragMoveEvent(QDragMoveEvent *e) override
    {
        if (e->mimeData()->hasFormat(QString::fromLatin1(kFieldMime)))
            e->acceptProposedAction();
    }

    void dropEvent(QDropEvent *e) override
    {
        const QString field = QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(kFieldMime)));
        // A column without a field yields an empty name; the drop is then not accepted and the
        // grouping stays as it is.
        if (field.isEmpty())
            return;
        e->acceptProposedAction();
        m_grid->groupBy(field);
    }

private:
    BrowseGrid *m_grid;
    QList<QToolButton *> m_buttons;
};

// --- the grid ---------------------------------------------------------------------

struct Summary
{
    SummaryKind kind = SummaryKind::None;
    QString format;
    // Used for SummaryKind::Custom only. It is called each time the footer asks for its text, and
    // its result is not cached.
    std::function<QString()> text;
};

struct BrowseGrid::Private
{
    // A guarded pointer: the data set is not owned here and may go first, so the code tests it
    // before use.
    QPointer<DataSet> dataSet;
    GridModel *model = nullptr;
    GridView *view = nullptr;
    // The second view lying over the left columns; null while no column is fixed.
    GridView *frozen = nullptr;
    GroupPanel *groupPanel = nullptr;
    FooterBar *footer = nullptr;
    BandBar *bandBar = nullptr;
    QList<GridColumn> columns;
    QHash<QString, Summary> summaries;   // key: field in lower case
    QString countField;
    // A total given from outside, which replaces the number of loaded rows in the footer; empty
    // means the rows are counted.
    std::optional<int> recordCount;
    bool busy = false;
    int fixedColumns = 0;
    bool bandsFixColumns = false;   // fixed bands decide fixedColumns
    QStringList bandedColumns;      // the model's columns when the bands were arranged
    QStringList sizedColumns;       // the model's columns when the declared widths were set
    // The number of fixed columns to return to when no band fixes any more.
    int fixedBeforeBands = 0;
    // Set while one side moves the other's current row, so the answering signal does not start the
    // same move in the opposite direction.
    bool syncing = false;
    // Set on a change of data or of a summary. The next summaryValue() then empties the cache once
    // and fills it field by field as values are asked for; both members are mutable because this
    // happens in const methods.
    mutable bool summariesDirty = true;
    mutable QHash<QString, QVariant> summaryValues;

    QString fieldOfLogical(int logical) const { return model->fieldOfColumn(logical); }
    int logicalOf(const QString &field) const { return model->source()->columnOfField(field); }
};

BrowseGrid::BrowseGrid(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->model = new GridModel(this);
    d->view = new GridView(this);
    auto *header = new GridHeader(d->view);
    header->fieldOf = [this](int logical) { return d->fieldOfLogical(logical); };
    d->view->setHeader(header);
    d->view->setModel(d->model);
    d->view->setUniformRowHeights(true);
    d->view->setRootIsDecorated(false);
    d->view->setItemsExpandable(true);
    d->view->setAllColumnsShowFocus(true);
    d->view->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->view->setSelectionMode(QAbstractItemView::SingleSelection);
    d->view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not sort by itself; the sectionClicked slot below calls the model's sort()
    // instead.
    d->view->setSortingEnabled(false);
    d->view->setAlternatingRowColors(false);
    d->view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    d->view->isGroup = [this](const QModelIndex &i) { return d->model->isGroupIndex(i); };
    d->view->groupDepth = [this](const QModelIndex &i) { return d->model->groupDepth(i); };
    d->view->groupOpen = [this](const QModelIndex &i) { return d->model->isGroupExpanded(i); };
    connect(d->view, &QTreeView::clicked, this, [this](const QModelIndex &i) {
        if (d->model->isGroupIndex(i))
            d->model->toggleGroup(i);
    });
    header->setSortIndicatorShown(true);
    connect(header, &QHeaderView::sectionClicked, this, [this, header](int logical) {
        const Qt::SortOrder order = (header->sortIndicatorSection() == logical
                                     && header->sortIndicatorOrder() == Qt::AscendingOrder)
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        header->setSortIndicator(logical, order);
        d->model->sort(logical, order);
    });

    d->groupPanel = new GroupPanel(this);
    d->footer = new FooterBar(this, d->view);
    d->footer->text = [this](int logical) { return footerText(d->fieldOfLogical(logical)); };
    // A declared alignment comes first, reduced to its horizontal part; then the record count goes
    // left, and other footers go right.
    d->footer->alignment = [this](int logical) -> Qt::Alignment {
        const QString field = d->fieldOfLogical(logical);
        const auto it = d->model->info().constFind(field.toLower());
        if (it != d->model->info().constEnd() && it->alignment)
            return it->alignment & Qt::AlignHorizontal_Mask;
        if (field.compare(d->countField, Qt::CaseInsensitive) == 0)
            return Qt::AlignLeft;
        return Qt::AlignRight;
    };

    d->bandBar = new BandBar(this, d->view);
    d->bandBar->fieldOf = [this](int logical) { return d->fieldOfLogical(logical); };
    // A count set without the overlay being there is reported as 0, so the band bar follows what
    // is really shown.
    d->bandBar->frozenCount = [this] { return d->frozen ? d->fixedColumns : 0; };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->groupPanel);
    layout->addWidget(d->bandBar);
    layout->addWidget(d->view, 1);
    layout->addWidget(d->footer);
    setFocusProxy(d->view);

    connect(d->view, &QTreeView::doubleClicked, this, [this](const QModelIndex &idx) {
        if (d->model->isGroupIndex(idx))
            return;
        Q_EMIT doubleClicked();
    });
    // Must come after setModel(), which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(d->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (d->syncing || !d->dataSet)
                    return;
                const int row = d->model->dataSetRow(current);
                // A group row gives -1 and leaves the data set where it is, so moving through
                // group rows does not change the current record.
                if (row < 0 || row == d->dataSet->row())
                    return;
                d->syncing = true;
                d->dataSet->setRow(row);
                d->syncing = false;
            });
    auto refreshFooter = [this] {
        d->summariesDirty = true;
        d->footer->update();
        d->view->viewport()->update();
    };
    connect(d->model, &GridModel::summariesDirty, this, refreshFooter);
    // Connected after the view got the model, so the view has dealt with the reset and its header
    // has the new sections before widths and bands are applied to them.
    connect(d->model, &QAbstractItemModel::modelReset, this, [this, refreshFooter] {
        // A data set rebuilt with other fields brings new sections: place
        // them in their bands again (not after a mere refill, which keeps
        // what the user moved).
        // The same for the declared widths and hidden columns: fields that
        // arrive when the data set opens come with new header sections.
        if (d->model->source()->columns() != d->sizedColumns)
            applyDeclaredColumns();
        if (!d->bandBar->bands().isEmpty() && d->model->source()->columns() != d->bandedColumns)
            setBands(d->bandBar->bands());
        refreshFooter();
        // A reset clears the view's current index, so the data set's row is selected again at the
        // end.
        syncToDataSet();
    });
    connect(header, &QHeaderView::sectionResized, d->footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, d->footer, qOverload<>(&QWidget::update));
    connect(d->view->horizontalScrollBar(), &QScrollBar::valueChanged, d->footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionResized, d->bandBar, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, d->bandBar, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::geometriesChanged, d->bandBar, qOverload<>(&QWidget::update));
    connect(d->view->horizontalScrollBar(), &QScrollBar::valueChanged, d->bandBar, qOverload<>(&QWidget::update));
    d->view->installEventFilter(this);
}

namespace {

// Which grid shows a data set, for the dialogs that offer its fields. The
// data set is watched too: another one may later take its address.
struct Showing
{
    // If the data set is gone this is null, so an entry left under its address cannot be taken for
    // a new data set that happens to get the same one.
    QPointer<DataSet> dataSet;
    QPointer<BrowseGrid> grid;
};
QHash<const DataSet *, Showing> &showingGrids()
{
    static QHash<const DataSet *, Showing> grids;
    return grids;
}

} // namespace

BrowseGrid::~BrowseGrid()
{
    // Drops this grid's entry while the object can still be compared, and clears out entries whose
    // grid no longer exists.
    showingGrids().removeIf([this](const auto &e) { return e.value().grid == this || !e.value().grid; });
}

BrowseGrid *BrowseGrid::showing(const DataSet *dataSet)
{
    const Showing s = dataSet ? showingGrids().value(dataSet) : Showing();
    // The stored pointer must still equal the key, otherwise the entry belongs to a data set that
    // has gone. Null asks for nothing and gives null.
    return s.dataSet.data() == dataSet ? s.grid.data() : nullptr;
}

QList<std::pair<QString, QString>> BrowseGrid::fieldCaptions() const
{
    QList<std::pair<QString, QString>> out;
    for (const QString &field : visibleFields())
        out.append({field, columnCaption(field)});
    return out;
}

void BrowseGrid::setDataSet(DataSet *dataSet)
{
    // Cuts all connections from the old data set to this grid, or its row changes would still move
    // the view.
    if (d->dataSet)
        disconnect(d->dataSet, nullptr, this, nullptr);
    // The old entry goes first, so a grid is listed under one data set at most. When two grids
    // show the same data set, the one set last is found.
    showingGrids().removeIf([this](const auto &e) { return e.value().grid == this || !e.value().grid; });
    d->dataSet = dataSet;
    if (dataSet)
        showingGrids().insert(dataSet, Showing{dataSet, this});
    d->model->setDataSet(dataSet);
    if (dataSet) {
        connect(dataSet, &DataSet::currentRowChanged, this, [this] {
            if (!d->syncing)
                syncToDataSet();
        });
    }
    // Applied again because, without declared columns, the list is taken from the fields of the
    // new data set.
    setColumns(d->columns);
}

DataSet *BrowseGrid::dataSet() const
{
    return d->dataSet;
}

void BrowseGrid::setColumns(const QList<GridColumn> &columns)
{
    // Kept as the declaration that later resets return to; the setters for visibility and format
    // update it too.
    d->columns = columns;
    QStringList fields;
    QHash<QString, GridModel::ColumnInfo> info;
    for (const GridColumn &c : columns) {
        fields.append(c.field);
        GridModel::ColumnInfo ci;
        ci.format = c.format;
        ci.alignment = c.alignment;
        if (!c.textId.isEmpty()) {
            ci.caption = Commfun::GetDBString(c.textId, 1);
            ci.explicitCaption = true;
        }
        info.insert(c.field.toLower(), ci);
    }
    // With nothing declared, the data set's visible fields become the columns in their own order.
    if (columns.isEmpty() && d->dataSet) {
        for (const FieldDef &f : d->dataSet->fields())
            if (f.visible)
                fields.append(f.name);
    }
    d->model->setColumns(fields, info);
    applyDeclaredColumns();
    // setBands() settles the fixed columns as well; without bands the overlay has to be matched to
    // the new sections directly.
    if (!d->bandBar->bands().isEmpty())
        setBands(d->bandBar->bands());
    else if (d->frozen)
        setFixedColumns(d->fixedColumns);
}

// Puts declared widths and visibility on the header sections. A column that is not there yet is
// skipped and gets its turn when the reset slot sees that the source's columns have changed.
void BrowseGrid::applyDeclaredColumns()
{
    QHeaderView *h = d->view->header();
    for (const GridColumn &c : std::as_const(d->columns)) {
        const int logical = d->logicalOf(c.field);
        if (logical < 0)
            continue;
        // A width of 0 means none was declared, and the section keeps the one it has.
        if (c.width > 0)
            h->resizeSection(logical, c.width);
        h->setSectionHidden(logical, !c.visible);
    }
    // Remembers which columns were treated, so that a mere refill leaves widths the user has
    // changed alone.
    d->sizedColumns = d->model->source()->columns();
}

QList<GridColumn> BrowseGrid::columns() const
{
    return d->columns;
}

QStringList BrowseGrid::visibleFields() const
{
    QStringList out;
    QHeaderView *h = d->view->header();
    // Goes by visual position, so the result follows the order on screen after columns have been
    // moved.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            out.append(d->fieldOfLogical(logical));
    }
    return out;
}

void BrowseGrid::setColumnVisible(const QString &field, bool visible)
{
    const int logical = d->logicalOf(field);
    if (logical >= 0)
        d->view->header()->setSectionHidden(logical, !visible);
    // Written into the declaration too, or the next applyDeclaredColumns() would bring the old
    // state back.
    for (GridColumn &c : d->columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            c.visible = visible;
    // Showing or hiding a column in a fixed band changes how many columns have to be fixed, so the
    // bands are arranged again.
    if (d->bandsFixColumns)
        setBands(d->bandBar->bands());
    d->bandBar->update();
}

void BrowseGrid::setColumnCaption(const QString &field, const QString &caption)
{
    // Makes an entry when the field has none, so a caption can be set before its column exists.
    auto &ci = d->model->info()[field.toLower()];
    ci.caption = caption;
    ci.explicitCaption = true;
    const int logical = d->logicalOf(field);
    if (logical >= 0)
        Q_EMIT d->model->headerDataChanged(Qt::Horizontal, logical, logical);
}

QString BrowseGrid::columnCaption(const QString &field) const
{
    const int logical = d->logicalOf(field);
    if (logical < 0)
        return QString();
    return d->model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
}

void BrowseGrid::setColumnFormat(const QString &field, const QString &format)
{
    d->model->info()[field.toLower()].format = format;
    // The model's settings are rebuilt from the declaration by setColumns(), so the format has to
    // be stored in both places.
    for (GridColumn &c : d->columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            c.format = format;
    d->view->viewport()->update();
}

void BrowseGrid::reloadCaptions()
{
    // Only columns with a text id are looked up again; a caption set by hand on a column without
    // one stays.
    for (const GridColumn &c : std::as_const(d->columns))
        if (!c.textId.isEmpty())
            setColumnCaption(c.field, Commfun::GetDBString(c.textId, 1));
    d->bandBar->reloadCaptions();
    d->groupPanel->rebuild(d->model->groupFields(), [this](const QString &f) { return columnCaption(f); });
}

QString BrowseGrid::cellText(int row, const QString &field) const
{
    const int logical = d->logicalOf(field);
    if (logical < 0)
        return QString();
    // Takes a data-set row. A row in a closed group has no index, and the result is then an empty
    // string.
    const QModelIndex idx = d->model->indexOfDataSetRow(row, logical);
    return d->model->data(idx, Qt::DisplayRole).toString();
}

// --- footers -------------------------------------------------------------------------

void BrowseGrid::setFooterVisible(bool visible)
{
    d->footer->setVisible(visible);
}

bool BrowseGrid::isFooterVisible() const
{
    // Asks for the explicit hidden state, since isVisible() would also be false while the window
    // itself is not shown.
    return !d->footer->isHidden();
}

void BrowseGrid::setSummary(const QString &field, SummaryKind kind, const QString &format)
{
    Summary &s = d->summaries[field.toLower()];
    s.kind = kind;
    s.format = format;
    d->summariesDirty = true;
    d->footer->update();
}

void BrowseGrid::setSummaryText(const QString &field, std::function<QString()> text)
{
    Summary &s = d->summaries[field.toLower()];
    s.kind = SummaryKind::Custom;
    s.text = std::move(text);
    d->footer->update();
}

void BrowseGrid::setRecordCountFooter(const QString &field)
{
    d->countField = field;
    d->footer->update();
}

void BrowseGrid::setRecordCount(int count)
{
    d->recordCount = count;
    d->footer->update();
}

void BrowseGrid::clearRecordCount()
{
    d->recordCount.reset();
    d->footer->update();
}

void BrowseGrid::setBusy(bool busy)
{
    if (d->busy == busy)
        return;
    d->busy = busy;
    d->footer->update();
}

bool BrowseGrid::isBusy() const
{
    return d->busy;
}

int BrowseGrid::recordCount() const
{
    if (d->recordCount)
        return *d->recordCount;
    return (d->dataSet && d->dataSet->isActive()) ? d->dataSet->recordCount() : 0;
}

namespace {

// Sum, Average, Min or Max of an amount field over the shown rows, exact
// (a Money in the QVariant); invalid when no row has a value.
QVariant amountSummary(const DataSet &ds, int field, SummaryKind kind)
{
    Money sum, best;
    int values = 0;
    for (int r = 0, n = ds.recordCount(); r < n; ++r) {
        const QVariant v = ds.value(r, field);
        if (!v.isValid())
            continue;
        const Money x = Money::fromValue(v);
        // The first value is taken as it is. Compared with the initial zero, a minimum over 5 and
        // 3 would stay at zero.
        if (values == 0 || (kind == SummaryKind::Min ? x < best : x > best))
            best = x;
        sum += x;
        // NULLs are skipped and not counted, so the average of 4, NULL and 8 is 6, not 4.
        ++values;
    }
    switch (kind) {
    case SummaryKind::Sum:
        // Returned without looking at the number of values: with none, the sum is that of an
        // untouched Money, while the other kinds give an invalid result.
        return sum.toValue();
    case SummaryKind::Average:
        return values ? sum.divided(qint64(values), Rounding::HalfAwayFromZero).toValue() : QVariant();
    case SummaryKind::Min:
    case SummaryKind::Max:
        return values ? best.toValue() : QVariant();
    default:
        return QVariant();
    }
}

} // namespace

// Computes a field's summary over the data set's rows, or takes it from the cache while nothing
// has changed. Custom texts are not values and give an invalid result here; footerText() handles
// them.
QVariant BrowseGrid::summaryValue(const QString &field) const
{
    const auto it = d->summaries.constFind(field.toLower());
    if (it == d->summaries.constEnd() || it->kind == SummaryKind::None || it->kind == SummaryKind::Custom)
        return QVariant();
    if (!d->summariesDirty) {
        const auto cached = d->summaryValues.constFind(field.toLower());
        if (cached != d->summaryValues.constEnd())
            return *cached;
    } else {
        // The first request after a change empties the cache for all fields and clears the flag;
        // later fields then find it clean and add their own value.
        d->summaryValues.clear();
        d->summariesDirty = false;
    }
    QVariant result;
    DataSet *ds = d->dataSet;
    const int fi = ds ? ds->fieldIndex(field) : -1;
    if (ds && ds->isActive()) {
        const int n = ds->recordCount();
        // Counts rows, NULL or not, and needs no such field in the data set.
        if (it->kind == SummaryKind::Count) {
            // Amount fields take the branch below to be added up as Money, which avoids the
            // rounding errors of adding doubles.
            result = n;
        } else if (fi >= 0 && ds->field(fi).amount) {
            result = amountSummary(*ds, fi, it->kind);
        } else if (fi >= 0) {
            double sum = 0, best = 0;
            int values = 0;
            for (int r = 0; r < n; ++r) {
                const QVariant v = ds->value(r, fi);
                if (!v.isValid())
                    continue;
                const double x = v.toDouble();
                if (values == 0 || (it->kind == SummaryKind::Min ? x < best : x > best))
                    best = x;
                sum += x;
                ++values;
            }
            switch (it->kind) {
            case SummaryKind::Sum: result = sum; break;
            case SummaryKind::Average: result = values ? QVariant(sum / values) : QVariant(); break;
            case SummaryKind::Min:
            case SummaryKind::Max: result = values ? QVariant(best) : QVariant(); break;
            default: break;
            }
        }
    }
    // An invalid result is stored too, so a field without values is not scanned again on each
    // repaint.
    d->summaryValues.insert(field.toLower(), result);
    return result;
}

QString BrowseGrid::footerText(const QString &field) const
{
    // The record count goes before a summary set on the same field. The busy text is added behind
    // the count, so the number stays readable during a search.
    if (!d->countField.isEmpty() && field.compare(d->countField, Qt::CaseInsensitive) == 0) {
        const QString count = Commfun::GetDBString(kCountPrefixId, 1) + QString::number(recordCount());
        return d->busy ? count + QLatin1Char(' ') + Commfun::GetDBString(kSearchingId, 1) : count;
    }
    const auto it = d->summaries.constFind(field.toLower());
    if (it == d->summaries.constEnd() || it->kind == SummaryKind::None)
        return QString();
    if (it->kind == SummaryKind::Custom)
        return it->text ? it->text() : QString();
    const QVariant v = summaryValue(field);
    if (!v.isValid())
        return QString();
    if (it->kind == SummaryKind::Count)
        return it->format.isEmpty() ? QString::number(v.toInt()) : formatFloat(it->format, v.toDouble());
    // Money is formatted as Money, without a detour through double.
    if (v.metaType() == QMetaType::fromType<Money>())
        return formatFloat(it->format, v.value<Money>());
    if (it->format.isEmpty()) {
        const double x = v.toDouble();
        // Without a format, whole numbers lose their decimals and others get two: 12 gives "12"
        // and 12.5 gives "12.50". The limit of 1e15 keeps the conversion to a 64-bit integer
        // within range.
        return x == std::floor(x) && std::abs(x) < 1e15 ? QString::number(qint64(x)) : QString::number(x, 'f', 2);
    }
    return formatFloat(it->format, v.toDouble());
}

// --- grouping ---------------------------------------------------------------------------

void BrowseGrid::setGroupPanelVisible(bool visible)
{
    d->groupPanel->setVisible(visible);
}

bool BrowseGrid::isGroupPanelVisible() const
{
    return !d->groupPanel->isHidden();
}

void BrowseGrid::groupBy(const QString &field)
{
    // Names come from outside, such as a drop on the panel, so an unknown field is ignored. A
    // field that is already grouped is ignored as well, whatever its case, and no signal is sent.
    if (!d->dataSet || !d->dataSet->hasField(field))
        return;
    QStringList fields = d->model->groupFields();
    for (const QString &f : fields)
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return;
    // Added at the end, so the new field becomes the innermost level.
    fields.append(field);
    d->model->setGroupFields(fields);
    d->groupPanel->rebuild(fields, [this](const QString &f) { return columnCaption(f).isEmpty() ? f : columnCaption(f); });
    Q_EMIT groupingChanged();
}

void BrowseGrid::ungroup(const QString &field)
{
    QStringList fields = d->model->groupFields();
    fields.removeIf([&](const QString &f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
    // Nothing was removed, so the reset and the signal are left out.
    if (fields.size() == d->model->groupFields().size())
        return;
    d->model->setGroupFields(fields);
    d->groupPanel->rebuild(fields, [this](const QString &f) { return columnCaption(f).isEmpty() ? f : columnCaption(f); });
    Q_EMIT groupingChanged();
}

void BrowseGrid::clearGrouping()
{
    if (d->model->groupFields().isEmpty())
        return;
    d->model->setGroupFields({});
    // The empty caption function is not called, because there are no fields to loop over.
    d->groupPanel->rebuild({}, {});
    Q_EMIT groupingChanged();
}

QStringList BrowseGrid::groupedFields() const
{
    return d->model->groupFields();
}

int BrowseGrid::groupCount() const
{
    return d->model->topGroupCount();
}

// --- styles ----------------------------------------------------------------------------------

void BrowseGrid::setStyleHook(StyleHook hook)
{
    d->model->setStyleHook(std::move(hook));
}

void BrowseGrid::setHeaderColor(const QColor &color)
{
    d->view->header()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(color.name()));
    d->bandBar->setColor(color);
}

// --- fixed columns ------------------------------------------------------------------------------

void BrowseGrid::setFixedColumns(int count)
{
    d->fixedColumns = std::max(0, count);
    if (d->fixedColumns == 0) {
        delete d->frozen;
        d->frozen = nullptr;
        return;
    }
    if (!d->frozen) {
        auto *f = new GridView(d->view);
        d->frozen = f;
        f->setModel(d->model);
        // With a shared selection model, the current row and the selection look the same in both
        // parts without any copying.
        f->setSelectionModel(d->view->selectionModel());
        f->setUniformRowHeights(true);
        f->setItemDelegate(new MatchingRowHeights(d->view, f));
        f->setRootIsDecorated(false);
        f->setAllColumnsShowFocus(true);
        f->setSelectionBehavior(QAbstractItemView::SelectRows);
        f->setEditTriggers(QAbstractItemView::NoEditTriggers);
        f->setFocusPolicy(Qt::NoFocus);
        f->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f->header()->setSectionsMovable(false);
        f->setFrameShape(QFrame::NoFrame);
        f->setStyleSheet(QStringLiteral("QTreeView { border-right: 1px solid palette(mid); }"));
        f->isGroup = [this](const QModelIndex &i) { return d->model->isGroupIndex(i); };
        f->groupDepth = [this](const QModelIndex &i) { return d->model->groupDepth(i); };
        f->groupOpen = [this](const QModelIndex &i) { return d->model->isGroupExpanded(i); };
        // Linked in both directions so either part can scroll the other. It does not go round in
        // circles, as a scroll bar set to the value it already has sends no signal.
        connect(f->verticalScrollBar(), &QScrollBar::valueChanged, d->view->verticalScrollBar(), &QScrollBar::setValue);
        connect(d->view->verticalScrollBar(), &QScrollBar::valueChanged, f->verticalScrollBar(), &QScrollBar::setValue);
        // Passed on through the main view's signal, so the grid's one handler, with its check for
        // group rows, serves both parts.
        connect(f, &QTreeView::doubleClicked, d->view, &QTreeView::doubleClicked);
        connect(d->view->header(), &QHeaderView::sectionResized, this, [this] { setFixedColumns(d->fixedColumns); });
    }
    QHeaderView *h = d->view->header();
    QHeaderView *fh = d->frozen->header();
    int width = 0;
    int shown = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        // Hidden columns do not use up the count. With A 80 wide, B hidden, C 60, D 100 and a
        // count of 2, A and C are fixed and the overlay is 140 wide.
        const bool fixed = !h->isSectionHidden(logical) && shown < d->fixedColumns;
        if (fixed) {
            ++shown;
            width += h->sectionSize(logical);
            fh->resizeSection(logical, h->sectionSize(logical));
        }
        fh->setSectionHidden(logical, !fixed);
        // Positions to the left of v are already settled, so moving this section to v leaves them
        // in place and both headers end up in the same order.
        if (fh->visualIndex(logical) != v)
            fh->moveSection(fh->visualIndex(logical), v);
    }
    const int fw = d->view->frameWidth();
    // Starts inside the frame and covers the header as well as the rows, so the captions stay
    // fixed too.
    d->frozen->setGeometry(fw, fw, width, d->view->viewport()->height() + h->height());
    d->frozen->show();
}

int BrowseGrid::fixedColumns() const
{
    return d->fixedColumns;
}

// --- bands ------------------------------------------------------------------------------------------

void BrowseGrid::setBands(const QList<GridBand> &bands)
{
    d->bandBar->setBands(bands);
    // Stored so that the reset slot arranges the bands again only when the source has other
    // columns.
    d->bandedColumns = d->model->source()->columns();
    const int fixedShown = arrangeBands(d->view->header(), bands, [this](const QString &f) { return d->logicalOf(f); });
    if (fixedShown > 0) {
        // Saved the first time only, because afterwards fixedColumns already holds the bands'
        // number. With 1 fixed before, bands fixing 3 and then 2, removing the bands brings back
        // 1.
        if (!d->bandsFixColumns)
            d->fixedBeforeBands = d->fixedColumns;
        d->bandsFixColumns = true;
        setFixedColumns(fixedShown);
    } else if (d->bandsFixColumns) {
        d->bandsFixColumns = false;
        setFixedColumns(d->fixedBeforeBands);
    } else if (d->frozen) {
        setFixedColumns(d->fixedColumns);   // the moves may have changed what the first columns are
    }
    d->footer->update();
}

void BrowseGrid::clearBands()
{
    setBands({});
}

QList<GridBand> BrowseGrid::bands() const
{
    return d->bandBar->bands();
}

QWidget *BrowseGrid::bandHeader() const
{
    return d->bandBar;
}

// --- layout ----------------------------------------------------------------------------------------

void BrowseGrid::saveLayout(const QString &key) const
{
    // Stores the columns in visual order as field:width:shown, for example "NAME:120:1;CITY:80:1".
    // The position in the list is the column's position, so no separate index is written.
    QStringList parts;
    QHeaderView *h = d->view->header();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        parts.append(QStringLiteral("%1:%2:%3")
                         .arg(d->fieldOfLogical(logical))
                         .arg(h->sectionSize(logical))
                         .arg(h->isSectionHidden(logical) ? 0 : 1));
    }
    Commfun::WriteReg(key + QStringLiteral("/Columns"), parts.join(QLatin1Char(';')), Commfun::RegText);
}

// Applies a stored layout column by column, from left to right. Gives false only when nothing is
// stored; parts that do not fit are skipped without ending the load.
bool BrowseGrid::loadLayout(const QString &key)
{
    const QString stored = Commfun::ReadReg(key + QStringLiteral("/Columns"), QString(), Commfun::RegText).toString();
    if (stored.isEmpty())
        return false;
    QHeaderView *h = d->view->header();
    int target = 0;
    for (const QString &part : stored.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList bits = part.split(QLatin1Char(':'));
        if (bits.size() != 3)
            continue;
        const int logical = d->logicalOf(bits[0]);
        if (logical < 0)
            continue;   // a column the form no longer has
        const int width = bits[1].toInt();
        // An unreadable width becomes 0 through toInt() and is ignored like other widths outside 1
        // to 4999; the section keeps its present one, while its order and visibility are still
        // applied.
        if (width > 0 && width < 5000) {
            // Narrower than the form declares: the user's width, even below
            // its caption's. A wider one (a caption of another language, say)
            // still grows to a longer caption.
            int declared = 0;
            for (const GridColumn &c : std::as_const(d->columns))
                if (c.field.compare(bits[0], Qt::CaseInsensitive) == 0)
                    declared = c.width;
            h->resizeSection(logical, width);
            if (width < declared)
                markColumnSized(h, logical);
        }
        // A column the form keeps hidden stays hidden whatever was stored.
        bool declaredHidden = false;
        for (const GridColumn &c : std::as_const(d->columns))
            declaredHidden = declaredHidden || (!c.visible && c.field.compare(bits[0], Qt::CaseInsensitive) == 0);
        h->setSectionHidden(logical, declaredHidden || bits[2] == QLatin1String("0"));
        // The target moves on only for columns that exist. With B, a missing X and A stored, B
        // goes to 0 and A to 1; columns the layout does not name end up behind them.
        h->moveSection(h->visualIndex(logical), target++);
    }
    // A stored order never splits a band.
    if (!d->bandBar->bands().isEmpty())
        setBands(d->bandBar->bands());
    d->footer->update();
    return true;
}

// --- navigation ---------------------------------------------------------------------------------------

QTreeView *BrowseGrid::view() const
{
    return d->view;
}

int BrowseGrid::dataSetRow(const QModelIndex &index) const
{
    return d->model->dataSetRow(index);
}

// Moves the view's current row to that of the data set. Does nothing while the view itself is
// causing the change, and leaves the selection alone when the row lies in a closed group.
void BrowseGrid::syncToDataSet()
{
    if (!d->dataSet || d->syncing)
        return;
    const QModelIndex idx = d->model->indexOfDataSetRow(d->dataSet->row());
    if (!idx.isValid() || idx == d->view->currentIndex())
        return;
    // Without this, the currentRowChanged slot would write the row back into the data set while it
    // is still being shown.
    d->syncing = true;
    d->view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    d->view->scrollTo(idx);
    d->syncing = false;
}

QString BrowseGrid::groupPanelNotice() const
{
    // The notice takes the place of the buttons, so it is given only while nothing is grouped.
    if (d->model->grouped() || d->groupPanel->isHidden())
        return QString();
    return QLatin1Char(' ') + Commfun::GetDBString(kNoticeId, 1);
}

bool BrowseGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The overlay is placed by hand and not by a layout, so its height has to follow the main
    // view. The event is not consumed and goes on to the view as usual.
    if (watched == d->view && event->type() == QEvent::Resize && d->frozen)
        setFixedColumns(d->fixedColumns);
    return QWidget::eventFilter(watched, event);
}

} // namespace ck

#include "BrowseGrid.moc"
