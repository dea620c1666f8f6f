/*
 * Opens generated account sets for the benchmarks, times the program's work against plain sqlite3
 * or libpq reads, and collects the verdicts in a table. A benchmark finds its set with largeSet,
 * opens it once for the program and once for the baseline, and passes both pieces of work to
 * timeAgainstBaseline, which leaves averages and their ratio in the counters. From these it adds a
 * result line to a tab-separated file that printTable later lays out. Settings come from one
 * shared context, which has to be filled before sets are looked up. Event loop gaps and memory are
 * measured here as well.
 */
#include "BenchCommon.h"

#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/core/Session.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace bench {

Context &context()
{
    // Made at the first call and shared by the whole process; callers get a reference, so a
    // setting changed through it is seen by all later readers.
    static Context c;
    return c;
}

// --- the table of results -----------------------------------------------------------

namespace {

// addResult fills this by position, so the order of the fields matters.
struct Line
{
    QString scale, caseName, target, figure, ratio;
    bool pass = false;
};
std::vector<Line> &lines()
{
    static std::vector<Line> l;
    return l;
}

} // namespace

// Keeps the line in memory and, when a table file is set, also appends it there. The scale comes
// from the context at the time of the call.
void addResult(const QString &caseName, const QString &target, const QString &figure, const QString &ratio, bool pass)
{
    const Line line{context().scale, caseName, target, figure, ratio, pass};
    lines().push_back(line);
    if (context().tableFile.isEmpty())
        return;
    // Opened for appending and closed again for each result, so lines from earlier runs stay and a
    // later crash loses none already written.
    QFile f(context().tableFile);
    if (f.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&f);
        // Six cells separated by tabs. printTable skips lines with any other number of cells, so
        // no text given here may contain a tab or a line break.
        out << line.scale << '\t' << line.caseName << '\t' << line.target << '\t' << line.figure << '\t' << line.ratio
            << '\t' << (line.pass ? "pass" : "FAIL") << '\n';
    }
}

QString ms(double milliseconds)
{
    // From 100 on whole milliseconds, below that one decimal: 123.4 gives "123 ms" and 12.34 gives
    // "12.3 ms".
    return milliseconds >= 100 ? QStringLiteral("%1 ms").arg(qRound(milliseconds))
                               : QStringLiteral("%1 ms").arg(milliseconds, 0, 'f', 1);
}

QString times(double ratio)
{
    return QStringLiteral("%1x").arg(ratio, 0, 'f', 2);
}

// Returns true when the file could be read and no result line in it says anything but "pass", so
// the caller can use it as the overall verdict.
bool printTable(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "no results in %s\n", qPrintable(file));
        return false;
    }
    // The headings are the first row, so they count in the column widths like any result.
    std::vector<QStringList> rows{{QStringLiteral("scale"), QStringLiteral("case"), QStringLiteral("target"),
                                   QStringLiteral("figure"), QStringLiteral("ratio"), QStringLiteral("result")}};
    bool allPass = true;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(QLatin1Char('\t'));
        // This also guarantees the six cells that the loops below read without a check.
        if (cells.size() != 6)
            continue;
        rows.push_back(cells);
        allPass = allPass && cells.at(5) == QLatin1String("pass");
    }
    std::vector<qsizetype> width(6, 0);
    for (const QStringList &r : rows)
        for (int c = 0; c < 6; ++c)
            width[size_t(c)] = std::max(width[size_t(c)], r.at(c).size());
    const auto print = [&](const QStringList &r) {
        QString line = QStringLiteral("|");
        for (int c = 0; c < 6; ++c)
            line += QLatin1Char(' ') + r.at(c).leftJustified(width[size_t(c)]) + QStringLiteral(" |");
        std::printf("%s\n", line.toUtf8().constData());
    };
    print(rows.front());
    QString rule = QStringLiteral("|");
    // Two more dashes than the width cover the blanks on both sides of a cell: a column 4 wide
    // gets 6.
    for (qsizetype w : width)
        rule += QString(w + 2, QLatin1Char('-')) + QLatin1Char('|');
    std::printf("%s\n", rule.toUtf8().constData());
    for (size_t i = 1; i < rows.size(); ++i)
        print(rows[i]);
    return allPass;
}

// --- engines ------------------------------------------------------------------------

const char *engineName(Engine engine)
{
    switch (engine) {
    case Engine::Sqlite:
        return "sqlite";
    case Engine::Postgres:
        return "postgres";
    case Engine::PostgresDelayed:
        return "postgres+2ms";
    }
    return "";
}

// Looks a set up by name in the catalogue of one home directory and returns the first match, or
// nothing.
std::optional<ck::AccountSetEntry> findSet(const QString &home, const QString &name)
{
    // Checked before opening, so a home without a catalogue counts as having no such set.
    if (!QFile::exists(ck::cataloguePath(home)))
        return std::nullopt;
    ck::Connection catalogue;
    ck::openCatalogue(catalogue, home);
    for (const ck::AccountSetEntry &e : ck::listAccountSets(catalogue))
        if (e.name == name)
            return e;
    return std::nullopt;
}

// Finds the generated set for an engine; nothing means that it was not generated. Both PostgreSQL
// engines use the same set, and the delayed one reaches it through a proxy.
std::optional<LargeSet> largeSet(Engine engine)
{
    const Context &c = context();
    const std::optional<ck::AccountSetEntry> entry =
        findSet(c.largeHome(), engine == Engine::Sqlite ? c.largeName : c.largePgName);
    if (!entry)
        return std::nullopt;
    LargeSet set;
    set.entry = *entry;
    if (engine == Engine::PostgresDelayed) {
        QString host = entry->host;
        int port = 5432;
        // Splits "db:5433" into host "db" and port 5433; without a colon the port stays 5432.
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
            port = host.mid(colon + 1).toInt();
            host = host.left(colon);
        }
        // The copied entry now points at the proxy on this machine, for program and baseline
        // alike. The returned set owns the proxy, so it has to be kept as long as any connection
        // made from its entry.
        set.proxy = std::make_unique<DelayProxy>(host, port, kOneWayDelay);
        set.entry.host = QStringLiteral("127.0.0.1:%1").arg(set.proxy->port());
    }
    return set;
}

std::unique_ptr<Session> openSession(const ck::AccountSetEntry &entry, const QString &home)
{
    // The session is one shared object, so opening another set overwrites these fields for
    // everyone. They are set before the data module is created and connected.
    ck::Session &s = ck::session();
    s.AUserID = 1;
    s.AUserName = QStringLiteral("admin");
    s.ASuper = true;
    s.ADatabase = int(entry.kind);
    s.ASystemPath = home + QLatin1Char('/');
    s.AFileName = entry.path;
    auto session = std::make_unique<Session>();
    session->dm = std::make_unique<ck::TSYSDM>();
    ck::connectAccountSet(session->dm->ADOC, entry, home);
    // As the login does: a cached set made before the latest table
    // definitions gets their new columns and indexes.
    ck::upgradeAccountSet(session->dm->ADOC);
    return session;
}

// Takes the latest T510_006 as a date. The value may arrive as a date-time or as text; of a text
// the first 19 characters count, which drops fractions of a second. An empty table gives an
// invalid date.
QDate lastTaskDay(ck::Connection &db)
{
    const QVariant last = db.value(QStringLiteral("select max(T510_006) from TAS510"));
    return (last.typeId() == QMetaType::QDateTime
                ? last.toDateTime()
                : QDateTime::fromString(last.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        .date();
}

PGconn *pgConnect(const ck::AccountSetEntry &e)
{
    QString host = e.host, port = QStringLiteral("5432");
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        port = host.mid(colon + 1);
        host = host.left(colon);
    }
    // Named variables, because the value list below points into them until the connection has been
    // made.
    const QByteArray hb = host.toUtf8(), pb = port.toUtf8(), db = e.path.toUtf8(), ub = e.user.toUtf8(),
                     wb = e.password.toUtf8();
    // The session as the program sets it up: no JIT (it would cost the
    // baseline, not the program, a second of compiling).
    const char *keys[] = {"host", "port", "dbname", "user", "password", "options", nullptr};
    const char *vals[] = {hb.constData(), pb.constData(), db.constData(), ub.constData(), wb.constData(), "-c jit=off",
                          nullptr};
    return PQconnectdbParams(keys, vals, 0);
}

namespace {

// month() of a stored date-time text ("YYYY-MM-DD ..."), the plain way: the
// program registers its own on every connection; a baseline needs one too.
void baselineMonth(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Asked for the text first, since that may convert the value; the byte count after it then
    // belongs to this text.
    const unsigned char *p = sqlite3_value_text(argv[0]);
    if (!p || sqlite3_value_bytes(argv[0]) < 7) {
        sqlite3_result_null(ctx);
        return;
    }
    // Reads the two digits at fixed places: "2025-03-14" has '0' and '3' there, giving 0 x 10 + 3
    // = 3. Shorter texts and null were answered with null above.
    sqlite3_result_int(ctx, (p[5] - '0') * 10 + (p[6] - '0'));
}

// year() likewise ("YYYY-...").
void baselineYear(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const unsigned char *p = sqlite3_value_text(argv[0]);
    if (!p || sqlite3_value_bytes(argv[0]) < 4) {
        sqlite3_result_null(ctx);
        return;
    }
    // "2025-03-14" gives 2 x 1000 + 0 x 100 + 2 x 10 + 5 = 2025.
    sqlite3_result_int(ctx, (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0'));
}

} // namespace

// Opens the set's file read-only and hands the connection to the caller, who closes it. SQLite
// keeps such functions per connection, so month and year are registered on each one opened here.
sqlite3 *sqliteOpen(const ck::AccountSetEntry &entry, const QString &home)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(ck::accountSetFile(entry, home).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_create_function_v2(db, "month", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, baselineMonth, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "year", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, baselineYear, nullptr,
                               nullptr, nullptr);
    return db;
}

// --- baselines ----------------------------------------------------------------------

QString statementOf(const ck::Query &query)
{
    // A query keeps its sort order apart from its text, so it is added here to make the baseline
    // sort as well.
    return query.orderBy().isEmpty() ? query.sql() : query.sql() + QStringLiteral(" order by ") + query.orderBy();
}

namespace {

QByteArray boundText(const QVariant &v)
{
    // Dates get a midnight time because stored date-times are compared as text: a bare
    // "2025-03-01" would sort before "2025-03-01 00:00:00" and miss an equal one.
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    case QMetaType::QDate:
        return (v.toDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00")).toUtf8();
    default:
        return v.toString().toUtf8();
    }
}

} // namespace

// Runs the statement and keeps all its rows in memory with their stored types. Parameters are
// taken in the order of the holders; a statement that cannot be prepared throws.
void keepRows(sqlite3 *db, const QString &sql, const QVariantList &params, KeptRows &rows)
{
    rows = KeptRows();
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params.at(i);
        // Integers stay integers: SQLite does not take 5 and '5' as equal unless a column's
        // affinity converts one of them.
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        } else {
            const QByteArray b = boundText(v);
            // SQLite has to copy this text, because the array ends with this branch, before the
            // statement runs.
            sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    }
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        // The row starts with default values, and a null column leaves its place like that.
        std::vector<KeptValue> &row = rows.emplace_back(size_t(n));
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: row[size_t(c)] = qint64(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: row[size_t(c)] = sqlite3_column_double(st, c); break;
            case SQLITE_NULL: break;
            default:
                // The explicit length keeps texts and blobs that contain a zero byte whole.
                row[size_t(c)] = std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                             size_t(sqlite3_column_bytes(st, c)));
            }
        }
    }
    sqlite3_finalize(st);
}

// The libpq counterpart. Results come as text, so values that are not null are kept as strings,
// numbers too.
void keepRows(PGconn *db, const QString &sql, const QVariantList &params, KeptRows &rows)
{
    rows = KeptRows();
    QString numbered;
    int n = 0;
    for (const QChar ch : sql)
        numbered += ch == QLatin1Char('?') ? QStringLiteral("$%1").arg(++n) : QString(ch);
    // This list owns the bytes that the pointers in the next one refer to, so it has to last until
    // the query has run.
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    for (const QVariant &v : params)
        texts.push_back(boundText(v));
    for (const QByteArray &t : texts)
        values.push_back(t.constData());
    PGresult *r = PQexecParams(db, numbered.toUtf8().constData(), int(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string e = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(e);
    }
    const int count = PQntuples(r), columns = PQnfields(r);
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::vector<KeptValue> &row = rows.emplace_back(size_t(columns));
        // Null has to be asked for: PQgetvalue gives an empty string for it, which would look like
        // an empty text.
        for (int c = 0; c < columns; ++c)
            if (!PQgetisnull(r, i, c))
                row[size_t(c)] = std::string(PQgetvalue(r, i, c), size_t(PQgetlength(r, i, c)));
    }
    PQclear(r);
}

// Reads all statements one after the other and returns the number of rows together. A given pg
// decides for PostgreSQL; otherwise lite is used. Each statement replaces the rows kept from the
// one before.
qint64 readPlainly(sqlite3 *lite, PGconn *pg, const QList<ck::SqlFragment> &statements)
{
    qint64 rows = 0;
    KeptRows kept;
    for (const ck::SqlFragment &s : statements) {
        if (pg)
            keepRows(pg, s.sql, s.params, kept);
        else
            keepRows(lite, s.sql, s.params, kept);
        rows += qint64(kept.size());
    }
    return rows;
}

// --- timing ---------------------------------------------------------------------------

void timeAgainstBaseline(benchmark::State &state, const std::function<void()> &work,
                         const std::function<void()> &baseline, const std::function<void()> &reset)
{
    using Clock = std::chrono::steady_clock;
    // Own clocks are used beside the library's because the baseline has to be timed as well, while
    // the benchmark's own figure shall cover the work alone.
    double workSeconds = 0, baseSeconds = 0;
    for (auto _ : state) {
        const auto w0 = Clock::now();
        work();
        const auto w1 = Clock::now();
        // From here to the end of the pass the library's clock stands still.
        state.PauseTiming();
        workSeconds += std::chrono::duration<double>(w1 - w0).count();
        // Runs after the work and again after the baseline, so both start from the same state;
        // neither time includes it.
        if (reset)
            reset();
        const auto b0 = Clock::now();
        baseline();
        baseSeconds += std::chrono::duration<double>(Clock::now() - b0).count();
        if (reset)
            reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    // Without a finished pass there is nothing to divide by, and the counters stay unset.
    if (n > 0 && baseSeconds > 0) {
        state.counters["work_ms"] = workSeconds * 1000.0 / n;
        state.counters["baseline_ms"] = baseSeconds * 1000.0 / n;
        // Both sums cover the same passes, so their quotient is also that of the averages: 1.2 s
        // against 0.8 s gives 1.5.
        state.counters["ratio"] = workSeconds / baseSeconds;
    }
}

benchmark::internal::Benchmark *registerGuarded(const std::string &name, std::function<void(benchmark::State &)> body)
{
    // The body is copied into the benchmark because it runs after this function has returned. An
    // exception becomes an error of this one benchmark, so the others still run.
    return benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State &state) {
        std::string error;
        try {
            body(state);
        } catch (const ck::DbError &e) {
            error = e.message().toStdString();
        } catch (const std::exception &e) {
            error = e.what();
        }
        if (!error.empty())
            state.SkipWithError(error.c_str());
    });
}

void skip(benchmark::State &state, const char *why)
{
    // Marked as skipped first, so the loop below ends without a pass.
    state.SkipWithError(why);
    for (auto _ : state) {
    }
}

// Lives on the heap, so the timer's callback can hold a plain pointer to it: the timer is part of
// it and goes when it goes.
struct BeatWatch::Beat
{
    QElapsedTimer clock;
    QTimer timer;
    qint64 last = 0;
    double longestMs = 0;
};

// Starts a 2 ms timer on the event loop. While something blocks the loop no beat comes, so the gap
// between two beats shows how long it was blocked.
BeatWatch::BeatWatch(std::function<void()> onBeat)
    : m_beat(std::make_unique<Beat>()), m_trace(qEnvironmentVariableIsSet("VEERP_BENCH_TRACE"))
{
    Beat *b = m_beat.get();
    b->clock.start();
    b->timer.setTimerType(Qt::PreciseTimer);
    b->timer.setInterval(2);
    QObject::connect(&b->timer, &QTimer::timeout, [b, trace = m_trace, onBeat = std::move(onBeat)] {
        const qint64 now = b->clock.nsecsElapsed();
        // 30,000,000 ns are 30 ms; shorter gaps are not traced.
        if (trace && now - b->last > 30000000)
            std::fprintf(stderr, "gap %.1f ms ending at %.1f ms\n", double(now - b->last) / 1e6, double(now) / 1e6);
        // Beats at 4 ms and then at 54 ms make a gap of 50 ms.
        b->longestMs = std::max(b->longestMs, double(now - b->last) / 1e6);
        b->last = now;
        // Called after the beat has been noted, so the time it takes counts in the next gap.
        if (onBeat)
            onBeat();
    });
    b->timer.start();
}

BeatWatch::~BeatWatch()
{
    if (m_trace)
        std::fprintf(stderr, "end at %.1f ms, last beat %.1f ms\n", elapsedMs(), double(m_beat->last) / 1e6);
}

double BeatWatch::elapsedMs() const
{
    return double(m_beat->clock.nsecsElapsed()) / 1e6;
}

double BeatWatch::longestBlockMs() const
{
    // Adds the gap still open, since a block that has just ended may not have been followed by a
    // beat: with the last one at 40 ms and now 100 ms, at least 60 is returned.
    return std::max(m_beat->longestMs, double(m_beat->clock.nsecsElapsed() - m_beat->last) / 1e6);
}

double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        // The second number is the resident size in pages. If the file cannot be opened or parsed,
        // the result is 0.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    // With pages of 4,096 bytes, 25,600 pages give 100 MB.
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double heapUsedMb()
{
    const struct mallinfo2 heap = mallinfo2();
    // Large blocks are mapped on their own and are missing from the first field, so the second is
    // added.
    return double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

// Measures what closing the data set gives back, so the data set is closed afterwards and the
// caller has to be done with its rows.
double bytesPerRow(ck::DataSet &data, int rows)
{
    const double withRows = heapUsedMb();
    data.close();
    // Lets events that the close has posted run before the second measurement.
    QCoreApplication::processEvents();
    // 50 MB given back by 100,000 rows are 52,428,800 / 100,000, about 524 bytes a row. Without
    // rows the result is 0.
    return rows > 0 ? (withRows - heapUsedMb()) * 1024 * 1024 / rows : 0;
}

} // namespace bench
