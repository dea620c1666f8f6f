/*
 * Binds the inherited tree form to the ProjectCategory tree under TAS130.
 */
#include "Tas130_01.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TTas130_01Form);

TTas130_01Form::TTas130_01Form(QWidget *parent) : TaskTreeForm(tas::Tree::ProjectCategory, QStringLiteral("TAS130"), parent) {}
