// The sales package: its marker for the package loader, the service it
// offers the main program and its built-in report templates. The form units register their classes themselves.
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Services.h"
#include "corekit/report/ReportCommfun.h"
#include "modules/sales/OrdService.h"
#include "modules/sales/OrdSpecial.h"

VE_PACKAGE("VeOrd")

static const ck::ServiceRegistrar<ord::OrdService> ordService(ord::ordRulesService());
static const ck::ServiceRegistrar<ord::SpecialPriceResolver> specialPrices(ord::specialPriceResolver());

static const bool ordTemplatesRegistered = (ck::registerPackageTemplates(QStringLiteral("VeOrd")), true);
