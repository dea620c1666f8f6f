/*
 * Runs CoreKit's formula item order dialog on pay::itemScreens().
 */
#include "Pay150_03.h"

#include "PayScreens.h"

TPay150_03Form::TPay150_03Form(QWidget *parent) : ck::TFormulaItemOrderForm(pay::itemScreens(), parent)
{
    setObjectName(QStringLiteral("Pay150_03Form"));
}
