// The controller's pass over the 20 generated alert sets (10 definitions
// each over 10,000 open tasks): the first pass, which stores every alert,
// and a pass that finds nothing new. The baseline does the same work in
// plain SQL through sqlite3: the database time, the session purge and list,
// the definitions and recipients, and per definition one set-based insert of
// the texts not stored yet (so it looks every text up at every pass, where
// the controller skips the texts it remembers as stored: see looked_up).
// The pass serves the sets side by side on its workers, so the baseline is
// timed twice: one set after the other (baseline_ms, ratio) and on as many
// threads as the pass has workers, one connection per set
// (baseline_parallel_ms, ratio_parallel).
#include "BenchCommon.h"
#include "GenData.h"

#include "controller/SessionList.h"
#include "controller/TscPass.h"

#include <QtCore/QFile>
#include <QtCore/QThread>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

constexpr int kOnlineSeconds = 180;

struct BaselineSet
{
    QString file;
    sqlite3 *db = nullptr;
};

void check(sqlite3 *db, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

std::string scalarText(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), sql);
    std::string v;
    if (sqlite3_step(st) == SQLITE_ROW)
        v = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return v;
}

// The alert text of a template as an SQL expression: a token [TABLE.COLUMN]
// becomes the column's value between the brackets, as the controller
// writes it.
std::string textExpression(const std::string &templ)
{
    std::string expr = "''";
    std::string literal;
    const auto flush = [&] {
        if (literal.empty())
            return;
        std::string quoted;
        for (char ch : literal)
            quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
        expr += "||'" + quoted + "'";
        literal.clear();
    };
    size_t i = 0;
    while (i < templ.size()) {
        const size_t open = templ.find('[', i);
        const size_t close = open == std::string::npos ? std::string::npos : templ.find(']', open);
        if (close == std::string::npos) {
            literal += templ.substr(i);
            break;
        }
        literal += templ.substr(i, open - i + 1);
        flush();
        const std::string token = templ.substr(open + 1, close - open - 1);
        const size_t dot = token.find('.');
        expr += "||coalesce(" + (dot == std::string::npos ? token : token.substr(dot + 1)) + ",'')";
        literal += ']';
        i = close + 1;
    }
    flush();
    return expr;
}

int baselineSet(sqlite3 *db)
{
    const std::string now = scalarText(db, "select datetime('now','localtime')");
    const std::string limit = scalarText(db, ("select datetime('" + now + "','-" + std::to_string(kOnlineSeconds) +
                                              " seconds')")
                                                 .c_str());
    sqlite3_stmt *st = nullptr;
    check(db, sqlite3_prepare_v2(db, "delete from SYS500E where S500E_003 is null or S500E_003<=?", -1, &st, nullptr),
          "purge");
    sqlite3_bind_text(st, 1, limit.c_str(), -1, SQLITE_TRANSIENT);
    check(db, sqlite3_step(st), "purge");
    sqlite3_finalize(st);
    check(db,
          sqlite3_prepare_v2(db,
                             "select E.S500E_001,A.S500A_002,E.S500E_002,E.S500E_003,E.S500E_004,E.S500E_005,"
                             "E.S500E_006 from SYS500E E inner join SYS500A A on E.S500E_001=A.S500A_001",
                             -1, &st, nullptr),
          "sessions");
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 7; ++c)
            sqlite3_column_text(st, c);
    sqlite3_finalize(st);

    struct Def
    {
        qint64 id;
        std::string name, copy, templ, condition;
        qint64 user;
        int language;
    };
    std::vector<Def> defs;
    check(db,
          sqlite3_prepare_v2(db,
                             "select A.S910A_001,A.S910A_002,A.S910A_006,A.S910A_007,A.S910A_008,B.S910B_002,B.S910B_007 "
                             "from SYS910A A inner join SYS910B B on B.S910B_001=A.S910A_001 order by 1,5",
                             -1, &st, nullptr),
          "definitions");
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto text = [st](int c) {
            const unsigned char *t = sqlite3_column_text(st, c);
            return t ? std::string(reinterpret_cast<const char *>(t)) : std::string();
        };
        defs.push_back({sqlite3_column_int64(st, 0), text(1), text(2), text(3), text(4), sqlite3_column_int64(st, 5),
                        sqlite3_column_int(st, 6)});
    }
    sqlite3_finalize(st);

    int inserted = 0;
    check(db, sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr), "begin");
    for (const Def &d : defs) {
        // Tokens [TABLE.COLUMN] become TABLE.COLUMN.
        std::string where;
        for (char ch : d.condition)
            if (ch != '[' && ch != ']')
                where += ch;
        const std::string sql =
            "insert into SYS910 (S910_001,S910_002,S910_003,S910_004,S910_005,S910_006,S910_007,S910_008,"
            "S910_009,S910_010,S910_011,S910_012) "
            "select ?1,?2,t.x,?3,?4,1,0,0,0,0,?2,?5 from (select distinct substr(?6||': '||" +
            textExpression(d.templ) + ",1,255) x from TAS510 where " + where +
            ") t where not exists (select 1 from SYS910 S where S.S910_003=t.x)";
        check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), "insert");
        sqlite3_bind_int64(st, 1, d.id);
        sqlite3_bind_text(st, 2, now.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, d.copy.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 4, d.user);
        sqlite3_bind_int(st, 5, d.language);
        sqlite3_bind_text(st, 6, d.name.c_str(), -1, SQLITE_TRANSIENT);
        check(db, sqlite3_step(st), "insert");
        inserted += sqlite3_changes(db);
        sqlite3_finalize(st);
    }
    check(db, sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), "commit");
    return inserted;
}

class AlertSets
{
public:
    bool load()
    {
        const QString home = context().alertsHome();
        if (!QFile::exists(ck::cataloguePath(home)))
            return false;
        ck::Connection catalogue;
        ck::openCatalogue(catalogue, home);
        for (const ck::AccountSetEntry &e : ck::listAccountSets(catalogue))
            if (e.kind == ck::DbKind::Embedded)
                m_sets.push_back({ck::accountSetFile(e, home), nullptr});
        return m_sets.size() >= 20;
    }
    ~AlertSets() { closeAll(); }

    void openAll()
    {
        for (BaselineSet &s : m_sets)
            if (!s.db) {
                sqlite3_open_v2(s.file.toUtf8().constData(), &s.db, SQLITE_OPEN_READWRITE, nullptr);
                // As the controller's connections: no sync at every commit,
                // pages read through a map of the file.
                sqlite3_exec(s.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
                sqlite3_exec(s.db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
            }
    }
    void closeAll()
    {
        for (BaselineSet &s : m_sets) {
            sqlite3_close(s.db);
            s.db = nullptr;
        }
    }
    // One set after the other, or on `threads` threads taking the sets in
    // turn (each connection used by one thread at a time).
    int runBaseline(int threads = 1)
    {
        openAll();
        if (threads <= 1) {
            int inserted = 0;
            for (BaselineSet &s : m_sets)
                inserted += baselineSet(s.db);
            return inserted;
        }
        std::atomic<size_t> next{0};
        std::atomic<int> inserted{0};
        std::exception_ptr error;
        std::mutex errorMutex;
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&] {
                for (size_t i = next++; i < m_sets.size(); i = next++) {
                    try {
                        inserted += baselineSet(m_sets[i].db);
                    } catch (...) {
                        std::lock_guard<std::mutex> lock(errorMutex);
                        if (!error)
                            error = std::current_exception();
                    }
                }
            });
        }
        for (std::thread &t : pool)
            t.join();
        if (error)
            std::rethrow_exception(error);
        return inserted;
    }
    // Forgets every stored alert, so the next pass is a first pass again.
    void clearAlerts()
    {
        openAll();
        for (BaselineSet &s : m_sets)
            sqlite3_exec(s.db, "delete from SYS910", nullptr, nullptr, nullptr);
    }
    size_t size() const { return m_sets.size(); }

private:
    std::vector<BaselineSet> m_sets;
};

std::unique_ptr<ck::TscPass> makePass(ck::Connection &catalogue, ck::SessionList &sessions)
{
    ck::TscPass::Options o;
    o.homeFolder = context().alertsHome();
    o.catalogue = &catalogue;
    o.clock = [] { return QDateTime::currentDateTime(); };
    return std::make_unique<ck::TscPass>(o, &sessions);
}

// Times the pass against both baselines in every iteration; `reset` runs
// untimed before each baseline and after the last one.
void timeAgainstBaselines(benchmark::State &state, const std::function<void()> &work,
                          const std::function<void()> &baseline, const std::function<void()> &parallel,
                          const std::function<void()> &reset)
{
    using Clock = std::chrono::steady_clock;
    const auto timed = [](const std::function<void()> &f) {
        const auto t0 = Clock::now();
        f();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    double workSeconds = 0, baseSeconds = 0, parallelSeconds = 0;
    for (auto _ : state) {
        workSeconds += timed(work);
        state.PauseTiming();
        if (reset)
            reset();
        baseSeconds += timed(baseline);
        if (reset)
            reset();
        parallelSeconds += timed(parallel);
        if (reset)
            reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    if (n > 0 && baseSeconds > 0 && parallelSeconds > 0) {
        state.counters["work_ms"] = workSeconds * 1000.0 / n;
        state.counters["baseline_ms"] = baseSeconds * 1000.0 / n;
        state.counters["ratio"] = workSeconds / baseSeconds;
        state.counters["baseline_parallel_ms"] = parallelSeconds * 1000.0 / n;
        state.counters["ratio_parallel"] = workSeconds / parallelSeconds;
    }
}

void BM_ControllerPass(benchmark::State &state, bool first)
{
    // As VeTsc does at its start; set here rather than at registration so
    // that the memory figures of the benchmarks before it stay as they were.
    // It holds for the rest of the process, the baselines included.
    ck::KeepPassMemory();
    AlertSets sets;
    if (!sets.load()) {
        state.SkipWithError("no 20 generated alert sets (run bench/run.sh)");
        for (auto _ : state) {
        }
        return;
    }
    ck::Connection catalogue;
    ck::openCatalogue(catalogue, context().alertsHome());
    ck::SessionList sessions([](const char *) { return QString(); });
    std::unique_ptr<ck::TscPass> pass = makePass(catalogue, sessions);
    ck::PassResult result;
    int baseInserted = 0, parallelInserted = 0, workers = 0;
    const auto work = [&] {
        result = pass->run();
        workers = pass->workerCount();
    };
    const int threads = qBound(1, QThread::idealThreadCount(), ck::TscPass::kMaxWorkers);
    if (first) {
        // A fresh controller on sets without alerts.
        const auto fresh = [&] {
            pass->closeConnections();
            pass = makePass(catalogue, sessions);
            sets.clearAlerts();
            sets.closeAll();
        };
        sets.clearAlerts();
        sets.closeAll();
        // One untimed round first: the pass runs first in every round, so
        // without it only the pass would meet a process that has never run
        // either (its first faults of fresh memory; the baselines after it
        // find that memory ready).
        pass->run();
        fresh();
        sets.runBaseline(threads);
        fresh();
        timeAgainstBaselines(
            state, work, [&] { baseInserted = sets.runBaseline(); },
            [&] { parallelInserted = sets.runBaseline(threads); }, fresh);
    } else {
        sets.clearAlerts();
        pass->run();
        sets.runBaseline();
        timeAgainstBaselines(
            state, work, [&] { baseInserted = sets.runBaseline(); },
            [&] { parallelInserted = sets.runBaseline(threads); }, {});
    }
    state.counters["workers"] = workers;
    pass->closeConnections();
    state.counters["sets"] = double(sets.size());
    state.counters["inserted"] = result.inserted;
    state.counters["looked_up"] = result.lookedUp;
    state.counters["baseline_inserted"] = baseInserted;
    if (result.inserted != baseInserted || result.inserted != parallelInserted) {
        state.SkipWithError("the pass and the baseline disagree on the rows written");
        return;
    }
    // The pass runs its sets side by side: its ratio is told against the
    // baseline on as many threads.
    const double workMs = state.counters["work_ms"], ratio = state.counters["ratio_parallel"];
    if (first)
        addResult(QStringLiteral("controller first pass (%1 alerts)").arg(result.inserted),
                  QStringLiteral("< 2 s, <= 1.5x"), ms(workMs), times(ratio) + QStringLiteral(" (%1 threads)").arg(threads),
                  workMs < 2000 && ratio <= 1.5);
    else
        addResult(QStringLiteral("controller pass finding nothing new"), QStringLiteral("< 0.2 s"), ms(workMs),
                  times(ratio) + QStringLiteral(" (%1 threads)").arg(threads), workMs < 200);
}

} // namespace

void registerControllerBenchmarks()
{
    // As VeTsc does at its start (before any database is opened here): no
    // allocation statistics in SQLite, whose one lock the pass's workers
    // would queue on. It holds for the whole process, every benchmark and
    // baseline alike.
    ck::PrepareEnginesForWorkers();
    registerGuarded("ControllerPass/first", [](benchmark::State &s) { BM_ControllerPass(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    registerGuarded("ControllerPass/nothing_new", [](benchmark::State &s) { BM_ControllerPass(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
}

} // namespace bench
