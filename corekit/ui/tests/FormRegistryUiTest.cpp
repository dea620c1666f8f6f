#include "corekit/base/DbError.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
#include "corekit/ui/DrivenList.h"
#include "corekit/ui/FormRegistryUi.h"

#include "corekit/testsupport/TestDb.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <functional>
#include <stdexcept>

namespace {

// Runs `action` on the modal form once it is up (CreateFormInPackage blocks
// until the form closes).
void whenModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w && clock->elapsed() < ck::test::scaledMs(5000))
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (w)
            action(w);
    });
    timer->start(10);
}

class CreateFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ck::PackageLoader::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/packages"));
        handle = Commfun::LoadPack(QStringLiteral("VeTest.vep"));
        ASSERT_GT(handle, 0) << qPrintable(msgs.lastId());
        ck::session().AProgramID = QStringLiteral("SYS000");
    }
    void TearDown() override
    {
        Commfun::UnloadAllPacks();
        ck::PackageLoader::setProgramFolder(QString());
    }

    ck::ScriptedMessages msgs;
    int handle = 0;
};

TEST_F(CreateFormTest, DialogResultDecidesQueryAgain)
{
    QString seen;
    whenModal([&seen](QWidget *w) {
        seen = w->objectName();
        static_cast<QDialog *>(w)->accept();
    });
    EXPECT_EQ(Commfun::CreateFormInPackage(QStringLiteral("TVET100_01form"), true), 1);
    EXPECT_EQ(seen, QStringLiteral("Vet100_01Form"));
    EXPECT_EQ(ck::session().AProgramID, QStringLiteral("VET100"));

    ck::session().AProgramID = QStringLiteral("SYS000");
    whenModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    EXPECT_EQ(Commfun::CreateFormInPackage(QStringLiteral("TVet100_01Form"), false), 0);
    // flag false leaves the session alone
    EXPECT_EQ(ck::session().AProgramID, QStringLiteral("SYS000"));

    // The property wins over the dialog's result, even when the form frees
    // itself on close.
    whenModal([](QWidget *w) {
        w->setProperty(ck::kQueryAgainProperty, true);
        w->setAttribute(Qt::WA_DeleteOnClose);
        static_cast<QDialog *>(w)->reject();
    });
    EXPECT_EQ(Commfun::CreateFormInPackage(QStringLiteral("TVet100_01Form"), true), 1);
    EXPECT_TRUE(msgs.messages().isEmpty());
}

TEST_F(CreateFormTest, PlainFormIsModalAndSaysQueryAgainByProperty)
{
    bool modal = false;
    whenModal([&modal](QWidget *w) {
        modal = w->isWindow() && w->windowModality() == Qt::ApplicationModal;
        w->setProperty(ck::kQueryAgainProperty, true);
        w->close();
    });
    EXPECT_EQ(Commfun::CreateFormInPackage(QStringLiteral("TVet200_01Form"), true), 1);
    EXPECT_TRUE(modal);

    whenModal([](QWidget *w) { w->close(); });
    EXPECT_EQ(Commfun::CreateFormInPackage(QStringLiteral("TVet200_01Form"), true), 0);

    // A form that deletes itself ends the wait too.
    whenModal([](QWidget *w) { w->deleteLater(); });
    EXPECT_EQ(Commfun::CreateFormInPackage(QStringLiteral("TVet200_01Form"), true), 0);
}

TEST_F(CreateFormTest, UnregisteredNameShowsMessage)
{
    EXPECT_EQ(Commfun::CreateFormInPackage(QStringLiteral("TNone999_01Form"), true), 0);
    EXPECT_EQ(msgs.ids(), QStringList{QStringLiteral("CKC10002001")});
    // The program as the user knows it; the class name only in the detail.
    EXPECT_TRUE(msgs.messages()[0].text.endsWith(QStringLiteral("\nNONE999")));
    EXPECT_FALSE(msgs.messages()[0].text.contains(QStringLiteral("TNone999_01Form")));
    EXPECT_EQ(msgs.messages()[0].detail, QStringLiteral("TNone999_01Form"));
    EXPECT_EQ(ck::session().AProgramID, QStringLiteral("SYS000"));

    // Once its package is unloaded a form is unregistered as well.
    msgs.clear();
    Commfun::UnloadPack(handle);
    EXPECT_EQ(Commfun::CreateFormInPackage(QStringLiteral("TVet100_01Form"), true), 0);
    EXPECT_EQ(msgs.ids(), QStringList{QStringLiteral("CKC10002001")});

    // A program whose form no package of this system delivers says that it
    // is not part of the system, not that something is missing.
    for (const char *name : {"TRes500_01Form", "TOrd160_01Form", "TCwa110_01Form", "TResS00_01Form"}) {
        SCOPED_TRACE(name);
        msgs.clear();
        EXPECT_EQ(Commfun::CreateFormInPackage(QLatin1String(name), true), 0);
        EXPECT_EQ(msgs.ids(), QStringList{QStringLiteral("CKC10002004")});
    }
}

TEST_F(CreateFormTest, FailureWhileCreatingShowsMessage)
{
    ck::FormRegistry &reg = ck::FormRegistry::instance();
    const quint64 db = reg.add(QStringLiteral("TBad100_01Form"), [](QWidget *) -> QWidget * {
        throw ck::DbError(QStringLiteral("no such table: BAD100"), QStringLiteral("select * from BAD100"));
    });
    const quint64 other = reg.add(QStringLiteral("TBad200_01Form"), [](QWidget *) -> QWidget * {
        throw std::runtime_error("out of range");
    });
    EXPECT_EQ(Commfun::CreateFormInPackage(QStringLiteral("TBad100_01Form"), true), 0);
    EXPECT_EQ(Commfun::CreateFormInPackage(QStringLiteral("TBad200_01Form"), true), 0);
    EXPECT_EQ(msgs.ids(), (QStringList{QStringLiteral("CKC10003001"), QStringLiteral("CKC10002002")}));
    EXPECT_TRUE(msgs.messages()[0].detail.contains(QStringLiteral("select * from BAD100")));
    EXPECT_TRUE(msgs.messages()[1].text.endsWith(QStringLiteral("\nBAD200")));
    EXPECT_EQ(msgs.messages()[1].detail, QStringLiteral("TBad200_01Form: out of range"));
    reg.remove(db);
    reg.remove(other);
}

// The right to open a program is checked wherever a form is made by class
// name: a form of a listed program needs its open right, an entry dialog or
// a form of no listed program follows whoever opens it, a super user opens
// everything, and the forms of the session itself (flag false) need none.
class FormRightTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn().execBatch(QStringLiteral(
            "create table SYS500D (S500D_001 char(10), S500D_010 char(1), S500D_011 integer primary key);"
            "create table SYS500B (S500B_001 integer, S500B_002 integer, S500B_004 smallint, S500B_005 smallint,"
            " S500B_006 smallint, S500B_007 smallint, S500B_008 smallint, S500B_009 smallint, S500B_010 smallint,"
            " primary key (S500B_001, S500B_002));"));
        conn().exec(QStringLiteral("insert into SYS500D values ('VETC00', 'C', 1), ('VETW00', 'W', 2), ('VET610', 'P', 3),"
                                   " ('VET620', 'P', 4)"));
        // User 2 may open VET620 only; every row of his is there.
        conn().exec(QStringLiteral("insert into SYS500B values (2, 1, 1, 0, 0, 0, 0, 0, 0), (2, 2, 0, 0, 0, 0, 0, 0, 0),"
                                   " (2, 3, 0, 1, 1, 1, 1, 1, 1), (2, 4, 1, 0, 0, 0, 0, 0, 0)"));
        ck::FormRegistry &reg = ck::FormRegistry::instance();
        for (const char *name : {"TVetW00_01Form", "TVet610_01Form", "TVet610_02Form", "TVet620_01Form", "TVet630_01Form"})
            m_tokens << reg.add(QString::fromLatin1(name), &makeForm);
        made = 0;
        ck::session().AProgramID = QStringLiteral("SYS000");
    }
    void TearDown() override
    {
        for (quint64 token : std::as_const(m_tokens))
            ck::FormRegistry::instance().remove(token);
        DbTest::TearDown();
    }

    static QWidget *makeForm(QWidget *parent)
    {
        ++made;
        return new QDialog(parent);
    }
    // Opens `className` as a program; true when its form was made.
    bool opens(const QString &className, bool flag = true)
    {
        const int before = made;
        // Closes the form if it comes up; gone when the call returns.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        closer.start(10);
        Commfun::CreateFormInPackage(className, flag);
        return made > before;
    }

    static inline int made = 0;
    ck::ScriptedMessages msgs;
    QList<quint64> m_tokens;
};

TEST_P(FormRightTest, AListedProgramNeedsItsOpenRight)
{
    logInAs(2, false);
    const struct
    {
        const char *className;
        bool opens;
    } cases[] = {
        {"TVet610_01Form", false},   // every right but open
        {"tvet610_01form", false},   // the name in any case
        {"TVetW00_01Form", false},   // a workbench
        {"TVet620_01Form", true},    // granted
        {"TVet610_02Form", true},    // an entry dialog follows its caller
        {"TVet630_01Form", true},    // not a program of the list
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.className);
        msgs.clear();
        const QString name = QString::fromLatin1(c.className);
        EXPECT_EQ(opens(name), c.opens);
        if (c.opens) {
            EXPECT_TRUE(msgs.messages().isEmpty()) << qPrintable(msgs.lastId());
            continue;
        }
        ASSERT_EQ(msgs.ids(), QStringList{QStringLiteral("CKC10002003")});
        // The program as the user knows it, not the class.
        EXPECT_TRUE(msgs.messages()[0].text.endsWith(QLatin1Char('\n') + name.mid(1, 6).toUpper()));
        EXPECT_EQ(ck::session().AProgramID, QStringLiteral("SYS000"));

        // Every other way a form is made by class name is refused alike.
        msgs.clear();
        bool refused = false;
        EXPECT_EQ(ck::FormRegistry::instance().create(name, nullptr, &refused), nullptr);
        EXPECT_TRUE(refused);
        ck::DrivenList *drive = nullptr;
        refused = false;
        EXPECT_EQ(ck::createDrivenList(name, nullptr, drive, &refused), nullptr);
        EXPECT_TRUE(refused);
        EXPECT_EQ(msgs.ids(), (QStringList{QStringLiteral("CKC10002003"), QStringLiteral("CKC10002003")}));
    }

    // The forms of the session itself (own password, login, account sets).
    msgs.clear();
    EXPECT_TRUE(opens(QStringLiteral("TVet610_01Form"), false));
    EXPECT_TRUE(msgs.messages().isEmpty());

    // A super user opens every program.
    logInAs(2, true);
    EXPECT_TRUE(opens(QStringLiteral("TVet610_01Form")));
    EXPECT_TRUE(opens(QStringLiteral("TVetW00_01Form")));
    EXPECT_TRUE(msgs.messages().isEmpty());
}

VE_INSTANTIATE_DB_TEST(FormRightTest);

// A main window with an MDI area and two workbenches.
struct MainWindowFixture
{
    MainWindowFixture()
    {
        area = new QMdiArea;
        main.setCentralWidget(area);
        for (const char *name : {"TasW00_01Form", "SerW00_01Form"}) {
            auto *w = new QWidget;
            w->setObjectName(QString::fromLatin1(name));
            area->addSubWindow(w)->show();
        }
        auto *ord = new QWidget;
        ord->setObjectName(QStringLiteral("OrdW01Form"));
        ord->setProperty(ck::kWorkbenchCodeProperty, QStringLiteral("ORDW01"));
        area->addSubWindow(ord)->show();
        main.show();
        main.activateWindow();
    }
    QMainWindow main;
    QMdiArea *area = nullptr;
};

TEST(IsWorkBench, BringsTheWorkbenchOfTheCodeToFront)
{
    MainWindowFixture f;
    const struct
    {
        const char *code;
        const char *front;   // nullptr: not found
    } cases[] = {
        {"tasw00", "TasW00_01Form"},
        {"SERW00", "SerW00_01Form"},
        {"ORDW01", "OrdW01Form"},
        {"INVW00", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const bool found = Commfun::IsWorkBench(QString::fromLatin1(c.code));
        EXPECT_EQ(found, c.front != nullptr);
        if (c.front) {
            ASSERT_NE(f.area->activeSubWindow(), nullptr);
            EXPECT_EQ(f.area->activeSubWindow()->widget()->objectName(), QString::fromLatin1(c.front));
        }
    }
}

TEST(CreateFormMdi, MdiFormJoinsTheMainWindowAndReturnsAtOnce)
{
    MainWindowFixture f;
    ck::FormRegistry &reg = ck::FormRegistry::instance();
    const quint64 token = reg.add(QStringLiteral("TMdi100_01Form"), [](QWidget *parent) {
        auto *w = new QWidget(parent);
        w->setObjectName(QStringLiteral("Mdi100_01Form"));
        w->setProperty(ck::kMdiChildProperty, true);
        return w;
    });
    const int before = int(f.area->subWindowList().size());
    EXPECT_EQ(Commfun::CreateFormInPackage(QStringLiteral("TMdi100_01Form"), true), 0);
    ASSERT_EQ(f.area->subWindowList().size(), before + 1);
    EXPECT_EQ(f.area->subWindowList().last()->widget()->objectName(), QStringLiteral("Mdi100_01Form"));
    reg.remove(token);
}

} // namespace
