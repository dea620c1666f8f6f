// The task package: its marker for the package loader and the service it
// offers the main program and other packages. The form units register their
// classes themselves.
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Services.h"
#include "modules/tasks/TaskServiceImpl.h"

VE_PACKAGE("VeTAS")

static const ck::ServiceRegistrar<tas::TaskService> taskService(tas::taskRulesService());
