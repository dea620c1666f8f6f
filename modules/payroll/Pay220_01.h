// TPay220_01Form: the yearly pay of one employee, from the approved
// results: his salary items down, the periods across (captioned with their
// names), the year's total last.
#pragma once

#include "PayCrossForm.h"

class QComboBox;
class QLineEdit;

namespace ck {
class CodeLookupBox;
}

class TPay220_01Form : public TPayCrossForm
{
    Q_OBJECT

public:
    explicit TPay220_01Form(QWidget *parent = nullptr);

    ck::CodeLookupBox *edtEmpID;
    QLineEdit *edtEmpName;
    QComboBox *cbYear;

    void SetInterface() override;
    void sbOkClick() override;
    // Leaving the code box: found, it shows the stored code and the name;
    // not found, "UMS10000042" and the focus stays. The employee id (0: none).
    qint64 edtEmpIDExit();

private:
    qint64 m_employee = 0;
};
