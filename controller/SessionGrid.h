// The session grid of the controller's window: the session list under a
// group panel. Dragging a column header onto the panel groups the list by
// that column (columns dropped later group within the earlier ones); the
// button of a grouped column on the panel takes its grouping away. While the
// list holds no entry, the grid says so in the panel's colours.
#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;

namespace ck {

class SessionList;

class SessionGrid : public QWidget
{
    Q_OBJECT
public:
    // `hint` is the text shown on an empty panel and in an empty grid.
    SessionGrid(SessionList *sessions, const QString &hint, QWidget *parent = nullptr);
    ~SessionGrid() override;

    QTreeView *view() const { return m_view; }
    QFrame *groupPanel() const { return m_panel; }
    // The MIME type a dragged column header carries (its column as text).
    static QString columnMimeType();

    QList<int> groupColumns() const { return m_groups; }
    // Groups by `column` after the columns grouped already (nothing when it is).
    void groupBy(int column);
    void ungroup(int column);

    // The entry of the current row (an index into the list's entries); -1
    // for none or a group row.
    int currentEntry() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void updatePanel();

    SessionList *m_sessions;
    QString m_hint;
    QList<int> m_groups;
    QFrame *m_panel;
    QHBoxLayout *m_panelLayout;
    QLabel *m_panelHint;
    QTreeView *m_view;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_proxy;
};

} // namespace ck
