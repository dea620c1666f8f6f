// The first account set of a fresh home folder: while the catalogue lists no
// account set nobody can log in, so the start-up offers to create an
// embedded one with its administrator. The full wizard stays the new
// account set program's.
#pragma once

#include "corekit/base/Connection.h"

#include <QtWidgets/QDialog>

#include <optional>

class QLineEdit;

namespace ck {

struct FirstSetInput
{
    QString name;
    QString company;
    QString adminName;
    QString password;
    QString confirmation;
};

struct FirstSetProblem
{
    QString field;     // member of FirstSetInput
    QString textId;
};

// Checks before creation: the name, the administrator's name and a password
// typed twice alike. Every problem, in field order.
QList<FirstSetProblem> checkFirstSet(const FirstSetInput &input, const QString &homeFolder);
// Creates the embedded account set (ck::CreateAccountSet) with the local
// currency of the catalogue's templates. Throws AccountSetError.
int createFirstSet(Connection &catalogue, const QString &homeFolder, const FirstSetInput &input);

} // namespace ck

class TSysFirstSetForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSysFirstSetForm(QWidget *parent = nullptr);
    QLineEdit *edtName;
    QLineEdit *edtCompany;
    QLineEdit *edtAdmin;
    QLineEdit *edtPassword;
    QLineEdit *edtConfirm;
    void bbtnOkClick();
};

namespace ck {
// When the catalogue lists no account set: asks whether to create the first
// one and shows the dialog. True when an account set now exists.
bool offerFirstAccountSet(Connection &catalogue);
}
