#include "corekit/core/EndSignals.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>

#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace ck {

namespace {

const int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_pending = 0;

void onEndSignal(int sig)
{
    if (g_pending) {
        // Asked twice: the program did not get out in time.
        std::signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    g_pending = 1;
    const char c = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}

} // namespace

bool quitOnEndSignals()
{
    if (g_pipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return false;
    // The handler only writes a byte; the event loop does the rest.
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char c = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], &c, 1);
        notifier->setEnabled(false);
        // exit(), not quit(): no window is asked whether it may close, and
        // every nested loop (a modal dialog, a question) ends as well.
        QCoreApplication::exit(0);
        // Between two loops (a dialog closed, the main window not yet
        // running) nothing is there to end: the next loop ends at its start.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                  Qt::QueuedConnection);
    });
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    bool ok = true;
    for (int sig : kEndSignals)
        ok = sigaction(sig, &sa, nullptr) == 0 && ok;
    return ok;
}

} // namespace ck
