// What the benchmarks share: the cache folder of generated account sets and
// the scale they were made at, the engines to run on (PostgreSQL also
// through a proxy that adds a round-trip delay), plain SQL baselines that
// read and keep rows as the program does, the timing of an operation beside
// its baseline, and the table of results (case, target, figure, ratio,
// pass or fail) that bench/run.sh prints at its end.
#pragma once

#include "DelayProxy.h"

#include "corekit/accountset/Catalogue.h"
#include "corekit/base/Dialect.h"
#include "corekit/core/Messages.h"
#include "corekit/data/DataSet.h"
#include "corekit/data/Query.h"
#include "corekit/data/Sysdata.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace bench {

struct Context
{
    QString cache;          // holds <scale>/ (the large set) and the alert sets
    QString scale = QStringLiteral("full");
    QString binDir;         // the program folder (VeERP, the probe, the baseline)
    QString tableFile;      // results are added here too (tab-separated)
    QString largeName = QStringLiteral("Large");
    QString largePgName = QStringLiteral("Large PG");

    QString largeHome() const { return cache + QLatin1Char('/') + scale; }
    QString alertsHome() const
    {
        return cache + (scale == QLatin1String("double") ? QStringLiteral("/alerts-double") : QStringLiteral("/alerts"));
    }
};
Context &context();

// --- the table of results -----------------------------------------------------------

// One line of the table; `pass` says whether the figure meets the target.
void addResult(const QString &caseName, const QString &target, const QString &figure, const QString &ratio, bool pass);
// Formats milliseconds and ratios for the table.
QString ms(double milliseconds);
QString times(double ratio);
// Prints the results of a table file (of several runs) as one table; false
// when a line failed.
bool printTable(const QString &file);

// --- engines ------------------------------------------------------------------------

enum class Engine { Sqlite, Postgres, PostgresDelayed };
const char *engineName(Engine engine);
// The delay each way of Engine::PostgresDelayed (about 2 ms per round trip).
constexpr std::chrono::microseconds kOneWayDelay{1000};

// The large set on `engine`: its catalogue entry (pointing at the delaying
// proxy for PostgresDelayed, which lives as long as this). Empty when the
// set was not generated.
struct LargeSet
{
    ck::AccountSetEntry entry;
    std::unique_ptr<DelayProxy> proxy;
};
std::optional<LargeSet> largeSet(Engine engine);

// The administrator's session on a set: the session values, the data module
// with its account-set connection, scripted messages.
struct Session
{
    std::unique_ptr<ck::TSYSDM> dm;
    ck::ScriptedMessages messages;
};
std::unique_ptr<Session> openSession(const ck::AccountSetEntry &entry, const QString &home);
// The last declared date of the generated tasks.
QDate lastTaskDay(ck::Connection &db);

// The account set of this name in the catalogue of `home`.
std::optional<ck::AccountSetEntry> findSet(const QString &home, const QString &name);
// A libpq connection to a PostgreSQL account set (check PQstatus).
PGconn *pgConnect(const ck::AccountSetEntry &entry);
sqlite3 *sqliteOpen(const ck::AccountSetEntry &entry, const QString &home);

// --- baselines ----------------------------------------------------------------------

// The statement a query ran, with its order as SQL ("order by" the fields
// the query puts its rows in order by), for a baseline giving the same rows
// in the same order.
QString statementOf(const ck::Query &query);

// Every row of a statement, kept the plain way: a value a cell, numbers as
// numbers and texts as their UTF-8 bytes on SQLite, every value as the text
// libpq gives on PostgreSQL (the program's result also holds every row, its
// numbers and date-times typed and its texts as QString).
using KeptValue = std::variant<std::monostate, qint64, double, std::string>;
using KeptRows = std::vector<std::vector<KeptValue>>;
// Runs `sql` ('?' placeholders, values bound as the program binds them) and
// replaces `rows` with its rows; throws std::runtime_error on failure.
void keepRows(sqlite3 *db, const QString &sql, const QVariantList &params, KeptRows &rows);
void keepRows(PGconn *db, const QString &sql, const QVariantList &params, KeptRows &rows);

// Runs `statements` plainly on the one connection given (the other null),
// keeping every row; the rows read.
qint64 readPlainly(sqlite3 *lite, PGconn *pg, const QList<ck::SqlFragment> &statements);

// --- timing ---------------------------------------------------------------------------

// Times `work` against `baseline` in every iteration (the benchmark's own
// time is `work`'s); `reset` runs untimed after each. Reports the counters
// work_ms, baseline_ms and ratio (work / baseline).
void timeAgainstBaseline(benchmark::State &state, const std::function<void()> &work,
                         const std::function<void()> &baseline, const std::function<void()> &reset = {});

// Registers a benchmark whose failures (a database that cannot be reached,
// a statement refused) end it with the error in the report instead of
// ending the run.
benchmark::internal::Benchmark *registerGuarded(const std::string &name, std::function<void(benchmark::State &)> body);
// Ends a benchmark that has nothing to run on.
void skip(benchmark::State &state, const char *why);

// How long the event loop went without running while a watch lives: a
// timer ticking every 2 ms is the probe, `onBeat` runs at each tick.
// VEERP_BENCH_TRACE prints every gap over 30 ms.
class BeatWatch
{
public:
    explicit BeatWatch(std::function<void()> onBeat = {});
    ~BeatWatch();
    // Milliseconds since the watch began.
    double elapsedMs() const;
    // The longest gap so far, the one still open included.
    double longestBlockMs() const;
    bool tracing() const { return m_trace; }

private:
    struct Beat;
    std::unique_ptr<Beat> m_beat;
    bool m_trace;
};

// Resident memory of this process in MB; the heap in use in MB.
double residentMb();
double heapUsedMb();
// What a row of `data`'s result holds: the heap with its `rows` rows, less
// the heap once they are gone (the data set is closed).
double bytesPerRow(ck::DataSet &data, int rows);

void registerCreateBenchmarks();
void registerSearchBenchmarks();
void registerControllerBenchmarks();
void registerProcessBenchmarks();
void registerAnalysisBenchmarks();
void registerSpecialPriceBenchmarks();
void registerWorkbenchBenchmarks();
void registerInventoryBenchmarks();
void registerServiceBenchmarks();
void registerSalesBenchmarks();
void registerImportBenchmarks();

} // namespace bench
