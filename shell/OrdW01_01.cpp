/*
 * Gives the shared sales workbench the code ORDW01 and the order document.
 */
#include "shell/OrdW01_01.h"

#include "corekit/core/FormRegistry.h"

VE_REGISTER_FORM(TOrdW01_01Form);

TOrdW01_01Form::TOrdW01_01Form(QWidget *parent) : TOrdWorkForm(QStringLiteral("ORDW01"), ord::Doc::Order, parent) {}
