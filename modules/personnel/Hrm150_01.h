// THrm150_01Form: the employees. A list with an edit page of every column
// the personnel workbench shows, the payroll flag and the current residence
// permit (shown only), and read-only pages of the current employee's
// permits (the current one marked), transfers and state changes.
//
// Workbenches reach it by class name and drive it through the invokable
// OpenData(employee number), ActInsertExecute() and ActUpdateExecute().
// While the personnel module is installed, department, post and state are
// chosen for a new employee only; later they change through transfers and
// state changes. Deleting follows the shared rule of CoreKit: refused while
// another table names the employee, else the employee goes with its detail
// rows.
#pragma once

#include "HrmEmployees.h"

#include "corekit/ui/Bas200_01.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ck {
class DateEdit;
}

class THrm150_01Form : public TBas200_01Form
{
    Q_OBJECT

public:
    explicit THrm150_01Form(QWidget *parent = nullptr);
    ~THrm150_01Form() override;

    // Shows the employee of `number` (case ignored) on the edit page; false
    // when there is none.
    Q_INVOKABLE bool OpenData(const QString &number);
    Q_INVOKABLE void ActInsertExecute();
    Q_INVOKABLE void ActUpdateExecute();

    QLineEdit *edtNumber, *edtName, *edtEnglish, *edtSex, *edtNative, *edtIdCard, *edtFile, *edtAddress,
        *edtMarital, *edtPhone, *edtEducation, *edtRemark, *edtPermit;
    QComboBox *cbDept, *cbPost, *cbState;
    ck::DateEdit *dtpJoined, *dtpBorn;
    QCheckBox *chkPayroll;
    QWidget *tsPermits, *tsTransfers, *tsStates;
    ck::BrowseGrid *dbgPermits, *dbgTransfers, *dbgStates;
    ck::Query qryPermits, qryTransfers, qryStates;

    void SetInterface() override;
    void GetDataInfo() override;
    void InsertInit() override;
    void TableBeforePost() override;
    void DeleteEvent() override;
    void RefreshEvent() override;

    // Whether department, post and state can be typed for the row edited.
    bool placementEditable() const;

protected:
    void applyRights() override;

private:
    hrm::Employee employee() const;
    void loadChoices();
    void loadDetails();
    // The department combo offers the listed departments; an employee's
    // own unlisted one is shown all the same.
    void showDepartment(const QVariant &id, const QString &name);
};
