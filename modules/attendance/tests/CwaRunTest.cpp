// The attendance run, the clock-day evaluation, signing and approval, on a
// small fixture and both engines.
#include "CwaRunFixture.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"

#include <gtest/gtest.h>

namespace {

using cwa::CalcAutoDay;
using cwa::DayResult;
using cwa::Tolerances;

// 08:00-12:00, 13:00-17:00, 00:00-00:00
constexpr std::array<int, 6> kDay{480, 720, 780, 1020, 1440, 1440};
// Minutes. The first value is the grace: with 5, a punch at 485 for a start at 480 is on time and
// one at 486 is 6 late. The others decide when missed time becomes absence, as the threshold cases
// below show.
constexpr Tolerances kDefaults{5, 30, 30, 60};

// Times become minutes since midnight, 17:30 being 17 * 60 + 30 = 1050. 00:00 stands for the end
// of the day, 1440, and not for 0, while 24:00 is refused. Surrounding blanks are dropped, but
// both parts need two digits, so 8:00 has no value.
TEST(CwaClockDay, ScheduleTimes)
{
    const struct
    {
        const char *text;
        std::optional<int> minutes;
    } cases[] = {{"08:00", 480}, {"17:30", 1050}, {"00:00", 1440}, {"23:59", 1439}, {" 07:05 ", 425},
                 {"", std::nullopt}, {"8:00", std::nullopt}, {"24:00", std::nullopt}, {"12:60", std::nullopt},
                 {"12-30", std::nullopt}, {"ab:cd", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cwa::scheduleTimeMinutes(QString::fromLatin1(c.text)), c.minutes);
    }
}

// Adds up the parts of the three shift pairs that lie between a start and an end; an empty start
// or end takes the schedule's own. From 09:30 the first pair gives 150 minutes and the second 240,
// together 390.
TEST(CwaClockDay, ScheduledMinutesBetweenTwoTimes)
{
    const std::array<QString, 6> day{"08:00", "12:00", "13:00", "17:00", "00:00", "00:00"};
    // 240 + 240 + 120 = 600 minutes, and the span ends with the third pair at 20:00.
    const std::array<QString, 6> three{"08:00", "12:00", "13:00", "17:00", "18:00", "20:00"};
    const std::array<QString, 6> none{"00:00", "00:00", "00:00", "00:00", "00:00", "00:00"};
    // An unused first pair is passed over, so the span starts at 13:00 and not at 00:00.
    const std::array<QString, 6> afternoon{"00:00", "00:00", "13:00", "17:00", "00:00", "00:00"};
    const struct
    {
        const char *name;
        std::array<QString, 6> times;
        const char *start;
        // An end in a gap moves forward to the next clock-in: 12:45 is reported as 13:00 and adds
        // no minutes to the 240 of the morning.
        const char *end;
        // No value means that a time could not be read. A day without shifts is a valid result of
        // 0 minutes, so callers have to tell the two apart.
        std::optional<cwa::ScheduleSpan> expected;
    } cases[] = {
        {"whole day from the schedule", day, "", "", cwa::ScheduleSpan{480, "08:00", "17:00"}},
        {"third pair counts", three, "", "", cwa::ScheduleSpan{600, "08:00", "20:00"}},
        {"start inside the first pair", day, "09:30", "", cwa::ScheduleSpan{390, "09:30", "17:00"}},
        {"start in the lunch gap moves to 13:00", day, "12:30", "", cwa::ScheduleSpan{240, "13:00", "17:00"}},
        {"start before the day moves to 08:00", day, "06:00", "10:00", cwa::ScheduleSpan{120, "08:00", "10:00"}},
        {"end after the day moves to the last clock-out", day, "", "19:00", cwa::ScheduleSpan{480, "08:00", "17:00"}},
        {"end in the lunch gap", day, "", "12:45", cwa::ScheduleSpan{240, "08:00", "13:00"}},
        {"only the second pair", afternoon, "", "", cwa::ScheduleSpan{240, "13:00", "17:00"}},
        {"nothing scheduled", none, "", "", cwa::ScheduleSpan{0, "00:00", "00:00"}},
        {"an empty shift is not scheduled", {"08:00", "12:00", "13:00", "17:00", "", ""}, "", "",
         cwa::ScheduleSpan{480, "08:00", "17:00"}},
        {"a bad time", {"8:00", "12:00", "13:00", "17:00", "00:00", "00:00"}, "", "", std::nullopt},
        {"a bad start", day, "9h", "", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cwa::GetScheduleMinutes(c.times, QString::fromLatin1(c.start), QString::fromLatin1(c.end)),
                  c.expected);
    }
}

// Punches are matched with the scheduled times, and the differences beyond the grace are summed as
// late for clock-ins and early for clock-outs. Once they reach a threshold they count as absence,
// at most the scheduled minutes. With punches at 520 and 1020 only, late is 40 + 240 for the
// missing clock-in, early is 240 for the missing clock-out, and the sum of 520 is capped at 480.
TEST(CwaClockDay, Days)
{
    // 1440 is what 00:00 becomes, so this is a day with three unused pairs.
    const std::array<int, 6> empty{1440, 1440, 1440, 1440, 1440, 1440};
    const struct
    {
        const char *name;
        std::array<int, 6> times;
        // Minutes since midnight. The order doesn't matter, as the last case shows, and one punch
        // can't serve two scheduled times: a single 480 leaves the other three unmatched.
        std::vector<int> punches;
        Tolerances tol;
        // Late, early and absence in this order. Late and early keep their sums even when absence
        // is set; leaving them out is up to valueOf.
        DayResult expected;
    } cases[] = {
        {"on time", kDay, {478, 721, 779, 1021}, kDefaults, {0, 0, 0}},
        {"late beyond grace, under the half-day threshold", kDay, {483, 721, 800, 1020}, kDefaults, {20, 0, 0}},
        {"exactly the grace is not late", kDay, {485, 720, 780, 1020}, kDefaults, {0, 0, 0}},
        {"one minute more counts the grace too", kDay, {486, 720, 780, 1020}, kDefaults, {6, 0, 0}},
        {"early leave", kDay, {480, 700, 780, 1020}, kDefaults, {0, 20, 0}},
        {"no punch: the first two pairs absent", kDay, {}, kDefaults, {0, 0, 480}},
        {"no punch with a third pair: still the first two", {480, 720, 780, 1020, 1080, 1200}, {}, kDefaults,
         {0, 0, 480}},
        {"two punches: a missing half is absent, capped", kDay, {520, 1020}, kDefaults, {280, 240, 480}},
        {"a single punch is matched once and capped", kDay, {480}, kDefaults, {240, 480, 480}},
        {"half-day threshold reached", kDay, {515, 720, 780, 1020}, kDefaults, {35, 0, 35}},
        {"day threshold reached", kDay, {480, 720, 780, 950}, kDefaults, {0, 70, 70}},
        {"nothing scheduled, no punch: no row", empty, {}, kDefaults, {0, 0, 0}},
        {"punches in any order", kDay, {1020, 800, 483, 721}, kDefaults, {20, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DayResult r = CalcAutoDay(c.times, c.punches, c.tol);
        EXPECT_EQ(r.late, c.expected.late);
        EXPECT_EQ(r.early, c.expected.early);
        EXPECT_EQ(r.absence, c.expected.absence);
    }
    // Absence excludes the other two rows; without it late and early get theirs.
    EXPECT_EQ((DayResult{280, 240, 480}.valueOf(cwa::kItemLate)), std::nullopt);
    EXPECT_EQ((DayResult{280, 240, 480}.valueOf(cwa::kItemAbsence)), 480);
    EXPECT_EQ((DayResult{20, 5, 0}.valueOf(cwa::kItemLate)), 20);
    EXPECT_EQ((DayResult{20, 5, 0}.valueOf(cwa::kItemEarly)), 5);
    // A zero gives no value, so no daily row is written for it.
    EXPECT_EQ((DayResult{20, 0, 0}.valueOf(cwa::kItemEarly)), std::nullopt);
}

// Adds nothing to the fixture; the separate name makes these tests a suite of their own, which the
// macro at the end instantiates.
class CwaRunTest : public CwaRunFixture
{
};

TEST_P(CwaRunTest, RebuildsTheSelectionAndLeavesLeaversAlone)
{
    dailyRow(e1, old, QDate(2026, 3, 5), 7);     // stale: an item now inactive
    // The inactive item has a period row as well as a daily one, since the run has to clear both
    // tables.
    periodRow(e1, old, 7);
    periodRow(e3, 4, 3);                          // the leaver keeps his
    dailyRow(e3, 4, QDate(2026, 3, 5), 3);
    dailyRow(e1, 4, QDate(2026, 4, 2), 5);        // another period stays

    int progressed = 0;
    // Department 0, an open range and an empty condition select everybody who can be run. The text
    // lookup hands back the id itself, so errors can be compared by id.
    const cwa::RunResult r = cwa::runAttendance(conn(), {2026, 3, 0, {}, {}}, [](const QString &id) { return id; },
                                                [&](int pos, int n, const QString &, const QString &) {
                                                    // The total is the number of selected employees; the
                                                    // leaver e3 isn't counted.
                                                    EXPECT_EQ(n, 2);
                                                    // Keeps the last position. Ending at 2 of 2 shows
                                                    // that it counts from 1 and reaches the end.
                                                    progressed = pos;
                                                });
    ASSERT_TRUE(r.ok()) << r.textId.toStdString() << r.args.join(",").toStdString();
    EXPECT_EQ(progressed, 2);
    EXPECT_EQ(r.employees, 2);
    // One period row per selected employee and active item (6 items).
    EXPECT_EQ(count("select count(*) from CWA550A where C550A_003 in (?,?)", {e1, e2}), 12);
    EXPECT_EQ(count("select count(*) from CWA550A where C550A_004=?", {old}), 0);
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_003=?", {old}), 0);
    // Two transactions on one day: two daily rows, their sum in the period.
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_002=? and C550B_003=4 and C550B_001<?",
                    {e1, QDate(2026, 4, 1)}),
              2);
    // The two transactions are 8 and 2 hours; the next test, which takes approved ones only, finds
    // just the 8.
    EXPECT_DOUBLE_EQ(periodValue(e1, 4), 10);
    // The formula reads item 04 and the transactions of 05.
    EXPECT_DOUBLE_EQ(periodValue(e1, ot2), 21.5);
    // An employee without transactions still gets a row, with the formula worked out on zeros.
    EXPECT_DOUBLE_EQ(periodValue(e2, ot2), 0);
    // Clock-day: E001 late 20; E002 without a card absent 480, no late row.
    EXPECT_DOUBLE_EQ(periodValue(e1, 1), 20);
    // Being 20 minutes late stays under the threshold, so no absence is added.
    EXPECT_DOUBLE_EQ(periodValue(e1, 3), 0);
    EXPECT_DOUBLE_EQ(periodValue(e2, 3), 480);
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_002=? and C550B_003 in (1,2)", {e2}), 0);
    // Transactions of item 5 are not clock items: copied.
    EXPECT_DOUBLE_EQ(periodValue(e1, 5), 1.5);
    // Written unsigned and unapproved.
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_005=1 or C550B_007=1 or C550B_006 is not null"), 0);
    // Leaver and other period untouched.
    EXPECT_DOUBLE_EQ(periodValue(e3, 4), 3);
    // The leaver's single daily row is the one inserted above; the run has neither removed it nor
    // added to it.
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_002=?", {e3}), 1);
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_001>=?", {QDate(2026, 4, 1)}), 1);

    // A second run gives the same rows.
    const QString before = snapshot();
    ASSERT_TRUE(run().ok());
    // The run replaces its own rows. If it added to old ones or left some behind, the second
    // snapshot would differ.
    EXPECT_EQ(snapshot(), before);
}

TEST_P(CwaRunTest, OptionsOfTheRun)
{
    // Approved transactions only; transactions instead of the time recorder;
    // 22 fixed days read by a formula.
    Commfun::SetSysParams(conn(), "PAY0006", "Y");
    Commfun::SetSysParams(conn(), "CWA0007", "1");
    Commfun::SetSysParams(conn(), "PAY0001", "222");
    // Puts both inputs into one number, days before the point and hours behind it: 22 + 8 / 100 =
    // 22.08.
    const qint64 days = item("DAYS", 1, "Days + Hours / 100", 8, true);
    // Approved, so it still counts under the setting above. 15 hours become 15 * 60 = 900 minutes.
    transaction(e2, 1, QDate(2026, 3, 9), 15, true);
    ASSERT_TRUE(run().ok());
    EXPECT_DOUBLE_EQ(periodValue(e1, 4), 8);
    EXPECT_DOUBLE_EQ(periodValue(e2, 1), 900);   // entered in hours, item 01 counts minutes
    // With the time recorder out of use, the missing punches no longer make this employee absent;
    // the default run gives 480 here.
    EXPECT_DOUBLE_EQ(periodValue(e2, 3), 0);
    EXPECT_DOUBLE_EQ(periodValue(e1, days), 22.08);
    // The parameters are read anew by each run. This setting makes Days 30 whatever the month, and
    // the next one gives 31, the length of March.
    Commfun::SetSysParams(conn(), "PAY0001", "3");
    ASSERT_TRUE(run().ok());
    EXPECT_DOUBLE_EQ(periodValue(e1, days), 30.08);
    Commfun::SetSysParams(conn(), "PAY0001", "1");
    ASSERT_TRUE(run().ok());
    EXPECT_DOUBLE_EQ(periodValue(e1, days), 31.08);
}

TEST_P(CwaRunTest, TransactionsInAnotherUnitAreConvertedToTheItems)
{
    // Item 04 counts hours; a day has 8 of them.
    const struct
    {
        // 0 is minutes, 1 hours and 2 days: 90 / 60 = 1.5, and 0.5 * 8 = 4. With 3 the value is
        // taken over unchanged.
        int unit;
        double value;
        double hours;
    } cases[] = {{0, 90, 1.5}, {1, 2, 2}, {2, 0.5, 4}, {3, 7, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit);
        // Removes the row of the previous case, which would otherwise be added to the sum.
        exec("delete from CWA500 where C500_004=?", {e2});
        exec("insert into CWA500 (C500_001,C500_003,C500_004,C500_005,C500_008,C500_009) values (4,'t',?,?,?,?)",
             {e2, QDate(2026, 3, 6), c.value, c.unit});
        ASSERT_TRUE(run().ok());
        EXPECT_DOUBLE_EQ(periodValue(e2, 4), c.hours);
        // The daily row holds the converted value too, not the one that was entered.
        EXPECT_DOUBLE_EQ(value("select C550B_004 from CWA550B where C550B_002=? and C550B_003=4", {e2}).toDouble(),
                         c.hours);
    }
}

TEST_P(CwaRunTest, SelectionByRangeDepartmentAndScope)
{
    // 42 is a marker no run would produce here: as long as it stands, the employee was not
    // touched.
    periodRow(e2, 4, 42);
    // Department 1 holds e1 but not e2.
    ASSERT_TRUE(run({2026, 3, 1, {}, {}}).ok());
    EXPECT_DOUBLE_EQ(periodValue(e1, 4), 10);
    EXPECT_DOUBLE_EQ(periodValue(e2, 4), 42);

    ASSERT_TRUE(run({2026, 3, 0, {"E002", "E002"}, {}}).ok());
    // Now e2 is in the range, and the marker gives way to the real result, zero without
    // transactions.
    EXPECT_DOUBLE_EQ(periodValue(e2, 4), 0);

    // A clerk granted department 1 only: department 2 is out of reach even
    // with the whole range.
    exec("update CWA550A set C550A_005=42 where C550A_003=? and C550A_004=5", {e2});
    const int clerk = ck::test::addUser(conn(), "clerk");
    exec("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004) values (?,1,'DEP',1)", {clerk});
    // Must come before the scope condition is built below, because the condition depends on who is
    // logged in.
    logInAs(clerk);
    const cwa::RunResult r = run({2026, 3, 0, {}, ck::scopeCondition(ck::kScopeDepartment, "H150_005")});
    ASSERT_TRUE(r.ok());
    // The range is open and no department is chosen, so the scope condition alone keeps e2 out.
    EXPECT_EQ(r.employees, 1);
    EXPECT_DOUBLE_EQ(periodValue(e2, 5), 42);
}

TEST_P(CwaRunTest, RefusalsAndFailuresLeaveThePeriodAsItWas)
{
    ASSERT_TRUE(run().ok());
    // The period now differs from what a run would write, so a run that deleted or rewrote rows
    // before failing would show in the snapshot.
    dailyRow(e1, 4, QDate(2026, 3, 20), 1);   // a row the run would remove
    // The last case fails midway: Trans('05') is 1.5 for the first employee and 0 for the second,
    // so 10 divided by it fails only after the first was computed. Nothing of the first may stay
    // behind.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        // An empty input has year 0, which the loop takes as a sign to use the fixture's default
        // run.
        cwa::RunInput input;
        const char *textId;
        // Takes the fault away again, so the next case fails for its own reason. The two formula
        // cases need none: each one's formula is overwritten by the next step.
        std::function<void()> undo;
    } cases[] = {
        {"range reversed", [] {}, {2026, 3, 0, {"E002", "E001"}, {}}, "UMS10000076", [] {}},
        {"no period chosen", [] {}, {2026, -1, 0, {}, {}}, "CWA55002016", [] {}},
        {"approved result of another employee", [&] { periodRow(e3, 5, 1, true); }, {}, "UMS10000215",
         [&] { exec("delete from CWA550A where C550A_003=?", {e3}); }},
        {"hours per day no number", [&] { Commfun::SetSysParams(conn(), "CWA0006", "x"); }, {}, "CWA55002017",
         [&] { Commfun::SetSysParams(conn(), "CWA0006", "8"); }},
        {"tolerance no number", [&] { Commfun::SetSysParams(conn(), "CWA0002", "half"); }, {}, "CWA55002018",
         [&] { Commfun::SetSysParams(conn(), "CWA0002", "30"); }},
        {"bad schedule time", [&] { schedule(e2, QDate(2026, 3, 10), "8.00"); }, {}, "CWA55002019",
         [&] { exec("delete from CWA120 where C120_003=?", {QDate(2026, 3, 10)}); }},
        {"formula that does not compile", [&] { exec("update CWA150 set C150_006='[NOPE] +' where C150_001=?", {ot2}); },
         {}, "CWA55002020", [] {}},
        {"formula failing for the second employee, after the first was computed",
         [&] { exec("update CWA150 set C150_006='10 / Trans(''05'')' where C150_001=?", {ot2}); }, {}, "CWA55002021",
         [] {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Taken after arranging, because some cases add rows of their own that must survive the
        // refused run as well.
        const QString before = snapshot();
        cwa::RunInput input = c.input;
        const cwa::RunResult r = input.year ? run(input) : run();
        EXPECT_EQ(r.textId, QString::fromLatin1(c.textId));
        EXPECT_EQ(snapshot(), before);
        c.undo();
    }
    // Repairs the formula first, since its failure would hide the schedule error. The lambda keeps
    // these steps and the run together.
    const cwa::RunResult bad = [&] {
        exec("update CWA150 set C150_006='1' where C150_001=?", {ot2});
        schedule(e2, QDate(2026, 3, 11), "");
        return run();
    }();
    EXPECT_EQ(bad.textId, "CWA55002019");
    // Stops here if the count is wrong, since at() must not be called beyond the end.
    ASSERT_EQ(bad.args.size(), 3);
    // The message names the employee by number and name, then the day, so the user can find the
    // schedule row.
    EXPECT_EQ(bad.args.at(0), "E002 NE002");
    EXPECT_EQ(bad.args.at(1), "2026-03-11");
}

TEST_P(CwaRunTest, SigningAndApproval)
{
    ASSERT_TRUE(run().ok());
    // Department 0, an open range and no scope condition: the whole of March for everybody.
    const cwa::MarkInput march{0, {}, QDate(2026, 3, 1), QDate(2026, 3, 31), {}};
    int signedRows = 0;
    ASSERT_EQ(cwa::signCards(conn(), {0, {"E001", "E001"}, QDate(2026, 3, 1), QDate(2026, 3, 3), {}}, "boss",
                             &signedRows),
              "");
    EXPECT_EQ(signedRows, 3);   // late on the 2nd, two transactions on the 3rd
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_005=1 and C550B_006='boss'"), 3);
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_007=1"), 0);

    // Refusals write nothing.
    EXPECT_EQ(cwa::signCards(conn(), {0, {"E002", "E001"}, march.first, march.last, {}}, "boss"), "UMS10000076");
    EXPECT_EQ(cwa::signCards(conn(), {0, {}, march.last, march.first, {}}, "boss"), "UMS10000044");
    EXPECT_EQ(cwa::signCards(conn(), {0, {}, QDate(2026, 3, 30), QDate(2026, 4, 2), {}}, "boss"), "CWA55003011");
    EXPECT_EQ(cwa::signCards(conn(), {0, {}, QDate(2025, 3, 30), QDate(2025, 4, 2), {}}, "boss"), "CWA55003010");
    EXPECT_EQ(cwa::approveResults(conn(), {0, {"E002", "E001"}, march.first, march.last, {}}, true), "UMS10000060");
    EXPECT_EQ(cwa::approveResults(conn(), {0, {}, QDate(2026, 3, 30), QDate(2026, 4, 2), {}}, true), "CWA55003011");
    // The count of three from the first signing is unchanged after the six refusals.
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_005=1"), 3);

    // Approving the whole period with open bounds takes every employee, the
    // first by number too; then the run and signing are refused.
    ASSERT_EQ(cwa::approveResults(conn(), march, true), "");
    EXPECT_EQ(count("select count(*) from CWA550A where C550A_006=0"), 0);
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_007=0"), 0);
    // One approved row in the period is enough to block the run; here they all are.
    EXPECT_EQ(run().textId, "UMS10000215");
    EXPECT_EQ(cwa::signCards(conn(), march, "boss"), "UMS10000082");

    // Unapproving makes the period runnable; the run writes it unapproved.
    ASSERT_EQ(cwa::approveResults(conn(), march, false), "");
    ASSERT_TRUE(run().ok());
    // The new rows start unapproved, so the period can be run again until it is next approved.
    EXPECT_EQ(count("select count(*) from CWA550A where C550A_006=1"), 0);
}

VE_INSTANTIATE_DB_TEST(CwaRunTest);

} // namespace
