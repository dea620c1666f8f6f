/*
 * Prepares the environment Qt reads at startup, routes escaped exceptions to a test failure or the
 * installed message service, and runs the tests.
 */
#include "corekit/testsupport/TestProcess.h"

#include "corekit/core/LastGuard.h"
#include "corekit/core/Messages.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace ck::test {

void prepareTestProcess(const QTemporaryDir &config)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // `config` must outlive the application, since its folder is removed with it.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
}

void reportEscapedException()
{
    if (!installedMessageService())
        ADD_FAILURE() << "exception out of an event handler: " << describeCurrentException().toStdString();
    else
        showActionFailure();
}

int runAllTests(int &argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace ck::test
