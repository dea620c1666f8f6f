// TCsh510_02Form: the cash entry dialog of bill types 1, 2 and 4 to 7: a new
// entry ("ADD") or the change of one ("UPD"). OK checks and writes through
// the rules (balances rebuilt in the same transaction) and then runs the
// caller's search, so the list shows the stored entry.
#pragma once

#include "CshRules.h"

#include "corekit/ui/Bas100_01.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ck {
class DateEdit;
}

class TCsh510_02Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TCsh510_02Form(QWidget *parent = nullptr);

    QLabel *lblTitle;
    QComboBox *cbAccount;
    ck::DateEdit *dtpDate;
    QLineEdit *edtNo;
    QComboBox *cbCustomer;
    QComboBox *cbCategory;
    QLabel *lblAmount;
    QLineEdit *edtAmount;
    QComboBox *cbProject;
    QComboBox *cbDepartment;
    QLineEdit *edtMemo;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    int FBillType = csh::Income;
    QString FMode;                       // "ADD" or "UPD"
    std::optional<csh::EntryKey> FKey;   // the entry changed
    std::function<void()> FSearch;       // the caller's search, run after a save

    // A new entry of `billType` in `account`.
    void setupNew(int billType, qint64 account);
    // The change of the entry `key`; false when it is gone.
    bool setupEdit(const csh::EntryKey &key);
    void bbtnOkClick();

private:
    void prepare(int billType);
};
