// The sales analyses over the year of the large set's orders and
// quotations (500,000 lines each at full scale), every analysis by every
// dimension, against the statements one search runs read plainly through
// sqlite3 / libpq; and the quoted and sold products of one item over a
// month against its statement; on SQLite and PostgreSQL.
#include "BenchCommon.h"

#include "Ord300_01.h"
#include "Ord400_01.h"
#include "Ord410_01.h"
#include "Ord420_01.h"
#include "OrdAnalysis.h"

#include "corekit/base/Connection.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace bench {

namespace {

// Selects both the form to search with and the statements of the baseline, so that the two sides
// of a measurement belong to the same analysis.
enum class SalesAnalysis { Quantity, Monthly, Success };

// Indexed by the same number that is cast to ord::SalesDimension and set as the form's cbType
// index. The three orders must agree, and ord::kSalesDimensionCount must not exceed the number of
// names here.
const char *const kSalesDimensionNames[] = {"customer", "class", "item", "itemclass", "salesman", "region"};

// The year the generated orders are dated in.
int salesYear(ck::Connection &db)
{
    const QVariant last = db.value(QStringLiteral("select max(O510A_003) from ORD510A"));
    // The date may arrive as text or as a date-time value, depending on the engine. Both forms
    // begin with the year, so 2025-06-30 gives 2025. With no orders the text is empty and the
    // result is 0, which the callers turn into a skip.
    const QString text = last.typeId() == QMetaType::QString ? last.toString() : last.toDateTime().toString(Qt::ISODate);
    return text.left(4).toInt();
}

// Builds the baseline's statements for the whole calendar year, matching the period set on the
// form. The monthly analysis takes the year itself instead of two dates.
QList<ck::SqlFragment> salesStatements(ck::DbKind kind, SalesAnalysis analysis, ord::SalesDimension dim, int year)
{
    const QDate from(year, 1, 1), to(year, 12, 31);
    switch (analysis) {
    case SalesAnalysis::Quantity:
        return ord::salesByDateStatements(kind, dim, from, to);
    case SalesAnalysis::Monthly:
        return ord::monthlySalesStatements(kind, dim, year);
    case SalesAnalysis::Success:
        // Leaves the switch for the return below it, so the function ends in a return whatever the
        // value.
        break;
    }
    return ord::quotationSuccessStatements(kind, dim, from, to);
}

// One body for the three analysis forms, which share the controls and the data set used here and
// differ in how the period is entered. The session is declared before the form and therefore
// outlives it.
template <class Form>
void runSalesAnalysis(benchmark::State &state, Engine engine, SalesAnalysis analysis, int dimension, const char *name)
{
    std::optional<LargeSet> set = largeSet(engine);
    if (!set)
        return skip(state, "no generated large set (run bench/run.sh)");
    const std::unique_ptr<Session> session = openSession(set->entry, context().largeHome());
    const int year = salesYear(session->dm->ADOC);
    if (year <= 0)
        return skip(state, "the large set holds no sales orders (generate it again)");

    Form form;
    // Resolved at compile time: the branch not taken is not instantiated, so it may use controls
    // that this Form does not have. A plain if would have to compile both branches for each form.
    if constexpr (std::is_same_v<Form, TOrd410_01Form>) {
        // findText returns -1 when the list lacks the year, and the box would then have no
        // selection.
        form.cbYear->setCurrentIndex(form.cbYear->findText(QString::number(year)));
    } else {
        form.edtFromDate->setDate(QDate(year, 1, 1));
        form.edtToDate->setDate(QDate(year, 12, 31));
    }
    form.cbType->setCurrentIndex(dimension);

    const bool postgres = engine != Engine::Sqlite;
    // Exactly one side is opened and the other pointer stays null; readPlainly gets both. Opening
    // happens ahead of the timing, so connecting is not measured.
    sqlite3 *lite = postgres ? nullptr : sqliteOpen(set->entry, context().largeHome());
    PGconn *pg = postgres ? pgConnect(set->entry) : nullptr;
    // The SQL is built for the kind of database that will run it, and once only, so the baseline's
    // timed part is just the reading.
    const QList<ck::SqlFragment> statements =
        salesStatements(postgres ? ck::DbKind::Server : ck::DbKind::Embedded, analysis, ord::SalesDimension(dimension), year);
    qint64 baseRows = 0;
    // One untimed round of each first: the form's first search also lays out
    // its grid and chart and meets memory the process has never used, which
    // a plain read never pays.
    form.sbSearchClick();
    readPlainly(lite, pg, statements);
    // Each baseline run overwrites baseRows, so it ends up with the count of the last run, not a
    // total.
    timeAgainstBaseline(state, [&] { form.sbSearchClick(); }, [&] { baseRows = readPlainly(lite, pg, statements); });
    // The handles have no owning object, so they are closed here, before the early return further
    // down.
    if (lite)
        sqlite3_close(lite);
    if (pg)
        PQfinish(pg);
    state.counters["rows"] = form.ADODataSet1.recordCount();
    state.counters["baseline_rows"] = double(baseRows);
    state.SetLabel(std::to_string(year));
    // Both row counts are reported but not compared; the check only rejects an empty analysis,
    // whose time would mean nothing.
    if (form.ADODataSet1.recordCount() == 0) {
        state.SkipWithError("the analysis shows no rows");
        return;
    }
    const double work = state.counters["work_ms"], ratio = state.counters["ratio"];
    addResult(QStringLiteral("%1/%2 over a year, %3")
                  .arg(QLatin1String(name), QLatin1String(kSalesDimensionNames[dimension]), QLatin1String(engineName(engine))),
              QStringLiteral("< 1 s, <= 1.5x"), ms(work), times(ratio), work < 1000 && ratio <= 1.5);
}

// Turns the run-time choice into the matching form type. The analysis is passed on as well,
// because runSalesAnalysis picks the baseline's statements by it.
void BM_SalesAnalysis(benchmark::State &state, Engine engine, SalesAnalysis analysis, int dimension)
{
    switch (analysis) {
    case SalesAnalysis::Quantity:
        return runSalesAnalysis<TOrd400_01Form>(state, engine, analysis, dimension, "ORD400");
    case SalesAnalysis::Monthly:
        return runSalesAnalysis<TOrd410_01Form>(state, engine, analysis, dimension, "ORD410");
    case SalesAnalysis::Success:
        return runSalesAnalysis<TOrd420_01Form>(state, engine, analysis, dimension, "ORD420");
    }
}

// The quoted and sold lines of one item over a month (quotations and
// orders together), against the query's statement.
void BM_ProductsQuery(benchmark::State &state, Engine engine)
{
    std::optional<LargeSet> set = largeSet(engine);
    if (!set)
        return skip(state, "no generated large set (run bench/run.sh)");
    const std::unique_ptr<Session> session = openSession(set->entry, context().largeHome());
    ck::Connection &db = session->dm->ADOC;
    const int year = salesYear(db);
    if (year <= 0)
        return skip(state, "the large set holds no sales orders (generate it again)");
    // An item sold in the year: the item of the first order's first line.
    const QString item = db.value(QStringLiteral("select I150_002 from INV150 where I150_001="
                                                 "(select O510B_003 from ORD510B where O510B_001="
                                                 "(select min(O510A_001) from ORD510A) and O510B_002=1)"))
                             .toString();
    // June of the orders' year, a fixed month; the form and the statement below share these dates
    // and the item.
    const QDate from(year, 6, 1), to(year, 6, 30);
    TOrd300_01Form form;
    form.edtItem->setText(item);
    // The enum's value serves as the list index, so the order of the form's list must follow
    // ord::ProductKind.
    form.cbType->setCurrentIndex(int(ord::ProductKind::Both));
    form.edtFromDate->setDate(from);
    form.edtToDate->setDate(to);

    const bool postgres = engine != Engine::Sqlite;
    sqlite3 *lite = postgres ? nullptr : sqliteOpen(set->entry, context().largeHome());
    PGconn *pg = postgres ? pgConnect(set->entry) : nullptr;
    const ck::SqlFragment statement = ord::productLinesStatement(ord::ProductKind::Both, from, to, item);
    qint64 baseRows = 0;
    // There is no untimed round first here, unlike in runSalesAnalysis, so the figures can include
    // the form's first search.
    timeAgainstBaseline(state, [&] { form.sbSearchClick(); }, [&] { baseRows = readPlainly(lite, pg, {statement}); });
    if (lite)
        sqlite3_close(lite);
    if (pg)
        PQfinish(pg);
    state.counters["rows"] = form.ADOQuery1.recordCount();
    state.counters["baseline_rows"] = double(baseRows);
    if (form.ADOQuery1.recordCount() == 0) {
        state.SkipWithError("the query lists no lines");
        return;
    }
    const double work = state.counters["work_ms"], ratio = state.counters["ratio"];
    // Only the time is judged, with a bound of 100 ms. The ratio is shown but cannot fail the
    // result.
    addResult(QStringLiteral("ORD300 one item over a month, %1").arg(QLatin1String(engineName(engine))),
              QStringLiteral("< 100 ms"), ms(work), times(ratio), work < 100);
}

} // namespace

// Registers one benchmark for each engine, analysis and dimension, plus one products query per
// engine. The delayed PostgreSQL is not among the engines here.
void registerSalesBenchmarks()
{
    for (Engine e : {Engine::Sqlite, Engine::Postgres}) {
        for (SalesAnalysis a : {SalesAnalysis::Quantity, SalesAnalysis::Monthly, SalesAnalysis::Success}) {
            // These codes must match the names BM_SalesAnalysis passes on, so that a benchmark and
            // its result line carry the same one.
            const char *code = a == SalesAnalysis::Quantity ? "ORD400" : a == SalesAnalysis::Monthly ? "ORD410" : "ORD420";
            for (int d = 0; d < ord::kSalesDimensionCount; ++d)
                registerGuarded(std::string("SalesAnalysis/") + code + "/" + kSalesDimensionNames[d] + "/" + engineName(e),
                                [e, a, d](benchmark::State &s) { BM_SalesAnalysis(s, e, a, d); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(5);
        }
        // Runs ten iterations where the analyses run five. The engine is captured by value, as the
        // loop variable is gone when the benchmark runs.
        registerGuarded(std::string("SalesProducts/ORD300/") + engineName(e),
                        [e](benchmark::State &s) { BM_ProductsQuery(s, e); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(10);
    }
}

} // namespace bench
