// The cashier's cash book at volume: one account with a year of 100,000
// entries (bench::fillCashBook) on a scratch database of each engine
// (PostgreSQL when VEERP_TEST_PG names a server, as for the tests).
//
//   book     the brought-forward amount, income and expense of the year and
//            every entry with its balance, as the cash book reads them,
//            against the plain SQL reading the same rows through sqlite3 /
//            libpq (best of five each); target under 500 ms and within 1.5x
//   delete   deleting the first entry, which rebuilds all later balances in
//            the same transaction; target under 2 s
//
//   VeCashBench [--entries N]
#include "GenCash.h"
#include "ScratchPg.h"

#include "CshReports.h"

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
#include <vector>

namespace {

// Both readers below take the columns by position, so a change to this list has to be made in
// sqliteBook and pgBook too. The period includes its lower bound and leaves out its upper one.
const char *const kBookSql = "select C500_003,C500_004,C500_009,C500_007,C500_008,C500_014 from CSH500 "
                             "where C500_002<>0 and C500_001=? and C500_003>=? and C500_003<? "
                             "order by C500_001,C500_003,C500_004";

struct PlainRow
{
    std::string date, memo;
    long long serial = 0;
    double amount = 0, balance = 0;   // the baseline only carries the values it read
    int direction = 0;
};

double bestOf(int runs, const std::function<void()> &work)
{
    // Higher than any real time, so the first run always replaces it; of 310, 245 and 250 ms the
    // 245 is kept.
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Opens, prepares, reads and closes on every call, so a timed baseline includes the opening.
// pgBook in contrast gets a connection that is already there.
std::vector<PlainRow> sqliteBook(const QString &file, qint64 account, const QByteArray &from, const QByteArray &to)
{
    std::vector<PlainRow> rows;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kBookSql, -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, account);
    // The length -1 means up to the closing zero. The bytes are not copied, which holds because
    // both arrays outlive the statement.
    sqlite3_bind_text(st, 2, from.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, to.constData(), -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
        PlainRow r;
        // The pointer is good until the next step, hence the copy into the row. It cannot be null
        // here: the conditions on C500_003 leave out rows without a value.
        r.date = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        r.serial = sqlite3_column_int64(st, 1);
        // The memo may be null, and a std::string must not be made from a null pointer; the row
        // then keeps its empty text.
        if (const unsigned char *m = sqlite3_column_text(st, 2))
            r.memo = reinterpret_cast<const char *>(m);
        r.amount = sqlite3_column_double(st, 3);
        r.direction = sqlite3_column_int(st, 4);
        r.balance = sqlite3_column_double(st, 5);
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

std::vector<PlainRow> pgBook(PGconn *conn, qint64 account, const QByteArray &from, const QByteArray &to)
{
    std::vector<PlainRow> rows;
    std::string sql;
    int n = 0;
    // Turns the three holders into $1, $2 and $3, in the order of the values below: account, lower
    // bound, upper bound.
    for (const char *p = kBookSql; *p; ++p)
        sql += *p == '?' ? "$" + std::to_string(++n) : std::string(1, *p);
    // Kept in a variable because the list of values points into it until the query has run.
    const QByteArray id = QByteArray::number(account);
    const char *values[] = {id.constData(), from.constData(), to.constData()};
    PGresult *r = PQexecParams(conn, sql.c_str(), 3, nullptr, values, nullptr, nullptr, 0);
    for (int i = 0; i < PQntuples(r); ++i) {
        PlainRow row;
        row.date = PQgetvalue(r, i, 0);
        row.serial = std::atoll(PQgetvalue(r, i, 1));
        // libpq returns an empty string for null, so no test is needed as in sqliteBook.
        row.memo = PQgetvalue(r, i, 2);
        row.amount = std::atof(PQgetvalue(r, i, 3));
        row.direction = std::atoi(PQgetvalue(r, i, 4));
        row.balance = std::atof(PQgetvalue(r, i, 5));
        rows.push_back(std::move(row));
    }
    PQclear(r);
    return rows;
}

// Creates just the tables named here and one row in SYS000, all in one transaction, before run
// fills the cash book.
void createCashTables(ck::Connection &db)
{
    const ck::AccountSchema &standard = ck::AccountSchema::standard();
    ck::SchemaModel model;
    for (const char *t : {"CSH500", "CSH550", "GLD100", "SYS000", "SYS500C"})
        model.addTable(*standard.model().table(QLatin1String(t)));
    ck::Transaction t(db);
    ck::SchemaBuilder::createTables(db, model);
    db.exec(QStringLiteral("insert into SYS000 (S000_001,S000_002) values ('CSH0001','Y')"));
    t.commit();
}

bool g_allPassed = true;

// Prints one line and folds its verdict into the exit code; one failure stays, whatever passes
// later.
void report(const char *engine, const char *what, double millis, const char *target, bool pass)
{
    std::printf("%-11s %-8s %10.1f ms   %-28s %s\n", engine, what, millis, target, pass ? "pass" : "FAIL");
    g_allPassed = g_allPassed && pass;
}

// Times the reading before the deleting, since the delete changes the rows that book and baseline
// have to share. The account returned by the fill is used in all steps.
void run(const char *engine, ck::Connection &db, int entries, const std::function<std::vector<PlainRow>(qint64, const QByteArray &, const QByteArray &)> &plain)
{
    createCashTables(db);
    const QDate first(2025, 1, 1), last(2025, 12, 31);
    QElapsedTimer fillTimer;
    fillTimer.start();
    const qint64 account = bench::fillCashBook(db, entries, first);
    std::printf("%-11s filled %d entries in %.1f s\n", engine, entries, fillTimer.elapsed() / 1000.0);

    // Filled inside the timed work and compared with the baseline's count below; a different count
    // would mean that the two times stand for different work.
    qsizetype shown = 0;
    const double book = bestOf(5, [&] {
        shown = csh::readBook(db, account, first, last).rows.size();
    });
    const QByteArray from = first.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    // The day after the last one, as an open upper bound, takes in entries at any time on 31
    // December: the text is "2026-01-01 00:00:00".
    const QByteArray to = last.addDays(1).startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    size_t plainRows = 0;
    const double baseline = bestOf(5, [&] { plainRows = plain(account, from, to).size(); });
    if (qsizetype(plainRows) != shown)
        std::printf("%-11s rows differ: book %lld, plain %zu\n", engine, static_cast<long long>(shown), plainRows);
    std::printf("%-11s book %lld rows; plain SQL %.1f ms; ratio %.2fx\n", engine, static_cast<long long>(shown),
                baseline, book / baseline);
    // With a baseline of 200 ms the book has to stay under 300 ms; from about 333 ms on, the fixed
    // 500 ms is the stricter limit.
    report(engine, "book", book, "< 500 ms and < 1.5x plain", book < 500 && book < 1.5 * baseline);

    // The key is the account, the start of the first day and serial 1. Being the earliest entry,
    // it has all the others after it, which makes this the longest rebuild.
    const csh::EntryKey firstEntry{account, first.startOfDay(), 1};
    QElapsedTimer timer;
    // Timed once and not as a best of several: after the delete the entry is gone.
    timer.start();
    const csh::EntryResult r = csh::deleteEntry(db, csh::User{1, true}, firstEntry);
    const double deleted = timer.nsecsElapsed() / 1e6;
    if (!r.ok())
        std::printf("%-11s delete refused: %s\n", engine, qPrintable(r.problems.first().textId));
    report(engine, "delete", deleted, "< 2000 ms (all balances)", r.ok() && deleted < 2000);
    // Compares the balances outside the timed part. An empty list means that they agree; a line is
    // printed just for the failure, and it makes the program end with 1.
    if (!csh::CheckBalances(db, account).isEmpty())
        report(engine, "check", 0, "balances equal recomputed", false);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int entries = 100'000;
    const QStringList args = app.arguments();
    // Without a number after it the option is ignored and 100,000 stays.
    if (const qsizetype at = args.indexOf(QStringLiteral("--entries")); at >= 0 && at + 1 < args.size())
        entries = args.at(at + 1).toInt();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cash.db"));
    {
        ck::Connection db;
        // Creates the file that sqliteBook later opens by the same path on a connection of its
        // own, so the fill has to be committed by then.
        db.open(ck::DbKind::Embedded, QString(), file, QString(), QString(), ck::Connection::CreateIfMissing);
        run("SQLite", db, entries, [&](qint64 account, const QByteArray &from, const QByteArray &to) {
            return sqliteBook(file, account, from, to);
        });
    }

    const bench::ScratchPostgres scratch(QStringLiteral("veerp_cashbench_"));
    if (scratch.available()) {
        ck::Connection db;
        db.open(ck::DbKind::Server, scratch.server, scratch.database, scratch.user, scratch.password);
        // Done before run, so the functions are there for every statement it sends over this
        // connection.
        db.installSqlFunctions();
        PGconn *pg = PQconnectdb(scratch.conninfo().constData());
        run("PostgreSQL", db, entries, [&](qint64 account, const QByteArray &from, const QByteArray &to) {
            return pgBook(pg, account, from, to);
        });
        // Finished before the block ends, while the scratch database, declared outside it, still
        // exists.
        PQfinish(pg);
    }
    return g_allPassed ? 0 : 1;
}
