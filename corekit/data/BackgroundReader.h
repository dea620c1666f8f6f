// Runs a read (grouped counts, a roll-up) on a worker thread with a
// connection of its own while the caller's event loop keeps the screen
// alive, and gives its result back where it was asked for:
//
//     std::optional<Result> r = reader.run<Result>(db, [=](ck::Connection &c) { return count(c, ...); });
//     if (!r) return;   // cancelled: a new run, cancel(), the reader's end
//
// The job runs on what `like` is connected to (committed data only) and must
// not touch the caller's objects. One run at a time: a new run cancels the
// one in flight (its statement is interrupted), whose run() then returns
// empty. An exception of the job is thrown by run().
#pragma once

#include "corekit/data/ReadWorker.h"

#include <QtCore/QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace ck {

class Connection;

class BackgroundReader : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundReader(QObject *parent = nullptr);
    ~BackgroundReader() override;

    template <typename T>
    std::optional<T> run(const Connection &like, std::function<T(Connection &)> job)
    {
        auto result = std::make_shared<std::optional<T>>();
        if (!runJob(like, [result, job](Connection &c) { *result = job(c); }))
            return std::nullopt;
        return std::move(*result);
    }

    void cancel();
    bool isRunning() const;

Q_SIGNALS:
    void started();
    void finished(bool complete);

private:
    // True when the job ran to its end; rethrows its exception.
    bool runJob(const Connection &like, std::function<void(Connection &)> job);
    struct Run;
    std::shared_ptr<Run> m_run;
    std::unique_ptr<ReadWorker> m_worker;
};

} // namespace ck
