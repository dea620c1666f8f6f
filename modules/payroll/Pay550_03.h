// TPay550_03Form: approves a period's payroll results, or withdraws the
// approval, for a department and an employee code range within the user's
// "DEP" scope, in one statement (pay::approvePayroll).
#pragma once

#include "corekit/ui/Bas100_01.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace ck {
class CodeLookupBox;
}

class TPay550_03Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TPay550_03Form(QWidget *parent = nullptr);

    QRadioButton *rbCheck;
    QRadioButton *rbUnCheck;
    QComboBox *cbDepart;
    ck::CodeLookupBox *edtFromEmpID;
    ck::CodeLookupBox *edtToEmpID;
    QComboBox *cbYear;
    QComboBox *cbMonth;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // True when done (the dialog then closes with OK).
    bool bbtnOkClick();
};
