/*
 * Adds or edits one user. OpenData puts a stored record or the defaults for a new user into the
 * fields, and bbtnOkClick collects them, has them checked and saves them. m_userId links the two:
 * 0 means a new user, anything else the record being edited, so OpenData must run before each use.
 */
#include "sysadmin/Sys500_02.h"

#include "sysadmin/UserRules.h"

#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using Commfun::GetDBString;

namespace {

QString userCaption(int item)
{
    return GetDBString(QStringLiteral("SYS500020%1").arg(item, 2, 10, QLatin1Char('0')), 1);
}

} // namespace

TSys500_02Form::TSys500_02Form(QWidget *parent)
    : TBas100_01Form(QStringLiteral("SYS500"), parent)
{
    setObjectName(QStringLiteral("Sys500_02Form"));
    setWindowTitle(userCaption(1));
    edtName = new QLineEdit(this);
    edtName->setMaxLength(20);
    edtPassword = new QLineEdit(this);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtEmail = new QLineEdit(this);
    edtEmail->setMaxLength(100);
    edtSms = new QLineEdit(this);
    edtSms->setMaxLength(50);
    cbActive = new QCheckBox(userCaption(6), this);
    cbSuper = new QCheckBox(userCaption(7), this);
    bbtnOk = new QPushButton(userCaption(8), this);
    bbtnOk->setDefault(true);
    bbtnExit = new QPushButton(userCaption(9), this);

    auto *form = new QFormLayout;
    const struct { int id; QWidget *field; } rows[] = {{2, edtName}, {3, edtPassword}, {4, edtEmail}, {5, edtSms}};
    for (const auto &r : rows) {
        auto *label = new QLabel(userCaption(r.id), this);
        label->setBuddy(r.field);
        form->addRow(label, r.field);
    }
    auto *flags = new QHBoxLayout;
    flags->addWidget(cbActive);
    flags->addWidget(cbSuper);
    flags->addStretch();
    form->addRow(QString(), flags);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(bbtnOk, &QPushButton::clicked, this, &TSys500_02Form::bbtnOkClick);
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    // From here on the widgets exist, so OpenData can fill them. This first call leaves the form
    // ready for a new user until a caller opens a record.
    setEnterMovesFocus(true);
    OpenData(0);
}

// The id is reset first and then taken from the record that was loaded, not from the argument, so
// it belongs to the data shown in the fields.
void TSys500_02Form::OpenData(int userId)
{
    m_userId = 0;
    ck::UserRecord user;
    if (userId != 0) {
        try {
            user = ck::loadUser(ck::SYSDM()->ADOC, userId);
        } catch (const ck::DbError &e) {
            Commfun::ShowError(e);
        }
    }
    m_userId = user.id;
    edtName->setText(user.name);
    edtPassword->clear();
    // The password itself is not put in the field; a placeholder just tells that the stored user
    // has one.
    edtPassword->setPlaceholderText(m_userId != 0 && user.hasPassword ? userCaption(10) : QString());
    edtEmail->setText(user.email);
    edtSms->setText(user.sms);
    // A new user starts active (he is added to log in) and without the
    // super-user flag: his rights are given on purpose afterwards.
    cbActive->setChecked(m_userId == 0 || user.active);
    cbSuper->setChecked(m_userId != 0 && user.super);
    // Only a super user gives or takes the flag.
    cbSuper->setEnabled(ck::session().ASuper);
    edtName->setFocus();
}

void TSys500_02Form::bbtnOkClick()
{
    ck::Connection &db = ck::SYSDM()->ADOC;
    ck::UserInput in;
    in.name = edtName->text();
    in.password = edtPassword->text();
    in.email = edtEmail->text();
    in.sms = edtSms->text();
    in.active = cbActive->isChecked();
    in.super = cbSuper->isChecked();
    try {
        // The check and the save share one try block, as both use the database. Only the first
        // problem is reported, and the focus goes to its field; a name not listed below leads to
        // cbActive. The dialog stays open with the input kept.
        const QList<ck::UserProblem> problems = ck::checkUser(db, m_userId, in, ck::session().ASuper);
        if (!problems.isEmpty()) {
            Commfun::ShowMsg(problems.first().textId, 0);
            const QString field = problems.first().field;
            if (field == QLatin1String("name"))
                edtName->setFocus();
            else if (field == QLatin1String("password"))
                edtPassword->setFocus();
            else if (field == QLatin1String("super"))
                cbSuper->setFocus();
            else
                cbActive->setFocus();
            return;
        }
        // Both calls get the same m_userId and super flag, so the save works on the user that was
        // checked.
        m_savedId = ck::saveUser(db, m_userId, in, ck::session().ASuper);
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return;
    }
    // Reached only after a successful save; a problem or a database error returns earlier, and the
    // dialog is not accepted.
    setQueryAgain(true);
    accept();
}
