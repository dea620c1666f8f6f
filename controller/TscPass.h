// The controller's pass: for every account set of the catalogue, in order,
// connect, take the database time, purge idle sessions, refresh the session
// list, generate alert occurrences and mail the due ones.
//
// An account set that cannot be reached, or whose work fails, is reported
// through the event callback (never a modal box) and the pass goes on with
// the next one. A problem is reported once when it appears and not again at
// every pass while it lasts; an account set that comes back is reported too.
//
// Connections stay open between passes (one per account set, reopened when
// its catalogue row changes or a statement failed), so a pass that finds
// nothing new costs a few statements per account set.
//
// The account sets of a pass are served side by side on a small pool of
// worker threads. Each account set keeps its connection on one worker (a
// connection belongs to the thread that opened it), account sets on the
// same database share a worker and so run one after the other, in catalogue
// order. Everything the caller sees happens on the calling thread and in
// catalogue order as before: session list, events, mails (sent through the
// caller's transport), results; a set mails only once the sets before it
// have mailed. While it waits the calling thread runs keepAlive.
#pragma once

#include "controller/AlertGenerator.h"
#include "controller/AlertMailer.h"
#include "controller/SessionList.h"
#include "controller/TscSettings.h"
#include "corekit/base/Connection.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ck {

// Call once at program start, before any database is opened: SQLite keeps
// statistics of its allocations under one lock shared by every connection,
// which the workers of a pass would otherwise queue on (nothing here reads
// those statistics). False when SQLite was already in use.
bool PrepareEnginesForWorkers();

// Call once at program start as well: memory a pass frees stays with the
// process for the next pass. By default the allocator hands freed memory
// back at once, and every pass then faults the same megabytes in again,
// page by page; on a virtual machine a page fault is dear and the faults of
// several workers queue on one another. A worker keeps what it used (a
// worker serving ten sets frees some 50 MB when their connections close);
// blocks of kLargestHeapBlock or more are still mapped apart.
inline constexpr size_t kKeptPassMemory = 256 * 1024 * 1024;
inline constexpr size_t kLargestHeapBlock = 32 * 1024 * 1024;
void KeepPassMemory();

// One account set as the catalogue's SYS000 lists it.
struct CatalogueEntry
{
    int number = 0;            // S000_001
    QString name;              // S000_002
    QString path;              // S000_005: SQLite file (relative to the home folder) or database name
    DbKind kind = DbKind::Embedded;
    QString host;
    QString user;
    QString password;          // decrypted

    bool sameTarget(const CatalogueEntry &other) const;
};

// Every account set of the catalogue, by number. Throws DbError.
QList<CatalogueEntry> ReadCatalogue(Connection &catalogue);
// Opens `db` on the account set; an SQLite file must exist (it is never
// created here). Throws DbError.
void ConnectAccountSet(Connection &db, const CatalogueEntry &entry, const QString &homeFolder);

// A message for the event list: a text id and its arguments.
struct TscEvent
{
    QDateTime at;
    QString textId;
    QStringList args;
};

struct PassResult
{
    bool ran = false;          // false: another pass was running
    int accountSets = 0;       // served
    int unreachable = 0;
    int purged = 0;
    int inserted = 0;
    int lookedUp = 0;          // texts looked up in SYS910 (not remembered)
    int mails = 0;
};

class TscPass
{
public:
    static constexpr int kMaxWorkers = 8;

    struct Options
    {
        QString homeFolder;
        Connection *catalogue = nullptr;
        TscSettings settings;
        // Null: no mail is sent (no SMTP host).
        MailTransport *transport = nullptr;
        std::function<MailTexts(int language)> mailTexts;
        std::function<void(const TscEvent &)> report;
        // Called on the calling thread between account sets and, while it
        // waits for the workers, every few hundredths of a second, so the
        // window stays alive.
        std::function<void()> keepAlive;
        // Machine clock (S910_002); tests fix it. Called from the workers,
        // one call at a time.
        std::function<QDateTime()> clock;
        // Workers at most (0: one per processor, at most kMaxWorkers).
        int workers = 0;
        // What one alert definition may take in a pass (the cancel flag is
        // the pass's own).
        int conditionTimeMs = ConditionLimits::kDefaultTimeMs;
        qint64 conditionMaxRows = kMaxAlertRows;
    };

    TscPass(Options options, SessionList *sessions);
    ~TscPass();

    void setSettings(const TscSettings &settings) { m_options.settings = settings; }
    void setTransport(MailTransport *transport) { m_options.transport = transport; }

    // One pass; refused (ran false) while another runs.
    PassResult run();
    bool isRunning() const { return m_running; }
    // Ends a running pass: the statements under way are interrupted, and
    // nothing more begins. Stop and Exit call it; a cancelled pass reports
    // nothing of what it did not finish.
    void cancel();

    // Logs a user of an account set out, on a connection of its own (the
    // pass's connections are left alone). Throws DbError.
    void logout(int number, qint64 userId);

    // Closes every account-set connection (before the program ends or when
    // the main program asks for the files). Asked during a pass, it cancels
    // the pass and closes them once the pass has ended.
    void closeConnections();

    // The worker threads started so far (they stay until the pass object
    // goes, idle between passes).
    int workerCount() const { return int(m_workers.size()); }

private:
    class Worker;
    struct Slot;
    struct Job;

    Slot &slotFor(const CatalogueEntry &entry);
    void closeSlot(int number);
    int pickWorker(const QString &target);
    void work(Job &job, const TscSettings &settings, bool mailWanted);
    void apply(Job &job, PassResult &result);
    void raise(const QString &key, const char *textId, const QStringList &args);
    // Runs `fn` on the calling thread of run() when the job's turn has come
    // (all sets before it are done); the worker waits meanwhile.
    void onCaller(Job &job, const std::function<void()> &fn);

    Options m_options;
    SessionList *m_sessions;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::map<int, std::unique_ptr<Slot>> m_slots;
    QSet<QString> m_previous;      // problems reported in the last pass
    QSet<QString> m_current;
    QSet<int> m_unreachable;
    bool m_running = false;
    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;            // the jobs of a running pass
    std::condition_variable m_changed;
    std::mutex m_clockMutex;
    bool m_mailServerDown = false;
    bool m_closeAfterPass = false;
};

} // namespace ck
