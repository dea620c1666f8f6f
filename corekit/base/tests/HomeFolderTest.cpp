// The home folder of both programs and the names they derive from it.
#include "corekit/base/HomeFolder.h"
#include "corekit/base/IniFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets VEERP_HOME for the scope and puts the current folder back afterwards.
struct HomeVariable
{
    // The current folder is noted at construction, before enterHomeFolder() can change it for the
    // whole process.
    explicit HomeVariable(const QString &value) : previous(QDir::currentPath())
    {
        qputenv("VEERP_HOME", value.toUtf8());
    }
    ~HomeVariable()
    {
        // A test declares its QTemporaryDir before this object, so the process has left the
        // temporary folder by the time that folder is removed.
        qunsetenv("VEERP_HOME");
        QDir::setCurrent(previous);
    }
    QString previous;
};

TEST(HomeFolder, TheVariableNamesTheFolderElseTheCurrentOne)
{
    QTemporaryDir root;
    // Neither nested nor nested/home exists yet, so the call has to make both levels.
    const QString wanted = root.filePath(QStringLiteral("nested/home"));
    {
        HomeVariable env(wanted);
        QString error;
        const QString home = ck::enterHomeFolder(&error);
        // The temporary path may contain links, hence the comparison with the canonical path,
        // which Qt can give only once the folder exists.
        EXPECT_EQ(home, QDir(wanted).canonicalPath());
        EXPECT_EQ(QDir::currentPath(), home);   // relative paths resolve there
        EXPECT_TRUE(error.isEmpty());
    }
    {
        // A folder that cannot be made: said, nothing entered.
        QFile blocker(root.filePath(QStringLiteral("file")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A plain file stands where the parent folder would have to be, so making file/home fails
        // for any user.
        HomeVariable env(root.filePath(QStringLiteral("file/home")));
        QString error;
        EXPECT_TRUE(ck::enterHomeFolder(&error).isEmpty());
        EXPECT_EQ(error, root.filePath(QStringLiteral("file/home")));
        EXPECT_EQ(QDir::currentPath(), env.previous);
    }
    qunsetenv("VEERP_HOME");
    // With the variable unset the folder stays as it is, and the error pointer may be left out.
    EXPECT_EQ(ck::enterHomeFolder(), QDir::currentPath());
}

TEST(HomeFolder, SocketsOfOneFolderMeetOthersDoNot)
{
    QTemporaryDir a, b;
    // The key has to follow the folder and not its spelling: the added /./ leads to the same
    // place.
    const QString spelledOtherwise = a.path() + QStringLiteral("/./");
    EXPECT_EQ(ck::homeFolderKey(a.path()), ck::homeFolderKey(spelledOtherwise));
    EXPECT_NE(ck::homeFolderKey(a.path()), ck::homeFolderKey(b.path()));
    EXPECT_NE(ck::controllerChannelName(a.path()), ck::controllerChannelName(b.path()));
}

TEST(HomeFolder, SessionOnlineLimitFromTheControllersSettings)
{
    QTemporaryDir home;
    EXPECT_EQ(ck::sessionOnlineSeconds(home.path()), ck::kDefaultOnlineSeconds);   // no file
    ck::IniFile ini(QDir(home.path()).filePath(ck::controllerIniName()));
    // Zero and text that is no number both give 180 seconds, so a limit of zero never comes out of
    // these settings.
    for (const auto &[text, seconds] : {std::pair{"45", 45}, std::pair{"0", 180}, std::pair{"x", 180}}) {
        ini.writeString(QStringLiteral("ALTER"), QStringLiteral("ONLINE"), QLatin1String(text));
        EXPECT_EQ(ck::sessionOnlineSeconds(home.path()), seconds) << text;
    }
    // Settings files are the user's alone.
    EXPECT_EQ(QFile::permissions(ini.fileName()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

} // namespace
