// TRab100_01Form: the dormitories. A list with an edit page; the rules
// check the code (unique ignoring case) and refuse to delete a dormitory
// that rooms or other rows name.
#pragma once

#include "RabForms.h"

class TRab100_01Form : public rab::RecordListForm
{
    Q_OBJECT

public:
    explicit TRab100_01Form(QWidget *parent = nullptr);

    QLineEdit *edtCode;
    QLineEdit *edtDescription;
    QLineEdit *edtAddress;
    QLineEdit *edtRooms;
    QLineEdit *edtPhone;
    QLineEdit *edtRemark;

protected:
    rab::SaveResult saveRecord() override;
    rab::Problems deleteRecord(qint64 id) override;
};
