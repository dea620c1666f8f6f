/*
 * Runs jobs one after another on a single thread that owns its database connection. post() copies
 * the caller's target and queues it with the job; run() takes the front task, reopens the
 * connection only when the target differs, and calls the job. The mutex guards the queue, the quit
 * flag and the published connection pointer, the only way other threads reach the connection.
 */
#include "corekit/data/ReadWorker.h"

#include "corekit/base/Connection.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ck {

namespace {

bool sameTarget(const Connection::Target &a, const Connection::Target &b)
{
    return a.kind == b.kind && a.host == b.host && a.database == b.database && a.user == b.user
        && a.password == b.password;
}

} // namespace

struct ReadWorker::Private
{
    struct Task
    {
        Connection::Target target;
        Job job;
        Failure failed;
    };

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool quit = false;
    Connection *connection = nullptr;   // the thread's, while it is open
    std::thread thread;

    void run()
    {
        Connection conn;
        Connection::Target opened;
        bool open = false;
        for (;;) {
            Task task;
            {
                std::unique_lock<std::mutex> guard(lock);
                wake.wait(guard, [this] { return quit || !tasks.empty(); });
                // Quit is tested before the queue, so jobs still waiting are dropped without a
                // call to their failed handler.
                if (quit)
                    break;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            try {
                if (!open || !sameTarget(opened, task.target)) {
                    {
                        // The pointer is withdrawn before the close, so interrupt() cannot reach a
                        // connection that is being closed or reopened. The lock is not held during
                        // the open, so post() does not wait for a slow connect.
                        std::lock_guard<std::mutex> guard(lock);
                        connection = nullptr;
                    }
                    conn.close();
                    open = false;
                    conn.open(task.target);
                    opened = task.target;
                    open = true;
                    std::lock_guard<std::mutex> guard(lock);
                    connection = &conn;
                }
            } catch (...) {
                if (task.failed)
                    task.failed(std::current_exception());
                continue;
            }
            // An interrupt meant for the job before is no concern of this one.
            conn.resetInterrupt();
            // The job runs outside the try block and must catch its own exceptions: one leaving a
            // thread function ends the process.
            task.job(conn);
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            connection = nullptr;
        }
        conn.close();
    }
};

ReadWorker::ReadWorker() : d(std::make_unique<Private>())
{
}

ReadWorker::~ReadWorker()
{
    {
        std::lock_guard<std::mutex> guard(d->lock);
        d->quit = true;
        d->tasks.clear();
        if (d->connection)
            d->connection->interrupt();
    }
    d->wake.notify_all();
    if (d->thread.joinable())
        d->thread.join();
}

void ReadWorker::post(const Connection &like, Job job, Failure failed)
{
    Connection::Target target = like.target();
    // The worker only reads.
    target.flags |= Connection::ReadOnly;
    {
        std::lock_guard<std::mutex> guard(d->lock);
        d->tasks.push_back({std::move(target), std::move(job), std::move(failed)});
        // The first post starts the thread; it stays joinable until the destructor joins it, so
        // later posts reuse it.
        if (!d->thread.joinable())
            d->thread = std::thread([this] { d->run(); });
    }
    d->wake.notify_one();
}

void ReadWorker::interrupt()
{
    std::lock_guard<std::mutex> guard(d->lock);
    if (d->connection)
        d->connection->interrupt();
}

} // namespace ck
