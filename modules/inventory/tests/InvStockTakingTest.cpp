// Stock taking on both engines: the generator's selection and plans, the
// cycle due rule, count report checks, and approval into adjustment
// documents all or nothing (a failure at the last report, two connections
// approving one report), withdrawal and approval again, then posting.
#include "InvFixture.h"

#include "InvStockTaking.h"
#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace inv;

namespace {

using StockPlace = std::tuple<qint64, qint64, qint64>;

// Reduces rows to warehouse, location and item, so expectations depend neither on the order of the
// rows nor on their quantities. Repeated rows collapse into one.
std::set<StockPlace> placesOf(const QList<StockRow> &rows)
{
    std::set<StockPlace> s;
    for (const StockRow &r : rows)
        s.insert({r.warehouse, r.location, r.item});
    return s;
}

// Answers the number prompts in turn; a missing answer cancels.
struct Answers
{
    QStringList answers;
    QStringList problems;
    int asked = 0;
    // The returned function captures this, so the object must outlive the run it is passed to. It
    // notes the problem text of each call, including the one it cancels, so problems can be one
    // longer than the answers given.
    NumberPrompt prompt()
    {
        return [this](const QString &, const QString &problem) -> std::optional<QString> {
            problems << problem;
            if (asked >= answers.size())
                return std::nullopt;
            return answers.at(asked++);
        };
    }
};

} // namespace

// Adds two counters, E1 and E2, and helpers that bring a plan or report into the state a test
// starts from.
class InvTaking : public InvTest
{
protected:
    void SetUp() override
    {
        InvTest::SetUp();
        // A skip raised in the base SetUp does not leave this function, so the inserts must not be
        // reached.
        if (IsSkipped())
            return;
        // The generated key is kept because a saved report stores its counters by id as well as by
        // code and name.
        m_emp = conn().insert("insert into HRM150 (H150_002,H150_003) values ('E1','Counter One')", {}, "H150_001");
        conn().insert("insert into HRM150 (H150_002,H150_003) values ('E2','Counter Two')", {}, "H150_001");
    }
    // Writes on-hand stock directly, with no movement behind it. That suits tests which read
    // stock; a test that calls expectStockAgrees() needs posted documents, as printedPlan() makes
    // them.
    void stockRow(qint64 warehouse, qint64 location, qint64 item, const char *quantity)
    {
        conn().exec("insert into INV501 (I501_001,I501_002,I501_003,I501_005) values (?,?,?,?)",
                    {warehouse, location, item, qty(quantity).toValue()});
    }
    // A printed plan over W1 from posted stock: card 1 A without location
    // (7), card 2 A at L1 (10), card 3 A at L2 (4).
    QString printedPlan()
    {
        // The posting order does not decide the card numbers: S3 is posted last, yet its stock
        // without a location becomes card 1.
        postInOut("S1", m_in, "10", m_l1);
        postInOut("S2", m_in, "4", m_l2);
        postInOut("S3", m_in, "7", 0);
        const GenerateResult g = generatePlans(conn(), selectStockForPlans(conn(), {}), who(), {});
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(g.ok()) << g.textId.toStdString();
        // Sets the state by hand instead of calling UpdatePrintData(), as state 1 is what saving a
        // report asks for. value(0) yields an empty number if no plan was made.
        conn().exec("update INV600A set I600A_003=1 where I600A_001=?", {g.plans.value(0)});
        return g.plans.value(0);
    }
    // Saves a new report, as the key stays empty, counted by E1 from 1 to 2 April. The end date
    // matters: it becomes the last count date of the counted items.
    ReportSave report(const QString &number, const QString &plan, const QList<CountLine> &lines)
    {
        CountReport r;
        r.number = number;
        r.plan = plan;
        r.from = QDate(2025, 4, 1);
        r.to = QDate(2025, 4, 2);
        r.counters = {"E1"};
        r.lines = lines;
        return saveReport(conn(), r, who());
    }
    // Switches a kind of number, such as INV600 for plans, INV610 for reports or INV500 for in/out
    // documents, between automatic and asked for.
    void numbering(const char *code, bool automatic)
    {
        conn().exec("update SYS900 set S900_008=? where S900_001=?", {automatic ? 1 : 0, QString::fromLatin1(code)});
    }
    void manual(const char *code) { numbering(code, false); }
    // Gives the number of the adjustment document made from the report, or an empty text while the
    // report is not approved.
    QString approvalOf(const QString &report)
    {
        return conn().value("select I610A_015 from INV610A where I610A_001=?", {report}).toString();
    }
    qint64 m_emp = 0;
};

TEST_P(InvTaking, GeneratorSelectsByTextRanges)
{
    const qint64 w3 = conn().insert("insert into INV100 (I100_002,I100_003) values ('W3','Third')", {}, "I100_001");
    const qint64 i10 = conn().insert("insert into INV150 (I150_002,I150_003) values ('10','Ten')", {}, "I150_001");
    const qint64 i90 = conn().insert("insert into INV150 (I150_002,I150_003) values ('90','Ninety')", {}, "I150_001");
    // The rows cover the edge cases: a quantity of 0, a negative one, stock with and without a
    // location, and the item codes 10 and 90, which sort differently as text than as numbers.
    stockRow(m_w1, m_l1, m_a, "5");
    stockRow(m_w1, 0, m_a, "0");
    stockRow(m_w1, m_l2, m_b, "3");
    stockRow(m_w2, 0, m_b, "-1");
    stockRow(w3, 0, i10, "2");
    stockRow(w3, 0, i90, "2");
    const StockPlace a1{m_w1, m_l1, m_a}, a0{m_w1, 0, m_a}, b2{m_w1, m_l2, m_b}, b0{m_w2, 0, m_b}, t{w3, 0, i10},
        n{w3, 0, i90};
    // The ranges are from/to pairs for warehouse, location, class and item, with both ends
    // included. In the last case "10" lies between "1" and "9" as text, while "90" sorts after "9"
    // and stays out although it starts with it.
    struct Case
    {
        const char *name;
        PlanRanges ranges;
        std::set<StockPlace> expected;
    } cases[] = {
        {"no range", {}, {a1, a0, b2, b0, t, n}},
        {"upper bound only is ignored", {"", "W1", "", "", "", "", "", ""}, {a1, a0, b2, b0, t, n}},
        {"warehouse", {"W2", "W3", "", "", "", "", "", ""}, {b0, t, n}},
        {"location leaves out stock without one", {"", "", "L1", "L2", "", "", "", ""}, {a1, b2}},
        {"class leaves out items without one", {"", "", "", "", "C1", "C1", "", ""}, {a1, a0}},
        {"codes compare as text", {"", "", "", "", "", "", "1", "9"}, {t}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(placesOf(selectStockForPlans(conn(), c.ranges)), c.expected) << c.name;

    // The result names the field to correct. A lower bound without an upper one is refused, and so
    // is a reversed pair such as B to A. Equal bounds pass, and so does an upper bound alone,
    // which the selection ignores.
    EXPECT_EQ(planRangeError({"W1", "", "", "", "", "", "", ""}), "edtFromWhsID");
    EXPECT_EQ(planRangeError({"W1", "W2", "", "", "", "", "B", "A"}), "edtFromItemID");
    EXPECT_EQ(planRangeError({"", "", "L1", "L1", "C1", "C9", "", "Z"}), "");

    // One plan per warehouse, cards from 1, every quantity a card.
    const GenerateResult g = generatePlans(conn(), selectStockForPlans(conn(), {}), who(), {});
    ASSERT_TRUE(g.ok());
    ASSERT_EQ(g.plans.size(), 3);
    // Three plans made in one run must not share a number; a repeated one would shrink the set.
    EXPECT_EQ(QSet<QString>(g.plans.cbegin(), g.plans.cend()).size(), 3);
    const QVariantList first = conn().row("select I600A_003,I600A_004,I600A_009,I600A_011 from INV600A"
                                          " where I600A_001=?",
                                          {g.plans.at(0)});
    // The plan of W1 starts in state 0 with three cards, its zero-quantity row included, and
    // records who made it.
    EXPECT_EQ(first, (QVariantList{0, m_w1, 3, "admin"}));
    EXPECT_EQ(count("select count(*) from INV600B where I600B_001=? and I600B_002 between 1 and 3", {g.plans.at(0)}),
              3);
    EXPECT_EQ(count("select count(*) from INV600B where I600B_001=? and I600B_002=1", {g.plans.at(2)}), 1);
    // A negative stock of -1 becomes a card with that quantity and is not rounded up to zero.
    EXPECT_EQ(ck::Money::fromValue(conn().value("select I600B_005 from INV600B where I600B_001=? and I600B_003=?",
                                                {g.plans.at(1), m_b})),
              qty("-1"));
    // An empty selection is refused with a text of its own, so no plan without cards comes into
    // being.
    EXPECT_EQ(generatePlans(conn(), {}, who(), {}).textId, texts::kNothingToCount);

    // Places on a plan stay, even once their stock is gone.
    conn().exec("delete from INV501");
    EXPECT_EQ(placeInUse(conn(), true, m_w2), texts::kPlaceInPlans);
    EXPECT_EQ(placeInUse(conn(), false, m_l1), texts::kPlaceInPlans);
}

TEST_P(InvTaking, ManualPlanNumbersAskedAndCancelRollsBack)
{
    manual("INV600");
    stockRow(m_w1, 0, m_a, "1");
    stockRow(m_w2, 0, m_a, "2");
    // Occupies a number in advance so that the first answer below can be refused as taken.
    conn().exec("insert into INV600A (I600A_001,I600A_004) values ('TAKEN',?)", {m_w1});
    // Four answers for two plans: TAKEN and the blank are refused, P1 goes to the first warehouse
    // and P2 to the second.
    Answers ok{{"TAKEN", " ", "P1", "P2"}};
    const GenerateResult g = generatePlans(conn(), selectStockForPlans(conn(), {}), who(), ok.prompt());
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g.plans, (QStringList{"P1", "P2"}));
    // Each entry is the problem shown with that question, so it describes the answer before it.
    // The last one is empty again because P2 opens a new plan.
    EXPECT_EQ(ok.problems, (QStringList{"", texts::kTaken, texts::kNumberEmpty, ""}));

    Answers cancel{{"P3"}};   // the second warehouse's number is cancelled
    EXPECT_EQ(generatePlans(conn(), selectStockForPlans(conn(), {}), who(), cancel.prompt()).textId,
              texts::kRunCancelled);
    // TAKEN, P1 and P2 remain. P3 had been accepted for the first warehouse, but cancelling the
    // second number undoes it together with its cards.
    EXPECT_EQ(count("select count(*) from INV600A"), 3);
    EXPECT_EQ(count("select count(*) from INV600B where I600B_001='P3'"), 0);
}

TEST_P(InvTaking, CycleDueRule)
{
    // A null QTime gives midnight, so the boundaries below are exact to the second.
    const QDateTime march1(QDate(2025, 3, 1), QTime());
    // Unit 1 counts days and unit 2 months. 1 March plus 30 days is 31 March 00:00, so 30 March
    // 23:59:59 is too early. 31 January plus one month is cut to 28 February. A zero length or
    // unit means no cycle, and an item that has a cycle but no last count is due at once.
    struct Case
    {
        const char *name;
        QDateTime last;
        int length, unit;
        QDateTime now;
        bool due;
    } cases[] = {
        {"30 days, last second before", march1, 30, 1, QDateTime(QDate(2025, 3, 30), QTime(23, 59, 59)), false},
        {"30 days, reached", march1, 30, 1, QDateTime(QDate(2025, 3, 31), QTime()), true},
        {"month clamped to February", QDateTime(QDate(2025, 1, 31), QTime()), 1, 2,
         QDateTime(QDate(2025, 2, 28), QTime()), true},
        {"month, day before", QDateTime(QDate(2025, 1, 31), QTime()), 1, 2, QDateTime(QDate(2025, 2, 27), QTime()),
         false},
        {"no length", march1, 0, 1, QDateTime(QDate(2030, 1, 1), QTime()), false},
        {"no unit", march1, 5, 0, QDateTime(QDate(2030, 1, 1), QTime()), false},
        {"never counted", QDateTime(), 5, 1, march1, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(countDue(c.last, c.length, c.unit, c.now), c.due) << c.name;

    // Cycle mode takes stock without a location too.
    conn().exec("update INV150 set I150_036=30,I150_037=1,I150_038=? where I150_001=?", {march1, m_a});
    // Both items have stock in the same place, but B has no cycle set and so must not be selected.
    stockRow(m_w1, 0, m_a, "1");
    stockRow(m_w1, 0, m_b, "1");
    EXPECT_EQ(placesOf(selectDueStock(conn(), QDateTime(QDate(2025, 3, 31), QTime()))), (std::set<StockPlace>{{m_w1, 0, m_a}}));
    // A day earlier the cycle of A has not run out, so the same stock gives no rows.
    EXPECT_TRUE(selectDueStock(conn(), QDateTime(QDate(2025, 3, 30), QTime())).isEmpty());
}

TEST_P(InvTaking, PlanStatesGuardActionsAndPrintStamps)
{
    stockRow(m_w1, m_l1, m_a, "5");
    stockRow(m_w1, 0, m_b, "2");
    stockRow(m_w2, 0, m_a, "9");
    const GenerateResult g = generatePlans(conn(), selectStockForPlans(conn(), {}), who(), {});
    ASSERT_EQ(g.plans.size(), 2);
    // Plans come in warehouse order: plan covers W1 with two cards, other covers W2 and serves to
    // show that changes stay within one plan.
    const QString plan = g.plans.at(0), other = g.plans.at(1);
    // Forces a state directly, so combinations can be tried without running the steps that
    // normally lead to them.
    const auto setState = [this, &plan](int state) {
        conn().exec("update INV600A set I600A_003=? where I600A_001=?", {state, plan});
    };
    // An empty text means the action is allowed. Editing depends on the state alone. Deleting
    // depends on a report too, but in state 2 the finished text takes precedence over the one
    // about the report.
    struct Case
    {
        int state;
        bool reported;
        const char *edit, *del;
    } cases[] = {
        {0, false, "", ""},
        {0, true, "", texts::kPlanDeleteReported},
        {1, false, texts::kPlanEditPrinted, ""},
        {1, true, texts::kPlanEditPrinted, texts::kPlanDeleteReported},
        {2, true, texts::kPlanEditFinished, texts::kPlanDeleteFinished},
    };
    for (const Case &c : cases) {
        setState(c.state);
        // Clears the report of the previous case; otherwise the rows marked as not reported would
        // inherit it.
        conn().exec("delete from INV610A");
        if (c.reported)
            conn().exec("insert into INV610A (I610A_001,I610A_002) values ('R',?)", {plan});
        EXPECT_EQ(planEditRefusal(conn(), plan), c.edit) << c.state << c.reported;
        EXPECT_EQ(planDeleteRefusal(conn(), plan), c.del) << c.state << c.reported;
    }
    // The last case left the plan in state 2, so refreshing, printing and deleting must themselves
    // refuse and not rely on a caller having asked beforehand.
    EXPECT_EQ(refreshBookQuantities(conn(), plan).textId, texts::kPlanPrintFinished);
    EXPECT_EQ(UpdatePrintData(conn(), plan, QDateTime(QDate(2025, 5, 1), QTime(9, 0))).textId,
              texts::kPlanPrintFinished);
    EXPECT_EQ(deletePlan(conn(), plan).textId, texts::kPlanDeleteFinished);

    // Refreshing reads on-hand stock for this plan only; a vanished row gives 0.
    setState(0);
    conn().exec("update INV501 set I501_005=7 where I501_002=?", {m_l1});
    conn().exec("delete from INV501 where I501_003=? and I501_002=0", {m_b});
    // Changes the stock behind the other plan as well. Its card must still show 9 afterwards, not
    // 1.
    conn().exec("update INV501 set I501_005=1 where I501_001=?", {m_w2});
    ASSERT_TRUE(refreshBookQuantities(conn(), plan).ok());
    // Reads book quantities in card order, so a list can be compared position by position.
    const auto books = [this](const QString &p) {
        QList<ck::Money> list;
        for (const QVariant &v : conn().column("select I600B_005 from INV600B where I600B_001=? order by I600B_002", {p}))
            list << ck::Money::fromValue(v);
        return list;
    };
    // Card 1 is B without a location, whose stock row was deleted, so it gets 0. Card 2 is A at L1
    // and takes the new 7.
    EXPECT_EQ(books(plan), (QList<ck::Money>{qty("0"), qty("7")}));
    EXPECT_EQ(books(other), QList<ck::Money>{qty("9")});
    // Refreshing alone leaves the cards unstamped; the stamp comes with UpdatePrintData(), which
    // also sets the state and the time.
    EXPECT_EQ(count("select count(*) from INV600B where I600B_006<>0"), 0);
    const QDateTime printed(QDate(2025, 5, 1), QTime(9, 0));
    ASSERT_TRUE(UpdatePrintData(conn(), plan, printed).ok());
    EXPECT_EQ(conn().value("select I600A_003 from INV600A where I600A_001=?", {plan}).toInt(), 1);
    EXPECT_EQ(conn().value("select I600A_007 from INV600A where I600A_001=?", {plan}).toDateTime(), printed);
    EXPECT_EQ(count("select count(*) from INV600B where I600B_006<>0"), 2);
    // A printed plan can be deleted as long as no report refers to it, so the report of the last
    // case has to go first.
    conn().exec("delete from INV610A");
    ASSERT_TRUE(deletePlan(conn(), plan).ok());
    EXPECT_EQ(count("select count(*) from INV600B where I600B_001=?", {plan}), 0);
    // The plan of the other warehouse is left.
    EXPECT_EQ(count("select count(*) from INV600A"), 1);
}

TEST_P(InvTaking, ReportChecksCountsAndFlags)
{
    const QString plan = printedPlan();
    // Without automatic numbers an empty report number is an error, which the first case needs.
    manual("INV610");
    // Gives an empty text for a save without problems, so an unexpected success shows up as a
    // mismatch.
    const auto firstProblem = [](const ReportSave &s) { return s.problems.isEmpty() ? QString() : s.problems.first().textId; };
    // One change per case to a report that is otherwise valid. The blank in " E1" is ignored,
    // which makes it a repeat of E1, and an empty piece between counters is treated as an unknown
    // one.
    struct Case
    {
        const char *name;
        std::function<void(CountReport &)> change;
        const char *textId;
    } cases[] = {
        {"no number", [](CountReport &r) { r.number.clear(); }, texts::kNumberEmpty},
        {"no plan", [](CountReport &r) { r.plan.clear(); }, texts::kReportNoPlan},
        {"plan not printed", [](CountReport &r) { r.plan = "NOPE"; }, texts::kReportPlanNotOpen},
        {"no start", [](CountReport &r) { r.from = QDate(); }, texts::kReportNoStart},
        {"end before start", [](CountReport &r) { r.to = r.from.addDays(-1); }, texts::kReportDateOrder},
        {"no counters", [](CountReport &r) { r.counters.clear(); }, texts::kReportNoCounters},
        {"empty piece", [](CountReport &r) { r.counters = {"E1", ""}; }, texts::kReportCounterUnknown},
        {"unknown counter", [](CountReport &r) { r.counters = {"E9"}; }, texts::kReportCounterUnknown},
        {"counter twice", [](CountReport &r) { r.counters = {"E1", " E1"}; }, texts::kReportCounterTwice},
        {"no lines", [](CountReport &r) { r.lines.clear(); }, texts::kReportNoLines},
        {"card twice", [](CountReport &r) { r.lines << CountLine{1, "3", {}}; }, texts::kCardTwice},
        {"card not in plan", [](CountReport &r) { r.lines << CountLine{9, "3", {}}; }, texts::kCardNotInPlan},
        {"count not a number", [](CountReport &r) { r.lines[0].counted = "x"; }, texts::kNotANumber},
    };
    for (const Case &c : cases) {
        CountReport r;
        r.number = "R1";
        r.plan = plan;
        r.from = r.to = QDate(2025, 4, 1);
        // The leading blank in " E2" must be accepted: the cases about lines and cards come after
        // the counter checks and would otherwise stop at this name.
        r.counters = {"E1", " E2"};
        r.lines = {{1, "9", {}}};
        c.change(r);
        EXPECT_EQ(firstProblem(saveReport(conn(), r, who())), c.textId) << c.name;
    }
    // None of the refused reports left a header behind.
    EXPECT_EQ(count("select count(*) from INV610A"), 0);

    // Empty is "not counted", 0 is a count of zero.
    ASSERT_TRUE(report("R1", plan, {{1, "9", {}}, {2, "0", {}}, {3, "", {}}}).ok());
    const auto line = [this](int card) {
        return conn().row("select I610B_003,I610B_004,I610B_005 from INV610B where I610B_001='R1' and I610B_002=?",
                          {card});
    };
    // Counted minus book: 9 - 7 = 2 on card 1 and 0 - 10 = -10 on card 2, where the zero is a real
    // count. Card 3 was left empty and has neither count nor difference.
    EXPECT_EQ(ck::Money::fromValue(line(1).at(2)), qty("2"));
    EXPECT_EQ(ck::Money::fromValue(line(2).at(2)), qty("-10"));
    EXPECT_FALSE(line(3).at(1).isValid());
    EXPECT_FALSE(line(3).at(2).isValid());
    // The plan marks its counted cards, so card 3 keeps 0 although the report lists it.
    EXPECT_EQ(conn().column("select I600B_007 from INV600B where I600B_001=? order by I600B_002", {plan}),
              (QVariantList{1, 1, 0}));
    // The item's last count is the end date of the report, at midnight. The cycle rule works from
    // this date.
    EXPECT_EQ(conn().value("select I150_038 from INV150 where I150_001=?", {m_a}).toDateTime(),
              QDateTime(QDate(2025, 4, 2), QTime()));
    // Counters are stored three ways: ids in brackets, codes and names.
    EXPECT_EQ(conn().row("select I610A_005,I610A_006,I610A_007 from INV610A where I610A_001='R1'"),
              (QVariantList{QString("[%1]").arg(m_emp), "E1", "Counter One"}));
    EXPECT_EQ(firstProblem(report("R1", plan, {{1, "1", {}}})), texts::kTaken);

    // Deleting the report clears the flags; the last count date stays.
    ASSERT_TRUE(deleteReport(conn(), "R1").ok());
    // With the flags cleared, the cards of the plan are open for another report.
    EXPECT_EQ(count("select count(*) from INV600B where I600B_007<>0"), 0);
    EXPECT_EQ(count("select count(*) from INV610B"), 0);
    EXPECT_EQ(conn().value("select I150_038 from INV150 where I150_001=?", {m_a}).toDateTime(),
              QDateTime(QDate(2025, 4, 2), QTime()));
}

TEST_P(InvTaking, ApprovalMakesAdjustmentWithdrawAndPost)
{
    const QString plan = printedPlan();
    manual("INV610");
    // Automatic document numbers let the approval run without a prompt, which is why an empty one
    // is passed below.
    numbering("INV500", true);
    // The differences are 5 - 7 = -2, 15 - 10 = 5 and 4 - 4 = 0.
    ASSERT_TRUE(report("R1", plan, {{1, "5", {}}, {2, "15", {}}, {3, "4", {}}}).ok());

    const ApprovalRun run = approveReports(conn(), "R1", "R1", "Stock taking", who(), {});
    ASSERT_TRUE(run.ok()) << run.textId.toStdString();
    ASSERT_EQ(run.documents.size(), 1);
    const QString doc = run.documents.first();
    // One document of type 14 for the plan's warehouse, carrying the summary given to the
    // approval. It is left unposted; posting is a separate step further down.
    EXPECT_EQ(conn().row("select I500A_002,I500A_003,I500A_010,I500A_016 from INV500A where I500A_001=?", {doc}),
              (QVariantList{14, "Stock taking", m_w1, 0}));
    auto c = conn().select("select I500B_002,I500B_005,I500B_009,I500B_013,I500B_004 from INV500B where I500B_001=?"
                           " order by I500B_002",
                           {doc});
    QList<std::tuple<int, ck::Money, qint64>> lines;
    while (c->next()) {
        lines << std::tuple{c->value(0).toInt(), ck::Money::fromValue(c->value(1)), c->value(2).toLongLong()};
        // The two quantity columns agree because the line uses the item's own unit, checked next.
        EXPECT_EQ(ck::Money::fromValue(c->value(3)), ck::Money::fromValue(c->value(1)));
        EXPECT_EQ(c->value(4).toLongLong(), m_pcs);
    }
    // Releases the cursor before the connection is used for further statements.
    c.reset();
    // The lines hold signed differences at the place of the card. Card 3 has none and gets no
    // line, so the document has two lines for three cards.
    EXPECT_EQ(lines, (QList<std::tuple<int, ck::Money, qint64>>{{1, qty("-2"), 0}, {2, qty("5"), m_l1}}));
    // With its report approved the plan counts as finished: state 2 and a finishing time, both
    // taken back by a withdrawal.
    EXPECT_EQ(conn().value("select I600A_003 from INV600A where I600A_001=?", {plan}).toInt(), 2);
    EXPECT_TRUE(conn().value("select I600A_008 from INV600A where I600A_001=?", {plan}).isValid());
    EXPECT_EQ(approvalOf("R1"), doc);
    EXPECT_EQ(conn().value("select I610A_009 from INV610A where I610A_001='R1'").toString(), "admin");
    EXPECT_TRUE(reportApproved(conn(), "R1"));
    EXPECT_EQ(report("", plan, {}).refusal, "");   // a new report is not the approved one
    CountReport edit;
    // The key turns the save into a change of R1. All other fields are empty, yet the answer is
    // the refusal, so the approval is checked before the contents.
    edit.key = "R1";
    EXPECT_EQ(saveReport(conn(), edit, who()).refusal, texts::kReportEditApproved);
    EXPECT_EQ(deleteReport(conn(), "R1").textId, texts::kReportDeleteApproved);

    // A second approval finds nothing; withdrawal and approval again make a new document.
    EXPECT_EQ(approveReports(conn(), "R1", "R1", "x", who(), {}).textId, texts::kApproveNothing);
    ASSERT_TRUE(withdrawReports(conn(), "R1", "R1").ok());
    EXPECT_EQ(count("select count(*) from INV500A"), 3);   // the three stock receipts
    // The document is deleted with its lines, not just detached from the report.
    EXPECT_EQ(count("select count(*) from INV500B where I500B_001=?", {doc}), 0);
    EXPECT_EQ(conn().row("select I600A_003,I600A_008 from INV600A where I600A_001=?", {plan}),
              (QVariantList{1, QVariant()}));
    EXPECT_EQ(approvalOf("R1"), "");
    EXPECT_EQ(withdrawReports(conn(), "R1", "R1").textId, texts::kWithdrawNothing);
    const ApprovalRun again = approveReports(conn(), "R1", "R1", "Stock taking", who(), {});
    ASSERT_TRUE(again.ok());
    // The second approval takes a new number although the first document no longer exists.
    EXPECT_NE(again.documents.first(), doc);

    // Posted, the stock at the counted places equals the counts; withdrawal is refused.
    ASSERT_TRUE(post(conn(), DocKind::InOut, again.documents.first()).ok());
    // Book plus difference gives the count: 10 + 5 = 15 at L1 and 7 - 2 = 5 without a location. L2
    // matched its count and stays at 4.
    EXPECT_EQ(onHand(conn(), m_w1, m_l1, m_a), qty("15"));
    EXPECT_EQ(onHand(conn(), m_w1, m_l2, m_a), qty("4"));
    EXPECT_EQ(onHand(conn(), m_w1, 0, m_a), qty("5"));
    expectStockAgrees();
    const Result refused = withdrawReports(conn(), "R1", "R1");
    EXPECT_EQ(refused.textId, texts::kAdjustmentPosted);
    // The refused withdrawal leaves the link between report and document in place.
    EXPECT_EQ(approvalOf("R1"), again.documents.first());
}

TEST_P(InvTaking, ApprovalOfARangeIsAllOrNothing)
{
    const QString plan = printedPlan();
    manual("INV610");
    // With manual document numbers the approval asks once per document, which gives the test a
    // point to interrupt the run at.
    manual("INV500");
    // The differences are 11 - 7 = 4 for R1 and 3 - 10 = -7 for R2. Three reports may share a plan
    // because each counts a card of its own.
    ASSERT_TRUE(report("R1", plan, {{1, "11", {}}}).ok());
    ASSERT_TRUE(report("R2", plan, {{2, "3", {}}}).ok());
    ASSERT_TRUE(report("R3", plan, {{3, "4", {}}}).ok());   // no difference: a document without lines
    // Counted beforehand, as the receipts behind the plan are in the same table.
    const qint64 docsBefore = count("select count(*) from INV500A");

    // A failure at the last report leaves nothing of the earlier ones.
    int asked = 0;
    // Throws at the third question, when the documents for R1 and R2 have already been made within
    // the run. That is the moment at which a run committing report by report would leave traces.
    const NumberPrompt failing = [&asked](const QString &, const QString &) -> std::optional<QString> {
        if (++asked == 3)
            throw std::runtime_error("injected");
        return QStringLiteral("ADJ%1").arg(asked);
    };
    EXPECT_THROW(approveReports(conn(), "R1", "R3", "s", who(), failing), std::runtime_error);
    EXPECT_EQ(count("select count(*) from INV500A"), docsBefore);
    EXPECT_EQ(count("select count(*) from INV500B where I500B_001 like 'ADJ%'"), 0);
    // Neither the link to a document nor the approval column may be filled on any of the three
    // reports.
    EXPECT_EQ(count("select count(*) from INV610A where I610A_015 is not null or I610A_008 is not null"), 0);
    EXPECT_EQ(conn().value("select I600A_003 from INV600A where I600A_001=?", {plan}).toInt(), 1);

    // Cancelling a number abandons the run too.
    Answers cancel{{"ADJ1"}};
    // The first number is accepted and the second question is cancelled, so the document ADJ1 has
    // to disappear again.
    EXPECT_EQ(approveReports(conn(), "R1", "R3", "s", who(), cancel.prompt()).textId, texts::kRunCancelled);
    EXPECT_EQ(count("select count(*) from INV500A"), docsBefore);

    // Text order: "R1".."R2" leaves R3; the prompt proposes the previous number.
    QStringList proposed;
    // Notes what the prompt proposes and answers with a running number. The count goes on across
    // calls, so the later approval of R3 gets a number not used before.
    const NumberPrompt numbering = [&proposed](const QString &p, const QString &) -> std::optional<QString> {
        proposed << p;
        return QStringLiteral("ADJ%1").arg(proposed.size());
    };
    const ApprovalRun run = approveReports(conn(), "R1", "R2", "s", who(), numbering);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.documents, (QStringList{"ADJ1", "ADJ2"}));
    EXPECT_EQ(proposed, (QStringList{"", "ADJ1"}));
    EXPECT_EQ(count("select count(*) from INV500B where I500B_001='ADJ2' and I500B_002=1"), 1);
    EXPECT_EQ(approvalOf("R3"), "");
    // The count of R3 agrees with the book, so its document has a header and no lines, and the
    // report still becomes approved.
    const ApprovalRun third = approveReports(conn(), "R3", "R3", "s", who(), numbering);
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(count("select count(*) from INV500B where I500B_001=?", {third.documents.value(0)}), 0);

    // Withdrawing one report keeps the plan finished while another stays approved.
    ASSERT_TRUE(withdrawReports(conn(), "R2", "R2").ok());
    // R1 and R3 are still approved at this point, so the plan stays at 2.
    EXPECT_EQ(conn().value("select I600A_003 from INV600A where I600A_001=?", {plan}).toInt(), 2);
    // The range includes R2, which was withdrawn a moment ago; it is passed over and does not stop
    // the other two. With no approved report left the plan goes back to 1.
    ASSERT_TRUE(withdrawReports(conn(), "R1", "R3").ok());
    EXPECT_EQ(conn().value("select I600A_003 from INV600A where I600A_001=?", {plan}).toInt(), 1);
    EXPECT_EQ(count("select count(*) from INV500A where I500A_002=14"), 0);
}

TEST_P(InvTaking, TwoConnectionsApproveOneReportOnce)
{
    const QString plan = printedPlan();
    manual("INV610");
    // The threads pass no prompt, so the numbers have to be automatic.
    numbering("INV500", true);
    ASSERT_TRUE(report("R1", plan, {{1, "12", {}}}).ok());
    // Read before the threads start, so that each opens a connection of its own and the test's
    // connection is not shared between them.
    const ck::Connection::Target target = conn().target();
    std::atomic<int> done{0}, refused{0};
    // Holds both threads until it is set, so the approvals start close together instead of one
    // after the other.
    std::atomic<bool> go{false};
    const auto approver = [&] {
        ck::Connection c;
        c.open(target);
        while (!go)
            std::this_thread::yield();
        // An exception leaving a thread function would end the whole program, so it is caught and
        // reported as a test failure.
        try {
            (approveReports(c, "R1", "R1", "s", who(), {}).ok() ? done : refused)++;
        } catch (const std::exception &e) {
            ADD_FAILURE() << "approval failed: " << e.what();
            refused++;
        }
    };
    std::thread a(approver), b(approver);
    go = true;
    a.join();
    b.join();
    // The loser must get an ordinary refusal and not an error: it finds the report already
    // approved.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(count("select count(*) from INV500A where I500A_002=14"), 1);
    // The report points to the one document that exists, not to one that a losing attempt had
    // prepared.
    EXPECT_EQ(approvalOf("R1"), conn().value("select I500A_001 from INV500A where I500A_002=14").toString());
}

TEST_P(InvTaking, PlanEditorChecksCardsAgainstItsWarehouse)
{
    stockRow(m_w1, m_l1, m_a, "5");
    stockRow(m_w1, 0, m_b, "2");
    stockRow(m_w2, 0, m_a, "9");
    manual("INV600");
    // Builds a card from the values that vary between cases; location 0 means that none is given.
    const auto card = [](int no, qint64 item, qint64 location, const char *quantity) {
        PlanCard c;
        c.no = no;
        c.item = item;
        c.location = location;
        c.quantity = qty(quantity);
        return c;
    };
    // A valid plan that the cases below copy and spoil in one respect, and that is saved unchanged
    // afterwards.
    PlanInput good;
    good.number = "P1";
    good.name = "Spring count";
    good.warehouseCode = "W1";
    good.from = QDate(2025, 5, 2);
    good.to = QDate(2025, 5, 2);
    good.cards = {card(1, m_a, m_l1, "5"), card(2, m_b, 0, "2")};
    // A problem names a field and a text, and for a card also its position in the list, counted
    // from 0. So 0 is the card of A and 1 that of B, moved to L2 where it has no stock.
    struct Case
    {
        const char *name;
        std::function<void(PlanInput &)> change;
        Problem expected;
    } cases[] = {
        {"number empty", [](PlanInput &p) { p.number = " "; }, {"I600A_001", texts::kNumberEmpty}},
        {"name empty", [](PlanInput &p) { p.name = " "; }, {"I600A_002", texts::kPlanNoName}},
        {"no warehouse", [](PlanInput &p) { p.warehouseCode.clear(); }, {"I600A_004", texts::kPlanNoWarehouse}},
        {"unknown warehouse", [](PlanInput &p) { p.warehouseCode = "W9"; }, {"I600A_004", texts::kPlanWarehouseUnknown}},
        {"no start", [](PlanInput &p) { p.from = QDate(); }, {"I600A_005", texts::kPlanNoStart}},
        {"no finish", [](PlanInput &p) { p.to = QDate(); }, {"I600A_006", texts::kPlanNoFinish}},
        {"finish before start", [](PlanInput &p) { p.to = QDate(2025, 5, 1); }, {"I600A_006", texts::kPlanDateOrder}},
        {"no cards", [](PlanInput &p) { p.cards.clear(); }, {"I600B_003", texts::kPlanNoCards}},
        // The warehouse changed after picking: the W1 location card is no stock of W2.
        {"card of another warehouse", [](PlanInput &p) { p.warehouseCode = "W2"; },
         {"I600B_003", texts::kPlanCardNoStock, 0}},
        {"item not at that location", [&](PlanInput &p) { p.cards[1].location = m_l2; },
         {"I600B_003", texts::kPlanCardNoStock, 1}},
    };
    for (const Case &c : cases) {
        // Works on a copy, so a change made by one case does not reach the next.
        PlanInput in = good;
        c.change(in);
        const SaveResult r = savePlan(conn(), in, who());
        ASSERT_FALSE(r.problems.isEmpty()) << c.name;
        EXPECT_EQ(r.problems.first(), c.expected) << c.name;
    }
    // None of the refused plans wrote a header.
    EXPECT_EQ(count("select count(*) from INV600A"), 0);

    // A card without a location matches the item's stock anywhere in the warehouse.
    PlanInput anywhere = good;
    // A has stock at L1 and none without a location, so this card passes only because the missing
    // location is not compared.
    anywhere.cards = {card(1, m_a, 0, "5")};
    EXPECT_TRUE(savePlan(conn(), {{}, "P0", "x", "W1", good.from, good.to, {}, anywhere.cards}, who()).ok());

    const SaveResult saved = savePlan(conn(), good, who());
    ASSERT_TRUE(saved.ok());
    // A saved plan starts in state 0, with the number of its cards and the user who entered it.
    EXPECT_EQ(conn().row("select I600A_003,I600A_009,I600A_011 from INV600A where I600A_001='P1'"),
              (QVariantList{0, 2, "admin"}));
    // Changed: header and cards rewritten together, numbers as the editor gave them.
    PlanInput edit = good;
    // With a key the save replaces P1 instead of adding a plan that would collide with its number.
    edit.key = "P1";
    edit.cards = {card(3, m_b, 0, "2")};
    ASSERT_TRUE(savePlan(conn(), edit, who()).ok());
    EXPECT_EQ(conn().row("select I600A_009 from INV600A where I600A_001='P1'").value(0).toInt(), 1);
    // The two old cards are gone and the new one keeps its number 3; cards are not renumbered from
    // 1.
    EXPECT_EQ(conn().row("select I600B_002,I600B_003,I600B_004 from INV600B where I600B_001='P1'"),
              (QVariantList{3, m_b, 0}));
    // Printed meanwhile: refused, nothing changes.
    ASSERT_TRUE(UpdatePrintData(conn(), "P1", QDateTime(QDate(2025, 5, 3), QTime(9, 0))).ok());
    edit.cards = good.cards;
    EXPECT_EQ(savePlan(conn(), edit, who()).refusal, texts::kPlanEditPrinted);
    // The refused save would have written two cards, so a count of 1 shows that the old one was
    // kept, and the next check that it still has its print stamp.
    EXPECT_EQ(count("select count(*) from INV600B where I600B_001='P1'"), 1);
    EXPECT_EQ(count("select count(*) from INV600B where I600B_001='P1' and I600B_006=1"), 1);

    // The pickers: a warehouse's on-hand rows, a plan's cards.
    QVariantList params;
    // pickerSql() returns the statement and puts the values for its placeholders into params, so
    // the two have to be used together.
    auto rows = conn().select(pickerSql("INV501", m_w1, {}, params), params);
    QStringList seen;
    while (rows->next())
        seen << rows->value(1).toString() + "@" + rows->value(7).toString();
    // The warehouse picker lists W1 alone, leaving out the 9 in W2, and shows stock without a
    // location with an empty location code.
    EXPECT_EQ(seen, (QStringList{"B@", "A@L1"}));
    // The list is reused, so it is emptied first to keep values of the previous query out of the
    // next one.
    params.clear();
    // For a plan the picker goes by its number, so the warehouse is passed as 0.
    rows = conn().select(pickerSql("INV600", 0, "P1", params), params);
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->value(0).toInt(), 3);
    EXPECT_EQ(rows->value(1).toString(), "B");
    // The count sheet's book quantity follows the parameter.
    params.clear();
    rows = conn().select(planCardsSql("P1", false, params), params);
    ASSERT_TRUE(rows->next());
    // The plan was built with false for the book quantity, so column 14 carries no value.
    EXPECT_FALSE(rows->value(14).isValid());
}

VE_INSTANTIATE_DB_TEST(InvTaking);
