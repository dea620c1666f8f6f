// The department scope in the dormitory lists, on both engines: a user
// granted one department reads only its employees' meals and housing.
#include "HousingRules.h"
#include "RabRules.h"

#include "corekit/testsupport/ScopedStaff.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test in the suite runs once per instantiated database, with conn() and logInAs() coming
// from the shared account fixture.
class RabScopeTest : public ck::test::AccountSetTest
{
};

TEST_P(RabScopeTest, AScopedUserReadsTheRowsOfItsDepartmentsOnly)
{
    const ck::test::ScopedStaff staff = ck::test::addScopedStaff(conn());
    const QDateTime day = QDate(2024, 3, 4).startOfDay();
    const qint64 dormitory = conn().insert("insert into RAB100 (R100_002,R100_003) values ('D1','North')", {}, "R100_001");
    const qint64 room = conn().insert("insert into RAB110 (R110_002,R110_003,R110_004,R110_006) values (?,'R1','Twin',2)",
                                      {dormitory}, "R110_001");
    // Both employees get the same meal and the same housing in one room, so department is the only
    // thing that can separate their rows in the results below.
    for (const qint64 e : {staff.in, staff.out}) {
        conn().exec("insert into RAB150 (R150_001,R150_002,R150_003,R150_004) values (?,1,3,?)", {e, day});
        conn().exec("insert into RAB500 (R500_001,R500_002,R500_003,R500_004,R500_005) values (?,?,?,?,0)",
                    {e, day, dormitory, room});
    }
    // A meal row of no employee is nobody's: every user sees it.
    conn().exec("insert into RAB150 (R150_002,R150_003,R150_004) values (1,3,?)", {day});

    // Each list is held as a function, not as finished SQL, because it has to be built after the
    // login under test. The empty string in the first case stands for the meal row without an
    // employee, expected in both runs.
    const struct
    {
        const char *program;
        std::function<ck::SqlFragment()> query;
        QStringList scoped, all;
    } cases[] = {
        {"RAB150", [] { return rab::mealListQuery(); }, {"IN", ""}, {"IN", "OUT", ""}},
        {"RAB500", [] { return rab::housingListQuery(); }, {"IN"}, {"IN", "OUT"}},
        {"RAB200", [] { return rab::housingQuery("d1", "r1"); }, {"IN"}, {"IN", "OUT"}},
        {"RAB500 picker", [] { return rab::employeePickerQuery(); }, {"IN"}, {"IN", "OUT"}},
    };
    // The same user reads each list twice, first with the flag false and then true. The second run
    // proves that the missing OUT row was held back by scope and not by absent data.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        logInAs(staff.user, false);
        EXPECT_EQ(ck::test::fieldValues(conn(), c.query(), "H150_002"), c.scoped);
        logInAs(staff.user, true);
        EXPECT_EQ(ck::test::fieldValues(conn(), c.query(), "H150_002"), c.all);
    }
}

VE_INSTANTIATE_DB_TEST(RabScopeTest);

} // namespace
