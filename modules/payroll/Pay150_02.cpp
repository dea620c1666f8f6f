/*
 * Runs CoreKit's formula item wizard on the descriptions from pay::itemScreens().
 */
#include "Pay150_02.h"

#include "PayScreens.h"

TPay150_02Form::TPay150_02Form(QWidget *parent) : ck::TFormulaItemWizard(pay::itemScreens(), parent)
{
    setObjectName(QStringLiteral("Pay150_02Form"));
}
