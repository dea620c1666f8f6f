// The two range dialogs of the salary transaction list, opened modally from
// it: TPay500_02Form enters one amount per employee and day, TPay500_03Form
// approves or withdraws the approval of transactions. Both choose an item,
// a department, an employee code range and a date range (pay::TransRange).
#pragma once

#include "corekit/ui/Bas100_01.h"

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ck {
class CodeLookupBox;
class DateEdit;
}

namespace pay {

class TransRange : public TBas100_01Form
{
    Q_OBJECT

public:
    // `textPrefix`: the dialog's text ids, e.g. "PAY50002"; `allItemsId`:
    // entry 0 of the item combo, none when empty.
    TransRange(const QString &textPrefix, const QString &allItemsId, QWidget *parent);

    QComboBox *cbType;
    QComboBox *cbDepart;
    ck::CodeLookupBox *edtFromEmpID;
    ck::CodeLookupBox *edtToEmpID;
    ck::DateEdit *dtStartDate;
    ck::DateEdit *dtEndDate;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void SetInterface() override;

protected:
    QString textId(int n) const;
    // Item, department, employee range and date range, labelled by the
    // texts `firstLabel` to `firstLabel` + 5 of the dialog.
    void addRangeRows(int firstLabel);
    qint64 itemId() const;
    qint64 departmentId() const;
    // Shows a refusal of the rules at its control.
    void showRefusal(const QString &id);
    QFormLayout *rangeLayout;
    QString m_prefix;
    QString m_allItemsId;
};

} // namespace pay

class TPay500_02Form : public pay::TransRange
{
    Q_OBJECT

public:
    explicit TPay500_02Form(QWidget *parent = nullptr);

    QLineEdit *edtAmount;

    // Checks and writes; true (and closed) when written.
    bool bbtnOkClick();
};

class TPay500_03Form : public pay::TransRange
{
    Q_OBJECT

public:
    explicit TPay500_03Form(QWidget *parent = nullptr);

    QRadioButton *rbCheck;
    QRadioButton *rbUnCheck;

    // Approves or withdraws; true (and closed) when done.
    bool bbtnOkClick();
};
