// Change of password of the logged-in user (the rule is ck::changePassword).
#pragma once

#include "sysadmin/LoginRules.h"

#include <QtWidgets/QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

class TSys600_01Form : public QDialog
{
    Q_OBJECT

public:
    explicit TSys600_01Form(QWidget *parent = nullptr);

    QLineEdit *Edit1;   // user name, read-only
    QLineEdit *Edit2;   // old password
    QLineEdit *Edit3;   // new password
    QLineEdit *Edit4;   // confirmation
    QPushButton *bbtnOk;
    QPushButton *bbtnExit;

    void bbtnOkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
