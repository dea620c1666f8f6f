// The department scope in the payroll lists and queries, on both engines:
// a user granted one department reads only its employees' rows.
#include "PayCross.h"
#include "PayPieceWork.h"
#include "PayStructures.h"
#include "PayTransactions.h"

#include "corekit/data/DataSet.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/testsupport/ScopedStaff.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Works by contrast: two employees get matching payroll rows, and one user reads them back first
// as a scoped login and then as a super login, so only the login differs.
class PayScopeTest : public ck::test::AccountSetTest
{
};

TEST_P(PayScopeTest, AScopedUserReadsTheRowsOfItsDepartmentsOnly)
{
    const ck::test::ScopedStaff staff = ck::test::addScopedStaff(conn());
    const QDate day(2024, 3, 4);
    const qint64 item = conn().insert("insert into PAY150 (P150_002,P150_003,P150_004,P150_008) values ('B1','Basic',0,1)",
                                      {}, "P150_001");
    // Both employees get the same rows, so a missing OUT can come only from the scope, not from
    // absent data.
    for (const qint64 e : {staff.in, staff.out}) {
        conn().exec("insert into PAY500 (P500_001,P500_003,P500_004,P500_005,P500_006,P500_007) "
                    "values (?,'bonus',?,?,100,0)",
                    {item, e, day.startOfDay()});
        conn().exec("insert into PAY520 (P520_001,P520_002,P520_003,P520_004,P520_005) values (?,?,'WO1',1,1)",
                    {e, day.startOfDay()});
        conn().exec("insert into PAY550 (P550_001,P550_002,P550_003,P550_004,P550_005,P550_006) values (2024,3,?,?,100,1)",
                    {e, item});
    }

    const struct
    {
        const char *program;
        // The query is held as a function because it takes no user: it has to be built after
        // logInAs for the current login to shape it.
        std::function<ck::SqlFragment()> query;
    } cases[] = {
        {"PAY500", [&] { return pay::transactionListQuery(0, day, day); }},
        {"PAY510", [] { return pay::structureEmployeesQuery(); }},
        {"PAY520", [] { return pay::pieceWorkListQuery(); }},
        {"PAY510 box", [] { return ck::codePickerQuery(ck::scopedEmployeeCodes()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        logInAs(staff.user, false);
        EXPECT_EQ(ck::test::fieldValues(conn(), c.query(), "H150_002"), QStringList{"IN"});
        // The super login proves that the OUT rows exist and that the scoped result was really
        // filtered.
        logInAs(staff.user, true);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(ck::test::fieldValues(conn(), c.query(), "H150_002"), (QStringList{"IN", "OUT"}));
    }

    // The cross tables: the period's employees, and one employee's year.
    ck::DataSet out;
    for (const bool super : {false, true}) {
        SCOPED_TRACE(super ? "super" : "scoped");
        logInAs(staff.user, super);
        pay::periodPayCross(conn(), out, 2024, 3);
        EXPECT_EQ(ck::test::columnValues(out, "H150_002"), super ? QStringList({"IN", "OUT"}) : QStringList{"IN"});
        // Asking for the OUT employee by id must not get round the scope: the scoped login gets 0
        // records, the super login 1.
        pay::yearlyPayCross(conn(), out, 2024, staff.out);
        EXPECT_EQ(out.recordCount(), super ? 1 : 0);
        pay::yearlyPayCross(conn(), out, 2024, staff.in);
        EXPECT_EQ(out.recordCount(), 1);
    }
}

VE_INSTANTIATE_DB_TEST(PayScopeTest);

} // namespace
