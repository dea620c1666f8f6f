// What the main program asks of the attendance module: the transactions of
// a period for the workbench's browse, and the approved guard before a
// change or a delete. The attendance package registers one CwaService with
// CoreKit when it loads; the workbench reaches it through
// ck::service<cwa::CwaService>() (nullptr while the package is not loaded).
#pragma once

#include "corekit/core/PeriodTransService.h"

namespace cwa {

// Its transactions are CWA500 rows; the browse's row id is C500_011.
class CwaService : public ck::PeriodTransService
{
public:
    static constexpr char kServiceName[] = "cwa.CwaService";
};

// The service over the rules, as the package registers it.
CwaService &cwaRulesService();

} // namespace cwa
