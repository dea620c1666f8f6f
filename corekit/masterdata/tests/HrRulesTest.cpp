// The staff rules personnel, attendance and payroll share: the time-recorder
// layout, employee-number ranges, lookups by code, the employees a user may
// see and the delete of an employee, on both engines.
#include "corekit/masterdata/HrRules.h"
#include "corekit/masterdata/MasterTable.h"
#include "corekit/masterdata/TimeRecorderLayout.h"

#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/core/Session.h"
#include "corekit/data/Query.h"
#include "corekit/testsupport/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Runs each set of boxes through the encoder and compares the stored value, the first problem and
// the rewritten widths. A refused case has just one problem, so looking at the first is enough.
// The widths are compared for refused cases too, since the encoder fills them before it gives up.
TEST(TimeRecorderLayout, BoxesGiveTheStoredTextOrTheMessage)
{
    struct Case
    {
        ck::TimeRecorderBoxes boxes;
        const char *stored;     // "" when refused
        const char *textId;     // the first message, "" when stored
        const char *widths;     // the widths box as the check leaves it
    };
    // The first case adds up as 4+6+2+2+1 = 15; the second keeps the widths and lowers the length
    // to 14, so only the sum is wrong.
    const Case cases[] = {
        {{"15", "4.6.2.2.1", "1", "2", "3", "4", "5", 0}, "2154.6.2.2.1123450", "", "4.6.2.2.1"},
        {{"14", "4.6.2.2.1", "1", "2", "3", "4", "5", 0}, "", "UMS10000046", "4.6.2.2.1"},
        {{"15", "0.6.2.2.1", "1", "2", "3", "4", "5", 0}, "", "UMS10000045", "0.0.0.0.0"},
        // A blank width ends the list; what follows it is dropped.
        {{"10", "4.6. .2.1", "1", "2", "1", "2", "", 1}, "2104.6.0.0.0121201", "", "4.6.0.0.0"},
        {{"15", "4.6. .2.1", "1", "2", "1", "2", "", 0}, "", "UMS10000046", "4.6.0.0.0"},
        // A one-digit length gets its leading 0, an empty in/out box 0.
        {{"7", "4.3.0.0.0", "1", "2", "2", "2", "", 2}, "2074.3.0.0.0122202", "", "4.3.0.0.0"},
        {{"", "4.6.2.2.1", "1", "2", "3", "4", "5", 0}, "", "UMS10000046", "4.6.2.2.1"},
        {{"1x", "4.6.2.2.1", "1", "2", "3", "4", "5", 0}, "", "UMS10000046", "4.6.2.2.1"},
        {{"15", "4.6.2.2.1", "", "2", "3", "4", "5", 0}, "", "UMS10000047", "4.6.2.2.1"},
        {{"15", "4.6.2.2.1", "1", "", "3", "4", "5", 0}, "", "UMS10000048", "4.6.2.2.1"},
        {{"15", "4.6.2.2.1", "1", "2", "a", "4", "5", 0}, "", "UMS10000049", "4.6.2.2.1"},
        {{"15", "4.6.2.2.1", "1", "2", "3", "", "5", 0}, "", "UMS10000050", "4.6.2.2.1"},
        // A segment box takes one digit only: a second character spoils it.
        {{"15", "4.6.2.2.1", "12", "2", "3", "4", "5", 0}, "", "UMS10000047", "4.6.2.2.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.boxes.recordLength.toStdString() << " / "
                                        << c.boxes.widths.toStdString() << " / " << c.boxes.cardSegment.toStdString());
        const ck::TimeRecorderLayout layout = ck::encodeTimeRecorderLayout(c.boxes);
        EXPECT_EQ(layout.stored, QLatin1String(c.stored));
        // first() needs a non-empty list, hence the test before it; an accepted case compares as
        // empty text.
        EXPECT_EQ(layout.problems.isEmpty() ? QString() : layout.problems.first().textId, QLatin1String(c.textId));
        EXPECT_EQ(layout.widths, QLatin1String(c.widths));
        if (layout.ok()) {
            EXPECT_EQ(layout.stored.size(), 18);
        }
    }
}

// Decodes a full value, compares all boxes at once and encodes them again, so both directions must
// agree on every position. The second value has "0" at position 17 and "x" at position 18 to reach
// the two fallbacks of the decoder.
TEST(TimeRecorderLayout, StoredTextGivesTheBoxesBack)
{
    const auto boxes = ck::decodeTimeRecorderLayout(QStringLiteral("2154.6.2.2.1123450"));
    ASSERT_TRUE(boxes.has_value());
    EXPECT_EQ(*boxes, (ck::TimeRecorderBoxes{"15", "4.6.2.2.1", "1", "2", "3", "4", "5", 0}));
    EXPECT_EQ(ck::encodeTimeRecorderLayout(*boxes).stored, "2154.6.2.2.1123450");
    // No in/out segment shows as an empty box; a clock type that is no
    // digit 0 to 2 is the first type.
    const auto other = ck::decodeTimeRecorderLayout(QStringLiteral("2104.6.0.0.012120x"));
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->inOutSegment, QString());
    EXPECT_EQ(other->clockType, 0);
    // Neither the manual-entry value nor a null string starts with "2", so both give no boxes at
    // all instead of empty ones.
    EXPECT_FALSE(ck::decodeTimeRecorderLayout(QStringLiteral("1")).has_value());
    EXPECT_FALSE(ck::decodeTimeRecorderLayout(QString()).has_value());
}

// Numbers of different length show that the comparison goes character by character: "E10" comes
// before "E9" because '1' is less than '9'.
TEST(EmployeeRange, BoundsCompareAsText)
{
    EXPECT_FALSE(ck::checkEmployeeRange({"E10", "E9"}).has_value());   // "E10" < "E9" as text
    EXPECT_EQ(ck::checkEmployeeRange({"E9", "E10"})->textId, "UMS10000076");
    // An empty lower bound is open, so no upper bound can lie before it.
    EXPECT_FALSE(ck::checkEmployeeRange({"", "A"}).has_value());
    // "E2" lies between the bounds as text, '1' < '2' < '9', though 2 is not between 10 and 9 as a
    // number.
    EXPECT_TRUE(ck::inEmployeeRange("E2", {"E10", "E9"}));
    // "E95" begins with the whole upper bound and is longer, so it sorts after "E9" and falls
    // outside.
    EXPECT_FALSE(ck::inEmployeeRange("E95", {"E10", "E9"}));
    // With the upper bound empty only the lower one counts: "Z" is in, while "A" sorts before "E1"
    // and is out.
    EXPECT_TRUE(ck::inEmployeeRange("Z", {"E1", ""}));
    EXPECT_FALSE(ck::inEmployeeRange("A", {"E1", ""}));
}

// Gives each test three top-level departments, two listed and one not, and helpers that insert a
// row and return its generated id. Employees are left to the tests, as each needs its own numbers,
// departments and states.
class HrRulesDb : public ck::test::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // A skip in the base SetUp() only returns from that function, so it has to be tested here
        // before conn() is used.
        if (IsSkipped())
            return;
        m_sales = department("Sales", 0, true);
        m_works = department("Works", 0, true);
        m_hidden = department("Archive", 0, false);
    }

    qint64 department(const QString &name, qint64 parent, bool listed)
    {
        return conn().insert("insert into HRM100 (H100_002,H100_003,H100_004) values (?,?,?)",
                             {name, parent, listed ? 1 : 0}, "H100_001");
    }

    // Reads m_post at the time of the call, so a test that needs a real post must set it before
    // its first employee. State 1 is employed, 2 has left.
    qint64 employee(const QString &number, qint64 dept, int state = 1)
    {
        return conn().insert("insert into HRM150 (H150_002,H150_003,H150_005,H150_008,H150_012) "
                             "values (?,?,?,?,?)",
                             {number, QString(number + QStringLiteral(" name")), dept, m_post, state}, "H150_001");
    }

    qint64 m_sales = 0, m_works = 0, m_hidden = 0;
    qint64 m_post = 0;
};

// Checks that unlisted departments stay out and that a typed code finds its row. "Left1" has state
// 2, so the two "LEFT1" lookups differ only in the choice of employees: NotLeft hides the row, All
// finds it.
TEST_P(HrRulesDb, ListedDepartmentsAndLookupsByCode)
{
    QStringList names;
    for (const ck::Department &d : ck::listedDepartments(conn()))
        names << d.name;
    EXPECT_EQ(names, QStringList({"Sales", "Works"}));
    EXPECT_FALSE(ck::isListedDepartment(conn(), m_hidden));

    m_post = conn().insert("insert into HRM120 (H120_002,H120_003) values ('MGR','Manager')", {}, "H120_001");
    const qint64 e1 = employee("E1", m_sales);
    employee("Left1", m_sales, 2);
    // Case and surrounding blanks are ignored.
    EXPECT_EQ(ck::findByCode(conn(), ck::employeeCodes(), " e1 ")->id, e1);
    EXPECT_EQ(ck::findByCode(conn(), ck::postCodes(), "mgr")->name, "Manager");
    EXPECT_FALSE(ck::findByCode(conn(), ck::employeeCodes(ck::EmployeeChoice::NotLeft), "LEFT1").has_value());
    EXPECT_TRUE(ck::findByCode(conn(), ck::employeeCodes(ck::EmployeeChoice::All), "LEFT1").has_value());
    EXPECT_FALSE(ck::findByCode(conn(), ck::employeeCodes(), "").has_value());
    // The test inserts no states, so this one comes with the account set.
    EXPECT_EQ(ck::findByCode(conn(), ck::stateCodes(), "02")->id, 2);
}

// Runs the same employee query before and after a login to show that the department scope follows
// the current user. The employees go in as E9, E10, E2, which is not their text order, so the
// expected lists also prove the sorting.
TEST_P(HrRulesDb, EmployeesAndRangesFollowTheUsersDepartmentScope)
{
    m_post = conn().insert("insert into HRM120 (H120_002,H120_003) values ('C','Clerk')", {}, "H120_001");
    employee("E9", m_sales);
    employee("E10", m_works);
    employee("E2", m_works);
    const int user = ck::test::addUser(conn(), "ann");
    // Both departments get a scope row, but only Works has a 1 in the last column; the 0 for Sales
    // must not grant it.
    conn().exec("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004) values (?,?,'DEP',1),(?,?,'DEP',0)",
                {user, m_works, user, m_sales});

    // Builds the query anew on each call, so a login between two calls takes effect.
    auto numbers = [&] {
        const ck::SqlFragment q = ck::scopedEmployeeQuery();
        ck::Query rows(&conn());
        rows.open(q.sql, q.params);
        return ck::test::columnValues(rows, "H150_002");
    };
    EXPECT_EQ(numbers(), QStringList({"E10", "E2", "E9"}));   // text order on both engines
    logInAs(user);
    EXPECT_EQ(numbers(), QStringList({"E10", "E2"}));
    EXPECT_EQ(ck::visibleDepartments(conn()), QList<qint64>{m_works});
    // The employee boxes and the master-data employee list keep to the scope too.
    ck::MasterTable employees;
    employees.table = QStringLiteral("HRM150");
    employees.orderBy = QStringLiteral("H150_002");
    employees.departmentField = QStringLiteral("H150_005");
    for (const ck::SqlFragment &q : {ck::codePickerQuery(ck::scopedEmployeeCodes()), ck::masterSelectQuery(employees)}) {
        ck::Query rows(&conn());
        rows.open(q.sql, q.params);
        EXPECT_EQ(ck::test::columnValues(rows, "H150_002"), QStringList({"E10", "E2"}));
    }

    // Empty bounds become the first and last number as text. E9 belongs to Sales, outside the
    // scope of the user logged in, so the bounds are taken from all employees.
    const ck::EmployeeRange all = ck::resolveEmployeeRange(conn(), {});
    EXPECT_EQ(all.from, "E10");
    EXPECT_EQ(all.to, "E9");
    // E9 drops out because '9' sorts after the '2' of the upper bound. Ordering by id then gives
    // the insertion order, E10 before E2.
    const ck::SqlFragment cond = ck::employeeRangeCondition(conn().dialect(), "H150_002", {"E10", "E2"});
    EXPECT_EQ(conn().column("select H150_002 from HRM150 where " + cond.sql + " order by H150_001", cond.params),
              QVariantList({"E10", "E2"}));
}

// Uses three employees: one that nothing names, one named by a task and one named only in the
// executor list of a work order. The first is deleted with its detail rows, the others are
// refused. The end forces a failure halfway to prove the rollback.
TEST_P(HrRulesDb, DeletingAnEmployeeTakesItsDetailsOrIsRefused)
{
    const qint64 free = employee("E1", m_sales);
    const qint64 busy = employee("E2", m_sales);
    const qint64 listed = employee("E3", m_sales);
    // The employee in use gets detail rows too, so that a refusal can be seen to leave them alone.
    for (const qint64 id : {free, busy}) {
        conn().exec("insert into HRM151 (H151_001) values (?)", {id});
        conn().exec("insert into HRM152 (H152_001,H152_002) values (?,'P-1')", {id});
        conn().exec("insert into HRM159 (H159_001) values (?)", {id});
    }
    conn().exec("insert into TAS510 (T510_001,T510_003,T510_024) values ('T1',1,?)", {busy});
    // A work order names its executors in a bracketed list.
    conn().exec("insert into TAS520 (T520_001,T520_002,T520_003) values ('W1','T0',?)",
                {QStringLiteral("[7][%1]").arg(listed)});

    const auto refused = ck::deleteEmployee(conn(), busy);
    ASSERT_TRUE(refused.has_value());
    // The problem's field names the table and column that hold the reference, which tells the two
    // kinds of use apart.
    EXPECT_EQ(refused->textId, "CKU10003003");
    EXPECT_EQ(refused->field, "TAS510.T510_024");
    EXPECT_EQ(ck::checkEmployeeDelete(conn(), listed)->field, "TAS520.T520_003");
    EXPECT_EQ(conn().value("select count(*) from HRM152 where H152_001=?", {busy}).toInt(), 1);

    EXPECT_FALSE(ck::deleteEmployee(conn(), free).has_value());
    // Each text is a table and its key column, completed by "=?" to a count of the deleted
    // employee's rows.
    for (const char *table : {"HRM150 where H150_001", "HRM151 where H151_001", "HRM152 where H152_001",
                              "HRM159 where H159_001"})
        EXPECT_EQ(conn().value(QStringLiteral("select count(*) from %1=?").arg(QLatin1String(table)), {free}).toInt(), 0)
            << table;
    EXPECT_EQ(conn().value("select count(*) from HRM150").toInt(), 2);

    // A failing statement inside takes everything back.
    conn().exec("delete from TAS520");
    // With the work order gone the delete passes the check and reaches its statements. The dropped
    // table makes one of them fail, and the surviving HRM151 and HRM150 rows show that nothing was
    // kept. No employee delete can succeed in this test after the drop.
    conn().exec("insert into HRM151 (H151_001) values (?)", {listed});
    conn().exec("drop table HRM159");
    EXPECT_THROW(ck::deleteEmployee(conn(), listed), ck::DbError);
    EXPECT_EQ(conn().value("select count(*) from HRM151 where H151_001=?", {listed}).toInt(), 1);
    EXPECT_EQ(conn().value("select count(*) from HRM150 where H150_001=?", {listed}).toInt(), 1);
}

// TEST_P bodies run only for an instantiated suite, here once for each engine.
VE_INSTANTIATE_DB_TEST(HrRulesDb);

} // namespace
