/*
 * Binds the inherited tree form to the TaskCategory tree under TAS100.
 */
#include "Tas100_01.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TTas100_01Form);

TTas100_01Form::TTas100_01Form(QWidget *parent) : TaskTreeForm(tas::Tree::TaskCategory, QStringLiteral("TAS100"), parent) {}
