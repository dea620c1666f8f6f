/*
 * Creates account sets and fills them with generated business data at a chosen scale.
 * fillAccountSet() opens a Sink for SQLite or PostgreSQL, reads the highest ids in use into a
 * Plan, and then runs the fillers one after another between start() and finish(). Tasks and calls
 * are derived from their index, so later passes recompute a row's attributes instead of storing
 * them. The category fillers add their leaves to the Plan, so they must run before whatever picks
 * from those leaves. A sink handles one table at a time: begin(), its rows, end().
 */
#include "GenData.h"
#include "GenSales.h"
#include "GenSink.h"

#include "corekit/accountset/AccountSetCreator.h"
#include "corekit/base/Connection.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace bench {

namespace {

// Writes rows through one prepared insert that begin() creates and end() drops, so tables cannot
// be interleaved.
class SqliteSink : public Sink
{
public:
    explicit SqliteSink(const QString &file)
    {
        // Without the create flag a missing file is an error instead of a new, empty database.
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail("open");
        // Waits up to 10 seconds for a lock held by another connection before giving up.
        sqlite3_busy_timeout(m_db, 10000);
    }
    // A fill that threw between begin() and end() leaves its statement behind. It has to be
    // finalized first, since sqlite3_close() refuses to close a connection with live statements.
    ~SqliteSink() override
    {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }
    void exec(const std::string &sql) override
    {
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }
    // Returns the first column of the first row; no row and a null value both give 0.
    qint64 scalar(const std::string &sql) override
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            fail(sql);
        qint64 v = 0;
        if (sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }
    void start() override
    {
        // A rollback journal for the one long transaction: pages added at
        // the end of the file are never copied, so it stays small, and a
        // failed fill leaves the set as it was.
        exec("PRAGMA journal_mode=TRUNCATE");
        // A negative size is in KiB, so this allows 256 MiB of page cache.
        exec("PRAGMA cache_size=-262144");
        // Takes the write lock at once, so a competing writer shows up here and not after many
        // rows. The journal mode is set before it because it cannot be changed to or from WAL
        // inside a transaction.
        exec("BEGIN IMMEDIATE");
    }
    // The order matters: SQLite cannot switch to WAL while the transaction is open, so the commit
    // comes first.
    void finish() override
    {
        exec("COMMIT");
        exec("ANALYZE");
        exec("PRAGMA journal_mode=WAL");
    }
    // Two columns a and b give "INSERT INTO t (a,b) VALUES (?,?)". The values passed to row() are
    // matched to the columns by position alone.
    void begin(const std::string &table, const std::vector<std::string> &columns) override
    {
        std::string sql = "INSERT INTO " + table + " (";
        std::string holders;
        for (size_t i = 0; i < columns.size(); ++i) {
            sql += (i ? "," : "") + columns[i];
            holders += i ? ",?" : "?";
        }
        sql += ") VALUES (" + holders + ")";
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(sql);
    }
    void row(const std::vector<Val> &values) override
    {
        for (size_t i = 0; i < values.size(); ++i) {
            const Val &v = values[i];
            // SQLite numbers its parameters from 1.
            const int at = int(i) + 1;
            switch (v.kind) {
            case Val::Null: sqlite3_bind_null(m_stmt, at); break;
            case Val::Int: sqlite3_bind_int64(m_stmt, at, v.i); break;
            case Val::Real: sqlite3_bind_double(m_stmt, at, v.d); break;
            // SQLITE_STATIC makes SQLite read the caller's string without copying it. That holds
            // because the step below finishes before row() returns and the caller changes its
            // values.
            case Val::Text: sqlite3_bind_text(m_stmt, at, v.s.data(), int(v.s.size()), SQLITE_STATIC); break;
            }
        }
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            fail("insert");
        // Readies the statement for the next row. Bindings survive a reset, which is harmless as
        // long as each row supplies a value for every column.
        sqlite3_reset(m_stmt);
    }
    void end() override
    {
        sqlite3_finalize(m_stmt);
        // Cleared so that the destructor does not finalize the same statement again.
        m_stmt = nullptr;
    }
    void syncIdentity(const std::string &, const std::string &) override {}   // AUTOINCREMENT follows by itself

private:
    // Needs the connection's latest error, so it is called before any other SQLite call. The
    // statement text is cut to 200 characters.
    [[noreturn]] void fail(const std::string &what)
    {
        throw std::runtime_error("SQLite: " + std::string(sqlite3_errmsg(m_db)) + " (" + what.substr(0, 200) + ")");
    }
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// Streams rows with COPY in text format, collecting them in a buffer. While a COPY is open the
// connection accepts no other command, so exec() and scalar() belong outside begin() and end().
class PgSink : public Sink
{
public:
    PgSink(const QString &host, const QString &database, const QString &user, const QString &password)
    {
        QString h = host;
        QString port = QStringLiteral("5432");
        // The host may carry a port: "db1:5433" splits into "db1" and "5433", while a plain "db1"
        // keeps 5432.
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
            h = host.left(colon);
            port = host.mid(colon + 1);
        }
        // These arrays own the bytes that `vals` points to, so they must live until the connect
        // call returns.
        const QByteArray hb = h.toUtf8(), pb = port.toUtf8(), db = database.toUtf8(), ub = user.toUtf8(),
                         wb = password.toUtf8();
        const char *keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char *vals[] = {hb.constData(), pb.constData(), db.constData(), ub.constData(), wb.constData(), nullptr};
        // The last argument 0 makes libpq take the database name literally instead of expanding it
        // as a connection string.
        m_conn = PQconnectdbParams(keys, vals, 0);
        if (PQstatus(m_conn) != CONNECTION_OK)
            fail("connect");
    }
    ~PgSink() override { PQfinish(m_conn); }
    void exec(const std::string &sql) override
    {
        PGresult *r = PQexec(m_conn, sql.c_str());
        // A result with rows counts as success too, because syncIdentity() runs a SELECT through
        // here.
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        if (!ok)
            fail(sql);
    }
    qint64 scalar(const std::string &sql) override
    {
        PGresult *r = PQexec(m_conn, sql.c_str());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            PQclear(r);
            fail(sql);
        }
        // Values arrive as text. An empty result or a null gives 0, as in the SQLite sink.
        const qint64 v = PQntuples(r) && !PQgetisnull(r, 0, 0) ? std::atoll(PQgetvalue(r, 0, 0)) : 0;
        PQclear(r);
        return v;
    }
    void start() override { exec("BEGIN"); }
    void finish() override
    {
        exec("COMMIT");
        exec("ANALYZE");
    }
    void begin(const std::string &table, const std::vector<std::string> &columns) override
    {
        std::string sql = "COPY " + table + " (";
        for (size_t i = 0; i < columns.size(); ++i)
            sql += (i ? "," : "") + columns[i];
        sql += ") FROM STDIN";
        PGresult *r = PQexec(m_conn, sql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        if (!ok)
            fail(sql);
        m_buffer.clear();
    }
    // Appends one line of COPY text: fields separated by tabs, \N for null, a newline at the end.
    void row(const std::vector<Val> &values) override
    {
        char num[64];
        for (size_t i = 0; i < values.size(); ++i) {
            if (i)
                m_buffer += '\t';
            const Val &v = values[i];
            switch (v.kind) {
            case Val::Null: m_buffer += "\\N"; break;
            case Val::Int: m_buffer.append(num, size_t(std::snprintf(num, sizeof num, "%lld", v.i))); break;
            // Reals are sent with four decimals, so finer fractions are rounded here, whereas the
            // SQLite sink binds the full double.
            case Val::Real: m_buffer.append(num, size_t(std::snprintf(num, sizeof num, "%.4f", v.d))); break;
            case Val::Text:
                for (char c : v.s) {
                    // These characters have a meaning in COPY text, so they are escaped: a tab
                    // inside a value is sent as a backslash and a "t". `c` is a copy, and the
                    // value itself stays unchanged.
                    if (c == '\\' || c == '\t' || c == '\n' || c == '\r') {
                        m_buffer += '\\';
                        c = c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : c;
                    }
                    m_buffer += c;
                }
                break;
            }
        }
        m_buffer += '\n';
        // Sends the buffer once it exceeds 1 MiB, which bounds memory without a network call per
        // row.
        if (m_buffer.size() > (1 << 20))
            flush();
    }
    // The server's verdict on the copied rows arrives only with the result after the end marker,
    // so a bad row may be reported here. The remaining results must be read until null before the
    // connection takes its next command.
    void end() override
    {
        flush();
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            fail("copy end");
        PGresult *r = PQgetResult(m_conn);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        while ((r = PQgetResult(m_conn)))
            PQclear(r);
        if (!ok)
            fail("copy");
    }
    // Rows carry explicit ids, which do not advance the column's sequence. With a highest id of
    // 250 it is set to 251, and `false` makes 251 itself the next value handed out; an empty table
    // starts at 1.
    void syncIdentity(const std::string &table, const std::string &column) override
    {
        // The catalogue keeps the names folded to lower case.
        const std::string t = QString::fromStdString(table).toLower().toStdString();
        const std::string c = QString::fromStdString(column).toLower().toStdString();
        exec("SELECT setval(pg_get_serial_sequence('" + t + "','" + c + "'), (SELECT COALESCE(MAX(" +
             column + "),0)+1 FROM " + table + "), false)");
    }

private:
    void flush()
    {
        if (!m_buffer.empty() && PQputCopyData(m_conn, m_buffer.data(), int(m_buffer.size())) != 1)
            fail("copy data");
        m_buffer.clear();
    }
    [[noreturn]] void fail(const std::string &what)
    {
        throw std::runtime_error("PostgreSQL: " + std::string(PQerrorMessage(m_conn)) + " (" + what.substr(0, 200) +
                                 ")");
    }
    PGconn *m_conn = nullptr;
    std::string m_buffer;
};

// For an embedded set the sink gets a file path; otherwise the entry's path is passed as the
// database name.
std::unique_ptr<Sink> openSink(const ck::AccountSetEntry &entry, const QString &homeFolder)
{
    if (entry.kind == ck::DbKind::Embedded)
        return std::make_unique<SqliteSink>(ck::accountSetFile(entry, homeFolder));
    return std::make_unique<PgSink>(entry.host, entry.path, entry.user, entry.password);
}


// What the fillers share: the scale, the span of days, the id bases and the leaf categories
// collected on the way.
struct Plan
{
    Scale scale;
    QDate first;
    QDate until;
    // Counts both `first` and `until`, so valid day indexes within the span are 0 to days - 1.
    int days = 1;
    // The highest id in each table before the fill. Generated row k gets base + k, so ids are
    // consecutive and another filler can pick an existing row by arithmetic, without a query.
    qint64 catBase = 0, custBase = 0, empBase = 0, prodBase = 0, classBase = 0, reasonBase = 0, serCatBase = 0;
    std::vector<qint64> serLeaves;       // service categories calls are filed under
    std::vector<bool> serComplaint;      // per leaf: a complaint category
    std::vector<qint64> leaves;
    int topCategories = 0;
    std::vector<std::string> dayText;   // "YYYY-MM-DD" of each day, a few weeks past `until` too

    // Out-of-range indexes are clamped to the first or last prepared day, so an offset past the
    // end yields a valid date rather than a bad access. The list must not be empty.
    const std::string &day(int index) const { return dayText[size_t(qBound(0, index, int(dayText.size()) - 1))]; }
};

// The properties that a task shares with its work orders and reports.
struct TaskAttrs
{
    int day = 0;
    // The fillers read 1 as not started and 3 as done; 2 and 4 count as started but not done.
    int state = 1;
    qint64 category = 0;
    qint64 customer = 0;
    qint64 employee = 0;
    qint64 product = 0;      // 0: none
    int estimate = 1;
    int priority = 10;
    int workOrders = 0;
};

// Depends on the plan and the index alone, so fillTasks(), fillWorkOrders() and fillReports() see
// the same task without keeping it. Changing a formula here changes all three tables together.
TaskAttrs taskAttrs(const Plan &p, qint64 i)
{
    const Scale &s = p.scale;
    TaskAttrs a;
    const quint64 h = mix(quint64(i) * 7 + 1);
    // A second hash supplies further bits, since the fields below take theirs from different
    // positions.
    const quint64 g = mix(h);
    // Spreads tasks evenly and in date order: of 20,000 tasks over 730 days, number 10,000 falls
    // on day 365.
    a.day = int((i * qint64(p.days)) / s.tasks);
    const bool recent = a.day >= p.days - s.recentDays;
    // Tasks of the last days are in state 1 or 2. Of the older ones about 97 in 100 are in state 3
    // and the rest in state 4.
    a.state = recent ? int(h % 2) + 1 : (h % 100 < 97 ? 3 : 4);
    // Needs leaves already collected by fillCategories(); with none the remainder would divide by
    // zero.
    a.category = p.leaves[size_t((h >> 8) % p.leaves.size())];
    a.customer = p.custBase + 1 + qint64((h >> 20) % quint64(s.customers));
    a.employee = p.empBase + 1 + qint64((g >> 4) % quint64(s.employees));
    // About seven tasks in ten have a product.
    a.product = (g >> 24) % 10 < 7 ? p.prodBase + 1 + qint64((g >> 28) % quint64(s.products)) : 0;
    a.estimate = int((g >> 40) % 5) + 1;
    a.priority = int((g >> 44) % 5) * 10 + 10;
    // The difference of two running totals, so the counts add up to exactly the scale's number.
    // With 20,000 tasks and 30,000 orders, task 0 gets 1 - 0 = 1 and task 1 gets 3 - 1 = 2.
    a.workOrders = int(((i + 1) * qint64(s.workOrders)) / s.tasks - (i * qint64(s.workOrders)) / s.tasks);
    return a;
}

// Joins the day's text and a time, so hour 9 gives "YYYY-MM-DD 09:00:00". Days past the prepared
// list are clamped by Plan::day().
std::string at(const Plan &p, int day, int hour, int minute = 0)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, " %02d:%02d:00", hour, minute);
    return p.day(day) + buf;
}

// --- tables ------------------------------------------------------------------------

void fillCategories(Sink &sink, Plan &p)
{
    const int total = p.scale.categories;
    // Sizes the four levels from the total: 200 categories give 1, 4, 20 and 175. The last level
    // takes what is left and never falls below 1, so leaves always exist.
    const int l1 = qMax(1, total / 200);
    const int l2 = l1 * 4;
    const int l3 = l2 * 5;
    const int l4 = qMax(1, total - l1 - l2 - l3);
    p.topCategories = l1;
    sink.begin("TAS100", {"T100_001", "T100_002", "T100_003", "T100_004", "T100_005", "T100_006"});
    std::vector<Val> v(6);
    qint64 id = p.catBase;
    const int counts[] = {l1, l2, l3, l4};
    qint64 levelStart = 0, parentStart = 0;
    int parentCount = 0;
    for (int level = 0; level < 4; ++level) {
        levelStart = id + 1;
        for (int k = 0; k < counts[level]; ++k) {
            ++id;
            v[0].set(id);
            v[1].set(fmt(level == 0 ? "Service line %lld" : level == 1 ? "Product group %lld"
                                   : level == 2 ? "Problem area %lld" : "Task kind %lld",
                         k + 1));
            // The top level has no parent, and parentCount is still 0 there, so the remainder
            // below must not be reached. Deeper rows are dealt out to the parents in turn: with 4
            // parents, k = 5 goes under the second.
            if (level == 0)
                v[2].set(qint64(0));
            else
                v[2].set(parentStart + k % parentCount);
            v[3].set(qint64(50));
            v[4].set(qint64(level == 3 ? 1 : 0));
            v[5].set(qint64(0));
            sink.row(v);
            // Only the lowest level is collected. Its ids are consecutive and ascending, which the
            // id ranges in fillUsersAndAlerts() rely on.
            if (level == 3)
                p.leaves.push_back(id);
        }
        // The level just written becomes the parents of the next one.
        parentStart = levelStart;
        parentCount = counts[level];
    }
    sink.end();
    sink.syncIdentity("TAS100", "T100_001");

    // Five reasons under each top category.
    sink.begin("TAS110", {"T110_001", "T110_002", "T110_003", "T110_004", "T110_005"});
    std::vector<Val> r(5);
    qint64 rid = p.reasonBase;
    for (int top = 0; top < l1; ++top) {
        for (int k = 0; k < 5; ++k) {
            r[0].set(++rid);
            // The top level was numbered first, so its ids are catBase + 1 onwards.
            r[1].set(p.catBase + 1 + top);
            r[2].set(fmt("Delay reason %lld", rid - p.reasonBase));
            r[3].set(qint64(0));
            r[4].set(qint64(1));
            sink.row(r);
        }
    }
    sink.end();
    sink.syncIdentity("TAS110", "T110_001");
}

// Writes customers, employees, product classes and products with consecutive ids above their
// bases. taskAttrs(), callAttrs() and the price rules compute references into these ranges.
void fillMasters(Sink &sink, const Plan &p)
{
    const Scale &s = p.scale;
    std::vector<Val> v(8);
    sink.begin("ORD150", {"O150_001", "O150_002", "O150_003", "O150_004", "O150_005", "O150_007", "O150_012"});
    // The value vector is reused for each table, and its size must match the column list, as
    // values go by position.
    v.resize(7);
    for (qint64 k = 1; k <= s.customers; ++k) {
        v[0].set(p.custBase + k);
        // The code is built from the id, not from k, so it continues after the ids already in the
        // table.
        v[1].set(fmt("C%06lld", p.custBase + k));
        v[2].set(fmt("Customer %lld Trading Co., Ltd.", k));
        v[3].set(fmt("Cust %lld", k));
        v[4].set(fmt("021-5555%04lld", k % 10000));
        v[5].set(fmt("buyer%lld@example.com", k));
        v[6].set(fmt("%lld Industrial Road", k));
        sink.row(v);
    }
    sink.end();
    sink.syncIdentity("ORD150", "O150_001");

    sink.begin("HRM150", {"H150_001", "H150_002", "H150_003", "H150_011", "H150_012"});
    v.resize(5);
    for (qint64 k = 1; k <= s.employees; ++k) {
        v[0].set(p.empBase + k);
        v[1].set(fmt("E%05lld", p.empBase + k));
        v[2].set(fmt("Employee %lld", k));
        v[3].set(at(p, 0, 0));
        v[4].set(qint64(1));
        sink.row(v);
    }
    sink.end();
    sink.syncIdentity("HRM150", "H150_001");

    // fillStock() and fillSpecialRules() spread their rows over classes with a literal 10, so a
    // change here has to be made there as well.
    const int classes = 10;
    sink.begin("INV120", {"I120_001", "I120_002", "I120_003", "I120_004"});
    v.resize(4);
    for (qint64 k = 1; k <= classes; ++k) {
        v[0].set(p.classBase + k);
        v[1].set(fmt("PC%04lld", p.classBase + k));
        v[2].set(fmt("Product class %lld", k));
        v[3].set(qint64(0));
        sink.row(v);
    }
    sink.end();
    sink.syncIdentity("INV120", "I120_001");

    sink.begin("INV150", {"I150_001", "I150_002", "I150_003", "I150_004", "I150_005", "I150_010"});
    v.resize(6);
    for (qint64 k = 1; k <= s.products; ++k) {
        v[0].set(p.prodBase + k);
        v[1].set(fmt("P%07lld", p.prodBase + k));
        v[2].set(fmt("Product %lld", k));
        v[3].set(fmt("Model %lld", k % 97));
        // k % 10 runs from 0 to 9, so the class ids stay within classBase + 1 to classBase + 10.
        v[4].set(p.classBase + 1 + (k % classes));
        v[5].set(p.custBase + 1 + (k % s.customers));   // the maker
        sink.row(v);
    }
    sink.end();
    sink.syncIdentity("INV150", "I150_001");
}

// One row per task, numbered "G" and nine digits; isFilled() recognizes a filled set by that
// pattern.
void fillTasks(Sink &sink, const Plan &p)
{
    sink.begin("TAS510", {"T510_001", "T510_002", "T510_003", "T510_004", "T510_005", "T510_006", "T510_007",
                          "T510_008", "T510_011", "T510_012", "T510_013", "T510_014", "T510_015", "T510_016",
                          "T510_017", "T510_019", "T510_020", "T510_021", "T510_022", "T510_023", "T510_024",
                          "T510_025", "T510_026", "T510_027", "T510_028"});
    std::vector<Val> v(25);
    for (qint64 i = 0; i < p.scale.tasks; ++i) {
        const TaskAttrs a = taskAttrs(p, i);
        // Hours run from 8 to 17.
        const int hour = 8 + int(i % 10);
        v[0].set(fmt("G%09lld", i + 1));
        v[1].set(fmt("Service task %lld", i + 1));
        v[2].set(qint64(a.state));
        v[3].set(a.category);
        v[4].set(qint64(a.priority));
        v[5].set(at(p, a.day, hour, int(i % 60)));
        // Seven days on can lie past the span's end, which is why the plan prepares day texts
        // beyond `until`.
        v[6].set(at(p, a.day + 7, 18));
        v[7].set(qint64(3));
        v[8].set("1");
        v[9].setReal(a.estimate);
        const bool started = a.state != 1;
        const bool done = a.state == 3;
        // A started task has its estimate as actual effort, and a finished one half a unit more;
        // an unstarted one has null.
        if (started)
            v[10].setReal(a.estimate + (done ? 0.5 : 0.0));
        else
            v[10].null();
        v[11].setReal(done ? 100.0 : started ? 50.0 : 0.0);
        // Matches the number of rows that fillWorkOrders() writes for this task, since both use
        // the same attribute.
        v[12].set(qint64(a.workOrders));
        v[13].set(a.customer);
        // Product 0 stands for none and is stored as null, not as an id.
        if (a.product)
            v[14].set(a.product);
        else
            v[14].null();
        v[15].set("Customer reported a fault; visit and repair on site.");
        v[16].set(at(p, a.day, hour, int(i % 60)));
        v[17].set("admin");
        v[18].set(at(p, a.day, hour, int(i % 60)));
        v[19].set("admin");
        v[20].set(a.employee);
        v[21].set(at(p, a.day + 1, 9));
        v[22].set(at(p, a.day + 3, 18));
        if (started)
            v[23].set(at(p, a.day + 1, 9));
        else
            v[23].null();
        if (done)
            v[24].set(at(p, a.day + 3, 17));
        else
            v[24].null();
        sink.row(v);
    }
    sink.end();
}

// Calls f(task index, attrs, work-order index) for every work order, in order.
template<typename F>
void forEachWorkOrder(const Plan &p, F f)
{
    // Runs over all orders without gaps, so fillWorkOrders() and fillReports() give the same order
    // the same number.
    qint64 w = 0;
    for (qint64 i = 0; i < p.scale.tasks; ++i) {
        const TaskAttrs a = taskAttrs(p, i);
        for (int k = 0; k < a.workOrders; ++k)
            f(i, a, w++);
    }
}

void fillWorkOrders(Sink &sink, const Plan &p)
{
    if (p.scale.workOrders <= 0)
        return;
    sink.begin("TAS520", {"T520_001", "T520_002", "T520_003", "T520_004", "T520_005", "T520_006", "T520_007",
                          "T520_008", "T520_009", "T520_010", "T520_011", "T520_012", "T520_013", "T520_014",
                          "T520_015", "T520_017", "T520_019"});
    std::vector<Val> v(17);
    forEachWorkOrder(p, [&](qint64 i, const TaskAttrs &a, qint64 w) {
        const bool started = a.state != 1;
        const bool done = a.state == 3;
        v[0].set(fmt("W%09lld", w + 1));
        // The task's number, formatted exactly as in fillTasks(), links the order to its task.
        v[1].set(fmt("G%09lld", i + 1));
        // The employee id is stored in brackets: id 7 becomes "[7]".
        v[2].set(fmt("[%lld]", a.employee));
        v[3].set("1");
        v[4].setReal(a.estimate);
        v[5].set(at(p, a.day + 1, 9));
        v[6].set(at(p, a.day + 3, 18));
        if (started) {
            v[7].setReal(a.estimate);
            v[8].set(at(p, a.day + 1, 9));
        } else {
            v[7].null();
            v[8].null();
        }
        if (done)
            v[9].set(at(p, a.day + 3, 17));
        else
            v[9].null();
        v[10].set("Replace the worn part and test the machine.");
        v[11].set(at(p, a.day, 12));
        v[12].set("admin");
        v[13].set(at(p, a.day, 12));
        v[14].set("admin");
        v[15].set(qint64(1));
        // Subtracting the base gives back k, so the text equals the name that fillMasters() gave
        // this employee.
        v[16].set(fmt("Employee %lld", a.employee - p.empBase));
        sink.row(v);
    });
    sink.end();
}

void fillReports(Sink &sink, const Plan &p)
{
    const qint64 works = p.scale.workOrders;
    const qint64 reports = p.scale.reports;
    // Also protects the divisions by `works` below.
    if (works <= 0 || reports <= 0)
        return;
    sink.begin("TAS530", {"T530_001", "T530_002", "T530_003", "T530_004", "T530_005", "T530_006", "T530_007",
                          "T530_008", "T530_010", "T530_011", "T530_012", "T530_013", "T530_014", "T530_015"});
    std::vector<Val> v(14);
    qint64 r = 0;
    forEachWorkOrder(p, [&](qint64, const TaskAttrs &a, qint64 w) {
        // Shares the reports out by running totals, as taskAttrs() does with orders: 30,000
        // reports over 30,000 orders give one each.
        const int count = int(((w + 1) * reports) / works - (w * reports) / works);
        for (int k = 0; k < count; ++k) {
            const bool done = a.state == 3;
            // Uses r before the increment on the next line, so the first report hashes index 0 and
            // is numbered 1.
            const quint64 h = mix(quint64(r) * 13 + 5);
            v[0].set(fmt("R%09lld", ++r));
            v[1].set(fmt("W%09lld", w + 1));
            v[2].setReal(done ? 100.0 : 50.0);
            v[3].setReal(a.estimate);
            // Each further report of the same order starts a day later.
            v[4].set(at(p, a.day + 1 + k, 9));
            v[5].set(at(p, a.day + 2 + k, 17));
            v[6].set("1");
            v[7].set("Work done as planned.");
            if (done)
                v[8].set(qint64(3));
            else
                v[8].null();
            v[9].set(at(p, a.day + 2 + k, 18));
            v[10].set("admin");
            v[11].set(at(p, a.day + 2 + k, 18));
            v[12].set("admin");
            // About one report in four names a reason. The range is five per top category, the
            // same count that fillCategories() wrote above reasonBase.
            if (h % 4 == 0)
                v[13].set(fmt("[%lld]", p.reasonBase + 1 + qint64((h >> 8) % quint64(p.topCategories * 5))));
            else
                v[13].null();
            sink.row(v);
        }
    });
    sink.end();
}

void fillUsersAndAlerts(Sink &sink, const Plan &p, qint64 userBase, qint64 admin)
{
    std::vector<Val> v(5);
    sink.begin("SYS500A", {"S500A_001", "S500A_002", "S500A_004", "S500A_005", "S500A_006"});
    for (qint64 k = 1; k <= p.scale.users; ++k) {
        v[0].set(userBase + k);
        v[1].set(fmt("bench%04lld", k));
        v[2].set(qint64(0));
        v[3].set(qint64(1));
        v[4].set(qint64(0));
        sink.row(v);
    }
    sink.end();
    sink.syncIdentity("SYS500A", "S500A_001");

    // Sessions of users at work: refreshed during the last minutes.
    const QDateTime now = QDateTime::currentDateTime();
    v.resize(6);
    sink.begin("SYS500E", {"S500E_001", "S500E_002", "S500E_003", "S500E_004", "S500E_005", "S500E_006"});
    for (qint64 k = 1; k <= p.scale.users; ++k) {
        v[0].set(userBase + k);
        v[1].set(now.addSecs(-3600 - k).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
        // The sign applies before the remainder, giving 0 to -119: user 130 was last refreshed 10
        // seconds ago.
        v[2].set(now.addSecs(-k % 120).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
        v[3].set(fmt("10.0.%lld.1", k % 250));
        v[4].set(fmt("PC-%lld", k));
        v[5].set(qint64(0));
        sink.row(v);
    }
    sink.end();

    if (p.scale.definitions <= 0)
        return;
    // Read here because a query has to wait until no table is open between begin() and end().
    const qint64 defBase = sink.scalar("SELECT COALESCE(MAX(S910A_001),0) FROM SYS910A");
    v.resize(7);
    sink.begin("SYS910A", {"S910A_001", "S910A_002", "S910A_003", "S910A_004", "S910A_005", "S910A_006",
                           "S910A_007", "S910A_008"});
    v.resize(8);
    for (int k = 0; k < p.scale.definitions; ++k) {
        v[0].set(defBase + k + 1);
        v[1].set(fmt("Open tasks, group %lld", k));
        v[2].set("Tasks planned or under way");
        v[3].set("admin");
        v[4].set("TAS510");
        v[5].set("");
        v[6].set(alertTemplate().toStdString());
        // Each definition watches its own slice of the leaf categories.
        const size_t leaves = p.leaves.size();
        // Cuts the leaves into consecutive slices: 10 leaves over 4 definitions give positions
        // 0-1, 2-4, 5-6 and 7-9. With more definitions than leaves, lo + 1 keeps at least one leaf
        // in each slice, and slices then repeat.
        const size_t lo = leaves * size_t(k) / size_t(p.scale.definitions);
        const size_t hi = qMax(lo + 1, leaves * size_t(k + 1) / size_t(p.scale.definitions));
        v[7].set(alertCondition(p.leaves[lo], p.leaves[qMin(hi, leaves) - 1]).toStdString());
        sink.row(v);
    }
    sink.end();
    sink.syncIdentity("SYS910A", "S910A_001");
    sink.begin("SYS910B", {"S910B_001", "S910B_002", "S910B_003", "S910B_004", "S910B_005", "S910B_006",
                           "S910B_007"});
    v.resize(7);
    for (int k = 0; k < p.scale.definitions; ++k) {
        v[0].set(defBase + k + 1);
        // Each definition gets one row that ties it to the admin's user id.
        v[1].set(admin);
        v[2].set(qint64(0));
        v[3].set(qint64(0));
        v[4].set(qint64(0));
        v[5].set(qint64(0));
        v[6].set(qint64(2));
        sink.row(v);
    }
    sink.end();
}

// Posted receipts and issues of the stock items over the set's days, and the
// on-hand rows they add up to (kept in ten-thousandths, so exactly).
void fillStock(Sink &sink, const Plan &p)
{
    const Scale &s = p.scale;
    // Without items or ledger rows nothing is written, not even warehouses; the remainder by
    // stockItems below needs at least one item.
    if (s.ledgerRows <= 0 || s.stockItems <= 0)
        return;
    const int warehouses = 10, locations = 5;
    const qint64 whBase = sink.scalar("SELECT COALESCE(MAX(I100_001),0) FROM INV100");
    const qint64 locBase = sink.scalar("SELECT COALESCE(MAX(I110_001),0) FROM INV110");
    // Generated types are numbered from 101 at the lowest.
    const qint64 typeBase = qMax<qint64>(sink.scalar("SELECT COALESCE(MAX(I550_001),0) FROM INV550"), 100);
    // Read again instead of using prodBase, since fillMasters() has added products to this table
    // in the meantime.
    const qint64 itemBase = sink.scalar("SELECT COALESCE(MAX(I150_001),0) FROM INV150");
    std::vector<Val> v(4);
    sink.begin("INV100", {"I100_001", "I100_002", "I100_003"});
    v.resize(3);
    for (qint64 w = 1; w <= warehouses; ++w) {
        v[0].set(whBase + w);
        v[1].set(fmt("GW%02lld", whBase + w));
        v[2].set(fmt("Warehouse %lld", w));
        sink.row(v);
    }
    sink.end();
    sink.syncIdentity("INV100", "I100_001");
    sink.begin("INV110", {"I110_001", "I110_002", "I110_003", "I110_004"});
    v.resize(4);
    for (qint64 l = 1; l <= warehouses * locations; ++l) {
        v[0].set(locBase + l);
        // Five locations per warehouse: location 7 belongs to the second one, as (7 - 1) / 5 = 1.
        v[1].set(whBase + 1 + (l - 1) / locations);
        v[2].set(fmt("GL%03lld", l));
        v[3].set(fmt("Shelf %lld", l));
        sink.row(v);
    }
    sink.end();
    sink.syncIdentity("INV110", "I110_001");
    sink.begin("INV550", {"I550_001", "I550_002", "I550_003", "I550_004", "I550_005", "I550_010"});
    v.resize(6);
    // Type 1 is the receipt and type 2 the issue; the ledger below refers to them as typeBase + 1
    // and typeBase + 2.
    for (qint64 t = 1; t <= 2; ++t) {
        v[0].set(typeBase + t);
        v[1].set(t == 1 ? "GIN" : "GOUT");
        v[2].set(t == 1 ? "Generated receipt" : "Generated issue");
        v[3].set(t);
        v[4].set(qint64(0));
        v[5].set(qint64(0));
        sink.row(v);
    }
    sink.end();
    sink.syncIdentity("INV550", "I550_001");
    sink.begin("INV150", {"I150_001", "I150_002", "I150_003", "I150_004", "I150_005", "I150_032", "I150_047"});
    v.resize(7);
    for (qint64 k = 1; k <= s.stockItems; ++k) {
        v[0].set(itemBase + k);
        v[1].set(fmt("S%07lld", itemBase + k));
        v[2].set(fmt("Stock item %lld", k));
        v[3].set(fmt("Size %lld", k % 31));
        v[4].set(p.classBase + 1 + (k % 10));
        v[5].setReal(double(k % 50));
        v[6].set(k % 15);
        sink.row(v);
    }
    sink.end();
    sink.syncIdentity("INV150", "I150_001");

    // Places: a warehouse itself (location 0) or one of its locations.
    const int places = warehouses * (locations + 1);
    std::unordered_map<quint64, qint64> onHand;   // (place, item) -> ten-thousandths
    sink.begin("INV500", {"I500_002", "I500_003", "I500_004", "I500_005", "I500_006", "I500_007", "I500_008",
                          "I500_009", "I500_011", "I500_012", "I500_013"});
    v.resize(11);
    for (qint64 i = 0; i < s.ledgerRows; ++i) {
        const quint64 h = mix(quint64(i) * 13 + 5);
        const int day = int((i * qint64(p.days)) / s.ledgerRows);
        const int place = int(h % quint64(places));
        const qint64 item = qint64((h >> 12) % quint64(s.stockItems));
        // About four movements in ten are issues.
        const bool issue = (h >> 40) % 10 < 4;
        // Quantities are drawn as whole tenths, from 0.1 to 100.0, so that they can be summed as
        // integers.
        const qint64 tenths = qint64((h >> 44) % 1000) + 1;
        // Each warehouse takes six places in a row. Place 13 is warehouse index 2 with slot 1, so
        // its location is locBase + 2 * 5 + 1, the first shelf that was created for that
        // warehouse.
        const qint64 warehouse = whBase + 1 + place / (locations + 1);
        const int slot = place % (locations + 1);
        const qint64 location = slot == 0 ? 0 : locBase + (place / (locations + 1)) * locations + slot;
        v[0].set(fmt("GL%09lld", i + 1));
        v[1].set(typeBase + (issue ? 2 : 1));
        v[2].set(qint64(issue ? 2 : 1));
        v[3].set(at(p, day, 8 + int(h % 10)));
        v[4].set(qint64(1));
        v[5].set(warehouse);
        v[6].set(location);
        v[7].set(itemBase + 1 + item);
        v[8].setReal(double(tenths) / 10);
        // The same quantity with its sign: negative for an issue.
        v[9].setReal(double(issue ? -tenths : tenths) / 10);
        v[10].set("INV500");
        sink.row(v);
        // Item is below stockItems, so place * stockItems + item is unique per pair. The factor
        // 1000 turns tenths into ten-thousandths: 2.5 is 25 tenths and 25,000 units.
        onHand[quint64(place) * quint64(s.stockItems) + quint64(item)] += (issue ? -tenths : tenths) * 1000;
    }
    sink.end();
    sink.begin("INV501", {"I501_001", "I501_002", "I501_003", "I501_005"});
    v.resize(4);
    // Reverses the key by division and remainder, then maps the place just as the ledger loop did;
    // the two must stay in step. The map has no defined order, so neither have these rows.
    for (const auto &[key, units] : onHand) {
        const int place = int(key / quint64(s.stockItems));
        const qint64 item = qint64(key % quint64(s.stockItems));
        const int slot = place % (locations + 1);
        v[0].set(whBase + 1 + place / (locations + 1));
        v[1].set(slot == 0 ? qint64(0) : locBase + (place / (locations + 1)) * locations + slot);
        v[2].set(itemBase + 1 + item);
        v[3].setReal(double(units) / 10000);
        sink.row(v);
    }
    sink.end();
}

// --- service ---------------------------------------------------------------------------

void fillServiceCategories(Sink &sink, Plan &p)
{
    const int total = p.scale.serviceCategories;
    // Two top categories at least: the last one holds the complaints, so the
    // call tracking has calls too at the smallest scale.
    const int l1 = qMax(2, total / 65), l2 = l1 * 4, l3 = l2 * 3;
    // 65 categories give 2, 8, 24 and 31. As with the tasks, at least one leaf is guaranteed.
    const int l4 = qMax(1, total - l1 - l2 - l3);
    sink.begin("SER100", {"S100_001", "S100_002", "S100_003", "S100_004", "S100_005", "S100_006"});
    std::vector<Val> v(6);
    qint64 id = p.serCatBase;
    const int counts[] = {l1, l2, l3, l4};
    qint64 parentStart = 0;
    int parentCount = 0;
    std::vector<bool> complaint;   // by id - serCatBase - 1
    for (int level = 0; level < 4; ++level) {
        const qint64 levelStart = id + 1;
        for (int k = 0; k < counts[level]; ++k) {
            ++id;
            const qint64 parent = level == 0 ? 0 : parentStart + k % parentCount;
            // The last top category holds the complaints.
            const bool isComplaint = level == 0 ? k == l1 - 1 : complaint[size_t(parent - p.serCatBase - 1)];
            // Pushed in id order, so a child finds its parent's flag at parent - serCatBase - 1.
            // Parents come first, and the flag passes down to each leaf below the last top
            // category.
            complaint.push_back(isComplaint);
            v[0].set(id);
            v[1].set(fmt(level == 0 ? "Service area %lld" : level == 1 ? "Call group %lld"
                                   : level == 2 ? "Call topic %lld" : "Call kind %lld",
                         k + 1));
            v[2].set(parent);
            v[3].set(qint64(level == 3 ? 1 : 0));
            v[4].set(qint64(isComplaint ? 1 : 0));
            v[5].set(qint64(50));
            sink.row(v);
            if (level == 3) {
                // The two vectors run in parallel; callAttrs() reads both with one index.
                p.serLeaves.push_back(id);
                p.serComplaint.push_back(isComplaint);
            }
        }
        parentStart = levelStart;
        parentCount = counts[level];
    }
    sink.end();
    sink.syncIdentity("SER100", "S100_001");
}

// The finished state of generated sets (the default states' code "12").
constexpr qint64 kFinishedCallState = 12;

// What a call shares with the documents and tasks made from it; callAttrs() rebuilds it from the
// index.
struct CallAttrs
{
    int day = 0;
    qint64 state = 1;
    int finishDay = -1;   // -1: not finished
    qint64 category = 0;
    bool complaint = false;
    qint64 customer = 0;
    qint64 employee = 0;
    qint64 product = 0;
};

// Zero makes fillAccountSet() skip the service data altogether, so callAttrs() never divides by
// it.
qint64 callCount(const Plan &p)
{
    return qint64(p.scale.callsPerYear) * p.scale.callYears;
}

CallAttrs callAttrs(const Plan &p, qint64 i)
{
    const Scale &s = p.scale;
    CallAttrs a;
    const quint64 h = mix(quint64(i) * 13 + 5);
    const quint64 g = mix(h);
    // Calls cover only the last callYears years of the span, or all of it if it is shorter.
    const int callDays = qMin(p.days, s.callYears * 365);
    // Evenly spread and in date order: of 4,000 calls over 730 days, number 2,000 falls 365 days
    // after the first.
    a.day = p.days - callDays + int((i * qint64(callDays)) / callCount(p));
    const size_t leaf = size_t((h >> 8) % p.serLeaves.size());
    a.category = p.serLeaves[leaf];
    a.complaint = p.serComplaint[leaf];
    a.customer = p.custBase + 1 + qint64((h >> 20) % quint64(s.customers));
    a.employee = p.empBase + 1 + qint64((g >> 4) % quint64(s.employees));
    a.product = (g >> 24) % 10 < 8 ? p.prodBase + 1 + qint64((g >> 28) % quint64(s.products)) : 0;
    // Older calls are mostly finished, some days after they came in.
    const bool recent = a.day >= p.days - 30;
    // About 80 in 100 calls older than the last 30 days are finished, 0 to 20 days after they came
    // in. Such a call dates from day days - 31 at the latest, so its finish stays inside the span.
    if (!recent && h % 100 < 80) {
        a.state = kFinishedCallState;
        a.finishDay = a.day + int((g >> 36) % 21);
    } else {
        // The remaining calls take one of the states 1 to 6.
        a.state = qint64(h % 6) + 1;
    }
    return a;
}

void fillCalls(Sink &sink, const Plan &p)
{
    sink.begin("SER500", {"S500_001", "S500_002", "S500_003", "S500_004", "S500_005", "S500_006", "S500_007",
                          "S500_008", "S500_009", "S500_010", "S500_011", "S500_014", "S500_015", "S500_017",
                          "S500_018", "S500_019", "S500_020", "S500_025", "S500_026", "S500_027", "S500_033",
                          "S500_034", "S500_035"});
    std::vector<Val> v(23);
    for (qint64 i = 0; i < callCount(p); ++i) {
        const CallAttrs a = callAttrs(p, i);
        const quint64 h = mix(quint64(i) * 17 + 3);
        // From 480 to 1079, so calls come in between 08:00 and 17:59.
        const int minutes = 8 * 60 + int(h % 600);
        v[0].set(fmt("V%09lld", i + 1));
        v[1].set(fmt("Call about machine %lld", qint64(h % 9973)));
        v[2].set(a.state);
        v[3].set(a.category);
        v[4].set(qint64((h >> 10) % 5) * 10 + 10);
        v[5].set(qint64((h >> 14) % 4));
        v[6].set(at(p, a.day, minutes / 60, minutes % 60));
        v[7].set(qint64(minutes));
        // Yields 0.00 to 29.99.
        v[8].setReal(double((h >> 18) % 3000) / 100.0);   // minutes with two decimals
        v[9].set(a.employee);
        v[10].set(fmt("Caller %lld", qint64((h >> 30) % 5000)));
        v[11].set(fmt("021-6666%04lld", qint64((h >> 40) % 10000)));
        v[12].set(qint64(0));
        v[13].set(a.customer);
        if (a.product) {
            v[14].set(a.product);
            // Built from the customer and the product's last digit, so calls that agree in both
            // repeat the same number.
            v[15].set(fmt("SN%08lld", a.customer * 10 + a.product % 10));
        } else {
            v[14].null();
            v[15].null();
        }
        v[16].set(qint64(0));
        // Both dates are set for finished calls only and are null for the others.
        if (a.finishDay >= 0) {
            v[17].set(at(p, a.day + 1, 9));
            v[18].set(at(p, a.finishDay, 17));
        } else {
            v[17].null();
            v[18].null();
        }
        v[19].set(qint64(0));
        v[20].set("The customer describes the fault and asks for a visit.");
        v[21].set(at(p, a.day, minutes / 60, minutes % 60));
        v[22].set("admin");
        sink.row(v);
    }
    sink.end();
}

// Documents of every tenth call: a progress report; of every tenth
// complaint an investigation and a solution with two dispatch lines and a
// penalty line; of every fiftieth call a task raised from it.
void fillCallDocuments(Sink &sink, const Plan &p)
{
    const qint64 calls = callCount(p);
    // Visits every step-th call from index 0 and rebuilds its attributes, so the documents agree
    // with the row in SER500.
    const auto each = [&](int step, const std::function<void(qint64, const CallAttrs &)> &f) {
        for (qint64 i = 0; i < calls; i += step)
            f(i, callAttrs(p, i));
    };
    sink.begin("SER530", {"S530_001", "S530_002", "S530_003", "S530_004", "S530_005", "S530_006", "S530_007", "S530_008"});
    std::vector<Val> v(8);
    each(10, [&](qint64 i, const CallAttrs &a) {
        v[0].set(fmt("VR%09lld", i + 1));
        // The call's number, formatted as in fillCalls(), links the document to it.
        v[1].set(fmt("V%09lld", i + 1));
        v[2].set("Engineer");
        v[3].set(at(p, a.finishDay >= 0 ? a.finishDay : a.day + 1, 16));
        v[4].set("Visited the customer and checked the machine.");
        v[5].set(a.state);
        v[6].set(at(p, a.day + 1, 16));
        v[7].set("admin");
        sink.row(v);
    });
    sink.end();

    std::vector<qint64> complaints;
    // `seen` advances only for complaints, because && skips its right side otherwise. The indexes
    // are kept, so the investigation, solution, dispatch and penalty rows all concern the same
    // calls.
    for (qint64 i = 0, seen = 0; i < calls; ++i)
        if (callAttrs(p, i).complaint && seen++ % 10 == 0)
            complaints.push_back(i);
    sink.begin("SER510", {"S510_001", "S510_002", "S510_003", "S510_004", "S510_005", "S510_009", "S510_010", "S510_011"});
    for (qint64 i : complaints) {
        const CallAttrs a = callAttrs(p, i);
        v[0].set(fmt("VI%09lld", i + 1));
        v[1].set(fmt("V%09lld", i + 1));
        v[2].set(at(p, a.day + 1, 10));
        v[3].set(a.employee);
        v[4].set("Operator");
        v[5].set("The fault was caused by wear.");
        v[6].set(at(p, a.day + 1, 10));
        v[7].set("admin");
        sink.row(v);
    }
    sink.end();
    sink.begin("SER520", {"S520_001", "S520_002", "S520_003", "S520_004", "S520_005", "S520_011", "S520_012", "S520_013"});
    for (qint64 i : complaints) {
        const CallAttrs a = callAttrs(p, i);
        // The dispatch and penalty rows below build this same number from the call's index to
        // refer to their solution.
        v[0].set(fmt("VS%09lld", i + 1));
        v[1].set(fmt("V%09lld", i + 1));
        v[2].set(qint64(1));
        v[3].set(at(p, a.day + 2, 10));
        v[4].set("admin");
        v[5].set("Replace the worn part and check the machine again.");
        v[6].set(at(p, a.day + 2, 10));
        v[7].set("admin");
        sink.row(v);
    }
    sink.end();
    sink.begin("SER521", {"S521_001", "S521_002", "S521_004", "S521_005", "S521_006", "S521_007", "S521_008"});
    v.resize(7);
    for (qint64 i : complaints) {
        const CallAttrs a = callAttrs(p, i);
        for (int line = 1; line <= 2; ++line) {
            v[0].set(fmt("VS%09lld", i + 1));
            v[1].set(qint64(line));
            v[2].set("Engineer");
            v[3].setReal(2.5);
            v[4].set(qint64(0));
            v[5].set(at(p, a.day + 3, 9));
            v[6].set(at(p, a.day + 3, 17));
            sink.row(v);
        }
    }
    sink.end();
    sink.begin("SER522", {"S522_001", "S522_002", "S522_003", "S522_004", "S522_005"});
    v.resize(5);
    for (qint64 i : complaints) {
        const CallAttrs a = callAttrs(p, i);
        v[0].set(fmt("VS%09lld", i + 1));
        v[1].set(qint64(1));
        v[2].set(at(p, a.day + 5, 9));
        v[3].set(a.employee);
        v[4].setReal(100.0);
        sink.row(v);
    }
    sink.end();

    // Tasks raised from calls (source type 1), in the task tree's leaves.
    sink.begin("TAS510", {"T510_001", "T510_002", "T510_003", "T510_004", "T510_005", "T510_006", "T510_008",
                          "T510_009", "T510_011", "T510_012", "T510_016", "T510_017", "T510_024"});
    v.resize(13);
    each(50, [&](qint64 i, const CallAttrs &a) {
        // The index advances in steps of 50, so the numbers are 1, 2, 3 and so on. The prefix "GS"
        // keeps them apart from the "G" numbers of fillTasks().
        v[0].set(fmt("GS%08lld", i / 50 + 1));
        v[1].set("Repair on site");
        v[2].set(qint64(a.finishDay >= 0 ? 3 : 1));
        v[3].set(p.leaves[size_t(i % qint64(p.leaves.size()))]);
        v[4].set(qint64(10));
        v[5].set(at(p, a.day, 12));
        v[6].set(qint64(1));
        v[7].set(fmt("V%09lld", i + 1));
        v[8].set("1");
        v[9].setReal(4);
        v[10].set(a.customer);
        // A call without a product falls back to the first generated one.
        v[11].set(a.product ? a.product : p.prodBase + 1);
        v[12].set(a.employee);
        sink.row(v);
    });
    sink.end();
}

} // namespace

// Starts from the defaults of Scale, which are the full set, and adjusts them by name; an unknown
// name gives no scale.
std::optional<Scale> scaleByName(const QString &name)
{
    Scale s;
    s.name = name;
    if (name == QLatin1String("full"))
        return s;
    // Twice the full set over the same years: every month holds twice the
    // tasks, every master list twice the rows.
    if (name == QLatin1String("double")) {
        // Definitions, special price rules and the spans in years and days are not doubled.
        s.tasks *= 2;
        s.categories *= 2;
        s.customers *= 2;
        s.employees *= 2;
        s.products *= 2;
        s.workOrders *= 2;
        s.reports *= 2;
        s.users *= 2;
        s.stockItems *= 2;
        s.ledgerRows *= 2;
        s.callsPerYear *= 2;
        s.serviceCategories *= 2;
        s.orderLines *= 2;
        s.quotationLines *= 2;
        return s;
    }
    if (name == QLatin1String("small")) {
        s.years = 2;
        s.tasks = 20'000;
        s.categories = 200;
        s.customers = 200;
        s.employees = 50;
        s.products = 100;
        s.workOrders = 30'000;
        s.reports = 30'000;
        s.users = 20;
        s.stockItems = 500;
        s.ledgerRows = 20'000;
        s.callsPerYear = 2'000;
        s.callYears = 2;
        // The lowest total at which all levels of fillServiceCategories() fit without exceeding it
        // by much: 2 + 8 + 24 + 31.
        s.serviceCategories = 65;
        s.orderLines = 10'000;
        s.quotationLines = 10'000;
        return s;
    }
    if (name == QLatin1String("alerts") || name == QLatin1String("alerts-double")) {
        const int times = name == QLatin1String("alerts") ? 1 : 2;
        // With no years the span is the 30 recent days, so every task is in state 1 or 2, the two
        // states that alertCondition() selects.
        s.years = 0;
        s.recentDays = 30;
        s.tasks = 10'000 * times;
        s.categories = 100 * times;
        s.customers = 50 * times;
        s.employees = 20 * times;
        s.products = 50 * times;
        s.workOrders = 0;
        s.reports = 0;
        s.users = 20 * times;
        s.stockItems = 0;
        s.ledgerRows = 0;
        // Zero calls also leave out service categories, call documents and the tasks raised from
        // calls.
        s.callsPerYear = 0;
        s.orderLines = 0;
        s.quotationLines = 0;
        return s;
    }
    return std::nullopt;
}

// Both ends of the category range are included, and it works on ids, so the categories meant must
// be numbered consecutively.
QString alertCondition(qint64 firstCategory, qint64 lastCategory)
{
    return QStringLiteral("[TAS510.T510_003] in (1,2) and [TAS510.T510_004] between %1 and %2")
        .arg(firstCategory)
        .arg(lastCategory);
}

QString alertTemplate()
{
    return QStringLiteral("[TAS510.T510_001] [TAS510.T510_002]");
}

// Looks for task numbers of the generated form "G" and nine digits. fillAccountSet() applies the
// same test before it writes, so the two have to agree with the format in fillTasks().
bool isFilled(const ck::AccountSetEntry &entry, const QString &homeFolder)
{
    auto sink = openSink(entry, homeFolder);
    return sink->scalar("SELECT COUNT(*) FROM TAS510 WHERE T510_001 >= 'G000000001' AND T510_001 <= 'G999999999'") > 0;
}

// Special price rules of every kind over the generated masters, valid over
// the whole span (one in five only in its first year): rate or price by
// quantity for one to three products or a product class, some for one
// customer; every tenth a total-amount rule over customers, every fiftieth
// order-level; one to three breaks each.
void fillSpecialRules(Sink &sink, const Plan &p)
{
    const Scale &s = p.scale;
    if (s.specialRules <= 0 || s.customers <= 0 || s.products <= 0)
        return;
    const qint64 base = sink.scalar("SELECT COALESCE(MAX(O140A_001),0) FROM ORD140A");
    // New rules are ranked after the existing ones: rule r gets the highest value so far plus r.
    const qint64 firstPriority = sink.scalar("SELECT COALESCE(MAX(O140A_009),0) FROM ORD140A");
    const int lastDay = p.days - 1;
    sink.begin("ORD140A", {"O140A_001", "O140A_002", "O140A_003", "O140A_004", "O140A_005", "O140A_006", "O140A_008",
                           "O140A_009", "O140A_013", "O140A_019", "O140A_020", "O140A_021", "O140A_022"});
    std::vector<Val> v(13);
    // Remembers what the first pass decided, since members and breaks go to two further tables
    // that can only be opened after this one is closed.
    struct Range
    {
        qint64 id;
        int dimension;
        bool same;
        std::vector<qint64> members;
        int breaks;
    };
    std::vector<Range> ranges;
    for (qint64 r = 1; r <= s.specialRules; ++r) {
        const quint64 h = mix(quint64(r) * 13 + 5);
        // Order-level rules are total rules as well: r = 10 is a total over customers, r = 50 is
        // order-level.
        const bool order = r % 50 == 0, total = order || r % 10 == 0;
        const int type = total ? 2 + int(h % 2) : int(h % 4);
        // Starts without a dimension or members; `same` is off for about one rule in four, and
        // breaks range from 1 to 3.
        Range range{base + r, -1, h % 4 != 1, {}, 1 + int((h >> 8) % 3)};
        // About a third of the rules that are not totals are limited to one customer.
        const qint64 customer = !total && (h >> 12) % 3 == 0 ? p.custBase + 1 + qint64((h >> 16) % quint64(s.customers)) : 0;
        if (total && !order) {
            range.dimension = 2;
            range.members.push_back(p.custBase + 1 + qint64((h >> 16) % quint64(s.customers)));
        } else if (!total && (h >> 20) % 5 == 0) {
            range.dimension = 1;
            range.members.push_back(p.classBase + 1 + qint64((h >> 24) % 10));
        } else if (!total) {
            range.dimension = 0;
            // One to three products, each drawn from different bits of the hash.
            for (int m = 0; m < 1 + int((h >> 28) % 3); ++m)
                range.members.push_back(p.prodBase + 1 + qint64((h >> (32 + 4 * m)) % quint64(s.products)));
        }
        // Without members nobody could own separate breaks, so they are shared.
        if (range.members.empty())
            range.same = true;
        v[0].set(range.id);
        v[1].set(fmt("SP%07lld", range.id));
        v[2].set(fmt("Special price %lld", r));
        v[3].set(qint64(type));
        v[4].set(p.day(0) + " 00:00:00");
        // Every fifth rule ends on the span's 365th day, or on its last day if the span is
        // shorter.
        v[5].set(p.day(r % 5 == 0 ? std::min(364, lastDay) : lastDay) + " 00:00:00");
        v[6].set(qint64(total));
        v[7].set(firstPriority + r);
        if (customer)
            v[8].set(customer);
        else
            v[8].null();
        v[9].set(qint64(range.same));
        v[10].set(qint64(range.dimension));
        v[11].set(qint64(total ? int((h >> 40) % 5) : -1));
        v[12].set(qint64(order));
        sink.row(v);
        ranges.push_back(std::move(range));
    }
    sink.end();
    sink.syncIdentity("ORD140A", "O140A_001");

    sink.begin("ORD140B", {"O140B_001", "O140B_002", "O140B_003"});
    v.resize(3);
    for (const Range &r : ranges)
        for (const qint64 m : r.members) {
            v[0].set(r.id);
            v[1].set(qint64(r.dimension));
            v[2].set(m);
            sink.row(v);
        }
    sink.end();

    sink.begin("ORD140C", {"O140C_001", "O140C_002", "O140C_003", "O140C_004"});
    v.resize(4);
    for (const Range &r : ranges) {
        // Shared breaks, or the same steps for each member.
        const std::vector<qint64> owners = r.same || r.members.empty() ? std::vector<qint64>{0} : r.members;
        // The same product may have been drawn twice for one rule; its breaks are written once.
        // Owner 0 holds the shared breaks.
        std::vector<qint64> seen;
        for (const qint64 owner : owners) {
            if (std::find(seen.begin(), seen.end(), owner) != seen.end())
                continue;
            seen.push_back(owner);
            for (int b = 0; b < r.breaks; ++b) {
                v[0].set(r.id);
                v[1].set(owner);
                // The first break starts at 1. The next start at 10 and 20 for products and
                // classes, and at 1000 and 2000 for customer and order-level rules, which are
                // measured in amounts.
                v[2].setReal(b == 0 ? 1.0 : 10.0 * b * (r.dimension == 2 || r.dimension < 0 ? 100 : 1));
                v[3].setReal(5.0 + b);
                sink.row(v);
            }
        }
    }
    sink.end();
}

// Refuses a set that already holds generated tasks, reads the bases, and then writes everything in
// one transaction. An exception leaves finish() uncalled, and the sink's destructor closes the
// connection with the transaction uncommitted.
FillReport fillAccountSet(const ck::AccountSetEntry &entry, const QString &homeFolder, const Scale &scale, QDate until,
                          const std::function<void(const QString &)> &progress)
{
    QElapsedTimer timer;
    timer.start();
    auto sink = openSink(entry, homeFolder);
    if (sink->scalar("SELECT COUNT(*) FROM TAS510 WHERE T510_001 >= 'G000000001' AND T510_001 <= 'G999999999'") > 0)
        throw std::runtime_error("the account set holds generated tasks already");
    Plan p;
    p.scale = scale;
    p.until = until.isValid() ? until : QDate::currentDate();
    // Two years ending on 31 December begin on 1 January, hence the extra day. Without years the
    // span is the last recentDays days, `until` included.
    p.first = scale.years > 0 ? p.until.addYears(-scale.years).addDays(1) : p.until.addDays(-scale.recentDays + 1);
    p.days = int(p.first.daysTo(p.until)) + 1;
    // The 60 extra days serve due dates and finish dates that lie after the span.
    for (QDate d = p.first; d <= p.until.addDays(60); d = d.addDays(1))
        p.dayText.push_back(d.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    // The bases are read before any row is written; reading them later would count generated rows
    // as existing ones.
    p.catBase = sink->scalar("SELECT COALESCE(MAX(T100_001),0) FROM TAS100");
    p.reasonBase = sink->scalar("SELECT COALESCE(MAX(T110_001),0) FROM TAS110");
    p.custBase = sink->scalar("SELECT COALESCE(MAX(O150_001),0) FROM ORD150");
    p.empBase = sink->scalar("SELECT COALESCE(MAX(H150_001),0) FROM HRM150");
    p.classBase = sink->scalar("SELECT COALESCE(MAX(I120_001),0) FROM INV120");
    p.prodBase = sink->scalar("SELECT COALESCE(MAX(I150_001),0) FROM INV150");
    p.serCatBase = sink->scalar("SELECT COALESCE(MAX(S100_001),0) FROM SER100");
    const qint64 userBase = sink->scalar("SELECT COALESCE(MAX(S500A_001),0) FROM SYS500A");
    // 0 means that no user is called admin; then the lowest user id is taken, or 1 if there are no
    // users.
    qint64 admin = sink->scalar("SELECT COALESCE(MIN(S500A_001),0) FROM SYS500A WHERE S500A_002='admin'");
    if (!admin)
        admin = sink->scalar("SELECT COALESCE(MIN(S500A_001),1) FROM SYS500A");

    // Reports the seconds since the fill began, not those of the single step; the callback may be
    // empty.
    const auto say = [&](const QString &what) {
        if (progress)
            progress(QStringLiteral("%1 (%2 s)").arg(what).arg(timer.elapsed() / 1000.0, 0, 'f', 1));
    };
    sink->start();
    // Has to come first: tasks, alerts and the tasks raised from calls pick from the leaves it
    // collects.
    fillCategories(*sink, p);
    say(QStringLiteral("categories and reasons"));
    // Must precede the price rules, tasks, calls, stock and sales, which refer to these ids by
    // arithmetic.
    fillMasters(*sink, p);
    say(QStringLiteral("customers, employees, products"));
    fillSpecialRules(*sink, p);
    say(QStringLiteral("%1 special price rules").arg(scale.specialRules));
    fillTasks(*sink, p);
    say(QStringLiteral("%1 tasks").arg(scale.tasks));
    fillWorkOrders(*sink, p);
    say(QStringLiteral("%1 work orders").arg(scale.workOrders));
    fillReports(*sink, p);
    say(QStringLiteral("%1 progress reports").arg(scale.reports));
    if (callCount(p) > 0) {
        fillServiceCategories(*sink, p);
        fillCalls(*sink, p);
        say(QStringLiteral("%1 service calls").arg(callCount(p)));
        fillCallDocuments(*sink, p);
        say(QStringLiteral("documents and tasks of the calls"));
    }
    fillUsersAndAlerts(*sink, p, userBase, admin);
    say(QStringLiteral("users, sessions, alert definitions"));
    // Adds its items behind the products already written, so it must not run before fillMasters().
    fillStock(*sink, p);
    say(QStringLiteral("%1 stock ledger rows").arg(scale.ledgerRows));
    const qint64 salesRows = fillSales(*sink, {p.until.year() - 1, p.custBase, scale.customers, p.empBase, scale.employees,
                                               p.prodBase, scale.products, scale.orderLines, scale.quotationLines});
    say(QStringLiteral("%1 order and %2 quotation lines").arg(scale.orderLines).arg(scale.quotationLines));
    sink->finish();
    say(QStringLiteral("committed and analysed"));

    FillReport report;
    // Worked out from the scale, not counted in the database. Users and definitions count twice
    // because each also has a row in a second table.
    report.rows = qint64(scale.categories) + scale.customers + scale.employees + scale.products + scale.tasks +
                  scale.workOrders + scale.reports + 2 * scale.users + 2 * scale.definitions + scale.stockItems +
                  scale.ledgerRows + scale.specialRules + qint64(scale.callsPerYear) * scale.callYears + salesRows;
    report.seconds = timer.elapsed() / 1000.0;
    return report;
}

ck::AccountSetEntry createAccountSet(const QString &homeFolder, const QString &name, ck::DbKind kind,
                                     const QString &pgHost, const QString &pgUser, const QString &pgPassword,
                                     const QString &databaseName)
{
    // The folder must exist before the catalogue inside it can be opened.
    QDir().mkpath(homeFolder);
    ck::Connection catalogue;
    ck::openCatalogue(catalogue, homeFolder);
    ck::NewAccountSet in;
    in.name = name;
    in.company = QStringLiteral("Benchmark Trading Co., Ltd.");
    in.date = QDate(QDate::currentDate().year() - 10, 1, 1);
    in.kind = kind;
    in.host = pgHost;
    in.user = pgUser;
    in.password = pgPassword;
    in.databaseName = databaseName;
    in.adminName = QStringLiteral("admin");
    in.adminPassword = QString::fromLatin1(kAdminPassword);
    const QList<ck::TemplateCurrency> currencies = ck::catalogueCurrencies(catalogue);
    for (const ck::TemplateCurrency &c : currencies) {
        // The first currency is a provisional choice that a base currency replaces whenever one
        // follows; a currency without a name uses its code.
        if (c.base || in.currencyCode.isEmpty()) {
            in.currencyCode = c.code;
            in.currencyName = c.name.isEmpty() ? c.code : c.name;
            in.currencySymbol = c.symbol;
        }
    }
    // Reached when the catalogue offers no currency.
    if (in.currencyCode.isEmpty()) {
        in.currencyCode = QStringLiteral("CNY");
        in.currencyName = QStringLiteral("Renminbi");
        in.currencySymbol = QStringLiteral("¥");
    }
    const ck::CreatedAccountSet created = ck::CreateAccountSet(catalogue, homeFolder, in);
    // The entry is read back by the number the creation returned, so the caller gets what the
    // catalogue lists.
    const std::optional<ck::AccountSetEntry> entry = ck::findAccountSet(catalogue, created.number);
    catalogue.close();
    if (!entry)
        throw std::runtime_error("the new account set is not listed");
    return *entry;
}

} // namespace bench
