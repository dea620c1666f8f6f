/*
 * Signs the cards of the selection entered in the base dialog: OK checks the approval right, calls
 * cwa::signCards under the session's user name and passes its refusal text to finish, which
 * decides the return value.
 */
#include "Cwa550_03.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TCwa550_03Form);

TCwa550_03Form::TCwa550_03Form(QWidget *parent)
    : CwaMarkDialog(QStringLiteral("Cwa550_03Form"),
                    {"CWA55003001", "CWA55003002", "CWA55003003", "CWA55003004", "CWA55003005", "CWA55003006",
                     "CWA55003007", "CWA55003008"},
                    parent)
{
    lblNote = new QLabel(this);
    lblNote->setWordWrap(true);
    m_outer->insertWidget(1, lblNote);
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    // Called only after lblNote exists, because this class's override writes to it.
    SetInterface();
    resize(420, 300);
}

void TCwa550_03Form::SetInterface()
{
    CwaMarkDialog::SetInterface();
    lblNote->setText(ck::textOf(QStringLiteral("CWA55003009")));
}

bool TCwa550_03Form::bbtnOkClick()
{
    if (!checkApproveRight())
        return false;
    QString refusal;
    const bool ran = runAction([&] {
        refusal = cwa::signCards(ck::accountSetConnection(), input(), ck::session().AUserName);
    });
    // A false ran means that refusal was never filled in, so it must not reach finish as if it
    // were an answer.
    if (!ran)
        return false;
    return finish(refusal, QStringLiteral("UMS10000080"));
}
