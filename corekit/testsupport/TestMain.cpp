// main() of the widget-free tests: a QGuiApplication with the program's last
// guard; messages nobody scripts go to stderr.
#include "corekit/core/LastGuard.h"
#include "corekit/testsupport/TestProcess.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>

int main(int argc, char **argv)
{
    QTemporaryDir config;
    ck::test::prepareTestProcess(config);
    ck::GuardedApplication<QGuiApplication> app(argc, argv, &ck::test::reportEscapedException);
    return ck::test::runAllTests(argc, argv);
}
