// Scratch databases for tests, on both engines.
//
//   ck::test::TestDb db(ck::DbKind::Embedded);   // fresh SQLite file in a temp folder
//   ck::test::TestDb db(ck::DbKind::Server);     // fresh PostgreSQL database
//   db.conn().exec("create table T (A int)");
//
// PostgreSQL settings come from the environment variable VEERP_TEST_PG
// ("host=127.0.0.1 port=55432 user=veerp password=veerp", what
// scripts/pg-test-cluster.sh start prints). Each TestDb creates a database
// named veerp_t_<pid>_<n>_<random>, installs the SQL functions and drops it
// (WITH FORCE) when destroyed.
//
// Tests that should run on both engines derive from ck::test::DbTest and
// instantiate with VE_INSTANTIATE_DB_TEST(SuiteName):
//
//   class MyTest : public ck::test::DbTest {};
//   TEST_P(MyTest, Works) { conn().exec(...); Commfun::GetValue(...); }
//   VE_INSTANTIATE_DB_TEST(MyTest);
//
// DbTest creates the data module ck::TSYSDM and opens its ADOC on the fresh
// database, so the Commfun routines without a connection argument work;
// conn() is that ADOC. The PostgreSQL instance skips (GTEST_SKIP) when
// VEERP_TEST_PG is unset. The session (ck::session()) is that of a
// logged-in super user 1 on the database (LoggedInSession); logInAs()
// switches to another user. AccountSetTest is a DbTest on the standard
// account set, every table with its default rows:
//
//   class MyTest : public ck::test::AccountSetTest {};
//   TEST_P(MyTest, Works) { logInAs(addUser(conn(), "clerk")); ... }
//   VE_INSTANTIATE_DB_TEST(MyTest);
//
// Some tables of it alone: createStandardAccountSet(conn(), {"HRM100", ...}).
//
// TempHome gives a temporary home folder: it becomes the current directory
// and ck::session().ASystemPath (with '/') until it is destroyed.
#pragma once

#include "corekit/base/Connection.h"
#include "corekit/base/DbTypes.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace ck {
class DataSet;
class TSYSDM;
}

namespace ck::test {

// The PostgreSQL settings from VEERP_TEST_PG; empty when unset.
QString postgresSettings();
// Those settings as Connection::open takes them: host ("host:port"), user,
// password.
struct PostgresServer
{
    QString host, user, password;
};
PostgresServer postgresServer();
bool postgresAvailable();
// "SQLite" / "PostgreSQL", for test names.
QString engineName(DbKind kind);

// A time a test waits or allows, in milliseconds, stretched by
// VEERP_TEST_SLOWDOWN (a whole factor, 1 when unset): the sanitizer run sets
// it, since its builds run several times slower.
int scaledMs(int ms);
// False in the sanitizer build: its instrumented code says nothing about
// speed, so bounds on how long work takes are not checked there.
bool measuresSpeed();

// While one lives, the sanitizer build does not report what is allocated as
// leaked. For a test that throws through Qt's own frames on purpose: Qt
// runs no destructors on the way, and the events it was delivering stay.
class UnwindLeaksIgnored
{
public:
    UnwindLeaksIgnored();
    ~UnwindLeaksIgnored();
    UnwindLeaksIgnored(const UnwindLeaksIgnored &) = delete;
    UnwindLeaksIgnored &operator=(const UnwindLeaksIgnored &) = delete;
};

class TestDb
{
public:
    // Creates the database and opens `target` (or a connection of its own)
    // on it. Throws DbError when it cannot (PostgreSQL unset included).
    explicit TestDb(DbKind kind, Connection *target = nullptr);
    ~TestDb();
    TestDb(const TestDb &) = delete;
    TestDb &operator=(const TestDb &) = delete;

    DbKind kind() const { return m_kind; }
    Connection &conn() { return *m_conn; }
    // What Connection::open takes: host ("host:port"; empty for SQLite),
    // database (file path or database name), user, password.
    QString host() const { return m_host; }
    QString database() const { return m_database; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    // Opens `other` on the same database (a second session).
    void openAnother(Connection &other) const;

private:
    DbKind m_kind;
    QString m_host, m_database, m_user, m_password;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Connection> m_own;
    Connection *m_conn = nullptr;
};

// Who is logged in: a user id of SYS500A, the name, a super user or not.
struct TestUser
{
    int id = 1;
    QString name = QStringLiteral("admin");
    bool super = true;
};

// The session of a logged-in user: who in which account set (company,
// engine, database), as the login sets them. The user and the account set
// leave the session when the object goes.
class LoggedInSession
{
public:
    explicit LoggedInSession(const TestDb &db, const TestUser &user = TestUser(), const QString &company = QString());
    ~LoggedInSession();
    LoggedInSession(const LoggedInSession &) = delete;
    LoggedInSession &operator=(const LoggedInSession &) = delete;

    // Another user of the account set is logged in: rights and data scopes
    // are that user's.
    void logInAs(const TestUser &user);
};

// Adds a user (SYS500A; active, no password) to an account set and returns
// the user's id.
int addUser(Connection &accountSet, const QString &name, bool super = false);

class DbTest : public ::testing::TestWithParam<DbKind>
{
public:
    DbTest();
    ~DbTest() override;

protected:
    void SetUp() override;
    void TearDown() override;

    DbKind kind() const { return GetParam(); }
    bool isSqlite() const { return GetParam() == DbKind::Embedded; }
    Connection &conn();
    TestDb &db() { return *m_db; }
    // The user `userId` (a super user or not) logs in instead, under the
    // name SYS500A gives where the database has that table.
    void logInAs(int userId, bool super = false);

private:
    std::unique_ptr<TSYSDM> m_sysdm;
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<LoggedInSession> m_login;
};

// A DbTest on the standard account set (createStandardAccountSet).
class AccountSetTest : public DbTest
{
protected:
    void SetUp() override;
};

// Name generator for INSTANTIATE_TEST_SUITE_P.
std::string engineParamName(const ::testing::TestParamInfo<DbKind> &info);

// Creates the tables of the standard account set with their default rows,
// as a new account set has them: every table, or only `tables` (a test that
// needs a few).
void createStandardAccountSet(Connection &db, const QStringList &tables = {});

class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;
    // The folder, with a trailing '/'.
    QString path() const;
    // path() + relative
    QString file(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QString m_previousCwd;
    QString m_previousSystemPath;
};

// The program's own texts (Languages.dat built beside the test programs) in
// one language for the scope; no texts are loaded afterwards, as in other
// tests.
class RealTexts
{
public:
    explicit RealTexts(int languageId);
    ~RealTexts();
    RealTexts(const RealTexts &) = delete;
    RealTexts &operator=(const RealTexts &) = delete;
    bool isLoaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};

// Makes a folder read-only (no file can be created in it) for the scope, as
// a home folder on a read-only share is. The tests run as root in CI, and
// root writes anywhere: for the scope this thread then gives up the
// capabilities that override file permissions, so the folder's mode holds.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    QString m_folder;
    bool m_capabilitiesDropped = false;
    quint32 m_effective[2] = {0, 0};
};

// The values of one field in every record of a data set, as text.
QStringList columnValues(const DataSet &ds, const QString &field);

} // namespace ck::test

#define VE_INSTANTIATE_DB_TEST(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                       \
                             ::testing::Values(ck::DbKind::Embedded, ck::DbKind::Server),          \
                             ck::test::engineParamName)
