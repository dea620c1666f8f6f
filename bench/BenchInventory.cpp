// The inventory figures on the large set: the workbench's stock summary of
// all places for the ledger's last full month (every ledger row before the
// month's end counts into the opening), and the usage analysis over its last
// full year, each against the same statement read and kept through sqlite3
// / libpq; on SQLite, PostgreSQL, and PostgreSQL with about 2 ms added to
// each round trip.
#include "BenchCommon.h"

#include "InvAnalysis.h"
#include "InvAnalysisForms.h"
#include "shell/InvW00_01.h"

#include "corekit/base/Connection.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>

#include <memory>

namespace bench {

namespace {

// The last ledger day of the set.
QDate lastLedgerDay(ck::Connection &db)
{
    // With no ledger rows, max gives null, which turns into an invalid date; both callers test
    // isValid before they calculate any period from it.
    return db.value(QStringLiteral("select max(I500_005) from INV500")).toDateTime().date();
}

// The baseline's own connection and the rows it keeps. plainReader sets one of the two handles and
// leaves the other null, and keep and the destructor go by which one is set. The struct owns the
// handle, so pass it by unique_ptr: a copy would close the same handle twice.
struct Plain
{
    sqlite3 *lite = nullptr;
    PGconn *pg = nullptr;
    KeptRows rows;
    void keep(const inv::Statement &st)
    {
        if (pg)
            keepRows(pg, st.sql, st.params, rows);
        else
            keepRows(lite, st.sql, st.params, rows);
    }
    ~Plain()
    {
        if (lite)
            sqlite3_close(lite);
        if (pg)
            PQfinish(pg);
    }
};

// Opens the raw connection before the timing starts, so connecting does not count in the
// baseline's time.
std::unique_ptr<Plain> plainReader(Engine engine, const ck::AccountSetEntry &entry)
{
    auto p = std::make_unique<Plain>();
    if (engine == Engine::Sqlite)
        p->lite = sqliteOpen(entry, context().largeHome());
    else
        p->pg = pgConnect(entry);
    return p;
}

// Call this after timeAgainstBaseline, since it takes its figures from the state's counters; a
// name missing there would read as 0 and pass both bounds.
void report(benchmark::State &state, const QString &name, Engine engine)
{
    const double work = state.counters["work_ms"], ratio = state.counters["ratio"];
    // Both bounds must hold: 800 ms at 1.2x passes, 800 ms at 1.6x fails. The time bound is
    // strict, while a ratio of exactly 1.5 still passes.
    addResult(QStringLiteral("%1, %2").arg(name, QLatin1String(engineName(engine))), QStringLiteral("< 1 s, <= 1.5x"),
              ms(work), times(ratio), work < 1000 && ratio <= 1.5);
}

void BM_StockSummary(benchmark::State &state, Engine engine)
{
    std::optional<LargeSet> set = largeSet(engine);
    if (!set)
        return skip(state, "no generated large set (run bench/run.sh)");
    const std::unique_ptr<Session> session = openSession(set->entry, context().largeHome());
    const QDate last = lastLedgerDay(session->dm->ADOC);
    if (!last.isValid())
        return skip(state, "the large set holds no stock ledger");
    // Steps back one month from the month of the last ledger day, as that one may be incomplete. A
    // last day of 2025-03-17 gives 2025-02-01 to 2025-02-28.
    const QDate month = QDate(last.year(), last.month(), 1).addMonths(-1);
    const QDate from = month, to = month.addMonths(1).addDays(-1);

    TInvW00_01Form wb;
    wb.cbClass->setCurrentIndex(0);   // all places
    wb.edtFromDate->setDate(from);
    wb.edtToDate->setDate(to);
    const std::unique_ptr<Plain> plain = plainReader(engine, set->entry);
    // Takes the same place index and dates as the form above; change them together, or the two
    // sides measure different work.
    const inv::Statement st = inv::stockSummaryStatement(0, from, to);
    timeAgainstBaseline(state, [&] { wb.sbSearchClick(); }, [&] { plain->keep(st); });
    state.counters["items"] = wb.adsMaster.recordCount();
    state.counters["ledger_rows"] =
        session->dm->ADOC.value(QStringLiteral("select count(*) from INV500")).toDouble();
    // The workbench may show fewer items than the statement returns, so only a higher count is an
    // error. The rows compared are those the baseline kept during the timing.
    if (size_t(wb.adsMaster.recordCount()) > plain->rows.size()) {
        state.SkipWithError("the workbench shows more items than the statement gives");
        return;
    }
    report(state, QStringLiteral("INVW00 summary of all places, %1").arg(from.toString(QStringLiteral("yyyy-MM"))),
           engine);
}

void BM_Usage(benchmark::State &state, Engine engine)
{
    std::optional<LargeSet> set = largeSet(engine);
    if (!set)
        return skip(state, "no generated large set (run bench/run.sh)");
    const std::unique_ptr<Session> session = openSession(set->entry, context().largeHome());
    const QDate last = lastLedgerDay(session->dm->ADOC);
    if (!last.isValid())
        return skip(state, "the large set holds no stock ledger");
    // The calendar year before the last ledger day's year: 2025-03-17 gives 2024-01-01 to
    // 2024-12-31.
    const QDate from(last.year() - 1, 1, 1), to(last.year() - 1, 12, 31);

    TInv400_01Form form;
    form.edtFromDate->setDate(from);
    form.edtToDate->setDate(to);
    form.cbType->setCurrentIndex(0);   // by item
    const std::unique_ptr<Plain> plain = plainReader(engine, set->entry);
    const inv::Statement st = inv::usageStatement(from, to, false);
    timeAgainstBaseline(state, [&] { form.sbSearchClick(); }, [&] { plain->keep(st); });
    state.counters["rows"] = form.ADODataSet1.recordCount();
    // Unlike the stock summary, the analysis must show exactly as many rows as the baseline kept;
    // otherwise no result is reported.
    if (size_t(form.ADODataSet1.recordCount()) != plain->rows.size()) {
        state.SkipWithError("the analysis and the baseline disagree on the rows");
        return;
    }
    report(state, QStringLiteral("INV400 usage by item over %1").arg(from.year()), engine);
}

} // namespace

void registerInventoryBenchmarks()
{
    for (Engine e : {Engine::Sqlite, Engine::Postgres, Engine::PostgresDelayed}) {
        // The lambda captures the engine by value because the benchmark runs after this loop has
        // ended.
        registerGuarded(std::string("InventorySummary/month/") + engineName(e),
                        [e](benchmark::State &s) { BM_StockSummary(s, e); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
        registerGuarded(std::string("InventoryUsage/year/") + engineName(e),
                        [e](benchmark::State &s) { BM_Usage(s, e); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
    }
}

} // namespace bench
