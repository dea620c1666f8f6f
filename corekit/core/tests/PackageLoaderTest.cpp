/*
 * Loads real package libraries and checks that their forms and services appear with them and
 * vanish with them. The fixture points the loader at the test packages, empties the session's
 * handle list and records messages; its TearDown unloads again, since the registry, session and
 * loader are shared by the process. The tests go from a plain load and unload through refused
 * files and dependencies to the harder lifetimes: widgets still alive at unload, a library that
 * stays in memory, and a service hidden by a later one.
 */
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Services.h"
#include "corekit/core/Session.h"
#include "testpackage/VeTestForms.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QWidget>

#include <dlfcn.h>
#include <memory>

namespace {

// The test packages are built into tests/packages beside this executable.
class PackageLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/packages");
        // Ends the test at once when the test packages have not been built, instead of failing in
        // each later check.
        ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/VeTest.vep"))) << qPrintable(folder);
        ck::PackageLoader::setProgramFolder(folder);
        // The tests compare the whole list, so handles left by earlier code would upset them.
        ck::session().APackageHandle.clear();
    }
    void TearDown() override
    {
        // Also runs after a failed ASSERT. It unloads through Commfun and then through the loader
        // itself, because the tests use both ways to load.
        Commfun::UnloadAllPacks();
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
    }

    static bool registered(const char *name) { return ck::FormRegistry::instance().contains(QString::fromLatin1(name)); }

    QString folder;
    // A member, so it is installed before SetUp and stays until after TearDown; messages raised
    // while unloading are caught too.
    ck::ScriptedMessages msgs;
};

TEST_F(PackageLoaderTest, LoadRegistersAndUnloadRemoves)
{
    // Makes sure that what is found after loading came from this load.
    ASSERT_FALSE(registered("TVet100_01Form"));
    ASSERT_EQ(ck::service<VetGreeting>(), nullptr);
    const int handle = Commfun::LoadPack(QStringLiteral("VeTest.vep"));
    ASSERT_GT(handle, 0);
    // The package's service, called through its interface alone.
    ASSERT_NE(ck::service<VetGreeting>(), nullptr);
    EXPECT_EQ(ck::service<VetGreeting>()->greet(QStringLiteral("Li")), QStringLiteral("Hello, Li"));
    EXPECT_TRUE(msgs.messages().isEmpty());
    EXPECT_EQ(ck::session().APackageHandle, QStringList{QString::number(handle)});
    EXPECT_TRUE(registered("tvet100_01form"));
    EXPECT_TRUE(registered("TVET200_01FORM"));

    std::unique_ptr<QWidget> form(ck::FormRegistry::instance().create(QStringLiteral("tVET200_01form"), nullptr));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), QStringLiteral("Vet200_01Form"));
    // Must be freed before the unload, which deletes widgets of the package's classes itself; the
    // pointer would then delete the form a second time.
    form.reset();

    // Loading it again gives the same handle and no second entry.
    EXPECT_EQ(Commfun::LoadPack(QStringLiteral("VeTest.vep")), handle);
    EXPECT_EQ(ck::session().APackageHandle.size(), 1);

    EXPECT_TRUE(Commfun::UnloadPack(handle));
    EXPECT_FALSE(registered("TVet100_01Form"));
    EXPECT_FALSE(registered("TVet200_01Form"));
    EXPECT_EQ(ck::service<VetGreeting>(), nullptr);
    EXPECT_TRUE(ck::session().APackageHandle.isEmpty());
    // A handle is spent after its unload.
    EXPECT_FALSE(Commfun::UnloadPack(handle));
}

TEST_F(PackageLoaderTest, FilesThatAreNoPackageLoadNothing)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString textFile = tmp.filePath(QStringLiteral("x.vep"));
    {
        // The inner scope closes the file, so its text is on disk before the loader reads it.
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a library\n");
    }
    // Compared at the end to show that a refused library leaves no form behind.
    const QStringList before = ck::FormRegistry::instance().names();

    struct Case
    {
        QString file;
        const char *textId;
    };
    // One text id for each stage of refusal: no such file (an empty name counts as that), a file
    // that is no library, and a library that loads but has no package marker.
    const Case cases[] = {
        {QStringLiteral("Missing.vep"), "CKC10001001"},
        {QString(), "CKC10001001"},
        {textFile, "CKC10001002"},
        {QStringLiteral("VeTestNoMarker.vep"), "CKC10001003"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textId);
        // Each case is checked against its own single message.
        msgs.clear();
        EXPECT_EQ(Commfun::LoadPack(c.file), 0);
        EXPECT_EQ(msgs.ids(), QStringList{QString::fromLatin1(c.textId)});
        ASSERT_EQ(msgs.messages().size(), 1);
        EXPECT_TRUE(msgs.messages()[0].text.contains(c.file));
    }
    EXPECT_TRUE(ck::session().APackageHandle.isEmpty());
    EXPECT_TRUE(ck::PackageLoader::loaded().isEmpty());
    // The marker-less library registered a form while it was loaded; that
    // registration is gone with it.
    EXPECT_FALSE(registered("TVet900_01Form"));
    EXPECT_EQ(ck::FormRegistry::instance().names(), before);
}

// A package file cut short (an interrupted copy) is refused before the
// dynamic linker maps it, and so is a package that needs it; the process
// goes on, the other packages load and the failures are named once.
TEST_F(PackageLoaderTest, DamagedPackagesAreRefusedAndTheOthersLoad)
{
    // Uses real packages from the sibling bin folder, so those must be built as well. QrTAS.vep
    // needs VeTAS.vep.
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ck::PackageLoader::setProgramFolder(tmp.path());
    QByteArray whole;
    {
        QFile f(bin + QStringLiteral("VeTAS.vep"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
        whole = f.readAll();
    }
    // This copy is whole; what makes it fail below is the damaged file it depends on.
    ASSERT_TRUE(QFile::copy(bin + QStringLiteral("QrTAS.vep"), tmp.filePath(QStringLiteral("QrTAS.vep"))));
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/VeTest.vep"), tmp.filePath(QStringLiteral("VeTest.vep"))));

    // Inside the header, inside the mapped segments, and short of the last
    // byte (the section table at the end).
    const qsizetype cuts[] = {40, 16384, whole.size() / 2, whole.size() - 1};
    for (const qsizetype cut : cuts) {
        SCOPED_TRACE(cut);
        {
            QFile f(tmp.filePath(QStringLiteral("VeTAS.vep")));
            // Each round writes the same file again, and closing it at the end of the block puts
            // the bytes on disk before the load.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(whole.left(cut));
        }
        for (const char *file : {"VeTAS.vep", "QrTAS.vep"}) {
            SCOPED_TRACE(file);
            ck::PackageError error = ck::PackageError::None;
            QString detail;
            EXPECT_EQ(ck::PackageLoader::load(QString::fromLatin1(file), &error, &detail), 0);
            EXPECT_EQ(error, ck::PackageError::Damaged);
            // For QrTAS.vep too, the detail starts with the file that is really damaged, not with
            // the one asked for.
            EXPECT_TRUE(detail.startsWith(QStringLiteral("VeTAS.vep: "))) << qPrintable(detail);
        }
    }

    // The good package stands last, so the list must go on after two failures. The failed names
    // come back in the order given, and both are reported in a single message.
    const QStringList failed =
        Commfun::LoadPacks({QStringLiteral("VeTAS.vep"), QStringLiteral("QrTAS.vep"), QStringLiteral("VeTest.vep")});
    EXPECT_EQ(failed, (QStringList{QStringLiteral("VeTAS.vep"), QStringLiteral("QrTAS.vep")}));
    EXPECT_EQ(msgs.ids(), QStringList{QStringLiteral("CKC10001005")});
    ASSERT_EQ(msgs.messages().size(), 1);
    EXPECT_TRUE(msgs.messages()[0].text.contains(QStringLiteral("QrTAS.vep: ")));
    EXPECT_TRUE(registered("TVet100_01Form"));
    EXPECT_EQ(ck::PackageLoader::loaded().size(), 1);
}

TEST_F(PackageLoaderTest, DependentPackageFindsItsDependency)
{
    // Loaded before VeTest.vep has been asked for, so the needed library must be found without an
    // earlier LoadPack.
    const int dep = Commfun::LoadPack(QStringLiteral("VeTestDep.vep"));
    ASSERT_GT(dep, 0) << qPrintable(msgs.lastId());
    EXPECT_TRUE(registered("TVet300_01Form"));
    std::unique_ptr<QWidget> form(ck::FormRegistry::instance().create(QStringLiteral("TVet300_01Form"), nullptr));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), QStringLiteral("Vet300_01Form"));
    form.reset();

    // The dependency still gets a handle of its own when loaded by name, and the session lists
    // handles in the order of loading.
    const int base = Commfun::LoadPack(QStringLiteral("VeTest.vep"));
    ASSERT_GT(base, 0);
    EXPECT_EQ(ck::session().APackageHandle, (QStringList{QString::number(dep), QString::number(base)}));

    // Both go in one call, though one package needs the other.
    Commfun::UnloadAllPacks();
    EXPECT_FALSE(registered("TVet300_01Form"));
    EXPECT_FALSE(registered("TVet100_01Form"));
    EXPECT_TRUE(ck::session().APackageHandle.isEmpty());
    EXPECT_TRUE(ck::PackageLoader::loaded().isEmpty());
}

// Widgets of a package's classes must not outlive its code.
TEST_F(PackageLoaderTest, UnloadFreesTheWidgetsOfThePackage)
{
    const int handle = Commfun::LoadPack(QStringLiteral("VeTest.vep"));
    ASSERT_GT(handle, 0);
    ck::FormRegistry &reg = ck::FormRegistry::instance();

    // A QPointer owns nothing and turns null when its object is deleted, which makes the deletion
    // visible below.
    QPointer<QWidget> alone = reg.create(QStringLiteral("TVet200_01Form"), nullptr);
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    QPointer<QWidget> inMdi = reg.create(QStringLiteral("TVet100_01Form"), nullptr);
    // The frame is Qt's own class, not the package's, yet it has to go with its form or an empty
    // window would stay in the area.
    QPointer<QMdiSubWindow> sub = area->addSubWindow(inMdi);
    auto *own = new QWidget;   // the program's own widget stays
    area->addSubWindow(own);
    ASSERT_TRUE(alone && inMdi && sub);

    Commfun::UnloadPack(handle);
    EXPECT_TRUE(alone.isNull());
    EXPECT_TRUE(inMdi.isNull());
    EXPECT_TRUE(sub.isNull());
    // What remains is the frame of the program's own widget, so the unload picks out the package's
    // widgets and spares the rest.
    EXPECT_EQ(area->subWindowList().size(), 1);
}

// The dynamic linker may keep a library in memory after it is unloaded (here
// because the test holds it open); loading it again runs no constructors,
// yet its forms must come back.
TEST_F(PackageLoaderTest, LibraryKeptInMemoryRegistersAgain)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/VeTest.vep"));
    // The library's constructors run in this call. The extra reference then keeps it mapped when
    // the loader closes its own.
    void *pin = dlopen(path.constData(), RTLD_NOW);
    ASSERT_NE(pin, nullptr) << dlerror();

    int handle = Commfun::LoadPack(QStringLiteral("VeTest.vep"));
    ASSERT_GT(handle, 0);
    EXPECT_TRUE(registered("TVet100_01Form"));
    Commfun::UnloadPack(handle);
    // The entries must go although the library stays in memory, so their removal cannot rest on
    // its destructors.
    EXPECT_FALSE(registered("TVet100_01Form"));
    EXPECT_EQ(ck::service<VetGreeting>(), nullptr);

    // No constructor runs this time; forms and service must be registered from what the library
    // still holds.
    handle = Commfun::LoadPack(QStringLiteral("VeTest.vep"));
    ASSERT_GT(handle, 0);
    EXPECT_TRUE(registered("TVet100_01Form"));
    EXPECT_TRUE(registered("TVet200_01Form"));
    ASSERT_NE(ck::service<VetGreeting>(), nullptr);
    Commfun::UnloadPack(handle);
    EXPECT_FALSE(registered("TVet100_01Form"));
    EXPECT_EQ(ck::service<VetGreeting>(), nullptr);
    // Given up last, since the steps above depend on the library staying mapped.
    dlclose(pin);
}

// A later registration hides the package's service until it goes.
TEST_F(PackageLoaderTest, StandInServiceHidesThePackagesUntilRemoved)
{
    // Declared outside the inner block, so that it outlives the registrar that offers it.
    struct StandIn : VetGreeting
    {
        QString greet(const QString &) const override { return QStringLiteral("stand-in"); }
    } standIn;
    const int handle = Commfun::LoadPack(QStringLiteral("VeTest.vep"));
    ASSERT_GT(handle, 0);
    {
        // Registered after the package's service and therefore found first; the end of the block
        // removes it.
        const ck::ServiceRegistrar<VetGreeting> over(standIn);
        EXPECT_EQ(ck::service<VetGreeting>()->greet(QStringLiteral("Li")), QStringLiteral("stand-in"));
    }
    // The package's own service was hidden, not replaced, and answers again without a reload.
    EXPECT_EQ(ck::service<VetGreeting>()->greet(QStringLiteral("Li")), QStringLiteral("Hello, Li"));
}

} // namespace
