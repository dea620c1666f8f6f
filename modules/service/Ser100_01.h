// TSer100_01Form: the tree of call categories with the name, parent,
// priority and complaint flag of the selected one. A category that
// receives its first child can hand its calls down to it; a category with
// children or calls is not deleted. The rules are ser::saveCategory and
// ser::deleteCategory; the parent is chosen by id.
#pragma once

#include "SerRules.h"

#include "corekit/ui/Bas200_Tree.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class TSer100_01Form : public TBas200_04Form
{
    Q_OBJECT

public:
    explicit TSer100_01Form(QWidget *parent = nullptr);

    QLineEdit *DBEdit1;              // name
    QComboBox *dxTreeViewEdit1;      // parent
    QSpinBox *edtPriority;
    QCheckBox *CheckBox1;            // complaint

    void SetInterface() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void TableBeforePost() override;
    qint64 savedId() const { return m_savedId; }

private:
    // The parents offered: the tree indented, without `exceptId` and the
    // categories below it.
    void fillParents(qint64 exceptId);
    void reopen(qint64 locateId);
    qint64 m_savedId = 0;
};
