// The service package: its marker for the package loader and the service it
// offers the main program. The form units register their classes themselves.
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Services.h"
#include "modules/service/SerService.h"

VE_PACKAGE("VeSER")

static const ck::ServiceRegistrar<ser::SerService> serService(ser::serRulesService());
