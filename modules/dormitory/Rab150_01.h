// TRab150_01Form: the meals employees took over a period. A list with an
// edit page; the employee is chosen by number and the amount follows the
// number of meals and the unit price.
#pragma once

#include "RabForms.h"

class QComboBox;

namespace ck {
class DateEdit;
}

class TRab150_01Form : public rab::RecordListForm
{
    Q_OBJECT

public:
    explicit TRab150_01Form(QWidget *parent = nullptr);

    QLineEdit *Edit1;              // employee number
    QToolButton *SpeedButton1;
    QLineEdit *edtName;
    QComboBox *cbKind;             // breakfast, lunch, supper, night meal: stored 1 to 4
    QLineEdit *edtCount;
    QLineEdit *edtPrice;
    ck::DateEdit *dtpStart;
    ck::DateEdit *dtpEnd;
    QLineEdit *edtAmount;
    QLineEdit *edtRemark;
    ck::Query qryEmployees;        // the employee picker's rows

    void SetInterface() override;

    // Leaving the employee box; false when the number matched nothing.
    bool Edit1Exit();
    void SpeedButton1Click();
    // Leaving the number or unit-price box: the amount when both hold text.
    void computeAmount();

protected:
    rab::SaveResult saveRecord() override;
    rab::Problems deleteRecord(qint64 id) override;
};
