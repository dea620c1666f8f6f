/*
 * Leads the user from an empty catalogue to a first account set that can be logged in to.
 * offerFirstAccountSet asks and runs the dialog; its OK handler packs the edits into a
 * FirstSetInput, passes it to checkFirstSet and goes on to createFirstSet once no problem is
 * reported. Both functions build the NewAccountSet from the same trimmed texts, with the password
 * untrimmed, so what was checked is what gets created. At the end the registry receives the values
 * that the login's readRememberedLogin picks up.
 */
#include "sysadmin/FirstAccountSet.h"

#include "corekit/accountset/AccountSetCreator.h"
#include "corekit/accountset/Catalogue.h"
#include "corekit/base/DbError.h"
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/AppStatus.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using Commfun::GetDBString;

namespace ck {

QList<FirstSetProblem> checkFirstSet(const FirstSetInput &input, const QString &homeFolder)
{
    QList<FirstSetProblem> problems;
    NewAccountSet set;
    set.name = input.name.trimmed();
    set.company = input.company.trimmed();
    set.date = QDate::currentDate();
    set.adminName = input.adminName.trimmed();
    set.adminPassword = input.password;
    for (const AccountSetProblem &p : validateNewAccountSet(set, homeFolder)) {
        // The currency comes from the catalogue's templates, not from the user.
        if (p.field.startsWith(QLatin1String("currency")))
            continue;
        // Translates the validator's field names into FirstSetInput members, which bbtnOkClick
        // uses to find the edit to focus. A field without a counterpart in the dialog is reported
        // under name.
        problems << FirstSetProblem{p.field == QLatin1String("adminName") ? QStringLiteral("adminName")
                                    : p.field == QLatin1String("company") ? QStringLiteral("company")
                                    : p.field == QLatin1String("adminPassword") ? QStringLiteral("password")
                                                                                : QStringLiteral("name"),
                                    p.textId};
    }
    // An empty password yields one problem here, not a mismatch as well. The comparison is on the
    // raw texts, so a trailing blank counts as a difference.
    if (input.password.isEmpty())
        problems << FirstSetProblem{QStringLiteral("password"), QStringLiteral("SYS70002009")};
    else if (input.password != input.confirmation)
        problems << FirstSetProblem{QStringLiteral("confirmation"), QStringLiteral("UMS10000023")};
    return problems;
}

int createFirstSet(Connection &catalogue, const QString &homeFolder, const FirstSetInput &input)
{
    NewAccountSet set;
    set.name = input.name.trimmed();
    set.company = input.company.trimmed();
    set.date = QDate::currentDate();
    set.kind = DbKind::Embedded;
    set.adminName = input.adminName.trimmed();
    set.adminPassword = input.password;
    const QList<TemplateCurrency> currencies = catalogueCurrencies(catalogue);
    // The first currency serves as a fallback that a base currency replaces. With A and B not base
    // and C base, A is taken because the code is still empty, B is passed over, and C overwrites A
    // and ends the loop. Without a base one A stays; an empty list leaves the currency blank.
    for (const TemplateCurrency &c : currencies) {
        if (c.base || set.currencyCode.isEmpty()) {
            set.currencyCode = c.code;
            set.currencyName = c.name;
            set.currencySymbol = c.symbol;
        }
        if (c.base)
            break;
    }
    return CreateAccountSet(catalogue, homeFolder, set).number;
}

// True without a question when a set is listed, false when the user declines or cancels. The
// dialog is accepted after createFirstSet has returned, so a failed creation does not give true.
bool offerFirstAccountSet(Connection &catalogue)
{
    if (!listAccountSets(catalogue).isEmpty())
        return true;
    if (Commfun::ShowDialog(QStringLiteral("SYS70002001"), 0) != kAnswerYes)
        return false;
    TSysFirstSetForm form(QApplication::activeWindow());
    return form.exec() == QDialog::Accepted;
}

} // namespace ck

TSysFirstSetForm::TSysFirstSetForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SysFirstSetForm"));
    setWindowTitle(GetDBString(QStringLiteral("SYS70002002")));
    edtName = new QLineEdit(GetDBString(QStringLiteral("SYS70002010")), this);
    edtCompany = new QLineEdit(this);
    edtAdmin = new QLineEdit(QStringLiteral("admin"), this);
    edtPassword = new QLineEdit(this);
    edtConfirm = new QLineEdit(this);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtConfirm->setEchoMode(QLineEdit::Password);
    auto *hint = new QLabel(GetDBString(QStringLiteral("SYS70002008")), this);
    hint->setWordWrap(true);
    auto *form = new QFormLayout;
    // Parallel arrays: entry i of ids labels entry i of edits, so a new row needs both, in the
    // same place, and a higher loop bound.
    const char *ids[] = {"SYS70002003", "SYS70002004", "SYS70002005", "SYS70002006", "SYS70002007"};
    QLineEdit *edits[] = {edtName, edtCompany, edtAdmin, edtPassword, edtConfirm};
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(GetDBString(QLatin1String(ids[i])), this);
        label->setBuddy(edits[i]);
        form->addRow(label, edits[i]);
    }
    auto *ok = new QPushButton(GetDBString(QStringLiteral("SYS70001007")), this);
    auto *cancel = new QPushButton(GetDBString(QStringLiteral("SYS70001008")), this);
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // OK goes to the handler and not straight to accept, which keeps the dialog open when a check
    // or the creation fails.
    connect(ok, &QPushButton::clicked, this, &TSysFirstSetForm::bbtnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    edtPassword->setFocus();
}

void TSysFirstSetForm::bbtnOkClick()
{
    // Filled by position: the order must follow the members of FirstSetInput, and as they are all
    // QString the compiler does not notice a swap.
    ck::FirstSetInput in{edtName->text(), edtCompany->text(), edtAdmin->text(), edtPassword->text(),
                         edtConfirm->text()};
    const QString home = ck::session().ASystemPath;
    const QList<ck::FirstSetProblem> problems = ck::checkFirstSet(in, home);
    if (!problems.isEmpty()) {
        const ck::FirstSetProblem &p = problems.first();
        Commfun::ShowMsg(p.textId, 0);
        QLineEdit *target = p.field == QLatin1String("company") ? edtCompany
                          : p.field == QLatin1String("adminName") ? edtAdmin
                          : p.field == QLatin1String("password") ? edtPassword
                          : p.field == QLatin1String("confirmation") ? edtConfirm
                                                                     : edtName;
        target->setFocus();
        return;
    }
    // The wait object is destroyed before the handler's body runs, so it is gone when the error is
    // shown. The return then leaves the dialog open with the entries for another try.
    try {
        ck::WaitCursor wait;
        ck::createFirstSet(ck::SYSDM()->SYSADOC, home, in);
    } catch (const ck::AccountSetError &e) {
        Commfun::ShowError(e.textId(), e.detail());
        return;
    }
    // The login then opens on the new account set and its administrator.
    Commfun::WriteReg(QStringLiteral("CompanyName"), in.name.trimmed());
    Commfun::WriteReg(QStringLiteral("UserName"), in.adminName.trimmed());
    accept();
}
