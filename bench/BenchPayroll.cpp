// The payroll run at volume: 10,000 employees x 50 salary items
// (bench::fillPayroll) on a scratch database of each engine (PostgreSQL when
// VEERP_TEST_PG names a server, as for the tests).
//
//   run    pay::runPayroll of the period (best of three after a first run,
//          so each reruns a period holding its results), against plain SQL
//          through sqlite3 / libpq reading the same rows in the same
//          statements, the stored results among them, and writing the same
//          results the same way in one transaction: the employees whose
//          stored results differ are deleted and inserted again (one
//          prepared INSERT on SQLite, COPY on PostgreSQL), all of them by one
//          delete when most differ; target under 2 s and within 1.5x
//   first  the same run into an empty period (one never run: no rows, live
//          or dead), every result inserted (best of two), against the same
//          plain SQL inserting them all; the same target
//
//   VePayBench [--employees N]
#include "GenPay.h"
#include "ScratchServer.h"

#include "PayRun.h"

#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/accountset/SchemaModel.h"
#include "corekit/base/Connection.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The reads of the run, as it words them for a run of everybody.
const char *const kWho = "coalesce(H150_012,0)<>2 and 1=1";
const char *const kInForce = " and A.P510A_004<=? and not exists (select 1 from PAY510A L where "
                             "L.P510A_002=A.P510A_002 and L.P510A_004>A.P510A_004 and L.P510A_004<=?)";

struct PlainStatement
{
    std::string sql;
    std::vector<std::string> params;
};

// Joined by appending: GCC 12 warns falsely (-Warray-bounds) on chains of +.
std::string cat(std::initializer_list<std::string_view> parts)
{
    std::string s;
    for (std::string_view p : parts)
        s.append(p);
    return s;
}

std::vector<PlainStatement> payReads()
{
    const std::string_view who = kWho;
    const std::string start = "2025-06-01 00:00:00", end = "2025-07-01 00:00:00";
    return {
        {cat({"select H150_001,H150_002,H150_003 from HRM150 where ", who, " order by H150_002"}), {}},
        {cat({"select A.P510A_002,P510B_002,P510B_003,P510B_004 from PAY510A A left join PAY510B on "
              "P510B_001=A.P510A_001 inner join HRM150 on H150_001=A.P510A_002 where ",
              who, kInForce}),
         {start, start}},
        {cat({"select P500_004,P500_001,sum(P500_006) from PAY500 inner join HRM150 on H150_001=P500_004 where ", who,
              " and P500_005>=? and P500_005<? group by P500_004,P500_001"}),
         {start, end}},
        {cat({"select C550A_003,C550A_004,C550A_005 from CWA550A inner join HRM150 on H150_001=C550A_003 where ", who,
              " and C550A_001=? and C550A_002=?"}),
         {"2025", "6"}},
    };
}

// The period's stored results, as the run reads them (an approved one would
// refuse the run).
const char *const kStoredRead = "select P550_003,P550_004,P550_005,P550_006 from PAY550 where P550_001=2025 and "
                                "P550_002=6";

const char *const kPayDelete = "delete from PAY550 where P550_001=2025 and P550_002=6 and P550_003 in "
                               "(select P510A_002 from PAY510A inner join HRM150 on H150_001=P510A_002 where "
                               "coalesce(H150_012,0)<>2 and 1=1 and P510A_004<='2025-06-01 00:00:00')";

struct ResultRow
{
    long long employee, item;
    long long units; // ten-thousandths, as Money keeps them
};

using ItemAmounts = std::vector<std::pair<long long, long long>>; // item, units

// What the run writes: the employees whose stored results differ from the
// computed ones (rows ordered by employee), the rows to insert, and whether
// one delete of the computed employees replaces the rows.
struct Writes
{
    std::vector<long long> stale;
    std::vector<size_t> rows;
    bool all = false;
};

Writes writesOf(const std::vector<ResultRow> &rows, std::unordered_map<long long, ItemAmounts> &stored)
{
    Writes out;
    size_t employees = 0;
    for (size_t from = 0; from < rows.size();) {
        size_t to = from;
        ItemAmounts fresh;
        while (to < rows.size() && rows[to].employee == rows[from].employee) {
            fresh.emplace_back(rows[to].item, rows[to].units);
            ++to;
        }
        ++employees;
        const auto it = stored.find(rows[from].employee);
        ItemAmounts old = it == stored.end() ? ItemAmounts() : std::move(it->second);
        std::sort(fresh.begin(), fresh.end());
        std::sort(old.begin(), old.end());
        if (old != fresh) {
            if (!old.empty())
                out.stale.push_back(rows[from].employee);
            for (size_t r = from; r < to; ++r)
                out.rows.push_back(r);
        }
        from = to;
    }
    if (out.stale.size() * 2 > employees) {
        out.all = true;
        out.rows.resize(rows.size());
        for (size_t r = 0; r < rows.size(); ++r)
            out.rows[r] = r;
    }
    return out;
}

std::vector<std::string> staleDeletes(const std::vector<long long> &stale)
{
    std::vector<std::string> out;
    for (size_t from = 0; from < stale.size(); from += 500) {
        std::string sql = "delete from PAY550 where P550_001=2025 and P550_002=6 and P550_003 in (";
        for (size_t i = from; i < std::min(stale.size(), from + 500); ++i)
            sql += (i == from ? "" : ",") + std::to_string(stale[i]);
        out.push_back(sql + ")");
    }
    return out;
}

std::string payInsertSql(int rows, bool dollar)
{
    std::string sql = "insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005,P550_006) values ";
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        sql += r ? ",(" : "(";
        for (int c = 0; c < 5; ++c) {
            sql += dollar ? "$" + std::to_string(++n) : std::string("?");
            sql += ",";
        }
        sql += "0)";
    }
    return sql;
}

std::string dollarSql(const std::string &sql)
{
    std::string out;
    int n = 0;
    for (char c : sql)
        out += c == '?' ? "$" + std::to_string(++n) : std::string(1, c);
    return out;
}

double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Reads every value of every row, as the run reads them into its own values.
long long sqliteRead(sqlite3 *db, const PlainStatement &s)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, s.sql.c_str(), -1, &st, nullptr);
    for (size_t i = 0; i < s.params.size(); ++i)
        sqlite3_bind_text(st, int(i) + 1, s.params[i].c_str(), -1, SQLITE_STATIC);
    long long sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            sum += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c)
                                                             : (long long)sqlite3_column_double(st, c);
    sqlite3_finalize(st);
    return sum;
}

void sqliteReplace(const QString &file, const std::vector<ResultRow> &rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
    for (const PlainStatement &s : payReads())
        sqliteRead(db, s);
    std::unordered_map<long long, ItemAmounts> stored;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kStoredRead, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 3) != 1)
        stored[sqlite3_column_int64(st, 0)].emplace_back(sqlite3_column_int64(st, 1),
                                                         std::llround(sqlite3_column_double(st, 2) * 10000));
    sqlite3_finalize(st);
    const Writes writes = writesOf(rows, stored);
    if (writes.all)
        sqlite3_exec(db, kPayDelete, nullptr, nullptr, nullptr);
    else
        for (const std::string &sql : staleDeletes(writes.stale))
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, payInsertSql(1, false).c_str(), -1, &st, nullptr);
    for (size_t r : writes.rows) {
        const ResultRow &row = rows[r];
        sqlite3_bind_int(st, 1, 2025);
        sqlite3_bind_int(st, 2, 6);
        sqlite3_bind_int64(st, 3, row.employee);
        sqlite3_bind_int64(st, 4, row.item);
        sqlite3_bind_double(st, 5, double(row.units) / 10000);
        if (sqlite3_step(st) != SQLITE_DONE)
            std::printf("sqlite insert: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void pgReplace(PGconn *pg, const std::vector<ResultRow> &rows)
{
    PQclear(PQexec(pg, "begin"));
    for (const PlainStatement &s : payReads()) {
        std::vector<const char *> values;
        for (const std::string &p : s.params)
            values.push_back(p.c_str());
        PGresult *r = PQexecParams(pg, dollarSql(s.sql).c_str(), int(values.size()), nullptr, values.data(), nullptr,
                                   nullptr, 0);
        long long sum = 0;
        for (int i = 0; i < PQntuples(r); ++i)
            for (int c = 0; c < PQnfields(r); ++c)
                sum += std::atoll(PQgetvalue(r, i, c));
        PQclear(r);
    }
    std::unordered_map<long long, ItemAmounts> stored;
    PGresult *read = PQexec(pg, kStoredRead);
    for (int i = 0; i < PQntuples(read) && !std::strchr("t1", *PQgetvalue(read, i, 3)); ++i)
        stored[std::atoll(PQgetvalue(read, i, 0))].emplace_back(std::atoll(PQgetvalue(read, i, 1)),
                                                                std::llround(std::atof(PQgetvalue(read, i, 2)) * 10000));
    PQclear(read);
    const Writes writes = writesOf(rows, stored);
    if (writes.all)
        PQclear(PQexec(pg, kPayDelete));
    else
        for (const std::string &sql : staleDeletes(writes.stale))
            PQclear(PQexec(pg, sql.c_str()));
    // The results go in as the run writes them: one COPY.
    PQclear(PQexec(pg, "copy PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005,P550_006) from stdin"));
    std::string buffer;
    for (size_t r : writes.rows) {
        const ResultRow &row = rows[r];
        char line[96];
        const int n = std::snprintf(line, sizeof line, "2025\t6\t%lld\t%lld\t%s%lld.%04lld\t0\n", row.employee, row.item,
                                    row.units < 0 ? "-" : "", std::llabs(row.units) / 10000,
                                    std::llabs(row.units) % 10000);
        buffer.append(line, size_t(n));
        if (buffer.size() > (1u << 20)) {
            PQputCopyData(pg, buffer.data(), int(buffer.size()));
            buffer.clear();
        }
    }
    if (!buffer.empty())
        PQputCopyData(pg, buffer.data(), int(buffer.size()));
    PQputCopyEnd(pg, nullptr);
    while (PGresult *r = PQgetResult(pg)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            std::printf("pg copy: %s\n", PQerrorMessage(pg));
        PQclear(r);
    }
    PQclear(PQexec(pg, "commit"));
}

void createPayTables(ck::Connection &db)
{
    const ck::AccountSchema &standard = ck::AccountSchema::standard();
    ck::SchemaModel model;
    for (const char *t : {"HRM100", "HRM150", "PAY150", "PAY160A", "PAY160B", "PAY500", "PAY510A", "PAY510B",
                          "PAY550", "PAY551", "CWA150", "CWA170", "CWA550A", "SYS990", "SYS000"})
        model.addTable(*standard.model().table(QLatin1String(t)));
    ck::Transaction t(db);
    ck::SchemaBuilder::createTables(db, model);
    t.commit();
}

bool g_allPassed = true;

void run(const char *engine, ck::Connection &db, int employees, const std::function<void(const std::vector<ResultRow> &)> &plain)
{
    createPayTables(db);
    QElapsedTimer fillTimer;
    fillTimer.start();
    const bench::PayrollFill fill = bench::fillPayroll(db, employees, 50);
    std::printf("%-11s filled %d employees x %d items (%lld rows) in %.1f s\n", engine, fill.employees, fill.items,
                fill.rows, fillTimer.elapsed() / 1000.0);

    // A first run fills the period, so that every timed run replaces its
    // results, as the plain SQL does.
    pay::RunResult result = pay::runPayroll(db, {fill.year, fill.number, {}});
    const double runMs = bestOf(3, [&] { result = pay::runPayroll(db, {fill.year, fill.number, {}}); });
    if (!result.ok()) {
        std::printf("%-11s run refused: %s %s\n", engine, qPrintable(result.textId),
                    result.formulaError ? qPrintable(result.formulaError->textId) : "");
        g_allPassed = false;
        return;
    }
    std::vector<ResultRow> rows;
    rows.reserve(size_t(result.rows));
    const auto c = db.select(QStringLiteral("select P550_003,P550_004,P550_005 from PAY550 where P550_001=? and "
                                            "P550_002=? order by P550_003,P550_004"),
                             {fill.year, fill.number});
    while (c->next())
        rows.push_back({c->value(0).toLongLong(), c->value(1).toLongLong(), ck::Money::fromValue(c->value(2)).units()});
    const double plainMs = bestOf(3, [&] { plain(rows); });
    const long long after = db.value(QStringLiteral("select count(*) from PAY550")).toLongLong();
    const bool same = after == result.rows;
    const bool pass = same && runMs < 2000 && runMs < 1.5 * plainMs;
    std::printf("%-11s run %d employees, %d rows (%d rewritten): %.1f ms; plain SQL %.1f ms; ratio %.2fx   %-28s %s\n",
                engine, result.employees, result.rows, result.written, runMs, plainMs, runMs / plainMs,
                "< 2000 ms and < 1.5x plain", pass ? "pass" : "FAIL");
    g_allPassed = g_allPassed && pass;

    // Into an empty period, every result inserted: the heavier write, held
    // to the same bounds.
    // A period never run holds no rows, live or dead: on PostgreSQL the
    // deleted rows are vacuumed away, untimed, before either side inserts
    // (a fresh delete would otherwise make every key check visit them).
    const auto clear = [&] {
        db.exec(QStringLiteral("delete from PAY550 where P550_001=? and P550_002=?"), {fill.year, fill.number});
        if (db.kind() == ck::DbKind::Server)
            db.exec(QStringLiteral("vacuum PAY550"));
    };
    double firstMs = 1e12, firstPlainMs = 1e12;
    for (int i = 0; i < 2; ++i) {
        clear();
        firstMs = std::min(firstMs, bestOf(1, [&] { result = pay::runPayroll(db, {fill.year, fill.number, {}}); }));
        clear();
        firstPlainMs = std::min(firstPlainMs, bestOf(1, [&] { plain(rows); }));
    }
    const bool firstPass = firstMs < 2000 && firstMs < 1.5 * firstPlainMs;
    std::printf("%-11s first run into an empty period, %d rows written: %.1f ms; plain SQL %.1f ms; ratio %.2fx   %-28s %s\n",
                engine, result.written, firstMs, firstPlainMs, firstMs / firstPlainMs, "< 2000 ms and < 1.5x plain",
                firstPass ? "pass" : "FAIL");
    g_allPassed = g_allPassed && firstPass;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int employees = 10'000;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--employees")); at >= 0 && at + 1 < args.size())
        employees = args.at(at + 1).toInt();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pay.db"));
    {
        ck::Connection db;
        db.open(ck::DbKind::Embedded, QString(), file, QString(), QString(), ck::Connection::CreateIfMissing);
        run("SQLite", db, employees, [&](const std::vector<ResultRow> &rows) { sqliteReplace(file, rows); });
    }

    if (const std::optional<bench::PgServer> server = bench::testPgServer()) {
        const bench::ScratchDatabase scratch(
            *server, QStringLiteral("veerp_paybench_%1").arg(QCoreApplication::applicationPid()));
        ck::Connection db;
        scratch.open(db);
        PGconn *pg = PQconnectdb(server->conninfo(scratch.name()).constData());
        run("PostgreSQL", db, employees, [&](const std::vector<ResultRow> &rows) { pgReplace(pg, rows); });
        PQfinish(pg);
    }
    return g_allPassed ? 0 : 1;
}
