// The attendance package: its marker for the package loader and the service
// it offers the main program. The form units register their classes
// themselves.
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Services.h"
#include "modules/attendance/CwaService.h"

VE_PACKAGE("VeCwa")

static const ck::ServiceRegistrar<cwa::CwaService> cwaService(cwa::cwaRulesService());
