#include "corekit/core/CrashHandler.h"

#include "corekit/core/LastGuard.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace ck {

namespace {

// Everything the handler needs is prepared here beforehand: inside the
// handler only async-signal-safe calls are made (no allocation, no stdio).
char g_prefix[2048];        // "<home>/<program>-crash-"
size_t g_prefixLength = 0;
char g_program[256];
long g_utcOffset = 0;       // seconds east of UTC at installation
volatile sig_atomic_t g_inHandler = 0;
// Why std::terminate ended the program, written before it aborts.
char g_terminateNote[1024];

const int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

size_t length(const char *s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

void put(int fd, const char *s)
{
    size_t n = length(s);
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0)
            return;
        s += w;
        n -= size_t(w);
    }
}

// Appends `value` with at least `width` digits (base 10 or 16) to `out`.
char *appendNumber(char *out, unsigned long value, int width, unsigned base = 10)
{
    char digits[32];
    int n = 0;
    do {
        const unsigned d = unsigned(value % base);
        digits[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value > 0 && n < 32);
    while (n < width && n < 32)
        digits[n++] = '0';
    while (n > 0)
        *out++ = digits[--n];
    *out = '\0';
    return out;
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGBUS: return "SIGBUS";
    default: return "signal";
    }
}

// Civil date of a day count since 1970-01-01 (pure arithmetic, so safe in a
// signal handler).
void civilFromDays(long z, long &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned long doe = static_cast<unsigned long>(z - era * 146097);
    const unsigned long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long>(yoe) + era * 400;
    const unsigned long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned long mp = (5 * doy + 2) / 153;
    d = unsigned(doy - (153 * mp + 2) / 5 + 1);
    m = unsigned(mp < 10 ? mp + 3 : mp - 9);
    y += m <= 2 ? 1 : 0;
}

// "yyyyMMdd-hhmmss" (compact) or "yyyy-MM-dd hh:mm:ss" of local time.
char *appendTime(char *out, time_t now, bool compact)
{
    const long local = long(now) + g_utcOffset;
    long days = local / 86400;
    long secs = local % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    long y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    out = appendNumber(out, static_cast<unsigned long>(y), 4);
    if (!compact) *out++ = '-';
    out = appendNumber(out, m, 2);
    if (!compact) *out++ = '-';
    out = appendNumber(out, d, 2);
    *out++ = compact ? '-' : ' ';
    out = appendNumber(out, static_cast<unsigned long>(secs / 3600), 2);
    if (!compact) *out++ = ':';
    out = appendNumber(out, static_cast<unsigned long>(secs / 60 % 60), 2);
    if (!compact) *out++ = ':';
    out = appendNumber(out, static_cast<unsigned long>(secs % 60), 2);
    *out = '\0';
    return out;
}

void crashHandler(int sig, siginfo_t *info, void *)
{
    if (!g_inHandler) {
        g_inHandler = 1;
        const time_t now = time(nullptr);

        char path[sizeof g_prefix + 64];
        std::memcpy(path, g_prefix, g_prefixLength);
        char *p = appendTime(path + g_prefixLength, now, true);
        *p++ = '-';
        p = appendNumber(p, static_cast<unsigned long>(getpid()), 1);
        std::memcpy(p, ".txt", 5);

        const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            char line[128];
            put(fd, g_program);
            put(fd, " crashed: ");
            put(fd, signalName(sig));
            put(fd, " (");
            appendNumber(line, static_cast<unsigned long>(sig), 1);
            put(fd, line);
            put(fd, ")\ntime: ");
            appendTime(line, now, false);
            put(fd, line);
            put(fd, "\npid: ");
            appendNumber(line, static_cast<unsigned long>(getpid()), 1);
            put(fd, line);
            if (info && sig != SIGABRT) {
                put(fd, "\naddress: 0x");
                appendNumber(line, reinterpret_cast<unsigned long>(info->si_addr), 1, 16);
                put(fd, line);
            }
            if (g_terminateNote[0]) {
                put(fd, "\nterminate: ");
                put(fd, g_terminateNote);
            }
            put(fd, "\n\nbacktrace:\n");
            void *frames[128];
            const int n = backtrace(frames, 128);
            backtrace_symbols_fd(frames, n, fd);
            ::close(fd);

            put(STDERR_FILENO, "crash report written to ");
            put(STDERR_FILENO, path);
            put(STDERR_FILENO, "\n");
        }
    }

    // Let the signal do what it would have done without us.
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

// std::terminate: an exception nobody caught (outside the event loop, in
// another thread, out of a destructor) or a broken promise of the library.
// Notes why, then aborts into the crash handler.
[[noreturn]] void terminateHandler()
{
    QByteArray note = "called without an exception";
    if (std::current_exception()) {
        try {
            std::rethrow_exception(std::current_exception());
        } catch (...) {
            note = "uncaught " + describeCurrentException().toUtf8();
        }
    }
    const size_t n = std::min(size_t(note.size()), sizeof g_terminateNote - 1);
    std::memcpy(g_terminateNote, note.constData(), n);
    g_terminateNote[n] = '\0';
    std::abort();
}

} // namespace

bool installCrashHandler(const QString &homeFolder, const QString &programName)
{
    const QByteArray prefix = QFile::encodeName(QDir(homeFolder).absoluteFilePath(programName + QStringLiteral("-crash-")));
    const QByteArray program = programName.toUtf8();
    if (prefix.size() >= qsizetype(sizeof g_prefix) || program.size() >= qsizetype(sizeof g_program))
        return false;
    std::memcpy(g_prefix, prefix.constData(), size_t(prefix.size()) + 1);
    g_prefixLength = size_t(prefix.size());
    std::memcpy(g_program, program.constData(), size_t(program.size()) + 1);
    g_utcOffset = QDateTime::currentDateTime().offsetFromUtc();

    // backtrace() loads libgcc on its first call; do that now, not in the
    // handler.
    void *frames[4];
    backtrace(frames, 4);

    // An own stack, so a stack overflow can still be reported.
    static char *altStack = nullptr;
    if (!altStack) {
        const size_t size = 64 * 1024;
        altStack = new char[size];
        stack_t ss;
        std::memset(&ss, 0, sizeof ss);
        ss.ss_sp = altStack;
        ss.ss_size = size;
        sigaltstack(&ss, nullptr);
    }

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = crashHandler;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    bool ok = true;
    for (int sig : kSignals)
        ok = sigaction(sig, &sa, nullptr) == 0 && ok;
    std::set_terminate(terminateHandler);
    return ok;
}

} // namespace ck
