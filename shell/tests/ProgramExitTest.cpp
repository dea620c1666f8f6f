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
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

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

Ending runAndExit(const QString &program, const QString &home, const QString &config)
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
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tests + QStringLiteral("/../bin/") + program, {});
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

    QTemporaryDir m_config;
    test::TempHome m_home;
    Connection m_catalogue;
};

} // namespace

TEST_F(ProgramExitTest, VeErpEndsAfterTheExitQuestion)
{
    NewAccountSet in;
    in.name = QStringLiteral("Demo");
    in.company = QStringLiteral("Demo Ltd");
    in.date = QDate(2024, 3, 1);
    in.adminName = QStringLiteral("admin");
    in.adminPassword = QStringLiteral("pw 1");
    in.currencyCode = QStringLiteral("CNY");
    in.currencyName = QStringLiteral("Yuan");
    in.currencySymbol = QStringLiteral("Y");
    const CreatedAccountSet made = CreateAccountSet(m_catalogue, m_home.path(), in);
    // The task module is installed, so its packages load at the start.
    m_catalogue.exec(QStringLiteral("update VeSystem set FInstall=-1 where FCode='TAS'"));
    // What the login dialog remembers: this set, this user, the password.
    Registry::writeString(QStringLiteral("CompanyName"), in.name);
    Registry::writeString(QStringLiteral("UserName"), in.adminName);
    Registry::writeString(QStringLiteral("SavePassWord"), QStringLiteral("1"));
    Registry::writeString(QStringLiteral("PassWord"), Secrets::encrypt(in.adminPassword));
    m_catalogue.close();

    const Ending e = runAndExit(QStringLiteral("VeERP"), m_home.path(), m_config.path());
    EXPECT_TRUE(e.ended) << "VeERP still runs after the exit\n" << qPrintable(e.log);
    EXPECT_EQ(e.code, 0) << qPrintable(e.log);
    EXPECT_TRUE(e.log.contains(QStringLiteral("exit probe: exit"))) << qPrintable(e.log);

    // The session was closed on the way out.
    Connection db;
    openCatalogue(m_catalogue, m_home.path());
    const std::optional<AccountSetEntry> entry = findAccountSet(m_catalogue, made.number);
    ASSERT_TRUE(entry);
    connectAccountSet(db, *entry, m_home.path());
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
