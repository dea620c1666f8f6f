// The user dialog: name, password, e-mail, SMS number, active and super-user
// flags. A stored password is never shown: for an existing user the password
// box starts empty, and leaving it empty keeps the password.
#pragma once

#include "corekit/ui/Bas100_01.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TSys500_02Form : public ck::TBas100_01Form
{
    Q_OBJECT

public:
    explicit TSys500_02Form(QWidget *parent = nullptr);

    QLineEdit *edtName;
    QLineEdit *edtPassword;
    QLineEdit *edtEmail;
    QLineEdit *edtSms;
    QCheckBox *cbActive;
    QCheckBox *cbSuper;
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    // Loads user `userId` ("UPD"), or prepares a new one for 0 ("ADD").
    void OpenData(int userId);
    // Checks and saves; closes with Accepted when saved.
    void bbtnOkClick();
    QString mode() const { return m_userId == 0 ? QStringLiteral("ADD") : QStringLiteral("UPD"); }
    // The saved user's id (after Accepted).
    int userId() const { return m_savedId; }

private:
    int m_userId = 0;
    int m_savedId = 0;
};
