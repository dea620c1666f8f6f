/*
 * Runs the shared item order dialog on the attendance item screens.
 */
#include "Cwa150_03.h"

#include "CwaScreens.h"

TCwa150_03Form::TCwa150_03Form(QWidget *parent) : ck::TFormulaItemOrderForm(cwa::itemScreens(), parent)
{
    setObjectName(QStringLiteral("Cwa150_03Form"));
}
