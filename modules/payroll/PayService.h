// What the main program asks of the payroll module: the salary transactions
// (PAY500) of a period for the payroll workbench's browse, the approved
// guard before a change or a delete, and the delete. The payroll package
// registers one PayService with CoreKit when it loads; the workbench reaches
// it through ck::service<pay::PayService>() (nullptr while the package is not
// loaded). The browse's row id is P500_008.
#pragma once

#include "corekit/core/PeriodTransService.h"

namespace pay {

class PayService : public ck::PeriodTransService
{
public:
    static constexpr char kServiceName[] = "pay.PayService";
};

// The service over the rules, as the package registers it.
PayService &payRulesService();

} // namespace pay
