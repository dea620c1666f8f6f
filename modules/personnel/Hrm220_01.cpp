/*
 * Passes a true flag to THrmJoinedRangeForm, which there narrows the list to the leavers.
 */
#include "Hrm220_01.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(THrm220_01Form);

THrm220_01Form::THrm220_01Form(QWidget *parent)
    : THrmJoinedRangeForm(QStringLiteral("HRM220"), QStringLiteral("HRM22001"), true, parent)
{
    setObjectName(QStringLiteral("Hrm220_01Form"));
}
