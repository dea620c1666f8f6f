// A thread with a database connection of its own, for reads that would
// otherwise hold the screen: a list's search, an analysis's grouped counts.
// The connection is opened read-only on what another connection is
// connected to, at the first job, and kept for the next ones; jobs run one
// after the other.
//
// A job sees only what is committed: a caller inside a transaction reads on
// its own connection instead (ck::Query does). The job must not touch
// objects of the caller's thread; it hands its results over (a queued call,
// a shared state).
#pragma once

#include <QtCore/QEventLoop>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>

namespace ck {

class Connection;

// Runs an event loop until `finished()` holds, checked whenever `object`
// emits `signal`. True when it does; false when `object` went meanwhile or
// the loop ended for another reason (the application quitting), so the
// caller stops what it waited for.
template <typename Object, typename Signal>
bool waitInEventLoop(Object *object, Signal signal, const std::function<bool()> &finished)
{
    if (finished())
        return true;
    QPointer<Object> self(object);
    QEventLoop loop;
    const QMetaObject::Connection link = QObject::connect(object, signal, &loop, [&loop, &finished] {
        if (finished())
            loop.quit();
    });
    loop.exec();
    if (!self)
        return false;
    QObject::disconnect(link);
    return finished();
}

class ReadWorker
{
public:
    ReadWorker();
    // Interrupts the running job and waits for the thread to end.
    ~ReadWorker();
    ReadWorker(const ReadWorker &) = delete;
    ReadWorker &operator=(const ReadWorker &) = delete;

    // Queues `job`; it runs on the worker's connection to what `like` is
    // connected to (`like` is read now, in the caller's thread). A failure
    // to connect reaches the job as the DbError thrown by `failed`.
    using Job = std::function<void(Connection &connection)>;
    using Failure = std::function<void(const std::exception_ptr &error)>;
    void post(const Connection &like, Job job, Failure failed);

    // Stops the statement of the running job (it fails with the engine's
    // error); from the caller's thread.
    void interrupt();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ck
