// TCwa550_04Form: approval of attendance results. Approves (or takes the
// approval back from) the period results and daily results of a department,
// an employee range and a range of days. Needs the approval right.
#pragma once

#include "CwaRunForms.h"

class QRadioButton;

class TCwa550_04Form : public cwa::CwaMarkDialog
{
    Q_OBJECT

public:
    explicit TCwa550_04Form(QWidget *parent = nullptr);

    QRadioButton *rbApprove;
    QRadioButton *rbUnapprove;

    void SetInterface() override;
    // Approves or unapproves; true (and closed with OK) when done.
    bool bbtnOkClick();
};
