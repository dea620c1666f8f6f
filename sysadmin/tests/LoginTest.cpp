/*
 * Runs the login, session and password functions of the ck namespace against a real test database,
 * with tables and users built afresh for each test. The tests call a function, then read the rows
 * in SYS500A, SYS500E and SYS300 or the remembered settings back, so stored state is checked as
 * well as return values. A refusal comes back as an optional problem holding a field and a text
 * id, and an empty optional means success. Several tests move the timestamps in SYS500E by hand
 * instead of waiting, and many steps build on the rows left by the step before, so their order
 * matters.
 */
#include "sysadmin/LoginRules.h"
#include "sysadmin/Sys600_01.h"

#include "corekit/base/DbError.h"
#include "corekit/base/PasswordHash.h"
#include "corekit/base/Registry.h"
#include "corekit/base/Secrets.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/OperationLog.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LoginTest : public ck::test::DbTest
{
protected:
    // Builds the tables by hand with only the columns the tests need. The base SetUp must come
    // first because it provides the connection used here.
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp does not leave this function by itself, so without this return
        // the statements below would still run.
        if (IsSkipped())
            return;
        // Settings go to a temporary folder, so remembered logins neither come from nor end up in
        // the real configuration.
        ck::setConfigFolder(m_config.path());
        // The column type depends on the database. TIMESTAMP(0) keeps whole seconds, which matters
        // where login times are compared for equality.
        const QString dt = isSqlite() ? QStringLiteral("DATETIME") : QStringLiteral("TIMESTAMP(0)");
        // The single arg(dt) fills each %1 in the batch. S500E_001 is the primary key, so a user
        // can have at most one session row. The numbers 11 and 10 put into SYS500D are the ones
        // later looked up in SYS300.S300_002 after a login and after a password change.
        conn().execBatch(QStringLiteral(
            "create table SYS500A (S500A_001 int primary key, S500A_002 varchar(20), S500A_003 varchar(255),"
            " S500A_005 smallint, S500A_006 smallint);"
            "create table SYS500E (S500E_001 int primary key, S500E_002 %1, S500E_003 %1, S500E_004 varchar(20),"
            " S500E_005 varchar(30), S500E_006 smallint default 0);"
            "create table SYS000 (S000_001 varchar(20) primary key, S000_002 varchar(255));"
            "create table SYS500D (S500D_001 varchar(10), S500D_011 int primary key);"
            "create table SYS300 (S300_001 int, S300_002 int, S300_004 %1, S300_005 varchar(50));"
            "insert into SYS500D values ('SYS700', 11);"
            "insert into SYS500D values ('SYS600', 10);").arg(dt));
        // User 1 is active and super, user 2 has a quote in the name, and user 3 is inactive. The
        // tests refer to them by these ids.
        addUser(1, QStringLiteral("admin"), QStringLiteral("secret"), true, true);
        addUser(2, QStringLiteral("O'Brien"), QStringLiteral("x"), true, false);
        addUser(3, QStringLiteral("gone"), QStringLiteral("x"), false, false);
    }
    // Takes the settings folder back before the base class tears down, so the path of this test's
    // temporary folder does not stay set for later tests.
    void TearDown() override
    {
        ck::setConfigFolder(QString());
        DbTest::TearDown();
    }
    // The insert names no columns, so the values must follow the column order of SYS500A. The
    // password is stored as a hash, which is what the login check compares with.
    void addUser(int id, const QString &name, const QString &password, bool active, bool super)
    {
        conn().exec(QStringLiteral("insert into SYS500A values (?, ?, ?, ?, ?)"),
                    {id, name, ck::PasswordHash::hash(password), active ? 1 : 0, super ? 1 : 0});
    }
    // Gives 0 or 1, since the user id is the primary key of SYS500E.
    int sessionRows(int user)
    {
        return conn().value(QStringLiteral("select count(*) from SYS500E where S500E_001=?"), {user}).toInt();
    }
    // GoogleTest creates a new fixture object for each test, so each one starts with an empty
    // folder, removed with the object.
    QTemporaryDir m_config;
    const ck::SessionHost m_host{QStringLiteral("pc1"), QStringLiteral("10.0.0.1")};
};

TEST_P(LoginTest, ChecksRefuseWithTheRightMessageAndField)
{
    // An id of 0 marks a row that must be refused, with field and textId saying how. Otherwise id
    // is the user expected back.
    struct Case { const char *account, *user, *password, *field, *textId; int id; };
    const Case cases[] = {
        {"", "admin", "secret", "cbAccount", "UMS10000038", 0},
        {"Books", "nobody", "secret", "cbUser", "UMS10000039", 0},
        {"Books", "gone", "x", "cbUser", "UMS10000039", 0},          // inactive
        {"Books", "x' or '1'='1", "x", "cbUser", "UMS10000039", 0},  // no injection
        {"Books", "admin", "wrong", "edtPassword", "UMS10000040", 0},
        {"Books", "admin", "", "edtPassword", "UMS10000040", 0},
        {"Books", "admin", "secret", "", "", 1},
        {"Books", "O'Brien", "x", "", "", 2},                         // a quote in the name logs in
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        const ck::LoginCheck r = ck::checkLogin(conn(), QString::fromUtf8(c.account), QString::fromUtf8(c.user),
                                                QString::fromUtf8(c.password));
        if (c.id == 0) {
            // ASSERT rather than EXPECT, because the next lines dereference the optional.
            ASSERT_TRUE(r.problem.has_value());
            EXPECT_EQ(r.problem->field, QLatin1String(c.field));
            EXPECT_EQ(r.problem->textId, QLatin1String(c.textId));
        } else {
            EXPECT_FALSE(r.problem.has_value());
            EXPECT_EQ(r.user.id, c.id);
            // Of the accepted rows, only user 1 was created as super, so O'Brien must come back
            // without it.
            EXPECT_EQ(r.user.super, c.id == 1);
        }
    }
}

TEST_P(LoginTest, ALiveSessionElsewhereRefusesOnlyStaleRowsAreCleared)
{
    const ck::SessionHost pc2{QStringLiteral("pc2"), QStringLiteral("10.0.0.2")};
    // Reads the computer name from the row of user 1, which shows whose session survived.
    const auto computerOf = [this] {
        return conn().value(QStringLiteral("select S500E_005 from SYS500E where S500E_001=1")).toString();
    };
    // The last argument is the age in seconds up to which a row counts as live.
    EXPECT_FALSE(ck::openSession(conn(), 1, false, m_host, 180).has_value());
    EXPECT_EQ(sessionRows(1), 1);
    // Live on pc1: refused on pc2 whether pc2's last exit was clean or not,
    // and pc1's row stays.
    for (const bool unclean : {false, true}) {
        SCOPED_TRACE(unclean);
        const auto refused = ck::openSession(conn(), 1, unclean, pc2, 180);
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->textId, QLatin1String("UMS10000401"));
        EXPECT_EQ(refused->field, QLatin1String("cbUser"));
        EXPECT_EQ(computerOf(), "pc1");
    }
    // pc1 crashed ("LoginOut" was "N" there): its own row goes, a new one is written.
    conn().exec(QStringLiteral("update SYS500E set S500E_002=? where S500E_001=1"), {QDateTime(QDate(2001, 1, 1), QTime(8, 0))});
    // The login time was set back to 2001 just before, but S500E_003 is still recent. The row
    // therefore goes because it belongs to pc1 after an unclean end, not because it is stale.
    EXPECT_FALSE(ck::openSession(conn(), 1, true, m_host, 180).has_value());
    EXPECT_EQ(sessionRows(1), 1);
    // A year after 2001 proves that the row was written anew; the count of 1 alone would also fit
    // an untouched row.
    EXPECT_GT(conn().value(QStringLiteral("select S500E_002 from SYS500E where S500E_001=1")).toDateTime().date().year(), 2001);
    // A row nobody refreshed for the controller's ONLINE time is gone wherever it is.
    const QDateTime now = Commfun::GetServerDate(conn());
    // 181 seconds is one more than the limit of 180, so the row is just stale.
    conn().exec(QStringLiteral("update SYS500E set S500E_003=? where S500E_001=1"), {now.addSecs(-181)});
    // The unclean flag is false and the host differs, so age is the only ground left for clearing
    // the row of pc1.
    EXPECT_FALSE(ck::openSession(conn(), 1, false, pc2, 180).has_value());
    EXPECT_EQ(computerOf(), "pc2");
    ck::closeSession(conn(), 1);
    EXPECT_EQ(sessionRows(1), 0);
}

// The computer's name may change between two starts (a container names it
// anew); the row an unclean end left is known by the name and login time
// the settings kept, and only that row goes.
TEST_P(LoginTest, AnUncleanEndsOwnRowGoesUnderAnotherComputerName)
{
    // Both hosts share one address, so the change of computer name is the only difference between
    // the two starts.
    const ck::SessionHost before{QStringLiteral("run-1"), QStringLiteral("10.0.0.1")};
    const ck::SessionHost now{QStringLiteral("run-2"), QStringLiteral("10.0.0.1")};
    ASSERT_FALSE(ck::openSession(conn(), 1, false, before, 180).has_value());
    ck::rememberOwnSessionRow(conn(), 1, before);
    const ck::OwnSessionRow own = ck::readRememberedLogin().lastRow;
    EXPECT_EQ(own.computerName, "run-1");
    // The login time must survive the trip through the settings exactly, since it is later matched
    // against the row.
    EXPECT_EQ(own.loginTime, conn().value(QStringLiteral("select S500E_002 from SYS500E where S500E_001=1")).toDateTime());

    struct Case
    {
        const char *name;
        bool unclean;
        int secondsLater;   // the row's login time against the one kept
        bool accepted;
    };
    // The accepted case has to come last: it replaces the run-1 row with one for run-2, and the
    // refused cases need the run-1 row in place.
    const Case cases[] = {
        {"clean end: a live session", false, 0, false},
        {"another session of the user on run-1", true, 5, false},
        {"the row the last run left", true, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the login time is moved, so S500E_003 stays recent and staleness plays no part.
        // With 5 the row no longer matches the remembered time and is kept; with 0 it matches and
        // may go.
        conn().exec(QStringLiteral("update SYS500E set S500E_002=? where S500E_001=1"),
                    {own.loginTime.addSecs(c.secondsLater)});
        const auto refused = ck::openSession(conn(), 1, c.unclean, now, 180, own);
        EXPECT_EQ(!refused.has_value(), c.accepted);
        // After a refusal the row must still name run-1, which shows that nothing was deleted on
        // the way.
        EXPECT_EQ(conn().value(QStringLiteral("select S500E_005 from SYS500E where S500E_001=1")).toString(),
                  QLatin1String(c.accepted ? "run-2" : "run-1"));
    }
}

TEST_P(LoginTest, OtherLiveUsersAreNamedStaleAndOwnRowsAreNot)
{
    const QDateTime now = Commfun::GetServerDate(conn());
    // The columns left out stay null or take their default; the two times and the user id are what
    // this test varies.
    const QString insert = QStringLiteral("insert into SYS500E (S500E_001, S500E_002, S500E_003, S500E_005) values (?, ?, ?, 'pc')");
    conn().exec(insert, {1, now, now});
    conn().exec(insert, {2, now, now.addSecs(-60)});
    conn().exec(insert, {3, now, now.addSecs(-400)});   // gone, not yet purged
    conn().exec(insert, {77, now, now});               // a user deleted meanwhile
    // With a limit of 180, the row aged 60 seconds is live and the one aged 400 is not. User 77
    // has no row in SYS500A, so the number stands in for the name. The comparison also fixes the
    // order of the list.
    EXPECT_EQ(ck::otherLiveUsers(conn(), 1, 180), QStringList({"O'Brien", "77"}));
    // Seen from user 2 with a limit of 30, user 1 is now one of the others and user 3 is still too
    // old.
    EXPECT_EQ(ck::otherLiveUsers(conn(), 2, 30), QStringList({"admin", "77"}));
    // Leaves only the caller's own row, which must give an empty list.
    conn().exec(QStringLiteral("delete from SYS500E where S500E_001<>1"));
    EXPECT_TRUE(ck::otherLiveUsers(conn(), 1, 180).isEmpty());
}

TEST_P(LoginTest, LoginFromTheControlPanelEndsThePreviousSession)
{
    // Counts log lines of one action by their full text, so the name passed to logText has to be
    // the one the session was started with.
    const auto logins = [this](int user, int action) {
        return conn().value(QStringLiteral("select count(*) from SYS300 where S300_001=? and S300_005=?"),
                            {user, ck::logText(ck::LogAction(action), user == 1 ? QStringLiteral("admin") : QStringLiteral("O'Brien"))})
            .toInt();
    };
    // Starts a session without remembering the password, always from the same host.
    const auto start = [&](int id, const char *name) {
        return ck::startSession(conn(), {id, QString::fromUtf8(name), id == 1}, QStringLiteral("Books"), QString(), false, m_host);
    };
    ASSERT_FALSE(start(1, "admin").has_value());
    // The same user again: his row is his own, not a second session.
    ASSERT_FALSE(start(1, "admin").has_value());
    EXPECT_EQ(sessionRows(1), 1);
    // Another user: the previous one is logged out (row and log line).
    ASSERT_FALSE(start(2, "O'Brien").has_value());
    EXPECT_EQ(sessionRows(1), 0);
    EXPECT_EQ(sessionRows(2), 1);
    // Admin was started twice before this, yet there is one logout line: starting the same user
    // again does not log a logout.
    EXPECT_EQ(logins(1, int(ck::LogAction::LogOut)), 1);
    EXPECT_EQ(ck::SessionKeeper::instance().userId(), 2);
    // Ending the held session (exit, change of operator) logs out and marks a clean end.
    ck::endHeldSession(conn());
    EXPECT_EQ(sessionRows(2), 0);
    EXPECT_EQ(logins(2, int(ck::LogAction::LogOut)), 1);
    EXPECT_FALSE(ck::readRememberedLogin().lastExitUnclean);
    EXPECT_FALSE(ck::SessionKeeper::instance().isActive());
    // A refused login keeps the session the program holds.
    ASSERT_FALSE(start(1, "admin").has_value());
    // Gives user 2 a current row on another computer, so the next start is refused as a live
    // session elsewhere.
    conn().exec(QStringLiteral("insert into SYS500E (S500E_001, S500E_002, S500E_003, S500E_005) values (2, ?, ?, 'pc9')"),
                {Commfun::GetServerDate(conn()), Commfun::GetServerDate(conn())});
    const auto refused = start(2, "O'Brien");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->textId, "UMS10000401");
    EXPECT_EQ(sessionRows(1), 1);
    // The globals must still be admin's: a refusal may not overwrite them before it is known.
    EXPECT_EQ(ck::session().AUserID, 1);
    // The keeper is a shared instance, so the session is ended here and not carried into the next
    // test.
    ck::endHeldSession(conn());
}

TEST_P(LoginTest, RefreshKeepsTheRowCurrentAndRewritesAPurgedOne)
{
    ASSERT_FALSE(ck::openSession(conn(), 2, false, m_host).has_value());
    conn().exec(QStringLiteral("update SYS500E set S500E_003=? where S500E_001=2"), {QDateTime(QDate(2000, 1, 1), QTime(0, 0))});
    // False means that the existing row was brought up to date; the old date set before makes the
    // change visible.
    EXPECT_FALSE(ck::refreshSession(conn(), 2, m_host));
    EXPECT_GT(conn().value(QStringLiteral("select S500E_003 from SYS500E where S500E_001=2")).toDateTime().date().year(), 2000);
    // The controller purged it: written again.
    ck::closeSession(conn(), 2);
    // True reports that the row was missing and had to be written again.
    EXPECT_TRUE(ck::refreshSession(conn(), 2, m_host));
    EXPECT_EQ(sessionRows(2), 1);
    // Purged, and the user logged in on pc2 meanwhile: that session is not
    // kept alive from here.
    ck::closeSession(conn(), 2);
    const QDateTime old(QDate(2000, 1, 1), QTime(0, 0));
    conn().exec(QStringLiteral("insert into SYS500E (S500E_001, S500E_002, S500E_003, S500E_005) values (2, ?, ?, 'pc2')"),
                {old, old});
    // The row of user 2 now names pc2, so it is not the caller's to refresh, and the primary key
    // leaves no room for a second one. The call has to throw.
    EXPECT_THROW(ck::refreshSession(conn(), 2, m_host), ck::DbError);
    // The unchanged old time shows that the failed refresh did not touch the other computer's row.
    EXPECT_EQ(conn().value(QStringLiteral("select S500E_003 from SYS500E where S500E_001=2")).toDateTime(), old);
}

TEST_P(LoginTest, StartSessionSetsGlobalsRegistryAndSettings)
{
    // Both parameters must be stored before the session starts, since the session values checked
    // below come from them: "[3],[5]" arrives as "3,5", and "90" as the number 90.
    Commfun::SetSysParams(conn(), QStringLiteral("TAS0011"), QStringLiteral("[3],[5]"));
    Commfun::SetSysParams(conn(), QStringLiteral("SYS0011"), QStringLiteral("90"));
    const ck::LoginCheck check = ck::checkLogin(conn(), QStringLiteral("Books"), QStringLiteral("admin"), QStringLiteral("secret"));
    ASSERT_FALSE(check.problem.has_value());
    // The flag true asks for the password to be remembered, which the checks on the stored value
    // rely on.
    ASSERT_FALSE(ck::startSession(conn(), check.user, QStringLiteral("Books"), QStringLiteral("secret"), true, m_host));
    const ck::Session &s = ck::session();
    EXPECT_EQ(s.AUserID, 1);
    EXPECT_TRUE(s.ASuper);
    EXPECT_EQ(s.ACompanyName, "Books");
    EXPECT_EQ(s.AStatusNo, "3,5");
    EXPECT_EQ(s.AAlertInterval, 90);
    EXPECT_EQ(sessionRows(1), 1);
    EXPECT_EQ(conn().value(QStringLiteral("select count(*) from SYS300 where S300_001=1 and S300_002=11")).toInt(), 1);
    // The remembered password is stored encrypted and reads back.
    const QString stored = Commfun::ReadReg(QStringLiteral("PassWord"), QString()).toString();
    EXPECT_TRUE(ck::Secrets::isEncrypted(stored));
    const ck::RememberedLogin r = ck::readRememberedLogin();
    EXPECT_EQ(r.password, "secret");
    EXPECT_EQ(r.companyName, "Books");
    EXPECT_TRUE(r.lastExitUnclean);   // "LoginOut" is "N" until the main window's exit
    // Stops the shared keeper before the settings are rewritten, so it does not stay active past
    // this test.
    ck::SessionKeeper::instance().stop();
    // Not remembered: the password value is emptied.
    ck::writeRememberedLogin(QStringLiteral("Books"), QStringLiteral("admin"), QStringLiteral("secret"), false);
    // The fallback "?" tells an emptied value from a missing one: a missing value would return "?"
    // and fail the check.
    EXPECT_TRUE(Commfun::ReadReg(QStringLiteral("PassWord"), QStringLiteral("?")).toString().isEmpty());
    EXPECT_TRUE(ck::readRememberedLogin().password.isEmpty());
}

TEST_P(LoginTest, ChangePassword)
{
    struct Case { const char *oldPw, *newPw, *confirm, *field, *textId; };
    // The rows form a chain. The first four start from "secret"; the fourth sets " fresh", which
    // the fifth needs as its old password, leading space included. Reordering them breaks the
    // test.
    const Case cases[] = {
        {"wrong", "n", "n", "Edit2", "UMS10000036"},
        {"secret", "", "", "Edit3", "UMS10000022"},        // an empty new password is refused
        {"secret", "   ", "   ", "Edit3", "UMS10000022"},
        {"secret", "new1", "new2", "Edit4", "UMS10000023"},
        {"secret", " fresh", " fresh", "", ""},            // stored as typed
        {" fresh", "again", "again", "", ""},
    };
    // This user's password is remembered on this computer.
    ck::writeRememberedLogin(QStringLiteral("Books"), QStringLiteral("admin"), QStringLiteral("secret"), true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.newPw);
        const QString before = conn().value(QStringLiteral("select S500A_003 from SYS500A where S500A_001=1")).toString();
        const auto problem = ck::changePassword(conn(), 1, QString::fromUtf8(c.oldPw), QString::fromUtf8(c.newPw),
                                                QString::fromUtf8(c.confirm));
        const QString after = conn().value(QStringLiteral("select S500A_003 from SYS500A where S500A_001=1")).toString();
        // An empty textId marks a row that must succeed.
        if (*c.textId) {
            ASSERT_TRUE(problem.has_value());
            EXPECT_EQ(problem->field, QLatin1String(c.field));
            EXPECT_EQ(problem->textId, QLatin1String(c.textId));
            EXPECT_EQ(before, after);
            // Refused rows all come before the first success, so the remembered password is still
            // the original one.
            EXPECT_EQ(ck::readRememberedLogin().password, "secret");
        } else {
            EXPECT_FALSE(problem.has_value());
            // Verifying against the untrimmed text proves that the leading space of " fresh" is
            // part of the password.
            EXPECT_TRUE(ck::PasswordHash::verify(after, QString::fromUtf8(c.newPw)));
            // The old password is not offered at the next login; the choice to remember stays.
            EXPECT_TRUE(ck::readRememberedLogin().password.isEmpty());
            // Emptying the password alone must not switch off the user's wish to have it
            // remembered.
            EXPECT_TRUE(ck::readRememberedLogin().savePassword);
        }
    }
    // Each change is in the user's operation log.
    EXPECT_EQ(conn().value(QStringLiteral("select count(*) from SYS300 where S300_001=1 and S300_002=10")).toInt(), 2);
    // Another user's remembered password is left alone.
    ck::writeRememberedLogin(QStringLiteral("Books"), QStringLiteral("admin"), QStringLiteral("again"), true);
    // User 2 changes a password while the settings hold admin's, so the remembered value must be
    // tied to the user and not cleared by just any change.
    EXPECT_FALSE(ck::changePassword(conn(), 2, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("y")));
    EXPECT_EQ(ck::readRememberedLogin().password, "again");
    // A user that is gone changes nothing.
    EXPECT_EQ(ck::changePassword(conn(), 99, QString(), QStringLiteral("y"), QStringLiteral("y"))->textId, "UMS10000036");
}

// TEST_P bodies run only once the suite is instantiated with parameters, so without this line none
// of the tests above would execute.
VE_INSTANTIATE_DB_TEST(LoginTest);

} // namespace
