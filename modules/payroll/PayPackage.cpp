// The payroll package: its marker for the package loader, its print layouts
// and the service the payroll workbench reaches. The form units register
// their classes themselves.
#include "modules/payroll/PayService.h"

#include "corekit/core/PackageLoader.h"
#include "corekit/core/Services.h"
#include "corekit/report/ReportCommfun.h"

static const bool payTemplatesRegistered = (ck::registerPackageTemplates(QStringLiteral("VePay")), true);
static const ck::ServiceRegistrar<pay::PayService> payService(pay::payRulesService());

VE_PACKAGE("VePay")
