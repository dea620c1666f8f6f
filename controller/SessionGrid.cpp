/*
 * Shows a session list as a tree that can be grouped by dragging column headers onto a panel.
 * rebuild() copies the entries of the SessionList into an item model of its own, which the view
 * reads through a sorting proxy, so sorting and grouping leave the list itself as it is. Signals
 * of the list and changes of the grouping both end in a full rebuild; m_groups outlives it and
 * sets the nesting order. A header drag carries a column number to the panel, where eventFilter()
 * passes it to groupBy(), and the panel's buttons lead back through ungroup().
 */
#include "controller/SessionGrid.h"

#include "controller/SessionList.h"

#include <QtCore/QMimeData>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace ck {

namespace {

// Set on the items of entry rows and absent from group rows, which is how currentEntry() and
// rebuild() tell the two apart. The next role, Qt::UserRole + 2, holds a group's row count, so the
// two must stay distinct.
constexpr int kEntryRole = Qt::UserRole + 1;

// A header whose sections can be dragged out (onto the group panel); a
// horizontal move stays a click or a resize.
class DragHeader : public QHeaderView
{
public:
    explicit DragHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The split cursor means the press is on a section border and begins a resize; -1 then
        // keeps mouseMoveEvent() from turning it into a drag. A press beyond the last section
        // gives -1 as well.
        m_pressed = cursor().shape() == Qt::SplitHCursor ? -1 : logicalIndexAt(event->position().toPoint());
        m_start = event->position().toPoint();
        QHeaderView::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint moved = event->position().toPoint() - m_start;
        // Only the vertical distance counts, up or down. With a start distance of 10, a move of 30
        // across and 4 down goes on to the base class, while 3 across and 12 up starts the drag.
        if (m_pressed >= 0 && (event->buttons() & Qt::LeftButton)
            && qAbs(moved.y()) >= QApplication::startDragDistance()) {
            auto *mime = new QMimeData;
            mime->setData(SessionGrid::columnMimeType(), QByteArray::number(m_pressed));
            auto *drag = new QDrag(this);
            drag->setMimeData(mime);
            // Cleared before exec(), which returns only when the drag is over, so that further
            // moves of the same press cannot start a second drag.
            m_pressed = -1;
            drag->exec(Qt::MoveAction);
            return;
        }
        QHeaderView::mouseMoveEvent(event);
    }

private:
    int m_pressed = -1;
    QPoint m_start;
};

// A tree that, while empty, says so at its top left on the group panel's colour.
class SessionTree : public QTreeView
{
public:
    SessionTree(const QString &hint, QWidget *parent) : QTreeView(parent), m_hint(hint) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The row count is that of the top level, so a grouped tree counts its outermost groups
        // here; one group is enough to paint the tree.
        if (model() && model()->rowCount() > 0) {
            QTreeView::paintEvent(event);
            return;
        }
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        const int line = fontMetrics().height() + 4;
        p.drawText(QRect(2, 0, viewport()->width() - 4, line), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine
                       | Qt::TextExpandTabs,
                   QLatin1Char(' ') + m_hint);
    }

private:
    QString m_hint;
};

} // namespace

SessionGrid::SessionGrid(SessionList *sessions, const QString &hint, QWidget *parent)
    : QWidget(parent)
    , m_sessions(sessions)
    , m_hint(hint)
    , m_panel(new QFrame(this))
    , m_panelLayout(new QHBoxLayout(m_panel))
    , m_panelHint(new QLabel(hint, m_panel))
    , m_view(new SessionTree(hint, this))
    , m_model(new QStandardItemModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
{
    m_panel->setObjectName(QStringLiteral("GroupPanel"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setAutoFillBackground(true);
    m_panel->setAcceptDrops(true);
    // The panel is a plain QFrame, so its drag and drop events are handled in eventFilter()
    // instead of in a subclass.
    m_panel->installEventFilter(this);
    m_panelLayout->setContentsMargins(4, 2, 4, 2);
    m_panelLayout->addWidget(m_panelHint);
    m_panelLayout->addStretch(1);

    m_proxy->setSourceModel(m_model);
    m_view->setHeader(new DragHeader(m_view));
    m_view->header()->setDefaultAlignment(Qt::AlignCenter);
    m_view->header()->setStretchLastSection(true);
    m_view->header()->setSectionsClickable(true);
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    // Turning sorting on sorts at once by the header's indicator column. Column -1 puts the rows
    // back into the order of the source until a header is clicked.
    m_view->sortByColumn(-1, Qt::AscendingOrder);
    m_view->setRootIsDecorated(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setUniformRowHeights(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel);
    layout->addWidget(m_view, 1);

    // The list signals after its entries have changed, so rebuild() reads the new state. It runs
    // once per signal, thus several times when one merge() touches several entries.
    connect(m_sessions, &QAbstractItemModel::modelReset, this, &SessionGrid::rebuild);
    connect(m_sessions, &QAbstractItemModel::layoutChanged, this, &SessionGrid::rebuild);
    connect(m_sessions, &QAbstractItemModel::rowsInserted, this, &SessionGrid::rebuild);
    connect(m_sessions, &QAbstractItemModel::rowsRemoved, this, &SessionGrid::rebuild);
    connect(m_sessions, &QAbstractItemModel::dataChanged, this, &SessionGrid::rebuild);
    rebuild();
}

SessionGrid::~SessionGrid() = default;

QString SessionGrid::columnMimeType()
{
    return QStringLiteral("application/x-vetsc-column");
}

// Columns out of range and columns grouped already are ignored, so m_groups holds a column at most
// once and rebuild() never nests a column within itself.
void SessionGrid::groupBy(int column)
{
    if (column < 0 || column >= SessionList::ColumnCount || m_groups.contains(column))
        return;
    m_groups << column;
    rebuild();
}

void SessionGrid::ungroup(int column)
{
    if (m_groups.removeAll(column) > 0)
        rebuild();
}

int SessionGrid::currentEntry() const
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return -1;
    // The view's index belongs to the proxy and has to be mapped back to the item model. A group
    // row has no entry role, so it yields -1 like a missing current row.
    const QVariant entry = m_proxy->mapToSource(current.siblingAtColumn(0)).data(kEntryRole);
    return entry.isValid() ? entry.toInt() : -1;
}

bool SessionGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so this cast fits both types. Without
            // accepting the enter event the panel would get no drop.
            auto *e = static_cast<QDragMoveEvent *>(event);
            if (e->mimeData()->hasFormat(columnMimeType())) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData()->hasFormat(columnMimeType())) {
                // The payload is the logical column number as text, "3" for column 3, just as
                // DragHeader wrote it.
                groupBy(e->mimeData()->data(columnMimeType()).toInt());
                e->acceptProposedAction();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SessionGrid::rebuild()
{
    // The current entry stays current when the rows are rebuilt.
    const QList<SessionList::Entry> &entries = m_sessions->entries();
    // Has to be read before clear() below, which deletes the items that carry the entry role. An
    // index beyond the end of the list is treated as no current entry.
    const int current = currentEntry();
    const int currentNumber = current >= 0 && current < entries.size() ? entries.at(current).number : -1;
    const qint64 currentUser = current >= 0 && current < entries.size() ? entries.at(current).session.userId : -1;

    // clear() drops the header labels along with the rows, hence they are set again on each
    // rebuild.
    m_model->clear();
    QStringList headers;
    for (int c = 0; c < SessionList::ColumnCount; ++c)
        headers << m_sessions->headerData(c, Qt::Horizontal).toString();
    m_model->setHorizontalHeaderLabels(headers);

    const auto rowItems = [this](int entry) {
        QList<QStandardItem *> items;
        for (int c = 0; c < SessionList::ColumnCount; ++c) {
            const QModelIndex source = m_sessions->index(entry, c);
            auto *item = new QStandardItem(source.data().toString());
            const QVariant align = source.data(Qt::TextAlignmentRole);
            if (align.isValid())
                item->setTextAlignment(Qt::Alignment(align.toInt()));
            // The position in entries() is valid only until the list changes; the next rebuild
            // writes it anew.
            item->setData(entry, kEntryRole);
            items << item;
        }
        return items;
    };
    // Group rows, one level per grouped column: "caption: value (rows)".
    QHash<QString, QStandardItem *> groups;
    QStandardItem *select = nullptr;
    for (int entry = 0; entry < entries.size(); ++entry) {
        QStandardItem *parent = m_model->invisibleRootItem();
        QString path;
        for (int column : std::as_const(m_groups)) {
            const QString value = m_sessions->index(entry, column).data().toString();
            // The key grows with each level, so equal values under different parents get groups of
            // their own. Grouped by columns 0 and 1, user "bob" in database "A" has the key 0, A,
            // 1, bob, with \x1f after each number and \x1e after each value to keep the parts from
            // running together.
            path += QString::number(column) + QLatin1Char('\x1f') + value + QLatin1Char('\x1e');
            QStandardItem *&group = groups[path];
            if (!group) {
                group = new QStandardItem(headers.value(column) + QStringLiteral(": ") + value);
                group->setData(0, Qt::UserRole + 2);
                // The group's text stands in column 0; empty items fill the other columns so that
                // the row is as wide as an entry row.
                QList<QStandardItem *> row{group};
                for (int c = 1; c < SessionList::ColumnCount; ++c)
                    row << new QStandardItem;
                parent->appendRow(row);
            }
            // Each entry is counted at every level it passes through, so an outer group shows the
            // sum of its inner ones.
            group->setData(group->data(Qt::UserRole + 2).toInt() + 1, Qt::UserRole + 2);
            parent = group;
        }
        const QList<QStandardItem *> row = rowItems(entry);
        parent->appendRow(row);
        if (entries.at(entry).number == currentNumber && entries.at(entry).session.userId == currentUser)
            select = row.first();
    }
    // The counts are final only after the last entry. Two entries with value "A" turn the text
    // "caption: A" into "caption: A (2)".
    for (QStandardItem *group : std::as_const(groups))
        group->setText(group->text() + QStringLiteral(" (%1)").arg(group->data(Qt::UserRole + 2).toInt()));
    m_view->setRootIsDecorated(!m_groups.isEmpty());
    m_view->expandAll();
    // A group row's text runs across the row.
    const std::function<void(const QModelIndex &)> span = [&](const QModelIndex &parent) {
        for (int r = 0; r < m_proxy->rowCount(parent); ++r) {
            const QModelIndex row = m_proxy->index(r, 0, parent);
            // Only group rows are spanned and descended into; entry rows have no children.
            if (!row.data(kEntryRole).isValid()) {
                m_view->setFirstColumnSpanned(r, parent, true);
                span(row);
            }
        }
    };
    span(QModelIndex());
    m_view->header()->resizeSections(QHeaderView::ResizeToContents);
    // The item belongs to the source model while the view works with proxy indexes. When no entry
    // matched, no row is made current.
    if (select)
        m_view->setCurrentIndex(m_proxy->mapFromSource(select->index()));
    updatePanel();
    m_view->viewport()->update();
}

void SessionGrid::updatePanel()
{
    // One button per grouped column; a click takes the grouping away.
    // The clicked button may be the one asking: it goes once the click is done.
    const QList<QToolButton *> old = m_panel->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
    for (QToolButton *b : old) {
        m_panelLayout->removeWidget(b);
        b->hide();
        // Detaching the button at once keeps the next updatePanel() from finding it again among
        // the panel's children while its deletion is still pending.
        b->setParent(nullptr);
        b->deleteLater();
    }
    m_panelHint->setVisible(m_groups.isEmpty());
    int at = 0;
    for (int column : std::as_const(m_groups)) {
        auto *button = new QToolButton(m_panel);
        button->setText(m_sessions->headerData(column, Qt::Horizontal).toString() + QStringLiteral("  \u00d7"));
        button->setAccessibleName(button->text());
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, column] { ungroup(column); });
        // Buttons go in front of the hint and the stretch, in grouping order: two grouped columns
        // take positions 0 and 1.
        m_panelLayout->insertWidget(at++, button);
    }
}

} // namespace ck
