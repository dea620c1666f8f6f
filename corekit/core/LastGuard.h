// The last guard of a program. Every event the program handles (a click on
// an action, a key, a timer, a queued call) runs inside notify(); an
// exception that escapes its handler is caught there, shown as an error by
// the program's report function, and the event loop goes on. What still
// ends the program (an exception outside the event loop, in another thread
// or out of a destructor) goes through std::terminate, whose end the crash
// handler reports (corekit/core/CrashHandler.h).
//
//     ck::GuardedApplication<QApplication> app(argc, argv, [] { ... });
// The main program and the tests use ck::Application (corekit/ui), which
// reports through the message service.
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QThread>

#include <functional>

namespace ck {

// Inside a catch handler: the exception being handled as "type: message"
// ("std::runtime_error: disk full"); the type alone when it is no
// std::exception.
QString describeCurrentException();

template <typename App>
class GuardedApplication : public App
{
public:
    // `report` runs inside the catch handler (rethrow to look at the
    // exception); what it throws is dropped.
    GuardedApplication(int &argc, char **argv, std::function<void()> report)
        : App(argc, argv), m_report(std::move(report))
    {
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Nobody can be told in another thread: its exceptions end in the
        // crash report.
        if (QThread::currentThread() != this->thread())
            return App::notify(receiver, event);
        try {
            return App::notify(receiver, event);
        } catch (...) {
            try {
                if (m_report)
                    m_report();
            } catch (...) {
            }
            return false;
        }
    }

private:
    std::function<void()> m_report;
};

} // namespace ck
