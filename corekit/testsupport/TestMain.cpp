// main() of every test executable: the program's application object (a
// QApplication with the last guard) on the offscreen platform, so widget
// tests and non-widget tests run in one process type. Settings and
// the secret key go to a temporary folder, never the real user's.
#include "corekit/ui/Application.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    ck::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
