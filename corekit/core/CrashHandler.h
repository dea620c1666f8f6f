// Crash reports: on SIGSEGV, SIGABRT, SIGFPE, SIGILL and SIGBUS a backtrace is
// written to "<homeFolder>/<programName>-crash-<yyyyMMdd-hhmmss>-<pid>.txt"
// (local time of the crash), then the signal is raised again with the
// default action, so the process still ends as it would have.
// std::terminate (an exception nobody caught) notes the exception's type and
// message in the report ("terminate: uncaught std::runtime_error: ...")
// and ends by SIGABRT.
#pragma once

#include <QtCore/QString>

namespace ck {

// Installs the handler for the whole process; a second call replaces the
// folder and name. Returns false when the handler could not be installed.
bool installCrashHandler(const QString &homeFolder, const QString &programName);

} // namespace ck
