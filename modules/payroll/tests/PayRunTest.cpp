// Salary structures (edit keeps the typed amounts, bulk assignment), the
// payroll run on a small fixture (structure in force, computation order,
// "PAY0006", type 2, failures leaving the period as it was, a concurrent run,
// the scope), its approval and the pay slip, on both engines.
#include "Pay500_01.h"
#include "Pay500_02.h"
#include "Pay500_04.h"
#include "Pay510_01.h"
#include "Pay510_02.h"
#include "Pay550_01.h"
#include "Pay550_02.h"
#include "Pay550_03.h"
#include "PayRun.h"
#include "PayStructures.h"
#include "PayTransactions.h"

#include "corekit/core/Messages.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Items: id, code, type, kind, order, formula.
struct FixtureItem
{
    // Tests salary structures, bonus transactions, the payroll run, its approval and the pay slip,
    // first through the pay functions and then through the forms. kItems and SetUp form a small
    // company in which each employee stands for one situation: a normal run, a structure starting
    // on the first day, a leaver and one without a structure. run() computes June 2024 and
    // results() turns the stored rows into strings, so most run tests compare such lists before
    // and after a change. Inputs are changed by direct SQL or setParam(), followed by another run.
    int id;
    const char *code;
    // In the run, type 0 takes its amount from the transactions, type 1 from its formula, and type
    // 2 stores no result.
    int type;
    // On the pay slip 0 is an addition, 1 a deduction and 2 a total, which the slip leaves out.
    int kind;
    // Codes in square brackets stand for the results of other items, and Base for the amount in
    // the employee's structure: with 1000 stored there, BASIC comes out as 1000.
    const char *formula;
};
// The ids also serve as the computation order, so moving an entry without changing its id alters
// nothing, while changing an id can turn a reference from a computed value into 0.
const FixtureItem kItems[] = {
    {1, "BASIC", 1, 0, "Base"},
    {2, "BONUS", 0, 0, ""},
    // NET comes later: TAX reads it as 0.
    {3, "TAX", 1, 1, "([BASIC] + [BONUS] + [NET]) * 0.0333"},
    {4, "NET", 1, 2, "[BASIC] + [BONUS] - [TAX] + [UNSEL]"},
    {5, "NOTE", 2, 0, ""},
    {6, "UNSEL", 1, 0, "100"},
};

// Each test starts from the same four employees and from no computed payroll, so a test that needs
// results has to call run() itself.
class PayRunTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn(), {"HRM100", "HRM120", "HRM150", "PAY150", "PAY160A", "PAY160B",
                                                "PAY500", "PAY510A", "PAY510B", "PAY550", "PAY551", "CWA150", "CWA170",
                                                "CWA550A", "CWA160", "SYS990", "SYS000"});
        // A run is refused while CWA0006 is blank, so it gets a value here. PAY0006 starts as N,
        // which lets transactions count without approval.
        for (const auto &[key, value] : {std::pair{"CWA0006", "8"}, {"PAY0001", "1"}, {"PAY0006", "N"}})
            setParam(key, value);
        conn().exec("insert into HRM100 (H100_001,H100_002) values (1,'Office'),(2,'Works')");
        // Bob and Dan hold post 2. Dan is in department 1 and Bob in department 2, so filtering by
        // post picks other people than filtering by department.
        conn().exec("insert into HRM120 (H120_001,H120_002,H120_003) values (1,'P1','Clerk'),(2,'P2','Fitter')");
        // E01, E02 employed; E03 left; E04 without a structure.
        const QVariantList employees[] = {{1, "E01", "Ann", 1, 1, 1, QDate(2020, 3, 1)},
                                          {2, "E02", "Bob", 2, 2, 1, QDate(2021, 4, 1)},
                                          {3, "E03", "Cid", 1, 1, 2, QDate(2019, 5, 1)},
                                          {4, "E04", "Dan", 1, 2, 1, QVariant()}};
        // The values follow the column list, in which the state H150_012 comes before the joining
        // date H150_011. Dan's date is null, and the bulk assignment without a date depends on
        // that.
        for (const QVariantList &e : employees)
            conn().exec("insert into HRM150 (H150_001,H150_002,H150_003,H150_005,H150_008,H150_012,H150_011) "
                        "values (?,?,?,?,?,?,?)",
                        e);
        // The id is bound twice, as P150_001 and as the order P150_007.
        for (const FixtureItem &i : kItems)
            conn().exec("insert into PAY150 (P150_001,P150_002,P150_003,P150_004,P150_009,P150_007,P150_006) "
                        "values (?,?,?,?,?,?,?)",
                        {i.id, QString(i.code), QString(QString("Item ") + i.code), i.type, i.kind, i.id, QString(i.formula)});
        conn().exec("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values "
                    "(2024,6,'June',?,?)",
                    {QDate(2024, 6, 1), QDate(2024, 6, 30)});
        // Category 1: every item selected but UNSEL.
        conn().exec("insert into PAY160A (P160A_001,P160A_002,P160A_003) values (1,'STAFF','Staff'),(2,'WORK','Workers')");
        // Writes two rows for an item in one statement. Category 1 proposes 800 for BASIC and
        // leaves UNSEL unselected; category 2 proposes 0 throughout and selects all six. The
        // differing amounts show which category a structure was filled from.
        for (const FixtureItem &i : kItems)
            conn().exec("insert into PAY160B (P160B_001,P160B_002,P160B_003,P160B_004) values (1,?,?,?),(2,?,0,1)",
                        {i.id, i.id == 1 ? 800 : 0, i.id != 6, i.id});

        // The run must pick the latest structure dated no later than 1 June, the one with 1000. A
        // BASIC of 500 would mean that the oldest was taken, 2000 that the newest was.
        structure(1, QDate(2023, 1, 1), 500);
        structure(1, QDate(2024, 1, 1), 1000);
        structure(1, QDate(2024, 7, 1), 2000);   // after the period start
        structure(2, QDate(2024, 6, 1), 3000);   // on the period start
        // The leaver has a valid structure as well, so it is his state that keeps him out of the
        // run and not a missing structure.
        structure(3, QDate(2024, 1, 1), 4000);
        // BONUS transactions of E01: one approved, one not, one next period.
        const QVariantList trans[] = {{2, 1, QDate(2024, 6, 1), 200, 1},
                                      {2, 1, QDate(2024, 6, 30), 34.56, 0},
                                      {2, 1, QDate(2024, 7, 1), 999, 1}};
        // The values are item, employee, date, amount and approval. In June 200.00 + 34.56 =
        // 234.56 counts, or 200.00 if approval is required; the 999 of July must never appear in a
        // June result.
        for (const QVariantList &t : trans)
            conn().exec("insert into PAY500 (P500_001,P500_003,P500_004,P500_005,P500_006,P500_007) "
                        "values (?,'x',?,?,?,?)",
                        t);
        // Earlier results of the employee who left and of the one without a structure.
        conn().exec("insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005) values "
                    "(2024,6,3,1,11),(2024,6,4,1,22)");
    }

    // Deleting first keeps a single row for the key, whether or not it existed, with the same SQL
    // on both engines.
    void setParam(const QString &key, const QString &value)
    {
        conn().exec("delete from SYS000 where S000_001=?", {key});
        conn().exec("insert into SYS000 (S000_001,S000_002) values (?,?)", {key, value});
    }

    // Stores a structure of category 1 through the regular save, so the fixture obeys the same
    // checks as the program. It uses EXPECT and not ASSERT because a gtest ASSERT cannot be used
    // in a function that returns a value.
    qint64 structure(qint64 employee, const QDate &date, int basic)
    {
        pay::Structure s{.employee = employee, .category = 1, .date = date};
        s.items = pay::categoryTemplate(conn(), 1);
        // The first entry of the template is BASIC. The amount set here replaces the category's
        // 800, and the other items keep what the category proposes.
        s.items[0].amount = ck::Money::whole(basic);
        const pay::StructureSave saved = pay::saveStructure(conn(), s);
        EXPECT_TRUE(saved.ok());
        return saved.id;
    }

    // "employee:item=amount" of every result row, ordered.
    QStringList results()
    {
        // Amounts are written with two decimals, so both engines give the same text for the same
        // value. An asterisk at the end marks an approved row. Sorting by employee and then by
        // computation order makes whole lists comparable.
        QStringList out;
        const auto c = conn().select("select P550_003,P150_002,P550_005,P550_006 from PAY550 "
                                     "inner join PAY150 on P150_001=P550_004 where P550_001=2024 and P550_002=6 "
                                     "order by P550_003,P150_007");
        while (c->next())
            out << QString("%1:%2=%3%4")
                       .arg(c->value(0).toInt())
                       .arg(c->value(1).toString(), QString::number(ck::Money::fromValue(c->value(2)).toDouble(), 'f', 2),
                            c->value(3).toInt() ? "*" : "");
        return out;
    }

    // Without a range everyone in the period is considered.
    pay::RunResult run(const pay::EmployeeRange &range = {})
    {
        return pay::runPayroll(conn(), {2024, 6, range});
    }
};

TEST_P(PayRunTest, EditingAStructureKeepsItsStoredAndTypedAmounts)
{
    // Bob has exactly one structure in the fixture, so this finds it without a date.
    const qint64 id = conn().value("select P510A_001 from PAY510A where P510A_002=2").toLongLong();
    // startEmployee and startDate tell the save what the structure held when editing began. It
    // compares them with the new values to decide whether the date must be checked for a
    // duplicate.
    pay::Structure s{.id = id, .employee = 2, .category = 1, .date = QDate(2024, 6, 1), .startEmployee = 2,
                     .startDate = QDate(2024, 6, 1)};
    s.items = pay::structureItems(conn(), id);
    // Six and not five: the unselected item is stored with the structure too.
    ASSERT_EQ(s.items.size(), 6);
    EXPECT_EQ(s.items[0].amount, ck::Money::whole(3000));   // stored, not the category's 800
    // The category changes meanwhile; the typed amount and the stored rest stay.
    conn().exec("update PAY160B set P160B_003=5 where P160B_001=1");
    s.items[1].amount = ck::Money::fromDouble(12.34);
    ASSERT_TRUE(pay::saveStructure(conn(), s).ok());
    const QList<pay::StructureItem> stored = pay::structureItems(conn(), id);
    EXPECT_EQ(stored[0].amount, ck::Money::whole(3000));
    EXPECT_EQ(stored[1].amount, ck::Money::fromDouble(12.34));
    EXPECT_EQ(stored[2].amount, ck::Money());
    // Saving keeps the selection as well as the amounts, so UNSEL does not become selected by an
    // edit elsewhere.
    EXPECT_FALSE(stored[5].selected);

    // A duplicate date is refused only when employee or date change; checks in order.
    struct Case
    {
        pay::Structure s;
        QString problem;
    };
    // The first case keeps employee and date and must pass, although a structure of that date
    // exists: it is the same one. The second moves it onto a date Ann already has, and the third
    // is a new one on Bob's date. The last three pin the order employee, date, category, which is
    // not the order of the field numbers.
    const Case cases[] = {
        {{.id = id, .employee = 2, .category = 1, .date = QDate(2024, 6, 1), .startEmployee = 2,
          .startDate = QDate(2024, 6, 1)}, ""},
        {{.id = id, .employee = 1, .category = 1, .date = QDate(2024, 1, 1), .startEmployee = 2,
          .startDate = QDate(2024, 6, 1)}, "P510A_002:UMS10000239"},
        {{.employee = 2, .category = 1, .date = QDate(2024, 6, 1)}, "P510A_002:UMS10000239"},
        {{.employee = 0, .category = 0, .date = QDate()}, "P510A_002:UMS10000071"},
        {{.employee = 2, .category = 0, .date = QDate()}, "P510A_004:UMS10000235"},
        {{.employee = 2, .category = 0, .date = QDate(2025, 1, 1)}, "P510A_003:UMS10000236"},
    };
    for (const Case &c : cases) {
        const pay::StructureSave saved = pay::saveStructure(conn(), c.s);
        EXPECT_EQ(saved.ok() ? QString() : saved.problems.first().field + ":" + saved.problems.first().textId, c.problem);
    }
    EXPECT_TRUE(pay::deleteStructure(conn(), id));
    // The item rows have to go with their structure, or they would be left without a parent.
    EXPECT_EQ(conn().value("select count(*) from PAY510B where P510B_001=?", {id}).toInt(), 0);
}

TEST_P(PayRunTest, BulkAssignmentSkipsExistingDatesAndFilters)
{
    // E01 and E03 have a structure of 2024-01-01 already.
    pay::BulkResult r = pay::assignStructures(conn(), {.category = 2, .date = QDate(2024, 1, 1)});
    EXPECT_EQ(r.textId, "");
    // The leaver is considered as well, since the assignment looks at all four employees: two are
    // created and two skipped, Cid among the latter.
    EXPECT_EQ(r.created, 2);   // E02, E04
    EXPECT_EQ(r.skipped, 2);
    // Dan's new structure has the six items of category 2, each of them selected.
    EXPECT_EQ(conn().value("select count(*) from PAY510B inner join PAY510A on P510A_001=P510B_001 "
                           "where P510A_002=4 and P510A_003=2 and P510B_004=1")
                  .toInt(),
              6);
    // Without a date: each his date joined; E04 has none and is skipped.
    r = pay::assignStructures(conn(), {.category = 2, .fromCode = "E02", .toCode = "E04"});
    // The range covers Bob, Cid and Dan. Bob and Cid get structures dated 2021-04-01 and
    // 2019-05-01.
    EXPECT_EQ(r.created, 2);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_TRUE(conn().exists("select 1 from PAY510A where P510A_002=3 and P510A_004=?", {QDate(2019, 5, 1)}));
    // Department 1 with every post; post 2 with every department.
    r = pay::assignStructures(conn(), {.department = 1, .category = 2, .date = QDate(2025, 1, 1)});
    // Department 1 holds Ann, Cid and Dan. The next call uses another date, as Dan would otherwise
    // be skipped and the count for post 2 would be 1.
    EXPECT_EQ(r.created, 3);
    r = pay::assignStructures(conn(), {.post = 2, .category = 2, .date = QDate(2025, 2, 1)});
    EXPECT_EQ(r.created, 2);
    EXPECT_EQ(pay::assignStructures(conn(), {.category = 2, .fromCode = "E03", .toCode = "E01"}).textId, "UMS10000076");
    // A lower end without an upper one is refused here with the same message as a reversed range,
    // whereas the transaction batch accepts it and runs to the largest code.
    EXPECT_EQ(pay::assignStructures(conn(), {.category = 2, .fromCode = "E01"}).textId, "UMS10000076");
    EXPECT_EQ(pay::assignStructures(conn(), {.category = 0}).textId, "UMS10000236");
}

TEST_P(PayRunTest, RunComputesTheStructureInForceInComputationOrder)
{
    const pay::RunResult r = run();
    ASSERT_TRUE(r.ok()) << r.textId.toStdString();
    EXPECT_EQ(r.employees, 2);
    // Someone without a structure does not fail the run; he is named with code and name in the
    // result.
    EXPECT_EQ(r.withoutStructure, QStringList({"E04 Dan"}));
    // TAX sees BASIC and BONUS, not the later NET; NET sees TAX, not the
    // unselected UNSEL; NOTE (type 2) stores nothing; the formula's value is
    // rounded to cents. The leaver's and the left-out employee's rows stay.
    EXPECT_EQ(results(), QStringList({"1:BASIC=1000.00", "1:BONUS=234.56", "1:TAX=41.11", "1:NET=1193.45",
                                      "2:BASIC=3000.00", "2:BONUS=0.00", "2:TAX=99.90", "2:NET=2900.10",
                                      "3:BASIC=11.00", "4:BASIC=22.00"}));
    // Only approved transactions count with "PAY0006" = "Y"; a rerun replaces.
    setParam("PAY0006", "Y");
    // With 200 as the bonus the tax becomes 1200 x 0.0333 = 39.96. The size stays at ten, four
    // rows for each of two employees and two untouched ones, so the rerun did not add rows beside
    // the old ones.
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(results().mid(0, 3), QStringList({"1:BASIC=1000.00", "1:BONUS=200.00", "1:TAX=39.96"}));
    EXPECT_EQ(results().size(), 10);
}

TEST_P(PayRunTest, ARerunRewritesOnlyChangedEmployeesAndEqualsAFreshRun)
{
    // Two employees with four stored items each. The second run computes the same eight rows,
    // finds them equal and writes none.
    ASSERT_EQ(run().written, 8);
    const pay::RunResult same = run();
    EXPECT_EQ(same.rows, 8);
    EXPECT_EQ(same.written, 0);

    struct Step
    {
        const char *what;
        // The steps build on each other: Bob, who leaves in the second, is still gone in the
        // third.
        std::function<void()> change;
        QList<int> computed;   // whose results a fresh run replaces
        int written;
    };
    // Each step ends with four rows written, since one differing amount or one surplus row
    // rewrites that employee completely. In the last step just NET was altered, yet his other
    // three rows are written again too.
    const Step steps[] = {
        {"E01's inputs change: only his rows are rewritten",
         [&] {
             conn().exec("insert into PAY500 (P500_001,P500_003,P500_004,P500_005,P500_006,P500_007) "
                         "values (2,'x',1,?,10,1)",
                         {QDate(2024, 6, 15)});
         },
         {1, 2}, 4},
        {"a stale row of E01 goes; E02 leaves, his rows stay",
         [&] {
             conn().exec("update HRM150 set H150_012=2 where H150_001=2");
             conn().exec("insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005) values (2024,6,1,6,7)");
         },
         {1}, 4},
        {"a stored amount differs",
         [&] { conn().exec("update PAY550 set P550_005=P550_005+1 where P550_003=1 and P550_004=4"); }, {1}, 4},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Taken after the change and before the run, so the later comparison proves that the run
        // itself altered something.
        const QStringList before = results();
        const pay::RunResult r = run();
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.written, step.written);
        const QStringList rerun = results();
        EXPECT_NE(rerun, before);
        // Removes the results of those employees the run can compute again and runs once more; a
        // rerun must end in exactly the state of a first run. Bob is missing from the list once he
        // has left, because no run would bring his rows back.
        for (int id : step.computed)
            conn().exec("delete from PAY550 where P550_001=2024 and P550_002=6 and P550_003=?", {id});
        ASSERT_TRUE(run().ok());
        EXPECT_EQ(results(), rerun);
    }
    // Bob's rows from before he left have survived, while the stale UNSEL row of Ann is gone.
    EXPECT_TRUE(results().contains("2:BASIC=3000.00"));
    EXPECT_FALSE(results().contains("1:UNSEL=7.00"));
}

TEST_P(PayRunTest, ARerunComparesNegativeAmountsToTheCentAndCountsAStructureWithoutItems)
{
    // E02 is paid a negative basic with cents; E04's structure has no items:
    // he is computed (nothing to store), so his earlier row goes.
    conn().exec("update PAY510B set P510B_003=? where P510B_002=1 and P510B_001="
                "(select P510A_001 from PAY510A where P510A_002=2)",
                {ck::Money::parse(u"-1234.57")->toValue()});
    // A head row without items counts as a structure: Dan is computed and is no longer reported as
    // left out.
    conn().exec("insert into PAY510A (P510A_002,P510A_003,P510A_004) values (4,1,?)", {QDate(2024, 1, 1)});
    const pay::RunResult first = run();
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.employees, 3);
    EXPECT_TRUE(first.withoutStructure.isEmpty());
    // The first four entries are Ann's. Bob's tax is -1234.57 x 0.0333 = -41.111181, so -41.11,
    // and NET is -1234.57 + 41.11 = -1193.46. The list ends with Cid, so Dan's earlier 22.00 has
    // been removed.
    EXPECT_EQ(results().mid(4), QStringList({"2:BASIC=-1234.57", "2:BONUS=0.00", "2:TAX=-41.11", "2:NET=-1193.46",
                                             "3:BASIC=11.00"}));
    // Stored negative amounts must compare equal to the computed ones, otherwise each rerun would
    // write Bob's rows again.
    EXPECT_EQ(run().written, 0);
    conn().exec("update PAY550 set P550_005=P550_005-? where P550_003=2 and P550_004=4",
                {ck::Money::parse(u"0.01")->toValue()});
    // A difference of a single cent is enough to have his four rows written.
    EXPECT_EQ(run().written, 4);
    EXPECT_TRUE(results().contains("2:NET=-1193.46"));
}

TEST_P(PayRunTest, PayDaysFromTheParameter)
{
    struct Case
    {
        const char *parameter;
        int days;
    };
    // With "1" the days of the period are counted with both ends: 6 in January and 25 in February
    // make 31. A "2" followed by digits gives a fixed count, so "226" means 26. Anything else,
    // including an empty text or "2ab", falls back to 30.
    for (const Case c : {Case{"1", 31}, {"230", 30}, {"226", 26}, {"X", 30}, {"", 30}, {"2ab", 30}}) {
        EXPECT_EQ(pay::payDays(c.parameter, QDate(2024, 1, 26), QDate(2024, 2, 25)), c.days) << c.parameter;
    }
}

TEST(PayRunTime, SplitsMinutesAndSeconds)
{
    EXPECT_EQ(pay::splitRunTime(59.6), std::make_pair(0, 59.6));
    EXPECT_EQ(pay::splitRunTime(125.25), std::make_pair(2, 5.25));
    // The seconds are rounded to hundredths before the minutes are split off. Splitting first
    // would turn 119.999 into 1 minute and 60.00 seconds.
    EXPECT_EQ(pay::splitRunTime(119.999), std::make_pair(2, 0.0));
}

TEST_P(PayRunTest, RefusalsAndFailuresLeaveThePeriodAsItWas)
{
    // Gives the period real results, so that the comparison at the end shows they were kept and
    // not merely that nothing was written.
    ASSERT_TRUE(run().ok());
    const QStringList before = results();
    EXPECT_EQ(run({.fromCode = "E02", .toCode = "E01"}).textId, "UMS10000076");
    EXPECT_EQ(run({.fromCode = "E010"}).textId, "UMS10000076");
    // July has no row in CWA170, and a run needs the period to exist.
    EXPECT_EQ(pay::runPayroll(conn(), {2024, 7, {}}).textId, "UMS10000218");
    setParam("CWA0006", "");
    EXPECT_EQ(run().textId, "PAY55002014");
    // Put back so that the next refusals can come from the formulas alone.
    setParam("CWA0006", "8");

    // A formula that does not compile, and one failing for the second employee.
    conn().exec("update PAY150 set P150_006='[BASIC] +' where P150_001=3");
    pay::RunResult r = run();
    ASSERT_TRUE(r.formulaError);
    EXPECT_EQ(r.formulaError->item, "TAX");
    // Ann's bonus of 234.56 divides without trouble, and Bob's bonus of 0 does not. The failure
    // therefore comes after Ann has been handled, and her new values must not remain either.
    conn().exec("update PAY150 set P150_006='Round(1000 / [BONUS], 2)' where P150_001=3");
    r = run();
    ASSERT_TRUE(r.formulaError);
    EXPECT_EQ(r.formulaError->employee, "E02");
    EXPECT_EQ(results(), before);

    // An approved row refuses the whole period, whatever the range.
    conn().exec("update PAY550 set P550_006=1 where P550_003=4");
    // The approved row is Dan's in department 1, while the range asks for department 2.
    EXPECT_EQ(run({.department = 2}).textId, "UMS10000215");
}

TEST_P(PayRunTest, AConcurrentRunOfThePeriodWaitsAndIsRefused)
{
    ASSERT_TRUE(run().ok());
    const QStringList before = results();
    ck::Connection other;
    other.openLike(conn());
    // The second connection holds the period lock in an open transaction, as another user's run
    // would.
    ck::Transaction holding(other);
    ASSERT_TRUE(ck::lockPeriod(other, 2024, 6));
    // Limits the wait to 300 milliseconds in the way each engine offers, so the blocked run gives
    // up quickly.
    if (conn().kind() == ck::DbKind::Server)
        conn().exec("set lock_timeout=300");
    else
        conn().setBusyTimeout(300);
    // A lock that cannot be had ends in an exception and not in a result with a text id, so
    // callers have to be ready for both.
    EXPECT_THROW(run(), ck::DbError);
    // Ending the transaction releases the period. The run on the first connection then succeeds,
    // which also shows that the failed attempt left that connection usable.
    holding.rollback();
    EXPECT_EQ(results(), before);
    if (conn().kind() == ck::DbKind::Server)
        conn().exec("set lock_timeout=0");
    EXPECT_TRUE(run().ok());
}

TEST_P(PayRunTest, ARunDropsTheSalarySplitOfTheEmployeesItComputes)
{
    // One split row belongs to Ann, whom the run computes, and one to Cid, whom it does not.
    conn().exec("insert into PAY551 (P551_001,P551_002,P551_003,P551_004,P551_005,P551_006) values "
                "(2024,6,1,1,1000,100),(2024,6,3,1,11,1)");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(conn().value("select count(*) from PAY551 where P551_003=1").toInt(), 0);
    // The employee who left is not computed: his split stays with his results.
    EXPECT_EQ(conn().value("select count(*) from PAY551 where P551_003=3").toInt(), 1);
}

TEST_P(PayRunTest, ScopeDepartmentAndApproval)
{
    conn().exec("insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005) values (2024,6,2,1,5)");
    // The scope grants department 1: E02 of department 2 keeps his row.
    const pay::RunResult r = run({.scope = {"H150_005 in (?)", {1}}});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.employees, 1);
    EXPECT_TRUE(results().contains("2:BASIC=5.00"));
    EXPECT_TRUE(results().contains("1:TAX=41.11"));

    // Approval of department 1 in range: E01, and the leaver E03, any state.
    int changed = 0;
    // An upper end without a lower one is accepted here, while a lower end alone is refused
    // further down. Dan is in department 1 too, but his code lies beyond E03.
    EXPECT_EQ(pay::approvePayroll(conn(), {true, 2024, 6, {.department = 1, .toCode = "E03"}}, &changed), "");
    // Four rows of Ann and one of Cid.
    EXPECT_EQ(changed, 5);
    EXPECT_TRUE(results().contains("3:BASIC=11.00*"));
    EXPECT_TRUE(results().contains("2:BASIC=5.00"));
    EXPECT_EQ(run().textId, "UMS10000215");
    EXPECT_EQ(pay::approvePayroll(conn(), {true, 2024, 6, {.fromCode = "E02"}}), "UMS10000076");
    EXPECT_EQ(pay::approvePayroll(conn(), {true, 0, 0, {}}), "UMS10000245");
    // A scope limits the approval too.
    EXPECT_EQ(pay::approvePayroll(conn(), {false, 2024, 6, {.scope = {"H150_005 in (?)", {2}}}}, &changed), "");
    // Bob's row was not approved to begin with, so the count covers the rows in range and not just
    // those whose flag really changed.
    EXPECT_EQ(changed, 1);
    // Department 1 is still approved, and that blocks the whole period. The next call, without a
    // range or scope, lifts the approval everywhere.
    EXPECT_EQ(run().textId, "UMS10000215");
    EXPECT_EQ(pay::approvePayroll(conn(), {false, 2024, 6, {}}), "");
    EXPECT_TRUE(run().ok());
}

TEST_P(PayRunTest, PaySlipPutsDeductionsBesideAdditions)
{
    ASSERT_TRUE(run().ok());
    pay::PaySlip slip = pay::paySlip(conn(), 2024, 6, 1);
    // Additions fill the left side and deductions the right, both from the top, so the longer side
    // sets the number of lines: two additions against one deduction.
    ASSERT_EQ(slip.lines.size(), 2);
    EXPECT_EQ(slip.lines[0].name1, "Item BASIC");
    EXPECT_EQ(slip.lines[0].name2, "Item TAX");
    EXPECT_EQ(*slip.lines[0].amount2, ck::Money::fromDouble(41.11));
    EXPECT_EQ(slip.lines[1].name1, "Item BONUS");
    // The right amount is optional. It is unset beside a missing deduction, so it must be tested
    // before it is dereferenced.
    EXPECT_FALSE(slip.lines[1].amount2);
    // 1000 + 234.56 - 41.11. Counting the NET item as well would give twice the amount.
    EXPECT_EQ(slip.net(), ck::Money::fromDouble(1193.45));   // NET (a total) is not counted
    EXPECT_FALSE(slip.approved);

    // One addition and three deductions: three lines.
    conn().exec("update PAY150 set P150_009=1 where P150_001 in (2,6)");
    // Employee 9 is in no employee table, which shows that the slip is built from the stored
    // results alone. His net pay is 10 - (1 + 2 + 3) = 4.
    conn().exec("insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005,P550_006) values "
                "(2024,6,9,1,10,1),(2024,6,9,2,1,1),(2024,6,9,3,2,1),(2024,6,9,6,3,1)");
    slip = pay::paySlip(conn(), 2024, 6, 9);
    ASSERT_EQ(slip.lines.size(), 3);
    // The left name stays empty where the deductions go on after the last addition.
    EXPECT_EQ(slip.lines[2].name1, "");
    EXPECT_EQ(slip.lines[2].name2, "Item UNSEL");
    EXPECT_EQ(slip.net(), ck::Money::whole(4));
    EXPECT_TRUE(slip.approved);
}

TEST_P(PayRunTest, TransactionChecksInOrderAndApprovedRowsStay)
{
    conn().exec("insert into CWA160 (C160_001,C160_002,C160_003,C160_005) values (1,'OT','Overtime',50)");
    struct Case
    {
        pay::TransactionInput in;
        QString problem;
    };
    const QDate june(2024, 6, 3);
    // A code of blanks counts as missing and not as unknown, as the first two cases tell apart. An
    // empty amount and a zero give the same message. A missing structure is reported on the item
    // field, because the item must belong to a structure in force on the transaction's date.
    const Case cases[] = {
        {{.itemCode = " ", .description = "d", .employeeCode = "E01", .date = june, .amountText = "5"}, "P500_001:UMS10000073"},
        {{.itemCode = "NOPE", .description = "d", .employeeCode = "E01", .date = june, .amountText = "5"}, "P500_001:UMS10000072"},
        {{.itemCode = "bonus", .reasonCode = "XX", .description = "d", .employeeCode = "E01", .date = june, .amountText = "5"}, "P500_002:UMS10000074"},
        {{.itemCode = "bonus", .description = " ", .employeeCode = "E01", .date = june, .amountText = "5"}, "P500_003:UMS10000250"},
        {{.itemCode = "bonus", .description = "d", .employeeCode = "", .date = june, .amountText = "5"}, "P500_004:UMS10000071"},
        {{.itemCode = "bonus", .description = "d", .employeeCode = "E99", .date = june, .amountText = "5"}, "P500_004:UMS10000042"},
        {{.itemCode = "bonus", .description = "d", .employeeCode = "e01", .date = june, .amountText = "0"}, "P500_006:UMS10000240"},
        {{.itemCode = "bonus", .description = "d", .employeeCode = "e01", .date = june, .amountText = ""}, "P500_006:UMS10000240"},
        // E04 has no structure; E02's starts on 1 June, not on 31 May.
        {{.itemCode = "bonus", .description = "d", .employeeCode = "E04", .date = june, .amountText = "5"}, "P500_001:UMS10000234"},
        {{.itemCode = "bonus", .description = "d", .employeeCode = "E02", .date = QDate(2024, 5, 31), .amountText = "5"}, "P500_001:UMS10000234"},
        {{.itemCode = "bonus", .reasonCode = "ot", .description = "d", .employeeCode = "e01", .date = june, .amountText = "12.34"}, ""},
    };
    for (const Case &c : cases) {
        const pay::TransactionSave saved = pay::saveTransaction(conn(), c.in);
        EXPECT_EQ(saved.ok() ? QString() : saved.problems.first().field + ":" + saved.problems.first().textId, c.problem)
            << c.in.itemCode.toStdString() << " " << c.in.employeeCode.toStdString();
    }
    // The last case is the one that saved, so the largest id is its row.
    const qint64 id = conn().value("select max(P500_008) from PAY500").toLongLong();
    EXPECT_EQ(ck::Money::fromValue(conn().value("select P500_006 from PAY500 where P500_008=?", {id})),
              ck::Money::fromDouble(12.34));
    // The reason is typed as ot and stored as its id.
    EXPECT_EQ(conn().value("select P500_002 from PAY500 where P500_008=?", {id}).toInt(), 1);

    // Approved: neither changed nor deleted.
    conn().exec("update PAY500 set P500_007=1 where P500_008=?", {id});
    pay::TransactionInput change{.id = id, .itemCode = "BONUS", .description = "x", .employeeCode = "E01", .date = june,
                                 .amountText = "1"};
    // value(0) gives an empty problem if the list is empty, so an unexpected success fails the
    // comparison instead of crashing the test.
    EXPECT_EQ(pay::saveTransaction(conn(), change).problems.value(0).textId, "UMS10000248");
    EXPECT_EQ(pay::deleteTransaction(conn(), id), "UMS10000248");
    conn().exec("update PAY500 set P500_007=0 where P500_008=?", {id});
    EXPECT_TRUE(pay::saveTransaction(conn(), change).ok());
    EXPECT_EQ(pay::deleteTransaction(conn(), id), "");
    EXPECT_EQ(pay::deleteTransaction(conn(), id), "CKD00001003");
}

TEST_P(PayRunTest, TransactionBatchAndApproval)
{
    const QDate first(2024, 8, 1), third(2024, 8, 3);
    struct Case
    {
        pay::TransactionBatch batch;
        QString textId;
    };
    // Each case has one fault. The amount of a batch must be a whole number, so 12.5 is refused
    // here although a single transaction may carry cents.
    const Case cases[] = {
        {{.item = 0, .start = first, .end = third, .amountText = "12"}, "UMS10000073"},
        {{.item = 2, .fromCode = "E03", .toCode = "E01", .start = first, .end = third, .amountText = "12"}, "UMS10000076"},
        {{.item = 2, .start = third, .end = first, .amountText = "12"}, "UMS10000044"},
        {{.item = 2, .start = first, .end = third, .amountText = "0"}, "UMS10000252"},
        {{.item = 2, .start = first, .end = third, .amountText = "12.5"}, "UMS10000251"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pay::addTransactionBatch(conn(), c.batch).textId, c.textId) << c.batch.amountText.toStdString();
    // E02 from the 1st to the 3rd and up to the largest code (E04): 3 x 3 rows.
    const pay::BatchResult r =
        pay::addTransactionBatch(conn(), {.item = 2, .fromCode = "E02", .start = first, .end = third, .amountText = "12"});
    EXPECT_EQ(r.textId, "");
    EXPECT_EQ(r.rows, 9);
    // A batch has no description of its own, so each row takes the item's name. The date condition
    // keeps the fixture's earlier rows out of the count.
    EXPECT_EQ(conn().value("select count(*) from PAY500 where P500_005>=? and P500_003='Item BONUS' and P500_006=12",
                           {first}).toInt(), 9);
    // Department 2 only (E02), the 2nd only.
    int changed = 0;
    EXPECT_EQ(pay::approveTransactions(conn(), {.approve = true, .item = 2, .department = 2, .start = first.addDays(1),
                                                .end = first.addDays(1)}, &changed), "");
    // Of Bob's three batch rows just the one on 2 August lies within the dates.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(pay::approveTransactions(conn(), {.approve = true, .fromCode = "E09", .start = first, .end = third}),
              "UMS10000076");
    EXPECT_EQ(pay::approveTransactions(conn(), {.approve = false, .start = third, .end = first}), "UMS10000044");
}

TEST_P(PayRunTest, TransactionEntryDialogRefusesApprovedRows)
{
    conn().exec("insert into CWA160 (C160_001,C160_002,C160_003,C160_005) values (1,'OT','Overtime',50)");
    ck::ScriptedMessages msgs;
    TPay500_04Form entry;
    entry.edtTypeID->setCode("bonus");
    // Leaving the box is what fills the description from the item; setting the code does not do
    // it.
    entry.edtTypeID->left();
    EXPECT_EQ(entry.edtDest->text(), "Item BONUS");
    entry.edtReasonID->setCode("ot");
    entry.edtReasonID->left();
    EXPECT_EQ(entry.edtReasonID->code(), "OT");
    // The amount is proposed from the reason's stored 50.
    EXPECT_EQ(entry.edtAmount->text(), "50.00");
    entry.edtEmpID->setCode("E99");
    EXPECT_FALSE(entry.bbtnOkClick());
    EXPECT_EQ(msgs.lastId(), "UMS10000042");
    entry.edtEmpID->setCode("E01");
    entry.dtpDate->setDate(QDate(2024, 6, 5));
    // An amount that is no amount is refused naming the box, never read as 0.
    const int stored = conn().value("select count(*) from PAY500").toInt();
    // Each text could slip through a looser conversion: 1e3 is a valid number for Qt, 1,000 has a
    // group separator and 12.345 has more than two decimals.
    for (const char *typed : {"abc", "1e3", "1,000", "12.345"}) {
        SCOPED_TRACE(typed);
        entry.edtAmount->setText(QString::fromLatin1(typed));
        // Cleared on each round so that the size check proves exactly one message for each
        // attempt.
        msgs.clear();
        EXPECT_FALSE(entry.bbtnOkClick());
        ASSERT_EQ(msgs.messages().size(), 1);
        EXPECT_TRUE(msgs.lastId().startsWith("CKU1000301")) << qPrintable(msgs.lastId());
        EXPECT_TRUE(msgs.messages().first().text.contains(ck::fieldCaptionOf(entry.edtAmount)));
        EXPECT_EQ(conn().value("select count(*) from PAY500").toInt(), stored);
    }
    entry.edtAmount->setText("50.00");
    ASSERT_TRUE(entry.bbtnOkClick());
    const qint64 id = entry.savedId();
    EXPECT_EQ(ck::Money::fromValue(conn().value("select P500_006 from PAY500 where P500_008=?", {id})), ck::Money::whole(50));

    TPay500_04Form change;
    // Loads the stored row into a fresh dialog. The save that follows then changes that row and
    // does not add another.
    ASSERT_TRUE(change.OpenData(id));
    EXPECT_EQ(change.edtEmpID->code(), "E01");
    change.edtAmount->setText("60.5");
    ASSERT_TRUE(change.bbtnOkClick());
    EXPECT_EQ(ck::Money::fromValue(conn().value("select P500_006 from PAY500 where P500_008=?", {id})),
              ck::Money::fromDouble(60.5));

    conn().exec("update PAY500 set P500_007=1 where P500_008=?", {id});
    TPay500_04Form approved;
    // The refusal comes on loading, so a clerk cannot start typing into an approved row.
    EXPECT_FALSE(approved.OpenData(id));
    EXPECT_EQ(msgs.lastId(), "UMS10000248");
}

TEST_P(PayRunTest, TransactionListEntersBatchesAndApproves)
{
    // Set before the form is created, because the visible approval action depends on it. The test
    // after this one leaves it at N and finds the action hidden.
    setParam("PAY0006", "Y");
    // A June transaction of an item no longer offered (type 2): listed under all items, without code.
    conn().exec("insert into PAY500 (P500_001,P500_003,P500_004,P500_005,P500_006,P500_007) "
                "values (5,'note',2,?,7,0)",
                {QDate(2024, 6, 10)});
    ck::ScriptedMessages msgs;
    TPay500_01Form list;
    EXPECT_TRUE(list.ActCheck->isVisible());
    // The two June bonuses of Ann and the new row. Her July bonus is outside the period shown.
    ASSERT_EQ(list.ADOQuery1.recordCount(), 3);
    ASSERT_TRUE(list.ADOQuery1.locate("P500_001", 5));
    EXPECT_EQ(list.dxDBGrid1->cellText(list.ADOQuery1.row(), "P150_002"), "");
    list.cbType->setCurrentIndex(list.cbType->findText("Item BONUS"));
    list.sbOkClick();
    ASSERT_EQ(list.ADOQuery1.recordCount(), 2);

    // The approved row is neither changed nor deleted.
    ASSERT_TRUE(list.ADOQuery1.locate("P500_007", 1));
    const qint64 approved = list.currentId();
    {
        // Takes the place of the modal dialog's own loop while it is in scope. Here it turns any
        // dialog that opens into a failure, since the update must stop before that.
        ck::ScriptedModals modals([](QDialog &) {
            ADD_FAILURE() << "the entry dialog opened for an approved row";
            return int(QDialog::Rejected);
        });
        list.ActUpdate->trigger();
    }
    EXPECT_EQ(msgs.lastId(), "UMS10000248");
    // The answer is yes, so the row survives because it is approved and not because the question
    // was declined.
    msgs.queueAnswer(ck::kAnswerYes);
    list.ActDelete->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000248");
    EXPECT_TRUE(conn().exists("select 1 from PAY500 where P500_008=?", {approved}));

    // The other one is changed in the entry dialog; a new one is entered there.
    ASSERT_TRUE(list.ADOQuery1.locate("P500_007", 0));
    const qint64 open = list.currentId();
    {
        ck::ScriptedModals modals([](QDialog &d) {
            // The cast to a reference throws if some other dialog was opened, which fails the test
            // at this point.
            auto &entry = dynamic_cast<TPay500_04Form &>(d);
            EXPECT_EQ(entry.edtEmpID->code(), "E01");
            entry.edtAmount->setText("40.25");
            return entry.bbtnOkClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        list.ActUpdate->trigger();
    }
    EXPECT_EQ(ck::Money::fromValue(conn().value("select P500_006 from PAY500 where P500_008=?", {open})),
              ck::Money::fromDouble(40.25));
    {
        ck::ScriptedModals modals([](QDialog &d) {
            auto &entry = dynamic_cast<TPay500_04Form &>(d);
            entry.edtTypeID->setCode("BONUS");
            entry.edtTypeID->left();
            entry.edtEmpID->setCode("E02");
            entry.dtpDate->setDate(QDate(2024, 6, 20));
            entry.edtAmount->setText("15");
            return entry.bbtnOkClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        list.ActInsert->trigger();
    }
    ASSERT_EQ(list.ADOQuery1.recordCount(), 3);
    // The list stands on the row just entered, and the delete below relies on that: it removes the
    // row without searching for it.
    EXPECT_EQ(list.dxDBGrid1->cellText(list.ADOQuery1.row(), "H150_002"), "E02");
    msgs.queueAnswer(ck::kAnswerYes);
    list.ActDelete->trigger();
    EXPECT_EQ(list.ADOQuery1.recordCount(), 2);

    // A batch for E01 and E02 from the 1st to the 3rd: 12.5 refused, 12 gives six rows.
    {
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &batch = dynamic_cast<TPay500_02Form &>(d);
            // The batch dialog takes over the item chosen in the list.
            EXPECT_EQ(batch.cbType->currentText(), "Item BONUS");
            batch.edtFromEmpID->setCode("E01");
            batch.edtToEmpID->setCode("E02");
            batch.dtStartDate->setDate(QDate(2024, 6, 1));
            batch.dtEndDate->setDate(QDate(2024, 6, 3));
            batch.edtAmount->setText("12.5");
            // After the refusal the dialog stays usable, so the amount alone is corrected. Two
            // employees and three days make the six rows.
            EXPECT_FALSE(batch.bbtnOkClick());
            EXPECT_EQ(msgs.lastId(), "UMS10000251");
            batch.edtAmount->setText("12");
            return batch.bbtnOkClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        list.ActBatch->trigger();
    }
    EXPECT_EQ(msgs.lastId(), "UMS10000077");
    // Two rows were left after the delete, and six have been added.
    EXPECT_EQ(list.ADOQuery1.recordCount(), 8);

    // Approval of department Works (E02) only, every item, within the dates.
    {
        ck::ScriptedModals modals([](QDialog &d) {
            auto &approval = dynamic_cast<TPay500_03Form &>(d);
            EXPECT_TRUE(approval.rbCheck->isChecked());
            // The item is left at its starting choice, so the approval also covers the type 2 row
            // that the list currently hides.
            ck::selectComboId(approval.cbDepart, 2);
            approval.dtStartDate->setDate(QDate(2024, 6, 1));
            approval.dtEndDate->setDate(QDate(2024, 6, 30));
            return approval.bbtnOkClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        list.ActCheck->trigger();
    }
    EXPECT_EQ(msgs.lastId(), "UMS10000083");
    // Bob has three batch rows and the note of 10 June. Ann's count stays at the two approved from
    // the start, 200 in June and 999 in July.
    EXPECT_EQ(conn().value("select count(*) from PAY500 where P500_004=2 and P500_007=1").toInt(), 4);
    EXPECT_EQ(conn().value("select count(*) from PAY500 where P500_004=1 and P500_007=1").toInt(), 2);
}

TEST_P(PayRunTest, TransactionListHidesApprovalUnlessRequired)
{
    ck::ScriptedMessages msgs;
    TPay500_01Form list;
    EXPECT_FALSE(list.ActCheck->isVisible());
    EXPECT_EQ(list.ADOQuery1.recordCount(), 2);
}

TEST_P(PayRunTest, StructureFormEditsTheStoredAmounts)
{
    ck::ScriptedMessages msgs;
    TPay510_01Form form;
    // Moving to Bob loads his structures and their items into the dependent lists.
    ASSERT_TRUE(form.qryHrm150.locate("H150_001", 2));
    ASSERT_EQ(form.qryPay510A.recordCount(), 1);
    EXPECT_EQ(form.qryPay510B.value(0, "P510B_003").toDouble(), 3000.0);

    form.ActUpdate->trigger();
    ASSERT_TRUE(form.editing());
    // The employee list is locked during editing, so the current employee cannot change under an
    // unsaved structure.
    EXPECT_FALSE(form.dxDBGrid1->isEnabled());
    // The stored 3000, not the category's 800.
    EXPECT_EQ(form.dxDBGrid4->item(0, TPay510_01Form::ColAmount)->text(), "3000.00");
    form.dxDBGrid4->item(1, TPay510_01Form::ColAmount)->setText("12.5");
    EXPECT_TRUE(form.ActSaveExecute());
    const qint64 id = conn().value("select P510A_001 from PAY510A where P510A_002=2").toLongLong();
    const QList<pay::StructureItem> stored = pay::structureItems(conn(), id);
    EXPECT_EQ(stored[0].amount, ck::Money::whole(3000));
    EXPECT_EQ(stored[1].amount, ck::Money::fromDouble(12.5));

    // A new structure on the date E02 has already is refused; another date is saved.
    form.ActInsert->trigger();
    // A new structure starts from the category's proposal of 800, in contrast to the edit above,
    // which showed the stored 3000.
    EXPECT_EQ(form.dxDBGrid4->item(0, TPay510_01Form::ColAmount)->text(), "800.00");
    form.edtDate->setDate(QDate(2024, 6, 1));
    EXPECT_FALSE(form.ActSaveExecute());
    EXPECT_EQ(msgs.lastId(), "UMS10000239");
    form.edtDate->setDate(QDate(2025, 1, 1));
    ck::selectComboId(form.cbClass, 2);
    // Qt emits activated only for a choice made by the user, so the signal is sent by hand after
    // the selection made in code.
    form.cbClass->activated(form.cbClass->currentIndex());
    EXPECT_EQ(form.dxDBGrid4->item(0, TPay510_01Form::ColAmount)->text(), "0.00");
    EXPECT_TRUE(form.ActSaveExecute());
    EXPECT_EQ(form.qryPay510A.recordCount(), 2);
    // The list stands on the new structure after the save.
    EXPECT_EQ(form.qryPay510A.value("P510A_003").toInt(), 2);

    // Bulk assignment from the form.
    {
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &dialog = dynamic_cast<TPay510_02Form &>(d);
            dialog.edtFromEmpID->setCode("E03");
            dialog.edtToEmpID->setCode("E01");
            EXPECT_FALSE(dialog.bbtnOkClick());
            EXPECT_EQ(msgs.lastId(), "UMS10000076");
            dialog.edtFromEmpID->setCode("");
            dialog.edtToEmpID->setCode("");
            dialog.dtDate->setDate(QDate(2024, 1, 1));
            // The dialog's own result is passed back, because the caller goes on from what the
            // dialog ended with.
            return dialog.bbtnOkClick() ? dialog.result() : 0;
        });
        form.ActSet->trigger();
    }
    EXPECT_EQ(msgs.lastId(), "UMS10000237");
    // Ann and Cid had a structure of that date already, and Bob and Dan have received theirs.
    EXPECT_EQ(conn().value("select count(*) from PAY510A where P510A_004=?", {QDate(2024, 1, 1)}).toInt(), 4);

    msgs.queueAnswer(ck::kAnswerYes);
    form.ActDelete->trigger();
    // Bob had two structures, the bulk assignment added a third, and the delete takes one away
    // again.
    EXPECT_EQ(form.qryPay510A.recordCount(), 2);
}

TEST_P(PayRunTest, ALongLeftOutListIsCutShortWithAllNamesInTheDetail)
{
    // Ten more employees without a structure, who make eleven together with Dan.
    for (int i = 10; i < 20; ++i)
        conn().exec("insert into HRM150 (H150_001,H150_002,H150_003,H150_005,H150_012,H150_020) values (?,?,?,1,1,1)",
                    {i, QString("E%1").arg(i), QString("Nobody %1").arg(i)});
    ck::ScriptedMessages msgs;
    TPay550_02Form dialog;
    ASSERT_TRUE(dialog.bbtnOkClick());
    ASSERT_GE(msgs.messages().size(), 2);
    // The notice about the left-out employees comes just before the final message, hence the
    // second from the end.
    const ck::Message &leftOut = msgs.messages().at(msgs.messages().size() - 2);
    EXPECT_EQ(leftOut.id, "PAY55002015");
    // E04 and E10..E19: eight named in the box, then the count.
    EXPECT_EQ(leftOut.text.count(QLatin1Char('\n')), 9) << qPrintable(leftOut.text);
    EXPECT_TRUE(leftOut.text.endsWith("... (11)")) << qPrintable(leftOut.text);
    EXPECT_FALSE(leftOut.text.contains("Nobody 19"));
    EXPECT_EQ(leftOut.detail.split(QLatin1Char('\n')).size(), 11);
    EXPECT_TRUE(leftOut.detail.contains("E19 Nobody 19"));
}

TEST_P(PayRunTest, PayrollViewRunsApprovesAndShowsThePaySlip)
{
    ck::ScriptedMessages msgs;
    TPay550_01Form form;
    ASSERT_EQ(form.qryHrm150.recordCount(), 4);
    ASSERT_EQ(form.cbMonth->currentText(), "June");
    {
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &dialog = dynamic_cast<TPay550_02Form &>(d);
            return dialog.bbtnOkClick() ? dialog.result() : 0;
        });
        form.ActRun->trigger();
    }
    ASSERT_GE(msgs.ids().size(), 2);
    const ck::Message &leftOut = msgs.messages().at(msgs.messages().size() - 2);
    EXPECT_EQ(leftOut.id, "PAY55002015");
    EXPECT_TRUE(leftOut.text.contains("E04 Dan"));
    // A short list fits into the message itself, so no detail is given.
    EXPECT_TRUE(leftOut.detail.isEmpty());
    // Just the beginning is compared, because the message goes on with a part that can vary.
    EXPECT_TRUE(msgs.lastId().startsWith(Commfun::GetDBString("UMS10000246", 1)));
    form.qryHrm150.first();
    // Two slip lines for Ann, with the tax beside BASIC.
    EXPECT_EQ(form.adsPay550.recordCount(), 2);
    EXPECT_EQ(form.adsPay550.value(0, "ItemName2").toString(), "Item TAX");
    EXPECT_EQ(form.edtAmount->text(), "1193.45");
    EXPECT_EQ(form.edtEmpID->text(), "E01");
    EXPECT_FALSE(form.cbCheck->isChecked());

    {
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &dialog = dynamic_cast<TPay550_03Form &>(d);
            return dialog.bbtnOkClick() ? dialog.result() : 0;
        });
        form.ActCheck->trigger();
    }
    EXPECT_EQ(msgs.lastId(), "UMS10000083");
    // The view has reloaded after the approval, as the mark was clear a moment ago and the
    // employee has not been changed.
    EXPECT_TRUE(form.cbCheck->isChecked());
    {
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &dialog = dynamic_cast<TPay550_02Form &>(d);
            // The refusal leaves the dialog open, so the handler has to end it by returning 0.
            EXPECT_FALSE(dialog.bbtnOkClick());
            return 0;
        });
        form.ActRun->trigger();
    }
    EXPECT_EQ(msgs.lastId(), "UMS10000215");

    conn().exec("update HRM150 set H150_020=0");
    // Built after the update because the employee list is read on opening. With nobody listed, the
    // approval ends in a message, and no dialog handler is needed.
    TPay550_01Form empty;
    empty.ActCheck->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000002");
}

} // namespace

VE_INSTANTIATE_DB_TEST(PayRunTest);
