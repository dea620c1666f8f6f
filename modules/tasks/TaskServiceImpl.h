// The task module's rules behind its service; the package registers it.
#pragma once

#include "TaskService.h"

namespace tas {

// The one object of the rules' service implementation.
TaskService &taskRulesService();

} // namespace tas
