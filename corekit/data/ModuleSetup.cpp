/*
 * Answers from VeSystem whether a module is installed; the short overload picks the open catalogue
 * and hands over to the other, which trims and upper-cases the code.
 */
#include "corekit/data/ModuleSetup.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Sysdata.h"

namespace Commfun {

bool GetSetup(const QString &module)
{
    ck::TSYSDM *dm = ck::SYSDM();
    if (!dm || !dm->SYSADOC.isOpen())
        return false;
    return GetSetup(dm->SYSADOC, module);
}

bool GetSetup(ck::Connection &catalogue, const QString &module)
{
    return catalogue.exists(QStringLiteral("select 1 from VeSystem where upper(FCode)=? and FInstall<>0"),
                            {module.trimmed().toUpper()});
}

} // namespace Commfun
