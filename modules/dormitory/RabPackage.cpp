// The dormitory package: its marker for the package loader and its built-in
// report templates. The form units register their classes themselves.
#include "corekit/core/PackageLoader.h"
#include "corekit/report/ReportCommfun.h"

VE_PACKAGE("VeRab")

namespace {

const struct TemplatesRegistrar
{
    TemplatesRegistrar() { ck::registerPackageTemplates(QStringLiteral("VeRab")); }
} registrar;

} // namespace
