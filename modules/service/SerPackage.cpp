// The service package: its marker for the package loader and the service it
// offers the main program. The form units register their classes themselves.
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Services.h"
#include "corekit/report/ReportCommfun.h"
#include "modules/service/SerService.h"

VE_PACKAGE("VeSER")

static const ck::ServiceRegistrar<ser::SerService> serService(ser::serRulesService());

namespace {

// The built-in templates (reports/ as resources) count while the package is loaded.
const struct SerTemplatesRegistrar
{
    SerTemplatesRegistrar() { ck::registerPackageTemplates(QStringLiteral("VeSER")); }
} g_serTemplates;

} // namespace
