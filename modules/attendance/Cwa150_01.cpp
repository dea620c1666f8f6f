/*
 * Lists the attendance items by handing cwa::itemScreens() to the shared formula item list, and
 * adds an action that opens the formula functions. The base asks for its wizard and its order
 * dialog through the two factory methods at the end.
 */
#include "Cwa150_01.h"

#include "Cwa150_02.h"
#include "Cwa150_03.h"
#include "Cwa150_04.h"
#include "CwaScreens.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>

VE_REGISTER_FORM(TCwa150_01Form);

TCwa150_01Form::TCwa150_01Form(QWidget *parent) : ck::TFormulaItemListForm(cwa::itemScreens(), parent)
{
    setObjectName(QStringLiteral("Cwa150_01Form"));
    ActFunction = new QAction(this);
    ActFunction->setObjectName(QStringLiteral("ActFunction"));
    ActFunction->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    addAction(ActFunction);
    ToolBar1->insertAction(ActRefresh, ActFunction);
    connect(ActFunction, &QAction::triggered, this, &TCwa150_01Form::ActFunctionExecute);
    SetInterface();
}

void TCwa150_01Form::SetInterface()
{
    ck::TFormulaItemListForm::SetInterface();
    // The test allows for a call before the constructor has created the action.
    if (ActFunction) {
        ActFunction->setText(Commfun::GetDBString(QStringLiteral("CWA15001018"), 1));
        ActFunction->setToolTip(Commfun::GetDBString(QStringLiteral("CWA15001018"), 2));
    }
}

void TCwa150_01Form::ActFunctionExecute()
{
    TCwa150_04Form functions(this);
    ck::runModal(functions);
}

ck::TFormulaItemWizard *TCwa150_01Form::createWizard()
{
    // The form is the Qt parent, so a wizard that nobody deletes earlier is destroyed with it.
    return new TCwa150_02Form(this);
}

ck::TFormulaItemOrderForm *TCwa150_01Form::createOrderDialog()
{
    return new TCwa150_03Form(this);
}
