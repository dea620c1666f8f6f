// TPay510_02Form: assigns salary structures in bulk. Department, post,
// category, employee code range and an effective date (empty: each
// employee's date joined); employees who have a structure of that date keep
// it. All structures are written in one transaction.
#pragma once

#include "corekit/ui/Bas100_01.h"

class QComboBox;
class QPushButton;

namespace ck {
class CodeLookupBox;
class DateEdit;
}

class TPay510_02Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TPay510_02Form(QWidget *parent = nullptr);

    QComboBox *cbDepart;
    QComboBox *cbPost;
    QComboBox *cbType;
    ck::CodeLookupBox *edtFromEmpID;
    ck::CodeLookupBox *edtToEmpID;
    ck::DateEdit *dtDate;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // True when assigned (the dialog then closes with OK).
    bool bbtnOkClick();
};
