// The task workbench open on the large set: the memory of the process (the
// program's libraries, the workbench shown with its grid) after opening on
// the current month and after a search over a whole year, and the time of
// the year's search against the same statement read through sqlite3.
#include "BenchCommon.h"

#include "shell/TasW00_01.h"
#include "modules/tasks/TaskQueries.h"

#include "corekit/base/Connection.h"
#include "corekit/base/Dialect.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"
#include "corekit/ui/DateEdit.h"

#include <QtCore/QCoreApplication>

#include <sqlite3.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace bench {

namespace {

qint64 readRows(sqlite3 *db, const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params.at(i);
        const QByteArray b = v.typeId() == QMetaType::QDateTime
                                 ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
                                 : v.toString().toUtf8();
        sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    qint64 rows = 0;
    const int n = sqlite3_column_count(st);
    std::vector<QVariant> row(static_cast<size_t>(n));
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

void BM_TaskWorkbench(benchmark::State &state)
{
    const Context &c = context();
    const std::optional<ck::AccountSetEntry> entry = findSet(c.largeHome(), c.largeName);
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
    ck::ScriptedMessages messages;

    const double start = residentMb();
    TTasW00_01Form wb;
    wb.resize(1280, 800);
    wb.show();
    QCoreApplication::processEvents();
    const double opened = residentMb();
    const int monthRows = wb.recordCount();

    // The last full year of the data.
    const QVariant last = dm->ADOC.value(QStringLiteral("select max(T510_006) from TAS510"));
    const int year = (last.typeId() == QMetaType::QDateTime
                          ? last.toDateTime()
                          : QDateTime::fromString(last.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                         .date()
                         .year() - 1;
    const QDate from(year, 1, 1), to(year, 12, 31);
    wb.edtFromDate->setDate(from);
    wb.edtToDate->setDate(to);
    const ck::SqlFragment q = tas::workbenchQuery(from, to, {});
    sqlite3 *lite = nullptr;
    sqlite3_open_v2(ck::accountSetFile(*entry, c.largeHome()).toUtf8().constData(), &lite, SQLITE_OPEN_READONLY, nullptr);
    qint64 baseRows = 0;
    timeAgainstBaseline(
        state,
        [&] {
            wb.sbSearchClick();
            QCoreApplication::processEvents();
        },
        [&] { baseRows = readRows(lite, q.sql, q.params); });
    sqlite3_close(lite);
    state.counters["month_rows"] = monthRows;
    state.counters["year_rows"] = wb.recordCount();
    state.counters["rss_before_mb"] = start;
    state.counters["rss_month_mb"] = opened;
    state.counters["rss_year_mb"] = residentMb();
    // What the resident memory is made of: mapped files (the program, its
    // libraries, fonts) and the heap in use (the data set and the widgets).
    long pages = 0, resident = 0, fileBacked = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld %ld", &pages, &resident, &fileBacked) != 3)
            fileBacked = 0;
        std::fclose(f);
    }
    state.counters["rss_files_mb"] = double(fileBacked) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    const struct mallinfo2 heap = mallinfo2();
    state.counters["heap_used_mb"] = double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
    state.SetLabel(std::to_string(year));
    if (wb.recordCount() != baseRows)
        state.SkipWithError("the workbench and the baseline disagree on the rows");
}

} // namespace

void registerWorkbenchBenchmarks()
{
    registerGuarded("TaskWorkbench/year/sqlite", BM_TaskWorkbench)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
}

} // namespace bench
