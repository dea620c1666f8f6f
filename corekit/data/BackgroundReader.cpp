/*
 * Runs one job on a worker thread while the calling thread waits in its event loop. Each call of
 * runJob has a Run, shared by the caller, the worker's callbacks and the reader. The worker
 * reports back through a queued call, so results are recorded in the reader's thread, and finished
 * ends the wait.
 */
#include "corekit/data/BackgroundReader.h"

#include "corekit/base/Connection.h"

#include <QtCore/QPointer>

#include <atomic>

namespace ck {

struct BackgroundReader::Run
{
    // Atomic because the reader's thread sets it while the worker reads it.
    std::atomic<bool> stop{false};
    // In the reader's thread only:
    bool finished = false;
    bool complete = false;
    std::exception_ptr error;
};

BackgroundReader::BackgroundReader(QObject *parent) : QObject(parent)
{
}

BackgroundReader::~BackgroundReader()
{
    if (m_run)
        m_run->stop = true;
    // The worker posts to us: it ends first.
    m_worker.reset();
}

void BackgroundReader::cancel()
{
    // This copy keeps the Run alive after m_run is reset.
    const std::shared_ptr<Run> run = m_run;
    if (!run)
        return;
    // Set before the interrupt, so a job that has not started yet is skipped.
    run->stop = true;
    if (m_worker)
        m_worker->interrupt();
    m_run.reset();
    run->finished = true;
    Q_EMIT finished(false);
}

bool BackgroundReader::isRunning() const
{
    return m_run != nullptr;
}

bool BackgroundReader::runJob(const Connection &like, std::function<void(Connection &)> job)
{
    cancel();
    if (!m_worker)
        m_worker = std::make_unique<ReadWorker>();
    auto run = std::make_shared<Run>();
    m_run = run;
    const auto done = [this, run](std::exception_ptr error) {
        QMetaObject::invokeMethod(
            this,
            [this, run, error] {
                if (run->finished)
                    return;   // cancelled meanwhile
                run->finished = true;
                run->error = error;
                run->complete = !error;
                if (m_run == run)
                    m_run.reset();
                Q_EMIT finished(run->complete);
            },
            Qt::QueuedConnection);
    };
    Q_EMIT started();
    m_worker->post(
        like,
        [run, job, done](Connection &connection) {
            std::exception_ptr error;
            try {
                if (!run->stop)
                    job(connection);
            } catch (...) {
                error = std::current_exception();
            }
            done(error);
        },
        done);

    // The reader may be deleted during the wait; the pointer then turns null and no member is
    // touched.
    QPointer<BackgroundReader> self(this);
    if (!waitInEventLoop(this, &BackgroundReader::finished, [&run] { return run->finished; })) {
        if (self)
            cancel();
        return false;
    }
    if (run->error)
        std::rethrow_exception(run->error);
    return run->complete;
}

} // namespace ck
