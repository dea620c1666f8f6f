// The maintenance form of one tree of the task module (task categories,
// project categories, reasons) on the tree-master base: the tree beside the
// controls of the selected node. The tree rules are tas::saveNode and
// tas::deleteNode; the parent is chosen by id.
#pragma once

#include "TaskTrees.h"

#include "corekit/ui/Bas200_Tree.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class TaskTreeForm : public TBas200_04Form
{
    Q_OBJECT

public:
    TaskTreeForm(tas::Tree tree, const QString &programCode, QWidget *parent);

    QLineEdit *edtName;
    QComboBox *cbParent;
    QSpinBox *edtPriority = nullptr;   // categories
    QCheckBox *cbProduct = nullptr;    // categories
    QComboBox *cbClass = nullptr;      // reasons: the task category

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void TableBeforePost() override;
    // The id of the node last saved.
    qint64 savedId() const { return m_savedId; }

protected:
    tas::Tree m_tree;
    QString m_prefix;   // "TAS10001", "TAS13001", "TAS11001"

private:
    void fillParents(qint64 exceptId);
    void reopen(qint64 locateId);
    qint64 m_savedId = 0;
};
