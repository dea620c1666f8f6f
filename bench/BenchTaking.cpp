// Stock-taking approval at volume: one count report of 100,000 cards, every
// tenth with a difference (bench::fillCountReport), on a scratch database of
// each engine (PostgreSQL when VEERP_TEST_PG names a server, as for the
// tests).
//
//   approve  inv::approveReports on the report: the adjustment document
//            (header and a line per difference), the plan and report
//            stamps, in one transaction; against the plain SQL doing the
//            same reads and writes through sqlite3 / libpq with prepared
//            statements (best of three each, the approval withdrawn between
//            runs); target under 2 s and within 1.5x
//
//   VeTakingBench [--cards N] [--every N]
#include "GenTaking.h"
#include "ScratchServer.h"

#include "InvStockTaking.h"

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

namespace {

// The statements of one approval, as the rules run them.
const char *const kLinesSql = "select B.I610B_005,D.I600B_003,E.I150_011,D.I600B_004 from INV610B B"
                              " join INV600B D on D.I600B_001=? and D.I600B_002=B.I610B_002"
                              " join INV150 E on E.I150_001=D.I600B_003"
                              " where B.I610B_001=? and B.I610B_005 is not null and B.I610B_005<>0"
                              " order by B.I610B_002";
// Five values are bound: document, day, warehouse and the current time twice. The rest is fixed
// text and numbers.
const char *const kHeaderSql = "insert into INV500A (I500A_001,I500A_002,I500A_003,I500A_004,I500A_008,I500A_009,"
                               "I500A_010,I500A_012,I500A_013,I500A_014,I500A_015,I500A_016)"
                               " values (?,14,'Bench',?,1,1,?,?,'bench',?,'bench',0)";
// Eight values are bound: document, line number, I600B_003, I150_011, the difference, warehouse,
// I600B_004 and the difference again, which goes into both I500B_005 and I500B_013.
const char *const kLineSql = "insert into INV500B (I500B_001,I500B_002,I500B_003,I500B_004,I500B_005,I500B_006,"
                             "I500B_007,I500B_008,I500B_009,I500B_013,I500B_014) values (?,?,?,?,?,0,0,?,?,?,1)";
const char *const kPlanSql = "update INV600A set I600A_003=2,I600A_008=? where I600A_001=?";
// The last condition lets only a report without a document be stamped, whether I610A_015 is null
// or empty. A run that followed one not yet withdrawn would leave the old stamp in place.
const char *const kReportSql = "update INV610A set I610A_008=?,I610A_009='bench',I610A_015=?"
                               " where I610A_001=? and (I610A_015 is null or I610A_015='')";
// Must be the key of the plan behind the report that bench::fillCountReport creates, since the
// warehouse, the lines and the plan stamp are all looked up by it.
const char *const kPlan = "BENCH-PLAN";
const char *const kWarehouseSql = "select I600A_004 from INV600A where I600A_001=?";

// Returns the shortest of several runs in milliseconds, because other load on the machine can only
// add time: 210, 180 and 195 give 180. The reset comes after the timer is read, so it is not
// counted, and it also follows the last run, so the next measurement starts from the same state.
double bestOf(int runs, const std::function<void()> &work, const std::function<void()> &reset)
{
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        reset();
    }
    return best;
}

// --- SQLite through its C interface ------------------------------------------------

struct SqliteStatement
{
    SqliteStatement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~SqliteStatement() { sqlite3_finalize(st); }
    // SQLITE_TRANSIENT makes SQLite copy the text at once. That is needed because the argument may
    // be a temporary, as when kPlan is converted to a std::string for the call.
    void text(int i, const std::string &v) { sqlite3_bind_text(st, i, v.c_str(), -1, SQLITE_TRANSIENT); }
    // For statements whose rows are not read. The reset makes the statement ready to run again but
    // keeps its bindings, so a caller that repeats it must bind each value that changes.
    void run()
    {
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_stmt *st = nullptr;
};

// Does the reads and writes of one approval in a single transaction and returns the number of
// lines written, which run() compares with the approval's own. It opens the file and prepares its
// statements on each call, so both are part of the measured time.
int sqliteApprove(const QString &file, const std::string &report, const std::string &document)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Takes the write lock at the start instead of at the first insert.
    sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
    // Fixed stamps, so that each run writes the same values; pgApprove uses the same two.
    const std::string now = "2026-12-17 10:00:00", day = "2026-12-17 00:00:00";
    // Stays 0 when the plan is not found.
    long long warehouse = 0;
    {
        SqliteStatement w(db, kWarehouseSql);
        w.text(1, kPlan);
        if (sqlite3_step(w.st) == SQLITE_ROW)
            warehouse = sqlite3_column_int64(w.st, 0);
    }
    SqliteStatement header(db, kHeaderSql);
    header.text(1, document);
    header.text(2, day);
    sqlite3_bind_int64(header.st, 3, warehouse);
    header.text(4, now);
    header.text(5, now);
    header.run();
    // This query stays open while the loop inserts. It reads INV610B, INV600B and INV150 and the
    // inserts go to INV500B, so they cannot change the rows still to come.
    SqliteStatement lines(db, kLinesSql);
    lines.text(1, kPlan);
    lines.text(2, report);
    SqliteStatement line(db, kLineSql);
    int n = 0;
    while (sqlite3_step(lines.st) == SQLITE_ROW) {
        const double difference = sqlite3_column_double(lines.st, 0);
        line.text(1, document);
        // Lines are numbered from 1, and after the last one n is also the number of lines.
        sqlite3_bind_int(line.st, 2, ++n);
        // Columns count from 0 and parameters from 1: columns 1, 2 and 3 go to parameters 3, 4 and
        // 7, and the difference in column 0 goes to both 5 and 8.
        sqlite3_bind_int64(line.st, 3, sqlite3_column_int64(lines.st, 1));
        sqlite3_bind_int64(line.st, 4, sqlite3_column_int64(lines.st, 2));
        sqlite3_bind_double(line.st, 5, difference);
        sqlite3_bind_int64(line.st, 6, warehouse);
        sqlite3_bind_int64(line.st, 7, sqlite3_column_int64(lines.st, 3));
        sqlite3_bind_double(line.st, 8, difference);
        line.run();
    }
    SqliteStatement plan(db, kPlanSql);
    plan.text(1, day);
    plan.text(2, kPlan);
    plan.run();
    SqliteStatement stamp(db, kReportSql);
    stamp.text(1, day);
    stamp.text(2, document);
    stamp.text(3, report);
    stamp.run();
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return n;
}

// --- PostgreSQL through libpq ----------------------------------------------------------

std::string pgSql(const char *sql)
{
    // Rewrites the placeholders to the numbered form libpq expects: "a=? and b=?" becomes "a=$1
    // and b=$2". Each question mark is replaced, even inside quotes, so the shared statements must
    // not contain one as plain text.
    std::string out;
    int n = 0;
    for (const char *p = sql; *p; ++p)
        out += *p == '?' ? "$" + std::to_string(++n) : std::string(1, *p);
    return out;
}

// Runs a prepared statement whose result is not needed, with all values sent as text. The pointers
// refer to the strings in the list, which live until the call has ended.
void pgRun(PGconn *pg, const char *name, std::initializer_list<std::string> values)
{
    std::vector<const char *> v;
    for (const std::string &s : values)
        v.push_back(s.c_str());
    PQclear(PQexecPrepared(pg, name, int(v.size()), v.data(), nullptr, nullptr, 0));
}

// Takes the same steps in the same order as sqliteApprove, but on a connection the caller keeps
// open.
int pgApprove(PGconn *pg, const std::string &report, const std::string &document)
{
    // Prepared statements belong to a connection, so preparing once holds only while each call
    // gets the same one, as main does. The cost falls into the first run, which the best of three
    // can leave out.
    static bool prepared = false;
    if (!prepared) {
        for (auto [name, sql] : {std::pair{"w", kWarehouseSql}, {"h", kHeaderSql}, {"ls", kLinesSql}, {"l", kLineSql},
                                 {"p", kPlanSql}, {"r", kReportSql}})
            PQclear(PQprepare(pg, name, pgSql(sql).c_str(), 0, nullptr));
        prepared = true;
    }
    PQclear(PQexec(pg, "begin"));
    const std::string now = "2026-12-17 10:00:00", day = "2026-12-17 00:00:00";
    const char *planValue[] = {kPlan};
    PGresult *w = PQexecPrepared(pg, "w", 1, planValue, nullptr, nullptr, 0);
    // Copied into a string before PQclear frees the result it points into. Without a plan row it
    // is "0", as in the SQLite version.
    const std::string warehouse = PQntuples(w) ? PQgetvalue(w, 0, 0) : "0";
    PQclear(w);
    pgRun(pg, "h", {document, day, warehouse, now, now});
    const char *lineValues[] = {kPlan, report.c_str()};
    PGresult *lines = PQexecPrepared(pg, "ls", 2, lineValues, nullptr, nullptr, 0);
    const int rows = PQntuples(lines);
    // The whole result is already in the client, so inserts can run on the same connection during
    // the loop. It must not be cleared before the loop ends, because PQgetvalue points into it.
    for (int i = 0; i < rows; ++i)
        pgRun(pg, "l", {document, std::to_string(i + 1), PQgetvalue(lines, i, 1), PQgetvalue(lines, i, 2),
                        PQgetvalue(lines, i, 0), warehouse, PQgetvalue(lines, i, 3), PQgetvalue(lines, i, 0)});
    PQclear(lines);
    pgRun(pg, "p", {day, kPlan});
    pgRun(pg, "r", {day, document, report});
    PQclear(PQexec(pg, "commit"));
    return rows;
}

// Takes twelve tables from the standard schema instead of building a whole account set. Each name
// is looked up and dereferenced at once, so it must exist in that schema.
void createTakingTables(ck::Connection &db)
{
    const ck::AccountSchema &standard = ck::AccountSchema::standard();
    ck::SchemaModel model;
    for (const char *t : {"INV100", "INV110", "INV140", "INV150", "INV500A", "INV500B", "INV600A", "INV600B", "INV610A",
                          "INV610B", "GLD100", "SYS900"})
        model.addTable(*standard.model().table(QLatin1String(t)));
    ck::Transaction t(db);
    ck::SchemaBuilder::createTables(db, model);
    t.commit();
}

// Starts true and turns false for good once an engine misses a target; main makes the exit code
// from it.
bool g_allPassed = true;

// Creates and fills the tables, then measures three approvals and three plain runs on the same
// report. The plain callback hides the engine: it gets the report and a document number and
// returns the number of lines it wrote.
void run(const char *engine, ck::Connection &db, int cards, int every,
         const std::function<int(const std::string &, const std::string &)> &plain)
{
    createTakingTables(db);
    QElapsedTimer fillTimer;
    fillTimer.start();
    const QString report = bench::fillCountReport(db, cards, every);
    std::printf("%-11s filled %d cards in %.1f s\n", engine, cards, fillTimer.elapsed() / 1000.0);
    const inv::Worker who{1, QStringLiteral("bench"), true};
    // Shared by both measurements so that no document number comes up twice: the approvals use
    // ADJ-1 to ADJ-3 and the plain runs PLAIN-4 to PLAIN-6.
    int k = 0;
    int lines = 0;
    // Plain runs are withdrawn through the same call, so the plain SQL has to leave the report and
    // its document in a state that withdrawReports can undo.
    const auto withdraw = [&] { inv::withdrawReports(db, report, report); };
    const double approve = bestOf(
        3,
        [&] {
            const QString number = QStringLiteral("ADJ-%1").arg(++k);
            // The last argument supplies the document number, chosen here so that the count below
            // can find the lines.
            const inv::ApprovalRun r = inv::approveReports(
                db, report, report, QStringLiteral("Bench"), who,
                [number](const QString &, const QString &) -> std::optional<QString> { return number; });
            if (!r.ok())
                std::printf("%-11s approval refused: %s\n", engine, qPrintable(r.textId));
            // Counted inside the work because the withdrawal follows right after it; this one
            // query is therefore part of the approval time.
            lines = db.value(QStringLiteral("select count(*) from INV500B where I500B_001=?"), {number}).toInt();
        },
        withdraw);
    int plainLines = 0;
    const double baseline = bestOf(
        3, [&] { plainLines = plain(report.toStdString(), "PLAIN-" + std::to_string(++k)); }, withdraw);
    if (plainLines != lines)
        std::printf("%-11s lines differ: approval %d, plain %d\n", engine, lines, plainLines);
    std::printf("%-11s approve %10.1f ms (%d lines); plain SQL %.1f ms; ratio %.2fx   %s\n", engine, approve, lines,
                baseline, approve / baseline,
                approve < 2000 && approve < 1.5 * baseline ? "pass" : "FAIL (target < 2000 ms and < 1.5x plain)");
    // Both limits are strict, and the test repeats the one in the printed line, so change them
    // together. An approval of 1500 ms passes against a baseline of 1100 ms (1.36x) but not
    // against 900 ms (1.67x).
    g_allPassed = g_allPassed && approve < 2000 && approve < 1.5 * baseline;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int cards = 100'000, every = 10;
    const QStringList args = app.arguments();
    // The test on at + 1 ignores an option given last without a value, and the default stays.
    if (const qsizetype at = args.indexOf(QStringLiteral("--cards")); at >= 0 && at + 1 < args.size())
        cards = args.at(at + 1).toInt();
    // Raised to at least 1, which also covers 0 and text that is not a number, since toInt() gives
    // 0 for it.
    if (const qsizetype at = args.indexOf(QStringLiteral("--every")); at >= 0 && at + 1 < args.size())
        every = std::max(1, args.at(at + 1).toInt());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("taking.db"));
    {
        ck::Connection db;
        db.open(ck::DbKind::Embedded, QString(), file, QString(), QString(), ck::Connection::CreateIfMissing);
        // The plain side gets the file path and opens its own connection, next to the one held by
        // db.
        run("SQLite", db, cards, every, [&](const std::string &report, const std::string &document) {
            return sqliteApprove(file, report, document);
        });
    }

    // Without a test server this part is left out and the exit code rests on SQLite alone.
    if (const std::optional<bench::PgServer> server = bench::testPgServer()) {
        // The process id in the name keeps two runs at the same time from using the same database.
        const bench::ScratchDatabase scratch(
            *server, QStringLiteral("veerp_takingbench_%1").arg(QCoreApplication::applicationPid()));
        ck::Connection db;
        scratch.open(db);
        // A second connection to the same scratch database, so the plain SQL goes through libpq
        // alone and not through ck::Connection.
        PGconn *pg = PQconnectdb(server->conninfo(scratch.name()).constData());
        run("PostgreSQL", db, cards, every, [&](const std::string &report, const std::string &document) {
            return pgApprove(pg, report, document);
        });
        PQfinish(pg);
    }
    return g_allPassed ? 0 : 1;
}
