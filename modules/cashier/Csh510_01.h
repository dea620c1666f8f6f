// TCsh510_01Form: the cash book of one fund account over a date range: the
// balance brought forward, then each entry with its income or expense and
// the account's balance after it. Entries are created, changed and deleted
// here through the entry dialogs and the rules; the ledger, the reports and
// the analyses drill into it (ck::DrivenList: the account by "C500_001").
#pragma once

#include "CshForms.h"

#include "corekit/ui/Bas200_Grid.h"
#include "corekit/ui/DrivenList.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace ck {
class DateEdit;
}

class TCsh510_01Form : public TBas200_08Form, public ck::DrivenList
{
    Q_OBJECT

public:
    explicit TCsh510_01Form(QWidget *parent = nullptr);
    ~TCsh510_01Form() override;

    QLabel *lblAccount;
    QComboBox *cbAccount;
    QLabel *lblDate;
    ck::DateEdit *dtpStart;
    ck::DateEdit *dtpEnd;
    QPushButton *sbSearch;
    QMenu *popInsert;
    ck::DataSet ADODataSet1;
    // Income and expense of the account within the range.
    ck::Money FIncome;
    ck::Money FExpense;

    ck::DataSet &listData() override;
    void SetInterface() override;
    void sbSearchClick();
    // A new entry of the bill type `tag` (3: a transfer).
    void MenuItemClick(int tag);
    void InsertEvent() override;
    void UpdateEvent() override;
    void DeleteEvent() override;
    void RefreshEvent() override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    // The key of the current row; none for the brought-forward row.
    std::optional<csh::EntryKey> currentKey() const;

    void driveRange(const QDate &from, const QDate &to, const QString &dateColumn) override;
    bool driveSelect(const QString &column, const QVariant &value) override;
    void driveSearch() override;
    ck::DataSet &driveData() override;
    void driveCount() override;
};
