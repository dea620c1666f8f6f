// TCsh510_04Form: the transfer dialog: money from a paying to a receiving
// account of one currency, as two type-3 entries of one date and serial.
#pragma once

#include "CshRules.h"

#include "corekit/ui/Bas100_01.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ck {
class DateEdit;
}

class TCsh510_04Form : public TBas100_01Form
{
    Q_OBJECT

public:
    explicit TCsh510_04Form(QWidget *parent = nullptr);

    QComboBox *cbPaying;
    QComboBox *cbReceiving;
    ck::DateEdit *dtpDate;
    QLineEdit *edtNo;
    QLineEdit *edtAmount;
    QLineEdit *edtMemo;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    QString FMode;
    std::optional<csh::EntryKey> FKey;
    std::function<void()> FSearch;

    // A new transfer paid from `paying` (0: none chosen).
    void setupNew(qint64 paying);
    // The change of the transfer one of whose legs is `key`; false when gone.
    bool setupEdit(const csh::EntryKey &key);
    void bbtnOkClick();
};
