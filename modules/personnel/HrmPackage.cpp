// The personnel package: its marker for the package loader and its report
// templates. The form units register their classes themselves.
#include "corekit/core/PackageLoader.h"
#include "corekit/report/ReportCommfun.h"

VE_PACKAGE("VeHrm")

namespace {
const bool templatesRegistered = (ck::registerPackageTemplates(QStringLiteral("VeHrm")), true);
}
