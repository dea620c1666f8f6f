/*
 * Stores named settings in an ini file and reads them back, through the Commfun calls with a type
 * argument and through ck::Registry directly. Both reach the same values, and which file they use
 * follows from the config folder, a setting shared by the whole process. A test therefore sets
 * that folder before its first read or write and clears it when done. The startup language is kept
 * among the same values.
 */
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test here works in a folder of its own, never in the user's.
class RegistryTest : public ::testing::Test
{
protected:
    // The folder must be switched before a test touches a value. The assertion comes first, so a
    // failed temporary folder ends the test before any path is built from it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ck::setConfigFolder(m_dir.filePath(QStringLiteral("config")));
    }
    // Runs before m_dir is destroyed, so the process is not left pointing at a deleted folder.
    void TearDown() override { ck::setConfigFolder({}); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(RegistryTest, ReadsAndWritesTextAndIntegerValues)
{
    using namespace Commfun;
    // Nothing has been written yet, so both reads give back the default passed in.
    EXPECT_EQ(ReadReg(QStringLiteral("UserName"), QStringLiteral("none"), RegText).toString(), QStringLiteral("none"));
    EXPECT_EQ(ReadReg(QStringLiteral("ListViewStyle"), 3, RegInteger).toInt(), 3);

    ASSERT_TRUE(WriteReg(QStringLiteral("UserName"), QStringLiteral("王小明, admin"), RegText));
    ASSERT_TRUE(WriteReg(QStringLiteral("LoginOut"), QStringLiteral("N"), RegText));
    ASSERT_TRUE(WriteReg(QStringLiteral("ListViewStyle"), 2, RegInteger));
    // Text is taken as an integer if it is one once the blanks around it are dropped: " 120 " is
    // read back as 120. "wide" is refused below.
    ASSERT_TRUE(WriteReg(QStringLiteral("ListViewColumns0"), QStringLiteral(" 120 "), RegInteger));
    EXPECT_FALSE(WriteReg(QStringLiteral("ListViewColumns1"), QStringLiteral("wide"), RegInteger));
    ASSERT_TRUE(WriteReg(QStringLiteral("PassWord"), QString(), RegText));

    EXPECT_EQ(ReadReg(QStringLiteral("UserName"), QString(), RegText).toString(), QStringLiteral("王小明, admin"));
    EXPECT_EQ(ReadReg(QStringLiteral("ListViewStyle"), 0, RegInteger).toInt(), 2);
    EXPECT_EQ(ReadReg(QStringLiteral("ListViewColumns0"), 0, RegInteger).toInt(), 120);
    // The refused write left no entry behind, not even an empty one.
    EXPECT_FALSE(ck::Registry::contains(QStringLiteral("ListViewColumns1")));
    // An empty value is stored, not missing.
    EXPECT_TRUE(ck::Registry::contains(QStringLiteral("PassWord")));
    // The default differs from the stored value on purpose: getting "dflt" here would mean that
    // empty was taken for missing.
    EXPECT_EQ(ReadReg(QStringLiteral("PassWord"), QStringLiteral("dflt"), RegText).toString(), QString());
    // An integer reads as text, a text that is no number reads as the default.
    EXPECT_EQ(ReadReg(QStringLiteral("ListViewStyle"), QString(), RegText).toString(), QStringLiteral("2"));
    EXPECT_EQ(ReadReg(QStringLiteral("LoginOut"), 7, RegInteger).toInt(), 7);

    // Both programs share one file in the config folder.
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("config/VeERP5.ini"))));
    EXPECT_EQ(ck::settingsFilePath(), m_dir.filePath(QStringLiteral("config/VeERP5.ini")));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirSpelling)
{
    ASSERT_TRUE(ck::Registry::writeInteger(QStringLiteral("LanguageID"), 1028));
    EXPECT_EQ(ck::Registry::readInteger(QStringLiteral("languageid")), 1028);
    // Writing under another spelling changes the existing entry instead of adding a second one, so
    // names() still lists one name, spelled as it was first written.
    ASSERT_TRUE(ck::Registry::writeInteger(QStringLiteral("LANGUAGEID"), 1033));
    EXPECT_EQ(ck::Registry::names(), QStringList {QStringLiteral("LanguageID")});
    EXPECT_EQ(ck::Registry::readInteger(QStringLiteral("LanguageID")), 1033);

    ASSERT_TRUE(ck::Registry::writeString(QStringLiteral("Grids/TTas510_01Form/Columns"), QStringLiteral("1,2")));
    EXPECT_EQ(ck::Registry::readString(QStringLiteral("grids/ttas510_01form/columns")), QStringLiteral("1,2"));
    // Names inside a group come back without the group's path.
    EXPECT_EQ(ck::Registry::names(QStringLiteral("GRIDS/TTAS510_01FORM")), QStringList {QStringLiteral("Columns")});
    ASSERT_TRUE(ck::Registry::remove(QStringLiteral("grids/ttas510_01form/COLUMNS")));
    EXPECT_FALSE(ck::Registry::contains(QStringLiteral("Grids/TTas510_01Form/Columns")));
}

TEST_F(RegistryTest, StartupLanguageIsWrittenOnceFromTheSystemDefault)
{
    EXPECT_FALSE(ck::Registry::contains(QStringLiteral("LanguageID")));
    EXPECT_EQ(ck::startupLanguageId(), ck::defaultLanguageId());
    EXPECT_EQ(ck::Registry::readInteger(QStringLiteral("LanguageID")), ck::defaultLanguageId());

    // A stored choice is kept, whatever the system language.
    ASSERT_TRUE(ck::Registry::writeInteger(QStringLiteral("LanguageID"), 9999));
    // The stored number is returned as it is, even though it is not the default.
    EXPECT_EQ(ck::startupLanguageId(), 9999);
}

// Uses no fixture, because the folder must come from the environment here; the test therefore
// restores both the variable and the folder itself.
TEST(RegistryFolder, FollowsXdgConfigHomeUnlessOverridden)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Kept apart from the value so that a variable that was set but empty is put back as empty,
    // while one that was not set is removed again.
    const bool had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    ck::setConfigFolder({});
    EXPECT_EQ(ck::configFolder(), dir.filePath(QStringLiteral("VeERP5")));
    EXPECT_TRUE(ck::Registry::writeString(QStringLiteral("WorkBench"), QStringLiteral("TASW00")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("VeERP5/VeERP5.ini"))));

    // The trailing slash is dropped from the folder, as the next check shows.
    ck::setConfigFolder(dir.filePath(QStringLiteral("other/")));
    EXPECT_EQ(ck::configFolder(), dir.filePath(QStringLiteral("other")));
    // Changing the folder changes the file at once: the value written under the first folder is
    // not seen in this one.
    EXPECT_FALSE(ck::Registry::contains(QStringLiteral("WorkBench")));
    ck::setConfigFolder({});
    if (had)
        qputenv("XDG_CONFIG_HOME", saved);
    else
        qunsetenv("XDG_CONFIG_HOME");
}
