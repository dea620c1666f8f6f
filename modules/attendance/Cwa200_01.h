// TCwa200_01Form: the daily attendance query. The daily results of an
// employee number (all employees when empty) over a range of days, of one
// item or all; read-only, printed and exported by the base.
#pragma once

#include "corekit/data/Query.h"
#include "corekit/ui/Bas200_Grid.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ck {
class CodeBox;
class DateEdit;
}

class TCwa200_01Form : public TBas200_03Form
{
    Q_OBJECT

public:
    explicit TCwa200_01Form(QWidget *parent = nullptr);

    ck::CodeBox *edtEmpID;
    ck::DateEdit *dtpStartDate;
    ck::DateEdit *dtpEndDate;
    QComboBox *cbItem;
    QPushButton *sbSearch;

    void SetInterface() override;
    void RefreshEvent() override;
    void sbSearchClick();
    // Leaving the box with a number no employee has: "UMS10000042".
    bool edtEmpIDExit();

private:
    ck::Query m_employees;
    QList<QLabel *> m_labels;
};
