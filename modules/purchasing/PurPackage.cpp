// The purchasing package: its marker for the package loader and what it
// offers the other modules and the purchasing workbench. The form units
// register their classes themselves.
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Services.h"
#include "corekit/data/PurchaseFromOrder.h"
#include "modules/purchasing/PurService.h"
#include "modules/purchasing/Purcomm.h"

VE_PACKAGE("VePUR")

static const ck::ServiceRegistrar<ck::PurchaseFromOrder> purchaseFromOrder(Purcomm::purchaseFromOrder());
static const ck::ServiceRegistrar<pur::PurService> purService(pur::purRulesService());
