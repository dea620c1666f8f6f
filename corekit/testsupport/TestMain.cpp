// main() of every test executable: a QApplication with the program's last
// guard on the offscreen platform, so widget tests and non-widget tests run
// in one process type. Settings and the secret key go to a temporary
// folder, never the real user's.
#include "corekit/core/Messages.h"
#include "corekit/ui/Application.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // An exception out of an event handler is shown as in the program, to
    // the messages a test scripts; with nobody scripting them it fails the
    // running test rather than wait for a click on a message box.
    ck::GuardedApplication<QApplication> app(argc, argv, [] {
        if (&ck::messageService() == &ck::detail::widgetMessageService())
            ADD_FAILURE() << "exception out of an event handler: " << ck::describeCurrentException().toStdString();
        else
            ck::showActionFailure();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
