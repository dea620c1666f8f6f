// The cashier package: its marker for the package loader. The form units
// register their classes and the package its service themselves.
#include "corekit/core/PackageLoader.h"

VE_PACKAGE("VeCsh")
