// The department scope in the attendance lists and queries, on both
// engines: a user granted one department reads only its employees' rows.
#include "CwaRules.h"
#include "CwaTrans.h"
#include "CwaViews.h"

#include "corekit/data/Rights.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/testsupport/ScopedStaff.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cwa;

namespace {

// Runs the list queries as a user granted one department and again as one who sees all, and
// compares the employee numbers that come back. The test gives two employees, one inside and one
// outside the department, the same attendance rows, so the scope is the one thing that can
// separate them. The queries take their scope from the logged-in user, so the login has to come
// before each is built.
class CwaScopeTest : public ck::test::AccountSetTest
{
};

TEST_P(CwaScopeTest, AScopedUserReadsTheRowsOfItsDepartmentsOnly)
{
    const ck::test::ScopedStaff staff = ck::test::addScopedStaff(conn());
    const QDate day(2024, 3, 4);
    conn().exec("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (2024,3,'March',?,?)",
                {QDate(2024, 3, 1).startOfDay(), QDate(2024, 3, 31).startOfDay()});
    for (const qint64 e : {staff.in, staff.out}) {
        conn().exec("insert into CWA500 (C500_001,C500_003,C500_004,C500_005,C500_006,C500_007,C500_008,C500_010) "
                    "values (3,'absent',?,?,'08:00','17:00',1,0)",
                    {e, day.startOfDay()});
        conn().exec("insert into CWA550B (C550B_001,C550B_002,C550B_003,C550B_004) values (?,?,3,1)",
                    {day.startOfDay(), e});
        conn().exec("insert into CWA550A (C550A_001,C550A_002,C550A_003,C550A_004,C550A_005) values (2024,3,?,3,1)",
                    {e});
        // The employee's id in the card number keeps the two cards apart.
        conn().exec("insert into CWA130 (C130_001,C130_002,C130_003) values (?,?,?)",
                    {QStringLiteral("K%1").arg(e), e, day.startOfDay()});
    }

    const struct
    {
        const char *program;
        // Holds a function and not a finished query, so the scope is worked out under the login
        // made in the loop.
        std::function<ck::SqlFragment()> query;
    } cases[] = {
        {"CWA500", [&] { return transListQuery(0, day, day); }},
        {"CWA200", [&] { return dailyQuery(QString(), day, day, QString()); }},
        {"CWA210", [] { return yearlyQuery(QString(), 2024); }},
        {"CWA130", [] { return cardListQuery(); }},
        {"CWA200 box", [] { return employeeListQuery(ck::departmentScope(QStringLiteral("H150_005"))); }},
        {"CWA500 box", [] { return ck::codePickerQuery(ck::scopedEmployeeCodes()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        // The second argument decides the reach: false keeps the user to the granted department,
        // true opens the others.
        logInAs(staff.user, false);
        EXPECT_EQ(ck::test::fieldValues(conn(), c.query(), "H150_002"), QStringList{"IN"});
        logInAs(staff.user, true);
        // The full view proves that the OUT rows exist; without it, the first check could pass on
        // missing data.
        EXPECT_EQ(ck::test::fieldValues(conn(), c.query(), "H150_002"), (QStringList{"IN", "OUT"}));
    }
    // Quick entry's sheet of employed staff, every department chosen.
    logInAs(staff.user, false);
    const QList<ck::CodeMatch> sheet = quickEntryEmployees(conn(), 0);
    // Ends the test on an empty list, on which first() must not be called.
    ASSERT_EQ(sheet.size(), 1);
    EXPECT_EQ(sheet.first().id, staff.in);
    logInAs(staff.user, true);
    EXPECT_EQ(quickEntryEmployees(conn(), 0).size(), 2);
}

VE_INSTANTIATE_DB_TEST(CwaScopeTest);

} // namespace
