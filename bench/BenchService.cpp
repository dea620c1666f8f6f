// The call analyses over the last full year of calls of the large set (about
// 200,000 calls), every analysis by every grouping, against the statements
// one search runs read plainly through sqlite3 / libpq; on SQLite and
// PostgreSQL. Also, without a target, the call tracking and the call
// history over every call against their statements read plainly.
#include "BenchCommon.h"

#include "Ser200_01.h"
#include "Ser300_01.h"
#include "Ser400_01.h"
#include "Ser410_01.h"
#include "Ser420_01.h"
#include "SerAnalysis.h"

#include "corekit/base/Connection.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>

namespace bench {

namespace {

// One row of the analysis table. The name goes into both the benchmark's registered name and its
// result line, and the analysis picks the form class. The grouping is used twice, as the index set
// in the form's cbType box and as the index into the grouping array of that analysis, so the box
// and the array must list the groupings in the same order.
struct ServiceCase
{
    const char *name;
    ser::CallAnalysis analysis;
    int grouping;   // the index of the grouping box
};

// The valid index range depends on the analysis: 0 to 2 for Count and AnsweringTime, 0 to 3 for
// Monthly. A new row needs an index that exists both in the form's box and in the array
// serviceGrouping reads.
const ServiceCase kServiceCases[] = {
    {"SER400/category", ser::CallAnalysis::Count, 0},       {"SER400/type", ser::CallAnalysis::Count, 1},
    {"SER400/class", ser::CallAnalysis::Count, 2},          {"SER410/category", ser::CallAnalysis::Monthly, 0},
    {"SER410/type", ser::CallAnalysis::Monthly, 1},         {"SER410/class", ser::CallAnalysis::Monthly, 2},
    {"SER410/customer", ser::CallAnalysis::Monthly, 3},     {"SER420/category", ser::CallAnalysis::AnsweringTime, 0},
    {"SER420/employee", ser::CallAnalysis::AnsweringTime, 1}, {"SER420/customer", ser::CallAnalysis::AnsweringTime, 2},
};

// Turns a row's box index into the grouping the statement builder takes. An index has no meaning
// without its analysis: 2 is the class for Count but the customer for AnsweringTime. It is used as
// it stands, so each row must stay within its array.
ser::CallGrouping serviceGrouping(const ServiceCase &c)
{
    switch (c.analysis) {
    case ser::CallAnalysis::Count:
        return ser::kCountGroupings[c.grouping];
    case ser::CallAnalysis::Monthly:
        return ser::kMonthGroupings[c.grouping];
    case ser::CallAnalysis::AnsweringTime:
        break;
    }
    // AnsweringTime leaves the switch to get here, which gives the function a return on every
    // path. A new analysis value would also end up here, and take the time groupings, until it had
    // a case of its own.
    return ser::kTimeGroupings[c.grouping];
}

// Takes the year before that of the latest call, since the latest year may be incomplete: a last
// call on 2024-05-10 gives 2023. With no calls max() is null, the text is empty, toInt() gives 0
// and the result is -1, which the caller catches with year <= 0.
int lastFullCallYear(ck::Connection &db)
{
    const QVariant last = db.value(QStringLiteral("select max(S500_007) from SER500"));
    // The date may arrive as text or as a date-time. Both become a string that starts with the
    // four digits of the year, which left(4) relies on.
    const QString text = last.typeId() == QMetaType::QString ? last.toString() : last.toDateTime().toString(Qt::ISODate);
    return text.left(4).toInt() - 1;
}

template <class Form>
void runServiceAnalysis(benchmark::State &state, Engine engine, const ServiceCase &c)
{
    std::optional<LargeSet> set = largeSet(engine);
    if (!set)
        return skip(state, "no generated large set (run bench/run.sh)");
    const std::unique_ptr<Session> session = openSession(set->entry, context().largeHome());
    const int year = lastFullCallYear(session->dm->ADOC);
    if (year <= 0)
        return skip(state, "the large set holds no calls (generate it again)");
    const QDate from(year, 1, 1), to(year, 12, 31);

    Form form;
    // The monthly form takes a year, the other two a pair of dates. With if constexpr the branch
    // not taken is never instantiated, so a form need not have the controls of the other kind.
    if constexpr (std::is_same_v<Form, TSer410_01Form>) {
        form.cbYear->setCurrentIndex(form.cbYear->findText(QString::number(year)));
    } else {
        form.edtFromDate->setDate(from);
        form.edtToDate->setDate(to);
    }
    form.cbType->setCurrentIndex(c.grouping);

    const bool postgres = engine != Engine::Sqlite;
    sqlite3 *lite = postgres ? nullptr : sqliteOpen(set->entry, context().largeHome());
    PGconn *pg = postgres ? pgConnect(set->entry) : nullptr;
    // Built once, outside the timed part, for the SQL dialect of the engine and for the same dates
    // and grouping as the form, so that both sides cover the same calls.
    const QList<ck::SqlFragment> statements = ser::callAnalysisStatements(postgres ? ck::DbKind::Server : ck::DbKind::Embedded, c.analysis,
                                                                               serviceGrouping(c), from, to);
    qint64 baseRows = 0;
    timeAgainstBaseline(state, [&] { form.sbSearchClick(); }, [&] { baseRows = readPlainly(lite, pg, statements); });
    if (lite)
        sqlite3_close(lite);
    if (pg)
        PQfinish(pg);
    state.counters["rows"] = form.ADODataSet1.recordCount();
    state.counters["baseline_rows"] = double(baseRows);
    state.SetLabel(std::to_string(year));
    // A search that finds nothing would give times that mean nothing, so it ends as an error with
    // no result line. The two row counts are published as counters but not compared.
    if (form.ADODataSet1.recordCount() == 0) {
        state.SkipWithError("the analysis shows no rows");
        return;
    }
    const double work = state.counters["work_ms"], ratio = state.counters["ratio"];
    // Both limits must hold: 900 ms at a ratio of 1.4 passes, 900 ms at 1.6 does not.
    addResult(QStringLiteral("%1 over a year, %2").arg(QLatin1String(c.name), QLatin1String(engineName(engine))),
              QStringLiteral("< 1 s, <= 1.5x"), ms(work), times(ratio), work < 1000 && ratio <= 1.5);
}

// The analysis is known only at run time but the form class is a template argument, so this switch
// joins the two.
void BM_ServiceAnalysis(benchmark::State &state, Engine engine, const ServiceCase &c)
{
    switch (c.analysis) {
    case ser::CallAnalysis::Count:
        return runServiceAnalysis<TSer400_01Form>(state, engine, c);
    case ser::CallAnalysis::Monthly:
        return runServiceAnalysis<TSer410_01Form>(state, engine, c);
    case ser::CallAnalysis::AnsweringTime:
        return runServiceAnalysis<TSer420_01Form>(state, engine, c);
    }
}

// Opening a list form of every call (the tracking's calls with their first
// call's reports and tasks; the history's calls) against its statements.
template <class Form>
void BM_ServiceList(benchmark::State &state, Engine engine, const char *name)
{
    std::optional<LargeSet> set = largeSet(engine);
    if (!set)
        return skip(state, "no generated large set (run bench/run.sh)");
    const std::unique_ptr<Session> session = openSession(set->entry, context().largeHome());
    const bool postgres = engine != Engine::Sqlite;
    sqlite3 *lite = postgres ? nullptr : sqliteOpen(set->entry, context().largeHome());
    PGconn *pg = postgres ? pgConnect(set->entry) : nullptr;
    // Declared outside the callbacks because the first one creates the form and the last one
    // destroys it, which keeps the destruction apart from the work being measured.
    std::unique_ptr<Form> form;
    int rows = 0;
    QString statement;
    timeAgainstBaseline(
        state,
        [&] {
            form = std::make_unique<Form>();
            // The rows are read straight after construction with no search click, so this relies
            // on the form's constructor having loaded its list.
            if constexpr (std::is_same_v<Form, TSer300_01Form>) {
                rows = form->levelQuery(0).recordCount();
                statement = statementOf(form->levelQuery(0));
            } else {
                rows = form->ADOQuery1.recordCount();
                statement = statementOf(form->ADOQuery1);
            }
        },
        [&] {
            // The text comes from the form, so it is empty until the first callback has run, and
            // then there is nothing to read yet.
            if (statement.isEmpty())
                return;
            // The values must match the placeholders of the captured statement: one for the
            // tracking, bound to 1, and none for the history.
            const QVariantList params = std::is_same_v<Form, TSer300_01Form> ? QVariantList{1} : QVariantList{};
            readPlainly(lite, pg, {ck::SqlFragment{statement, params}});
        },
        [&] { form.reset(); });
    if (lite)
        sqlite3_close(lite);
    if (pg)
        PQfinish(pg);
    state.counters["rows"] = rows;
    const double work = state.counters["work_ms"], ratio = state.counters["ratio"];
    addResult(QStringLiteral("%1 on every call, %2").arg(QLatin1String(name), QLatin1String(engineName(engine))),
              QStringLiteral("(timed)"), ms(work), times(ratio), true);
}

} // namespace

// Each engine gets the ten analyses and the two lists, 24 benchmarks in all. Real time is used
// because a server's work happens in another process and would not show in this one's CPU time.
void registerServiceBenchmarks()
{
    for (Engine e : {Engine::Sqlite, Engine::Postgres}) {
        // The lambda holds c by reference and runs long after this loop, which works because
        // kServiceCases has static storage. The engine is a loop variable and has to be copied.
        for (const ServiceCase &c : kServiceCases)
            registerGuarded(std::string("ServiceAnalysis/") + c.name + "/" + engineName(e),
                            [e, &c](benchmark::State &s) { BM_ServiceAnalysis(s, e, c); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(5);
        registerGuarded(std::string("ServiceTracking/SER300/") + engineName(e),
                        [e](benchmark::State &s) { BM_ServiceList<TSer300_01Form>(s, e, "SER300"); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
        registerGuarded(std::string("ServiceHistory/SER200/") + engineName(e),
                        [e](benchmark::State &s) { BM_ServiceList<TSer200_01Form>(s, e, "SER200"); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
}

} // namespace bench
