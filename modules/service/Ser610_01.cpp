/*
 * Gives the SER610 list frame its window title, which SetInterface sets after the base class has
 * done its own setup.
 */
#include "Ser610_01.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

VE_REGISTER_FORM(TSer610_01Form);

TSer610_01Form::TSer610_01Form(QWidget *parent) : TBas200_10Form(QStringLiteral("SER610"), parent)
{
    SetInterface();
}

void TSer610_01Form::SetInterface()
{
    TBas200_10Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("SER61001001"), 1));
}
