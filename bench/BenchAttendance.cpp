// The attendance run at volume: 5,000 employees over a 31-day month on the
// time-recorder source (about 600,000 punches), with three formula items
// (bench::fillAttendancePeriod), on a scratch database of each engine
// (PostgreSQL when VEERP_TEST_PG names a server, as for the tests).
//
//   run      cwa::runAttendance over every employee; target under 2 s and
//            within 1.5x of the baseline
//   plain    the baseline: the same reads and deletes, and inserts of the
//            same result rows, through sqlite3 / libpq in one transaction
//            (best of three each)
//
//   VeAttendanceBench [--employees N]
#include "GenAttendance.h"
#include "ScratchServer.h"

#include "CwaRun.h"

#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/accountset/SchemaModel.h"
#include "corekit/base/Connection.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The baseline statements below spell this month out as literals ('2026-01-01', C170_002=1), so
// another year or month has to be changed there as well.
constexpr int kYear = 2026;
constexpr int kMonth = 1;
// A full batch of daily rows binds 200 x 7 = 1,400 values and one of period rows 200 x 6 = 1,200.
// PostgreSQL takes at most 65,535 parameters in one statement, which limits how far this can grow.
constexpr int kRowsPerInsert = 200;

// What the plain baseline reads, as the run reads it.
const char *const kReads[] = {
    "select C170_001,C170_002,C170_003,C170_004,C170_005 from CWA170 where C170_001=2026 and C170_002=1",
    "select 1 from CWA550A where C550A_001=2026 and C550A_002=1 and C550A_006=1",
    "select C150_001,C150_002,C150_004,C150_006 from CWA150 where C150_008=1 order by C150_007,C150_002",
    "select H150_001,H150_002,H150_003 from HRM150 where coalesce(H150_012,0)<>2 order by H150_002",
    "select C150_001,C150_005 from CWA150",
    "select C500_004,C500_001,C500_005,C500_008,C500_009 from CWA500 where C500_005>='2026-01-01 00:00:00' and "
    "C500_005<'2026-02-01 00:00:00' and C500_004 in (select H150_001 from HRM150 where coalesce(H150_012,0)<>2) "
    "order by C500_004,C500_005,C500_011",
    "select C120_001,C120_003,C120_004,C120_005,C120_006,C120_007,C120_008,C120_009 from CWA120 where "
    "C120_003>='2026-01-01 00:00:00' and C120_003<'2026-02-01 00:00:00' and C120_001 in (select H150_001 from "
    "HRM150 where coalesce(H150_012,0)<>2) order by C120_001,C120_003",
    "select C130_002,C130_003,C130_001 from CWA130 where C130_002 in (select H150_001 from HRM150 where "
    "coalesce(H150_012,0)<>2) order by C130_002,C130_003",
    "select C510_001,C510_002,C510_005 from CWA510 where C510_002>='2026-01-01 00:00:00' and "
    "C510_002<'2026-02-01 00:00:00' and C510_001 in (select C130_001 from CWA130 where C130_002 in (select "
    "H150_001 from HRM150 where coalesce(H150_012,0)<>2))",
};
// These clear the month's rows before the baseline inserts them again, so a repeated baseline does
// not pile up duplicates. CWA550B is bounded by date, CWA550A by year and month.
const char *const kDeletes[] = {
    "delete from CWA550B where C550B_001>='2026-01-01 00:00:00' and C550B_001<'2026-02-01 00:00:00' and C550B_002 "
    "in (select H150_001 from HRM150 where coalesce(H150_012,0)<>2)",
    "delete from CWA550A where C550A_001=2026 and C550A_002=1 and C550A_003 in (select H150_001 from HRM150 where "
    "coalesce(H150_012,0)<>2)",
};

// The rows the run wrote, as texts, to be written again by the baseline.
struct Written
{
    // Values are bound by position, so the order of the texts has to stay that of the columns in
    // kDailyHead and kPeriodHead.
    std::vector<std::vector<std::string>> daily;    // C550B_001 .. C550B_007
    std::vector<std::vector<std::string>> period;   // C550A_001 .. C550A_006
};

// Reads both result tables whole, after the timed run and before the timed baseline, so its cost
// is in neither figure.
Written readWritten(ck::Connection &db)
{
    Written w;
    const auto take = [&](const char *sql, std::vector<std::vector<std::string>> &into) {
        auto c = db.select(QString::fromLatin1(sql));
        while (c->next()) {
            std::vector<std::string> row;
            for (int i = 0; i < c->columnCount(); ++i) {
                const QVariant v = c->storedValue(i);
                // From here on an empty text stands for null: both writers bind it as null again.
                row.push_back(v.isValid() ? v.toString().toStdString() : std::string());
            }
            into.push_back(std::move(row));
        }
    };
    take("select C550B_001,C550B_002,C550B_003,C550B_004,C550B_005,C550B_006,C550B_007 from CWA550B", w.daily);
    take("select C550A_001,C550A_002,C550A_003,C550A_004,C550A_005,C550A_006 from CWA550A", w.period);
    return w;
}

// Builds one insert for several rows. Numbers run on from row to row: 2 columns and 2 rows give
// "values ($1,$2),($3,$4)" with dollar set, and "values (?,?),(?,?)" without.
std::string insertText(const char *head, int columns, int rows, bool dollar)
{
    std::string sql = std::string(head) + " values ";
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        sql += r ? ",(" : "(";
        for (int c = 0; c < columns; ++c) {
            if (c)
                sql += ',';
            sql += dollar ? "$" + std::to_string(++n) : std::string("?");
        }
        sql += ')';
    }
    return sql;
}

const char *const kDailyHead = "insert into CWA550B (C550B_001,C550B_002,C550B_003,C550B_004,C550B_005,C550B_006,"
                               "C550B_007)";
const char *const kPeriodHead = "insert into CWA550A (C550A_001,C550A_002,C550A_003,C550A_004,C550A_005,C550A_006)";

// --- SQLite -------------------------------------------------------------------------

void sqliteExec(sqlite3 *db, const char *sql)
{
    // SQLite allocates the message on failure and leaves freeing it to the caller. Errors are
    // printed and the baseline goes on.
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", error);
        sqlite3_free(error);
    }
}

// Walks through all rows and asks for each column's length and integer value, so SQLite has to
// fetch them. The total means nothing in itself; sqlitePlain just tests it for zero.
size_t sqliteRead(sqlite3 *db, const char *sql)
{
    size_t bytes = 0;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            bytes += size_t(sqlite3_column_bytes(st, i)) + size_t(sqlite3_column_int64(st, i) & 1);
    sqlite3_finalize(st);
    return bytes;
}

// Writes the rows in batches of 200 with one prepared statement, and the remainder with a shorter
// one. 450 rows give two full batches, at 0 and 200, and one of 50 at 400.
void sqliteWrite(sqlite3 *db, const char *head, const std::vector<std::vector<std::string>> &rows)
{
    if (rows.empty())
        return;
    // The first row decides the width for all. That holds because the rows of one list come from
    // one select.
    const int columns = int(rows.front().size());
    sqlite3_stmt *full = nullptr;
    const std::string fullSql = insertText(head, columns, kRowsPerInsert, false);
    sqlite3_prepare_v2(db, fullSql.c_str(), -1, &full, nullptr);
    for (size_t at = 0; at < rows.size(); at += kRowsPerInsert) {
        const size_t n = std::min(rows.size() - at, size_t(kRowsPerInsert));
        sqlite3_stmt *st = full;
        if (n < size_t(kRowsPerInsert))
            sqlite3_prepare_v2(db, insertText(head, columns, int(n), false).c_str(), -1, &st, nullptr);
        // Holders are numbered through the whole batch, not per row: in a daily batch the second
        // row starts at 8.
        int p = 0;
        for (size_t r = at; r < at + n; ++r)
            for (const std::string &v : rows[r]) {
                ++p;
                // SQLITE_STATIC lets SQLite point into the texts instead of copying them. They
                // belong to the caller's rows, which stay unchanged until the statement has run.
                if (v.empty())
                    sqlite3_bind_null(st, p);
                else
                    sqlite3_bind_text(st, p, v.c_str(), int(v.size()), SQLITE_STATIC);
            }
        sqlite3_step(st);
        // A reset statement can be bound again. Old bindings survive the reset, but the next full
        // batch overwrites all of them.
        sqlite3_reset(st);
        // The full statement is used again by later batches and is finalized once after the loop;
        // the short one belongs to this pass alone.
        if (st != full)
            sqlite3_finalize(st);
    }
    sqlite3_finalize(full);
}

// Does the work of the run on a connection of its own to the same file: reads, deletes, then
// inserts. Opening and closing it are part of the time measured.
void sqlitePlain(const QString &file, const Written &w)
{
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // Takes the write lock at the start instead of at the first delete, so the reads and writes
    // lie in one transaction that no other writer can enter.
    sqliteExec(db, "begin immediate");
    size_t bytes = 0;
    for (const char *sql : kReads)
        bytes += sqliteRead(db, sql);
    for (const char *sql : kDeletes)
        sqliteExec(db, sql);
    sqliteWrite(db, kDailyHead, w.daily);
    sqliteWrite(db, kPeriodHead, w.period);
    sqliteExec(db, "commit");
    sqlite3_close(db);
    if (bytes == 0)
        std::printf("baseline read nothing\n");
}

// --- PostgreSQL --------------------------------------------------------------------------

std::string dollars(const char *sql)
{
    // The reads in kReads contain no ?, so they pass through unchanged.
    std::string out;
    int n = 0;
    for (const char *p = sql; *p; ++p)
        out += *p == '?' ? "$" + std::to_string(++n) : std::string(1, *p);
    return out;
}

// Takes over the result and frees it, so a call can be wrapped directly. Both statuses are fine:
// commands give the first, and a select such as the locking one in pgPlain gives the second.
void pgCheck(PGresult *r)
{
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        std::fprintf(stderr, "pg: %s\n", PQresultErrorMessage(r));
    PQclear(r);
}

// Full batches run through a statement prepared once on the server, the remainder through a
// one-off statement, with the same split as in sqliteWrite.
void pgWrite(PGconn *pg, const char *head, const std::vector<std::vector<std::string>> &rows)
{
    if (rows.empty())
        return;
    const int columns = int(rows.front().size());
    // The name is chosen by comparing pointers, not texts, so head has to be kDailyHead or
    // kPeriodHead itself and not a copy.
    pgCheck(PQprepare(pg, head == kDailyHead ? "bd" : "bp", insertText(head, columns, kRowsPerInsert, true).c_str(),
                      0, nullptr));
    std::vector<const char *> values;
    for (size_t at = 0; at < rows.size(); at += kRowsPerInsert) {
        const size_t n = std::min(rows.size() - at, size_t(kRowsPerInsert));
        // The list holds pointers into the caller's texts and is rebuilt for each batch; libpq
        // reads a null pointer as SQL null.
        values.clear();
        for (size_t r = at; r < at + n; ++r)
            for (const std::string &v : rows[r])
                values.push_back(v.empty() ? nullptr : v.c_str());
        if (n == size_t(kRowsPerInsert))
            pgCheck(PQexecPrepared(pg, head == kDailyHead ? "bd" : "bp", int(values.size()), values.data(), nullptr,
                                   nullptr, 0));
        else
            pgCheck(PQexecParams(pg, insertText(head, columns, int(n), true).c_str(), int(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0));
    }
    // A prepared name lives as long as the connection, and pgPlain runs three times on the same
    // one. Without this the next PQprepare of the same name would fail.
    pgCheck(PQexec(pg, head == kDailyHead ? "deallocate bd" : "deallocate bp"));
}

void pgPlain(PGconn *pg, const Written &w)
{
    pgCheck(PQexec(pg, "begin"));
    // Locks the month's row in CWA170 until the commit, before anything is read.
    pgCheck(PQexec(pg, "select 1 from CWA170 where C170_001=2026 and C170_002=1 for update"));
    size_t bytes = 0;
    for (const char *sql : kReads) {
        PGresult *r = PQexec(pg, dollars(sql).c_str());
        // libpq already holds the whole result in memory at this point, so adding up the lengths
        // costs little beside the query.
        for (int i = 0; i < PQntuples(r); ++i)
            for (int c = 0; c < PQnfields(r); ++c)
                bytes += size_t(PQgetlength(r, i, c));
        PQclear(r);
    }
    for (const char *sql : kDeletes)
        pgCheck(PQexec(pg, sql));
    pgWrite(pg, kDailyHead, w.daily);
    pgWrite(pg, kPeriodHead, w.period);
    pgCheck(PQexec(pg, "commit"));
    if (bytes == 0)
        std::printf("baseline read nothing\n");
}

// --- the run -------------------------------------------------------------------------------

double bestOf(int runs, const std::function<void()> &work)
{
    // Starts above any real time, so the first run replaces it. The fastest run is kept instead of
    // the mean, which leaves out a slow first one: 812, 640 and 655 ms give 640.
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Turned off by a refused run or a missed target on either engine and never turned on again; it
// decides the exit code.
bool g_allPassed = true;

// Creates just the tables named here, with their definitions taken from the standard schema. The
// pointer from table() is used unchecked, so each name has to exist there.
void createAttendanceTables(ck::Connection &db)
{
    const ck::AccountSchema &standard = ck::AccountSchema::standard();
    ck::SchemaModel model;
    for (const char *t : {"CWA120", "CWA130", "CWA150", "CWA170", "CWA500", "CWA510", "CWA550A", "CWA550B", "HRM150",
                          "SYS000", "SYS990"})
        model.addTable(*standard.model().table(QLatin1String(t)));
    ck::Transaction t(db);
    ck::SchemaBuilder::createTables(db, model);
    const char *const items[] = {"01", "02", "03", "04", "05"};
    // Five rows, numbered 1 to 5 in C150_007, which the baseline sorts by. The first three get 0
    // in C150_005 and the last two 1, and all have C150_008 = 1, which the third read asks for.
    for (int i = 0; i < 5; ++i)
        db.exec(QStringLiteral("insert into CWA150 (C150_002,C150_003,C150_004,C150_005,C150_007,C150_008) "
                               "values (?,?,0,?,?,1)"),
                {QString::fromLatin1(items[i]), QString::fromLatin1(items[i]), i < 3 ? 0 : 1, i + 1});
    t.commit();
}

// Creates and fills the tables, times the run, copies what it wrote and times the baseline with
// those rows. The order matters: the baseline needs the run's rows, and both work on the same
// tables.
void run(const char *engine, ck::Connection &db, int employees, const std::function<void(const Written &)> &plain)
{
    createAttendanceTables(db);
    QElapsedTimer fillTimer;
    fillTimer.start();
    const bench::AttendanceFill fill = bench::fillAttendancePeriod(db, employees, kYear, kMonth);
    std::printf("%-11s filled %lld employees, %lld punches, %lld rows in %.1f s\n", engine,
                static_cast<long long>(fill.employees), static_cast<long long>(fill.punches),
                static_cast<long long>(fill.rows), fillTimer.elapsed() / 1000.0);
    // Refreshes the planner's statistics after the bulk fill, before anything is timed; otherwise
    // the server could plan for tables it still takes to be empty.
    if (db.kind() == ck::DbKind::Server)
        db.exec(QStringLiteral("analyze"));

    cwa::RunResult result;
    // The result of the last of the three runs is the one reported. The callback hands each text
    // id back as it is, so messages show ids.
    const double ran = bestOf(3, [&] {
        result = cwa::runAttendance(db, {kYear, kMonth, 0, {}, {}}, [](const QString &id) { return id; });
    });
    // A refused run has no rows worth comparing, so the baseline is left out and the program ends
    // with 1.
    if (!result.ok()) {
        std::printf("%-11s run refused: %s %s\n", engine, qPrintable(result.textId), qPrintable(result.args.join(' ')));
        g_allPassed = false;
        return;
    }
    const Written written = readWritten(db);
    const double baseline = bestOf(3, [&] { plain(written); });
    // The stricter limit decides: a baseline of 900 ms allows 1,350 ms, while one of 1,500 ms
    // would allow 2,250 and is capped at 2,000.
    const bool pass = ran < 2000 && ran < 1.5 * baseline;
    std::printf("%-11s run %d employees: %d daily and %d period rows\n", engine, result.employees, result.dailyRows,
                result.periodRows);
    std::printf("%-11s %-6s %9.1f ms   plain SQL %9.1f ms   ratio %.2fx   %-28s %s\n", engine, "run", ran, baseline,
                ran / baseline, "< 2000 ms and < 1.5x plain", pass ? "pass" : "FAIL");
    g_allPassed = g_allPassed && pass;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Line buffering shows each result as it is printed, even when the output goes to a pipe or a
    // file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int employees = 5'000;
    const QStringList args = app.arguments();
    // As the last argument, without a number after it, the option is ignored and 5,000 stays.
    if (const qsizetype at = args.indexOf(QStringLiteral("--employees")); at >= 0 && at + 1 < args.size())
        employees = args.at(at + 1).toInt();

    // Declared outside the block below, so the directory is removed after the connection to the
    // file in it is closed.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("attendance.db"));
    {
        ck::Connection db;
        db.open(ck::DbKind::Embedded, QString(), file, QString(), QString(), ck::Connection::CreateIfMissing);
        run("SQLite", db, employees, [&](const Written &w) { sqlitePlain(file, w); });
    }

    if (const std::optional<bench::PgServer> server = bench::testPgServer()) {
        // The process id in the name keeps two benchmarks on one server apart. The scratch
        // database is declared before the connection and so outlives it; pg is finished by hand
        // before the block ends for the same reason.
        const bench::ScratchDatabase scratch(
            *server, QStringLiteral("veerp_cwabench_%1").arg(QCoreApplication::applicationPid()));
        ck::Connection db;
        scratch.open(db);
        PGconn *pg = PQconnectdb(server->conninfo(scratch.name()).constData());
        run("PostgreSQL", db, employees, [&](const Written &w) { pgPlain(pg, w); });
        PQfinish(pg);
    }
    return g_allPassed ? 0 : 1;
}
