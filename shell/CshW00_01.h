// The cashier workbench: the account summary (all accounts chosen) or the
// ledger of one account over the range, with new, changed and deleted cash
// entries in the ledger through the cashier package's service. Insert,
// change and delete follow the user's rights of the cash book (CSH510).
#pragma once

#include "shell/VeWork.h"

#include "modules/cashier/CshService.h"

class QMenu;

class TCshW00_01Form : public TVeWorkForm
{
    Q_OBJECT

public:
    explicit TCshW00_01Form(QWidget *parent = nullptr);
    ~TCshW00_01Form() override;

    QPushButton *bbtnNew;
    QMenu *popEntry;
    ck::DataSet adsMaster;   // the summary
    ck::DataSet adsDetail;   // the ledger
    // T1..T4 of the summary per currency; T2, T3 of the ledger.
    std::array<csh::CurrencyTotals, 4> FTotals;

    bool summaryMode() const { return selectedClassId() == 0; }
    void QueryData() override;
    void InsertData() override;
    void EditData() override;
    void ViewData() override;
    void ActDeleteExecute() override;
    void ApplyRights() override;
    void LoadClassList(ck::DataSet &lists, QComboBox *combo) override;
    void ReportGetValue(const QString &name, QVariant &value) override;
    ck::DataSet *browseDataSet() override { return summaryMode() ? &adsMaster : &adsDetail; }
    QString reportFile() const override;
    QString exportProgram() const override { return QStringLiteral("CSH500"); }
    // A new entry of bill type `tag` (3 a transfer) in the ledger's account.
    void MenuItemClick(int tag);
    // The key of the ledger's current row; none for the brought-forward row.
    std::optional<csh::EntryKey> currentKey() const;

private:
    csh::CshService *cashService() const;
    void showMode();
    void fillSummary(csh::CshService &cash, ck::Connection &db);
    void fillDetail(csh::CshService &cash, ck::Connection &db, qint64 account);
    QString m_rights;
};
