// TCwa550_02Form: the attendance run dialog. A period (year and period),
// an optional department and a range of employee numbers; OK runs the
// period for the selection (cwa::runAttendance) with progress on the second
// page, then tells the time taken and closes.
#pragma once

#include "CwaRunForms.h"

#include <QtCore/QDate>

class QProgressBar;
class QStackedWidget;

class TCwa550_02Form : public ck::TBas100_01Form
{
    Q_OBJECT

public:
    explicit TCwa550_02Form(QWidget *parent = nullptr);

    QComboBox *cbDepart;
    ck::CodeBox *edtFromEmpID;
    ck::CodeBox *edtToEmpID;
    QComboBox *cbYear;
    QComboBox *cbMonth;
    QStackedWidget *PageControl1;
    QLabel *lblItem;
    QProgressBar *ProgressBar1;     // items
    QLabel *lblEmployee;
    QProgressBar *ProgressBar2;     // employees
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    // Set by GetPeriodDate when a period is chosen and when the run starts.
    QDate FStartDate;
    QDate FEndDate;
    int FPeriod = 0;

    void SetInterface() override;
    void cbYearChange();
    void cbMonthChange();
    // Runs; true (and closed with OK) when the results were written.
    bool bbtnOkClick();
    const cwa::RunResult &result() const { return m_result; }

private:
    ck::Query m_employees;
    cwa::RunResult m_result;
};
