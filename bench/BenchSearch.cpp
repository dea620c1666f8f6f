// The task list's search for the last full month of the large set, up to its
// filled data set, against the statement the list ran (read from the form
// after its search) read and kept row by row through sqlite3 / libpq; on
// SQLite, PostgreSQL, and PostgreSQL with about 2 ms added to each round
// trip. Also the memory a row of the list holds.
#include "BenchCommon.h"

#include "Tas510_01.h"

#include "corekit/base/Connection.h"


namespace bench {

namespace {

void BM_TaskMonthSearch(benchmark::State &state, Engine engine)
{
    std::optional<LargeSet> set = largeSet(engine);
    if (!set)
        return skip(state, "no generated large set (run bench/run.sh)");
    const Context &c = context();
    const std::unique_ptr<Session> session = openSession(set->entry, c.largeHome());

    // The last full month of the data.
    const QDate lastDay = lastTaskDay(session->dm->ADOC);
    const QDate from = QDate(lastDay.year(), lastDay.month(), 1).addMonths(-1);
    const QDate to = from.addMonths(1).addDays(-1);

    TTas510_01Form form;
    form.edtFromDate->setDate(from);
    form.edtToDate->setDate(to);
    // One search first: the statement and values the list runs.
    form.sbSearchClick();
    const QString sql = statementOf(form.ADOQuery1);
    const QVariantList params = form.ADOQuery1.params();

    const int rows = form.FRecordCount;
    const double rowBytes = bytesPerRow(form.ADOQuery1, rows);

    sqlite3 *lite = engine == Engine::Sqlite ? sqliteOpen(set->entry, c.largeHome()) : nullptr;
    PGconn *pg = engine == Engine::Sqlite ? nullptr : pgConnect(set->entry);
    KeptRows kept;
    qint64 baseRows = 0;
    const quint64 statements0 = ck::Connection::statementsRun();
    timeAgainstBaseline(
        state, [&] { form.sbSearchClick(); },
        [&] {
            if (lite)
                keepRows(lite, sql, params, kept);
            else
                keepRows(pg, sql, params, kept);
            baseRows = qint64(kept.size());
        });
    const double statements = double(ck::Connection::statementsRun() - statements0) / double(state.iterations());
    kept = KeptRows();
    if (lite)
        sqlite3_close(lite);
    if (pg)
        PQfinish(pg);
    state.counters["rows"] = form.FRecordCount;
    state.counters["baseline_rows"] = double(baseRows);
    state.counters["bytes_per_row"] = rowBytes;
    state.counters["statements"] = statements;
    state.SetLabel(from.toString(Qt::ISODate).toStdString() + " .. " + to.toString(Qt::ISODate).toStdString());
    if (form.FRecordCount != baseRows) {
        state.SkipWithError("the list and the baseline disagree on the rows");
        return;
    }
    const double work = state.counters["work_ms"], ratio = state.counters["ratio"];
    const QString name = QStringLiteral("task list month search (%1 rows), %2").arg(rows).arg(QLatin1String(engineName(engine)));
    // The 100 ms bound is the full set's (a month of the 1,000,000 tasks);
    // at twice the data the search is held to its ratio only, as the
    // delayed one is everywhere.
    if (engine == Engine::PostgresDelayed || c.scale == QLatin1String("double"))
        addResult(name, QStringLiteral("<= 1.3x"), ms(work), times(ratio), ratio <= 1.3);
    else
        addResult(name, QStringLiteral("< 100 ms, <= 1.3x"), ms(work), times(ratio), work < 100 && ratio <= 1.3);
    if (engine == Engine::Sqlite)
        addResult(QStringLiteral("task list memory per row"), QStringLiteral("<= 1 KB"),
                  QStringLiteral("%1 bytes").arg(qRound(rowBytes)), QString(), rowBytes <= 1024);
}

} // namespace

void registerSearchBenchmarks()
{
    for (Engine e : {Engine::Sqlite, Engine::Postgres, Engine::PostgresDelayed})
        registerGuarded(std::string("TaskListMonthSearch/") + engineName(e),
                        [e](benchmark::State &s) { BM_TaskMonthSearch(s, e); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(20);
}

} // namespace bench
