// Trees over (id, name, parent) rows: the tree list of tree forms and
// analyses (dxDBTreeList1, dxDBTreeView1) and the drop-down tree combo
// (cbParent). Parent 0, NULL, the row's own key or a missing parent make a top
// node. Rows whose parent links form a cycle are still shown, each once:
// the first row of the cycle (in data order) becomes a top node.
#pragma once

#include "corekit/base/Money.h"
#include "corekit/ui/BrowseGrid.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QHash>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include <memory>

class QLineEdit;
class QToolButton;
class QTreeView;

namespace ck {

class DataSet;

// The parent of every row as the tree shows it: the data-set row of its
// parent node, -1 for a top node. Cycles are broken as described above.
// `keys` and `parents` are the key and parent values of the rows.
QList<int> treeParents(const QVariantList &keys, const QVariantList &parents);

// A data-set row at its place in the tree: depth 0 for a top node.
struct TreeRow
{
    int row = -1;
    int depth = 0;
};
// Every row in the order the tree shows it, expanded: a top node, then its
// children depth first, siblings in data order. `parentOf` as treeParents
// gives it (no cycles).
QList<TreeRow> treeOrder(const QList<int> &parentOf);

// The caption of a printed tree node: two ideographic spaces a level, one
// step of the screen's tree in Chinese and Latin text alike.
QString indentedCaption(const QString &caption, int depth);

// `out` as a copy of `data` with its rows in the order of `rows`, the text
// of `captionField` indented by depth: what a printed tree shows. Fields
// keep their labels and formats; `shownFields`, when given, are the ones
// left visible (the tree's columns).
void copyInTreeOrder(const DataSet &data, const QList<TreeRow> &rows, const QString &captionField, DataSet &out,
                     const QStringList &shownFields = {});

// A tree model over a data set: one node per row, columns as declared
// (the first is the caption column).
class TreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TreeModel(QObject *parent = nullptr);
    ~TreeModel() override;

    void setDataSet(DataSet *dataSet, const QString &keyField, const QString &parentField,
                    const QList<GridColumn> &columns);
    DataSet *dataSet() const;
    // Node images: a node with children, a leaf.
    void setIcons(const QIcon &parentIcon, const QIcon &leafIcon);
    void rebuild();

    // No row has a parent row.
    bool isFlat() const;
    QModelIndex indexOfRow(int dataSetRow, int column = 0) const;
    // Every node in tree order with its depth, collapsed or not.
    QList<TreeRow> rowsInTreeOrder() const;
    int dataSetRow(const QModelIndex &index) const;
    QString fieldOfColumn(int column) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

class TreeList : public QWidget
{
    Q_OBJECT

public:
    explicit TreeList(QWidget *parent = nullptr);
    ~TreeList() override;

    // Shows `dataSet` as a tree; the current node follows the data set's
    // current row and the other way round.
    void setDataSet(DataSet *dataSet, const QString &keyField, const QString &parentField,
                    const QList<GridColumn> &columns);
    DataSet *dataSet() const;
    TreeModel *model() const;
    QTreeView *view() const;

    // A footer text per column (asked again at every refresh).
    void setFooterVisible(bool visible);
    void setSummaryText(const QString &field, std::function<QString()> text);
    QString footerText(const QString &field) const;
    void setIcons(const QIcon &parentIcon, const QIcon &leafIcon);
    // Bands over the columns, as in ck::BrowseGrid; the tree has no frozen
    // part, so the columns of fixed bands are only moved to the left.
    void setBands(const QList<GridBand> &bands);
    void clearBands();
    QList<GridBand> bands() const;
    QWidget *bandHeader() const;
    void expandAll();
    void syncToDataSet();
    // The caption texts of the nodes, depth first ("  " per level), for
    // copying into a tree combo and for tests.
    QStringList outline() const;
    // The sum of `field` over the top nodes: each amount of the tree once,
    // as a parent's row already holds its children's. 0 without rows.
    Money topLevelSum(const QString &field) const;
    // The footer texts shown, by field (those with a footer only).
    QHash<QString, QString> footerTexts() const;

Q_SIGNALS:
    void doubleClicked();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A drop-down tree: the box shows the chosen node's name; Delete or
// Backspace empties it.
class TreeCombo : public QWidget
{
    Q_OBJECT

public:
    explicit TreeCombo(QWidget *parent = nullptr);
    ~TreeCombo() override;

    // The nodes (id, name, parent), e.g. copied from a tree form's data.
    void setItems(const QVariantList &ids, const QStringList &names, const QVariantList &parents);
    // Copies the nodes of a data set (key, caption and parent fields).
    void setItemsFrom(const DataSet &dataSet, const QString &keyField, const QString &nameField,
                      const QString &parentField);
    int count() const;

    QVariant currentId() const;          // invalid when empty
    void setCurrentId(const QVariant &id);
    QString text() const;
    // Chooses the first node with this name; false (and empty) when none.
    bool setText(const QString &name);
    void clear();
    void showPopup();

Q_SIGNALS:
    void currentIdChanged(const QVariant &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ck
