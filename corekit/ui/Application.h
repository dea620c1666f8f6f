// The application object of the main program and of the tests: a
// QApplication with the last guard (corekit/core/LastGuard.h), so an
// exception that escapes an action is shown through the message service
// (ck::showActionFailure) and the program goes on. It makes the message
// boxes the program's message service.
#pragma once

#include "corekit/core/LastGuard.h"
#include "corekit/core/Messages.h"

#include <QtWidgets/QApplication>

namespace ck {

class Application : public GuardedApplication<QApplication>
{
public:
    Application(int &argc, char **argv);
};

} // namespace ck
