// THrm152_01Form: residence permits. A list with an edit page: the employee
// by number (picker over the staff who have not left), permit number, valid
// from and to, fee and remark. The permit saved last becomes the
// employee's current one (HrmPermits.h).
#pragma once

#include "HrmPermits.h"

#include "corekit/ui/Bas200_01.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace ck {
class CodeLookupBox;
class DateEdit;
}

class THrm152_01Form : public TBas200_01Form
{
    Q_OBJECT

public:
    explicit THrm152_01Form(QWidget *parent = nullptr);

    ck::CodeLookupBox *Edit1;        // employee
    QLabel *lblName;
    QLineEdit *edtNumber;
    ck::DateEdit *dtpFrom;
    ck::DateEdit *dtpTo;
    QLineEdit *edtFee;
    QLineEdit *edtRemark;

    void SetInterface() override;
    void GetDataInfo() override;
    void InsertEvent() override;
    void TableBeforePost() override;
    void DeleteEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;

    bool Edit1Exit();

protected:
    void applyRights() override;

private:
    std::optional<hrm::PermitKey> originalKey() const;
};
