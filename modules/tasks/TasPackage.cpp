// The task package: its marker for the package loader and the routine the
// task workbench of the main program resolves in it. The form units
// register their classes themselves.
#include "corekit/core/PackageLoader.h"
#include "corekit/data/Sysdata.h"
#include "modules/tasks/Tascomm.h"

VE_PACKAGE("VeTAS")

// Tells the source document of a deleted task (a project or a call) that
// the task is gone.
extern "C" Q_DECL_EXPORT void veTasNotifyTaskSource(int sourceType, const QString &sourceNo)
{
    Tascomm::notifyTaskSource(ck::SYSDM()->ADOC, sourceType, sourceNo);
}
