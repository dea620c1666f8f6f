/*
 * Chooses the message boxes as default message service, then installs the keyboard-focus selection
 * and the window polish for the whole application.
 */
#include "corekit/ui/Application.h"

#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/MessagesWidget.h"
#include "corekit/ui/WindowPolish.h"

namespace ck {

Application::Application(int &argc, char **argv) : GuardedApplication<QApplication>(argc, argv, &showActionFailure)
{
    setDefaultMessageService(&widgetMessageService());
    installSelectOnKeyboardFocus();
    installWindowPolish(this);
}

} // namespace ck
