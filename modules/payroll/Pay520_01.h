// TPay520_01Form: piece work (PAY520), the good and damaged quantities an
// employee finished per work order, item and process. The list shows every
// row; the edit page takes employee, item and process by code (F4 or the
// button beside each opens its picker) and saves through pay::savePieceWork.
// A settled row is neither changed nor deleted ("UMS10000244").
#pragma once

#include "corekit/ui/Bas200_01.h"

class QLineEdit;

namespace ck {
class CodeLookupBox;
class DateEdit;
}

class TPay520_01Form : public TBas200_01Form
{
    Q_OBJECT

public:
    explicit TPay520_01Form(QWidget *parent = nullptr);

    ck::CodeLookupBox *edtEmpID;     // picker button sbEmp
    QLineEdit *edtEmpName;
    ck::DateEdit *dtDate;
    QLineEdit *DBEdit3;              // work order
    ck::CodeLookupBox *edtItem;      // picker button sbItem
    QLineEdit *edtItemName;
    ck::CodeLookupBox *edtRount;     // picker button sbRount
    QLineEdit *edtRountName;
    QLineEdit *DBEdit6;              // good quantity
    QLineEdit *DBEdit7;              // damaged quantity

    void SetInterface() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    void InsertInit() override;
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void TableBeforePost() override;
    // Leaving a code box while editing: the stored code and its name, or the
    // box's message with the focus kept; true when it may be left.
    bool codeExit(ck::CodeLookupBox *box);
    // P520_009 of the current row; 0 when none.
    qint64 currentId() const;

private:
    bool refuseSettled();
};
