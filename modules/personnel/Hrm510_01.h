// THrm510_01Form: employee state changes. A list with an edit page: the
// employee by number (any employee), the date, the new state by code.
// Saving sets the employee's state when the change is the employee's latest,
// and a change to state 2 removes the leaver's day schedules from its date
// on (HrmHistory.h).
#pragma once

#include "HrmHistory.h"

#include "corekit/ui/Bas200_01.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace ck {
class CodeLookupBox;
class DateEdit;
}

class THrm510_01Form : public TBas200_01Form
{
    Q_OBJECT

public:
    explicit THrm510_01Form(QWidget *parent = nullptr);

    ck::CodeLookupBox *Edit2;        // employee
    QLabel *lblName;
    QLabel *lblOldState;
    ck::DateEdit *dtpDate;
    ck::CodeLookupBox *Edit1;        // new state
    QLabel *lblStateName;
    QLineEdit *edtRemark;

    void SetInterface() override;
    void GetDataInfo() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void TableBeforePost() override;
    void DeleteEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;

    bool Edit2Exit();
    bool Edit1Exit();

protected:
    void applyRights() override;

private:
    std::optional<qint64> originalId() const;
};
