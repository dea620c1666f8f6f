// What the benchmarks share: the cache folder of generated account sets,
// the engines to run on, and the timing of an operation beside its plain
// SQL baseline.
#pragma once

#include "corekit/accountset/Catalogue.h"

#include <QtCore/QString>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <functional>
#include <optional>

namespace bench {

struct Context
{
    QString cache;          // holds large/ (the full set) and alerts/ (20 sets)
    QString binDir;         // the program folder (VeERP, the probe, the baseline)
    QString largeName = QStringLiteral("Large");
    QString largePgName = QStringLiteral("Large PG");

    QString largeHome() const { return cache + QStringLiteral("/large"); }
    QString alertsHome() const { return cache + QStringLiteral("/alerts"); }
};
Context &context();

// The account set of this name in the catalogue of `home`.
std::optional<ck::AccountSetEntry> findSet(const QString &home, const QString &name);
// A libpq connection to a PostgreSQL account set (check PQstatus).
PGconn *pgConnect(const ck::AccountSetEntry &entry);
// Resident memory of this process in MB.
double residentMb();

// Times `work` against `baseline` in every iteration (the benchmark's own
// time is `work`'s); `reset` runs untimed after each. Reports the counters
// baseline_ms and ratio (work / baseline).
void timeAgainstBaseline(benchmark::State &state, const std::function<void()> &work,
                         const std::function<void()> &baseline, const std::function<void()> &reset = {});

// Registers a benchmark whose failures (a database that cannot be reached,
// a statement refused) end it with the error in the report instead of
// ending the run.
benchmark::internal::Benchmark *registerGuarded(const char *name, std::function<void(benchmark::State &)> body);

void registerCreateBenchmarks();
void registerSearchBenchmarks();
void registerControllerBenchmarks();
void registerProcessBenchmarks();
void registerAnalysisBenchmarks();
void registerWorkbenchBenchmarks();

} // namespace bench
