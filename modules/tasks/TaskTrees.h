// The rules of the three trees of the task module (task categories,
// project categories, reasons): documents live only in leaves, so a leaf
// that holds documents and receives its first child hands them to that
// child; a node with children or documents cannot be deleted or moved; a
// node never becomes its own ancestor. Nodes are found by their id.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <tuple>

namespace ck {
class Connection;
}

namespace tas {

// Which tree, with its fixed table and column names.
enum class Tree { TaskCategory, ProjectCategory, Reason };

struct TreeSpec
{
    QString table, key, name, parent, leaf;
};
const TreeSpec &treeSpec(Tree tree);

// Every row of the tree's table, by key, for the tree form's list.
QString treeListSql(Tree tree);
// The task categories a reason may belong to (id, name), by name.
QString treeCategoriesSql();
// The nodes (id, name, parent) by name; reasons only those of task
// category `category` (none when it is not given).
QList<std::tuple<qint64, QString, qint64>> treeNodes(ck::Connection &db, Tree tree, const QVariant &category);

// Whether a document uses node `id`: a task (T510_004), a project (T500_004)
// or a progress report whose reason list holds "[id]".
bool nodeUsed(ck::Connection &db, Tree tree, qint64 id);
bool nodeHasChildren(ck::Connection &db, Tree tree, qint64 id);
// Ids of every node below `id` (not `id` itself).
QList<qint64> nodeDescendants(ck::Connection &db, Tree tree, qint64 id);

// A node as the form hands it over. `id` 0 is a new node; `parent` 0 a top
// node. `extra` holds the further columns (priority, product flag, task
// category of a reason) by column name: names come from the code.
struct TreeNode
{
    qint64 id = 0;
    QString name;
    qint64 parent = 0;
    QList<QPair<QString, QVariant>> extra;
};

struct TreeSaveResult
{
    bool ok = false;
    QString textId;      // why it was refused
    QString detail;      // what it was refused for ("TAS11001011": the progress report)
    qint64 id = 0;       // the saved node
    int documentsMoved = 0;
};

// What a save asks the user first: whether the new parent holds documents
// that would move to the node.
bool saveNeedsMove(ck::Connection &db, Tree tree, const TreeNode &node);

// Checks and writes the node, the leaf flags of its old and new parent and,
// when the new parent holds documents, moves them to the node (only when
// `moveDocuments`; otherwise the save is refused with the question's id).
// One transaction.
TreeSaveResult saveNode(ck::Connection &db, Tree tree, const TreeNode &node, bool moveDocuments);

// Deletes a node without children or documents and makes its parent a leaf
// when it has no child left. One transaction. Empty text id when done.
QString deleteNode(ck::Connection &db, Tree tree, qint64 id);

} // namespace tas
