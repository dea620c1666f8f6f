/*
 * Replaces the password of the logged-in user, whose name is shown read-only above three masked
 * boxes. OK hands the three texts to ck::changePassword, which returns nothing or a problem made
 * of a message id and a field name. A problem or a database error leaves the dialog open for
 * another try; otherwise it closes with Accepted.
 */
#include "sysadmin/Sys600_01.h"

#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TSys600_01Form);

using Commfun::GetDBString;

TSys600_01Form::TSys600_01Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Sys600_01Form"));
    setWindowTitle(GetDBString(QStringLiteral("SYS60001001")));
    if (!ck::session().AFontName.isEmpty())
        setFont(QFont(ck::session().AFontName));
    Edit1 = new QLineEdit(ck::session().AUserName, this);
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    Edit4 = new QLineEdit(this);
    for (QLineEdit *e : {Edit2, Edit3, Edit4})
        e->setEchoMode(QLineEdit::Password);
    bbtnOk = new QPushButton(GetDBString(QStringLiteral("SYS60001006")), this);
    bbtnExit = new QPushButton(GetDBString(QStringLiteral("SYS60001007")), this);
    bbtnOk->setDefault(true);

    auto *form = new QFormLayout;
    // The two arrays run in parallel: index 1 pairs SYS60001003 with Edit2. A further row needs an
    // entry in both and a higher loop bound.
    const char *ids[] = {"SYS60001002", "SYS60001003", "SYS60001004", "SYS60001005"};
    QLineEdit *edits[] = {Edit1, Edit2, Edit3, Edit4};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(GetDBString(QLatin1String(ids[i])), this);
        label->setBuddy(edits[i]);
        form->addRow(label, edits[i]);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(bbtnOk, &QPushButton::clicked, this, &TSys600_01Form::bbtnOkClick);
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    Edit2->setFocus();
}

void TSys600_01Form::bbtnOkClick()
{
    try {
        if (auto problem = ck::changePassword(ck::SYSDM()->ADOC, ck::session().AUserID, Edit2->text(),
                                              Edit3->text(), Edit4->text())) {
            Commfun::ShowMsg(problem->textId, 0);
            // A field name other than Edit2 or Edit3 falls through to Edit4, so the focus lands on
            // a password box whatever the name.
            const QString &field = problem->field;
            (field == QLatin1String("Edit2") ? Edit2 : field == QLatin1String("Edit3") ? Edit3 : Edit4)->setFocus();
            return;
        }
    } catch (const ck::DbError &e) {
        Commfun::ShowError(e);
        return;
    }
    Commfun::ShowMsg(QStringLiteral("UMS10000037"), 0);
    accept();
}

void TSys600_01Form::keyPressEvent(QKeyEvent *event)
{
    // Enter steps through the boxes, but in Edit4 it goes on to QDialog, which presses the default
    // button, so the last box submits. On a button it presses that button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != bbtnOk
        && focusWidget() != bbtnExit && focusWidget() != Edit4) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
