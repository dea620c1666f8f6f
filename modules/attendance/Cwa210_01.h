// TCwa210_01Form: the yearly attendance query. Per employee, item and
// period of a year the sum of the period results; one employee's when the
// employee box holds a number. Read-only, printed and exported by the base.
#pragma once

#include "corekit/data/Query.h"
#include "corekit/ui/Bas200_Grid.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ck {
class CodeBox;
}

class TCwa210_01Form : public TBas200_03Form
{
    Q_OBJECT

public:
    explicit TCwa210_01Form(QWidget *parent = nullptr);

    ck::CodeBox *edtEmpID;
    QLabel *lblEmpName;
    QComboBox *cbYear;
    QPushButton *sbSearch;

    void SetInterface() override;
    void RefreshEvent() override;
    void sbSearchClick();
    // Leaving the box: the found employee's number and name, or no name.
    void edtEmpIDExit();

private:
    ck::Query m_employees;
    QList<QLabel *> m_labels;
};
