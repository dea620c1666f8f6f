// Which module packages are installed: the catalogue's module list
// (VeSystem: FCode the module code, FInstall ticked).
#pragma once

#include <QtCore/QString>

namespace ck {
class Connection;
}

namespace Commfun {

// Whether module `module` ("PAY", "CWA", "HRM"; case ignored) is installed.
// The first runs on the catalogue SYSDM()->SYSADOC and answers false when no
// catalogue is open.
bool GetSetup(const QString &module);
bool GetSetup(ck::Connection &catalogue, const QString &module);

} // namespace Commfun
