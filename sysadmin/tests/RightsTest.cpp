// Users, program rights and data scopes on an account set built from the
// table definitions, on both engines.
#include "sysadmin/RightsRules.h"
#include "sysadmin/UserRules.h"

#include "corekit/accountset/AccountSetCreator.h"
#include "corekit/accountset/Catalogue.h"
#include "corekit/accountset/SchemaBuilder.h"
#include "corekit/base/DbError.h"
#include "corekit/base/PasswordHash.h"
#include "corekit/data/Rights.h"
#include "corekit/testsupport/TestDb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ck;

namespace {

// Only a '1' sets a right; any other character leaves it off. The loop runs over kRightCount
// characters without looking for the terminator, so the string must be at least that long:
// "1001000" sets positions 0 and 3.
ProgramRights rightsOf(const char *flags)
{
    ProgramRights r{};
    for (int i = 0; i < kRightCount; ++i)
        r[i] = flags[i] == '1';
    return r;
}

// The reverse of rightsOf. The tests compare rights as strings, so a failure prints both patterns,
// not just that two arrays differ.
std::string flagsOf(const ProgramRights &r)
{
    std::string s;
    for (bool b : r)
        s += b ? '1' : '0';
    return s;
}

// The fixture of the TEST_P cases, which run once for each parameter given by the instantiation at
// the end. Its helpers work on the connection conn() of the base class.
class RightsTest : public test::AccountSetTest
{
protected:
    // Saves through saveUser, not with plain SQL, so the user also gets his rights and scope rows.
    // The password is the same for everyone, and OnlyASuperUserChangesASuperUsersRow relies on
    // that. Key 0 asks for a new user; the final true speaks for a caller who is a super user,
    // without which adding one with super set would be refused.
    int addUser(const QString &name, bool super = false)
    {
        UserInput in;
        in.name = name;
        in.password = QStringLiteral("pw");
        in.super = super;
        return saveUser(conn(), 0, in, true);
    }

    // Reads one value as a number. An empty or null value turns into 0 as well, so a caller who
    // must tell a missing row from a stored 0 has to read conn().value itself and ask isValid.
    int count(const QString &sql, const QVariantList &params = {})
    {
        return conn().value(sql, params).toInt();
    }

    // Adds a row that is switched on (S500D_006 = 1) and returns its key S500D_011, the number by
    // which SYS500B refers to it. No rights rows are made here: users saved later get theirs from
    // saveUser, existing ones through addMissingProgramRights.
    int addProgram(const QString &code, const QString &parent, const char *kind)
    {
        return int(conn().insert(QStringLiteral("INSERT INTO SYS500D (S500D_001, S500D_002, S500D_005, S500D_006, S500D_010)"
                                                " VALUES (?, ?, 9000, 1, ?)"),
                                 {code, parent, QLatin1String(kind)}, QStringLiteral("S500D_011")));
    }

    // Categories have rows in SYS500B just as programs do, and S500B_004 there tells whether the
    // category is shown. A missing row counts as hidden.
    bool shown(int user, int categoryKey)
    {
        return count(QStringLiteral("SELECT S500B_004 FROM SYS500B WHERE S500B_001 = ? AND S500B_002 = ?"), {user, categoryKey}) != 0;
    }
};

} // namespace

// The grid holds the toggled value; the rules complete the row.
TEST(RightRules, Cascades)
{
    // Each pattern already holds the change, and the column is the position that was changed. In
    // "0111111" with column 0, open has just been cleared, so the other six go too; in "0001000"
    // with column 3, delete has just been set, so position 0 is added and "1001000" results.
    const struct { const char *name, *toggled; int column; const char *expected; } cases[] = {
        {"open taken takes every right", "0111111", 0, "0000000"},
        {"delete given gives open", "0001000", 3, "1001000"},
        {"approve given gives open", "0000001", 6, "1000001"},
        {"insert taken keeps open", "1000000", 1, "1000000"},
        {"view cost taken keeps the others", "1110000", 5, "1110000"},
        {"open given alone", "1000000", 0, "1000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(flagsOf(applyRightRules(rightsOf(c.toggled), c.column)), c.expected);
    }
}

// A program three levels deep: its category and each ancestor is shown
// while some program below it keeps a right, and only for that user.
TEST_P(RightsTest, ProgramRightsRollUpThroughEveryAncestor)
{
    // The tree is XC0 > XC1 > XC2, with XP1 and XP2 under XC2 and XP3 directly under XC1. It is
    // built before the users are saved, so that saveUser finds these programs and gives each user
    // rows for them.
    const int top = addProgram(QStringLiteral("XC0"), QString(), "C");
    const int mid = addProgram(QStringLiteral("XC1"), QStringLiteral("XC0"), "C");
    const int low = addProgram(QStringLiteral("XC2"), QStringLiteral("XC1"), "C");
    const int p1 = addProgram(QStringLiteral("XP1"), QStringLiteral("XC2"), "P");
    const int p2 = addProgram(QStringLiteral("XP2"), QStringLiteral("XC2"), "W");
    const int p3 = addProgram(QStringLiteral("XP3"), QStringLiteral("XC1"), "P");
    const int user = addUser(QStringLiteral("clerk"));
    const int other = addUser(QStringLiteral("other"));

    // The steps build on each other: each starts from the rights the earlier ones left. After the
    // fourth, no program keeps a right and all three categories are hidden; the fifth shows them
    // again through XP2 alone, a row of the other kind.
    const struct { int program; const char *rights; bool top, mid, low; } steps[] = {
        {p1, "1100000", true, true, true},
        {p3, "1000000", true, true, true},
        {p1, "0000000", true, true, false},   // XP3 still keeps XC1 and XC0 shown
        {p3, "0000000", false, false, false},
        {p2, "1000100", true, true, true},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.program);
        // Only the program's rights are passed in. The three checks that follow read the category
        // rows, which the call must have brought up to date itself.
        writeProgramRights(conn(), user, s.program, rightsOf(s.rights));
        EXPECT_EQ(shown(user, top), s.top);
        EXPECT_EQ(shown(user, mid), s.mid);
        EXPECT_EQ(shown(user, low), s.low);
    }
    // The list holds the programs directly under the category, so XP3, which hangs on XC1, is not
    // among the two rows. XP1 comes first although it has no rights left.
    const QList<ProgramRightsRow> rows = categoryPrograms(conn(), user, QStringLiteral("XC2"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).code, QStringLiteral("XP1"));
    EXPECT_EQ(flagsOf(rows.at(1).rights), "1000100");
    // The second user was saved after the tree was built and has rows for it too, so a roll-up
    // that forgot to filter by user would show up here.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SYS500B WHERE S500B_001 = ? AND S500B_004 <> 0"), {other}), 0);

    // The workbench reads what was given.
    logInAs(user);
    // The first character stands for open. XP2 got "1000100" in the last step and answers Y; XP1
    // lost everything in the third and answers N.
    EXPECT_EQ(Commfun::GetRights(conn(), QStringLiteral("XP2")).left(1), QStringLiteral("Y"));
    EXPECT_EQ(Commfun::GetRights(conn(), QStringLiteral("XP1")).left(1), QStringLiteral("N"));
}

// Both functions return the number of rows they added. They have to be repeatable: a second call
// finds nothing missing, adds nothing and returns 0.
TEST_P(RightsTest, RowsForLaterProgramsAndObjectsAreAddedOnce)
{
    const int a = addUser(QStringLiteral("a"));
    const int b = addUser(QStringLiteral("b"));
    // Saving a user already gives him a row for everything that exists. Starting from 0 makes sure
    // the counts further down come from the objects added here and from nothing else.
    ASSERT_EQ(addMissingProgramRights(conn()), 0);
    ASSERT_EQ(addMissingScopes(conn()), 0);

    addProgram(QStringLiteral("NEW100"), QStringLiteral("SYSC01"), "P");
    // The keys are kept because scope rows are identified by them: the location refers to its
    // warehouse, and the checks look both up again.
    const qint64 wh = conn().insert(QStringLiteral("INSERT INTO INV100 (I100_002, I100_003) VALUES ('W1', 'Main')"), {}, QStringLiteral("I100_001"));
    const qint64 loc = conn().insert(QStringLiteral("INSERT INTO INV110 (I110_002, I110_003, I110_004) VALUES (?, 'L1', 'Shelf')"), {wh},
                                     QStringLiteral("I110_001"));
    const qint64 dep = conn().insert(QStringLiteral("INSERT INTO HRM100 (H100_002, H100_003) VALUES ('Sales', 0)"), {}, QStringLiteral("H100_001"));
    conn().exec(QStringLiteral("INSERT INTO CSH550 (C550_002) VALUES ('Cash')"));

    // One new program for two users makes 2 rows.
    EXPECT_EQ(addMissingProgramRights(conn()), 2);
    EXPECT_EQ(addMissingScopes(conn()), 2 * 4);   // warehouse, location, department, fund account for each user
    EXPECT_EQ(addMissingProgramRights(conn()), 0);
    EXPECT_EQ(addMissingScopes(conn()), 0);

    // The warehouse is stored negated, its location under it.
    auto findRow = [&](qint64 id) {
        // The rows are read again on each call, so a check after setScopeAllowed sees the new
        // state. An id that is not listed gives a default row, whose code then fails to match.
        for (const ScopeRow &r : scopeRows(conn(), QStringLiteral("WHS"), b))
            if (r.id == id)
                return r;
        return ScopeRow{};
    };
    // Warehouses and locations share the scope WHS, but their keys come from two tables and may
    // both be 1. The sign keeps them apart: warehouse 1 is row -1, location 1 is row 1 with parent
    // -1.
    EXPECT_EQ(scopeRows(conn(), QStringLiteral("WHS"), b).size(), 2);
    EXPECT_EQ(findRow(-wh).code, QStringLiteral("W1"));
    EXPECT_EQ(findRow(-wh).parent, 0);
    EXPECT_EQ(findRow(loc).parent, -wh);
    EXPECT_FALSE(findRow(loc).allowed);

    // The location alone is allowed. The checks below show that this does not spread upwards to
    // its warehouse.
    setScopeAllowed(conn(), b, QStringLiteral("WHS"), loc, true);
    setScopeAllowed(conn(), b, QStringLiteral("DEP"), dep, true);
    EXPECT_TRUE(findRow(loc).allowed);
    logInAs(b);
    // hasScope takes no user: it answers for whoever is logged in, hence the logInAs before each
    // group of checks.
    EXPECT_TRUE(hasScope(conn(), kScopeWarehouse, loc));
    EXPECT_FALSE(hasScope(conn(), kScopeWarehouse, -wh));
    EXPECT_TRUE(hasScope(conn(), kScopeDepartment, dep));
    logInAs(a);
    EXPECT_FALSE(hasScope(conn(), kScopeWarehouse, loc));
}

// checkUser lists the problems of an input without writing anything, each with the field it
// belongs to and a text id; saveUser does the writing. The test goes through the checks first,
// then through what a save leaves in the tables.
TEST_P(RightsTest, SavingAUserChecksItAndKeepsOnlyAHash)
{
    // Admin stays the only super user throughout the checks, which the two "last super user" cases
    // depend on. Ann's capital letter lets the case "ann" show that names are compared without
    // regard to case.
    const int admin = addUser(QStringLiteral("Admin"), true);
    const int ann = addUser(QStringLiteral("Ann"));

    // This input is valid as it stands, which the last case confirms. The others start from a copy
    // of it and change what they are about.
    UserInput okNew;
    okNew.name = QStringLiteral("O'Brien");
    okNew.password = QStringLiteral("  two words");
    // User 0 means a new user, and an empty id means that no problem is expected. An empty
    // password is refused for a new user but keeps the old one for Ann, while a password of blanks
    // is refused for her as well. Admin loses the flag in the first of his cases simply because
    // okNew does not carry it.
    const struct { const char *name; int user; std::function<void(UserInput &)> change; const char *field, *id; } cases[] = {
        {"blank name", 0, [](UserInput &u) { u.name = QStringLiteral("   "); }, "name", "UMS10000021"},
        {"long name", 0, [](UserInput &u) { u.name = QString(21, QLatin1Char('x')); }, "name", "CKA00001004"},
        {"name of another user", 0, [](UserInput &u) { u.name = QStringLiteral("ann"); }, "name", "SYS50003002"},
        {"new user without password", 0, [](UserInput &u) { u.password.clear(); }, "password", "UMS10000022"},
        {"password of blanks", ann, [](UserInput &u) { u.password = QStringLiteral("   "); }, "password", "UMS10000022"},
        {"last super user loses the flag", admin, [](UserInput &u) { u.name = QStringLiteral("Admin"); }, "super", "SYS50003001"},
        {"last super user made inactive", admin, [](UserInput &u) { u.name = QStringLiteral("Admin"); u.super = true; u.active = false; },
         "active", "SYS50003001"},
        {"own name kept, password kept", ann, [](UserInput &u) { u.name = QStringLiteral("Ann"); u.password.clear(); }, "", ""},
        {"new user", 0, [](UserInput &) {}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UserInput in = okNew;
        c.change(in);
        // The caller counts as a super user here, so the rules about who may touch the flag stay
        // out of the way; they have their own table below.
        const QList<UserProblem> problems = checkUser(conn(), c.user, in, true);
        // The first character of an empty string is its terminator, so this asks whether the id is
        // empty.
        if (*c.id == 0) {
            EXPECT_TRUE(problems.isEmpty()) << problems.value(0).textId.toStdString();
            continue;
        }
        // Only the first problem is compared, others may follow it. The assertion has to come
        // before, because first() must not be called on an empty list.
        ASSERT_FALSE(problems.isEmpty());
        EXPECT_EQ(problems.first().field, QLatin1String(c.field));
        EXPECT_EQ(problems.first().textId, QLatin1String(c.id));
    }

    // Only a super user gives or takes the flag: a clerk who may update
    // users can neither make himself (or anyone) a super user nor demote one,
    // nor touch a super user's row at all.
    const struct { const char *name; int user; bool super; const char *field, *id; } flags[] = {
        {"ticks the box for himself", ann, true, "super", "SYS50003003"},
        {"adds a super user", 0, true, "super", "SYS50003003"},
        {"clears the flag of a super user", admin, false, "name", "SYS50003004"},
        {"edits a super user, flag kept", admin, true, "name", "SYS50003004"},
        {"edits a plain user, flag kept", ann, false, "", ""},
    };
    // The flag in the table is the value handed in, not a change. Admin with the flag still set is
    // refused all the same, because it is his row as such that a plain caller may not edit.
    for (const auto &f : flags) {
        SCOPED_TRACE(f.name);
        UserInput in = okNew;
        // Existing users keep their own name, so that the flag is what the check has to judge.
        in.name = f.user == admin ? QStringLiteral("Admin") : f.user == ann ? QStringLiteral("Ann") : QStringLiteral("Bob");
        // Empty keeps the password of an existing user. A new one needs a password, or UMS10000022
        // would join the problem expected here and the list would hold two.
        in.password.clear();
        if (f.user == 0)
            in.password = QStringLiteral("pw");
        in.super = f.super;
        const QList<UserProblem> problems = checkUser(conn(), f.user, in, false);
        if (*f.id) {
            // Clearing Admin's flag would also leave no super user at all, yet the list must hold
            // the problem about the caller and no second one.
            ASSERT_EQ(problems.size(), 1);
            EXPECT_EQ(problems.first().field, QLatin1String(f.field));
            EXPECT_EQ(problems.first().textId, QLatin1String(f.id));
        } else {
            EXPECT_TRUE(problems.isEmpty()) << problems.value(0).textId.toStdString();
        }
    }

    // A new user: the name with its apostrophe, a hash of the untrimmed
    // password, and every rights row, all off.
    const int id = saveUser(conn(), 0, okNew, true);
    const QString stored = conn().value(QStringLiteral("SELECT S500A_003 FROM SYS500A WHERE S500A_002 = ?"), {okNew.name}).toString();
    // The password starts with two blanks. It must verify with them and fail without them, so the
    // blanks have to be hashed along with the rest.
    EXPECT_TRUE(PasswordHash::verify(stored, okNew.password));
    EXPECT_FALSE(PasswordHash::verify(stored, okNew.password.trimmed()));
    // One row for each row of SYS500D, categories included: writeProgramRights needs these for the
    // roll-up.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SYS500B WHERE S500B_001 = ?"), {id}), count(QStringLiteral("SELECT COUNT(*) FROM SYS500D")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SYS500B WHERE S500B_001 = ? AND S500B_004 <> 0"), {id}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SYS500C WHERE S500C_001 = ?"), {id}),
              count(QStringLiteral("SELECT COUNT(*) FROM INV550")));   // operation types are the only objects of a new set
    const UserRecord loaded = loadUser(conn(), id);
    EXPECT_EQ(loaded.name, okNew.name);
    EXPECT_TRUE(loaded.hasPassword);

    // Saving with an empty password keeps the stored hash.
    UserInput edit = okNew;
    edit.password.clear();
    edit.email = QStringLiteral("ob@example.com");
    saveUser(conn(), id, edit, true);
    // The stored text itself is compared with the one read before the edit, while the e-mail must
    // have changed: the save did write the row, but left this column alone.
    EXPECT_EQ(conn().value(QStringLiteral("SELECT S500A_003 FROM SYS500A WHERE S500A_001 = ?"), {id}).toString(), stored);
    EXPECT_EQ(loadUser(conn(), id).email, edit.email);
}

// A user manager who is no super user (open, insert and update on users
// and rights) cannot take a super user's row over: whatever he changes in
// it, the save refuses it and the row stays as it was; a super user may.
// Nobody deletes a super user's row, whatever the caller checked.
TEST_P(RightsTest, OnlyASuperUserChangesASuperUsersRow)
{
    const int admin = addUser(QStringLiteral("admin"), true);
    const int manager = addUser(QStringLiteral("manager"));
    // Reads the columns an edit could change as one list, so a single comparison covers them all.
    // Position 1 is S500A_003, the password hash.
    auto stored = [&](int user) {
        return conn().row(QStringLiteral("SELECT S500A_002, S500A_003, S500A_005, S500A_006, S500A_007 FROM SYS500A"
                                         " WHERE S500A_001 = ?"),
                          {user});
    };
    const QVariantList before = stored(admin);
    // Makes sure the old password works to begin with; together with the unchanged row this proves
    // that it still does after each attempt.
    ASSERT_TRUE(PasswordHash::verify(before.at(1).toString(), QStringLiteral("pw")));

    // Describes the stored row as it is: same name, flag set, and an empty password, which keeps
    // the old one. Each edit below is therefore a single change.
    UserInput base;
    base.name = QStringLiteral("admin");
    base.super = true;
    const struct { const char *name; std::function<void(UserInput &)> change; } edits[] = {
        {"password", [](UserInput &u) { u.password = QStringLiteral("mine"); }},
        {"name", [](UserInput &u) { u.name = QStringLiteral("boss"); }},
        {"made inactive", [](UserInput &u) { u.active = false; }},
        {"e-mail only", [](UserInput &u) { u.email = QStringLiteral("m@example.com"); }},
        {"flag taken", [](UserInput &u) { u.super = false; }},
    };
    logInAs(manager, false);
    for (const auto &e : edits) {
        SCOPED_TRACE(e.name);
        UserInput in = base;
        e.change(in);
        // The refusal is asked for in two ways, as a problem list for an input and as a text id
        // for the row alone. Both have to give the same answer, whichever one a caller uses.
        const QList<UserProblem> problems = checkUser(conn(), admin, in, false);
        ASSERT_FALSE(problems.isEmpty());
        EXPECT_EQ(problems.first().textId, "SYS50003004");
        EXPECT_EQ(userEditRefusal(conn(), admin, false), "SYS50003004");
        // The write refuses it even when nothing was checked before.
        try {
            // Caught by hand rather than with EXPECT_THROW, because the text id of the error
            // matters too: a failure for some other reason must not pass as the refusal.
            saveUser(conn(), admin, in, false);
            ADD_FAILURE() << "saved";
        } catch (const DbError &err) {
            EXPECT_EQ(err.textId(), "SYS50003004");
        }
        // Compared after each attempt, so that the trace names the edit that got through.
        EXPECT_EQ(stored(admin), before);
    }
    // His own row and a plain user's stay his to change.
    UserInput own;
    // The flag stays unset, as in the manager's stored row, so neither this check nor the save has
    // a super user to protect.
    own.name = QStringLiteral("manager");
    own.password = QStringLiteral("new pw");
    EXPECT_TRUE(checkUser(conn(), manager, own, false).isEmpty());
    EXPECT_TRUE(userEditRefusal(conn(), manager, false).isEmpty());
    saveUser(conn(), manager, own, false);
    EXPECT_TRUE(PasswordHash::verify(stored(manager).at(1).toString(), QStringLiteral("new pw")));
    // Nor can he add a super user, past the checks.
    UserInput newSuper;
    newSuper.name = QStringLiteral("second");
    newSuper.password = QStringLiteral("pw");
    newSuper.super = true;
    // The insert has to be refused by saveUser itself, as checkUser is not called here. The count
    // that follows shows that no row was left behind.
    EXPECT_THROW(saveUser(conn(), 0, newSuper, false), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SYS500A WHERE S500A_002 = 'second'")), 0);

    // A super user's row is never deleted: not even its rights go.
    const int rightsRows = count(QStringLiteral("SELECT COUNT(*) FROM SYS500B WHERE S500B_001 = ?"), {admin});
    // With no rights rows to start from, the comparison after the refused deletion would prove
    // nothing.
    ASSERT_GT(rightsRows, 0);
    // deleteUser is not told who is asking, so the refusal rests on the row to be deleted.
    EXPECT_THROW(deleteUser(conn(), admin), DbError);
    EXPECT_EQ(stored(admin), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SYS500B WHERE S500B_001 = ?"), {admin}), rightsRows);

    // A super user changes another super user's password.
    const int boss = addUser(QStringLiteral("boss"), true);
    logInAs(boss, true);
    // Name and flag stay as stored, so the password is the one thing that changes.
    UserInput reset = base;
    reset.password = QStringLiteral("reset");
    EXPECT_TRUE(checkUser(conn(), admin, reset, true).isEmpty());
    saveUser(conn(), admin, reset, true);
    EXPECT_TRUE(PasswordHash::verify(stored(admin).at(1).toString(), QStringLiteral("reset")));
}

// userDeleteRefusal gives the text id of the reason, or an empty string when the user may go.
// deleteUser then has to remove the rows from all tables or from none.
TEST_P(RightsTest, DeletingAUserIsRefusedOrRemovesEverythingOfHisAtOnce)
{
    const int admin = addUser(QStringLiteral("admin"), true);
    const int clerk = addUser(QStringLiteral("clerk"));
    const int online = addUser(QStringLiteral("online"));
    // A row in SYS500E is what makes a user count as logged in; no real session is needed.
    conn().exec(QStringLiteral("INSERT INTO SYS500E (S500E_001) VALUES (?)"), {online});

    // The third column is the acting user. It differs from the user to be deleted wherever another
    // reason is tested, since deleting oneself is a refusal of its own: that is why the clerk is
    // the one who asks for the admin's deletion.
    const struct { const char *name; int user; int current; const char *id; } refusals[] = {
        {"no such user", 999, admin, "UMS10000002"},
        {"the current user", clerk, clerk, "UMS10000034"},
        {"a user with a session row", online, admin, "UMS10000034"},
        {"the last super user", admin, clerk, "UMS10000035"},
        {"a plain user", clerk, admin, ""},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(userDeleteRefusal(conn(), r.user, r.current), QLatin1String(r.id));
    }
    // Any super user, not only the last one, keeps his row until the flag goes.
    const int second = addUser(QStringLiteral("boss"), true);
    EXPECT_EQ(userDeleteRefusal(conn(), admin, second), "UMS10000035");
    // Written straight to the table. The same question with the same arguments now gets an empty
    // answer, so the flag was the one obstacle.
    conn().exec(QStringLiteral("UPDATE SYS500A SET S500A_006 = 0 WHERE S500A_001 = ?"), {admin});
    EXPECT_EQ(userDeleteRefusal(conn(), admin, second), QString());

    // Gives the clerk rows beyond those of a fresh user, so that the deletion has something to
    // remove from the log, from SYS910B and from the scopes.
    conn().exec(QStringLiteral("INSERT INTO SYS300 (S300_001, S300_002, S300_004, S300_005) VALUES (?, 1, ?, 'x')"),
                {clerk, QDateTime(QDate(2024, 1, 2), QTime(8, 0))});
    conn().exec(QStringLiteral("INSERT INTO SYS910B (S910B_001, S910B_002) VALUES (1, ?)"), {clerk});
    conn().exec(QStringLiteral("INSERT INTO CSH550 (C550_002) VALUES ('Cash')"));
    addMissingScopes(conn());
    // Each entry is a table with the column that holds the user; rowsOf adds the " = ?" and sums
    // the counts. A table that gains rows of a user belongs in this list, or the test will not
    // notice rows left in it.
    const char *const owned[] = {"SYS500A WHERE S500A_001", "SYS500B WHERE S500B_001", "SYS500C WHERE S500C_001",
                                 "SYS910B WHERE S910B_002", "SYS300 WHERE S300_001"};
    auto rowsOf = [&](int user) {
        int n = 0;
        for (const char *o : owned)
            n += count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(o) + QStringLiteral(" = ?"), {user});
        return n;
    };
    const int before = rowsOf(clerk);
    // SYS300 is among the tables counted, so a log line written for the admin raises this number
    // by one.
    const int othersBefore = rowsOf(admin);

    // A failure part-way (the log table gone) keeps every row.
    conn().exec(QStringLiteral("ALTER TABLE SYS300 RENAME TO SYS300X"));
    EXPECT_THROW(deleteUser(conn(), clerk), DbError);
    // The table needs its name back before the next check, because rowsOf counts in it as well.
    conn().exec(QStringLiteral("ALTER TABLE SYS300X RENAME TO SYS300"));
    EXPECT_EQ(rowsOf(clerk), before);

    // The log line goes to the logged-in user, so the admin has to be the one acting before the
    // clerk is deleted.
    logInAs(admin, true);
    // Counted beforehand, so that the check at the end rests on the difference and not on what the
    // log held already.
    const int logLinesBefore = count(QStringLiteral("SELECT COUNT(*) FROM SYS300 WHERE S300_001 = ? AND S300_005 LIKE ?"),
                                     {admin, QStringLiteral("%clerk")});
    deleteUser(conn(), clerk);
    EXPECT_EQ(rowsOf(clerk), 0);
    // What the others had stays; the acting user gets the deletion's log line.
    EXPECT_EQ(rowsOf(admin), othersBefore + 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SYS300 WHERE S300_001 = ? AND S300_005 LIKE ?"),
                    {admin, QStringLiteral("%clerk")}),
              logLinesBefore + 1);
}

// A module's programs are its top category and every row whose parent code
// begins with its code; the shared basic data and other modules stay.
TEST_P(RightsTest, ModulesSwitchTheirOwnProgramsOnly)
{
    // Reads the switch S500D_006 of one program by its code; a code that does not exist counts as
    // off.
    auto on = [&](const char *code) {
        return count(QStringLiteral("SELECT S500D_006 FROM SYS500D WHERE S500D_001 = ?"), {QLatin1String(code)}) != 0;
    };
    // The steps build on each other. TAS425 shows that the parent code decides and not the
    // program's own: it stays off when TAS goes on, comes on with QRT, and is still on after TAS
    // has gone. GLD100 must stay on throughout.
    const struct { const char *module; bool install; bool tasw, tas130, qrtc, tas425, gld100; } steps[] = {
        {"TAS", true, true, true, false, false, true},
        {"QRT", true, true, true, true, true, true},
        {"TAS", false, false, false, true, true, true},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.module) + (s.install ? " on" : " off"));
        EXPECT_GT(setModuleInstalled(conn(), QLatin1String(s.module), s.install), 0);
        EXPECT_EQ(on("TASW00"), s.tasw);
        EXPECT_EQ(on("TAS130"), s.tas130);
        EXPECT_EQ(on("QRTC00"), s.qrtc);
        EXPECT_EQ(on("TAS425"), s.tas425);
        EXPECT_EQ(on("GLD100"), s.gld100);
    }
}

// A program the upgrade brings: every user gets its rights row (granted to
// super users) and an installed module's program is switched on.
TEST_P(RightsTest, UpgradeGivesUsersTheRowsOfNewPrograms)
{
    const int admin = addUser(QStringLiteral("admin"), true);
    const int clerk = addUser(QStringLiteral("clerk"));
    // Read before the program is deleted: the checks at the end look for it under this same key,
    // so the upgrade has to bring it back with the key it had.
    const int key = count(QStringLiteral("SELECT S500D_011 FROM SYS500D WHERE S500D_001 = 'TASW00'"));
    // Removing the rights rows and then the program puts the set in the state of one that never
    // had TASW00, while both users exist already.
    conn().exec(QStringLiteral("DELETE FROM SYS500B WHERE S500B_002 = ?"), {key});
    conn().exec(QStringLiteral("DELETE FROM SYS500D WHERE S500D_011 = ?"), {key});
    // The set is marked with another version, and the upgrade below has to report that it changed
    // something.
    SchemaBuilder::CreateSysVersion(conn(), QStringLiteral("older"));
    test::TempHome home;
    Connection catalogue;
    openCatalogue(catalogue, home.path());
    // The catalogue records which modules are installed; this is where the upgrade learns that
    // TASW00 is to be switched on. It lies in a temporary folder of its own.
    catalogue.exec(QStringLiteral("UPDATE VeSystem SET FInstall = 1 WHERE FCode = 'TAS'"));

    ASSERT_TRUE(upgradeAccountSet(conn(), &catalogue).changed);
    EXPECT_EQ(count(QStringLiteral("SELECT S500D_006 FROM SYS500D WHERE S500D_011 = ?"), {key}), 1);
    // Returns the value itself instead of using count, which would give 0 for a missing row too.
    // For the clerk the difference matters: his row must exist and hold 0.
    auto right = [&](int user) {
        return conn().value(QStringLiteral("SELECT S500B_004 FROM SYS500B WHERE S500B_001 = ? AND S500B_002 = ?"), {user, key});
    };
    EXPECT_EQ(right(admin).toInt(), 1);
    ASSERT_TRUE(right(clerk).isValid());
    EXPECT_EQ(right(clerk).toInt(), 0);
    // The upgrade has to leave no gap for any user, so there is nothing left to add.
    EXPECT_EQ(addMissingProgramRights(conn()), 0);
}

// Without this line no TEST_P case would run at all. The cascade test is a plain TEST, needs no
// database and runs once.
VE_INSTANTIATE_DB_TEST(RightsTest);
