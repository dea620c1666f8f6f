/*
 * Checks the rights lookups and the data scope conditions against real tables. SetUp builds the
 * program, rights, scope and department tables and grants users 2 and 3 different rows; logInAs
 * then picks the user and whether it is a super user. The tests compare the returned rights
 * strings, or put a scope fragment into a select and compare the rows that come back. A call made
 * after logInAs answers for that user until the next logInAs, so the order of the steps inside a
 * test matters.
 */
#include "corekit/data/Commfun.h"
#include "corekit/data/Rights.h"
#include "corekit/testsupport/TestDb.h"

#include <gtest/gtest.h>

namespace {

class RightsTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be tested here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        conn().execBatch(QStringLiteral(
            "create table SYS500D (S500D_001 char(10), S500D_010 char(1), S500D_011 integer primary key);"
            "create table SYS500B (S500B_001 integer, S500B_002 integer, S500B_004 smallint, S500B_005 smallint,"
            " S500B_006 smallint, S500B_007 smallint, S500B_008 smallint, S500B_009 smallint, S500B_010 smallint,"
            " primary key (S500B_001, S500B_002));"
            "create table SYS500C (S500C_001 integer, S500C_002 integer, S500C_003 char(3), S500C_004 smallint);"
            "create table HRM100 (H100_001 integer, H100_003 varchar(20));"));
        // Fixed-width program codes, as the engines store char(10).
        conn().exec(QStringLiteral("insert into SYS500D values (?, 'P', 1), (?, 'P', 2), (?, 'P', 3)"),
                    {QStringLiteral("TAS510    "), QStringLiteral("TAS520"), QStringLiteral("ORD500")});
        // User 2: open, update and print on TAS510; insert, delete, cost and approve on TAS520.
        conn().exec(QStringLiteral("insert into SYS500B values (2, 1, 1, 0, 1, 0, 1, 0, 0), (2, 2, 0, 1, 0, 1, 0, 1, 1),"
                                   " (3, 1, 1, 1, 1, 1, 1, 1, 1)"));
        // User 2 may use departments 10 and 30 and fund account 10; 20 is listed but not granted.
        conn().exec(QStringLiteral("insert into SYS500C values (2, 10, 'DEP', 1), (2, 20, 'DEP', 0), (2, 30, 'DEP', 1),"
                                   " (2, 10, 'ACC', 1), (3, 20, 'DEP', 1)"));
        // Department 40 is granted to neither user, so it shows up only when no restriction
        // applies.
        conn().exec(QStringLiteral("insert into HRM100 values (10, 'Sales'), (20, 'Stores'), (30, 'Service'), (40, 'New')"));
    }

    // Runs the department condition inside a real select. The fragment's parameters travel with
    // its SQL, and the fixed order makes the list comparable.
    QStringList departments()
    {
        const ck::SqlFragment where = ck::scopeCondition(ck::kScopeDepartment, QStringLiteral("D.H100_001"));
        QStringList out;
        for (const QVariant &v : conn().column(QStringLiteral("select D.H100_003 from HRM100 D where ") + where.sql
                                                   + QStringLiteral(" order by D.H100_001"),
                                               where.params))
            out << v.toString();
        return out;
    }
};

TEST_P(RightsTest, ProgramRightsOfNormalAndSuperUsers)
{
    logInAs(2, false);
    // For the two granted programs the strings are opposites letter by letter (YNYNYY against
    // NYNYNN), so mixing up the two functions fails here. Without a rights row both give all N.
    // The padded code shows that blanks around it do not matter.
    const struct { const char *program; const char *rights; const char *form; } cases[] = {
        {"TAS510", "YNYNYY", "NYNYNN"},
        {" TAS510 ", "YNYNYY", "NYNYNN"},
        {"TAS520", "NYNYNN", "YNYNYY"},
        {"ORD500", "NNNNNN", "NNNNNN"},     // no row for the user
        {"NOPE", "NNNNNN", "NNNNNN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(Commfun::GetRights(QString::fromLatin1(c.program), QStringLiteral("TAS")), QString::fromLatin1(c.rights));
        EXPECT_EQ(Commfun::GetFormRights(QString::fromLatin1(c.program)), QString::fromLatin1(c.form));
    }
    logInAs(3, false);
    EXPECT_EQ(Commfun::GetRights(QStringLiteral("TAS510")), QStringLiteral("YYYYYY"));
    // User 99 has no rights rows at all; the super flag alone gives every letter, even for a
    // program that is not in the table.
    logInAs(99, true);
    EXPECT_EQ(Commfun::GetRights(QStringLiteral("ORD500")), QStringLiteral("YYYYYY"));
    EXPECT_EQ(Commfun::GetFormRights(QStringLiteral("NOPE")), QStringLiteral("YYYYYY"));
}

TEST_P(RightsTest, DataScopesRestrictNormalUsersOnly)
{
    logInAs(2, false);
    EXPECT_TRUE(ck::hasScope(ck::kScopeDepartment, 10));
    EXPECT_FALSE(ck::hasScope(ck::kScopeDepartment, 20));    // listed, not granted
    EXPECT_FALSE(ck::hasScope(ck::kScopeDepartment, 40));    // not listed
    EXPECT_FALSE(ck::hasScope(ck::kScopeWarehouse, 10));     // another kind
    EXPECT_TRUE(ck::hasScope(ck::kScopeFundAccount, 10));
    EXPECT_EQ(ck::scopeIds(ck::kScopeDepartment), (QList<qint64>{10, 30}));
    EXPECT_EQ(departments(), (QStringList{QStringLiteral("Sales"), QStringLiteral("Service")}));

    // User 3 is granted department 20, the one user 2 has listed with flag 0, so the result
    // depends on the user as well as the flag.
    logInAs(3, false);
    EXPECT_EQ(departments(), QStringList{QStringLiteral("Stores")});

    // The same user 2 as above, now as super user: the grants no longer count and all four
    // departments come back.
    logInAs(2, true);
    EXPECT_TRUE(ck::hasScope(ck::kScopeDepartment, 40));
    EXPECT_EQ(departments().size(), 4);

    // A column name cannot be bound as a parameter, so text that is more than a name is refused,
    // here even for the super user still logged in.
    EXPECT_THROW(ck::scopeCondition(ck::kScopeDepartment, QStringLiteral("H100_001) or (1=1")), ck::DbError);
}

TEST_P(RightsTest, EachScopeKindKeepsTheGrantedRowsOfItsUser)
{
    conn().execBatch(QStringLiteral("create table HRM150 (H150_001 integer, H150_005 integer);"
                                    "create table ROWS1 (F_EMP integer, F_DEP integer, F_ACC integer);"));
    // Employees 1..4 in departments 10, 20, 30 and none.
    conn().exec(QStringLiteral("insert into HRM150 values (1, 10), (2, 20), (3, 30), (4, null)"));
    // The rows with nulls matter for the super user, who must get all five; a plain comparison
    // would drop them.
    conn().exec(QStringLiteral("insert into ROWS1 values (1, 10, 10), (2, 20, 20), (3, 30, 30), (4, null, null),"
                               " (null, 40, 40)"));
    const auto employees = [this](const ck::SqlFragment &where) {
        QList<qint64> out;
        for (const QVariant &v : conn().column(QStringLiteral("select F_EMP from ROWS1 where ") + where.sql
                                                   + QStringLiteral(" order by F_EMP"),
                                               where.params))
            out << v.toLongLong();
        return out;
    };
    const struct
    {
        const char *name;
        // Default arguments are not part of a function pointer's type, so the table's calls pass
        // the user and the super flag explicitly.
        ck::SqlFragment (*scope)(const QString &, int, bool);
        const char *column;
        QList<qint64> user2;    // rows (their F_EMP) user 2 sees
        // User 3 has no fund account grant: an empty grant list must give no rows, not all of
        // them.
        QList<qint64> user3;
    } cases[] = {
        {"department", ck::departmentScope, "F_DEP", {1, 3}, {2}},
        {"employee", ck::employeeScope, "R.F_EMP", {1, 3}, {2}},
        {"fund account", ck::fundAccountScope, "F_ACC", {1}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the part after the last dot, "R.F_EMP" becoming "F_EMP", because the select has no
        // alias R. The qualified spelling is only tested for being accepted.
        const QString column = QString::fromLatin1(c.column).section(QLatin1Char('.'), -1);
        EXPECT_EQ(employees(c.scope(column, 2, false)), c.user2);
        EXPECT_EQ(employees(c.scope(column, 3, false)), c.user3);
        EXPECT_EQ(employees(c.scope(column, 3, true)).size(), 5);
        EXPECT_THROW(c.scope(column + QStringLiteral(" or 1=1"), 3, true), ck::DbError);
        EXPECT_NO_THROW(c.scope(QString::fromLatin1(c.column), 2, false));
    }
    // Without a user: the form's user.
    logInAs(2, false);
    EXPECT_EQ(employees(ck::employeeScope(QStringLiteral("F_EMP"))), (QList<qint64>{1, 3}));
    logInAs(2, true);
    EXPECT_EQ(employees(ck::fundAccountScope(QStringLiteral("F_ACC"))).size(), 5);
}

// Bodies written with TEST_P run only once their suite is instantiated.
VE_INSTANTIATE_DB_TEST(RightsTest);

} // namespace
