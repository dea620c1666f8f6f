// The cashier package: its marker for the package loader. The form units
// register their classes and the package its service themselves.
#include "corekit/core/PackageLoader.h"

VE_PACKAGE("VeCsh")

#include "corekit/report/ReportCommfun.h"

namespace {

// The built-in templates (reports/ as resources) count while the package is loaded.
const struct CshTemplatesRegistrar
{
    CshTemplatesRegistrar() { ck::registerPackageTemplates(QStringLiteral("VeCsh")); }
} g_cshTemplates;

} // namespace
