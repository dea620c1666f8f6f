/*
 * Hands its two codes and a false flag to THrmJoinedRangeForm, which does the rest.
 */
#include "Hrm210_01.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(THrm210_01Form);

THrm210_01Form::THrm210_01Form(QWidget *parent)
    : THrmJoinedRangeForm(QStringLiteral("HRM210"), QStringLiteral("HRM21001"), false, parent)
{
    setObjectName(QStringLiteral("Hrm210_01Form"));
}
