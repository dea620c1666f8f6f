/*
 * Turns the flat rows of a data set into a tree by a key field and a parent field, and shows it in
 * a list with bands and a footer and in a drop-down chooser. Rows are linked to parent rows by
 * key, cycles are cut, and the model keeps the result as row numbers, so an index's internal id is
 * the data set row. A change in the data set opens a model reset, the links are worked out anew,
 * and the end of the reset makes the list expand its nodes and find the current row again. The
 * list and its data set follow each other's current row, with one flag stopping the echo. Both
 * widgets detach their model from the data before their private state goes.
 */
#include "corekit/ui/TreeList.h"

#include "corekit/base/TextStore.h"
#include "corekit/data/DataSet.h"
#include "corekit/data/DataSetModel.h"
#include "corekit/ui/GridFooter_p.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <optional>
#include <vector>

namespace ck {

namespace {

QString keyText(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    if (v.typeId() == QMetaType::Double) {
        const double x = v.toDouble();
        if (x == qint64(x))
            return QString::number(qint64(x));
    }
    return v.toString().trimmed();
}

} // namespace

namespace {

// The parents of rows keyed by whole numbers: `key(i)` and `parent(i)` are
// a row's values, nullopt for NULL. Null and 0 are no parent.
template <typename Key, typename Parent>
QList<int> wholeTreeParents(int n, Key key, Parent parent)
{
    // -1 marks a top row throughout. All keys are collected before a parent is looked up, so a
    // child may stand before its parent in the data. Keys {1, 2, 3} with parents {0, 1, 1} give
    // {-1, 0, 0}.
    QList<int> parentOf(n, -1);
    QHash<qint64, int> byKey;
    byKey.reserve(n);
    for (int i = 0; i < n; ++i)
        if (const std::optional<qint64> k = key(i); k && !byKey.contains(*k))
            byKey.insert(*k, i);   // the first row of a key
    for (int i = 0; i < n; ++i) {
        const std::optional<qint64> p = parent(i);
        if (!p || *p == 0)
            continue;
        // A row that names its own key is a top row. It has to be caught before the lookup, which
        // would otherwise hang a repeat of the key below the first row that has it.
        const std::optional<qint64> k = key(i);
        if (k && *p == *k)
            continue;
        // A parent key that no row has leaves the row at the top, so it stays visible when its
        // parent is not among the rows.
        parentOf[i] = byKey.value(*p, -1);
    }
    return parentOf;
}

// Breaks the cycles of `parent` as the tree shows them.
void breakCycles(QList<int> &parent)
{
    // Afterwards each row leads up to a row with -1, which the depth-first walks rely on to reach
    // all rows. The parents {1, 0} become {-1, 0}: row 0 turns into a top and row 1 stays below
    // it.
    const int n = int(parent.size());
    // Most trees have none: each row's way up is walked once to find out.
    {
        // Unknown rows have not been walked yet, OnWay rows belong to the walk in progress, and
        // the other two are final verdicts. Because a walk stops at a row already judged, the
        // check takes time in proportion to the rows, also for deep trees.
        constexpr char Unknown = 0, OnWay = 1, Top = 2, Loop = 3;
        std::vector<char> state(size_t(n), Unknown);
        std::vector<int> way;
        bool loop = false;
        for (int i = 0; i < n && !loop; ++i) {
            int j = i;
            while (j >= 0 && state[size_t(j)] == Unknown) {
                state[size_t(j)] = OnWay;
                way.push_back(j);
                j = parent[j];
            }
            // The walk ended above a top row, at a row of this same walk, which closes a loop, or
            // at a row judged earlier, whose verdict then holds for the whole way. With the
            // parents {1, 0} it goes 0, 1 and back to 0, which is still OnWay, so the verdict is
            // Loop.
            const char end = j < 0 ? Top : state[size_t(j)] == OnWay ? Loop : state[size_t(j)];
            loop = end == Loop;
            for (int w : way)
                state[size_t(w)] = end;
            way.clear();
        }
        if (!loop)
            return;
    }
    auto children = std::vector<std::vector<int>>(size_t(n));
    for (int i = 0; i < n; ++i)
        if (parent[i] >= 0)
            children[size_t(parent[i])].push_back(i);
    // The lists of children still hold the links that are cut below, so the marks in seen are what
    // ends a walk around a cycle.
    std::vector<char> seen(size_t(n), 0);
    auto mark = [&](int start) {
        // An explicit stack instead of recursion, so a very deep chain of rows cannot exhaust the
        // call stack.
        std::vector<int> stack{start};
        seen[size_t(start)] = 1;
        while (!stack.empty()) {
            const int r = stack.back();
            stack.pop_back();
            for (int c : children[size_t(r)])
                if (!seen[size_t(c)]) {
                    seen[size_t(c)] = 1;
                    stack.push_back(c);
                }
        }
    };
    for (int i = 0; i < n; ++i)
        if (parent[i] < 0)
            mark(i);
    // What no top node reaches hangs in a cycle: its first row becomes a top.
    for (int i = 0; i < n; ++i) {
        if (seen[size_t(i)])
            continue;
        // The link is cut before the rows below are marked. Marking them at once keeps the rest of
        // the same cycle attached: later rows of it are already seen and are passed over.
        parent[i] = -1;
        mark(i);
    }
}

// An invalid value counts as whole, because it stands for a missing key or parent and must not
// push a whole list of ids onto the slower text comparison.
bool isWhole(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return !v.isValid();
    }
}

} // namespace

// Gives for each key the index of its parent row, or -1 for a top row. One value that is not a
// whole number, among the keys or the parents, sends all of them through the text comparison, so
// that the two sides are always compared in the same form.
QList<int> treeParents(const QVariantList &keys, const QVariantList &parents)
{
    const int n = int(keys.size());
    QList<int> parent;
    if (std::all_of(keys.cbegin(), keys.cend(), isWhole) && std::all_of(parents.cbegin(), parents.cend(), isWhole)) {
        // Whole-number keys (ids) as numbers: no text for each of 100,000s
        // of rows. Null and 0 are no parent, as their texts are below.
        const auto whole = [](const QVariant &v) -> std::optional<qint64> {
            return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
        };
        // The list of parents may be shorter than the keys; rows beyond its end count as having no
        // parent, here and in the text branch.
        parent = wholeTreeParents(
            n, [&](int i) { return whole(keys[i]); },
            [&](int i) { return i < parents.size() ? whole(parents[i]) : std::nullopt; });
    } else {
        parent = QList<int>(n, -1);
        QHash<QString, int> byKey;
        for (int i = 0; i < n; ++i) {
            const QString k = keyText(keys[i]);
            // The first row of a repeated key takes the children, as in the whole-number branch,
            // so the kind of key does not change the shape of the tree.
            if (!byKey.contains(k))
                byKey.insert(k, i);
        }
        for (int i = 0; i < n; ++i) {
            const QString p = keyText(parents.value(i));
            if (p.isEmpty() || p == QLatin1String("0"))
                continue;
            // A row naming its own key is a top node, also when an earlier row
            // has the same key (an analysis repeats a member once per date).
            if (p == keyText(keys[i]))
                continue;
            parent[i] = byKey.value(p, -1);
        }
    }
    breakCycles(parent);
    return parent;
}

// Lists the rows depth first, a parent before its children and siblings in data order, with their
// depths. Parents {-1, 0, -1, 0} give the rows 0, 1, 3, 2 at depths 0, 1, 1, 0. The input must be
// free of cycles: rows of a cycle have no way from the top and would be missing from the result.
QList<TreeRow> treeOrder(const QList<int> &parentOf)
{
    const int n = int(parentOf.size());
    std::vector<std::vector<int>> children(static_cast<size_t>(n));
    std::vector<int> stack;
    for (int i = n - 1; i >= 0; --i) {
        // An index outside the list is treated like -1, so such a row becomes a top instead of
        // being read out of bounds.
        if (parentOf[i] >= 0 && parentOf[i] < n)
            children[size_t(parentOf[i])].push_back(i);
        else
            stack.push_back(i);
    }
    // Children were collected last row first; the stack pops them in data order.
    QList<TreeRow> order;
    order.reserve(n);
    std::vector<int> depth(size_t(n), 0);
    while (!stack.empty()) {
        const int r = stack.back();
        stack.pop_back();
        order.append({r, depth[size_t(r)]});
        for (int c : children[size_t(r)]) {
            // The depth is set when a child is pushed; its parent was popped just before, so the
            // parent's own depth is already final.
            depth[size_t(c)] = depth[size_t(r)] + 1;
            stack.push_back(c);
        }
    }
    return order;
}

// --- model ---------------------------------------------------------------------------

struct TreeModel::Private
{
    // A guarded pointer: it turns null when the data set is destroyed, and the model then answers
    // with empty values.
    QPointer<DataSet> ds;
    QString keyField, parentField;
    QList<GridColumn> columns;
    // This and the next three are filled together by rebuild() and use data set row numbers
    // throughout. For a row r with a parent p, children[p][position[r]] is r; for a top row,
    // roots[position[r]] is r.
    QList<int> parentOf;
    std::vector<std::vector<int>> children;
    std::vector<int> roots;
    std::vector<int> position;   // index of a row among its siblings
    QIcon parentIcon, leafIcon;
    // True between beginResetModel() and endResetModel(). Several signals can ask for a reset
    // before one is finished, and Qt's begin and end calls must stay paired.
    bool resetting = false;
};

TreeModel::TreeModel(QObject *parent) : QAbstractItemModel(parent), d(std::make_unique<Private>())
{
    // The style belongs to the application object, so a QApplication must exist before a model is
    // created.
    d->parentIcon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    d->leafIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

TreeModel::~TreeModel() = default;

void TreeModel::setDataSet(DataSet *dataSet, const QString &keyField, const QString &parentField,
                           const QList<GridColumn> &columns)
{
    // The old data set's signals are cut first, or it would go on rebuilding this model with
    // another set's fields.
    if (d->ds)
        disconnect(d->ds, nullptr, this, nullptr);
    d->ds = dataSet;
    d->keyField = keyField;
    d->parentField = parentField;
    d->columns = columns;
    if (dataSet) {
        // The reset opens before the rows change and closes once they have changed, so views drop
        // their indexes while those still fit the old rows. Inserts and removals reset everything
        // too: row numbers serve as ids, and they shift behind the place of the change.
        auto start = [this] {
            if (!d->resetting) {
                d->resetting = true;
                beginResetModel();
            }
        };
        auto finish = [this] { rebuild(); };
        connect(dataSet, &DataSet::aboutToReset, this, start);
        connect(dataSet, &DataSet::resetDone, this, finish);
        connect(dataSet, &DataSet::rowsAboutToBeInserted, this, start);
        connect(dataSet, &DataSet::rowsInserted, this, finish);
        connect(dataSet, &DataSet::rowsAboutToBeRemoved, this, start);
        connect(dataSet, &DataSet::rowsRemoved, this, finish);
        connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
            // A changed parent moves the node; otherwise only its texts change.
            const QList<int> &before = d->parentOf;
            if (row >= 0 && row < before.size()) {
                const QModelIndex i = indexOfRow(row);
                const QVariant p = d->ds->value(row, d->parentField);
                const int wanted = before[row];
                // Compares the parent value now in the row with the key of the parent it is shown
                // under. A top row has no such key, so for it an empty text and "0" both mean that
                // nothing moved. If row 4 is shown under key 7 and its parent still reads 7, its
                // cells are repainted; if it reads 8, the tree is rebuilt.
                const QString pk = wanted >= 0 ? keyText(d->ds->value(wanted, d->keyField)) : QString();
                if (keyText(p) == pk || (pk.isEmpty() && (keyText(p).isEmpty() || keyText(p) == QLatin1String("0")))) {
                    // The signal spans the first to the last column of this one row, which keeps
                    // the open nodes and the selection as they are.
                    Q_EMIT dataChanged(i, index(i.row(), columnCount() - 1, i.parent()));
                    return;
                }
            }
            if (!d->resetting) {
                d->resetting = true;
                beginResetModel();
            }
            rebuild();
        });
    }
    if (!d->resetting) {
        d->resetting = true;
        beginResetModel();
    }
    rebuild();
}

DataSet *TreeModel::dataSet() const
{
    return d->ds;
}

void TreeModel::setIcons(const QIcon &parentIcon, const QIcon &leafIcon)
{
    d->parentIcon = parentIcon;
    d->leafIcon = leafIcon;
}

// Works out the links and sibling positions from the data set and closes the reset, opening one
// itself if no caller has. Without an active data set the model ends up empty.
void TreeModel::rebuild()
{
    if (!d->resetting) {
        d->resetting = true;
        beginResetModel();
    }
    d->parentOf.clear();
    d->children.clear();
    d->roots.clear();
    d->position.clear();
    DataSet *ds = d->ds;
    if (ds && ds->isActive()) {
        const int n = ds->recordCount();
        const int kf = ds->fieldIndex(d->keyField);
        const int pf = ds->fieldIndex(d->parentField);
        // Integer keys straight as numbers: no list of values per row.
        std::vector<std::optional<qint64>> wholeKeys, wholeParents;
        if (kf >= 0 && pf >= 0 && ds->field(kf).type == FieldType::Integer && ds->field(pf).type == FieldType::Integer) {
            wholeKeys.reserve(size_t(n));
            wholeParents.reserve(size_t(n));
            const auto whole = [](const QVariant &v) -> std::optional<qint64> {
                return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
            };
            for (int r = 0; r < n; ++r) {
                const QVariant k = ds->value(r, kf), p = ds->value(r, pf);
                // Stopping early leaves fewer keys than rows, and the size check below takes that
                // as the sign to start over with the text comparison.
                if (!isWhole(k) || !isWhole(p))
                    break;   // a value kept aside: by text as any key
                wholeKeys.push_back(whole(k));
                wholeParents.push_back(whole(p));
            }
        }
        if (n > 0 && wholeKeys.size() == size_t(n)) {
            d->parentOf = wholeTreeParents(
                n, [&](int i) { return wholeKeys[size_t(i)]; }, [&](int i) { return wholeParents[size_t(i)]; });
            breakCycles(d->parentOf);
        } else {
            QVariantList keys, parents;
            keys.reserve(n);
            parents.reserve(n);
            for (int r = 0; r < n; ++r) {
                // Without the key field the row number serves as the key, and without the parent
                // field all rows are top rows, so a wrong field name gives a list rather than
                // nothing.
                keys.append(kf >= 0 ? ds->value(r, kf) : QVariant(r));
                parents.append(pf >= 0 ? ds->value(r, pf) : QVariant());
            }
            d->parentOf = treeParents(keys, parents);
        }
        d->children.assign(size_t(n), {});
        d->position.assign(size_t(n), 0);
        for (int r = 0; r < n; ++r) {
            auto &list = d->parentOf[r] < 0 ? d->roots : d->children[size_t(d->parentOf[r])];
            // The position is the length of the list before the row is added: the third child of a
            // parent gets 2. indexOfRow() can so build an index without searching the siblings.
            d->position[size_t(r)] = int(list.size());
            list.push_back(r);
        }
    }
    d->resetting = false;
    endResetModel();
}

// Compares the number of top rows with the number of all rows; they are equal when no row has a
// parent, and also when there are no rows.
bool TreeModel::isFlat() const
{
    return d->roots.size() == d->position.size();
}

// Goes from a data set row to its place in the tree; dataSetRow() goes back. A row outside the
// range, such as -1 for no current row, gives an invalid index.
QModelIndex TreeModel::indexOfRow(int dataSetRow, int column) const
{
    if (dataSetRow < 0 || size_t(dataSetRow) >= d->position.size())
        return QModelIndex();
    return createIndex(d->position[size_t(dataSetRow)], column, quintptr(dataSetRow));
}

QList<TreeRow> TreeModel::rowsInTreeOrder() const
{
    return treeOrder(d->parentOf);
}

// Puts two full-width spaces before the caption for each level, so depth 2 adds four. The
// indentation is part of the text and survives where no tree is drawn, such as in a copied table.
// A negative depth counts as 0.
QString indentedCaption(const QString &caption, int depth)
{
    return QString(std::max(0, depth) * 2, QChar(0x3000)) + caption;
}

// Copies the rows in the order given, normally that of rowsInTreeOrder(), with the depth shown in
// the caption. Whatever out held before gives way to the new fields and rows, and it is left on
// its first record.
void copyInTreeOrder(const DataSet &data, const QList<TreeRow> &rows, const QString &captionField, DataSet &out,
                     const QStringList &shownFields)
{
    QList<FieldDef> fields = data.fields();
    const int caption = data.fieldIndex(captionField);
    if (caption >= 0)
        fields[caption].size = 0;   // room for the indentation
    // Hidden fields are still copied with their values; just their visible mark is cleared. An
    // empty list leaves the marks as they are in the source.
    if (!shownFields.isEmpty())
        for (FieldDef &f : fields)
            f.visible = shownFields.contains(f.name, Qt::CaseInsensitive);
    out.setFields(fields);
    out.createDataSet();
    out.reserve(rows.size());
    for (const TreeRow &r : rows) {
        QVariantList values = data.rowValues(r.row);
        if (caption >= 0)
            values[caption] = indentedCaption(values.at(caption).toString(), r.depth);
        out.appendRecord(values);
    }
    out.first();
}

int TreeModel::dataSetRow(const QModelIndex &index) const
{
    return index.isValid() ? int(index.internalId()) : -1;
}

QString TreeModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < d->columns.size() ? d->columns[column].field : QString();
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return QModelIndex();
    // The parent's internal id is its data set row, which picks its list of children directly. The
    // new index carries the child's data set row in turn.
    const std::vector<int> &list = parent.isValid() ? d->children[size_t(parent.internalId())] : d->roots;
    if (size_t(row) >= list.size())
        return QModelIndex();
    return createIndex(row, column, quintptr(list[size_t(row)]));
}

QModelIndex TreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    const int p = d->parentOf.value(int(child.internalId()), -1);
    return p < 0 ? QModelIndex() : indexOfRow(p);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(d->roots.size());
    // By Qt's convention the children hang on the first column; answering for the other columns as
    // well would show views the same subtree more than once.
    if (parent.column() != 0)
        return 0;
    return int(d->children[size_t(parent.internalId())].size());
}

int TreeModel::columnCount(const QModelIndex &) const
{
    return int(d->columns.size());
}

// Answers from the data set at the moment of the call; no cell text is kept in the model. A column
// whose field the data set does not have stays blank.
QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !d->ds)
        return QVariant();
    const int row = int(index.internalId());
    const GridColumn &c = d->columns[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        const int fi = d->ds->fieldIndex(c.field);
        if (fi < 0)
            return QVariant();
        return formatGridValue(d->ds->value(row, fi), int(d->ds->field(fi).type), c.format);
    }
    // Typed values for print and export, as the grids give them.
    case RawValueRole:
    case IsNullRole:
    case FieldTypeRole: {
        const int fi = d->ds->fieldIndex(c.field);
        if (fi < 0)
            return QVariant();
        if (role == FieldTypeRole)
            return int(d->ds->field(fi).type);
        const QVariant v = d->ds->value(row, fi);
        return role == RawValueRole ? v : QVariant(!v.isValid() || v.isNull());
    }
    case DisplayFormatRole:
        return c.format;
    case Qt::DecorationRole:
        if (index.column() != 0)
            return QVariant();
        // The icon follows from whether the row has children now, not from a field, so a group
        // without members gets the leaf icon.
        return d->children[size_t(row)].empty() ? d->leafIcon : d->parentIcon;
    case Qt::TextAlignmentRole:
        if (c.alignment)
            return QVariant::fromValue(c.alignment | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= d->columns.size())
        return QVariant();
    // The heading comes from the column's text id, then from the label of the data set's field,
    // and as a last resort from the field name, so a column has a heading even before a data set
    // is set.
    const GridColumn &c = d->columns[section];
    if (!c.textId.isEmpty())
        return Commfun::GetDBString(c.textId, 1);
    if (d->ds && d->ds->hasField(c.field))
        return d->ds->field(c.field).label();
    return c.field;
}

// --- tree list ---------------------------------------------------------------------------

struct TreeList::Private
{
    TreeModel *model = nullptr;
    QTreeView *view = nullptr;
    FooterBar *footer = nullptr;
    BandBar *bandBar = nullptr;
    QHash<QString, std::function<QString()>> summaries;
    // Set while one side's current row is being copied to the other, so that the resulting signal
    // is not answered with a copy back.
    bool syncing = false;
    bool expanded = false;   // every node open since the last reset
};

TreeList::TreeList(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->model = new TreeModel(this);
    d->view = new QTreeView(this);
    d->view->setModel(d->model);
    // Lets the view measure one row and use its height for all, which matters with very many rows.
    d->view->setUniformRowHeights(true);
    d->view->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->view->setSelectionMode(QAbstractItemView::SingleSelection);
    d->view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->view->setAllColumnsShowFocus(true);
    d->footer = new FooterBar(this, d->view);
    d->footer->text = [this](int logical) { return footerText(d->model->fieldOfColumn(logical)); };
    d->footer->alignment = [](int) -> Qt::Alignment { return Qt::AlignRight; };
    d->footer->hide();
    d->bandBar = new BandBar(this, d->view);
    d->bandBar->fieldOf = [this](int logical) { return d->model->fieldOfColumn(logical); };
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(d->bandBar);
    l->addWidget(d->view, 1);
    l->addWidget(d->footer);
    setFocusProxy(d->view);
    connect(d->view, &QTreeView::doubleClicked, this, [this] { Q_EMIT doubleClicked(); });
    // Connected after setModel(), because that call gives the view a new selection model. During a
    // reset the current index can become invalid; its row is then -1 and the data set's position
    // is left alone.
    connect(d->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        DataSet *ds = d->model->dataSet();
        const int row = d->model->dataSetRow(i);
        if (d->syncing || !ds || row < 0 || row == ds->row())
            return;
        d->syncing = true;
        ds->setRow(row);
        d->syncing = false;
    });
    connect(d->view, &QTreeView::collapsed, this, [this] { d->expanded = false; });
    // The view connected its own reset handler in setModel(), so it has already dropped its old
    // nodes when this runs. A reset view starts collapsed, hence the flag is cleared before
    // expanding. The current row is looked up last, among nodes that are already open.
    connect(d->model, &QAbstractItemModel::modelReset, this, [this] {
        d->expanded = false;
        expandAll();
        d->footer->update();
        d->bandBar->update();
        syncToDataSet();
    });
    QHeaderView *header = d->view->header();
    // The footer and the bands are separate widgets lined up with the columns, so they are
    // repainted when a column is resized or moved and when the view scrolls sideways.
    connect(header, &QHeaderView::sectionResized, d->footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, d->footer, qOverload<>(&QWidget::update));
    connect(d->view->horizontalScrollBar(), &QScrollBar::valueChanged, d->footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionResized, d->bandBar, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, d->bandBar, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::geometriesChanged, d->bandBar, qOverload<>(&QWidget::update));
    connect(d->view->horizontalScrollBar(), &QScrollBar::valueChanged, d->bandBar, qOverload<>(&QWidget::update));
}

TreeList::~TreeList()
{
    // The data set may live longer than the list. The model lets go of it here, while the private
    // state still exists, because the reset this causes runs handlers that use that state.
    d->model->setDataSet(nullptr, QString(), QString(), {});
}

void TreeList::setDataSet(DataSet *dataSet, const QString &keyField, const QString &parentField,
                          const QList<GridColumn> &columns)
{
    // Removes the list's own connection before the model forgets the old set. It also keeps a
    // second call with the same set from connecting twice.
    if (DataSet *old = d->model->dataSet())
        disconnect(old, nullptr, this, nullptr);
    d->model->setDataSet(dataSet, keyField, parentField, columns);
    // Widths can be set only now, as the header has its sections once the model has the columns. A
    // width of 0 or less leaves the view's own width.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0)
            d->view->header()->resizeSection(i, columns[i].width);
    // The bands name fields, and the new columns may place those fields elsewhere, so the existing
    // bands are arranged again.
    if (!d->bandBar->bands().isEmpty())
        setBands(d->bandBar->bands());
    if (dataSet)
        connect(dataSet, &DataSet::currentRowChanged, this, [this] {
            if (!d->syncing)
                syncToDataSet();
        });
}

DataSet *TreeList::dataSet() const
{
    return d->model->dataSet();
}

TreeModel *TreeList::model() const
{
    return d->model;
}

QTreeView *TreeList::view() const
{
    return d->view;
}

void TreeList::setFooterVisible(bool visible)
{
    d->footer->setVisible(visible);
}

// The function is kept and called whenever the text is asked for, so it must stay valid as long as
// the list uses it. Field names are stored in lower case, which makes the lookup ignore case.
void TreeList::setSummaryText(const QString &field, std::function<QString()> text)
{
    d->summaries.insert(field.toLower(), std::move(text));
    d->footer->update();
}

QString TreeList::footerText(const QString &field) const
{
    const auto it = d->summaries.constFind(field.toLower());
    return it != d->summaries.constEnd() && *it ? (*it)() : QString();
}

// Adds up the top rows alone, for trees whose parent rows already hold the totals of their
// children. A parent of 100 with children of 60 and 40 gives 100, where adding all rows would give
// 200. Without an active data set or the field the result is an empty sum.
Money TreeList::topLevelSum(const QString &field) const
{
    const DataSet *data = d->model->dataSet();
    if (!data || !data->isActive() || data->fieldIndex(field) < 0)
        return Money();
    Money sum;
    for (const TreeRow &r : d->model->rowsInTreeOrder())
        if (r.depth == 0)
            sum += Money::fromValue(data->value(r.row, field));
    return sum;
}

QHash<QString, QString> TreeList::footerTexts() const
{
    QHash<QString, QString> out;
    for (int c = 0; c < d->model->columnCount(); ++c) {
        const QString field = d->model->fieldOfColumn(c);
        const QString text = footerText(field);
        if (!text.isEmpty())
            out.insert(field, text);
    }
    return out;
}

void TreeList::setIcons(const QIcon &parentIcon, const QIcon &leafIcon)
{
    d->model->setIcons(parentIcon, leafIcon);
    // The model sends no signal when its icons change, so the view has to be repainted from here.
    d->view->viewport()->update();
}

void TreeList::setBands(const QList<GridBand> &bands)
{
    d->bandBar->setBands(bands);
    // Bands refer to fields while the header counts columns; the lookup translates one into the
    // other, ignoring case, and gives -1 for a field that no column shows.
    arrangeBands(d->view->header(), bands, [this](const QString &field) {
        for (int c = 0; c < d->model->columnCount(); ++c)
            if (d->model->fieldOfColumn(c).compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    });
}

void TreeList::clearBands()
{
    setBands({});
}

QList<GridBand> TreeList::bands() const
{
    return d->bandBar->bands();
}

QWidget *TreeList::bandHeader() const
{
    return d->bandBar;
}

void TreeList::expandAll()
{
    // A list without children has nothing to expand, and a tree opened
    // whole since its last reset nothing more; laying out its 100,000s of
    // rows to find that out would cost.
    if (d->expanded)
        return;
    if (!d->model->isFlat())
        d->view->expandAll();
    // Also set for a flat list, so the next call returns at once. Collapsing a node or a model
    // reset clears it.
    d->expanded = true;
}

void TreeList::syncToDataSet()
{
    DataSet *ds = d->model->dataSet();
    if (!ds || d->syncing)
        return;
    const QModelIndex i = d->model->indexOfRow(ds->row());
    // An empty data set or a row outside the model leaves the view as it is, and a row that is
    // already current is not scrolled to again.
    if (!i.isValid() || i == d->view->currentIndex())
        return;
    d->syncing = true;
    d->view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Scrolling also opens collapsed parents, so the current record becomes visible even inside a
    // closed branch.
    d->view->scrollTo(i);
    d->syncing = false;
}

// Writes the first column as text lines, two spaces for each level. It walks the model and not the
// view, so rows in collapsed nodes are included.
QStringList TreeList::outline() const
{
    QStringList out;
    std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
        for (int r = 0; r < d->model->rowCount(parent); ++r) {
            const QModelIndex i = d->model->index(r, 0, parent);
            out.append(QString(depth * 2, QLatin1Char(' ')) + i.data().toString());
            walk(i, depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return out;
}

// --- tree combo ------------------------------------------------------------------------------

struct TreeCombo::Private
{
    // Each item has its id twice: as text in FNo, used for matching and for the tree, and as the
    // caller passed it in FId, which is what currentId() hands back.
    DataSet items;
    TreeModel *model = nullptr;
    QLineEdit *edit = nullptr;
    QToolButton *button = nullptr;
    QTreeView *popup = nullptr;
    QVariant current;
};

TreeCombo::TreeCombo(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->items.addField(QStringLiteral("FNo"), FieldType::String);
    d->items.addField(QStringLiteral("FName"), FieldType::String);
    d->items.addField(QStringLiteral("FParent"), FieldType::String);
    d->items.addField(QStringLiteral("FId"), FieldType::Unknown);
    d->items.createDataSet();
    d->model = new TreeModel(this);
    d->model->setDataSet(&d->items, QStringLiteral("FNo"), QStringLiteral("FParent"), {GridColumn(QStringLiteral("FName"))});
    d->edit = new QLineEdit(this);
    d->edit->setReadOnly(true);
    d->edit->installEventFilter(this);
    d->button = new QToolButton(this);
    d->button->setArrowType(Qt::DownArrow);
    // A click on the button leaves the focus where it is, so the keys handled in eventFilter()
    // keep reaching the edit.
    d->button->setFocusPolicy(Qt::NoFocus);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(d->edit, 1);
    l->addWidget(d->button);
    setFocusProxy(d->edit);
    setFocusPolicy(Qt::StrongFocus);
    connect(d->button, &QToolButton::clicked, this, &TreeCombo::showPopup);
}

TreeCombo::~TreeCombo()
{
    // The items are part of the private state, which is destroyed before the child objects. The
    // model, a child object, therefore has to release them first.
    d->model->setDataSet(nullptr, QString(), QString(), {});
}

void TreeCombo::setItems(const QVariantList &ids, const QStringList &names, const QVariantList &parents)
{
    d->items.disableControls();
    d->items.emptyDataSet();
    // The ids decide how many items there are; missing names or parents at the end of the shorter
    // lists become empty, which makes those items unnamed or top nodes.
    for (int i = 0; i < ids.size(); ++i)
        d->items.appendRecord({keyText(ids[i]), names.value(i), keyText(parents.value(i)), ids[i]});
    d->items.enableControls();
    // The choice is dropped even if the same id is among the new items, so a caller that wants to
    // keep it must set it again afterwards.
    clear();
}

void TreeCombo::setItemsFrom(const DataSet &dataSet, const QString &keyField, const QString &nameField,
                             const QString &parentField)
{
    // Reads by row number, so the source's current row does not move.
    QVariantList ids, parents;
    QStringList names;
    for (int r = 0; r < dataSet.recordCount(); ++r) {
        ids.append(dataSet.value(r, keyField));
        names.append(dataSet.value(r, nameField).toString());
        parents.append(dataSet.value(r, parentField));
    }
    setItems(ids, names, parents);
}

int TreeCombo::count() const
{
    return d->items.recordCount();
}

QVariant TreeCombo::currentId() const
{
    return d->current;
}

// Looks the id up by its text form, so 5, 5.0 and "5" choose the same item. An invalid or unknown
// id clears the choice and the shown text.
void TreeCombo::setCurrentId(const QVariant &id)
{
    const int row = id.isValid() ? d->items.findRow({QStringLiteral("FNo")}, {keyText(id)}) : -1;
    const QVariant before = d->current;
    d->current = row >= 0 ? d->items.value(row, QStringLiteral("FId")) : QVariant();
    d->edit->setText(row >= 0 ? d->items.value(row, QStringLiteral("FName")).toString() : QString());
    // The signal is sent after the edit has its new text, so a listener reads both in step.
    // Validity is compared as well because no choice and an empty id have the same key text;
    // choosing the current item again sends nothing.
    if (keyText(before) != keyText(d->current) || before.isValid() != d->current.isValid())
        Q_EMIT currentIdChanged(d->current);
}

QString TreeCombo::text() const
{
    return d->edit->text();
}

// A name that is not found clears the choice and returns false; it does not leave the previous
// item in place.
bool TreeCombo::setText(const QString &name)
{
    const int row = d->items.findRow({QStringLiteral("FName")}, {name});
    setCurrentId(row >= 0 ? d->items.value(row, QStringLiteral("FId")) : QVariant());
    return row >= 0;
}

void TreeCombo::clear()
{
    setCurrentId(QVariant());
}

void TreeCombo::showPopup()
{
    if (!d->popup) {
        // Built at the first opening and kept. It is a window of its own, yet owned by the combo,
        // and shares the combo's model, so new items appear in it without further work.
        d->popup = new QTreeView(this);
        d->popup->setWindowFlags(Qt::Popup);
        d->popup->setHeaderHidden(true);
        d->popup->setModel(d->model);
        d->popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(d->popup, &QTreeView::clicked, this, [this](const QModelIndex &i) {
            // Goes through setCurrentId(), so a click sets the text and sends the signal just as a
            // call from code does. Parent nodes can be chosen like leaves.
            setCurrentId(d->items.value(d->model->dataSetRow(i), QStringLiteral("FId")));
            d->popup->hide();
        });
    }
    // Repeated at each opening, since new items reset the model and leave the nodes collapsed.
    d->popup->expandAll();
    // The list is at least 200 wide: a combo of 150 opens one of 200, a combo of 320 one of 320.
    // Its upper left corner goes to the combo's lower left one.
    d->popup->resize(std::max(width(), 200), 240);
    d->popup->move(mapToGlobal(QPoint(0, height())));
    d->popup->show();
}

bool TreeCombo::eventFilter(QObject *watched, QEvent *event)
{
    // The edit is read-only and would not act on these keys itself, so they are caught here:
    // Delete and Backspace clear the choice, F4 and Alt+Down open the list. Returning true keeps
    // them from the edit; other events pass through.
    if (watched == d->edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            clear();
            return true;
        }
        if (key == Qt::Key_F4 || (key == Qt::Key_Down && (static_cast<QKeyEvent *>(event)->modifiers() & Qt::AltModifier))) {
            showPopup();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ck
