// The purchasing package: its marker for the package loader. The form units
// register their classes themselves.
#include "corekit/core/PackageLoader.h"

VE_PACKAGE("VePUR")
