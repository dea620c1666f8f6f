// Special price rules on the large set (10,000 rules at every scale):
// reading the rules that can apply to a document (headers, members, breaks)
// against the same three statements read and kept plainly through sqlite3 /
// libpq; and pricing a 1,000-line order by them, which reads nothing.
#include "BenchCommon.h"

#include "OrdSpecial.h"

#include "corekit/base/Connection.h"

#include <QtCore/QElapsedTimer>

namespace bench {

namespace {

// The statements readApplicableRules runs, for the baseline.
const QString kRulesWhere = QStringLiteral(" O140A_005<=? and O140A_006>=? and (O140A_007 is null or O140A_007=?)");
// Returns the headers, members and breaks in that order, and BM_SpecialRulesRead depends on the
// positions 0, 1 and 2 when it compares counts. All three carry the same condition with the same
// three placeholders, so one list of values serves them all. The last two join back to ORD140A
// only to apply that condition.
QStringList ruleStatements()
{
    return {QStringLiteral("select * from ORD140A where%1 order by O140A_009,O140A_002").arg(kRulesWhere),
            QStringLiteral("select O140B_001,O140B_003 from ORD140B join ORD140A on O140A_001=O140B_001 where%1")
                .arg(kRulesWhere),
            QStringLiteral("select O140C_001,O140C_002,O140C_003,O140C_004 from ORD140C join ORD140A on "
                           "O140A_001=O140C_001 where%1 order by O140C_001,O140C_002,O140C_003")
                .arg(kRulesWhere)};
}

// A working day inside the rules' span, and a currency.
std::pair<QDate, qint64> pricingDay(ck::Connection &db)
{
    // Thirty days before the last task: a last task on 2024-06-30 gives 2024-05-31.
    const QDate day = lastTaskDay(db).addDays(-30);
    // The smallest key makes the choice repeatable. With an empty table min() is null and the
    // currency becomes 0.
    return {day, db.value(QStringLiteral("select min(G100_001) from GLD100")).toLongLong()};
}

// Reads the rules through ord::readApplicableRules and through the three plain statements, for the
// same day and currency, and records a result only when both found the same numbers of headers,
// members and breaks.
void BM_SpecialRulesRead(benchmark::State &state, Engine engine)
{
    std::optional<LargeSet> set = largeSet(engine);
    if (!set)
        return skip(state, "no generated large set (run bench/run.sh)");
    const Context &c = context();
    const std::unique_ptr<Session> session = openSession(set->entry, c.largeHome());
    ck::Connection &db = session->dm->ADOC;
    const auto [day, currency] = pricingDay(db);
    // In placeholder order: the day against O140A_005, the day again against O140A_006, then the
    // currency. The day is bound as its midnight, so a rule whose O140A_006 is 2024-05-31 00:00
    // still applies on that day. Rules with a null O140A_007 match whatever the currency is.
    const QVariantList params{day.startOfDay(), day.startOfDay(), currency};

    sqlite3 *lite = engine == Engine::Sqlite ? sqliteOpen(set->entry, c.largeHome()) : nullptr;
    PGconn *pg = engine == Engine::Sqlite ? nullptr : pgConnect(set->entry);
    QList<ord::SpecialRule> rules;
    // One slot per statement, kept outside the callback because the counts are compared after
    // timing. Each slot must then hold the rows of one run, not the sum of several.
    KeptRows kept[3];
    timeAgainstBaseline(
        state, [&] { rules = ord::readApplicableRules(db, day, currency); },
        [&] {
            const QStringList sqls = ruleStatements();
            for (int i = 0; i < 3; ++i) {
                if (lite)
                    keepRows(lite, sqls.at(i), params, kept[i]);
                else
                    keepRows(pg, sqls.at(i), params, kept[i]);
            }
        });
    if (lite)
        sqlite3_close(lite);
    if (pg)
        PQfinish(pg);
    // The baseline returns members and breaks as flat rows while the rules hold them nested, so
    // they are summed first: two rules with 3 and 5 members must match 8 kept rows.
    qsizetype members = 0, breaks = 0;
    for (const ord::SpecialRule &r : std::as_const(rules)) {
        members += r.members.size();
        breaks += r.breaks.size();
    }
    state.counters["rules"] = double(rules.size());
    state.counters["baseline_rules"] = double(kept[0].size());
    state.counters["members"] = double(members);
    state.counters["breaks"] = double(breaks);
    // A difference in any of the three counts stops here, before addResult, because a ratio
    // between unequal amounts of work would mislead.
    if (qsizetype(kept[0].size()) != rules.size() || qsizetype(kept[1].size()) != members
        || qsizetype(kept[2].size()) != breaks) {
        state.SkipWithError("the rules and the baseline disagree on the rows");
        return;
    }
    const double work = state.counters["work_ms"], ratio = state.counters["ratio"];
    addResult(QStringLiteral("special price rules read (%1 rules), %2").arg(rules.size()).arg(QLatin1String(engineName(engine))),
              QStringLiteral("<= 1.5x"), ms(work), times(ratio), ratio <= 1.5);
}

// Measures pricing in memory. The rules and the document are read before the loop, and
// priceDocument takes no connection, so SQLite alone is enough.
void BM_SpecialPricing(benchmark::State &state)
{
    std::optional<LargeSet> set = largeSet(Engine::Sqlite);
    if (!set)
        return skip(state, "no generated large set (run bench/run.sh)");
    const std::unique_ptr<Session> session = openSession(set->entry, context().largeHome());
    ck::Connection &db = session->dm->ADOC;
    // A day early in the rules' span, where every rule is valid.
    const QDate day = db.value(QStringLiteral("select min(O140A_005) from ORD140A")).toDateTime().date().addDays(30);
    // Only the currency is taken from pricingDay; its day lies near the end of the data, while
    // this benchmark needs one near the start of the rules.
    const qint64 currency = pricingDay(db).second;
    const QList<ord::SpecialRule> rules = ord::readApplicableRules(db, day, currency);
    // A thousand lines over the products, for one customer and salesman.
    const QVariantList items = db.column(QStringLiteral("select I150_001 from INV150 order by I150_001"));
    const qint64 customer = db.value(QStringLiteral("select min(O150_001) from ORD150")).toLongLong();
    const qint64 salesman = db.value(QStringLiteral("select min(H150_001) from HRM150")).toLongLong();
    QList<ord::PricingLine> lines;
    for (int i = 0; i < 1000 && !items.isEmpty(); ++i)
        lines << ord::PricingLine{items.at(i % items.size()).toLongLong(), {}, double(1 + i % 25), {}, 13};
    const ord::PricingDocument doc = ord::pricingDocument(db, day, currency, customer, salesman, {}, lines);
    int priced = 0;
    double total = 0;
    for (auto _ : state) {
        // A timer of its own leaves the counting of priced lines below out of work_ms.
        QElapsedTimer timer;
        timer.start();
        const ord::DocumentPricing p = ord::priceDocument(rules, doc);
        total += double(timer.nsecsElapsed()) / 1e6;
        // Reset on each pass, so the counter describes one pricing and not the sum of them all.
        priced = 0;
        for (const ord::LinePricing &l : p.lines)
            priced += l.rule != 0;
        // Makes the result count as used, so the compiler cannot drop the pricing.
        benchmark::DoNotOptimize(p);
    }
    // The mean of the passes: 50 ms in total over 20 iterations gives 2.5 ms.
    const double work = total / double(state.iterations());
    state.counters["work_ms"] = work;
    state.counters["rules"] = double(rules.size());
    state.counters["lines_priced_by_a_rule"] = priced;
    addResult(QStringLiteral("pricing a %1-line order by %2 rules").arg(doc.lines.size()).arg(rules.size()),
              QStringLiteral("< 100 ms"), ms(work), QString(), work < 100);
}

} // namespace

// Reading runs on all three engines because its time depends on the round trips; pricing makes
// none and is registered once.
void registerSpecialPriceBenchmarks()
{
    for (Engine e : {Engine::Sqlite, Engine::Postgres, Engine::PostgresDelayed})
        registerGuarded(std::string("SpecialRulesRead/") + engineName(e),
                        [e](benchmark::State &s) { BM_SpecialRulesRead(s, e); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(20);
    registerGuarded("SpecialPricing", [](benchmark::State &s) { BM_SpecialPricing(s); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(20);
}

} // namespace bench
