// TPay550_01Form: the payroll of a period. The employees who take part in
// payroll (within the user's "DEP" scope) on the left; the pay slip of the
// current one beside it: additions and deductions side by side, their sums
// and the net pay. Runs the period (TPay550_02Form) and approves it or
// withdraws the approval (TPay550_03Form); both need the insert and the
// approve right.
#pragma once

#include "corekit/data/DataSet.h"
#include "corekit/data/Query.h"
#include "corekit/ui/Bas100_01.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class QToolBar;

namespace ck {
class BrowseGrid;
}

class TPay550_01Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TPay550_01Form(QWidget *parent = nullptr);
    ~TPay550_01Form() override;

    QToolBar *ToolBar1;
    QAction *ActFirst, *ActPrior, *ActNext, *ActLast, *ActRefresh, *ActLocate, *ActSearch, *ActPrint, *ActExport,
        *ActRun, *ActCheck, *ActExit;
    // The hidden dialogs of the period: cash denominations, bank transfer,
    // salary split. Never shown, no shortcut.
    QAction *ActCurr, *ActTrans, *ActCut;
    QComboBox *cbYear;
    QComboBox *cbMonth;
    QToolButton *sbOk;
    ck::BrowseGrid *dxDBGrid1;
    ck::BrowseGrid *dxDBGrid2;
    QLineEdit *edtYear, *edtMonth, *edtEmpID, *edtEmpName, *edtDeptName, *edtAmount;
    QCheckBox *cbCheck;
    ck::Query qryHrm150;
    ck::DataSet adsPay550;

    void SetInterface() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    // Rebuilds the pay slip of the current employee for the chosen period.
    void sbOkClick();
    void ActLocateExecute();
    void ActPrintExecute();
    void ActExportExecute();
    void ActRunExecute();
    void ActCheckExecute();
    void ActCurrExecute();
    void ActTransExecute();
    void ActCutExecute();

protected:
    void applyRights() override;

private:
    void updateNavigation();
    // Running and approving a period change everybody's pay: the insert and
    // the approve right, and an employee list that is not empty.
    bool mayChangePeriod();
    void showPeriodDialog(QDialog &dialog);
    int m_year = 0;
    int m_number = 0;
};
