/*
 * Shows the formula items described by pay::itemScreens() in CoreKit's list form and hands that
 * form new wizard and order dialogs, parented to it, on request.
 */
#include "Pay150_01.h"

#include "Pay150_02.h"
#include "Pay150_03.h"
#include "PayScreens.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TPay150_01Form);

TPay150_01Form::TPay150_01Form(QWidget *parent) : ck::TFormulaItemListForm(pay::itemScreens(), parent)
{
    setObjectName(QStringLiteral("Pay150_01Form"));
}

ck::TFormulaItemWizard *TPay150_01Form::createWizard()
{
    return new TPay150_02Form(this);
}

ck::TFormulaItemOrderForm *TPay150_01Form::createOrderDialog()
{
    return new TPay150_03Form(this);
}
