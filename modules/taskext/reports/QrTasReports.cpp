// Declares the package's built-in templates (the .frf files beside this one,
// compiled in under ":/corekit/report/packages/QrTAS/") to the template lookup.
#include "corekit/report/ReportCommfun.h"

namespace {

[[maybe_unused]] const bool declared = [] {
    ck::registerPackageTemplates(QStringLiteral("QrTAS"));
    return true;
}();

} // namespace
