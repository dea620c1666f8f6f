/*
 * Asks for the name of a new function and closes with OK once ck::checkFunctionName reports no
 * problem. The caller reads name() after the dialog was accepted; the check uses the same method,
 * so the text checked is the text used.
 */
#include "Cwa150_05.h"

#include "corekit/base/TextStore.h"
#include "corekit/data/FormulaCatalogue.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DialogButtons.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TCwa150_05Form::TCwa150_05Form(QWidget *parent) : TBas100_01Form(QStringLiteral("CWA150"), parent)
{
    setObjectName(QStringLiteral("Cwa150_05Form"));
    auto *outer = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    // The limit counts the characters typed, before name() trims them: two leading blanks leave
    // room for eight.
    edtName->setMaxLength(10);
    Label1->setBuddy(edtName);
    outer->addWidget(Label1);
    outer->addWidget(edtName);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    resize(320, 120);
    SetInterface();
}

void TCwa150_05Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("CWA15005001"), 1));
    Label1->setText(Commfun::GetDBString(QStringLiteral("CWA15005002"), 1));
    bbtnOk->setText(Commfun::GetDBString(QStringLiteral("CWA15005003"), 1));
    bbtnExit->setText(Commfun::GetDBString(QStringLiteral("CWA15005004"), 1));
}

QString TCwa150_05Form::name() const
{
    return edtName->text().trimmed();
}

bool TCwa150_05Form::bbtnOkClick()
{
    std::optional<ck::FieldProblem> problem;
    // A false result means the check itself did not complete. The problem is then still empty and
    // must not be taken for a good name, so the dialog stays open, as it does for a refused name.
    if (!runAction([&] { problem = ck::checkFunctionName(ck::accountSetConnection(), name(), 0); }))
        return false;
    if (problem) {
        ck::showProblem(*problem, edtName);
        return false;
    }
    accept();
    return true;
}
