// TPay500_04Form: the entry dialog of one salary transaction (PAY500), which
// the payroll workbench opens by class name. Item, reason, description,
// employee, date and amount, checked in the order of pay::saveTransaction;
// OpenData loads a stored transaction, refusing an approved one.
#pragma once

#include "corekit/ui/Bas100_01.h"

class QLineEdit;
class QPushButton;

namespace ck {
class CodeLookupBox;
class DateEdit;
}

class TPay500_04Form : public TBas100_01Form
{
    Q_OBJECT
    // The workbench's OpenData refused the row: the dialog is not shown.
    Q_PROPERTY(bool FRefused MEMBER FRefused)

public:
    explicit TPay500_04Form(QWidget *parent = nullptr);

    ck::CodeLookupBox *edtTypeID;
    ck::CodeLookupBox *edtReasonID;
    QLineEdit *edtDest;
    ck::CodeLookupBox *edtEmpID;
    ck::DateEdit *dtpDate;
    QLineEdit *edtAmount;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;
    // Loads transaction `id` (P500_008) for a change. False, after
    // "UMS10000248", when it is approved (or gone); the dialog then stays empty.
    Q_INVOKABLE bool OpenData(qint64 id);
    // As the workbench opens it by class name: an empty `id` a new
    // transaction, else OpenData(id), FRefused when refused.
    Q_INVOKABLE void OpenData(const QString &id, const QString &unused = QString());
    // Checks and writes; true (and closed with OK) when saved.
    bool bbtnOkClick();
    qint64 savedId() const { return m_id; }

private:
    void itemChosen();
    void reasonChosen();
    qint64 m_id = 0;
    QString m_itemCode;   // the item the description was last taken from
    bool FRefused = false;
};
