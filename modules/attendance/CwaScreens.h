// What the attendance item screens show: their text ids and the item table.
#pragma once

#include "corekit/ui/FormulaItemForms.h"

namespace cwa {

const ck::FormulaItemScreens &itemScreens();

} // namespace cwa
