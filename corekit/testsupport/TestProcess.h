// What both main() functions of the tests do (TestMain.cpp for widget-free
// tests, TestMainWidgets.cpp for the others).
#pragma once

class QTemporaryDir;

namespace ck::test {

// Before the application exists: the offscreen platform unless one is set,
// and settings and the secret key in `config`, never the real user's.
void prepareTestProcess(const QTemporaryDir &config);

// The last guard's report: an exception out of an event handler is shown as
// in the program, to the messages a test scripts; with nobody scripting them
// it fails the running test rather than wait for a click.
void reportEscapedException();

// Runs every test of the executable.
int runAllTests(int &argc, char **argv);

} // namespace ck::test
