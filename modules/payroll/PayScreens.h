// What the salary item screens show: their text ids and the item table.
#pragma once

#include "corekit/ui/FormulaItemForms.h"

namespace pay {

const ck::FormulaItemScreens &itemScreens();

} // namespace pay
