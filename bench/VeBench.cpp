// VeBench: the benchmarks, each beside a plain SQL baseline doing the same
// reads and writes through the engine's C interface.
//
//   VeBench --cache DIR [Google Benchmark options]
//
// DIR holds the generated account sets (bench/run.sh makes them once).
#include "BenchCommon.h"

#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/AccountSetCreator.h"
#include "corekit/accountset/SchemaSql.h"
#include "corekit/base/DbError.h"
#include "corekit/core/Session.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace bench {

Context &context()
{
    static Context c;
    return c;
}

std::optional<ck::AccountSetEntry> findSet(const QString &home, const QString &name)
{
    if (!QFile::exists(ck::cataloguePath(home)))
        return std::nullopt;
    ck::Connection catalogue;
    ck::openCatalogue(catalogue, home);
    for (const ck::AccountSetEntry &e : ck::listAccountSets(catalogue))
        if (e.name == name)
            return e;
    return std::nullopt;
}

PGconn *pgConnect(const ck::AccountSetEntry &e)
{
    QString host = e.host, port = QStringLiteral("5432");
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        port = host.mid(colon + 1);
        host = host.left(colon);
    }
    const QByteArray hb = host.toUtf8(), pb = port.toUtf8(), db = e.path.toUtf8(), ub = e.user.toUtf8(),
                     wb = e.password.toUtf8();
    const char *keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char *vals[] = {hb.constData(), pb.constData(), db.constData(), ub.constData(), wb.constData(), nullptr};
    return PQconnectdbParams(keys, vals, 0);
}

double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void timeAgainstBaseline(benchmark::State &state, const std::function<void()> &work,
                         const std::function<void()> &baseline, const std::function<void()> &reset)
{
    using Clock = std::chrono::steady_clock;
    double workSeconds = 0, baseSeconds = 0;
    for (auto _ : state) {
        const auto w0 = Clock::now();
        work();
        const auto w1 = Clock::now();
        state.PauseTiming();
        workSeconds += std::chrono::duration<double>(w1 - w0).count();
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
    if (n > 0 && baseSeconds > 0) {
        state.counters["work_ms"] = workSeconds * 1000.0 / n;
        state.counters["baseline_ms"] = baseSeconds * 1000.0 / n;
        state.counters["ratio"] = workSeconds / baseSeconds;
    }
}

benchmark::internal::Benchmark *registerGuarded(const char *name, std::function<void(benchmark::State &)> body)
{
    return benchmark::RegisterBenchmark(name, [body](benchmark::State &state) {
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

namespace {

// --- account-set creation ------------------------------------------------------

// The plain SQL of a new SQLite account set: every table and index and the
// default rows, in one transaction.
struct CreationScript
{
    std::vector<std::string> ddl;
    struct Insert
    {
        std::string sql;
        std::vector<std::vector<QVariant>> rows;
    };
    std::vector<Insert> inserts;
};

CreationScript creationScript()
{
    CreationScript s;
    const ck::AccountSchema &schema = ck::AccountSchema::standard();
    for (const ck::SchemaTable &t : schema.model().tables())
        for (const QString &sql : ck::SchemaSql::createTable(ck::DbKind::Embedded, t))
            s.ddl.push_back(sql.toStdString());
    for (const ck::DefaultRows &d : schema.data()) {
        const ck::SchemaTable *t = schema.model().table(d.table);
        if (!t)
            continue;
        CreationScript::Insert in;
        in.sql = ck::SchemaSql::insertRow(t->name, d.columns).toStdString();
        for (const QVariantList &r : d.rows)
            in.rows.emplace_back(r.begin(), r.end());
        s.inserts.push_back(std::move(in));
    }
    return s;
}

void runCreationScript(const CreationScript &s, const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw std::runtime_error("baseline: cannot create the file");
    const auto run = [db](const std::string &sql) {
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("baseline: " + std::string(sqlite3_errmsg(db)) + " in " + sql);
    };
    run("PRAGMA journal_mode=WAL");
    run("PRAGMA synchronous=NORMAL");
    run("BEGIN IMMEDIATE");
    for (const std::string &sql : s.ddl)
        run(sql);
    for (const CreationScript::Insert &in : s.inserts) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, in.sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error("baseline: " + std::string(sqlite3_errmsg(db)));
        for (const std::vector<QVariant> &row : in.rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                const QVariant &v = row[i];
                const int at = int(i) + 1;
                if (!v.isValid() || v.isNull()) {
                    sqlite3_bind_null(st, at);
                } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                    sqlite3_bind_int64(st, at, v.toLongLong());
                } else if (v.typeId() == QMetaType::Double) {
                    sqlite3_bind_double(st, at, v.toDouble());
                } else {
                    const QByteArray text = v.toString().toUtf8();
                    sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    run("COMMIT");
    sqlite3_close(db);
}

void BM_CreateAccountSetSqlite(benchmark::State &state)
{
    QTemporaryDir home;
    ck::Connection catalogue;
    ck::openCatalogue(catalogue, home.path());
    ck::TemplateCurrency currency;
    for (const ck::TemplateCurrency &c : ck::catalogueCurrencies(catalogue))
        if (c.base || currency.code.isEmpty())
            currency = c;
    if (currency.name.isEmpty())
        currency.name = currency.code;
    const CreationScript script = creationScript();
    QDir().mkpath(home.path() + QStringLiteral("/Data"));
    int serial = 0;
    int number = 0;
    QString baseFile;
    timeAgainstBaseline(
        state,
        [&] {
            ck::NewAccountSet in;
            in.name = QStringLiteral("Bench %1").arg(++serial);
            in.company = QStringLiteral("Benchmark Co.");
            in.date = QDate::currentDate();
            in.adminName = QStringLiteral("admin");
            in.adminPassword = QStringLiteral("admin");
            in.currencyCode = currency.code;
            in.currencyName = currency.name;
            in.currencySymbol = currency.symbol;
            number = ck::CreateAccountSet(catalogue, home.path(), in).number;
        },
        [&] {
            baseFile = home.path() + QStringLiteral("/Data/baseline_%1.db").arg(serial);
            runCreationScript(script, baseFile);
        },
        [&] {
            if (number) {
                ck::DeleteAccountSet(catalogue, home.path(), number, true);
                number = 0;
            }
            if (!baseFile.isEmpty()) {
                for (const char *suffix : {"", "-wal", "-shm"})
                    QFile::remove(baseFile + QLatin1String(suffix));
                baseFile.clear();
            }
        });
    state.counters["tables"] = double(ck::AccountSchema::standard().model().tables().size());
}

} // namespace

void registerCreateBenchmarks()
{
    registerGuarded("CreateAccountSet/sqlite", BM_CreateAccountSetSqlite)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
}

} // namespace bench

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Our own options come first and are taken out before Google Benchmark
    // reads the rest.
    std::vector<char *> rest{argv[0]};
    QString cache;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cache") == 0 && i + 1 < argc)
            cache = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    QApplication app(restCount, rest.data());
    bench::Context &c = bench::context();
    c.cache = QDir(cache.isEmpty() ? QStringLiteral("bench-cache") : cache).absolutePath();
    c.binDir = QCoreApplication::applicationDirPath();
    ck::session().ASystemPath = c.largeHome() + QLatin1Char('/');

    // The workbench first: its memory figures count nothing that other
    // benchmarks left behind.
    bench::registerWorkbenchBenchmarks();
    bench::registerCreateBenchmarks();
    bench::registerSearchBenchmarks();
    bench::registerControllerBenchmarks();
    bench::registerAnalysisBenchmarks();
    bench::registerProcessBenchmarks();
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
