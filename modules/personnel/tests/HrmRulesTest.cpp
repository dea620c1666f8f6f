// The personnel rules without windows, on both engines: the parameters,
// post transfers and state changes, residence permits, the employee checks,
// the staff enquiries and the staff structure.
#include "HrmFixture.h"

#include "HrmEmployees.h"
#include "HrmHistory.h"
#include "HrmParams.h"
#include "HrmPermits.h"
#include "HrmReports.h"

#include "corekit/data/Commfun.h"
#include "corekit/data/Query.h"
#include "corekit/masterdata/HrRules.h"

#include <functional>
#include <tuple>

#include <gtest/gtest.h>

using namespace hrm;

namespace {

// Gives the text id of the first problem, or an empty string when there is none, so a case table
// can write "" for input that passes. Since later problems are ignored, a case with several faults
// also pins down which check comes first.
QString firstId(const QList<ck::FieldProblem> &problems)
{
    return problems.isEmpty() ? QString() : problems.first().textId;
}

} // namespace

TEST(HrmStructure, AgeBandsTakeTheirUpperBound)
{
    // The bands after the first are five years wide and include their upper end: 15 is still band
    // 0, 16 to 20 is band 1, and 55 gives (55-15)/5 = 8. From 76 on, everything falls into band
    // 13.
    const std::pair<int, int> cases[] = {{0, 0},  {15, 0}, {16, 1},  {20, 1},  {21, 2},
                                         {55, 8}, {70, 11}, {75, 12}, {76, 13}, {90, 13}};
    for (const auto &[age, band] : cases)
        EXPECT_EQ(ageBand(age), band) << age;
    // The text ids run in step with the bands: 014 plus the band number, so band 13 has 027.
    EXPECT_EQ(ageBandTextId(0), "HRM23001014");
    EXPECT_EQ(ageBandTextId(13), "HRM23001027");
    // Calendar years: born last December is one year old.
    EXPECT_EQ(calendarYears({2023, 12, 31}, {2024, 1, 1}), 1);
    // Almost a full year apart, but 2024 minus 2024 is 0. The days and months play no part.
    EXPECT_EQ(calendarYears({2024, 1, 1}, {2024, 12, 31}), 0);
}

TEST(HrmEnquiries, BirthdayBoxesAreChecked)
{
    struct Case
    {
        const char *month, *first, *last;
        const char *textId;   // "" when the query runs
    };
    // Days are checked against 1 to 31 and not against the length of the month, so 28 to 31 passes
    // for February. A range of one day, 5 to 5, is allowed, while 10 to 5 is refused as reversed.
    const Case cases[] = {{"2", "28", "31", ""},   {"2", "10", "5", "UMS10000044"}, {"2", "5", "5", ""},
                          {"13", "1", "2", "HRM25003001"}, {"x", "1", "2", "HRM25003001"},
                          {"2", "0", "2", "HRM25003002"},  {"2", "1", "32", "HRM25003002"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << " " << c.first << "-" << c.last);
        const BirthdayQuery q = birthdayQuery(c.month, c.first, c.last);
        EXPECT_EQ(firstId(q.problems), QLatin1String(c.textId));
        // The query must be empty exactly when a problem is expected, so a caller cannot run one
        // built from refused boxes.
        EXPECT_EQ(q.query.sql.isEmpty(), *c.textId != 0);
    }
}

// Adds two readers to the fixture for the tests that need a database. The two plain tests above
// need none.
class HrmRules : public HrmTest
{
protected:
    // Runs a list query and returns the employee numbers in the order the rows arrive, so the
    // expected lists check the sorting as well as the selection. The query has to select H150_002.
    QStringList numbers(const ck::SqlFragment &q)
    {
        ck::Query rows(&conn());
        rows.open(q.sql, q.params);
        return ck::test::columnValues(rows, "H150_002");
    }
    // Reads the text as stored, not as readParameters interprets it, so that the tests can check
    // the storage format itself.
    QString param(const char *key) { return storedParameter(conn(), QLatin1String(key)); }
};

// --- parameters ---------------------------------------------------------------------------------

TEST_P(HrmRules, ParametersOfANewAccountSetSaveTheirDefaults)
{
    const Parameters p = readParameters(conn());
    // -1 stands for a choice nobody has made yet, which differs from 0, the first option.
    EXPECT_EQ(p.payDays, -1);
    EXPECT_EQ(p.rounding, -1);
    EXPECT_EQ(p.taxExemption, "0");
    EXPECT_EQ(p.attendance, QStringList(6, QString()));
    EXPECT_FALSE(p.timeRecorder);
    EXPECT_FALSE(p.approval);
    // Both programs are switched on beforehand. Otherwise the count of 0 below could not show that
    // saving manual entry switches them off.
    conn().exec("update SYS500D set S500D_006=1 where S500D_001 in ('CWA510','CWA130')");

    EXPECT_TRUE(saveParameters(conn(), p).isEmpty());
    EXPECT_EQ(param("PAY0007"), "0");
    EXPECT_EQ(param("CWA0001"), "");
    // Manual entry is stored as a bare 1, with no record layout after it.
    EXPECT_EQ(param("CWA0007"), "1");
    EXPECT_EQ(param("PAY0006"), "N");
    // A choice still at -1 writes no row at all, so the next read finds it unmade again.
    EXPECT_EQ(value("select count(*) from SYS000 where S000_001 in ('PAY0001','PAY0003','PAY0004','PAY0005')").toInt(),
              0);
    EXPECT_EQ(value("select count(*) from SYS500D where S500D_001 in ('CWA510','CWA130') and S500D_006=1").toInt(), 0);
    EXPECT_EQ(conn().column("select C150_004 from CWA150 where C150_001 in (1,2,3) order by C150_001"),
              QVariantList({0, 0, 0}));
}

TEST_P(HrmRules, ParametersRoundTripAndTheTimeRecorderSwitchesItsPrograms)
{
    Parameters p = readParameters(conn());
    // Choices are stored one higher than they are held: payDays 1 with 26 fixed days becomes "2"
    // followed by "26", hence 226, and rounding 2 becomes 3.
    p.payDays = 1;
    p.fixedDays = 26;
    p.rounding = 2;
    p.approval = true;
    p.attendance = {"5", "30", "15", "120", "200", "8"};
    p.timeRecorder = true;
    // With the time recorder the stored text is 2, the length 15, the widths, the segments 12345
    // and the closing 1, joined without separators. The widths 4+6+2+2+1 add up to the length 15.
    p.layout = {"15", "4.6.2.2.1", "1", "2", "3", "4", "5", 1};
    ASSERT_TRUE(saveParameters(conn(), p).isEmpty());
    EXPECT_EQ(param("PAY0001"), "226");
    EXPECT_EQ(param("PAY0003"), "3");
    EXPECT_EQ(param("CWA0007"), "2154.6.2.2.1123451");
    EXPECT_EQ(value("select count(*) from SYS500D where S500D_001 in ('CWA510','CWA130') and S500D_006=1").toInt(), 2);
    EXPECT_EQ(conn().column("select C150_004 from CWA150 where C150_001 in (1,2,3) order by C150_001"),
              QVariantList({1, 1, 1}));
    // Comparing the whole structure also covers the fields that have no check of their own above.
    EXPECT_EQ(readParameters(conn()), p);

    // fixedDays still holds 26, but the first option takes no day count, so "1" alone is stored.
    p.payDays = 0;
    ASSERT_TRUE(saveParameters(conn(), p).isEmpty());
    EXPECT_EQ(param("PAY0001"), "1");
}

TEST_P(HrmRules, ARefusedParameterSaveWritesNothing)
{
    Parameters p = readParameters(conn());
    // The payroll values are valid and differ from the defaults. If the save wrote them before
    // reaching the faulty layout, the count of stored rows below would show it.
    p.payDays = 0;
    p.taxExemption = "800";
    p.timeRecorder = true;
    struct Case
    {
        ck::TimeRecorderBoxes layout;
        QStringList attendance;
        const char *textId;
    };
    // Six valid attendance values, so the first three cases can fail on the layout alone.
    const QStringList numbers(6, QStringLiteral("1"));
    // The widths add up to 15 in every case, so an empty length and a length of 14 both fail. The
    // third case leaves the minute segment empty. The last has a good layout and a bad second
    // attendance value.
    const Case cases[] = {
        {{"", "4.6.2.2.1", "1", "2", "3", "4", "5", 0}, numbers, "UMS10000046"},   // once dropped silently
        {{"14", "4.6.2.2.1", "1", "2", "3", "4", "5", 0}, numbers, "UMS10000046"},
        {{"15", "4.6.2.2.1", "1", "2", "3", "", "5", 0}, numbers, "UMS10000050"},
        {{"15", "4.6.2.2.1", "1", "2", "3", "4", "5", 0}, {"1", "x", "1", "1", "1", "1"}, "HRMS0003001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textId);
        p.layout = c.layout;
        p.attendance = c.attendance;
        EXPECT_EQ(firstId(saveParameters(conn(), p)), QLatin1String(c.textId));
        EXPECT_EQ(value("select count(*) from SYS000 where S000_001 like 'PAY%' or S000_001 like 'CWA%'").toInt(), 0);
    }
    QString widths;
    // A blank width ends the list: it and the widths after it become 0, which gives 4.6.0.0.0. The
    // sum 4+6 matches the length 10, so the save passes, and the widths as used come back through
    // the last argument.
    p.layout = {"10", "4.6. .2.1", "1", "2", "3", "4", "", 0};
    p.attendance = numbers;
    EXPECT_EQ(firstId(saveParameters(conn(), p, &widths)), "");
    EXPECT_EQ(widths, "4.6.0.0.0");
}

// --- post transfers ------------------------------------------------------------------------------

TEST_P(HrmRules, TransferSerialsAndTheLatestTransferMovesTheEmployee)
{
    // E1 starts in Sales as Clerk, the fixture's defaults. The serials and old placements below
    // build on that.
    const qint64 e = addEmployee({.number = "E1"});
    // Without an original key this records a new transfer; with one it edits that row. The
    // employee code is passed in lower case throughout, so each call also relies on codes matching
    // in any case.
    auto transfer = [&](const QDate &date, qint64 dept, const char *post,
                        const std::optional<TransferKey> &original = std::nullopt) {
        return saveTransfer(conn(), {"e1", date, dept, QLatin1String(post), "r"}, original);
    };
    auto placement = [&] {
        return conn().row("select H150_005,H150_008 from HRM150 where H150_001=?", {e});
    };

    const TransferResult first = transfer({2024, 3, 1}, m_works, "CLK");
    ASSERT_TRUE(first.problems.isEmpty());
    EXPECT_EQ(first.key, (TransferKey{e, 1}));
    EXPECT_TRUE(first.employeeFollowed);
    // The old placement is the employee's when chosen.
    EXPECT_EQ(conn().row("select H500_004,H500_006,H500_005,H500_007 from HRM500 where H500_003=1"),
              QVariantList({m_sales, m_clerk, m_works, m_clerk}));
    // Dated after the first, so it becomes the latest, takes the next serial and moves the
    // employee on.
    const TransferResult second = transfer({2024, 6, 1}, m_works, "mgr");
    EXPECT_EQ(second.key.serial, 2);
    EXPECT_EQ(placement(), QVariantList({m_works, m_manager}));

    // Editing the first keeps its serial and, being older, leaves the employee.
    const TransferResult edited = transfer({2024, 3, 2}, m_archive, "CLK", first.key);
    ASSERT_TRUE(edited.problems.isEmpty());
    EXPECT_EQ(edited.key.serial, 1);
    EXPECT_FALSE(edited.employeeFollowed);
    EXPECT_EQ(placement(), QVariantList({m_works, m_manager}));
    // Still two rows: the edit changed the first one in place and did not add a third.
    EXPECT_EQ(value("select count(*) from HRM500").toInt(), 2);
    EXPECT_EQ(value("select H500_005 from HRM500 where H500_003=1").toLongLong(), m_archive);

    // An older transfer recorded later does not rewind either; one on the
    // latest date wins by its higher serial.
    EXPECT_FALSE(transfer({2024, 1, 1}, m_sales, "CLK").employeeFollowed);
    const TransferResult sameDay = transfer({2024, 6, 1}, m_sales, "MGR");
    // The January transfer took serial 3, although it is the oldest by date. Serials follow the
    // order of entry, so this one gets 4 and beats serial 2, which has the same date.
    EXPECT_EQ(sameDay.key.serial, 4);
    EXPECT_TRUE(sameDay.employeeFollowed);
    EXPECT_EQ(placement(), QVariantList({m_sales, m_manager}));

    // Deleting never moves the employee.
    EXPECT_TRUE(deleteTransfer(conn(), sameDay.key));
    // The deleted transfer was the one that had put the employee in Sales. The latest one left
    // says Works, yet the placement stays.
    EXPECT_EQ(placement(), QVariantList({m_sales, m_manager}));
}

TEST_P(HrmRules, TransferChecks)
{
    addEmployee({.number = "E1"});
    // T1 is in the user state and L1 has left. Both exist, but they get the same id as an unknown
    // employee would.
    addEmployee({.number = "T1", .state = int(m_trial)});
    addEmployee({.number = "L1", .state = 2});
    struct Case
    {
        Transfer t;
        const char *textId;
    };
    const QDate d(2024, 5, 1);
    // E1 stays in Sales as Clerk throughout, because the loop checks and never saves. The third
    // case names exactly that placement, with the post in lower case, and so changes nothing.
    const Case cases[] = {
        {{"E1", d, m_sales, "MGR", ""}, ""},            // the post alone changes
        {{"E1", d, m_works, "CLK", ""}, ""},            // the department alone changes
        {{"E1", d, m_sales, "clk", ""}, "UMS10000097"},
        {{" ", d, m_works, "CLK", ""}, "UMS10000071"},
        {{"T1", d, m_works, "CLK", ""}, "UMS10000042"},  // a user state cannot be transferred
        {{"L1", d, m_works, "CLK", ""}, "UMS10000042"},
        {{"E1", {}, m_works, "CLK", ""}, "HRM50003002"},
        {{"E1", d, 0, "CLK", ""}, "UMS10000096"},
        {{"E1", d, m_head, "CLK", ""}, "HRM50003001"},   // Head office has Sales below it
        {{"E1", d, m_works, "", ""}, "UMS10000086"},
        {{"E1", d, m_works, "BOSS", ""}, "UMS10000086"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.t.employeeCode.toStdString() << " " << c.textId);
        EXPECT_EQ(firstId(checkTransfer(conn(), c.t, std::nullopt)), QLatin1String(c.textId));
    }
}

// --- state changes ----------------------------------------------------------------------------------

TEST_P(HrmRules, ALeaverLosesTheSchedulesFromTheChangeOn)
{
    // The table may be missing from the account set, and the inserts below would then fail.
    ensureSchedules();
    const qint64 e = addEmployee({.number = "E1"});
    const qint64 other = addEmployee({.number = "E2"});
    // Both employees get the same five days, so the second one shows whether the delete is held to
    // the employee who leaves.
    for (int day : {8, 9, 10, 11, 20})
        conn().exec("insert into CWA120 (C120_001,C120_003) values (?,?),(?,?)",
                    {e, QDate(2024, 3, day), other, QDate(2024, 3, day)});

    // A change to a user state leaves the schedules alone; the change to state 2 further down is
    // what deletes them.
    StateChangeResult trial = saveStateChange(conn(), {"E1", {2024, 3, 9}, "t", ""}, std::nullopt);
    ASSERT_TRUE(trial.problems.isEmpty());
    EXPECT_EQ(trial.schedulesDeleted, 0);
    EXPECT_EQ(value("select H150_012 from HRM150 where H150_001=?", {e}).toLongLong(), m_trial);

    // The save above already put E1 in Trial, so the same state again is refused as no change.
    EXPECT_EQ(firstId(checkStateChange(conn(), {"E1", {2024, 3, 9}, "T", ""}, std::nullopt)), "UMS10000099");
    const StateChangeResult left = saveStateChange(conn(), {"e1", {2024, 3, 10}, "02", "moved away"}, std::nullopt);
    ASSERT_TRUE(left.problems.isEmpty());
    // Of the days 8, 9, 10, 11 and 20, the last three go: the day of the change itself counts. The
    // 8th and 9th stay, which gives the 2 below.
    EXPECT_EQ(left.schedulesDeleted, 3);
    EXPECT_EQ(value("select count(*) from CWA120 where C120_001=?", {e}).toInt(), 2);
    EXPECT_EQ(value("select count(*) from CWA120 where C120_001=?", {other}).toInt(), 5);
    // The old state is the one the employee had when the change was saved, here Trial, and not the
    // state 1 it began with.
    EXPECT_EQ(conn().row("select H510_003,H510_004 from HRM510 where H510_006=?", {left.id}),
              QVariantList({m_trial, 2}));
    EXPECT_EQ(value("select H150_012 from HRM150 where H150_001=?", {e}).toInt(), 2);

    // Editing the older change keeps the employee where the latest put it.
    const StateChangeResult edited = saveStateChange(conn(), {"E1", {2024, 3, 1}, "T", "trial"}, trial.id);
    ASSERT_TRUE(edited.problems.isEmpty());
    EXPECT_EQ(edited.id, trial.id);
    // The edit moves the change to 1 March, before the leaving on 10 March, so the later change
    // still decides the state.
    EXPECT_FALSE(edited.employeeFollowed);
    EXPECT_EQ(value("select H150_012 from HRM150 where H150_001=?", {e}).toInt(), 2);
}

TEST_P(HrmRules, StateChangeChecks)
{
    addEmployee({.number = "E1"});
    const QDate d(2024, 5, 1);
    // E1 is in state 1, so code 01 is no change and is refused, while 99 is a state that does not
    // exist. As nothing is saved, the closing 02 case still starts from state 1.
    const std::pair<StateChange, const char *> cases[] = {
        {{"", d, "02", ""}, "UMS10000071"},  {{"E1", d, "", ""}, "UMS10000098"},
        {{"X9", d, "02", ""}, "UMS10000042"}, {{"E1", d, "99", ""}, "UMS10000043"},
        {{"E1", {}, "02", ""}, "HRM51003001"}, {{"E1", d, "01", ""}, "UMS10000099"},
        {{"E1", d, "02", ""}, ""},
    };
    for (const auto &[change, textId] : cases) {
        SCOPED_TRACE(textId);
        EXPECT_EQ(firstId(checkStateChange(conn(), change, std::nullopt)), QLatin1String(textId));
    }
}

// --- residence permits ---------------------------------------------------------------------------------

TEST_P(HrmRules, PermitChecks)
{
    addEmployee({.number = "E1"});
    addEmployee({.number = "L1", .state = 2});
    const QDate from(2024, 1, 1), to(2024, 12, 31);
    // The fifth value may be "0" but not empty, and a negative one has an id of its own. A permit
    // that starts and ends on the same day is valid; one that ends before it starts is not.
    const std::pair<Permit, const char *> cases[] = {
        {{"E1", "P1", from, from, "0", ""}, ""},   // valid for one day
        {{"", "P1", from, to, "10", ""}, "UMS10000071"},
        {{"L1", "P1", from, to, "10", ""}, "UMS10000042"},
        {{"E1", " ", from, to, "10", ""}, "UMS10000092"},
        {{"E1", "P1", {}, to, "10", ""}, "UMS10000093"},
        {{"E1", "P1", from, {}, "10", ""}, "UMS10000094"},
        {{"E1", "P1", to, from, "10", ""}, "UMS10000044"},
        {{"E1", "P1", from, to, "", ""}, "UMS10000095"},
        {{"E1", "P1", from, to, "-1", ""}, "HRM15203002"},
    };
    for (const auto &[permit, textId] : cases) {
        SCOPED_TRACE(textId);
        EXPECT_EQ(firstId(checkPermit(conn(), permit, std::nullopt)), QLatin1String(textId));
    }
}

TEST_P(HrmRules, ThePermitListJoinsEachEmployeeToTheCurrentPermit)
{
    const qint64 e1 = addEmployee({.number = "E1"});
    addEmployee({.number = "E2"});
    const qint64 trial = addEmployee({.number = "E3"});
    const QDate from(2024, 1, 1), to(2024, 12, 31);
    // A-1 and A-2 cover the same dates, so what makes A-2 the current permit is that it was saved
    // last.
    ASSERT_TRUE(savePermit(conn(), {"E1", "A-1", from, to, "12.50", ""}, std::nullopt).problems.isEmpty());
    ASSERT_TRUE(savePermit(conn(), {"E1", "A-2", from, to, "20", "renewed"}, std::nullopt).problems.isEmpty());
    // Two employees may hold the same number; each meets only its own row.
    ASSERT_TRUE(savePermit(conn(), {"E2", "A-1", from, to, "5", "shared"}, std::nullopt).problems.isEmpty());
    ASSERT_TRUE(savePermit(conn(), {"E3", "C-1", from, to, "5", ""}, std::nullopt).problems.isEmpty());
    // E3 has a current permit, but once in the user state it no longer appears in the list. The
    // state is set directly to keep the state change rules out of this test.
    conn().exec("update HRM150 set H150_012=? where H150_001=?", {m_trial, trial});
    // A number may be used once per employee: a second A-1 for E1 is refused, though E2 holds an
    // A-1 as well.
    EXPECT_EQ(firstId(checkPermit(conn(), {"E1", "A-1", from, to, "1", ""}, std::nullopt)), "HRM15203001");

    // Runs the query afresh at each call and joins employee number, permit number and remark into
    // one text, so a row matched to the wrong permit shows at once.
    auto listed = [&] {
        QStringList out;
        const ck::SqlFragment q = currentPermitListQuery();
        auto cur = conn().select(q.sql, q.params);
        while (cur->next())
            out << cur->value(0).toString() + QLatin1Char('/') + cur->value(3).toString() + QLatin1Char('/')
                    + cur->value(7).toString();
        return out;
    };
    EXPECT_EQ(listed(), QStringList({"E1/A-2/renewed", "E2/A-1/shared"}));
    // A-1 is still stored after A-2 replaced it as the current permit, and the typed "12.50" has
    // become the number 12.5.
    EXPECT_NEAR(value("select H152_005 from HRM152 where H152_002='A-1' and H152_001=?", {e1}).toDouble(), 12.5, 1e-9);

    // Saving an older permit again makes it current; deleting the current
    // one leaves the number, so the employee drops from the list.
    ASSERT_TRUE(savePermit(conn(), {"E1", "A-1", from, to, "12.50", ""}, PermitKey{e1, "A-1"}).problems.isEmpty());
    EXPECT_EQ(value("select H150_025 from HRM150 where H150_001=?", {e1}).toString(), "A-1");
    // E1 still carries the number A-1 after this, and E2 has a permit with that number. E1 must
    // not be matched to it, so the join has to compare the employee as well as the number. A-2
    // does not become current again either.
    EXPECT_TRUE(deletePermit(conn(), {e1, "A-1"}));
    EXPECT_EQ(listed(), QStringList({"E2/A-1/shared"}));
}

// --- employees ------------------------------------------------------------------------------------

TEST_P(HrmRules, EmployeeChecks)
{
    const qint64 e1 = addEmployee({.number = "E1"});
    // The post is Clerk each time, so a case differs from a valid employee just in what it tests.
    auto employee = [&](const char *number, const char *name, qint64 dept, qint64 state) {
        Employee e;
        e.number = QLatin1String(number);
        e.name = QLatin1String(name);
        e.department = dept;
        e.post = m_clerk;
        e.state = state;
        return e;
    };
    struct Case
    {
        Employee e;
        // Empty for a new employee, otherwise the id of the one being edited, whose own number
        // must not count as a duplicate.
        std::optional<qint64> id;
        bool placement;
        const char *textId;
    };
    // Numbers match in any case, so "e1" collides with E1 for a new employee but passes when E1
    // itself is edited. The Archive is refused with the same id as no department, because it is
    // not listed.
    const Case cases[] = {
        {employee("E2", "Wang", m_works, 1), std::nullopt, true, ""},
        {employee(" ", "Wang", m_works, 1), std::nullopt, true, "HRM15003001"},
        {employee("e1", "Wang", m_works, 1), std::nullopt, true, "HRM15003002"},
        {employee("e1", "Li", m_sales, 1), e1, true, ""},   // its own number
        {employee("E2", "", m_works, 1), std::nullopt, true, "HRM15003003"},
        {employee("E2", "Wang", 0, 1), std::nullopt, true, "HRM15003004"},
        {employee("E2", "Wang", m_archive, 1), std::nullopt, true, "HRM15003004"},
        {employee("E2", "Wang", m_works, 0), std::nullopt, true, "HRM15003005"},
        {[&] {
             Employee e = employee("E2", "Wang", m_works, 1);
             e.post = 0;
             return e;
         }(),
         std::nullopt, true, "HRM15003006"},
        // Placement kept as stored: not checked.
        {employee("E1", "Li", 0, 0), e1, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textId);
        EXPECT_EQ(firstId(checkEmployee(conn(), c.e, c.id, c.placement)), QLatin1String(c.textId));
    }

    // An edit without placement leaves department, post and state alone.
    Employee edit = employee("E1", "Li Lei", m_archive, 2);
    edit.nativePlace = "Hangzhou";
    ASSERT_TRUE(saveEmployee(conn(), edit, e1, false).problems.isEmpty());
    // The edit asked for Archive and state 2, and Archive would be refused if the placement were
    // checked. Sales and state 1 remain, while the name and native place are saved.
    EXPECT_EQ(conn().row("select H150_003,H150_005,H150_012,H150_009 from HRM150 where H150_001=?", {e1}),
              QVariantList({"Li Lei", m_sales, 1, "Hangzhou"}));
    // Of the three combinations, false with true is the one that locks the placement.
    EXPECT_TRUE(placementEditable(true, true));
    EXPECT_FALSE(placementEditable(false, true));
    EXPECT_TRUE(placementEditable(false, false));
}

// --- data scope ------------------------------------------------------------------------------------

TEST_P(HrmRules, ADepartmentScopedUserSeesTheEmployeesOfItsDepartmentsOnly)
{
    // A and C in Sales (granted), B and D in Works; C and D have left.
    const QDate from(2024, 1, 1), to(2025, 12, 31);
    for (const auto &[number, department, state] : {std::tuple{"A", m_sales, 1}, std::tuple{"B", m_works, 1},
                                                    std::tuple{"C", m_sales, 2}, std::tuple{"D", m_works, 2}}) {
        const qint64 e = addEmployee({.number = number, .department = department, .state = state,
                                      .born = {1990, 2, 28}, .joined = {2024, 3, 1}, .sex = "M"});
        // Leavers stop here, as the checks refuse both a permit and a transfer for them. C and D
        // therefore appear in the employee lists but not in the permit, transfer or state change
        // lists.
        if (state != 1)
            continue;
        ASSERT_TRUE(savePermit(conn(), {number, "P1", from, to, "5", ""}, std::nullopt).problems.isEmpty());
        // The department stays the same and the post changes. That is enough for a valid transfer
        // and keeps A in Sales and B in Works, as the scopes below need.
        ASSERT_TRUE(saveTransfer(conn(), {number, {2024, 4, 1}, department, "MGR", ""}, std::nullopt).problems.isEmpty());
        // A change from state 1 to 1 would be refused by the rules, so the row is inserted
        // directly. It gives the list something to show and leaves the employee employed.
        conn().exec("insert into HRM510 (H510_001,H510_002,H510_003,H510_004) values (?,?,1,1)", {e, from});
    }
    const int clerk = ck::test::addUser(conn(), QStringLiteral("clerk"));
    // Sales is granted with 1. Works has a row too, but with 0, so the mere presence of a row must
    // not open a department.
    conn().exec("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004) values (?,?,'DEP',1),(?,?,'DEP',0)",
                {clerk, m_sales, clerk, m_works});

    const struct
    {
        const char *program;
        // Held as a function so that the query is built after each login. Built in the table, it
        // would be fixed before either user was logged in.
        std::function<ck::SqlFragment()> query;
        QStringList scoped;     // what the clerk sees
        QStringList all;        // what a super user sees
    } cases[] = {
        {"HRM150", [] { return employeeListQuery(); }, {"A", "C"}, {"A", "B", "C", "D"}},
        {"HRM150 box", [] { return ck::codePickerQuery(ck::scopedEmployeeCodes()); }, {"A", "C"}, {"A", "B", "C", "D"}},
        {"HRM152", [] { return permitListQuery(); }, {"A"}, {"A", "B"}},
        {"HRM260", [] { return currentPermitListQuery(); }, {"A"}, {"A", "B"}},
        {"HRM500", [] { return transferListQuery(); }, {"A"}, {"A", "B"}},
        {"HRM510", [] { return stateChangeListQuery(); }, {"A"}, {"A", "B"}},
        {"HRM510 picker", [] { return stateChangeEmployeePicker("in", "out"); }, {"A", "C"}, {"A", "B", "C", "D"}},
        {"HRM200", [] { return staffQuery(); }, {"A", "C"}, {"A", "B", "C", "D"}},
        {"HRM210", [] { return joinersQuery({2024, 3, 1}, {2024, 3, 31}); }, {"A", "C"}, {"A", "B", "C", "D"}},
        {"HRM220", [] { return leaversQuery({2024, 3, 1}, {2024, 3, 31}); }, {"C"}, {"C", "D"}},
        {"HRM250", [] { return birthdayQuery("2", "28", "28").query; }, {"A"}, {"A", "B"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        logInAs(clerk, false);
        EXPECT_EQ(numbers(c.query()), c.scoped);
        // The same user logs in again as a super user. The grants are unchanged, so the difference
        // in the result comes from this flag alone.
        logInAs(clerk, true);
        EXPECT_EQ(numbers(c.query()), c.all);
    }
    // The structure chart counts the employed staff the user may see.
    const auto counted = [&] {
        int n = 0;
        // The sum of the counts over both sexes gives the staff seen. C and D have left, so the
        // clerk gets A alone and the super user gets A and B.
        for (const StructureRow &r : staffStructure(conn(), Dimension::Sex, {2024, 6, 1}))
            n += r.count;
        return n;
    };
    logInAs(clerk, false);
    EXPECT_EQ(counted(), 1);
    logInAs(clerk, true);
    EXPECT_EQ(counted(), 2);
}

// --- enquiries and structure -------------------------------------------------------------------------

TEST_P(HrmRules, EnquiriesSelectByJoiningAndBirthDays)
{
    // The dates sit on the edges of the ranges below: joined on 1 March, on 31 March and on 29
    // February, the day before. D shares the birthday of A but has left, and E belongs to the
    // unlisted Archive.
    addEmployee({.number = "A", .born = {1990, 2, 28}, .joined = {2024, 3, 1}});
    addEmployee({.number = "B", .born = {1992, 2, 29}, .joined = {2024, 3, 31}});
    addEmployee({.number = "C", .state = 2, .born = {1980, 3, 1}, .joined = {2024, 2, 29}});
    addEmployee({.number = "D", .state = 2, .born = {1980, 2, 28}, .joined = {2024, 3, 15}});
    addEmployee({.number = "E", .department = m_archive, .born = {1985, 2, 10}, .joined = {2024, 3, 1}});

    // Neither having left nor being in an unlisted department removes anyone from the staff list.
    EXPECT_EQ(numbers(staffQuery()), QStringList({"A", "B", "C", "D", "E"}));
    // Both ends of the range count. D is included although it has left, because joining is judged
    // by the date alone.
    EXPECT_EQ(numbers(joinersQuery({2024, 3, 1}, {2024, 3, 31})), QStringList({"A", "B", "D", "E"}));
    EXPECT_EQ(numbers(joinersQuery({2024, 3, 31}, {2024, 3, 31})), QStringList({"B"}));
    // Leavers by the date joined: C joined before the range.
    EXPECT_EQ(numbers(leaversQuery({2024, 3, 1}, {2024, 3, 31})), QStringList({"D"}));
    // A was born on the 28th and B on the 29th. D was born on the 28th too, but the birthday list
    // leaves out those who have left.
    EXPECT_EQ(numbers(birthdayQuery("2", "28", "31").query), QStringList({"A", "B"}));
    EXPECT_EQ(numbers(birthdayQuery("2", "1", "10").query), QStringList({"E"}));
}

TEST_P(HrmRules, StructureCountsTheEmployedStaff)
{
    // A fixed day keeps the ages and years of service from changing with the real date. B, born on
    // 31 December 2004, already counts as 20 on it, since 2024 - 2004 = 20.
    const QDate today(2024, 6, 1);
    addEmployee({.number = "A", .born = {2009, 1, 1}, .joined = {2020, 5, 1}, .sex = "M", .education = "BSc"});
    addEmployee({.number = "B", .born = {2004, 12, 31}, .joined = {2020, 1, 1}, .sex = "F", .education = " "});
    addEmployee({.number = "C", .born = {1949, 6, 1}, .joined = {2024, 1, 1}, .sex = "F"});
    addEmployee({.number = "D", .born = {1948, 1, 1}, .sex = "M", .education = "BSc"});
    addEmployee({.number = "E", .sex = "M"});                                  // no birth date
    addEmployee({.number = "F", .state = 2, .born = {1990, 1, 1}, .sex = "F"});   // left

    // Turns each row into label=count and checks that the shares add up to 100. With no rows the
    // sum would be 0, so the check is left out then.
    auto rows = [&](Dimension d) {
        QStringList out;
        double shares = 0;
        for (const StructureRow &r : staffStructure(conn(), d, today)) {
            out << r.label + QLatin1Char('=') + QString::number(r.count);
            shares += r.share;
        }
        if (!out.isEmpty()) {
            EXPECT_NEAR(shares, 100.0, 1e-9);
        }
        return out;
    };
    // F has left and is not counted, which leaves B and C as female and A, D and E as male.
    EXPECT_EQ(rows(Dimension::Sex), QStringList({"F=2", "M=3"}));
    // Ages 15, 20, 75 and 76 by calendar years; E has no birth date.
    EXPECT_EQ(rows(Dimension::Age), QStringList({"HRM23001014=1", "HRM23001015=1", "HRM23001026=1",
                                                 "HRM23001027=1"}));
    // B has a blank education, and C and E have none, so they get no row and no share: the two BSc
    // make up the full 100 percent.
    EXPECT_EQ(rows(Dimension::Education), QStringList({"BSc=2"}));
    // Nobody has a native place here, so the result is empty and not a single row without a label.
    EXPECT_EQ(rows(Dimension::NativePlace), QStringList());
    // A and B joined in 2020 and have 4 years, whatever the month. C joined in 2024 and has 0. D
    // and E have no joining date and drop out.
    EXPECT_EQ(rows(Dimension::Service), QStringList({"0 HRM23001028=1", "4 HRM23001028=2"}));
}

// Covers the TEST_P cases of HrmRules. The plain tests at the top run once without it.
VE_INSTANTIATE_DB_TEST(HrmRules);
