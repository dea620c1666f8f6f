// The login dialog: account set, user and password; on OK the session row
// is written and the session settings are set (sysadmin/LoginRules.h holds
// the rules). Result Accepted means a user is logged in.
#pragma once

#include "corekit/accountset/Catalogue.h"

#include <QtWidgets/QDialog>

namespace ck {
class DbError;
}

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSys700_01Form : public QDialog
{
    Q_OBJECT

public:
    explicit TSys700_01Form(QWidget *parent = nullptr);

    QComboBox *cbAccount;
    QComboBox *cbUser;
    QLineEdit *edtPassword;
    // Shown only for a PostgreSQL account set whose server password this
    // profile cannot read and does not keep: asked once, then kept.
    QLabel *lblServerNote;
    QLineEdit *edtServerPass;
    QCheckBox *cbSavePass;
    QPushButton *bbtnNew;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    // Refills the account list from the catalogue.
    void loadAccounts();
    // Connects the chosen account set and lists its users; false (with the
    // message shown) when it cannot be connected.
    bool cbAccountChange();
    void bbtnNewClick();
    // The checks and the session start; closes with Accepted on success.
    void bbtnOkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void focusField(const QString &field);
    ck::AccountSetEntry *chosenEntry();
    void askServerPassword(const ck::AccountSetEntry &entry);
    void showServerFailure(const ck::AccountSetEntry &entry, const ck::DbError *error);
    void fillUsers();
    // Connects with the typed server password and keeps it; false (message
    // shown) when the server refuses it.
    bool connectWithServerPassword();
    QList<ck::AccountSetEntry> m_accounts;
    QLabel *m_lblServerPass;
    QLabel *m_lblAccount;
    QLabel *m_lblUser;
    QLabel *m_lblPassword;
};
