// The task rules without windows: the state table, parameters, state
// changes and guarded deletions, the tree rules and the derived figures.
#include "TaskFixture.h"

#include "TaskNumbering.h"
#include "TaskRules.h"
#include "TaskTrees.h"
#include "Tascomm.h"

#include "corekit/base/DbError.h"
#include "corekit/base/Dialect.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/MaintenanceJobs.h"

#include <gtest/gtest.h>

using namespace tas;

// Table-driven check of refusal(): it answers with a message id, or with an empty string when the
// command may run. The rows sample states rather than covering them in full, and include 6 and 7,
// above the fixed states.
TEST(TaskStateRules, CommandAndStateGiveOutcome)
{
    struct Case
    {
        Command command;
        int state;
        const char *refusal;   // "" when allowed
    };
    // One state can allow one command and refuse another: state 5 lets a task be completed but not
    // deleted. High numbers are not refused as such, since NewWorkOrder passes in 6 and
    // CompleteProject in 7.
    const Case cases[] = {
        {Command::EditTask, 1, ""},           {Command::EditTask, 2, "UMS10000311"},
        {Command::EditTask, 4, "UMS10000311"}, {Command::EditTask, 5, ""},
        {Command::NewWorkOrder, 1, ""},       {Command::NewWorkOrder, 3, "UMS10000337"},
        {Command::NewWorkOrder, 6, ""},       {Command::NewReport, 1, "UMS10000339"},
        {Command::NewReport, 2, ""},          {Command::NewReport, 3, "UMS10000339"},
        {Command::NewReport, 4, ""},          {Command::CompleteTask, 2, "UMS10000314"},
        {Command::CompleteTask, 4, "UMS10000314"}, {Command::CompleteTask, 5, ""},
        {Command::ReworkTask, 3, ""},         {Command::ReworkTask, 4, "UMS10000317"},
        {Command::ReworkTask, 5, "UMS10000317"}, {Command::DeleteTask, 1, ""},
        {Command::DeleteTask, 5, "UMS10000263"}, {Command::EditProject, 1, ""},
        {Command::EditProject, 2, "UMS10000302"}, {Command::DeleteProject, 3, "UMS10000263"},
        {Command::CompleteProject, 1, "UMS10000329"}, {Command::CompleteProject, 3, ""},
        {Command::CompleteProject, 7, ""},
    };
    for (const Case &c : cases) {
        // The expectation below is one source line shared by the whole table, so the trace is what
        // tells which row failed.
        SCOPED_TRACE(testing::Message() << int(c.command) << " in state " << c.state);
        EXPECT_EQ(refusal(c.command, c.state), QString::fromLatin1(c.refusal));
    }
}

// The task workbench asks the same rules: per state 0 to 5 ("" allowed).
// State 0 is no state the module sets; completing by hand is refused there
// as in every fixed state.
TEST(TaskStateRules, WorkbenchCommandsByState)
{
    struct Case
    {
        Command command;
        // The index is the state itself, so the order of the six entries matters. An entry left
        // out would become a null pointer, which QLatin1String turns into an empty text, and that
        // reads as "allowed".
        const char *byState[6];
    };
    const Case cases[] = {
        {Command::EditTask, {"", "", "UMS10000311", "UMS10000311", "UMS10000311", ""}},
        {Command::NewWorkOrder, {"", "", "UMS10000337", "UMS10000337", "UMS10000337", ""}},
        {Command::DeleteTask, {"UMS10000263", "", "UMS10000263", "UMS10000263", "UMS10000263", "UMS10000263"}},
        {Command::CompleteTask, {"UMS10000314", "UMS10000314", "UMS10000314", "UMS10000314", "UMS10000314", ""}},
        {Command::ReworkTask, {"UMS10000317", "UMS10000317", "UMS10000317", "", "UMS10000317", "UMS10000317"}},
        {Command::NewReport, {"", "UMS10000339", "", "UMS10000339", "", ""}},
    };
    for (const Case &c : cases) {
        // The upper bound must stay in step with the size of byState; a seventh state needs both
        // changed.
        for (int state = 0; state <= 5; ++state) {
            SCOPED_TRACE(testing::Message() << int(c.command) << " in state " << state);
            EXPECT_EQ(refusal(c.command, state), QLatin1String(c.byState[state]));
        }
    }
}

// These helpers turn parameter texts into state lists and column names. Anything they do not
// recognise is dropped or replaced by a default, so the raw parameter text does not come through
// in the results checked here.
TEST(TaskParams, FinishedStatesAndDateColumns)
{
    EXPECT_EQ(parseFinishedStates("[3],[5]"), QList<int>({3, 5}));
    // An empty parameter does not mean "no finished state": it falls back to state 3. Formatting
    // an empty list gives the same default, so both directions agree.
    EXPECT_EQ(parseFinishedStates(""), QList<int>({3}));
    // Malformed or injected entries never count.
    EXPECT_EQ(parseFinishedStates("[11],[12]"), QList<int>({11, 12}));
    // The bracketed 3 is kept and the text after it is discarded.
    EXPECT_EQ(parseFinishedStates("[3]) or 1=1 --"), QList<int>({3}));
    EXPECT_EQ(formatFinishedStates({}), "[3]");
    EXPECT_EQ(formatFinishedStates({3, 5}), "[3],[5]");
    // The comma form is the one the session carries in AStatusNo, as SessionFollowsTheParameters
    // shows.
    EXPECT_EQ(finishedStatesList("[3],[5]"), "3,5");
    // The first argument is the parameter value, the second the column to fall back on. "4"
    // selects T510_027 although the fallback is T510_006.
    EXPECT_EQ(taskDateColumn("4", "T510_006"), "T510_027");
    EXPECT_EQ(taskDateColumn("6", "T510_006"), "T510_006");
    EXPECT_EQ(taskDateColumn("T510_001; drop", "T510_028"), "T510_028");
    // Column names match without regard to case. T510_001 exists in the table but holds the task
    // number, so it is refused as a date column.
    EXPECT_TRUE(isTaskDateColumn("t510_025"));
    EXPECT_FALSE(isTaskDateColumn("T510_001"));
}

TEST(TaskIdLists, BracketsMatchWholeIds)
{
    EXPECT_TRUE(ck::Dialect::idListContains(u"[12][15]", 12));
    EXPECT_TRUE(ck::Dialect::idListContains(u"[12][15]", 15));
    // 1, 2 and 5 all occur as digits inside [12][15]. A plain substring search would find them;
    // the brackets have to be part of the match.
    for (qint64 id : {1, 2, 5})
        EXPECT_FALSE(ck::Dialect::idListContains(u"[12][15]", id)) << id;
}

// Adds nothing to TaskTest. The separate name gives these database tests a suite of their own,
// which the macro at the end of the file instantiates.
class TaskRulesDb : public TaskTest
{
};

// Follows one task through 5 to 3 by completion and 3 to 4 by rework, then repeats both steps. A
// repeat must be refused by the state stored in the row, not by what the caller believes.
TEST_P(TaskRulesDb, CompleteAndReworkCheckStateInTheWrite)
{
    addTask("T1", 5, m_catLeaf, {2024, 3, 1});
    addTask("T2", 2, m_catLeaf, {2024, 3, 1});
    const QDateTime when(QDate(2024, 3, 20), QTime(9, 0));
    // T2 is in state 2, from which completion is not allowed. The next check makes sure the
    // refusal left the row as it was.
    EXPECT_EQ(completeTask(conn(), "T2", when).textId, "UMS10000314");
    EXPECT_EQ(state("T2"), 2);
    ASSERT_TRUE(completeTask(conn(), "T1", when).ok());
    EXPECT_EQ(state("T1"), 3);
    // The completion time is the one passed in, not the clock of the database. Rework later clears
    // this column again, so a reopened task carries no completion date.
    EXPECT_EQ(value("select T510_028 from TAS510 where T510_001='T1'").toDateTime(), when);
    // A second completion finds the state changed and refuses.
    EXPECT_EQ(completeTask(conn(), "T1", when).outcome, Outcome::Refused);
    ASSERT_TRUE(reworkTask(conn(), "T1").ok());
    EXPECT_EQ(state("T1"), 4);
    EXPECT_TRUE(value("select T510_028 from TAS510 where T510_001='T1'").isNull());
    EXPECT_EQ(reworkTask(conn(), "T1").textId, "UMS10000317");
    // A task deleted meanwhile: nothing is written anywhere.
    EXPECT_EQ(reworkTask(conn(), "GONE").outcome, Outcome::Gone);
    // T1 is the one row in state 4, so the call for the missing task neither changed another row
    // nor created one.
    EXPECT_EQ(value("select count(*) from TAS510 where T510_003=4").toInt(), 1);

    // The state the user saw: a task that moved on since is left alone.
    addTask("T3", 6, m_catLeaf, {2024, 3, 1});
    // The last argument is the state the caller last saw. T3 is in 6 and the caller says 5, so the
    // outcome is Gone although the row exists; with 6 the same call succeeds.
    EXPECT_EQ(completeTask(conn(), "T3", when, 5).outcome, Outcome::Gone);
    EXPECT_EQ(state("T3"), 6);
    EXPECT_TRUE(completeTask(conn(), "T3", when, 6).ok());
    EXPECT_EQ(state("T3"), 3);
}

TEST_P(TaskRulesDb, NewestWorkOrderAndReportOfATask)
{
    addTask("T1", 2, m_catLeaf, {2024, 3, 1});
    addTask("T2", 2, m_catLeaf, {2024, 3, 1});
    // A task without orders or reports gives an empty string rather than an error, so callers have
    // to test for it.
    EXPECT_EQ(newestWorkOrder(conn(), "T1"), "");
    EXPECT_EQ(newestReport(conn(), "T1"), "");
    // W3 has the latest date but belongs to T2. If the lookup forgot to filter by task, W3 and its
    // report R3 would win for T1.
    conn().exec("insert into TAS520 (T520_001,T520_002,T520_006) values ('W1','T1',?),('W2','T1',?),('W3','T2',?)",
                {QDate(2024, 3, 1).startOfDay(), QDate(2024, 3, 3).startOfDay(), QDate(2024, 3, 9).startOfDay()});
    addReport("R1", "W1", 10, 1, {2024, 3, 6});
    addReport("R2", "W2", 10, 1, {2024, 3, 4});
    addReport("R3", "W3", 10, 1, {2024, 3, 20});
    // By planned start; the newest report over all of the task's orders.
    EXPECT_EQ(newestWorkOrder(conn(), "T1"), "W2");
    // R1 hangs on W1 while the newest order is W2. Looking for the report through the newest order
    // alone would wrongly give R2, dated 4 March instead of 6 March.
    EXPECT_EQ(newestReport(conn(), "T1"), "R1");
}

// A project's completion depends on the task with the latest start date in T510_027, and takes
// over that task's completion date.
TEST_P(TaskRulesDb, ProjectCompletesWithItsLastStartedTask)
{
    addProject("P1", 2);
    addTask("A", 3, m_catLeaf, {2024, 3, 1}, 2, "P1");
    addTask("B", 5, m_catLeaf, {2024, 3, 1}, 2, "P1");
    // A runs from 1 to 10 March and B starts on 5 March without an end. A being complete is
    // therefore not enough, because B is the later start.
    conn().exec("update TAS510 set T510_027=?,T510_028=? where T510_001='A'",
                {QDateTime(QDate(2024, 3, 1), {}), QDateTime(QDate(2024, 3, 10), {})});
    conn().exec("update TAS510 set T510_027=? where T510_001='B'", {QDateTime(QDate(2024, 3, 5), {})});
    // B started last and is not complete.
    EXPECT_EQ(completeProject(conn(), "P1").textId, "UMS10000335");
    conn().exec("update TAS510 set T510_028=? where T510_001='B'", {QDateTime(QDate(2024, 3, 15), {})});
    ASSERT_TRUE(completeProject(conn(), "P1").ok());
    // 15 March is B's completion date; A's would have been 10 March.
    EXPECT_EQ(value("select T500_027 from TAS500 where T500_001='P1'").toDate(), QDate(2024, 3, 15));
    addProject("P2", 1);
    // P2 is in state 1, so the state rule refuses before the tasks matter. P3 is in an allowed
    // state but has no tasks, and gets the same message as a project whose last task is
    // unfinished.
    EXPECT_EQ(completeProject(conn(), "P2").textId, "UMS10000329");
    addProject("P3", 2);
    EXPECT_EQ(completeProject(conn(), "P3").textId, "UMS10000335");
}

// Walks down and back up the chain of project, task, work order and report. The steps build on one
// another: each deletion also has to bring the stored figures and states above it up to date.
TEST_P(TaskRulesDb, DeletionsAreGuarded)
{
    addProject("P1", 1);
    addTask("T1", 1, m_catLeaf, {2024, 3, 1}, 2, "P1");
    addTask("T2", 1, m_catLeaf, {2024, 3, 1}, 2, "P1");
    addTask("T3", 2, m_catLeaf, {2024, 3, 1});
    // T500_014 is a stored count, so it is brought up to date here before the deletions are
    // checked. T3 names no project, which leaves T1 and T2.
    Tascomm::UpdateProjectInfo(conn(), "P1");
    EXPECT_EQ(value("select T500_014 from TAS500 where T500_001='P1'").toInt(), 2);
    EXPECT_EQ(deleteTask(conn(), "T3").textId, "UMS10000263");
    ASSERT_TRUE(deleteTask(conn(), "T1").ok());
    // The project named as source is refreshed.
    EXPECT_EQ(value("select T500_014 from TAS500 where T500_001='P1'").toInt(), 1);

    addWorkOrder("W1", "T2");
    addWorkOrder("W2", "T2");
    // The report is what blocks W1; W2 has none and can be deleted. The rows in TAS531 and TAS532
    // belong to R1 and must disappear with it.
    addReport("R1", "W1", 50, 2, {2024, 3, 6});
    conn().exec("insert into TAS531 (T531_001,T531_002,T531_005) values ('R1',1,4)");
    conn().exec("insert into TAS532 (T532_001,T532_002,T532_004) values ('R1',1,2)");
    EXPECT_EQ(deleteWorkOrder(conn(), "W1").textId, "UMS10000282");
    ASSERT_TRUE(deleteWorkOrder(conn(), "W2").ok());
    // One of two orders is left, so the count drops to 1, but T2 stays under way as long as W1
    // exists.
    EXPECT_EQ(value("select T510_015 from TAS510 where T510_001='T2'").toInt(), 1);
    EXPECT_EQ(state("T2"), 2);

    conn().exec("update TAS510 set T510_003=3 where T510_001='T2'");
    // In state 3 the task refuses the loss of a report unless the last argument is true. The
    // refused call must leave R1 in place, or the second call would have nothing to delete.
    EXPECT_EQ(deleteReport(conn(), "R1", false).textId, "UMS10000304");
    ASSERT_TRUE(deleteReport(conn(), "R1", true).ok());
    EXPECT_EQ(value("select count(*) from TAS531").toInt() + value("select count(*) from TAS532").toInt(), 0);
    // R1 was the sole report of W1, so the sum of its work falls from 2 to 0.
    EXPECT_EQ(value("select T520_008 from TAS520 where T520_001='W1'").toDouble(), 0.0);
    // Without work orders a task under way goes back to plan.
    conn().exec("update TAS510 set T510_003=2 where T510_001='T2'");
    ASSERT_TRUE(deleteWorkOrder(conn(), "W1").ok());
    EXPECT_EQ(state("T2"), 1);

    // With no task of it under way the project is back in plan and can go.
    EXPECT_EQ(value("select T500_003 from TAS500 where T500_001='P1'").toInt(), 1);
    EXPECT_EQ(deleteProject(conn(), "P1").outcome, Outcome::Done);
    EXPECT_EQ(value("select count(*) from TAS510 where T510_009='P1'").toInt(), 1);   // its tasks stay
}

// State 5 can be held by a task or by a report, and each use has its own message. The test removes
// the uses one by one until the deletion goes through.
TEST_P(TaskRulesDb, StatesInUseAndFixedStatesStay)
{
    for (int fixed = 1; fixed <= 4; ++fixed)
        EXPECT_EQ(deleteState(conn(), fixed).textId, "TAS12001010");
    addTask("T1", 5, m_catLeaf, {2024, 3, 1});
    EXPECT_EQ(deleteState(conn(), 5).textId, "TAS12001011");
    // Takes the task out of state 5, so that the report added next is the one remaining use. That
    // report names state 5 in its last argument.
    conn().exec("update TAS510 set T510_003=2");
    addWorkOrder("W1", "T1");
    addReport("R1", "W1", 10, 1, {2024, 3, 1}, QString(), 5);
    EXPECT_EQ(deleteState(conn(), 5).textId, "UMS10000328");
    conn().exec("delete from TAS530");
    EXPECT_TRUE(deleteState(conn(), 5).ok());
}

// Starting from three reports, the two UpdateWorksInfo calls must fill the orders, the task and
// the project. No separate update of the task or project is made here, so the roll-up has to climb
// by itself.
TEST_P(TaskRulesDb, FiguresRollUpFromReportsToProject)
{
    addProject("P1", 1);
    addTask("T1", 1, m_catLeaf, {2024, 3, 1}, 2, "P1");
    addWorkOrder("W1", "T1");
    addWorkOrder("W2", "T1");
    addReport("R1", "W1", 40, 2.5, {2024, 3, 6});
    // The 100 % report is dated before the 40 % one. W1 must still count as finished, so
    // completion cannot be judged by the latest report alone.
    addReport("R2", "W1", 100, 1.5, {2024, 3, 4});
    addReport("R3", "W2", 50, 1, {2024, 3, 8});
    Tascomm::UpdateWorksInfo(conn(), "W1");
    Tascomm::UpdateWorksInfo(conn(), "W2");
    // 2.5 from R1 plus 1.5 from R2. The start below is the earlier of the two report dates,
    // whatever the order of insertion.
    EXPECT_DOUBLE_EQ(value("select T520_008 from TAS520 where T520_001='W1'").toDouble(), 4.0);
    EXPECT_EQ(value("select T520_009 from TAS520 where T520_001='W1'").toDate(), QDate(2024, 3, 4));
    EXPECT_EQ(value("select T520_010 from TAS520 where T520_001='W1'").toDate(), QDate(2024, 3, 7));
    EXPECT_TRUE(value("select T520_010 from TAS520 where T520_001='W2'").isNull());   // not at 100 %
    const QVariantList t = conn().row("select T510_003,T510_013,T510_014,T510_015,T510_027 from TAS510");
    EXPECT_EQ(t.at(0).toInt(), 2);   // planned task with work orders is under way
    EXPECT_DOUBLE_EQ(t.at(1).toDouble(), 5.0);
    // The mean of the orders, not of the reports: W1 counts as 100 and W2 as 50, giving 75.
    // Averaging the three reports would give about 63.3.
    EXPECT_DOUBLE_EQ(t.at(2).toDouble(), 75.0);
    EXPECT_EQ(t.at(3).toInt(), 2);
    EXPECT_EQ(t.at(4).toDate(), QDate(2024, 3, 4));
    const QVariantList p = conn().row("select T500_003,T500_012,T500_013,T500_014,T500_026 from TAS500");
    // The project was created in state 1 and moves to 2 because its task did. With one task, its
    // work and percentage equal the task's.
    EXPECT_EQ(p.at(0).toInt(), 2);
    EXPECT_DOUBLE_EQ(p.at(1).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(p.at(2).toDouble(), 75.0);
    EXPECT_EQ(p.at(3).toInt(), 1);
    EXPECT_EQ(p.at(4).toDate(), QDate(2024, 3, 4));
}

// The job recomputes what can be derived from reports but must leave the completion dates alone,
// since those record a user's decision.
TEST_P(TaskRulesDb, MaintenanceJobRebuildsFiguresKeepsCompletionDatesAndStampsItsRow)
{
    addProject("P1", 3);
    addTask("T1", 3, m_catLeaf, {2024, 3, 1}, 2, "P1");
    addWorkOrder("W1", "T1");
    addReport("R1", "W1", 100, 2, {2024, 3, 4});
    // Completed by the user: the dates the finished counts read.
    const QDateTime done(QDate(2024, 3, 9), QTime(16, 30));
    conn().exec("update TAS510 set T510_028=?", {done});
    conn().exec("update TAS500 set T500_027=?", {done});
    // Figures left wrong by an earlier bug: the job must rebuild them.
    conn().exec("update TAS510 set T510_027=?,T510_013=99", {QDate(2020, 1, 1)});
    // The wrong values, 2020 and 99, differ clearly from the results expected below, so a job that
    // skipped a column would be noticed.
    conn().exec("update TAS500 set T500_026=?", {QDate(2020, 1, 1)});
    int lines = 0;
    ck::runMaintenanceJobs(conn(), {1}, "admin", [&](const QString &, int, int) { ++lines; });
    EXPECT_GT(lines, 0);
    EXPECT_EQ(value("select T510_027 from TAS510").toDate(), QDate(2024, 3, 4));
    EXPECT_DOUBLE_EQ(value("select T510_013 from TAS510").toDouble(), 2.0);
    EXPECT_EQ(value("select T500_026 from TAS500").toDate(), QDate(2024, 3, 4));
    EXPECT_DOUBLE_EQ(value("select T520_008 from TAS520").toDouble(), 2.0);
    EXPECT_EQ(value("select T510_028 from TAS510").toDateTime(), done);
    EXPECT_EQ(value("select T500_027 from TAS500").toDateTime(), done);
    // The job's row in SYS920 receives the name passed to the run.
    EXPECT_EQ(value("select S920_006 from SYS920 where S920_001=1").toString(), "admin");
}

// The job must be one unit of work: a failure on a later order also has to undo what was already
// rebuilt, including the stamp.
TEST_P(TaskRulesDb, MaintenanceJobThatFailsPartWayChangesNothing)
{
    // T0 belongs to no project, so W0 can be rebuilt without reading TAS500. T1 names P1, and that
    // is where the failure occurs.
    addTask("T0", 2, m_catLeaf, {2024, 3, 1});
    addWorkOrder("W0", "T0");
    addReport("R0", "W0", 50, 3, {2024, 3, 2});
    addProject("P1", 2);
    addTask("T1", 3, m_catLeaf, {2024, 3, 1}, 2, "P1");
    addWorkOrder("W1", "T1");
    const QDateTime done(QDate(2024, 3, 9), QTime(16, 30));
    conn().exec("update TAS510 set T510_028=? where T510_001='T1'", {done});
    // 77 is a marker: a rebuild of W0 would replace it with 3, the work of R0. Finding 77
    // afterwards shows that the write was rolled back.
    conn().exec("update TAS520 set T520_008=77");
    conn().exec("update SYS920 set S920_006='before'");
    // W0 is rebuilt first; the project of W1's task cannot be read.
    conn().exec("alter table TAS500 rename to TAS500X");
    EXPECT_THROW(ck::runMaintenanceJobs(conn(), {1}, "admin", {}), ck::DbError);
    // The table gets its name back, so the schema is whole again for whatever uses it next.
    conn().exec("alter table TAS500X rename to TAS500");
    EXPECT_DOUBLE_EQ(value("select T520_008 from TAS520 where T520_001='W0'").toDouble(), 77.0);
    EXPECT_EQ(value("select T510_028 from TAS510 where T510_001='T1'").toDateTime(), done);
    EXPECT_EQ(value("select S920_006 from SYS920 where S920_001=1").toString(), "before");
}

// The mark in S500_020 belongs to the call, but it depends on the links from its lines in SER521
// to tasks. It may fall only when the last link is gone.
TEST_P(TaskRulesDb, CallKeepsItsDispatchedMarkWhileTasksRemain)
{
    conn().exec("insert into SER500 (S500_001,S500_020) values ('C1',1)");
    conn().exec("insert into SER520 (S520_001,S520_002) values ('S1','C1')");
    addTask("T1", 1, m_catLeaf, {2024, 3, 1}, 1, "C1");
    addTask("T2", 1, m_catLeaf, {2024, 3, 1}, 1, "C1");
    conn().exec("insert into SER521 (S521_001,S521_002,S521_003) values ('S1',1,'T1'),('S1',2,'T2')");
    ASSERT_TRUE(deleteTask(conn(), "T1").ok());
    EXPECT_TRUE(value("select S521_003 from SER521 where S521_002=1").isNull());
    EXPECT_EQ(value("select S521_003 from SER521 where S521_002=2").toString(), "T2");
    EXPECT_EQ(value("select S500_020 from SER500").toInt(), 1);
    ASSERT_TRUE(deleteTask(conn(), "T2").ok());
    EXPECT_EQ(value("select S500_020 from SER500").toInt(), 0);
}

TEST_P(TaskRulesDb, NewNumbersPassOverNumbersTypedByHand)
{
    EXPECT_TRUE(autoNumbering(conn(), "TAS510"));
    const QString first = nextNumber(conn(), "TAS510", "TAS510", "T510_001");
    ASSERT_FALSE(first.isEmpty());
    addTask(first, 1, m_catLeaf, {2024, 3, 1});
    // The number the rule would give next is taken already.
    const QString typed = nextNumber(conn(), "TAS510", "TAS510", "T510_001");
    // Winds the stored last number back to the first one, so the rule would produce the second
    // number again. The task added next already occupies it, and nextNumber has to step past it.
    conn().exec("update SYS900 set S900_014=? where S900_001='TAS510'", {first});
    addTask(typed, 1, m_catLeaf, {2024, 3, 1});
    const QString next = nextNumber(conn(), "TAS510", "TAS510", "T510_001");
    EXPECT_NE(next, typed);
    EXPECT_NE(next, first);
    // No row gives an invalid value, which means the number is really free in the table and not
    // merely different from the two known ones.
    EXPECT_FALSE(value("select 1 from TAS510 where T510_001=?", {next}).isValid());
    // The first argument names the numbering rule. An unknown rule throws instead of returning an
    // empty number.
    EXPECT_THROW(nextNumber(conn(), "NOPE", "TAS510", "T510_001"), ck::DbError);
}

// --- trees -----------------------------------------------------------------------

TEST_P(TaskRulesDb, FirstChildTakesOverTheDocuments)
{
    addTask("T1", 1, m_catLeaf, {2024, 3, 1});
    // Id 0 asks for a new node. Its parent is a leaf that already holds T1, and an inner node may
    // not hold tasks, so they have to move to the new child.
    TreeNode child{0, "Onsite", m_catLeaf, {{"T100_004", 10}, {"T100_006", 0}}};
    EXPECT_TRUE(saveNeedsMove(conn(), Tree::TaskCategory, child));
    // Without consent to the move, the save answers with a message id and writes nothing; the same
    // call with true performs it.
    TreeSaveResult r = saveNode(conn(), Tree::TaskCategory, child, false);
    EXPECT_EQ(r.textId, "UMS10000260");
    EXPECT_EQ(value("select count(*) from TAS100").toInt(), 2);   // nothing written
    r = saveNode(conn(), Tree::TaskCategory, child, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.documentsMoved, 1);
    EXPECT_EQ(value("select T510_004 from TAS510").toLongLong(), r.id);
    // T100_005 is 1 for a leaf and 0 for an inner node. Saving the first child has to change the
    // parent's flag along with adding the node.
    EXPECT_EQ(value("select T100_005 from TAS100 where T100_001=?", {m_catLeaf}).toInt(), 0);
    EXPECT_EQ(value("select T100_005 from TAS100 where T100_001=?", {r.id}).toInt(), 1);
    // Used: not deleted; the parent with a child: not deleted.
    EXPECT_EQ(deleteNode(conn(), Tree::TaskCategory, r.id), "UMS10000085");
    EXPECT_EQ(deleteNode(conn(), Tree::TaskCategory, m_catLeaf), "TAS10001014");
    conn().exec("delete from TAS510");
    EXPECT_EQ(deleteNode(conn(), Tree::TaskCategory, r.id), QString());
    // With its last child gone, the parent is a leaf again and can take tasks.
    EXPECT_EQ(value("select T100_005 from TAS100 where T100_001=?", {m_catLeaf}).toInt(), 1);
}

TEST_P(TaskRulesDb, NodesMoveOnlyWhereTheTreeStaysATree)
{
    const qint64 other = addCategory("Install", 0);
    const qint64 below = addCategory("Printers", m_catLeaf);
    // The flag is set by hand so that the stored tree is consistent before the moves: this node
    // has "Printers" below it.
    conn().exec("update TAS100 set T100_005=0 where T100_001=?", {m_catLeaf});
    // The root under its own grandchild, or under itself: refused.
    EXPECT_EQ(saveNode(conn(), Tree::TaskCategory, {m_catRoot, "Service", below, {}}, true).textId, "TAS10001012");
    EXPECT_EQ(saveNode(conn(), Tree::TaskCategory, {below, "Printers", below, {}}, true).textId, "TAS10001012");
    // An inner node keeps its parent.
    EXPECT_EQ(saveNode(conn(), Tree::TaskCategory, {m_catLeaf, "Repair", other, {}}, true).textId, "TAS10001013");
    // Renaming an inner node keeps it inner.
    ASSERT_TRUE(saveNode(conn(), Tree::TaskCategory, {m_catLeaf, "Repairs", m_catRoot, {}}, false).ok);
    EXPECT_EQ(value("select T100_005 from TAS100 where T100_001=?", {m_catLeaf}).toInt(), 0);
    // A leaf moves: the new parent turns inner, the old one a leaf again.
    ASSERT_TRUE(saveNode(conn(), Tree::TaskCategory, {below, "Printers", other, {}}, false).ok);
    EXPECT_EQ(value("select T100_005 from TAS100 where T100_001=?", {other}).toInt(), 0);
    // The flags change on both sides of a move. A stale 0 here would leave a childless category
    // marked as inner.
    EXPECT_EQ(value("select T100_005 from TAS100 where T100_001=?", {m_catLeaf}).toInt(), 1);
    // Columns outside the tree's fixed list are refused.
    EXPECT_EQ(saveNode(conn(), Tree::TaskCategory, {0, "X", 0, {{"T100_001; drop table TAS100", 1}}}, true).textId,
              "TAS10001010");
}

// Reports keep their reasons as one text such as "[7][12]", so splitting a reason means rewriting
// ids inside that text without touching ids that merely share digits.
TEST_P(TaskRulesDb, ReasonListsFollowTheirReason)
{
    // Ids are given explicitly because the report lists below refer to them by number.
    const auto reason = [&](qint64 id, const QString &name) {
        conn().exec("insert into TAS110 (T110_001,T110_002,T110_003,T110_004,T110_005) values (?,?,?,0,1)",
                    {id, m_catLeaf, name});
    };
    reason(1, "Parts");
    reason(7, "Weather");
    reason(12, "Customer absent");
    // Rows inserted with explicit ids do not advance a PostgreSQL sequence. Setting the counter to
    // 39 on either engine makes 40 the next id, which the checks below rely on.
    if (!isSqlite())
        conn().exec("select setval(pg_get_serial_sequence('tas110','t110_001'), 39)");
    else
        conn().exec("update sqlite_sequence set seq=39 where lower(name)='tas110'");
    addTask("T1", 2, m_catLeaf, {2024, 3, 1});
    addWorkOrder("W1", "T1");
    addReport("R1", "W1", 10, 1, {2024, 3, 1}, "[7][12]");
    addReport("R2", "W1", 10, 1, {2024, 3, 1}, "[1][2]");
    addReport("R3", "W1", 10, 1, {2024, 3, 1}, "[11][21]");
    EXPECT_FALSE(nodeUsed(conn(), Tree::Reason, 3));
    // A reason stays in the tree of its own task category.
    EXPECT_EQ(saveNode(conn(), Tree::Reason, {0, "Elsewhere", 12, {{"T110_002", m_catRoot}}}, true).textId,
              "TAS11001010");
    EXPECT_TRUE(nodeUsed(conn(), Tree::Reason, 12));
    const TreeSaveResult r =
        saveNode(conn(), Tree::Reason, {0, "Not at home", 12, {{"T110_002", m_catLeaf}}}, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.id, 40);
    // Reason 12 became inner, so its entry is replaced by the new leaf 40 in the same position,
    // while 7 is kept. R2's "[1][2]" contains the digits 1 and 2 but not the id 12.
    EXPECT_EQ(value("select T530_015 from TAS530 where T530_001='R1'").toString(), "[7][40]");
    EXPECT_EQ(value("select T530_015 from TAS530 where T530_001='R2'").toString(), "[1][2]");
    // A list that would outgrow its 50 characters refuses the whole save,
    // naming the report, instead of failing in the database.
    const QString full = QStringLiteral("[7]") + QStringLiteral("[11]").repeated(11) + QStringLiteral("[1]");
    // 3 + 11 × 4 + 3 = 50 characters. The new reason's id has two digits, so replacing [7] would
    // make the text 51 long.
    ASSERT_EQ(full.size(), 50);
    addReport("R4", "W1", 10, 1, {2024, 3, 1}, full);
    const int reasons = value("select count(*) from TAS110").toInt();
    const TreeSaveResult tooLong = saveNode(conn(), Tree::Reason, {0, "Rain", 7, {{"T110_002", m_catLeaf}}}, true);
    EXPECT_FALSE(tooLong.ok);
    EXPECT_EQ(tooLong.textId, "TAS11001011");
    EXPECT_EQ(tooLong.detail, "R4");
    EXPECT_EQ(value("select count(*) from TAS110").toInt(), reasons);
    EXPECT_EQ(value("select T530_015 from TAS530 where T530_001='R4'").toString(), full);
    // R1 also lists reason 7 and would have fitted. It must stay unchanged too, because the save
    // succeeds or fails as a whole.
    EXPECT_EQ(value("select T530_015 from TAS530 where T530_001='R1'").toString(), "[7][40]");
    EXPECT_EQ(value("select T110_005 from TAS110 where T110_001=7").toInt(), 1);   // still a leaf
    conn().exec("delete from TAS530 where T530_001='R4'");
    // [11] and [21] do not hold reason 1.
    conn().exec("delete from TAS530 where T530_001='R2'");
    // R4 and R2 both listed [1] and had to go first; R3 with "[11][21]" remains and must not block
    // the deletion.
    EXPECT_EQ(deleteNode(conn(), Tree::Reason, 1), QString());
}

// Setting a parameter does not by itself prove the session follows; loadTaskSessionParams is the
// step that parses the values into it. "4" arrives as the column T510_027, the mapping
// taskDateColumn uses.
TEST_P(TaskRulesDb, SessionFollowsTheParameters)
{
    Commfun::SetSysParams(conn(), "TAS0011", "[3],[5]");
    Commfun::SetSysParams(conn(), "TAS0012", "4");
    loadTaskSessionParams(conn());
    EXPECT_EQ(ck::session().AStatusNo, "3,5");
    EXPECT_EQ(ck::session().AByTotal, "T510_027");
    EXPECT_EQ(ck::session().AByFinish, "T510_028");
}

// TEST_P bodies run only for instantiated parameters, so without this line the database tests
// above would not be executed. The plain TEST cases do not depend on it.
VE_INSTANTIATE_DB_TEST(TaskRulesDb);
