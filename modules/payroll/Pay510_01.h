// TPay510_01Form: the salary structures. Employees on the left; on page 1
// the current employee's structures, newest first, and the stored items of
// the current one; on page 2 a structure is entered: employee, category,
// effective date and the items with their amounts. Editing starts from the
// structure's stored items (a change of category takes the new category's
// template); header and items are saved in one transaction.
#pragma once

#include "PayStructures.h"

#include "corekit/data/DataSet.h"
#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"

class QAction;
class QComboBox;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace ck {
class BrowseGrid;
class CodeLookupBox;
class DateEdit;
}

class TPay510_01Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TPay510_01Form(QWidget *parent = nullptr);
    ~TPay510_01Form() override;

    QToolBar *ToolBar1;
    QAction *ActFirst, *ActPrior, *ActNext, *ActLast, *ActInsert, *ActUpdate, *ActDelete, *ActSave, *ActCancel,
        *ActRefresh, *ActLocate, *ActSearch, *ActPrint, *ActExport, *ActSet, *ActExit;
    ck::BrowseGrid *dxDBGrid1;      // employees
    ck::BrowseGrid *dxDBGrid3;      // the employee's structures
    ck::BrowseGrid *dxDBGrid2;      // the stored items of the current structure
    QTableWidget *dxDBGrid4;        // the items being entered
    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *ScrollBox5;
    ck::CodeLookupBox *edtEmpID;
    QComboBox *cbClass;
    ck::DateEdit *edtDate;
    ck::Query qryHrm150;
    ck::Query qryPay510A;
    ck::DataSet qryPay510B;

    // Columns of dxDBGrid4.
    enum ItemColumn { ColKind, ColCode, ColName, ColAmount, ColSelected };

    void SetInterface() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void SetButtonState(bool editing);
    bool editing() const { return m_editing; }

    void ActInsertExecute();
    void ActUpdateExecute();
    void ActDeleteExecute();
    // True when saved (or nothing was being edited).
    bool ActSaveExecute();
    void ActCancelExecute();
    void ActRefreshExecute();
    void ActLocateExecute();
    void ActSearchExecute();
    void ActPrintExecute();
    void ActExportExecute();
    void ActSetExecute();

protected:
    void applyRights() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void employeeChanged();
    void structureChanged();
    void cbClassChange();
    void showItems(const QList<pay::StructureItem> &items);
    bool readItems(QList<pay::StructureItem> &items);
    void startEditing(bool insert);
    qint64 currentStructure() const;
    qint64 m_editId = 0;
    qint64 m_startEmployee = 0;
    QDate m_startDate;
    bool m_editing = false;
    QList<pay::StructureItem> m_items;   // the entered items: ids, kinds, names
};
