// The application object of the main program and of the tests: a
// QApplication with the last guard (corekit/core/LastGuard.h), so an
// exception that escapes an action is shown through the message service
// and the program goes on.
#pragma once

#include "corekit/core/LastGuard.h"

#include <QtWidgets/QApplication>

namespace ck {

// Inside a catch handler: tells the user about the exception that stopped
// an action. ck::Abort says nothing (the user has been told already), a
// ck::DbError shows its database error, anything else "CKU10006001" with the
// exception's type and message folded away.
void showActionFailure();

class Application : public GuardedApplication<QApplication>
{
public:
    Application(int &argc, char **argv);
};

} // namespace ck
