// The new account set wizard: page 0 the account set (name, company, date,
// base currency, version), page 1 the database and the administrator, page 2
// the progress of the creation. It closes with Accepted once the account set
// exists; a failed creation leaves nothing behind and returns to the page of
// the field concerned. The catalogue's currency template changes only when
// an account set was really created.
#pragma once

#include "corekit/accountset/AccountSetCreator.h"
#include "corekit/accountset/Catalogue.h"
#include "corekit/ui/Bas100_01.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

class TSys000_01Form : public ck::TBas100_01Form
{
    Q_OBJECT

public:
    explicit TSys000_01Form(QWidget *parent = nullptr);

    QStackedWidget *PageControl1;
    // Page 0
    QLineEdit *edtAccount;
    QLineEdit *edtCompany;
    QDateEdit *dtDate;
    QLineEdit *edtPath;
    QComboBox *cbCurrID;
    QLineEdit *edtCurrName;
    QLineEdit *edtCurr;
    QComboBox *cbVer;
    // Page 1
    QComboBox *cbDatabase;      // 0 SQLite file, 1 PostgreSQL server
    QLineEdit *edtDBName;
    QLineEdit *edtServer;
    QLineEdit *edtDBUser;
    QLineEdit *edtDBPass;
    QLineEdit *edtUserName;
    QLineEdit *edtPassword;
    QLineEdit *edtConfig;
    // Page 2
    QLabel *lblProgress;
    QProgressBar *ProgressBar1;
    QLabel *lblTotal;
    QProgressBar *ProgressBar2;

    QPushButton *bbtnPrior;
    QPushButton *bbtnNext;
    QPushButton *bbtnExit;

    void SetInterface() override;

    void bbtnNextClick();
    void bbtnPriorClick();
    void bbtnExitClick();
    void cbDatabaseChange();
    // The code typed or chosen: a template currency fills name and symbol.
    void cbCurrIDExit();

    // Asks before leaving; refused while the creation runs.
    void reject() override;

    // What the fields say.
    ck::NewAccountSet input() const;
    // Options of the creation (tests inject failures through them).
    ck::CreateOptions createOptions;
    // The account set made, once the wizard has accepted.
    const ck::CreatedAccountSet &created() const { return m_created; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showPage(int page);
    void focusField(const QString &field);
    void create();

    QList<ck::TemplateCurrency> m_currencies;
    ck::CreatedAccountSet m_created;
    bool m_running = false;
    QList<QLabel *> m_serverLabels;
};
