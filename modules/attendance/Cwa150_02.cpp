/*
 * Runs the shared formula item wizard on the attendance item screens.
 */
#include "Cwa150_02.h"

#include "CwaScreens.h"

TCwa150_02Form::TCwa150_02Form(QWidget *parent) : ck::TFormulaItemWizard(cwa::itemScreens(), parent)
{
    setObjectName(QStringLiteral("Cwa150_02Form"));
}
