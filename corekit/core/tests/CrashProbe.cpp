// Installs the crash handler and crashes the way argv[2] says:
//     corekit_crash_probe <folder> segv|abort|fpe|throw
#include "corekit/core/CrashHandler.h"

#include <QtCore/QString>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// A real store through null: the sanitizer build's null check would end the
// process before the signal does.
__attribute__((no_sanitize("undefined"))) void storeThroughNull()
{
    volatile int *p = nullptr;
    *p = 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || !ck::installCrashHandler(QString::fromLocal8Bit(argv[1]), QStringLiteral("CrashProbe")))
        return 2;
    if (std::strcmp(argv[2], "segv") == 0) {
        storeThroughNull();
    } else if (std::strcmp(argv[2], "abort") == 0) {
        std::abort();
    } else if (std::strcmp(argv[2], "fpe") == 0) {
        std::raise(SIGFPE);
    } else if (std::strcmp(argv[2], "throw") == 0) {
        throw std::runtime_error("nobody caught this");
    }
    return 3;
}
