// TCsh550_01Form: the fund accounts. Saving writes the account, its opening
// entry and the missing "ACC" scope rows together; an account with entries
// beside its opening entry can be neither changed nor deleted.
#pragma once

#include "corekit/ui/Bas200_01.h"

class QComboBox;
class QLineEdit;

namespace ck {
class DateEdit;
}

class TCsh550_01Form : public TBas200_01Form
{
    Q_OBJECT

public:
    explicit TCsh550_01Form(QWidget *parent = nullptr);

    QLineEdit *edtName;
    QLineEdit *edtMemo;
    QComboBox *cbType;
    QComboBox *cbCurrency;
    QComboBox *cbEmployee;
    ck::DateEdit *dtpDate;
    QLineEdit *edtBalance;

    void SetInterface() override;
    void GetDataInfo() override;
    void InsertInit() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void TableBeforePost() override;
    void TableAfterPost() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    // Refuses ("UMS10000175") when the current account has entries.
    void CheckAccoutUsed();

private:
    qint64 m_savedId = 0;
};
