// Change of password of the logged-in user.
#pragma once

#include "sysadmin/LoginRules.h"

#include <QtWidgets/QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace ck {

// The rule of the OK button: the old password must match the stored hash
// ("UMS10000036" on "Edit2"), the new one and its confirmation must be equal
// ("UMS10000023" on "Edit4"); then the new password's hash is stored.
// Nothing is written when refused.
std::optional<LoginProblem> changePassword(Connection &db, int userId, const QString &oldPassword,
                                           const QString &newPassword, const QString &confirmation);

} // namespace ck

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
