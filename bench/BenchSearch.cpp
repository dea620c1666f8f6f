// The task list's search for one month on the large set, up to the filled
// data set, against the same statement read row by row through sqlite3 /
// libpq.
#include "BenchCommon.h"

#include "Tas510_01.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>

namespace bench {

namespace {

// The statement the task list runs for a month without a category (kept in
// step with tas::taskListQuery, which the task list runs).
const char *const kMonthSql =
    "select B.*,C.T100_002,D.T120_003,G.O150_001,G.O150_002,G.O150_003,I.H150_002,I.H150_003,D.T120_005,"
    "P.I150_002,P.I150_003,Q.I120_003 "
    "from TAS510 B inner join TAS100 C on B.T510_004=C.T100_001 "
    "inner join TAS120 D on B.T510_003=D.T120_001 "
    "inner join HRM150 I on B.T510_024=I.H150_001 "
    "inner join ORD150 G on B.T510_016=G.O150_001 "
    "left join INV150 P on B.T510_017=P.I150_001 left join INV120 Q on P.I150_005=Q.I120_001 "
    "where B.T510_006>=%1 and B.T510_006<%2 order by B.T510_001";

std::string monthSql(bool postgres)
{
    QString sql = QString::fromLatin1(kMonthSql);
    sql = postgres ? sql.arg(QStringLiteral("$1"), QStringLiteral("$2")) : sql.arg(QStringLiteral("?"), QStringLiteral("?"));
    return sql.toStdString();
}

QString stamp(const QDate &d)
{
    return d.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Reads every value of every row, as a client filling its own rows would.
qint64 sqliteMonth(sqlite3 *db, const std::string &sql, const QDate &from, const QDate &to)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const QByteArray a = stamp(from).toUtf8(), b = stamp(to.addDays(1)).toUtf8();
    sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    qint64 rows = 0;
    std::vector<QVariant> row;
    const int n = sqlite3_column_count(st);
    row.resize(size_t(n));
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: row[size_t(c)] = qint64(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: row[size_t(c)] = sqlite3_column_double(st, c); break;
            case SQLITE_NULL: row[size_t(c)] = QVariant(); break;
            default:
                row[size_t(c)] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                   sqlite3_column_bytes(st, c));
            }
        }
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

qint64 pgMonth(PGconn *conn, const std::string &sql, const QDate &from, const QDate &to)
{
    const QByteArray a = stamp(from).toUtf8(), b = stamp(to.addDays(1)).toUtf8();
    const char *values[] = {a.constData(), b.constData()};
    PGresult *r = PQexecParams(conn, sql.c_str(), 2, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string e = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(e);
    }
    const int rows = PQntuples(r), n = PQnfields(r);
    std::vector<QVariant> row(static_cast<size_t>(n));
    for (int i = 0; i < rows; ++i)
        for (int c = 0; c < n; ++c)
            row[size_t(c)] = PQgetisnull(r, i, c) ? QVariant() : QVariant(QString::fromUtf8(PQgetvalue(r, i, c)));
    PQclear(r);
    return rows;
}

void BM_TaskMonthSearch(benchmark::State &state, bool postgres)
{
    const Context &c = context();
    const std::optional<ck::AccountSetEntry> entry = findSet(c.largeHome(), postgres ? c.largePgName : c.largeName);
    if (!entry) {
        state.SkipWithError("no generated large set (run bench/run.sh)");
        for (auto _ : state) {
        }
        return;
    }
    ck::Session &s = ck::session();
    s.AUserID = 1;
    s.AUserName = QStringLiteral("admin");
    s.ASuper = true;
    s.ADatabase = int(entry->kind);
    s.ASystemPath = c.largeHome() + QLatin1Char('/');
    auto dm = std::make_unique<ck::TSYSDM>();
    ck::connectAccountSet(dm->ADOC, *entry, c.largeHome());
    s.AFileName = entry->path;
    ck::ScriptedMessages messages;

    // The last full month of the data.
    const QVariant last = dm->ADOC.value(QStringLiteral("select max(T510_006) from TAS510"));
    const QDate lastDay = (last.typeId() == QMetaType::QDateTime ? last.toDateTime()
                                                                 : QDateTime::fromString(last.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                              .date();
    const QDate from = QDate(lastDay.year(), lastDay.month(), 1).addMonths(-1);
    const QDate to = from.addMonths(1).addDays(-1);
    const double before = residentMb();

    TTas510_01Form form;
    form.edtFromDate->setDate(from);
    form.edtToDate->setDate(to);
    const std::string sql = monthSql(postgres);

    sqlite3 *lite = nullptr;
    PGconn *pg = nullptr;
    if (postgres) {
        pg = pgConnect(*entry);
    } else {
        sqlite3_open_v2(ck::accountSetFile(*entry, c.largeHome()).toUtf8().constData(), &lite, SQLITE_OPEN_READONLY,
                        nullptr);
    }
    qint64 baseRows = 0;
    timeAgainstBaseline(
        state, [&] { form.sbSearchClick(); },
        [&] { baseRows = postgres ? pgMonth(pg, sql, from, to) : sqliteMonth(lite, sql, from, to); });
    state.counters["rows"] = form.FRecordCount;
    state.counters["baseline_rows"] = double(baseRows);
    state.counters["tasks"] = dm->ADOC.value(QStringLiteral("select count(*) from TAS510")).toDouble();
    state.counters["rss_mb"] = residentMb();
    state.counters["rss_grown_mb"] = residentMb() - before;
    state.SetLabel(from.toString(Qt::ISODate).toStdString() + " .. " + to.toString(Qt::ISODate).toStdString());
    if (form.FRecordCount != baseRows)
        state.SkipWithError("the list and the baseline disagree on the rows");
    if (lite)
        sqlite3_close(lite);
    if (pg)
        PQfinish(pg);
}

} // namespace

void registerSearchBenchmarks()
{
    registerGuarded("TaskListMonthSearch/sqlite", [](benchmark::State &s) { BM_TaskMonthSearch(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(20);
    registerGuarded("TaskListMonthSearch/postgres", [](benchmark::State &s) { BM_TaskMonthSearch(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(20);
}

} // namespace bench
