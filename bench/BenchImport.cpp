// The time-recorder import at volume: a file of 2,000,000 punches (46 MB;
// twice at the double scale, 100,000 at small) read through the import
// dialog's own path (TCwa510_01Form::importFile, offscreen) into a scratch
// database of each engine (PostgreSQL when VEERP_BENCH_PG or VEERP_TEST_PG
// names a server). Reported: the time, the growth of the resident memory
// at its peak against the file's size, and the longest time the event loop
// went without running (a timer ticking every 2 ms is the probe). On SQLite
// a plain baseline reads the file with stdio and inserts the same rows
// through one prepared statement in one transaction.
#include "BenchCommon.h"
#include "ScratchServer.h"

#include "Cwa510_01.h"

#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/accountset/SchemaModel.h"
#include "corekit/base/Connection.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <cstdio>
#include <cstring>

namespace bench {

namespace {

// Card 8, date 8, hour 2, minute 2, mark 1: 21 characters and CR LF, as the
// file of the report (46 MB for 2,000,000 records).
const QString kLayout = QStringLiteral("2218.8.2.2.1123450");
// 8 + 8 + 2 + 2 + 1 characters plus CR LF. Must agree with the format string in writeFile() and
// with the offsets in sqlitePlain().
constexpr int kRecordBytes = 23;
// 2000 cards with 4 punches make 8000 records a day, so 2,000,000 records cover 250 days.
constexpr int kCards = 2000;
constexpr int kPunchesADay = 4;

// Any scale other than "double" and "small" gets the standard volume.
qint64 recordsOfScale()
{
    const QString &scale = context().scale;
    if (scale == QLatin1String("double"))
        return 4'000'000;
    if (scale == QLatin1String("small"))
        return 100'000;
    return 2'000'000;
}

// Day after day, every card's four punches of the day.
void writeFile(const QString &path, qint64 records)
{
    // Binary mode, so that the CR LF written below is not translated and each record keeps its 23
    // bytes.
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        throw std::runtime_error("cannot write the punch file");
    static const int minutes[kPunchesADay] = {8 * 60, 12 * 60, 13 * 60, 17 * 60};
    const QDate first(2026, 1, 1);
    char line[64];
    for (qint64 n = 0; n < records; ++n) {
        const qint64 perDay = qint64(kCards) * kPunchesADay;
        const QDate day = first.addDays(n / perDay);
        // The punch number runs fastest, then the card, then the day: record 4 is the first punch
        // of the second card, and record 8000 starts the second day.
        const int card = int(n / kPunchesADay % kCards);
        const int k = int(n % kPunchesADay);
        // Shifts each punch by -5 to +5 minutes in a repeatable way. Punches of one card stay at
        // least 50 minutes apart, so no two records are equal and the number of rows can be
        // checked against the number of records.
        const int minute = minutes[k] + int((n * 7919) % 11) - 5;
        // Record 0 has minute 480 - 5 = 475 and becomes 00000001 20260101 0755 0, without the
        // spaces. The mark alternates: 0 for the first and third punch, 1 for the others.
        std::snprintf(line, sizeof line, "%08d%04d%02d%02d%02d%02d%d\r\n", card + 1, day.year(), day.month(), day.day(),
                      minute / 60, minute % 60, k % 2);
        std::fwrite(line, 1, kRecordBytes, f);
    }
    std::fclose(f);
}

// Used for the import's database and for the SQLite baseline alike, so both insert into the same
// table definition.
void createTables(ck::Connection &db)
{
    const ck::AccountSchema &standard = ck::AccountSchema::standard();
    ck::SchemaModel model;
    for (const char *t : {"CWA510", "SYS000", "SYS990"})
        model.addTable(*standard.model().table(QLatin1String(t)));
    ck::SchemaBuilder::createTables(db, model);
    Commfun::SetSysParams(db, QStringLiteral("CWA0007"), kLayout);
}

// The peak resident memory since the last reset, in MB; resets it when
// `reset` (none where the kernel does not allow it).
double peakResidentMb(bool reset)
{
    // Writing 5 to clear_refs sets the kernel's peak back to the present size. Where the file
    // cannot be opened the old peak stays.
    if (reset) {
        if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
    }
    double peak = 0;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                peak = std::atof(line + 6) / 1024.0;
        std::fclose(f);
    }
    return peak;
}

// What watch() measured over one run of the work.
struct Watched
{
    double ms = 0;
    double longestBlockMs = 0;
    double peakMb = 0;
};

// Runs `work` under a beat watch that also samples the resident memory.
Watched watch(const std::function<void()> &work)
{
    // Memory is sampled on each beat, and beats come only while the event loop runs. The extra
    // sample after the work covers growth since the last beat.
    Watched w;
    BeatWatch beat([&w] { w.peakMb = std::max(w.peakMb, residentMb()); });
    work();
    w.ms = beat.elapsedMs();
    w.longestBlockMs = beat.longestBlockMs();
    w.peakMb = std::max(w.peakMb, residentMb());
    return w;
}

// The baseline: stdio lines, one prepared insert, one transaction.
qint64 sqlitePlain(const QString &dbFile, const QString &punchFile)
{
    // Returns the number of rows really inserted, which the caller compares with the import's
    // count.
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(dbFile).constData(), &db);
    // The journal mode is set before "begin", because SQLite cannot switch to WAL inside a
    // transaction. The single transaction saves a commit for each row.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; begin immediate", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into CWA510 (C510_001,C510_002,C510_003,C510_004,C510_005) values (?,?,?,?,?) "
                       "on conflict do nothing",
                       -1, &st, nullptr);
    FILE *f = std::fopen(QFile::encodeName(punchFile).constData(), "rb");
    char line[64];
    qint64 rows = 0;
    while (f && std::fgets(line, sizeof line, f)) {
        // The code below reads up to offset 20, so a line shorter than 21 characters is skipped.
        if (std::strlen(line) < 21)
            continue;
        char day[20], time[6];
        // Turns 20260101 into "2026-01-01 00:00:00", 19 characters and the terminator, which just
        // fills the buffer.
        std::snprintf(day, sizeof day, "%.4s-%.2s-%.2s 00:00:00", line + 8, line + 12, line + 14);
        std::snprintf(time, sizeof time, "%.2s:%.2s", line + 16, line + 18);
        // The time as minutes since midnight: 0755 gives 7 * 60 + 55 = 475.
        const int minute = ((line[16] - '0') * 10 + line[17] - '0') * 60 + (line[18] - '0') * 10 + line[19] - '0';
        // SQLITE_TRANSIENT makes SQLite copy the text, as the buffers are overwritten by the next
        // line.
        sqlite3_bind_text(st, 1, line, 8, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, day, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, time, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, line + 20, 1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, minute);
        sqlite3_step(st);
        // Adds 1 for an inserted row and 0 when the conflict clause dropped it.
        rows += sqlite3_changes(db);
        sqlite3_reset(st);
    }
    if (f)
        std::fclose(f);
    // A statement must be finalized before its connection can be closed.
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rows;
}

// Prepares file, database and form outside the measured part, runs the import once under watch()
// and, on SQLite, the baseline after it. Counters and report lines are written only if the row
// counts agree.
void BM_TimeRecorderImport(benchmark::State &state, Engine engine)
{
    // Stays empty for SQLite; the code below uses it to tell the engines apart.
    std::optional<PgServer> server;
    if (engine != Engine::Sqlite) {
        // VEERP_TEST_PG is consulted only when VEERP_BENCH_PG is not set at all.
        const QString settings = qEnvironmentVariable("VEERP_BENCH_PG", qEnvironmentVariable("VEERP_TEST_PG"));
        if (settings.isEmpty())
            return skip(state, "no PostgreSQL server (VEERP_BENCH_PG or VEERP_TEST_PG)");
        server = parsePgSettings(settings);
    }
    // Holds the punch file and the SQLite databases. Declared before dm and the form, so it is
    // removed after they are gone.
    QTemporaryDir dir;
    const QString punchFile = dir.filePath(QStringLiteral("punches.txt"));
    const qint64 records = recordsOfScale();
    writeFile(punchFile, records);
    const double fileMb = double(QFile(punchFile).size()) / (1024.0 * 1024.0);

    ck::TSYSDM dm;
    ck::ScriptedMessages messages;
    std::unique_ptr<ScratchDatabase> scratch;
    if (server) {
        // The process id in the name keeps runs at the same time on one server apart.
        scratch = std::make_unique<ScratchDatabase>(
            *server, QStringLiteral("veerp_importbench_%1").arg(QCoreApplication::applicationPid()));
        scratch->open(dm.ADOC);
    } else {
        dm.ADOC.open(ck::DbKind::Embedded, QString(), dir.filePath(QStringLiteral("import.db")), QString(), QString(),
                     ck::Connection::CreateIfMissing);
    }
    ck::session().ASuper = true;
    createTables(dm.ADOC);
    const QString baseFile = dir.filePath(QStringLiteral("baseline.db"));
    // The baseline gets a database file of its own, so neither side finds the other's rows. This
    // connection is closed at the end of the block, before sqlitePlain() opens the file.
    if (!server) {
        ck::Connection base;
        base.open(ck::DbKind::Embedded, QString(), baseFile, QString(), QString(), ck::Connection::CreateIfMissing);
        createTables(base);
    }

    // Created once the database is open and has its tables. Showing it and handling the pending
    // events first keeps the cost of the first display out of the measurement.
    TCwa510_01Form form;
    form.show();
    QCoreApplication::processEvents();
    Watched seen;
    double growthMb = 0;
    qint64 imported = 0, baseRows = 0;
    double baselineMs = 0;
    bool ok = true;
    for (auto _ : state) {
        // Taken with the form already shown, so the growth is that of the import alone.
        const double before = residentMb();
        peakResidentMb(true);
        seen = watch([&] { ok = form.importFile(punchFile); });
        // The larger of two figures: the kernel's peak catches short spikes between beats, and the
        // samples serve where the kernel gives none.
        growthMb = std::max(seen.peakMb, peakResidentMb(false)) - before;
        state.SetIterationTime(seen.ms / 1000.0);
        // Counted in the database and not taken from the form, so it shows what was really stored.
        imported = dm.ADOC.value(QStringLiteral("select count(*) from CWA510")).toLongLong();
        if (!server) {
            QElapsedTimer t;
            t.start();
            baseRows = sqlitePlain(baseFile, punchFile);
            baselineMs = double(t.nsecsElapsed()) / 1e6;
        }
        state.PauseTiming();
        // Empties both tables so that a further iteration would start from the same state as the
        // first.
        dm.ADOC.exec(QStringLiteral("delete from CWA510"));
        if (!server) {
            sqlite3 *db = nullptr;
            sqlite3_open(QFile::encodeName(baseFile).constData(), &db);
            sqlite3_exec(db, "delete from CWA510", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        state.ResumeTiming();
    }
    // A true result from importFile() is not enough; every record of the file must have become a
    // row.
    if (!ok || imported != records) {
        state.SkipWithError(("the import failed: " + messages.lastId().toStdString()).c_str());
        return;
    }
    if (!server && baseRows != imported) {
        state.SkipWithError("the import and the baseline disagree on the rows");
        return;
    }
    state.counters["records"] = double(records);
    state.counters["file_mb"] = fileMb;
    state.counters["work_ms"] = seen.ms;
    state.counters["longest_block_ms"] = seen.longestBlockMs;
    state.counters["rss_growth_mb"] = growthMb;
    if (!server) {
        state.counters["baseline_ms"] = baselineMs;
        // How many times the baseline's duration the import took: 9 s against 3 s gives 3.
        state.counters["ratio"] = seen.ms / baselineMs;
    }
    const QString what = QStringLiteral("time-recorder import of %1 records (%2 MB), %3")
                             .arg(records)
                             .arg(qRound(fileMb))
                             .arg(QLatin1String(engineName(engine)));
    // Has no limit to meet, so it is entered as passed; the ratio is shown only where there is a
    // baseline.
    addResult(what + QStringLiteral(": whole import"), QStringLiteral("timed"), ms(seen.ms),
              server ? QString() : times(seen.ms / baselineMs), true);
    addResult(what + QStringLiteral(": longest event-loop block"), QStringLiteral("< 100 ms"),
              ms(seen.longestBlockMs), QString(), seen.longestBlockMs < 100);
    // The limit grows with the file. 46,000,000 bytes are 43.9 MB when divided by 1024 twice, so
    // the growth may reach about 87.7 MB.
    addResult(what + QStringLiteral(": memory growth"), QStringLiteral("<= 2x the file"),
              QStringLiteral("%1 MB").arg(qRound(growthMb)), times(growthMb / fileMb), growthMb <= 2 * fileMb);
}

} // namespace

void registerImportBenchmarks()
{
    // The engine is captured by value, because the benchmark runs after this loop has ended. One
    // iteration is enough for an import of this size, and its time is the one set by hand from
    // watch().
    for (Engine e : {Engine::Sqlite, Engine::Postgres})
        registerGuarded(std::string("TimeRecorderImport/") + engineName(e),
                        [e](benchmark::State &s) { BM_TimeRecorderImport(s, e); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
}

} // namespace bench
