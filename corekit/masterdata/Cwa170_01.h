// TCwa170_01Form: the periods of attendance and payroll (CWA170), a list
// with an edit page; TCwa170_02Form fills a year with twelve periods. The
// checks and writes are those of Periods.h.
#pragma once

#include "corekit/masterdata/Periods.h"
#include "corekit/ui/Bas200_01.h"

class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTreeWidget;

namespace ck {

class DateEdit;

class TCwa170_01Form : public TBas200_01Form
{
    Q_OBJECT

public:
    explicit TCwa170_01Form(QWidget *parent = nullptr);

    QSpinBox *edtYear;
    QSpinBox *edtNumber;
    QLineEdit *edtName;
    DateEdit *edtFirst;
    DateEdit *edtLast;

    void SetInterface() override;
    void InsertInit() override;
    void TableBeforePost() override;
    void DeleteEvent() override;
    // Action1: fills a year.
    void Action1Execute();

protected:
    void applyRights() override;
};

class TCwa170_02Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TCwa170_02Form(QWidget *parent = nullptr);

    QSpinBox *edtYear;
    QRadioButton *rbMonths;
    QRadioButton *rbFromDay;
    QSpinBox *edtStartDay;
    QTreeWidget *lvPreview;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    int startDay() const;
    // Writes the year's periods; true (and closed with OK) when written.
    bool bbtnOkClick();

private:
    void updatePreview();
};

} // namespace ck
