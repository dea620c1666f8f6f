// TCwa550_03Form: card signing. Signs the daily attendance results of a
// department, an employee range and a range of days with the user's name,
// unless their period is approved. Needs the approval right.
#pragma once

#include "CwaRunForms.h"

class TCwa550_03Form : public cwa::CwaMarkDialog
{
    Q_OBJECT

public:
    explicit TCwa550_03Form(QWidget *parent = nullptr);

    QLabel *lblNote;

    void SetInterface() override;
    // Signs; true (and closed with OK) when done.
    bool bbtnOkClick();
};
