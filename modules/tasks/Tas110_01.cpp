/*
 * Binds the inherited tree form to the Reason tree under TAS110.
 */
#include "Tas110_01.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TTas110_01Form);

TTas110_01Form::TTas110_01Form(QWidget *parent) : TaskTreeForm(tas::Tree::Reason, QStringLiteral("TAS110"), parent) {}
