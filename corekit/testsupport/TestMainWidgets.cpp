// main() of the tests with widgets: a QApplication with the program's last
// guard and its message boxes, so widget tests and the others run in one
// process type.
#include "corekit/core/LastGuard.h"
#include "corekit/testsupport/TestProcess.h"
#include "corekit/ui/MessagesWidget.h"
#include "corekit/ui/WindowPolish.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    QTemporaryDir config;
    ck::test::prepareTestProcess(config);
    ck::GuardedApplication<QApplication> app(argc, argv, &ck::test::reportEscapedException);
    ck::setDefaultMessageService(&ck::widgetMessageService());
    ck::installWindowPolish(&app);
    return ck::test::runAllTests(argc, argv);
}
