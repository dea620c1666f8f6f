// VeBench: the benchmarks, each beside a plain SQL baseline doing the same
// reads and writes through the engine's C interface.
//
//   VeBench --cache DIR [--scale full|double|small] [--table FILE] [Google Benchmark options]
//   VeBench --print-table FILE
//
// DIR holds the generated account sets (bench/run.sh makes them once); the
// scale names the large set to run on. Each case adds its line (case,
// target, figure, ratio, pass or fail) to FILE; --print-table prints the
// lines of several runs as one table and fails when a line failed.
#include "BenchCommon.h"

#include "corekit/base/PasswordHash.h"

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

namespace {

// --- account-set creation ------------------------------------------------------

// The plain SQL of a new SQLite account set: every table and index and the
// default rows, in one transaction.
struct CreationScript
{
    // Statements in the order they are run, each table's from SchemaSql::createTable in turn.
    std::vector<std::string> ddl;
    struct Insert
    {
        std::string sql;
        // One value for each parameter of `sql`, in the order of the columns it was built from.
        std::vector<std::vector<QVariant>> rows;
    };
    std::vector<Insert> inserts;
};

// Builds the baseline's statements from the same standard schema and default rows the program has,
// so a change to the schema changes the baseline with it. The benchmark calls it once before
// timing, which keeps the generating of SQL out of the baseline's figure.
CreationScript creationScript()
{
    CreationScript s;
    const ck::AccountSchema &schema = ck::AccountSchema::standard();
    for (const ck::SchemaTable &t : schema.model().tables())
        for (const QString &sql : ck::SchemaSql::createTable(ck::DbKind::Embedded, t))
            s.ddl.push_back(sql.toStdString());
    for (const ck::DefaultRows &d : schema.data()) {
        // Default rows for a table the model does not have are left out, as there would be nothing
        // to insert into.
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

// Runs the script on `file`, creating it if needed. The file should be new, since the script
// creates its tables in it.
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
    // One transaction for everything; without it SQLite would commit each statement by itself and
    // the baseline would mostly time those commits.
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
                // SQLite numbers parameters from 1, the row's values from 0.
                const int at = int(i) + 1;
                if (!v.isValid() || v.isNull()) {
                    sqlite3_bind_null(st, at);
                } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                    sqlite3_bind_int64(st, at, v.toLongLong());
                } else if (v.typeId() == QMetaType::Double) {
                    sqlite3_bind_double(st, at, v.toDouble());
                } else {
                    const QByteArray text = v.toString().toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, since `text` is gone before
                    // the statement is stepped.
                    sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(st);
            // A stepped statement must be reset before it takes new values. Reset keeps the old
            // bindings, so nulls are bound explicitly above.
            sqlite3_reset(st);
        }
        // Every statement is finalized before the close, as sqlite3_close refuses a connection
        // that still has one.
        sqlite3_finalize(st);
    }
    run("COMMIT");
    sqlite3_close(db);
}

// Times CreateAccountSet against the plain script in a temporary home. The three callbacks share
// `serial`, `number` and `baseFile`: the work sets the number, the baseline sets its file, and the
// third removes both and times the hash.
void BM_CreateAccountSetSqlite(benchmark::State &state)
{
    QTemporaryDir home;
    ck::Connection catalogue;
    ck::openCatalogue(catalogue, home.path());
    ck::TemplateCurrency currency;
    // Takes the first currency as a fallback and lets a base currency replace it: of A, B (base)
    // and C, A is taken first, then B, and C is passed over.
    for (const ck::TemplateCurrency &c : ck::catalogueCurrencies(catalogue))
        if (c.base || currency.code.isEmpty())
            currency = c;
    if (currency.name.isEmpty())
        currency.name = currency.code;
    const CreationScript script = creationScript();
    // The baseline writes its files to this folder under the same home, so both sides work on the
    // same disk.
    QDir().mkpath(home.path() + QStringLiteral("/Data"));
    int serial = 0;
    int number = 0;
    QString baseFile;
    // The administrator's Argon2id hash, which the baseline leaves out: timed
    // on its own, so creation is told with and without it.
    double hashSeconds = 0;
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
            // number and baseFile are cleared once dealt with, so another call without new work
            // neither deletes twice nor adds a second hash time.
            if (number) {
                // Once per iteration, untimed.
                const auto h0 = std::chrono::steady_clock::now();
                // The same password as in the work above, so that the time can be taken off it.
                ck::PasswordHash::hash(QStringLiteral("admin"));
                hashSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - h0).count();
                ck::DeleteAccountSet(catalogue, home.path(), number, true);
                number = 0;
            }
            if (!baseFile.isEmpty()) {
                // WAL mode keeps a -wal and a -shm file beside the database; they go with it.
                for (const char *suffix : {"", "-wal", "-shm"})
                    QFile::remove(baseFile + QLatin1String(suffix));
                baseFile.clear();
            }
        });
    state.counters["tables"] = double(ck::AccountSchema::standard().model().tables().size());
    const double n = double(state.iterations());
    if (n <= 0)
        return;
    // The summed hash time becomes milliseconds per iteration, the unit of the other two: 0.5 s
    // over 10 iterations is 50 ms.
    const double work = state.counters["work_ms"], base = state.counters["baseline_ms"], hash = hashSeconds * 1000 / n;
    state.counters["hash_ms"] = hash;
    state.counters["work_without_hash_ms"] = work - hash;
    state.counters["ratio_without_hash"] = (work - hash) / base;
    // The ratio adds the hash to the baseline, so both sides carry it. With work 300, baseline 100
    // and hash 50 it is 300 / 150 = 2, and without the hash 250 / 100 = 2.5. Only the time decides
    // pass or fail, not the ratio.
    addResult(QStringLiteral("account-set creation, SQLite, with the password hash"), QStringLiteral("< 1 s"), ms(work),
              times(work / (base + hash)), work < 1000);
    addResult(QStringLiteral("account-set creation, SQLite, without the hash"), QStringLiteral("< 1 s"), ms(work - hash),
              times((work - hash) / base), work - hash < 1000);
}

} // namespace

void registerCreateBenchmarks()
{
    // A fixed 10 iterations in place of a count chosen by the library, judged by wall-clock time
    // so that waiting for the disk counts.
    registerGuarded("CreateAccountSet/sqlite", BM_CreateAccountSetSqlite)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
}

} // namespace bench

int main(int argc, char *argv[])
{
    // Has to be set before QApplication is built, which reads it then; a platform chosen by the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Our own options come first and are taken out before Google Benchmark
    // reads the rest.
    std::vector<char *> rest{argv[0]};
    QString cache, scale, table, printTable;
    for (int i = 1; i < argc; ++i) {
        // An option of ours without a value falls through to `rest`, where Google Benchmark later
        // reports it as unrecognized.
        if (std::strcmp(argv[i], "--cache") == 0 && i + 1 < argc)
            cache = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            scale = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--table") == 0 && i + 1 < argc)
            table = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--print-table") == 0 && i + 1 < argc)
            printTable = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(argv[i]);
    }
    // Needs no application object, so it ends here. The qualified name is needed because the local
    // string hides the function.
    if (!printTable.isEmpty())
        return bench::printTable(printTable) ? 0 : 1;
    // QApplication keeps references to the count and the array, so both must outlive it. It takes
    // out Qt's own options, and Google Benchmark gets what is left.
    int restCount = int(rest.size());
    QApplication app(restCount, rest.data());
    bench::Context &c = bench::context();
    c.cache = QDir(cache.isEmpty() ? QStringLiteral("bench-cache") : cache).absolutePath();
    // Without --scale the context keeps its own default.
    if (!scale.isEmpty())
        c.scale = scale;
    c.tableFile = table;
    c.binDir = QCoreApplication::applicationDirPath();
    ck::session().ASystemPath = c.largeHome() + QLatin1Char('/');

    // The workbench first: its memory figures count nothing that other
    // benchmarks left behind.
    bench::registerWorkbenchBenchmarks();
    bench::registerCreateBenchmarks();
    bench::registerSearchBenchmarks();
    bench::registerControllerBenchmarks();
    bench::registerAnalysisBenchmarks();
    bench::registerInventoryBenchmarks();
    bench::registerServiceBenchmarks();
    bench::registerSalesBenchmarks();
    bench::registerProcessBenchmarks();
    bench::registerSpecialPriceBenchmarks();
    bench::registerImportBenchmarks();
    benchmark::Initialize(&restCount, rest.data());
    // Stops before anything runs, so a mistyped option cannot pass for a full run.
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Also 0 when a case misses its target; the verdict is in the table lines, which --print-table
    // turns into an exit code.
    return 0;
}
