/*
 * Gives the SER600 list frame its window title, which SetInterface sets after the base class has
 * done its own setup.
 */
#include "Ser600_01.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

VE_REGISTER_FORM(TSer600_01Form);

TSer600_01Form::TSer600_01Form(QWidget *parent) : TBas200_10Form(QStringLiteral("SER600"), parent)
{
    SetInterface();
}

void TSer600_01Form::SetInterface()
{
    TBas200_10Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("SER60001001"), 1));
}
