// The task workbench open on the large set, searching a whole year: how soon
// the first rows are in the grid, the longest the event loop was held
// meanwhile, the whole search against the statement the workbench ran read
// and kept through sqlite3 / libpq, and the memory: of the process after
// the search, and what a row of the result holds.
#include "BenchCommon.h"

#include "shell/TasW00_01.h"

#include "corekit/ui/DateEdit.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace bench {

namespace {

// A search timed for the screen: when its first rows reached the grid's data
// set and the longest time the event loop went without running (a timer
// ticking every 2 ms is the probe).
struct Screen
{
    double firstRowsMs = -1;
    double longestBlockMs = 0;
};

Screen watchSearch(ck::DataSet &rows, const std::function<void()> &search)
{
    Screen s;
    BeatWatch beat;
    QMetaObject::Connection progress;
    if (beat.tracing()) {
        if (auto *q = qobject_cast<ck::Query *>(&rows))
            progress = QObject::connect(q, &ck::Query::fetchProgress, [&](int n) {
                std::fprintf(stderr, "  %d rows at %.1f ms\n", n, beat.elapsedMs());
            });
    }
    const QMetaObject::Connection first = QObject::connect(&rows, &ck::DataSet::rowsInserted, [&] {
        if (s.firstRowsMs < 0)
            s.firstRowsMs = beat.elapsedMs();
    });
    search();
    QObject::disconnect(progress);
    QObject::disconnect(first);
    s.longestBlockMs = beat.longestBlockMs();
    return s;
}

void BM_TaskWorkbench(benchmark::State &state, Engine engine)
{
    std::optional<LargeSet> set = largeSet(engine);
    if (!set)
        return skip(state, "no generated large set (run bench/run.sh)");
    const Context &c = context();
    const std::unique_ptr<Session> session = openSession(set->entry, c.largeHome());

    const double start = residentMb();
    TTasW00_01Form wb;
    wb.resize(1280, 800);
    wb.show();
    QCoreApplication::processEvents();
    const double opened = residentMb();
    const int monthRows = wb.recordCount();

    // The last full year of the data.
    const int year = lastTaskDay(session->dm->ADOC).year() - 1;
    wb.edtFromDate->setDate(QDate(year, 1, 1));
    wb.edtToDate->setDate(QDate(year, 12, 31));

    const auto search = [&] {
        wb.sbSearchClick();
        QCoreApplication::processEvents();
    };
    // Once first: the statement the workbench runs, and the memory of a row.
    search();
    const QString sql = statementOf(wb.qryMaster);
    const QVariantList params = wb.qryMaster.params();
    const double rssYear = residentMb();
    const int yearRows = wb.recordCount();
    const double rowBytes = bytesPerRow(wb.qryMaster, yearRows);

    sqlite3 *lite = engine == Engine::Sqlite ? sqliteOpen(set->entry, c.largeHome()) : nullptr;
    PGconn *pg = engine == Engine::Sqlite ? nullptr : pgConnect(set->entry);
    KeptRows kept;
    qint64 baseRows = 0;
    double firstRows = 0, longestBlock = 0;
    timeAgainstBaseline(
        state,
        [&] {
            const Screen s = watchSearch(wb.qryMaster, search);
            firstRows = std::max(firstRows, s.firstRowsMs);
            longestBlock = std::max(longestBlock, s.longestBlockMs);
        },
        [&] {
            if (lite)
                keepRows(lite, sql, params, kept);
            else
                keepRows(pg, sql, params, kept);
            baseRows = qint64(kept.size());
        });
    kept = KeptRows();
    if (lite)
        sqlite3_close(lite);
    if (pg)
        PQfinish(pg);
    state.counters["month_rows"] = monthRows;
    state.counters["year_rows"] = wb.recordCount();
    state.counters["first_rows_ms"] = firstRows;
    state.counters["longest_block_ms"] = longestBlock;
    state.counters["rss_before_mb"] = start;
    state.counters["rss_month_mb"] = opened;
    state.counters["rss_year_mb"] = rssYear;
    state.counters["bytes_per_row"] = rowBytes;
    // What the resident memory is made of: mapped files (the program, its
    // libraries, fonts) and the heap in use (the data set and the widgets).
    long pages = 0, resident = 0, fileBacked = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld %ld", &pages, &resident, &fileBacked) != 3)
            fileBacked = 0;
        std::fclose(f);
    }
    state.counters["rss_files_mb"] = double(fileBacked) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    state.counters["heap_used_mb"] = heapUsedMb();
    state.SetLabel(std::to_string(year));
    if (wb.recordCount() != baseRows) {
        state.SkipWithError("the workbench and the baseline disagree on the rows");
        return;
    }
    const QString what = QStringLiteral("task workbench year search (%1 rows), %2").arg(yearRows).arg(QLatin1String(engineName(engine)));
    const double work = state.counters["work_ms"], ratio = state.counters["ratio"];
    addResult(what + QStringLiteral(": first rows"), QStringLiteral("< 200 ms"), ms(firstRows), QString(), firstRows < 200);
    addResult(what + QStringLiteral(": longest event-loop block"), QStringLiteral("< 100 ms"), ms(longestBlock), QString(),
              longestBlock < 100);
    addResult(what + QStringLiteral(": whole result"), QStringLiteral("<= 1.3x"), ms(work), times(ratio), ratio <= 1.3);
    if (engine == Engine::Sqlite) {
        addResult(QStringLiteral("task workbench memory per row"), QStringLiteral("<= 1 KB"),
                  QStringLiteral("%1 bytes").arg(qRound(rowBytes)), QString(), rowBytes <= 1024);
        addResult(QStringLiteral("VeERP with the task workbench after a year search"), QStringLiteral("< 300 MB"),
                  QStringLiteral("%1 MB").arg(qRound(rssYear)), QString(), rssYear < 300);
    }
}

} // namespace

void registerWorkbenchBenchmarks()
{
    for (Engine e : {Engine::Sqlite, Engine::Postgres})
        registerGuarded(std::string("TaskWorkbench/year/") + engineName(e),
                        [e](benchmark::State &s) { BM_TaskWorkbench(s, e); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
}

} // namespace bench
