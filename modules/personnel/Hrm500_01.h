// THrm500_01Form: post transfers. A list with an edit page: the employee by
// number (picker over the staff who have not left; leaving the box shows
// the employee's name, department and post), the date, the new department
// (a department without sub-departments) and the new post by code. Saving
// moves the employee when the transfer is the employee's latest
// (HrmHistory.h).
#pragma once

#include "HrmHistory.h"

#include "corekit/masterdata/HrRules.h"

#include "corekit/ui/Bas200_01.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace ck {
class CodeLookupBox;
class DateEdit;
class TreeCombo;
}

class THrm500_01Form : public TBas200_01Form
{
    Q_OBJECT

public:
    explicit THrm500_01Form(QWidget *parent = nullptr);

    ck::CodeLookupBox *Edit2;        // employee
    QLabel *lblName;
    QLabel *lblOldDept;
    QLabel *lblOldPost;
    ck::DateEdit *dtpDate;
    ck::TreeCombo *cbNewDept;
    ck::CodeLookupBox *Edit5;        // new post
    QLabel *lblPostName;
    QLineEdit *edtRemark;

    void SetInterface() override;
    void GetDataInfo() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void TableBeforePost() override;
    void DeleteEvent() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;

    // Leaving the boxes while a row is edited; false when refused.
    bool Edit2Exit();
    bool Edit5Exit();

protected:
    void applyRights() override;

private:
    std::optional<hrm::TransferKey> originalKey() const;
    void showEmployee(const std::optional<ck::CodeMatch> &employee);
    void loadDepartments();
};
