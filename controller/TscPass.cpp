/*
 * Serves the account sets of the catalogue in passes: old sessions are purged, the rest read,
 * alerts generated and due mails sent. run() gives each set a slot with a connection kept between
 * passes, posts one job for each set to the slot's worker, then takes the results in catalogue
 * order through apply(). Workers leave the session list, the reports and the mail transport to the
 * caller's thread; work() reaches it through onCaller(), which the waiting loop of run() serves.
 * m_mutex guards the handover of jobs and calls and the interrupters.
 */
#include "controller/TscPass.h"

#include "controller/AlertGenerator.h"
#include "controller/TscTexts.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/Secrets.h"
#include "corekit/base/ServerPasswords.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <sqlite3.h>

#include <deque>
#include <future>
#include <optional>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ck {

// Must run before SQLite is first used: once the library is initialized, sqlite3_config() refuses
// and this returns false. With memory statistics off, SQLite's allocations skip the mutex around
// the counters, for which the workers would otherwise queue.
bool PrepareEnginesForWorkers()
{
    return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}

// Does nothing without glibc. Setting these values also ends glibc's own adjusting of the
// thresholds, so they stay as given.
void KeepPassMemory()
{
#if defined(__GLIBC__)
    // Large blocks from the heap too (a mapped block would be unmapped when
    // freed), and no trimming below the threshold.
    mallopt(M_MMAP_THRESHOLD, int(kLargestHeapBlock));
    mallopt(M_TRIM_THRESHOLD, int(kKeptPassMemory));
#endif
}

// The name is left out on purpose of the comparison: a renamed set keeps its connection, while a
// changed password or user makes work() open a new one.
bool CatalogueEntry::sameTarget(const CatalogueEntry &o) const
{
    return number == o.number && path == o.path && kind == o.kind && host == o.host && user == o.user
        && password == o.password;
}

QList<CatalogueEntry> ReadCatalogue(Connection &catalogue)
{
    QList<CatalogueEntry> list;
    auto cur = catalogue.select(QStringLiteral(
        "select S000_001,S000_002,S000_005,S000_006,S000_007,S000_008,S000_009 from SYS000 order by S000_001"));
    while (cur->next()) {
        CatalogueEntry e;
        e.number = cur->value(0).toInt();
        e.name = cur->value(1).toString();
        e.path = cur->value(2).toString().trimmed();
        // Only 1 means a server; 0, null or another number is taken as an embedded file.
        e.kind = cur->value(3).toInt() == 1 ? DbKind::Server : DbKind::Embedded;
        e.host = cur->value(4).toString().trimmed();
        e.user = cur->value(5).toString();
        bool readable = true;
        e.password = Secrets::decrypt(cur->value(6).toString(), &readable);
        // Encrypted by another profile: the password this profile was given
        // at its login, if any.
        if (!readable && e.kind == DbKind::Server)
            e.password = ServerPasswords::find(e.host, e.path, e.user).value_or(QString());
        list.append(e);
    }
    return list;
}

void ConnectAccountSet(Connection &db, const CatalogueEntry &entry, const QString &homeFolder)
{
    if (entry.kind == DbKind::Embedded) {
        // A relative path starts at the home folder: with home /srv/ve, "data/a.db" opens
        // /srv/ve/data/a.db. targetOf() resolves paths the same way, and the two must stay alike,
        // or sets sharing a file could land on different workers.
        const QString file = QFileInfo(entry.path).isAbsolute()
            ? QDir::cleanPath(entry.path)
            : QDir::cleanPath(QDir(homeFolder).absoluteFilePath(entry.path));
        db.open(DbKind::Embedded, QString(), file, QString(), QString());
    } else {
        db.open(DbKind::Server, entry.host, entry.path, entry.user, entry.password);
    }
}

// ---------------------------------------------------------------------------
// Workers

// One thread running its tasks in the order they were posted.
class TscPass::Worker
{
public:
    Worker() : m_thread([this] { loop(); }) {}
    // Tasks still queued are run before the thread ends, because loop() leaves only when the queue
    // is empty. Must not run on the worker itself, which cannot join its own thread.
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // A task must not let an exception out: nothing in loop() catches it, and it would end the
    // whole program.
    void post(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_all();
    }

    // Runs `fn` on this worker and waits for it.
    void runAndWait(const std::function<void()> &fn)
    {
        // The task refers to these locals, which is sound because wait() keeps them alive until it
        // is done. Called from a task of the same worker, this would wait for itself forever.
        std::promise<void> done;
        std::future<void> finished = done.get_future();
        post([&] {
            fn();
            done.set_value();
        });
        finished.wait();
    }

    int sets = 0;     // account sets whose connection lives here

private:
    void loop()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // The condition covers wake-ups without cause and tasks posted before the wait
                // began. An empty queue past this line therefore means m_stop.
                m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            // Runs with the mutex released, so others can post while a task is under way.
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    // Declared last: the thread starts in the constructor and at once uses the members above,
    // which must already exist.
    std::thread m_thread;
};

// An account set's connection; the connection is opened, used and closed
// on its worker only.
struct TscPass::Slot
{
    QString target;              // the database it reaches
    // Index into m_workers. It stays valid because workers are added at the end and removed only
    // when the pass object is destroyed.
    int worker = 0;
    CatalogueEntry entry;        // what the connection was opened for
    std::unique_ptr<Connection> connection;
    StoredTexts memory;          // goes with the connection
    // Set by the worker, used by cancel() on the caller's thread (under
    // the pass's mutex).
    std::shared_ptr<StatementInterrupter> interrupter;
};

// One account set in one pass: filled in by the worker, read by the caller
// once `done` (under m_mutex).
struct TscPass::Job
{
    CatalogueEntry entry;
    Slot *slot = nullptr;

    bool done = false;
    bool skipped = false;              // cancelled before it began or cut off by the cancel
    std::optional<QString> unreachable;
    int purged = 0;
    std::optional<QList<SessionRow>> sessions;
    std::optional<GenerateResult> generated;
    std::optional<MailOutcome> mailed;
    std::optional<QString> failed;

    // A call the worker waits to have run on the caller's thread, and what
    // it threw.
    const std::function<void()> *call = nullptr;
    bool called = false;
    std::exception_ptr callError;
};

namespace {

// The database an entry reaches: entries that share it share a worker, so
// they never run at the same time.
QString targetOf(const CatalogueEntry &entry, const QString &homeFolder)
{
    if (entry.kind == DbKind::Embedded) {
        const QString file = QFileInfo(entry.path).isAbsolute()
            ? QDir::cleanPath(entry.path)
            : QDir::cleanPath(QDir(homeFolder).absoluteFilePath(entry.path));
        // The leading 0 or 1 keeps files and server databases apart. Host and path of a server
        // ignore case, so "DB1" with "Sales" and "db1" with "sales" both give "1|db1|sales". The
        // login is not part of it: two sets reaching one database with different users still share
        // a worker.
        return QStringLiteral("0|") + file;
    }
    return QStringLiteral("1|") + entry.host.toLower() + QLatin1Char('|') + entry.path.toLower();
}

// A mail transport that hands every mail to the caller's thread.
class CallerTransport : public MailTransport
{
public:
    explicit CallerTransport(std::function<MailResult(const MailMessage &)> send) : m_send(std::move(send)) {}
    MailResult send(const MailMessage &mail) override { return m_send(mail); }

private:
    std::function<MailResult(const MailMessage &)> m_send;
};

} // namespace

TscPass::TscPass(Options options, SessionList *sessions)
    : m_options(std::move(options))
    , m_sessions(sessions)
{
    // work() calls the clock without testing it, so an empty one is replaced here.
    if (!m_options.clock)
        m_options.clock = [] { return QDateTime::currentDateTime(); };
}

TscPass::~TscPass()
{
    // The slots go first, because each connection is closed by a task on its worker; clearing the
    // workers then joins the threads.
    closeConnections();
    m_workers.clear();
}

void TscPass::cancel()
{
    // Set before the interrupts, so that work(), seeing its statement cut off, finds the flag and
    // marks the job as skipped instead of failed.
    m_cancel = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &[number, slot] : m_slots) {
        if (slot->interrupter)
            slot->interrupter->interrupt();
    }
}

void TscPass::closeConnections()
{
    if (m_running) {
        // The workers still use them: close once the pass has ended.
        m_closeAfterPass = true;
        m_cancel = true;
        return;
    }
    // closeSlot() erases the entry, so begin() is a new slot at each turn.
    while (!m_slots.empty())
        closeSlot(m_slots.begin()->first);
}

// Closes the connection on the worker that opened it, and so waits for tasks posted there earlier.
// An unknown number does nothing. The worker itself stays, with its count lowered, for
// pickWorker() to use again.
void TscPass::closeSlot(int number)
{
    auto it = m_slots.find(number);
    if (it == m_slots.end())
        return;
    Slot *slot = it->second.get();
    m_workers.at(size_t(slot->worker))->runAndWait([slot] {
        if (slot->connection)
            slot->connection->close();
        slot->connection.reset();
        slot->memory.clear();
    });
    --m_workers.at(size_t(slot->worker))->sets;
    m_slots.erase(it);
}

// Chooses in this order: the worker already serving the same database, an idle worker, a new one
// while under the limit, the one with the fewest sets. With a limit of 2 and three sets on
// different databases, the first two get workers 0 and 1, and the third goes to 0, as a tie falls
// to the lowest index.
int TscPass::pickWorker(const QString &target)
{
    for (const auto &[number, slot] : m_slots)
        if (slot->target == target)
            return slot->worker;
    // Without a positive setting the processor's thread count decides, held between 1 and
    // kMaxWorkers.
    int limit = m_options.workers > 0 ? m_options.workers : QThread::idealThreadCount();
    limit = qBound(1, limit, kMaxWorkers);
    int best = -1;
    for (int i = 0; i < int(m_workers.size()); ++i)
        if (m_workers.at(size_t(i))->sets == 0 && best < 0)
            best = i;
    if (best >= 0)
        return best;
    if (int(m_workers.size()) < limit) {
        m_workers.push_back(std::make_unique<Worker>());
        return int(m_workers.size()) - 1;
    }
    best = 0;
    for (int i = 1; i < int(m_workers.size()); ++i)
        if (m_workers.at(size_t(i))->sets < m_workers.at(size_t(best))->sets)
            best = i;
    return best;
}

TscPass::Slot &TscPass::slotFor(const CatalogueEntry &entry)
{
    const QString target = targetOf(entry, m_options.homeFolder);
    auto it = m_slots.find(entry.number);
    // Only a different database closes the slot here, since it may belong on another worker. A
    // changed login keeps the slot, and work() reopens the connection.
    if (it != m_slots.end() && it->second->target != target) {
        closeSlot(entry.number);     // the row now names another database
        it = m_slots.end();
    }
    if (it == m_slots.end()) {
        auto slot = std::make_unique<Slot>();
        slot->target = target;
        slot->worker = pickWorker(target);
        // Paired with the decrement in closeSlot(); pickWorker() balances by this count.
        ++m_workers.at(size_t(slot->worker))->sets;
        it = m_slots.emplace(entry.number, std::move(slot)).first;
    }
    return *it->second;
}

// Reports a problem when it starts, not at each pass. One that occurs in passes 1 and 2, is gone
// in 3 and returns in 4 is reported in 1 and 4. The key must therefore be the same from pass to
// pass and leave out changing details such as the error text.
void TscPass::raise(const QString &key, const char *textId, const QStringList &args)
{
    m_current.insert(key);
    if (m_previous.contains(key))
        return;
    if (m_options.report)
        m_options.report({QDateTime::currentDateTime(), QString::fromLatin1(textId), args});
}

// Called on a worker to run fn on the thread that is inside run(). The job holds just the address
// of fn, which stays valid because this waits until the call is done. What fn throws is carried
// over and thrown again here. The caller must not hold m_mutex.
void TscPass::onCaller(Job &job, const std::function<void()> &fn)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    job.call = &fn;
    job.called = false;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return job.called; });
    job.call = nullptr;
    if (job.callError)
        std::rethrow_exception(std::exchange(job.callError, nullptr));
}

PassResult TscPass::run()
{
    PassResult result;
    // keepAlive may lead back here during a pass; such a call returns without ran being set.
    if (m_running)
        return result;
    m_running = true;
    // Cleared at the start, so a cancel made between two passes does not stop the next one.
    m_cancel = false;
    m_mailServerDown = false;
    result.ran = true;
    m_current.clear();

    QList<CatalogueEntry> entries;
    bool catalogueRead = true;
    try {
        entries = ReadCatalogue(*m_options.catalogue);
    } catch (const DbError &e) {
        catalogueRead = false;
        raise(QStringLiteral("catalogue"), tsc::kCannotOpenCatalogue, {e.message()});
    }
    // When the catalogue could not be read, the empty list says nothing about the sets:
    // connections and session rows are kept, where they would otherwise all count as gone.
    if (catalogueRead) {
        QList<int> numbers;
        for (const CatalogueEntry &e : std::as_const(entries))
            numbers.append(e.number);
        // Gathered first, because closeSlot() erases from the map this loop walks through.
        QList<int> gone;
        for (const auto &[n, slot] : m_slots)
            if (!numbers.contains(n))
                gone.append(n);
        for (const int n : gone)
            closeSlot(n);
        if (m_sessions)
            m_sessions->keepOnly(numbers);
    }

    if (m_options.settings.smtp.trimmed().isEmpty())
        raise(QStringLiteral("nomailserver"), tsc::kNoMailServer, {});

    // The settings as the pass began: a dialog closed meanwhile counts from
    // the next pass.
    const TscSettings settings = m_options.settings;
    const bool mailWanted = m_options.transport != nullptr;
    std::vector<std::unique_ptr<Job>> jobs;
    jobs.reserve(size_t(entries.size()));
    // All slots are settled before any job is posted. slotFor() may wait for a worker through
    // closeSlot(), and a worker that itself waits in onCaller() for this thread would never get to
    // that task.
    for (const CatalogueEntry &entry : std::as_const(entries)) {
        auto job = std::make_unique<Job>();
        job->entry = entry;
        job->slot = &slotFor(entry);
        jobs.push_back(std::move(job));
    }
    for (const auto &job : jobs) {
        Job *j = job.get();
        // The jobs live until run() returns, and run() waits for each of them, so the plain
        // pointer holds. The settings are copied into the task.
        m_workers.at(size_t(j->slot->worker))->post([this, j, settings, mailWanted] {
            work(*j, settings, mailWanted);
        });
    }

    // The results in catalogue order, each once its set is done; the calls
    // a set makes on this thread (its mails) when its turn has come.
    for (const auto &job : jobs) {
        // A set whose turn has not come waits in onCaller(). This cannot lock up: sets sharing a
        // worker are posted in catalogue order, so the job awaited here is not queued behind one
        // that waits for a later turn.
        if (m_options.keepAlive)
            m_options.keepAlive();
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!job->done) {
            // The call pointer stays set until the worker wakes up; without the test of called,
            // the same mail could be sent twice.
            if (job->call && !job->called) {
                const std::function<void()> *call = job->call;
                // The call may take long, and the other workers need the mutex to finish their
                // jobs or ask for calls.
                lock.unlock();
                std::exception_ptr error;
                try {
                    (*call)();
                } catch (...) {
                    error = std::current_exception();
                }
                lock.lock();
                job->callError = error;
                job->called = true;
                m_changed.notify_all();
                continue;
            }
            if (m_options.keepAlive) {
                // Waits at most 25 ms between two rounds of keepAlive, and less when the job is
                // done or asks for a call.
                if (!m_changed.wait_for(lock, std::chrono::milliseconds(25),
                                        [&] { return job->done || (job->call && !job->called); })) {
                    // keepAlive may end up in cancel(), which takes the same mutex, so it must run
                    // with the mutex free.
                    lock.unlock();
                    m_options.keepAlive();
                    lock.lock();
                }
            } else {
                m_changed.wait(lock, [&] { return job->done || (job->call && !job->called); });
            }
        }
        lock.unlock();
        // Comes before the next set's calls are served: when this set found the mail server down,
        // apply() records it, and the next set is told not to mail.
        apply(*job, result);
    }

    m_previous = m_current;
    // Must be cleared before closeConnections(), which would otherwise put the closing off once
    // more.
    m_running = false;
    if (std::exchange(m_closeAfterPass, false))
        closeConnections();
    return result;
}

// On the slot's worker: the steps of one account set, results kept in the job.
void TscPass::work(Job &job, const TscSettings &settings, bool mailWanted)
{
    // Each way out of work() has to come through here, or run() would wait for this job forever.
    // It is the last use of the job on the worker, as run() reads the results once done is set.
    const auto finish = [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        job.done = true;
        m_changed.notify_all();
    };
    if (m_cancel) {
        job.skipped = true;
        finish();
        return;
    }
    Slot &slot = *job.slot;
    try {
        // The connection of an earlier pass is used again unless it is closed or the entry's login
        // or database changed. The memory goes with it, so it is cleared as well.
        if (!slot.connection || !slot.connection->isOpen() || !slot.entry.sameTarget(job.entry)) {
            if (slot.connection)
                slot.connection->close();
            slot.connection.reset();
            slot.memory.clear();
            // Opened in a local first, so a failure leaves the slot without a half-opened
            // connection.
            auto connection = std::make_unique<Connection>();
            ConnectAccountSet(*connection, job.entry, m_options.homeFolder);
            if (connection->kind() == DbKind::Embedded) {
                // The definitions read the same pages at every pass: read
                // them through a map of the file rather than a copy each.
                connection->execBatch(QStringLiteral("PRAGMA mmap_size=268435456"));
            }
            slot.connection = std::move(connection);
            slot.entry = job.entry;
            // cancel() reads the interrupter from the caller's thread, so it is replaced under the
            // mutex.
            std::lock_guard<std::mutex> lock(m_mutex);
            slot.interrupter = slot.connection->interrupter();
        }
    } catch (const DbError &e) {
        slot.connection.reset();
        job.unreachable = e.message();
        finish();
        return;
    }

    Connection &db = *slot.connection;
    try {
        const auto serverTime = [&db] {
            return Dialect::toDateTime(db.value(QStringLiteral("select getdate()")));
        };
        // The database's own time, which decides which sessions are purged; the caller's clock is
        // read separately below.
        const QDateTime now = serverTime();
        job.purged = PurgeSessions(db, now, settings.online > 0 ? settings.online : TscSettings::kDefaultOnline);
        job.sessions = ReadSessions(db);

        QDateTime clock;
        {
            // Several workers may get here together, and the clock is a function of the caller, so
            // one at a time calls it.
            std::lock_guard<std::mutex> lock(m_clockMutex);
            clock = m_options.clock();
        }
        ConditionLimits limits;
        limits.timeMs = m_options.conditionTimeMs;
        limits.maxRows = m_options.conditionMaxRows;
        // Points to the live flag, so a cancel during the conditions is seen without a new call.
        limits.cancel = &m_cancel;
        job.generated = GenerateAlerts(db, now, clock, &slot.memory, limits);

        if (mailWanted) {
            // Mails go out in catalogue order, through the caller's transport.
            bool allowed = false;
            // Doubles as the wait for this set's turn. m_mailServerDown is read and written on the
            // caller's thread alone, so it needs no lock, and by now the earlier sets have been
            // applied.
            onCaller(job, [&] { allowed = m_options.transport && !m_mailServerDown && !m_cancel; });
            if (allowed) {
                std::function<MailResult(const MailMessage &)> send = [&](const MailMessage &mail) {
                    MailResult sent;
                    onCaller(job, [&] {
                        // Asked again for each mail, because the transport may be taken away while
                        // run() processes events between two mails.
                        if (m_options.transport)
                            sent = m_options.transport->send(mail);
                        else
                            sent = {MailResult::ServerFailed, QString()};
                    });
                    return sent;
                };
                CallerTransport transport(send);
                MailerOptions mo;
                mo.from = settings.address;
                if (m_options.mailTexts) {
                    mo.texts = [&](int language) {
                        MailTexts texts;
                        onCaller(job, [&] { texts = m_options.mailTexts(language); });
                        return texts;
                    };
                }
                mo.cancelled = [this] { return m_cancel.load(); };
                // The time is read anew, since generating the alerts and waiting for the turn may
                // have taken a while.
                job.mailed = MailDueAlerts(db, serverTime(), transport, mo);
            }
        }
    } catch (const DbError &e) {
        // Reconnect at the next pass: the connection may be what failed.
        db.close();
        // db refers to the connection freed here and must not be used below. Results stored before
        // the failure stay in the job, and apply() still counts them unless the job is skipped.
        slot.connection.reset();
        slot.memory.clear();
        // A pass stopped on purpose reports nothing of what it cut off.
        if (m_cancel)
            job.skipped = true;
        else
            job.failed = e.message();
    } catch (const std::exception &e) {
        slot.connection.reset();
        slot.memory.clear();
        // Also receives what a call on the caller's thread threw, as onCaller() throws it again
        // here.
        job.failed = QString::fromLocal8Bit(e.what());
    }
    finish();
}

// On the caller's thread: what serving the set reports, in the order the
// steps ran.
void TscPass::apply(Job &job, PassResult &result)
{
    if (job.skipped)
        return;
    const CatalogueEntry &entry = job.entry;
    const QString number = QString::number(entry.number);
    if (job.unreachable) {
        ++result.unreachable;
        m_unreachable.insert(entry.number);
        raise(QStringLiteral("unreachable:") + number, tsc::kUnreachable, {entry.name, *job.unreachable});
        return;
    }
    // remove() is true just when the set was marked before, so the good news comes once after an
    // outage. It bypasses raise(), which is meant for lasting problems.
    if (m_unreachable.remove(entry.number) && m_options.report)
        m_options.report({QDateTime::currentDateTime(), QString::fromLatin1(tsc::kReachableAgain), {entry.name}});

    result.purged += job.purged;
    if (job.sessions && m_sessions)
        m_sessions->merge(entry.number, entry.name, *job.sessions);
    if (job.generated) {
        result.inserted += job.generated->inserted;
        result.lookedUp += job.generated->lookedUp;
        // Keyed by set and definition: definition 12 of set 3 gives "definition:3:12", so a second
        // failing definition is reported even while the first keeps failing.
        for (const AlertFailure &f : job.generated->failures)
            raise(QStringLiteral("definition:%1:%2").arg(number).arg(f.definition), tsc::kDefinitionFailed,
                  {entry.name, f.name, f.error});
    }
    if (job.mailed) {
        const MailOutcome &mailed = *job.mailed;
        result.mails += mailed.mails;
        for (const MailProblem &p : mailed.problems) {
            // A missing address is keyed by the user and a refusal by the address, so each
            // recipient is reported separately.
            if (p.kind == MailProblem::NoAddress)
                raise(QStringLiteral("noaddress:%1:%2:%3").arg(number).arg(p.definition).arg(p.user),
                      tsc::kNoAddress, {entry.name, p.name, QString::number(p.user)});
            else
                raise(QStringLiteral("refused:%1:%2:%3").arg(number).arg(p.definition).arg(p.address),
                      tsc::kMailRefused, {entry.name, p.name, p.address, p.error});
        }
        if (mailed.serverFailed) {
            m_mailServerDown = true;
            raise(QStringLiteral("mailserver"), tsc::kMailServerDown, {mailed.serverError});
        }
    }
    // Looked at last, because the steps before the failure have already been applied above; a
    // failed set is not counted in accountSets.
    if (job.failed) {
        raise(QStringLiteral("failed:") + number, tsc::kAccountSetFailed, {entry.name, *job.failed});
        return;
    }
    ++result.accountSets;
}

void TscPass::logout(int number, qint64 userId)
{
    const QList<CatalogueEntry> entries = ReadCatalogue(*m_options.catalogue);
    for (const CatalogueEntry &entry : entries) {
        if (entry.number != number)
            continue;
        // Slot connections belong to their workers, so this thread opens one of its own and may do
        // so during a pass. An error goes to the caller before the row is removed.
        Connection own;
        ConnectAccountSet(own, entry, m_options.homeFolder);
        LogoutUser(own, userId);
        own.close();
        if (m_sessions)
            m_sessions->removeEntry(number, userId);
        return;
    }
    // The set is no longer in the catalogue, so there is nothing to log out from and just the row
    // goes.
    if (m_sessions)
        m_sessions->removeEntry(number, userId);
}

} // namespace ck
