// TCwa120_01Form: the day schedules of employees (CWA120), a list of a date
// range (and a department) with an edit page; TCwa120_02Form generates the
// schedules of many employees and days at once. The checks and writes are
// those of Schedules.h.
#pragma once

#include "corekit/masterdata/Schedules.h"
#include "corekit/ui/Bas200_01.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace ck {

class CodeBox;
class DateEdit;

class TCwa120_01Form : public TBas200_01Form
{
    Q_OBJECT

public:
    explicit TCwa120_01Form(QWidget *parent = nullptr);

    // Selection.
    QComboBox *cbDepart;
    DateEdit *edtFromDate;
    DateEdit *edtToDate;
    QPushButton *sbSearch;
    // Edit page.
    CodeBox *edtEmpID = nullptr;
    QLabel *lblEmpName = nullptr;
    DateEdit *edtDay;
    QList<QLineEdit *> edtTimes;

    void SetInterface() override;
    void sbSearchClick();
    void GetDataInfo() override;
    void InsertInit() override;
    void TableBeforePost() override;
    void DeleteEvent() override;
    // Leaving the employee box: shows the name, or "UMS10000042".
    bool edtEmpIDExit();
    // Action1: the generate dialog.
    void Action1Execute();

protected:
    void applyRights() override;

private:
    Query m_employees;
};

class TCwa120_02Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TCwa120_02Form(QWidget *parent = nullptr);

    QComboBox *cbDepart;
    CodeBox *edtFromEmpID;
    CodeBox *edtToEmpID;
    DateEdit *edtFirst;
    DateEdit *edtLast;
    QList<QCheckBox *> cbWeekdays;   // Monday .. Sunday
    QList<QLineEdit *> edtTimes;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    ScheduleGeneration input() const;
    // Generates; true (and closed with OK) when written.
    bool bbtnOkClick();
    const GenerationResult &result() const { return m_result; }

private:
    Query m_employees;
    GenerationResult m_result;
};

// Fills `box` with "COM00004007" (all, data 0) and every listed department
// (H100_004) by name, its id as item data.
void fillDepartments(QComboBox *box);

} // namespace ck
