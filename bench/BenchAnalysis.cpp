// The task count analysis over the last full year of the large set, by task
// category, against the same two grouped counts and the category tree read
// through sqlite3 / libpq; on SQLite, PostgreSQL, and PostgreSQL with about
// 2 ms added to each round trip. Also the statements one search runs.
#include "BenchCommon.h"

#include "Tas400_01.h"

#include "corekit/base/Connection.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>

namespace bench {

namespace {

// What the analysis asks for the total and the finished counts by task
// category (default counting columns and finished state; only tasks the task
// list shows, with their state, customer and employee), and the tree it rolls
// the counts up over.
const char *const kTotalSql =
    "select C.T100_001,C.T100_002,C.T100_003,count(B.T510_001) from TAS510 B "
    "inner join TAS100 C on B.T510_004=C.T100_001 inner join TAS120 D on B.T510_003=D.T120_001 "
    "inner join ORD150 G on B.T510_016=G.O150_001 inner join HRM150 I on B.T510_024=I.H150_001 "
    "where B.T510_006>=? and B.T510_006<? group by C.T100_001,C.T100_002,C.T100_003 "
    "order by C.T100_003,C.T100_001";
// Finished tasks are windowed on T510_028 instead of T510_006 and must be in state 3, so a task
// can count as finished in this year while its T510_006 lies in another one. Both statements take
// the same two holders, lower bound first.
const char *const kFinishedSql =
    "select C.T100_001,C.T100_002,C.T100_003,count(B.T510_001) from TAS510 B "
    "inner join TAS100 C on B.T510_004=C.T100_001 inner join TAS120 D on B.T510_003=D.T120_001 "
    "inner join ORD150 G on B.T510_016=G.O150_001 inner join HRM150 I on B.T510_024=I.H150_001 "
    "where B.T510_028>=? and B.T510_028<? and B.T510_003 in (3) "
    "group by C.T100_001,C.T100_002,C.T100_003 order by C.T100_003,C.T100_001";
const char *const kTreeSql = "select T100_001,T100_003,T100_002 from TAS100";

// The same statements with PostgreSQL's numbered holders.
std::string numbered(const char *sql)
{
    // Each ? takes the next number in reading order, so "B.T510_006>=? and B.T510_006<?" becomes
    // "B.T510_006>=$1 and B.T510_006<$2". Quotes are not looked at: a ? inside a literal would be
    // numbered too.
    std::string out;
    int n = 0;
    for (const char *p = sql; *p; ++p) {
        if (*p == '?')
            out += "$" + std::to_string(++n);
        else
            out += *p;
    }
    return out;
}

// Runs one statement and returns the sum of its last column. For the two grouped counts that is
// the number of tasks, which the caller compares with the form's footer. A failed statement
// throws.
qint64 pgReadAll(PGconn *conn, const char *sql, const QByteArray &from, const QByteArray &to)
{
    const char *values[] = {from.constData(), to.constData()};
    // An empty lower bound marks a statement without holders, such as the tree: the parameter
    // count is then 0 and libpq leaves the values alone. The final 0 asks for results as text,
    // which the parsing below relies on.
    PGresult *r = PQexecParams(conn, numbered(sql).c_str(), from.isEmpty() ? 0 : 2, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        // The message belongs to the result, so it is copied before PQclear frees it.
        const std::string e = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(e);
    }
    qint64 sum = 0;
    const int n = PQnfields(r);
    for (int i = 0; i < PQntuples(r); ++i) {
        // The string is dropped at once; what counts is that the baseline pays for decoding the
        // second column.
        QString::fromUtf8(PQgetvalue(r, i, 1));
        sum += std::atoll(PQgetvalue(r, i, n - 1));
    }
    PQclear(r);
    return sum;
}

// The SQLite twin of pgReadAll: same meaning of an empty lower bound, same sum, same exception
// when the statement cannot be prepared.
qint64 readAll(sqlite3 *db, const char *sql, const QByteArray &from, const QByteArray &to)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    if (!from.isEmpty()) {
        // Holders are numbered from 1, while the columns read below are numbered from 0.
        sqlite3_bind_text(st, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    }
    qint64 sum = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        sqlite3_column_text(st, 1);
        sum += sqlite3_column_int64(st, n - 1);
    }
    sqlite3_finalize(st);
    return sum;
}

void BM_TaskCountAnalysis(benchmark::State &state, Engine engine)
{
    // For the delayed engine the set owns the proxy that the connections go through. It is
    // declared before the session and the form, so it is destroyed after them.
    std::optional<LargeSet> set = largeSet(engine);
    if (!set)
        return skip(state, "no generated large set (run bench/run.sh)");
    const Context &c = context();
    const std::unique_ptr<Session> session = openSession(set->entry, c.largeHome());

    // The year of the latest task may be incomplete, so the one before it is taken. With a latest
    // task in 2026, the form gets 2025-01-01 to 2025-12-31 and the baseline "2025-01-01 00:00:00"
    // up to, but not including, "2026-01-01 00:00:00".
    const int lastYear = lastTaskDay(session->dm->ADOC).year();
    const QDate from(lastYear - 1, 1, 1), to(lastYear - 1, 12, 31);
    const QByteArray a = from.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const QByteArray b = to.addDays(1).startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();

    TTas400_01Form form;
    form.edtFromDate->setDate(from);
    form.edtToDate->setDate(to);
    form.cbType->setCurrentIndex(0);
    form.cbClass->setCurrentIndex(0);

    const bool postgres = engine != Engine::Sqlite;
    sqlite3 *lite = postgres ? nullptr : sqliteOpen(set->entry, c.largeHome());
    // With the delayed engine the entry already names the proxy, so the baseline bears the same
    // added delay as the form.
    PGconn *pg = postgres ? pgConnect(set->entry) : nullptr;
    const auto read = [&](const char *sql, const QByteArray &from, const QByteArray &to) {
        return postgres ? pgReadAll(pg, sql, from, to) : readAll(lite, sql, from, to);
    };
    qint64 baseTotal = 0, baseFinished = 0;
    // The counter belongs to the class, not to one connection, so the difference over the timing
    // loop is taken: 60 statements in 10 iterations give 6 per search.
    const quint64 statements0 = ck::Connection::statementsRun();
    timeAgainstBaseline(
        state, [&] { form.sbSearchClick(); },
        [&] {
            baseTotal = read(kTotalSql, a, b);
            baseFinished = read(kFinishedSql, a, b);
            read(kTreeSql, QByteArray(), QByteArray());
        });
    const double statements = double(ck::Connection::statementsRun() - statements0) / double(state.iterations());
    if (lite)
        sqlite3_close(lite);
    if (pg)
        PQfinish(pg);
    const double total = form.footer(QStringLiteral("FTotal"));
    const double finished = form.footer(QStringLiteral("FFinish"));
    state.counters["total"] = total;
    state.counters["finished"] = finished;
    state.counters["rows"] = form.ADODataSet1.recordCount();
    state.counters["statements"] = statements;
    state.SetLabel(std::to_string(from.year()));
    // Footer and baseline hold the values of the last iteration. If they differ, the benchmark
    // ends in an error before a line reaches the table of results, however fast it was.
    if (qint64(total) != baseTotal || qint64(finished) != baseFinished) {
        state.SkipWithError("the analysis and the baseline disagree on the counts");
        return;
    }
    // Both counters were set by timeAgainstBaseline and are averages over the iterations.
    const double work = state.counters["work_ms"], ratio = state.counters["ratio"];
    addResult(QStringLiteral("TAS400 over a year (%1 statements), %2").arg(statements).arg(QLatin1String(engineName(engine))),
              QStringLiteral("< 1 s"), ms(work), times(ratio), work < 1000);
}

} // namespace

void registerAnalysisBenchmarks()
{
    // The engine is captured by value because the body runs long after this loop. Real time is
    // used since waiting for a server costs no processor time here.
    for (Engine e : {Engine::Sqlite, Engine::Postgres, Engine::PostgresDelayed})
        registerGuarded(std::string("TaskCountAnalysis/year/") + engineName(e),
                        [e](benchmark::State &s) { BM_TaskCountAnalysis(s, e); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(10);
}

} // namespace bench
