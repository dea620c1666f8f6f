// The entry dialogs' rules called without a window: each case is an input,
// the problems it gives (every one, in the order of the fields) and, when it
// saves, the rows it writes. A refused save writes nothing. Both engines.
#include "TaskFixture.h"

#include "TaskEntryRules.h"

#include "corekit/data/Commfun.h"

#include <gtest/gtest.h>

using namespace tas;

namespace {

// Flattens each problem to one string, so that a whole result can be compared with a list, order
// included. The form is field:textId, and only a problem with a line of 0 or more gets its place
// added: the second column of the third hour line reads "TAS531:...@2,1". A problem that names no
// field starts with the colon, as in ":TAS00000001".
QStringList problemList(const SaveResult &r)
{
    QStringList out;
    for (const Problem &p : r.problems) {
        QString text = p.field + QLatin1Char(':') + p.textId;
        if (p.line >= 0)
            text += QStringLiteral("@%1,%2").arg(p.line).arg(p.column);
        out << text;
    }
    return out;
}

// The base comes by value, so the shared "good" values stay as they are from case to case. A key
// in the changes replaces or adds an entry but cannot take one out; a case that needs a field
// empty passes a blank text, a 0 or a null QVariant.
Values with(Values base, const Values &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Midnight of a day in March 2024: day(4) is 2024-03-04 00:00. Only 1 to 31 give a valid date.
QDateTime day(int d)
{
    return QDate(2024, 3, d).startOfDay();
}

} // namespace

class TaskEntryRules : public TaskTest
{
protected:
    // Numbers are typed by hand for `program`.
    void typedNumbers(const char *program)
    {
        // With S900_008 at 0 the program's number must come from the input's code. The project
        // test leaves this out and so gets a drawn number.
        conn().exec("update SYS900 set S900_008=0 where S900_001=?", {QString::fromLatin1(program)});
    }
    // A table name cannot be a bound parameter, so it is put into the text; the callers pass
    // literals only.
    int count(const char *table) { return value(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(); }
};

TEST_P(TaskEntryRules, TaskInputsGiveEveryProblemOrTheirRow)
{
    typedNumbers("TAS510");
    addProject("P1", 1);
    addTask("T0", 1, m_catLeaf, {2024, 3, 1});
    // T100_006 is 1 here and 0 in the categories of addCategory. That is what makes the case below
    // ask for T510_017, which the good values do not carry.
    const qint64 needsProduct =
        conn().insert("insert into TAS100 (T100_002,T100_003,T100_005,T100_006) values ('Install',0,1,1)", {},
                      "T100_001");
    // The smallest input that saves: source type 3 needs no source number, and a category with
    // T100_006 at 0 needs no product. Each later case spoils one or two of these fields, so its
    // problems can only come from there.
    const Values good{{"T510_002", "Fix printer"}, {"T510_004", m_catLeaf}, {"T510_006", day(4)},
                      {"T510_008", 3},             {"T510_011", "1"},       {"T510_016", m_customer},
                      {"T510_024", m_employee}};
    // An empty problem list means that the case must save exactly one row; any other list means
    // that nothing may be written.
    struct Case
    {
        const char *what;
        QString code;
        Values values;
        QStringList problems;
    };
    // The order matters. The refused cases share the number T7, which works because a refusal
    // leaves it free; the plain task then takes it, so a case added after that needs another
    // number. " T0 " is reported as taken although it is typed with blanks around it, and a name
    // of blanks counts as empty.
    const QList<Case> cases{
        {"nothing filled", "", {},
         {"T510_001:TAS51002010", "T510_002:TAS51002012", "T510_004:TAS51002013", "T510_006:TAS51002014",
          "T510_016:TAS51002015", "T510_024:TAS51002016"}},
        {"number taken, name blank", " T0 ", with(good, {{"T510_002", "  "}}),
         {"T510_001:TAS51002011", "T510_002:TAS51002012"}},
        {"category needs a product", "T7", with(good, {{"T510_004", needsProduct}}), {"T510_017:TAS51002017"}},
        {"source number missing", "T7", with(good, {{"T510_008", 0}, {"T510_009", " "}}), {"T510_009:TAS51002018"}},
        {"source project unknown", "T7", with(good, {{"T510_008", 2}, {"T510_009", "NOPE"}}),
         {"T510_009:TAS51002019"}},
        {"source call unknown", "T7", with(good, {{"T510_008", 1}, {"T510_009", "NOPE"}}),
         {"T510_009:TAS51002020"}},
        {"plan ends before it starts", "T7", with(good, {{"T510_025", day(10)}, {"T510_026", day(9)}}),
         {"T510_026:UMS10000320"}},
        {"a plain task", "T7", good, {}},
        {"a task of a project", "T8", with(good, {{"T510_008", 2}, {"T510_009", "P1"}}), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Counted afresh for each case, as the saved ones add up: T0 makes 1, the seven refused
        // cases keep it at 1, the plain task makes 2 and the project's task 3.
        const int before = count("TAS510");
        // The first member is the key of the row to change. Empty means a new document under the
        // number in the second member; the calls further down give a key and leave the number
        // empty.
        const SaveResult r = saveTask(conn(), {QString(), c.code, c.values, "clerk"});
        EXPECT_EQ(problemList(r), c.problems);
        EXPECT_EQ(count("TAS510"), before + (c.problems.isEmpty() ? 1 : 0));
    }
    // A new task starts planned (state 1) with no work orders (T510_015 is 0), and its user goes
    // to T510_021.
    EXPECT_EQ(conn().row("select T510_002,T510_003,T510_011,T510_015,T510_021 from TAS510 where T510_001='T7'"),
              QVariantList({"Fix printer", 1, "1", 0, "clerk"}));
    // The project counts its new task.
    EXPECT_EQ(value("select T500_014 from TAS500 where T500_001='P1'").toInt(), 1);

    // Moving the task out of the project: both ends are brought up to date.
    const SaveResult moved = saveTask(conn(), {"T8", QString(), good, "clerk"});
    ASSERT_TRUE(moved.ok()) << problemList(moved).join(',').toStdString();
    // The good values have source type 3, so T8 no longer belongs to P1 and the count falls from 1
    // to 0. A save that only looked at the new source would leave it at 1.
    EXPECT_EQ(value("select T500_014 from TAS500 where T500_001='P1'").toInt(), 0);
    // A change records its user in T510_023, where the insert used T510_021.
    EXPECT_EQ(value("select T510_023 from TAS510 where T510_001='T8'").toString(), "clerk");
    // A task deleted meanwhile is reported, not written.
    EXPECT_EQ(problemList(saveTask(conn(), {"GONE", QString(), good, "clerk"})), QStringList{":TAS00000001"});

    // A task raised from a call marks it dispatched; moved to another call,
    // the call it left is no longer dispatched.
    conn().exec("insert into SER500 (S500_001,S500_020) values ('C1',0),('C2',0)");
    // Reads both calls anew each time, ordered by number, so the first value is always C1 and the
    // second C2.
    auto dispatched = [&] { return conn().column("select S500_020 from SER500 order by S500_001"); };
    ASSERT_TRUE(saveTask(conn(), {"T7", QString(), with(good, {{"T510_008", 1}, {"T510_009", "C1"}}), "clerk"}).ok());
    EXPECT_EQ(dispatched(), QVariantList({1, 0}));
    ASSERT_TRUE(saveTask(conn(), {"T7", QString(), with(good, {{"T510_008", 1}, {"T510_009", "C2"}}), "clerk"}).ok());
    EXPECT_EQ(dispatched(), QVariantList({0, 1}));
    // Back to source type 3: there is no new call to mark, yet C2 must still be released.
    ASSERT_TRUE(saveTask(conn(), {"T7", QString(), good, "clerk"}).ok());
    EXPECT_EQ(dispatched(), QVariantList({0, 0}));
}

TEST_P(TaskEntryRules, ProjectNumbersItselfAndChecksItsFields)
{
    // The id is written by hand because the good values refer to it as T500_004 = 1; the fixture
    // adds no row to this table.
    conn().exec("insert into TAS130 (T130_001,T130_002,T130_003,T130_005,T130_006) values (1,'Build',0,1,1)");
    const Values good{{"T500_002", "New line"}, {"T500_004", 1}, {"T500_006", day(4)}, {"T500_007", 1},
                      {"T500_015", m_customer}, {"T500_016", m_product}};
    // Three fields are spoilt at once: no product, a T500_007 of 0 that makes T500_008 required,
    // and a plan from day 5 to day 1. The expected list keeps the order of the checks, in which
    // T500_016 comes before T500_008.
    EXPECT_EQ(problemList(saveProject(conn(), {QString(), QString(), with(good, {{"T500_016", QVariant()},
                                                                                {"T500_007", 0},
                                                                                {"T500_024", day(5)},
                                                                                {"T500_025", day(1)}}),
                                               "clerk"})),
              QStringList({"T500_016:TAS51002017", "T500_008:TAS51002018", "T500_025:UMS10000320"}));
    EXPECT_EQ(count("TAS500"), 0);
    // Automatic numbering: the number comes from the rule, typed text is ignored.
    const SaveResult r = saveProject(conn(), {QString(), "typed", good, "clerk"});
    ASSERT_TRUE(r.ok());
    EXPECT_NE(r.key, "typed");
    // The row is found by the key the save returned, which proves that the drawn number is also
    // the one stored.
    EXPECT_EQ(conn().row("select T500_002,T500_003,T500_014 from TAS500 where T500_001=?", {r.key}),
              QVariantList({"New line", 1, 0}));
}

TEST_P(TaskEntryRules, ReworkOrderAndTheTaskGoBackTogether)
{
    typedNumbers("TAS520");
    // T3 is complete (state 3) and may go back to rework; T5 is in state 5 and may not.
    addTask("T3", 3, m_catLeaf, {2024, 3, 1});
    addTask("T5", 5, m_catLeaf, {2024, 3, 1});
    // Without a where clause, so both tasks get a finish date. T3 needs one for the check below
    // that rework clears it.
    conn().exec("update TAS510 set T510_028=?", {day(9)});
    // The task goes in twice: as the order's own T520_002 and as reworkTask, which asks for the
    // state change along with the save. Executors are stored as ids in brackets, such as "[1]".
    const auto order = [&](const char *code, const char *task) {
        WorkOrderInput in;
        in.code = QString::fromLatin1(code);
        in.values = {{"T520_002", task}, {"T520_003", QStringLiteral("[%1]").arg(m_employee)},
                     {"T520_006", day(10)}, {"T520_004", "1"}};
        in.user = "clerk";
        in.reworkTask = QString::fromLatin1(task);
        return in;
    };
    // Refused for a task that is not complete: no work order, no state change.
    EXPECT_EQ(problemList(saveWorkOrder(conn(), order("W5", "T5"))), QStringList{"T520_002:UMS10000317"});
    EXPECT_EQ(count("TAS520"), 0);
    EXPECT_EQ(state("T5"), 5);
    // Every problem at once.
    WorkOrderInput empty = order("", "T5");
    // reworkTask still names T5, but with T520_002 empty only the required fields are reported,
    // not the state of the task.
    empty.values.clear();
    EXPECT_EQ(problemList(saveWorkOrder(conn(), empty)),
              QStringList({"T520_001:TAS52002010", "T520_002:TAS52002012", "T520_003:TAS52002013",
                           "T520_006:TAS52002014"}));
    // Saved: the order, its executors' names and the task back in rework.
    const SaveResult r = saveWorkOrder(conn(), order("W3", "T3"));
    ASSERT_TRUE(r.ok()) << problemList(r).join(',').toStdString();
    // T520_019 was not in the input: the save looks up the name for the id in T520_003.
    EXPECT_EQ(conn().row("select T520_002,T520_019,T520_013 from TAS520 where T520_001='W3'"),
              QVariantList({"T3", "Li Lei", "clerk"}));
    // One save moves the state from 3 to 4, clears the finish date and counts the new order.
    EXPECT_EQ(conn().row("select T510_003,T510_028,T510_015 from TAS510 where T510_001='T3'"),
              QVariantList({4, QVariant(), 1}));
}

TEST_P(TaskEntryRules, ReportWritesItsLinesAndMovesTheTaskOn)
{
    typedNumbers("TAS530");
    addTask("T1", 2, m_catLeaf, {2024, 3, 1});
    addTask("T9", 1, m_catLeaf, {2024, 3, 1});
    addWorkOrder("W1", "T1");
    addWorkOrder("W9", "T9");
    // This input is the valid one. The bad variants are copies of it, so their problems come only
    // from what they change.
    ReportInput in;
    in.code = "R1";
    in.user = "clerk";
    in.withHours = true;
    in.withParts = true;
    in.values = {{"T530_002", "W1"}, {"T530_003", 100.0}, {"T530_004", 2.5}, {"T530_005", day(6)},
                 {"T530_006", day(7)}, {"T530_010", 5}, {"T530_015", "[3][4]"}};
    // Bad lines are named by line and column; empty lines are skipped.
    ReportInput bad = in;
    bad.values.insert("T530_002", "W9");   // its task is only planned
    bad.hours = {{"E01", "2024-03-06", "3"}, {"", "", ""}, {"E99", "2024-03-06", "1"}, {"E01", "06.03.", "1"}};
    bad.parts = {{"PR1", "0"}, {"NOPE", "1"}};
    EXPECT_EQ(problemList(saveReport(conn(), bad)),
              QStringList({"T530_002:UMS10000339", "TAS531:TAS53002014@2,0", "TAS531:TAS53002014@3,1",
                           "TAS532:TAS53002015@0,1", "TAS532:TAS53002015@1,0"}));
    EXPECT_EQ(count("TAS530") + count("TAS531") + count("TAS532"), 0);
    // A day has 24 hours: one line beyond them, or two of one employee and
    // day adding up beyond them, is refused; a word or a minus is no hours.
    bad = in;
    bad.hours = {{"E01", "2024-03-06", "99999"}, {"E01", "2024-03-07", "20"}, {"E01", "2024-03-07", "5"},
                 {"E01", "2024-03-08", "-2"}, {"E01", "2024-03-08", "1e3"}, {"E01", "2024-03-09", "24"}};
    EXPECT_EQ(problemList(saveReport(conn(), bad)),
              QStringList({"TAS531:TAS53002016@0,2", "TAS531:TAS53002016@2,2", "TAS531:TAS53002014@3,2",
                           "TAS531:TAS53002014@4,2"}));
    EXPECT_EQ(count("TAS530") + count("TAS531"), 0);

    in.hours = {{"E01", "2024-03-06", "3"}, {"", "", ""}};
    in.parts = {{"PR1", "2"}};
    const SaveResult r = saveReport(conn(), in);
    ASSERT_TRUE(r.ok()) << problemList(r).join(',').toStdString();
    // The typed code E01 is stored as the employee's id, and the line gets number 1.
    EXPECT_EQ(conn().row("select T531_002,T531_003,T531_005 from TAS531 where T531_001='R1'"),
              QVariantList({1, m_employee, 3.0}));
    EXPECT_EQ(value("select T532_004 from TAS532 where T532_001='R1'").toDouble(), 2.0);
    EXPECT_EQ(value("select T530_015 from TAS530 where T530_001='R1'").toString(), "[3][4]");
    // The follow-up state and the derived figures of order and task.
    EXPECT_EQ(state("T1"), 5);
    // The order takes its 2.5 from T530_004 of the report, not from the 3 hours of the lines.
    EXPECT_DOUBLE_EQ(value("select T520_008 from TAS520 where T520_001='W1'").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(value("select T510_014 from TAS510 where T510_001='T1'").toDouble(), 100.0);

    // Changing it without the parts kept leaves its part lines alone.
    in.key = "R1";
    // The two empty cases differ: withHours stays true with no lines, so the stored hours are
    // removed, while withParts at false leaves the stored part alone even though in.parts still
    // holds a line.
    in.withParts = false;
    in.hours.clear();
    ASSERT_TRUE(saveReport(conn(), in).ok());
    EXPECT_EQ(count("TAS531"), 0);
    EXPECT_EQ(count("TAS532"), 1);
}

TEST_P(TaskEntryRules, NewDocumentsStartFromTheirSource)
{
    // The default unit. The task made from the project gets "2" from here, while the work order
    // further down gets "1", because addTask stores that in its task.
    Commfun::SetSysParams(conn(), "TAS0001", "2");
    addProject("P1", 1);
    conn().exec("update TAS500 set T500_016=?,T500_017='SN-1',T500_023=? where T500_001='P1'", {m_product, m_employee});
    const Values task = newDocument(conn(), Document::Task, "P1");
    EXPECT_EQ(task.value("T510_008").toInt(), 2);
    EXPECT_EQ(task.value("T510_009").toString(), "P1");
    EXPECT_EQ(task.value("T510_016").toLongLong(), m_customer);
    EXPECT_EQ(task.value("T510_018").toString(), "SN-1");
    EXPECT_EQ(task.value("T510_011").toString(), "2");
    // Without a source the task starts with type 3, the one that needs no source number.
    EXPECT_EQ(newDocument(conn(), Document::Task).value("T510_008").toInt(), 3);
    addTask("T1", 1, m_catLeaf, {2024, 3, 1});
    conn().exec("update TAS510 set T510_025=? where T510_001='T1'", {day(12)});
    const Values work = newDocument(conn(), Document::WorkOrder, "T1");
    EXPECT_EQ(work.value("T520_004").toString(), "1");   // the task's unit
    // The work order's date comes from T510_025 of the task, set to day 12 above.
    EXPECT_EQ(work.value("T520_006").toDate(), QDate(2024, 3, 12));
    // An empty optional stands for a row that does not exist, which keeps it apart from a row with
    // empty fields.
    const std::optional<Values> stored = readDocument(conn(), Document::Task, "T1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value("T510_002").toString(), "Task T1");
    EXPECT_FALSE(readDocument(conn(), Document::Task, "NONE"));
}

VE_INSTANTIATE_DB_TEST(TaskEntryRules);
