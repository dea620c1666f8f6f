// Periods and day schedules on both engines: a year filled with periods,
// periods off month bounds, the checks of a period and of its results, the
// combos, and schedules kept one by one and generated for a department.
#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/masterdata/Cwa120_01.h"
#include "corekit/masterdata/Cwa170_01.h"
#include "corekit/masterdata/PeriodCombos.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/masterdata/Schedules.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

using namespace ck;

namespace {

// Turns each problem into "field:textId" and keeps the order in which the checks reported them, so
// one list comparison settles the field, the message and the order. An empty list means nothing
// was refused.
QStringList ids(const QList<FieldProblem> &problems)
{
    QStringList out;
    for (const FieldProblem &p : problems)
        out << p.field + ":" + p.textId;
    return out;
}

// Both bounds are inclusive, so a period's last day and the next one's first day are neighbours,
// not equal.
QString span(const Period &p)
{
    return p.first.toString(Qt::ISODate) + ".." + p.last.toString(Qt::ISODate);
}

TEST(Periods, YearsOfCalendarMonthsAndOfAStartDay)
{
    // The list is ordered by period number, so index 1 is period 2. In the pattern %1 takes the
    // year and %2 the month padded to two digits, as in "2024-01".
    const QList<Period> months = yearPeriods(2024, 1, "%1-%2");
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(span(months.at(1)), "2024-02-01..2024-02-29");
    EXPECT_EQ(span(months.at(11)), "2024-12-01..2024-12-31");
    EXPECT_EQ(months.at(0).name, "2024-01");
    // Off month bounds: each period ends the day before the start day, in
    // the month it is named after.
    const QList<Period> from26 = yearPeriods(2024, 26, "%1/%2");
    EXPECT_EQ(span(from26.at(0)), "2023-12-26..2024-01-25");
    EXPECT_EQ(span(from26.at(1)), "2024-01-26..2024-02-25");
    EXPECT_EQ(span(from26.at(2)), "2024-02-26..2024-03-25");
    EXPECT_EQ(span(from26.at(11)), "2024-11-26..2024-12-25");
    EXPECT_EQ(from26.at(11).name, "2024/12");
    // Consecutive periods must leave no gap and share no day: 2024-01-25 plus one day is
    // 2024-01-26, the start of period 2.
    for (qsizetype i = 1; i < from26.size(); ++i)
        EXPECT_EQ(from26.at(i - 1).last.addDays(1), from26.at(i).first) << i;
    // With any start day above 1 a period begins in the month before its own: period 3 of 2025
    // with start day 2 runs from 2 February to 1 March.
    EXPECT_EQ(span(yearPeriods(2025, 2, "%1").at(2)), "2025-02-02..2025-03-01");
}

// Times are positional: entries 0 to 5 belong to fields C120_004 to C120_009 and form three in/out
// pairs. A problem is therefore reported on the field of the entry at fault.
TEST(Schedules, TimesArePairsInOrder)
{
    struct Case
    {
        QStringList times;
        QStringList problems;
    };
    // A half-filled pair is reported on its blank half, and a list shorter than six counts as
    // blank at the end. An empty middle pair is skipped, and a shift may start at the minute the
    // previous one ended. When two pairs are each reversed, both are reported on their out time,
    // with no extra problem for the order between them.
    const Case cases[] = {
        {{"08:00", "12:00", "13:00", "17:30", "", ""}, {}},
        {{"8:00", "12:00"}, {}},
        {{"", "", "", "", "", ""}, {"C120_004:CWA12003005"}},
        {{"08:00", "24:00"}, {"C120_005:CWA12003001"}},
        {{"8", "12:60"}, {"C120_004:CWA12003001", "C120_005:CWA12003001"}},
        {{"08:00", ""}, {"C120_005:CWA12003002"}},
        {{"", "", "", "17:00"}, {"C120_006:CWA12003002"}},
        {{"12:00", "12:00"}, {"C120_005:CWA12003003"}},
        {{"08:00", "12:00", "11:30", "17:00"}, {"C120_006:CWA12003004"}},
        {{"08:00", "12:00", "", "", "12:00", "13:00"}, {}},
        {{"18:00", "17:00", "13:00", "12:00"}, {"C120_005:CWA12003003", "C120_007:CWA12003003"}},
        // 00:00 to 00:00 is a shift not worked; 00:00 beside a real time is refused.
        {{"08:00", "12:00", "13:00", "17:00", "00:00", "0:00"}, {}},
        {{"00:00", "00:00"}, {"C120_004:CWA12003005"}},
        {{"16:00", "00:00"}, {"C120_005:CWA12003012"}},
        {{"08:00", "12:00", "00:00", "06:00"}, {"C120_006:CWA12003012"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.times.join(",").toStdString());
        EXPECT_EQ(ids(checkScheduleTimes(c.times)), c.problems);
    }
    // A blank time is a valid result, the empty string, while text that cannot be read as a time
    // gives no value at all. Callers have to tell these two apart.
    EXPECT_EQ(normalClockTime(" 8:05"), std::optional<QString>("08:05"));
    EXPECT_EQ(normalClockTime(""), std::optional<QString>(""));
    EXPECT_FALSE(normalClockTime("8.05"));
    // The result is filled up to six entries and a 00:00 pair becomes blank. The unreadable "x" is
    // passed through unchanged, so normalising does not hide it from a later check.
    EXPECT_EQ(normalScheduleTimes({"8:00", "12:00", "00:00", "00:00", "x"}),
              QStringList({"08:00", "12:00", "", "", "x", ""}));
}

// Fixture for the tests that need a database. Each one starts from the account set built in SetUp
// and adds its own departments, employees, periods and result rows.
class PeriodsDb : public test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be asked for
        // here before the connection is used.
        if (IsSkipped())
            return;
        test::createStandardAccountSet(conn(), {"CWA170", "CWA120", "CWA550A", "CWA550B", "PAY550", "HRM100", "HRM150"});
    }

    QVariant value(const QString &sql, const QVariantList &params = {}) { return conn().value(sql, params); }

    // Returns the new H100_001, which is what addEmployee and ScheduleGeneration take as the
    // department.
    qint64 addDepartment(const QString &name)
    {
        return conn().insert("insert into HRM100 (H100_002,H100_003,H100_004) values (?,0,1)", {name}, "H100_001");
    }

    // Returns H150_001, the value schedules hold in C120_001; the number such as "E01" is only
    // what users type. State 1 is the default, and generation passes over an employee with state
    // 2.
    qint64 addEmployee(const QString &number, qint64 department, int state = 1)
    {
        return conn().insert("insert into HRM150 (H150_002,H150_003,H150_005,H150_012) values (?,?,?,?)",
                             {number, QString("Name " + number), department, state}, "H150_001");
    }
};

TEST_P(PeriodsDb, AYearIsFilledOnceWithoutOverlaps)
{
    // February 2023, for one, has no day 29. The refusal leaves no rows behind, or the next fill
    // would be turned down because the year exists.
    EXPECT_EQ(ids(fillYear(conn(), 2024, 29, "%1-%2")), QStringList({"StartDay:CWA17003011"}));
    ASSERT_TRUE(fillYear(conn(), 2024, 26, "%1-%2").isEmpty());
    EXPECT_EQ(value("select count(*) from CWA170 where C170_001=2024").toInt(), 12);
    // A year that already has periods is refused as a whole, even with another start day; filling
    // never replaces.
    EXPECT_EQ(ids(fillYear(conn(), 2024, 1, "%1-%2")), QStringList({"C170_001:CWA17003012"}));
    // 2023 in calendar months would overlap 2024's first days (from 26 Dec 2023).
    EXPECT_EQ(ids(fillYear(conn(), 2023, 1, "%1-%2")), QStringList({"StartDay:CWA17003008"}));
    // This fits without overlap because 2024 ends on 25 December 2024 and 2025 starts on the 26th.
    ASSERT_TRUE(fillYear(conn(), 2025, 26, "%1-%2").isEmpty());
    EXPECT_EQ(periodYears(conn()), QList<int>({2024, 2025}));

    // The combos' texts and date ranges find their periods.
    const std::optional<Period> jan = periodByText(conn(), "2025", "2025-01");
    ASSERT_TRUE(jan);
    EXPECT_EQ(span(*jan), "2024-12-26..2025-01-25");
    // The text may be a period's name or its plain number, so "2" finds the period named
    // "2025-02".
    EXPECT_EQ(periodByText(conn(), "2025", "2")->number, 2);
    EXPECT_FALSE(periodByText(conn(), "2025", "13"));
    EXPECT_FALSE(periodByText(conn(), "", "1"));
    // The year is the period's own, not the calendar's: 26 December 2024 already lies in period 1
    // of 2025.
    EXPECT_EQ(periodOfDay(conn(), {2024, 12, 26})->year, 2025);
    // A range across two periods belongs to the first day's period.
    const std::optional<Period> across = periodOfRange(conn(), {2025, 1, 20}, {2025, 2, 5});
    EXPECT_EQ(across->number, 1);
    // No period holds the range's first day here, so the range falls to a period it reaches later:
    // 10 January 2024 is in period 1 of 2024.
    EXPECT_EQ(periodOfRange(conn(), {2020, 1, 1}, {2024, 1, 10})->number, 1);
    // A day outside all periods still gets a default: one after them gives a period 12, one before
    // them a period of the earliest year.
    EXPECT_EQ(defaultPeriod(conn(), {2030, 1, 1})->number, 12);
    EXPECT_EQ(defaultPeriod(conn(), {2000, 1, 1})->year, 2024);
}

// The last argument tells new from edited: nullopt means a new period, a PeriodKey names the
// stored row being changed, which is then left out of the duplicate and overlap checks.
TEST_P(PeriodsDb, PeriodChecksAndResultsKeepingAPeriodInPlace)
{
    ASSERT_TRUE(savePeriod(conn(), {2024, 1, "Jan", {2024, 1, 1}, {2024, 1, 31}}, std::nullopt).isEmpty());
    ASSERT_TRUE(savePeriod(conn(), {2024, 2, "Feb", {2024, 2, 1}, {2024, 2, 29}}, std::nullopt).isEmpty());
    struct Case
    {
        Period period;
        std::optional<PeriodKey> original;
        QStringList problems;
    };
    // All problems of a period are reported together, in field order. A last day before the first
    // is reported on C170_005 alone, without an overlap problem as well. The March case from 29
    // February shares just one day with February, and that is enough to refuse it.
    const Case cases[] = {
        {{1899, 0, " ", {}, {}}, std::nullopt,
         {"C170_001:CWA17003001", "C170_002:CWA17003002", "C170_003:CWA17003003", "C170_004:CWA17003004",
          "C170_005:CWA17003004"}},
        {{2024, 2, "Feb", {2024, 3, 1}, {2024, 2, 1}}, std::nullopt,
         {"C170_002:CWA17003006", "C170_003:CWA17003007", "C170_005:CWA17003005"}},
        {{2024, 3, "Mar", {2024, 2, 29}, {2024, 3, 31}}, std::nullopt, {"C170_004:CWA17003008"}},
        {{2024, 3, "Mar", {2024, 3, 1}, {2024, 3, 31}}, std::nullopt, {}},
        // A period may keep its own key, name and days.
        {{2024, 2, "Feb", {2024, 2, 1}, {2024, 2, 28}}, PeriodKey{2024, 2}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.period.name.toStdString());
        EXPECT_EQ(ids(checkPeriod(conn(), c.period, c.original)), c.problems);
    }

    // Results of attendance (period or day) and payroll pin a period.
    conn().exec("insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005) values (2024,1,1,1,100)");
    // Only the last day moves, from 31 to 30 January, yet the problem is reported on the first
    // day's field. Renaming the same period below is allowed because its days stay put.
    EXPECT_EQ(ids(savePeriod(conn(), {2024, 1, "Jan", {2024, 1, 1}, {2024, 1, 30}}, PeriodKey{2024, 1})),
              QStringList({"C170_004:CWA17003009"}));
    EXPECT_TRUE(savePeriod(conn(), {2024, 1, "January", {2024, 1, 1}, {2024, 1, 31}}, PeriodKey{2024, 1}).isEmpty());
    EXPECT_EQ(deletePeriod(conn(), 2024, 1), "CWA17003010");
    // This table stores a day instead of a year and period number, so the row is matched by date.
    // 29 February is the period's last day and must still count as inside it.
    conn().exec("insert into CWA550B (C550B_001,C550B_002,C550B_003,C550B_004) values (?,1,1,5)",
                {QDate(2024, 2, 29)});
    EXPECT_EQ(deletePeriod(conn(), 2024, 2), "CWA17003010");
    conn().exec("delete from CWA550B");
    // An empty text id means the period was deleted. Deleting it again returns an id, since no
    // such row is left.
    EXPECT_EQ(deletePeriod(conn(), 2024, 2), "");
    EXPECT_EQ(deletePeriod(conn(), 2024, 2), "CKD00001003");
    EXPECT_EQ(value("select C170_003 from CWA170 where C170_002=1").toString(), "January");
}

TEST_P(PeriodsDb, CombosOfferYearsAndPeriodsAndMapBack)
{
    ASSERT_TRUE(fillYear(conn(), 2023, 1, "%1-%2").isEmpty());
    // The combos select by the server's date, so the expected values come from there too. The
    // second fill needs this year to be other than 2023, which is already filled.
    const int thisYear = Commfun::GetServerDate().date().year();
    ASSERT_TRUE(fillYear(conn(), thisYear, 1, "M%2").isEmpty());
    QComboBox years, months;
    Commfun::GetYears(&years);
    ASSERT_EQ(years.count(), 2);
    EXPECT_EQ(years.currentText(), QString::number(thisYear));
    Commfun::GetMonths(thisYear, &months);
    EXPECT_EQ(months.count(), 12);
    const int month = Commfun::GetServerDate().date().month();
    // Each item carries its period number as data. The periods are calendar months here, so the
    // current one has the number of the current month.
    EXPECT_EQ(months.currentData().toInt(), month);
    QDate first, last;
    int number = 0;
    ASSERT_TRUE(Commfun::GetPeriodDate(years.currentText(), months.currentText(), first, last, number));
    EXPECT_EQ(number, month);
    EXPECT_EQ(first, QDate(thisYear, month, 1));
    // For a year without today's period the selection falls to the first one.
    Commfun::GetMonths(2023, &months);
    EXPECT_EQ(months.currentText(), "2023-01");
    int year = 0;
    ASSERT_TRUE(Commfun::GetPeriod({2023, 5, 3}, {2023, 5, 9}, year, number));
    // Packs both results into one number to compare: 2023 * 100 + 5 = 202305.
    EXPECT_EQ(year * 100 + number, 202305);
    EXPECT_FALSE(Commfun::GetPeriod({1990, 1, 1}, {1990, 1, 2}, year, number));
}

TEST_P(PeriodsDb, SchedulesAreKeptOnePerEmployeeAndDay)
{
    const qint64 e1 = addEmployee("E01", 0);
    const Schedule s{e1, {2024, 3, 4}, {"8:00", "12:00", "00:00", "00:00", "", ""}};
    ASSERT_TRUE(saveSchedule(conn(), s, std::nullopt).isEmpty());
    EXPECT_EQ(value("select C120_004 from CWA120").toString(), "08:00");
    // Shifts not worked are stored empty, whether left blank or typed 00:00.
    EXPECT_EQ(value("select count(*) from CWA120 where C120_006 is null and C120_007 is null and C120_008 is null "
                    "and C120_009 is null").toInt(), 1);
    // Saved as new again, the same employee and day are refused; only a ScheduleKey makes the save
    // a change of an existing row.
    EXPECT_EQ(ids(saveSchedule(conn(), s, std::nullopt)), QStringList({"C120_003:CWA12003007"}));
    // The only employee added is e1, so 999 is unknown, and the empty date is reported in the same
    // pass.
    EXPECT_EQ(ids(checkSchedule(conn(), {999, {}, {"08:00", "09:00"}}, std::nullopt)),
              QStringList({"C120_001:UMS10000042", "C120_003:CWA12003006"}));
    // Moving it to another day keeps one row.
    ASSERT_TRUE(saveSchedule(conn(), {e1, {2024, 3, 5}, {"09:00", "18:00"}}, ScheduleKey{e1, {2024, 3, 4}}).isEmpty());
    EXPECT_EQ(value("select count(*) from CWA120").toInt(), 1);
    EXPECT_TRUE(deleteSchedule(conn(), {e1, {2024, 3, 5}}));
    // The result says whether a row was removed, so the second call gives false.
    EXPECT_FALSE(deleteSchedule(conn(), {e1, {2024, 3, 5}}));
}

TEST_P(PeriodsDb, GeneratingReplacesTheChosenDaysOfADepartment)
{
    const qint64 sales = addDepartment("Sales");
    const qint64 works = addDepartment("Works");
    const qint64 e1 = addEmployee("E01", sales);
    const qint64 e2 = addEmployee("E02", sales);
    addEmployee("E03", sales, 2);   // left
    const qint64 e4 = addEmployee("E04", works);
    // An earlier schedule of a chosen day is replaced, one of another day stays.
    conn().exec("insert into CWA120 (C120_001,C120_003,C120_004,C120_005) values (?,?,'07:00','11:00')",
                {e1, QDate(2024, 3, 4)});
    conn().exec("insert into CWA120 (C120_001,C120_003,C120_004,C120_005) values (?,?,'07:00','11:00')",
                {e1, QDate(2024, 3, 9)});

    ScheduleGeneration g;
    g.department = sales;
    g.first = {2024, 3, 1};    // a Friday
    g.last = {2024, 3, 10};
    // Weekdays count from 1 for Monday to 7 for Sunday, as QDate does.
    g.weekdays = {1, 2, 3, 4, 5};
    g.times = {"08:00", "12:00", "13:00", "17:00"};
    const GenerationResult r = generateSchedules(conn(), g);
    ASSERT_TRUE(r.ok()) << ids(r.problems).join(",").toStdString();
    EXPECT_EQ(r.employees, 2);
    // From 1 to 10 March 2024 the chosen weekdays are the 1st and the 4th to 8th, six days; for
    // two employees that makes 12 rows.
    EXPECT_EQ(r.days, 6);
    EXPECT_EQ(r.rows, 12);
    // Six generated rows plus the kept one of Saturday the 9th. The row of the 4th was replaced,
    // not doubled.
    EXPECT_EQ(value("select count(*) from CWA120 where C120_001=?", {e1}).toInt(), 7);
    EXPECT_EQ(value("select C120_004 from CWA120 where C120_001=? and C120_003=?", {e1, QDate(2024, 3, 4)}).toString(),
              "08:00");
    EXPECT_EQ(value("select C120_004 from CWA120 where C120_001=? and C120_003=?", {e1, QDate(2024, 3, 9)}).toString(),
              "07:00");
    EXPECT_EQ(value("select count(*) from CWA120 where C120_001=?", {e2}).toInt(), 6);
    EXPECT_EQ(value("select count(*) from CWA120 where C120_001=?", {e4}).toInt(), 0);

    // A range of numbers over every department, weekends only.
    g.department = 0;
    // Both ends of the number range are included. E02 to E04 also covers E03, who has left, so two
    // employees remain; each gets the 2nd, 3rd, 9th and 10th, four rows.
    g.fromEmployee = "E02";
    g.toEmployee = "E04";
    g.weekdays = {6, 7};
    const GenerationResult weekend = generateSchedules(conn(), g);
    ASSERT_TRUE(weekend.ok());
    EXPECT_EQ(weekend.employees, 2);
    EXPECT_EQ(value("select count(*) from CWA120 where C120_001=?", {e4}).toInt(), 4);

    // Refusals write nothing.
    const int before = value("select count(*) from CWA120").toInt();
    struct Case
    {
        const char *from;
        const char *to;
        QDate first;
        QDate last;
        QList<int> weekdays;
        QStringList times;
        QStringList problems;
    };
    // Input problems are gathered and reported together, as the second case shows. The last two
    // cases have valid input but select nothing: no number lies between X1 and X9, and 4 and 5
    // March are a Monday and a Tuesday while only Sunday is chosen.
    const Case cases[] = {
        {"E09", "E01", {2024, 3, 1}, {2024, 3, 2}, {1}, {"08:00", "09:00"}, {"FromEmployee:UMS10000076"}},
        {"", "", {2024, 3, 5}, {2024, 3, 1}, {}, {"08:00"},
         {"LastDay:CWA12003008", "Weekdays:CWA12003009", "C120_005:CWA12003002"}},
        {"", "", {}, {2024, 3, 1}, {1}, {"08:00", "09:00"}, {"FirstDay:CWA12003006"}},
        {"X1", "X9", {2024, 3, 1}, {2024, 3, 10}, {1}, {"08:00", "09:00"}, {"FromEmployee:CWA12003010"}},
        {"", "", {2024, 3, 4}, {2024, 3, 5}, {7}, {"08:00", "09:00"}, {"Weekdays:CWA12003011"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.problems.join(",").toStdString());
        ScheduleGeneration bad;
        bad.fromEmployee = c.from;
        bad.toEmployee = c.to;
        bad.first = c.first;
        bad.last = c.last;
        bad.weekdays = c.weekdays;
        bad.times = c.times;
        EXPECT_EQ(ids(generateSchedules(conn(), bad).problems), c.problems);
    }
    EXPECT_EQ(value("select count(*) from CWA120").toInt(), before);
}

TEST_P(PeriodsDb, PeriodFormFillsAYearAndRefusesOverlaps)
{
    ScriptedMessages msgs;
    TCwa170_01Form form;
    {
        // The script must exist before Action1 is triggered, since it plays the user in the dialog
        // that opens; the braces end it right afterwards. Casting to a reference throws if another
        // dialog turns up.
        ScriptedModals fill([](QDialog &d) {
            auto &dialog = dynamic_cast<TCwa170_02Form &>(d);
            dialog.edtYear->setValue(2024);
            dialog.rbFromDay->setChecked(true);
            dialog.edtStartDay->setValue(21);
            return dialog.bbtnOkClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        form.Action1->trigger();
    }
    EXPECT_EQ(form.ADOQuery1.recordCount(), 12);
    // Period 1 of 2024 with start day 21 begins in December of the year before.
    EXPECT_EQ(value("select C170_004 from CWA170 where C170_002=1").toDateTime().date(), QDate(2023, 12, 21));

    // A new period is proposed after the last; an overlapping one is refused
    // with the first day focused and the edit kept.
    form.ActInsert->trigger();
    // Period 12 of 2024 ends on 20 December 2024, so the proposal rolls over to period 1 of 2025
    // from the 21st. Moving the first day back by one then collides with that last day.
    EXPECT_EQ(form.edtYear->value(), 2025);
    EXPECT_EQ(form.edtNumber->value(), 1);
    EXPECT_EQ(form.edtFirst->date(), QDate(2024, 12, 21));
    form.edtFirst->setDate({2024, 12, 20});
    form.ActSave->trigger();
    EXPECT_EQ(msgs.lastId(), "CWA17003008");
    EXPECT_EQ(form.mode(), TBas200_01Form::EditMode::Insert);
    form.edtFirst->setDate({2024, 12, 21});
    form.ActSave->trigger();
    EXPECT_EQ(form.mode(), TBas200_01Form::EditMode::Browse);
    EXPECT_EQ(value("select count(*) from CWA170").toInt(), 13);

    // A period with results is not deleted.
    conn().exec("insert into CWA550A (C550A_001,C550A_002,C550A_003,C550A_004) values (2025,1,1,1)");
    // Deleting acts on the current row, so the period that has results must be made current first.
    ASSERT_TRUE(form.ADOQuery1.locate(QStringList{"C170_001", "C170_002"}, {2025, 1}));
    // The answer has to be queued before the trigger, because deleting asks for confirmation. The
    // refusal comes even after a Yes.
    msgs.queueAnswer(kAnswerYes);
    form.ActDelete->trigger();
    EXPECT_EQ(msgs.lastId(), "CWA17003010");
    EXPECT_EQ(value("select count(*) from CWA170").toInt(), 13);
}

TEST_P(PeriodsDb, ScheduleFormGeneratesAndEditsByEmployeeNumber)
{
    const qint64 sales = addDepartment("Sales");
    addEmployee("E01", sales);
    addEmployee("E02", sales);
    ScriptedMessages msgs;
    TCwa120_01Form form;
    // The form's date range has to take in both the generated days and the 9th, which is added by
    // hand later.
    form.edtFromDate->setDate({2024, 3, 1});
    form.edtToDate->setDate({2024, 3, 31});
    {
        ScriptedModals generate([&](QDialog &d) {
            auto &dialog = dynamic_cast<TCwa120_02Form &>(d);
            dialog.cbDepart->setCurrentIndex(dialog.cbDepart->findText("Sales"));
            dialog.edtFirst->setDate({2024, 3, 1});
            dialog.edtLast->setDate({2024, 3, 7});
            // Only the first out time is changed; the other times keep the dialog's presets. A
            // refused OK leaves the dialog usable, so the same one is corrected and accepted
            // below.
            dialog.edtTimes.at(1)->setText("07:00");   // out before in
            EXPECT_FALSE(dialog.bbtnOkClick());
            EXPECT_EQ(msgs.lastId(), "CWA12003003");
            dialog.edtTimes.at(1)->setText("12:00");
            return dialog.bbtnOkClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        form.Action1->trigger();
    }
    // The dialog's weekdays were left as preset: of 1 to 7 March five days are generated, matching
    // Friday the 1st and Monday to Thursday, for two employees.
    EXPECT_EQ(form.ADOQuery1.recordCount(), 10);

    form.ActInsert->trigger();
    // An unknown number is refused on saving, and the form keeps the day and times, so correcting
    // the number alone is enough for the second save.
    form.edtEmpID->setCode("E99");
    form.edtDay->setDate({2024, 3, 9});
    form.edtTimes.at(0)->setText("9:00");
    form.edtTimes.at(1)->setText("11:00");
    form.ActSave->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000042");
    form.edtEmpID->setCode("E02");
    form.ActSave->trigger();
    ASSERT_EQ(form.mode(), TBas200_01Form::EditMode::Browse);
    EXPECT_EQ(value("select C120_004 from CWA120 where C120_003=?", {QDate(2024, 3, 9)}).toString(), "09:00");
    // After the save the new row is current in the list, which also shows the employee's name from
    // HRM150.
    EXPECT_EQ(form.ADOQuery1.value("H150_003").toString(), "Name E02");
}

// The TEST_P bodies above run only through this instantiation, once for each engine it supplies.
VE_INSTANTIATE_DB_TEST(PeriodsDb);

} // namespace
