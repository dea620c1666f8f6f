// The payroll package: its marker for the package loader and the service the
// payroll workbench reaches. The form units register their classes themselves.
#include "modules/payroll/PayService.h"

#include "corekit/core/PackageLoader.h"
#include "corekit/core/Services.h"

static const ck::ServiceRegistrar<pay::PayService> payService(pay::payRulesService());

VE_PACKAGE("VePay")
