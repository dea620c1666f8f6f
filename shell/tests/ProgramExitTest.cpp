// The real programs end when the user exits them: VeERP after the exit
// question, VeTsc after Exit and Yes. Each is started from the program
// folder in a home folder of its own, with a preloaded probe playing the
// user (corekit/testsupport/ExitProbe.cpp), and must end by itself.
#include "corekit/accountset/AccountSetCreator.h"
#include "corekit/accountset/Catalogue.h"
#include "corekit/base/Registry.h"
#include "corekit/base/Secrets.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <string>

using namespace ck;

namespace {

// A program that does not end would be waited for without end.
constexpr int kEndWithinMs = 60 * 1000;

struct Ending
{
    bool ended = false;
    int code = -1;
    QString log;
};

QProcessEnvironment programEnvironment(const QString &home, const QString &config)
{
    const QString tests = QCoreApplication::applicationDirPath();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    // The single-instance sockets live in the temporary folder: one of its
    // own, so a program running on this machine is not asked instead.
    env.insert(QStringLiteral("TMPDIR"), home);
    env.insert(QStringLiteral("LD_PRELOAD"), tests + QStringLiteral("/libVeExitProbe.so"));
    // Under AddressSanitizer the probe is preloaded before its run-time.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("verify_asan_link_order=0"));
    env.remove(QStringLiteral("VEERP_PROBE_STAY"));
    return env;
}

// Starts `program`; with `hostName`, in a namespace of its own where the
// computer is called so (as a container names it anew at every start).
void startProgram(QProcess &p, const QString &program, const QString &home, const QProcessEnvironment &env,
                  const QString &hostName = QString())
{
    p.setWorkingDirectory(home);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") + program;
    if (hostName.isEmpty()) {
        p.setProcessEnvironment(env);
        p.start(path, {});
        return;
    }
    // The probe is preloaded into the program only: in unshare, sh and
    // hostname a sanitizer build's probe would end them at their exit.
    QProcessEnvironment outer = env;
    outer.remove(QStringLiteral("LD_PRELOAD"));
    p.setProcessEnvironment(outer);
    p.start(QStringLiteral("unshare"),
            {QStringLiteral("--uts"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("hostname \"$0\" && LD_PRELOAD=\"$2\" exec \"$1\""), hostName, path,
             env.value(QStringLiteral("LD_PRELOAD"))});
}

// Whether startProgram() can give a program a name of its own.
bool canRenameComputer()
{
    QProcess p;
    p.start(QStringLiteral("unshare"), {QStringLiteral("--uts"), QStringLiteral("hostname"), QStringLiteral("probe")});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

Ending runAndExit(const QString &program, const QString &home, const QString &config)
{
    QProcess p;
    startProgram(p, program, home, programEnvironment(home, config));
    Ending e;
    if (!p.waitForStarted(test::scaledMs(30000))) {
        e.log = p.errorString();
        return e;
    }
    e.ended = p.waitForFinished(test::scaledMs(kEndWithinMs));
    if (!e.ended) {
        p.kill();
        p.waitForFinished(10000);
    }
    e.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.log = QString::fromLocal8Bit(p.readAll());
    return e;
}

// VeERP logged in and left running in its main window, until the test ends it.
class RunningVeErp
{
public:
    RunningVeErp(const QString &home, const QString &config, const QString &hostName = QString())
    {
        QProcessEnvironment env = programEnvironment(home, config);
        env.insert(QStringLiteral("VEERP_PROBE_STAY"), QStringLiteral("1"));
        startProgram(m_p, QStringLiteral("VeERP"), home, env, hostName);
    }
    ~RunningVeErp()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(10000);
        }
    }
    // Waits until the main window shows (the login was accepted).
    bool waitForMainWindow()
    {
        QDeadlineTimer deadline(test::scaledMs(kEndWithinMs));
        while (!m_log.contains(QStringLiteral("exit probe: main window")) && !deadline.hasExpired()
               && m_p.state() != QProcess::NotRunning) {
            m_p.waitForReadyRead(200);
            m_log += QString::fromLocal8Bit(m_p.readAll());
        }
        return m_log.contains(QStringLiteral("exit probe: main window"));
    }
    // Sends `sig` and waits for the end; false when it did not end.
    bool end(int sig)
    {
        ::kill(pid_t(m_p.processId()), sig);
        const bool ended = m_p.waitForFinished(test::scaledMs(30000));
        m_log += QString::fromLocal8Bit(m_p.readAll());
        return ended;
    }
    const QString &log() const { return m_log; }

private:
    QProcess m_p;
    QString m_log;
};

class ProgramExitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setConfigFolder(m_config.path() + QStringLiteral("/VeERP5"));
        openCatalogue(m_catalogue, m_home.path());
    }
    void TearDown() override
    {
        m_catalogue.close();
        setConfigFolder(QString());
    }

    // Creates the account set "Demo" (its admin "admin") on `kind`, with the
    // task module installed, and lets the login dialog remember this set,
    // this user and the password, as after a login with "save password".
    void createDemo(DbKind kind = DbKind::Embedded)
    {
        NewAccountSet in;
        in.name = QStringLiteral("Demo");
        in.company = QStringLiteral("Demo Ltd");
        in.date = QDate(2024, 3, 1);
        in.kind = kind;
        if (kind == DbKind::Server) {
            const test::PostgresServer server = test::postgresServer();
            in.host = server.host;
            in.user = server.user;
            in.password = server.password;
            in.databaseName = QStringLiteral("veerp_px_%1").arg(QCoreApplication::applicationPid());
        }
        in.adminName = QStringLiteral("admin");
        in.adminPassword = QStringLiteral("pw 1");
        in.currencyCode = QStringLiteral("CNY");
        in.currencyName = QStringLiteral("Yuan");
        in.currencySymbol = QStringLiteral("Y");
        m_made = CreateAccountSet(m_catalogue, m_home.path(), in);
        // The task module is installed, so its packages load at the start.
        m_catalogue.exec(QStringLiteral("update VeSystem set FInstall=-1 where FCode='TAS'"));
        Registry::writeString(QStringLiteral("CompanyName"), in.name);
        Registry::writeString(QStringLiteral("UserName"), in.adminName);
        Registry::writeString(QStringLiteral("SavePassWord"), QStringLiteral("1"));
        Registry::writeString(QStringLiteral("PassWord"), Secrets::encrypt(in.adminPassword));
        Registry::writeString(QStringLiteral("LanguageID"), QStringLiteral("1033"));
        m_catalogue.close();
    }
    // Opens `db` on the account set createDemo() made.
    void openDemo(Connection &db)
    {
        if (!m_catalogue.isOpen())
            openCatalogue(m_catalogue, m_home.path());
        const std::optional<AccountSetEntry> entry = findAccountSet(m_catalogue, m_made.number);
        ASSERT_TRUE(entry);
        connectAccountSet(db, *entry, m_home.path());
    }
    void dropDemo()
    {
        if (m_made.number == 0)
            return;
        if (!m_catalogue.isOpen())
            openCatalogue(m_catalogue, m_home.path());
        DeleteAccountSet(m_catalogue, m_home.path(), m_made.number, true);
    }

    QTemporaryDir m_config;
    test::TempHome m_home;
    Connection m_catalogue;
    CreatedAccountSet m_made;
};

} // namespace

TEST_F(ProgramExitTest, VeErpEndsAfterTheExitQuestion)
{
    createDemo();

    const Ending e = runAndExit(QStringLiteral("VeERP"), m_home.path(), m_config.path());
    EXPECT_TRUE(e.ended) << "VeERP still runs after the exit\n" << qPrintable(e.log);
    EXPECT_EQ(e.code, 0) << qPrintable(e.log);
    EXPECT_TRUE(e.log.contains(QStringLiteral("exit probe: exit"))) << qPrintable(e.log);

    // The session was closed on the way out.
    Connection db;
    openDemo(db);
    EXPECT_EQ(db.value(QStringLiteral("select count(*) from SYS500E")).toInt(), 0);
    EXPECT_EQ(Registry::readString(QStringLiteral("LoginOut")), QStringLiteral("Y"));
}

TEST_F(ProgramExitTest, VeTscEndsAfterExitAndYes)
{
    m_catalogue.close();
    const Ending e = runAndExit(QStringLiteral("VeTsc"), m_home.path(), m_config.path());
    EXPECT_TRUE(e.ended) << "VeTsc still runs after Exit and Yes\n" << qPrintable(e.log);
    EXPECT_EQ(e.code, 0) << qPrintable(e.log);
    EXPECT_TRUE(e.log.contains(QStringLiteral("exit probe: exit"))) << qPrintable(e.log);
}

// A program that did not end through its way out (killed, crashed) leaves
// its session row behind; the next start on this computer logs the same
// user in all the same. A plain `kill` ends it through its way out.
class ProgramSessionTest : public ProgramExitTest, public ::testing::WithParamInterface<DbKind>
{
protected:
    void SetUp() override
    {
        if (GetParam() == DbKind::Server && !test::postgresAvailable())
            GTEST_SKIP() << "VEERP_TEST_PG is not set";
        ProgramExitTest::SetUp();
        createDemo(GetParam());
    }
    void TearDown() override
    {
        if (m_made.number != 0)
            dropDemo();
        ProgramExitTest::TearDown();
    }
    int sessionRows()
    {
        Connection db;
        openDemo(db);
        return db.value(QStringLiteral("select count(*) from SYS500E")).toInt();
    }
};

TEST_P(ProgramSessionTest, KilledProgramsUserLogsInAgainOnThisComputer)
{
    struct Case
    {
        int signal;
        bool logsOut;        // ends through its way out
        const char *host;    // the computer's name in the killed run; none: as now
    };
    const bool renaming = canRenameComputer();
    for (const Case c : {Case{SIGKILL, false, nullptr}, Case{SIGTERM, true, nullptr},
                         Case{SIGKILL, false, "veerp-gone-run"}}) {
        SCOPED_TRACE(std::to_string(c.signal) + (c.host ? " on " + std::string(c.host) : std::string()));
        if (c.host && !renaming) {
            std::cout << "no own name for a run here (unshare --uts): skipped\n";
            continue;
        }
        {
            RunningVeErp first(m_home.path(), m_config.path(), QString::fromLatin1(c.host));
            ASSERT_TRUE(first.waitForMainWindow()) << qPrintable(first.log());
            EXPECT_EQ(sessionRows(), 1);
            if (c.host) {
                Connection db;
                openDemo(db);
                EXPECT_EQ(db.value(QStringLiteral("select S500E_005 from SYS500E")).toString(), QLatin1String(c.host));
            }
            ASSERT_TRUE(first.end(c.signal)) << qPrintable(first.log());
            EXPECT_EQ(sessionRows(), c.logsOut ? 0 : 1) << qPrintable(first.log());
            EXPECT_EQ(Registry::readString(QStringLiteral("LoginOut")), QLatin1String(c.logsOut ? "Y" : "N"));
        }
        // A new process on the same computer, home and settings.
        const Ending e = runAndExit(QStringLiteral("VeERP"), m_home.path(), m_config.path());
        EXPECT_TRUE(e.ended) << qPrintable(e.log);
        EXPECT_TRUE(e.log.contains(QStringLiteral("exit probe: main window"))) << qPrintable(e.log);
        EXPECT_FALSE(e.log.contains(QStringLiteral("login cancelled"))) << qPrintable(e.log);
        EXPECT_EQ(sessionRows(), 0);
    }
}

TEST_P(ProgramSessionTest, ALiveSessionOnAnotherComputerIsRefused)
{
    {
        Connection db;
        openDemo(db);
        const int admin = db.value(QStringLiteral("select S500A_001 from SYS500A where S500A_002='admin'")).toInt();
        db.exec(QStringLiteral("insert into SYS500E (S500E_001,S500E_002,S500E_003,S500E_004,S500E_005,S500E_006) "
                               "values (?,now(),now(),'10.9.9.9','other-pc',0)"),
                {admin});
    }
    // Even after an unclean end here: only this computer's row is stale.
    Registry::writeString(QStringLiteral("LoginOut"), QStringLiteral("N"));
    const Ending e = runAndExit(QStringLiteral("VeERP"), m_home.path(), m_config.path());
    EXPECT_TRUE(e.ended) << qPrintable(e.log);
    EXPECT_TRUE(e.log.contains(QStringLiteral("logged in on another computer"))) << qPrintable(e.log);
    EXPECT_TRUE(e.log.contains(QStringLiteral("login cancelled"))) << qPrintable(e.log);
    EXPECT_FALSE(e.log.contains(QStringLiteral("exit probe: main window"))) << qPrintable(e.log);
    Connection db;
    openDemo(db);
    EXPECT_EQ(db.column(QStringLiteral("select S500E_005 from SYS500E")), QVariantList{QStringLiteral("other-pc")});
}

INSTANTIATE_TEST_SUITE_P(Engines, ProgramSessionTest, ::testing::Values(DbKind::Embedded, DbKind::Server),
                         test::engineParamName);
