// TPay550_02Form: the payroll run of one period for a department and an
// employee code range (pay::runPayroll). The input page, then a progress
// page while the run computes; a completed run reports its time, names the
// employees left out for want of a structure, and closes with OK.
#pragma once

#include "corekit/ui/Bas100_01.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace ck {
class CodeLookupBox;
}

class TPay550_02Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TPay550_02Form(QWidget *parent = nullptr);

    QComboBox *cbDepart;
    ck::CodeLookupBox *edtFromEmpID;
    ck::CodeLookupBox *edtToEmpID;
    QComboBox *cbYear;
    QComboBox *cbMonth;
    QStackedWidget *PageControl1;
    QLabel *Label1;
    QLabel *Label2;
    QProgressBar *ProgressBar1;
    QProgressBar *ProgressBar2;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // True when the run completed (the dialog then closes with OK).
    bool bbtnOkClick();

protected:
    void reject() override;

private:
    bool m_running = false;
};
