// The service rules on both engines: state commands, categories, states,
// the list statements, Sercomm and the guarded deletions.
#include "SerFixture.h"

#include "SerRules.h"
#include "Sercomm.h"

#include "corekit/base/DbError.h"

#include <gtest/gtest.h>

using namespace ser;

namespace {
// A fixed day keeps the expected dates independent of the clock.
const QDate kDay(2026, 3, 10);
}

// Needs no database: refusal decides from the command, the state and the dispatched flag, and an
// empty text means allowed. A dispatched call refuses a new task in states 2 and 12 but not in
// state 1, while an undispatched call in state 2 still accepts one.
TEST(SerCommands, StatesAllowWhatTheListsSay)
{
    struct Case
    {
        Command command;
        int state;
        bool dispatched;
        const char *refusal;
    } cases[] = {
        {Command::EditCall, 1, false, ""},           {Command::EditCall, 2, false, "UMS10000361"},
        {Command::EditCall, 3, false, "UMS10000361"}, {Command::EditCall, 4, false, "UMS10000361"},
        {Command::EditCall, 5, false, ""},           {Command::EditCall, 12, false, ""},
        {Command::DeleteCall, 1, false, ""},         {Command::DeleteCall, 2, false, "UMS10000362"},
        {Command::DeleteCall, 5, false, "UMS10000362"}, {Command::DeleteCall, 12, false, "UMS10000362"},
        {Command::NewTask, 1, true, ""},             {Command::NewTask, 2, false, ""},
        {Command::NewTask, 2, true, "UMS10000368"},  {Command::NewTask, 12, true, "UMS10000368"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.command) << " state " << c.state << " dispatched " << c.dispatched);
        EXPECT_EQ(refusal(c.command, c.state, c.dispatched), QLatin1String(c.refusal));
    }
}

// The value counts minutes from midnight, so 615 is 10 * 60 + 15 and shows as 10:15. The range is
// 0 to 1439; 1440, a negative number and null all give an empty text instead of a wrong time.
TEST(SerCommands, CallTimeShowsAsHoursAndMinutes)
{
    EXPECT_EQ(callTimeText(0), "00:00");
    EXPECT_EQ(callTimeText(615), "10:15");
    EXPECT_EQ(callTimeText(1439), "23:59");
    EXPECT_EQ(callTimeText(1440), "");
    EXPECT_EQ(callTimeText(-1), "");
    EXPECT_EQ(callTimeText(QVariant()), "");
}

class SerRulesTest : public SerTest {};

TEST_P(SerRulesTest, CallListTakesTheSubtreeAndTheWholeLastDay)
{
    addCall("C1", 1, m_leaf, kDay);
    addCall("C2", 1, m_middle, kDay);
    addCall("C3", 1, m_other, kDay);
    // addCall stores the start of the day, which even a comparison with midnight of the last day
    // would include. Moving C2 to 18:30 makes the test depend on the whole last day being covered,
    // while C4 at the next midnight must stay out.
    conn().exec("update SER500 set S500_007=? where S500_001='C2'", {QDateTime(kDay, QTime(18, 30))});
    addCall("C4", 1, m_leaf, kDay.addDays(1));
    // A call whose employee is gone is not listed.
    addCall("C5", 1, m_leaf, kDay);
    conn().exec("update SER500 set S500_010=999 where S500_001='C5'");
    // The call number is read from column 0, so it has to remain the first column of callQuery.
    // The lists are compared unsorted, which also fixes their order. Category 0 means no category
    // filter.
    const auto listed = [&](qint64 category) {
        const ck::SqlFragment q = callQuery(kDay, kDay, categoryAndBelow(conn(), category));
        QStringList calls;
        const auto c = conn().select(q.sql, q.params);
        while (c->next())
            calls << c->value(0).toString();
        return calls;
    };
    EXPECT_EQ(listed(0), QStringList({"C1", "C2", "C3"}));
    // C1 is filed two levels below m_top, so looking at direct children alone would miss it.
    EXPECT_EQ(listed(m_top), QStringList({"C1", "C2"}));
    EXPECT_EQ(listed(m_middle), QStringList({"C1", "C2"}));
    EXPECT_EQ(listed(m_leaf), QStringList({"C1"}));
    EXPECT_EQ(listed(m_other), QStringList({"C3"}));
}

TEST_P(SerRulesTest, CategoryUnderAParentWithCallsMovesThemOnlyWhenAllowed)
{
    addCall("C1", 1, m_other, kDay);
    // The refused pass has to come first: both passes save the same name under the same parent,
    // and the second one relies on the first having left C1 and the leaf flag untouched.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        CategoryInput in;
        in.name = QStringLiteral("Apps");
        in.parent = m_other;
        // m_other is a leaf with a call on it, and a child would turn it into a parent that still
        // holds calls. That is the case that needs the user's consent.
        ASSERT_TRUE(categoryNeedsMove(conn(), in));
        const CategorySave r = saveCategory(conn(), in, yes);
        if (!yes) {
            EXPECT_EQ(r.textId, "UMS10000355");
            // Nothing written, the parent's leaf flag included.
            EXPECT_EQ(value("select count(*) from SER100 where S100_002='Apps'").toInt(), 0);
            EXPECT_EQ(value("select S100_004 from SER100 where S100_001=?", {m_other}).toInt(), 1);
            EXPECT_EQ(value("select S500_004 from SER500 where S500_001='C1'").toLongLong(), m_other);
        } else {
            ASSERT_TRUE(r.ok()) << r.textId.toStdString();
            EXPECT_EQ(r.callsMoved, 1);
            // With consent C1 moves to the new category, which becomes the leaf, and m_other loses
            // its leaf flag.
            EXPECT_EQ(value("select S500_004 from SER500 where S500_001='C1'").toLongLong(), r.id);
            EXPECT_EQ(value("select S100_004 from SER100 where S100_001=?", {m_other}).toInt(), 0);
            EXPECT_EQ(value("select S100_004 from SER100 where S100_001=?", {r.id}).toInt(), 1);
        }
    }
    // A parent without calls asks nothing.
    CategoryInput quiet;
    quiet.name = QStringLiteral("Toner");
    // m_middle already has a child and holds no calls, so the save goes through although the move
    // is not allowed.
    quiet.parent = m_middle;
    EXPECT_FALSE(categoryNeedsMove(conn(), quiet));
    EXPECT_TRUE(saveCategory(conn(), quiet, false).ok());
}

TEST_P(SerRulesTest, CategoryNeverBecomesItsOwnAncestorAndKeepsItsLeafFlags)
{
    // Tries the category itself, its child and its grandchild as the new parent. The last is found
    // only by following the parents all the way up.
    for (qint64 parent : {m_top, m_middle, m_leaf}) {
        CategoryInput in{m_top, QStringLiteral("Hardware"), parent, 50, false};
        EXPECT_EQ(saveCategory(conn(), in, true).textId, "SER10001008");
    }
    CategoryInput missing{m_other, QStringLiteral("Software"), 9999, 50, false};
    EXPECT_EQ(saveCategory(conn(), missing, true).textId, "SER10001010");
    // The priority 101 is refused while 50 and 40 are accepted elsewhere in this test. Consent to
    // move calls, passed as true, does not override any of these refusals.
    CategoryInput badPriority{0, QStringLiteral("X"), 0, 101, false};
    EXPECT_EQ(saveCategory(conn(), badPriority, true).textId, "SER10001011");
    // An edit of a category with children keeps it a non-leaf; moving the
    // leaf away turns its old parent into a leaf.
    CategoryInput edit{m_middle, QStringLiteral("Printing"), m_top, 40, true};
    ASSERT_TRUE(saveCategory(conn(), edit, true).ok());
    EXPECT_EQ(value("select S100_004 from SER100 where S100_001=?", {m_middle}).toInt(), 0);
    // m_leaf is the only child of m_middle, so this one move has to change two flags: m_middle
    // goes from 0 to 1, and m_other, which gains its first child, from 1 to 0.
    CategoryInput move{m_leaf, QStringLiteral("Laser"), m_other, 50, false};
    ASSERT_TRUE(saveCategory(conn(), move, true).ok());
    EXPECT_EQ(value("select S100_004 from SER100 where S100_001=?", {m_middle}).toInt(), 1);
    EXPECT_EQ(value("select S100_004 from SER100 where S100_001=?", {m_other}).toInt(), 0);
}

TEST_P(SerRulesTest, CategoryDeleteKeepsParentsAndCategoriesWithCalls)
{
    // A second child is needed to tell deleting one of several children from deleting the last
    // one.
    const qint64 second = addCategory("Inkjet", m_middle);
    EXPECT_EQ(deleteCategory(conn(), m_middle).textId, "SER10001009");
    addCall("C1", 1, second, kDay);
    EXPECT_EQ(deleteCategory(conn(), second).textId, "UMS10000356");
    // The call was what blocked the category, so it has to go before the same deletion can
    // succeed.
    conn().exec("delete from SER500");
    // One of two children gone: the parent keeps its flag; the last: a leaf again.
    ASSERT_TRUE(deleteCategory(conn(), second).ok());
    EXPECT_EQ(value("select S100_004 from SER100 where S100_001=?", {m_middle}).toInt(), 0);
    ASSERT_TRUE(deleteCategory(conn(), m_leaf).ok());
    EXPECT_EQ(value("select S100_004 from SER100 where S100_001=?", {m_middle}).toInt(), 1);
}

TEST_P(SerRulesTest, StateCodesAreUniqueAmongOtherStates)
{
    const StateRow first = stateByCode(conn(), "01");
    ASSERT_EQ(first.id, 1);
    // The cases run in order on one database, and a case without problems is really saved: the
    // last one leaves the code with the trailing blank that the checks after the loop look for. A
    // code made of blanks counts as empty.
    struct Case
    {
        qint64 id;
        const char *code, *name;
        QStringList problems;
    } cases[] = {
        {0, "01", "Dup", {"UMS10000334"}},         // a new state's code is always checked
        {0, "", "", {"UMS10000332", "UMS10000333"}},
        {0, "  ", "Blank", {"UMS10000332"}},
        {1, "01", "Accepted", {}},                // its own code
        {1, "02", "Accepted", {"UMS10000334"}},
        {0, "99 ", "Spaced", {}},                 // stored as typed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        StateRow in;
        in.id = c.id;
        in.code = QLatin1String(c.code);
        in.name = QLatin1String(c.name);
        QStringList ids;
        // saveState reports all problems of the input together, so an empty code and an empty name
        // give two ids, the code's first. An empty list means the state was saved.
        for (const StateProblem &p : saveState(conn(), in))
            ids << p.textId;
        EXPECT_EQ(ids, c.problems);
    }
    EXPECT_EQ(stateByCode(conn(), "99 ").name, "Spaced");
    // An id of 0 means not found. The blank is part of the code, so the lookup without it must not
    // find the row.
    EXPECT_EQ(stateByCode(conn(), "99").id, 0);
}

TEST_P(SerRulesTest, StatesInUseOrFixedStay)
{
    StateRow in;
    in.code = QStringLiteral("20");
    in.name = QStringLiteral("Waiting");
    qint64 id = 0;
    ASSERT_TRUE(saveState(conn(), in, &id).isEmpty());
    for (qint64 fixed : {1, 2, 3, 4})
        EXPECT_EQ(deleteState(conn(), fixed).textId, "SER11001007");
    // The finished state is looked up through finishedStateId because its id is not taken as a
    // fixed number, yet it is protected like states 1 to 4.
    EXPECT_EQ(deleteState(conn(), finishedStateId(conn())).textId, "SER11001007");
    addCall("C1", 1, m_leaf, kDay);
    conn().exec("update SER500 set S500_003=? where S500_001='C1'", {id});
    EXPECT_EQ(deleteState(conn(), id).textId, "SER11001008");   // by a call
    // Takes the call off the state first, so that the next refusal can come only from the report
    // that names it.
    conn().exec("update SER500 set S500_003=1");
    addReport("R1", "C1", kDay, id);
    EXPECT_EQ(deleteState(conn(), id).textId, "SER11001008");   // by a report's follow-up
    conn().exec("delete from SER530");
    EXPECT_TRUE(deleteState(conn(), id).ok());
    EXPECT_EQ(value("select count(*) from SER110 where S110_001=?", {id}).toInt(), 0);
}

// The call's state comes from its latest report, with the higher number deciding on equal days.
// S500_025 takes the earliest report date, and S500_026 is filled only while the latest report is
// a finished one. With R1 finished and R2 in state 6, both on the 13th, R2 wins: the state is 6,
// the start day 13 and there is no finish day.
TEST_P(SerRulesTest, SercommFollowsTheLatestReport)
{
    const qint64 finished = finishedStateId(conn());
    ASSERT_GT(finished, 0);
    struct Report
    {
        const char *no;
        int day;
        qint64 state;
    };
    struct Case
    {
        const char *name;
        QList<Report> reports;
        const char *deleted;
        qint64 state;
        int startDay;      // 0: none
        int finishedDay;   // 0: none
    } cases[] = {
        {"none", {}, "", 1, 0, 0},
        {"one", {{"R1", 12, 5}}, "", 5, 12, 0},
        {"out of date order", {{"R1", 14, 6}, {"R2", 11, 5}}, "", 6, 11, 0},
        {"latest finished", {{"R1", 11, 5}, {"R2", 15, finished}}, "", finished, 11, 15},
        {"finished one deleted", {{"R1", 11, 5}, {"R2", 15, finished}}, "R2", 5, 11, 0},
        {"same day by number", {{"R1", 13, finished}, {"R2", 13, 6}}, "", 6, 13, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table, because the call number C1 and the report numbers
        // are used again.
        conn().exec("delete from SER530");
        conn().exec("delete from SER500");
        addCall("C1", 1, m_leaf, kDay);
        for (const Report &r : c.reports)
            addReport(QLatin1String(r.no), "C1", QDate(2026, 3, r.day), r.state);
        // No update has run before this deletion and addReport does not touch the call, so the
        // expected state 5 proves that deleteReport refreshes the call itself.
        if (*c.deleted)
            ASSERT_TRUE(deleteReport(conn(), QLatin1String(c.deleted)).ok());
        else
            Sercomm::UpdateReport(conn(), "C1");
        const QVariantList row = conn().row("select S500_003,S500_025,S500_026 from SER500 where S500_001='C1'");
        EXPECT_EQ(row.at(0).toLongLong(), c.state);
        // A null date is mapped to 0 to match the table, where days are given as days of March
        // 2026.
        EXPECT_EQ(row.at(1).isNull() ? 0 : row.at(1).toDateTime().date().day(), c.startDay);
        EXPECT_EQ(row.at(2).isNull() ? 0 : row.at(2).toDateTime().date().day(), c.finishedDay);
    }
}

// The dates are the 20th for I1, the 18th for S2 and the 19th for R1, so the 18th wins at first.
// Once S2 is deleted the earliest is the report's 19th, which also shows that deleteSolution
// recalculates the call.
TEST_P(SerRulesTest, StartDateIsTheEarliestInvestigationSubmittedSolutionOrReport)
{
    addCall("C1", 1, m_leaf, kDay);
    addSolution("S1", "C1", 0);                         // a draft does not count
    addInvestigation("I1", "C1", QDate(2026, 3, 20));
    addSolution("S2", "C1", 1, QDate(2026, 3, 18));
    addReport("R1", "C1", QDate(2026, 3, 19), 5);
    Sercomm::UpdateSolution(conn(), "C1");
    EXPECT_EQ(value("select S500_025 from SER500 where S500_001='C1'").toDateTime().date(), QDate(2026, 3, 18));
    ASSERT_TRUE(deleteSolution(conn(), "S2").ok());
    EXPECT_EQ(value("select S500_025 from SER500 where S500_001='C1'").toDateTime().date(), QDate(2026, 3, 19));
}

TEST_P(SerRulesTest, DeletesKeepWhatTheCallNeedsAndTakeTheirLines)
{
    addCall("C1", 1, m_leaf, kDay);
    addCall("C2", 2, m_leaf, kDay);
    addCall("C3", 1, m_leaf, kDay);
    // C2 is refused for its state alone; nothing else is attached to it.
    EXPECT_EQ(deleteCall(conn(), "C2").textId, "UMS10000362");
    addInvestigation("I1", "C1", kDay, "Toner empty");
    EXPECT_EQ(deleteCall(conn(), "C1").textId, "SER50001060");
    // A task refers to a call through T510_009 when its source T510_008 is 1, and such a task
    // blocks the deletion just as an investigation does.
    conn().exec("insert into TAS510 (T510_001,T510_008,T510_009) values ('T1',1,'C3')");
    EXPECT_EQ(deleteCall(conn(), "C3").textId, "SER50001060");
    conn().exec("delete from TAS510");
    EXPECT_TRUE(deleteCall(conn(), "C3").ok());
    // Deleting a call that no longer exists is reported as Gone, a different outcome from a
    // refusal.
    EXPECT_EQ(deleteCall(conn(), "C3").outcome, Outcome::Gone);

    // I1 carries findings and is therefore kept, while I2 below is stored with null findings and
    // can be deleted.
    EXPECT_EQ(deleteInvestigation(conn(), "I1").textId, "UMS10000370");
    addInvestigation("I2", "C1", QDate(2026, 3, 12));
    Sercomm::UpdateSolution(conn(), "C1");
    ASSERT_TRUE(deleteInvestigation(conn(), "I2").ok());
    // I1 on the 10th was the earliest date before and after I2 on the 12th was removed, so the
    // start date has to stay.
    EXPECT_EQ(value("select S500_025 from SER500 where S500_001='C1'").toDateTime().date(), kDay);

    addSolution("S1", "C1", 1, kDay);
    // Each line table names its columns after its own number: for SER521, mid(3) gives 521 and the
    // columns become S521_001 and S521_002.
    for (const char *t : {"SER521", "SER522", "SER523", "SER524"})
        conn().exec(QStringLiteral("insert into %1 (S%2_001,S%2_002) values ('S1',1)").arg(t, QString(t).mid(3)));
    ASSERT_TRUE(deleteSolution(conn(), "S1").ok());
    for (const char *t : {"SER521", "SER522", "SER523", "SER524"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1").arg(t)).toInt(), 0) << t;
}

TEST_P(SerRulesTest, AFailedCallUpdateRollsTheDeleteBack)
{
    // R1 is the later report, so deleting it forces the call to be worked out again from R2, the
    // step that is made to fail here.
    addCall("C1", 1, m_leaf, kDay);
    addReport("R1", "C1", kDay, 5);
    addReport("R2", "C1", kDay.addDays(-1), 6);
    // The call update fails part-way: the states are gone.
    conn().exec("drop table SER110");
    EXPECT_THROW(deleteReport(conn(), "R1"), ck::DbError);
    // Both reports are still there, so the deletion and the call update have to share one
    // transaction. Committing the deletion first would leave one row.
    EXPECT_EQ(value("select count(*) from SER530").toInt(), 2);
}

VE_INSTANTIATE_DB_TEST(SerRulesTest);
