// TCwa130_01Form: the clock cards (CWA130), a list with an edit page: card
// number, the employee by number (with a picker; leaving the box names the
// employee or refuses an unknown number), and the first day of the card.
#pragma once

#include "corekit/ui/Bas200_01.h"

class QLabel;
class QLineEdit;

namespace ck {
class CodeBox;
class DateEdit;
}

class TCwa130_01Form : public TBas200_01Form
{
    Q_OBJECT

public:
    explicit TCwa130_01Form(QWidget *parent = nullptr);

    QLineEdit *edtCard = nullptr;
    ck::CodeBox *edtEmpID = nullptr;
    QLabel *lblEmpName = nullptr;
    ck::DateEdit *edtStart = nullptr;

    void SetInterface() override;
    void GetDataInfo() override;
    void InsertInit() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void TableBeforePost() override;
    void DeleteEvent() override;
    // Leaving the employee box: names the employee; "UMS10000042" when the
    // number is unknown or empty.
    bool edtEmpIDExit();

protected:
    void applyRights() override;

private:
    ck::Query m_employees;
};
