// The new account set wizard, the account-set list and the rights form,
// driven in-process on a temporary home folder with its own catalogue.
#include "sysadmin/LoginRules.h"
#include "sysadmin/RightsRules.h"
#include "sysadmin/Sys000_01.h"
#include "sysadmin/Sys100_01.h"
#include "sysadmin/Sys500_01.h"
#include "sysadmin/Sys500_02.h"
#include "sysadmin/Sys700_01.h"
#include "sysadmin/UserRules.h"

#include "corekit/accountset/Catalogue.h"
#include "corekit/base/Registry.h"
#include "corekit/base/ServerPasswords.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Query.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ck;

namespace {

// Gives a test its own home folder, configuration folder and catalogue, and removes the account
// sets it made. The setup is a separate method and not SetUp, so that a derived class can skip a
// test before anything is created. The two folders are declared before the data module and so
// outlive it.
class AccountsFixture : public ::testing::Test
{
protected:
    // The configuration folder is redirected before anything is opened, so that passwords the
    // login keeps land in the test's folder and not in the real profile.
    void setUpHome()
    {
        setConfigFolder(m_config.path());
        m_dm = std::make_unique<TSYSDM>();
        openCatalogue(m_dm->SYSADOC, m_home.path());
        // The session is shared by the whole process, so what an earlier test left in it is
        // overwritten: super user, id 0, no company name.
        session().ASuper = true;
        session().AUserID = 0;
        session().ACompanyName.clear();
    }

    void TearDown() override
    {
        // The pointer is null when SetUp skipped the test, because GoogleTest runs TearDown even
        // then.
        if (m_dm) {
            // The account set's connection closes first: PostgreSQL does not drop a database that
            // still has connections. Databases on the server would outlive the temporary folder,
            // so the sets still listed are deleted together with theirs.
            m_dm->ADOC.close();
            if (m_dm->SYSADOC.isOpen())
                for (const AccountSetEntry &e : listAccountSets(m_dm->SYSADOC))
                    DeleteAccountSet(m_dm->SYSADOC, m_home.path(), e.number, true);
        }
        m_dm.reset();
        setConfigFolder(QString());
    }

    Connection &catalogue() { return m_dm->SYSADOC; }

    // A wizard whose every field is valid for `kind`.
    std::unique_ptr<TSys000_01Form> filledWizard(DbKind kind, const QString &name = QStringLiteral("Books"))
    {
        auto w = std::make_unique<TSys000_01Form>();
        // Shown, because a test asks isVisible() after the exit button.
        w->show();
        w->edtAccount->setText(name);
        w->edtCompany->setText(QStringLiteral("维墨科技"));
        w->edtUserName->setText(QStringLiteral("admin"));
        w->edtPassword->setText(QStringLiteral("pw 1"));
        w->edtConfig->setText(QStringLiteral("pw 1"));
        // The embedded kind leaves the database boxes as the wizard fills them; index 1 of the
        // kind box is the server.
        if (kind == DbKind::Server) {
            const test::PostgresServer s = test::postgresServer();
            w->cbDatabase->setCurrentIndex(1);
            w->edtServer->setText(s.host);
            w->edtDBUser->setText(s.user);
            w->edtDBPass->setText(s.password);
            // The process id keeps parallel runs apart and the counter two wizards of one test, as
            // in sysadm_t_4711_1 and sysadm_t_4711_2. Each test starts again at 1, which works
            // because TearDown drops the database. Only underscores are used: a dash in the name
            // is refused.
            w->edtDBName->setText(QStringLiteral("sysadm_t_%1_%2").arg(::getpid()).arg(++m_counter));
        }
        return w;
    }

    QString baseCurrency()
    {
        // Reads the template in the catalogue, not the currencies of an account set. The base
        // currency is the row whose G100_004 is not 0.
        return catalogue().value(QStringLiteral("SELECT G100_002 FROM GLD100 WHERE G100_004 <> 0")).toString();
    }

    QTemporaryDir m_config;
    test::TempHome m_home;
    std::unique_ptr<TSYSDM> m_dm;
    int m_counter = 0;
};

// For tests that run once, on embedded databases, and so need no server.
class WizardChecks : public AccountsFixture
{
protected:
    void SetUp() override { setUpHome(); }
};

// For tests that must hold on both kinds of database; GetParam() tells which one the wizard is to
// create.
class WizardTest : public AccountsFixture, public ::testing::WithParamInterface<DbKind>
{
protected:
    void SetUp() override
    {
        if (GetParam() == DbKind::Server && !test::postgresAvailable())
            GTEST_SKIP() << "VEERP_TEST_PG is not set";
        setUpHome();
    }
};

} // namespace

// Each refused entry: its message, the focus on its field, the page kept,
// and nothing written.
TEST_F(WizardChecks, RefuseEachBadEntryOnItsPage)
{
    // A catalogue row without a database is enough for the name check, and the empty file made
    // below is enough for the check of an existing database.
    catalogue().exec(QStringLiteral("INSERT INTO VeDatabase (FName, FPath, FType) VALUES ('Taken', 'Data/x.db', 0)"));
    QDir(m_home.path()).mkpath(QStringLiteral("Data"));
    QFile f(m_home.file(QStringLiteral("Data/occupied.db")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    using W = TSys000_01Form;
    // Each case starts from a valid wizard and spoils one entry, so exactly one message is
    // expected. The expected focus is a function and not a pointer, because each case builds a
    // wizard of its own.
    const struct {
        const char *name;
        int page;
        std::function<void(W &)> change;
        const char *id;
        std::function<QWidget *(W &)> focus;
    } cases[] = {
        {"blank name", 0, [](W &w) { w.edtAccount->setText(QStringLiteral("  ")); }, "UMS10000016", [](W &w) { return w.edtAccount; }},
        {"name used, other case", 0, [](W &w) { w.edtAccount->setText(QStringLiteral("taken")); }, "UMS10000630", [](W &w) { return w.edtAccount; }},
        {"name too long", 0, [](W &w) { w.edtAccount->setText(QString(51, QLatin1Char('n'))); }, "CKA00001004", [](W &w) { return w.edtAccount; }},
        {"no currency code", 0, [](W &w) { w.cbCurrID->setEditText(QString()); }, "UMS10000019", [](W &w) { return w.cbCurrID; }},
        {"new currency without name", 0,
         [](W &w) { w.cbCurrID->setEditText(QStringLiteral("XAU")); w.cbCurrIDExit(); w.edtCurrName->clear(); }, "UMS10000020",
         [](W &w) { return w.edtCurrName; }},
        {"no administrator", 1, [](W &w) { w.edtUserName->setText(QStringLiteral(" ")); }, "UMS10000021", [](W &w) { return w.edtUserName; }},
        {"no password", 1, [](W &w) { w.edtPassword->clear(); }, "UMS10000022", [](W &w) { return w.edtPassword; }},
        {"confirmation differs", 1, [](W &w) { w.edtConfig->setText(QStringLiteral("pw 2")); }, "UMS10000023", [](W &w) { return w.edtConfig; }},
        {"database name with a dash", 1, [](W &w) { w.edtDBName->setText(QStringLiteral("my-books")); }, "CKA00001001",
         [](W &w) { return w.edtDBName; }},
        {"database file exists", 1, [](W &w) { w.edtDBName->setText(QStringLiteral("occupied")); }, "UMS10000628",
         [](W &w) { return w.edtDBName; }},
        {"server without host", 1,
         [](W &w) { w.cbDatabase->setCurrentIndex(1); w.edtServer->clear(); }, "UMS10000125", [](W &w) { return w.edtServer; }},
        {"server without login", 1,
         [](W &w) { w.cbDatabase->setCurrentIndex(1); w.edtDBUser->clear(); }, "UMS10000126", [](W &w) { return w.edtDBUser; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so its list holds only the messages of that case.
        ScriptedMessages messages;
        auto w = filledWizard(DbKind::Embedded);
        // The account page must be passed while still valid; the bad entry of the second page is
        // made after that.
        if (c.page == 1) {
            w->bbtnNextClick();
            ASSERT_EQ(w->PageControl1->currentIndex(), 1) << messages.lastId().toStdString();
        }
        c.change(*w);
        w->bbtnNextClick();
        // Comparing the whole list also fails when a second message follows the first.
        EXPECT_EQ(messages.ids(), QStringList{QLatin1String(c.id)});
        EXPECT_EQ(w->PageControl1->currentIndex(), c.page);
        // QWidget::focusWidget() gives the child that last took the focus in this window, so it
        // works even when the window is not the active one.
        EXPECT_EQ(w->focusWidget(), c.focus(*w));
    }
    // The one entry is the row "Taken" inserted at the start.
    EXPECT_EQ(listAccountSets(catalogue()).size(), 1);
    EXPECT_EQ(QDir(m_home.file(QStringLiteral("Data"))).entryList(QDir::Files), QStringList{QStringLiteral("occupied.db")});
}

// Leaving the wizard after the account page keeps the catalogue's template
// as it was.
TEST_F(WizardChecks, AbandonedWizardLeavesTheCurrencyTemplateAlone)
{
    ASSERT_EQ(baseCurrency(), QStringLiteral("CNY"));
    ScriptedMessages messages;
    // One answer for each of the two exit clicks below.
    messages.queueAnswers({kAnswerNo, kAnswerYes});
    auto w = filledWizard(DbKind::Embedded);
    w->cbCurrID->setCurrentText(QStringLiteral("USD"));
    // Setting the text from code does not leave the box, so its exit handler is called by hand, as
    // in the other tests that choose a currency.
    w->cbCurrIDExit();
    w->bbtnNextClick();
    ASSERT_EQ(w->PageControl1->currentIndex(), 1);
    w->bbtnExitClick();   // No: stays
    EXPECT_TRUE(w->isVisible());
    w->bbtnExitClick();   // Yes
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(messages.ids(), (QStringList{QStringLiteral("UMS10000025"), QStringLiteral("UMS10000025")}));
    // The chosen USD goes into the template only when a set is created, as
    // CreatesAnAccountSetThatLogsIn expects.
    EXPECT_EQ(baseCurrency(), QStringLiteral("CNY"));
}

// A set made through the wizard after a module was installed: listed, its
// module's workbench switched on, its rates rebased, and its administrator
// logs in.
TEST_P(WizardTest, CreatesAnAccountSetThatLogsIn)
{
    // Must come before the creation: the new set takes its installed programs from the modules
    // marked at that time.
    catalogue().exec(QStringLiteral("UPDATE VeSystem SET FInstall = 1 WHERE FCode = 'TAS'"));
    QDir(m_home.path()).mkpath(QStringLiteral("Versions/Pro"));
    ScriptedMessages messages;
    auto w = filledWizard(GetParam());
    // One folder was made, yet the box has two entries; index 1 is the folder, as the stored
    // version shows further down.
    ASSERT_EQ(w->cbVer->count(), 2);
    w->cbVer->setCurrentIndex(1);
    w->cbCurrID->setCurrentText(QStringLiteral("USD"));
    w->cbCurrIDExit();
    // The symbol was filled in by the exit handler from the chosen code.
    EXPECT_EQ(w->edtCurr->text(), QStringLiteral("$"));
    // The first click leaves the account page. The second checks the database page and creates the
    // set before it returns, so the result can be tested at once.
    w->bbtnNextClick();
    w->bbtnNextClick();
    ASSERT_EQ(w->result(), QDialog::Accepted) << messages.ids().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(w->ProgressBar2->value(), w->ProgressBar2->maximum());
    EXPECT_TRUE(messages.ids().isEmpty());

    // Read back from the catalogue, so the checks cover what was stored and not what the wizard
    // holds in memory.
    const std::optional<AccountSetEntry> e = findAccountSet(catalogue(), w->created().number);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->name, QStringLiteral("Books"));
    EXPECT_EQ(e->kind, GetParam());
    EXPECT_EQ(e->version, QStringLiteral("Versions/Pro/"));
    EXPECT_EQ(baseCurrency(), QStringLiteral("USD"));

    Connection &db = m_dm->ADOC;
    chooseAccountSet(db, *e, m_home.path());
    const LoginCheck login = checkLogin(db, e->name, QStringLiteral("admin"), QStringLiteral("pw 1"));
    // The text after the macro is evaluated only on failure, that is when there is a problem, so
    // the empty optional is not dereferenced.
    EXPECT_FALSE(login.problem.has_value()) << login.problem->textId.toStdString();
    EXPECT_TRUE(login.user.super);
    auto installed = [&](const char *code) {
        return db.value(QStringLiteral("SELECT S500D_006 FROM SYS500D WHERE S500D_001 = ?"), {QLatin1String(code)}).toInt();
    };
    EXPECT_EQ(installed("TASW00"), 1);
    EXPECT_EQ(installed("TASC00"), 1);
    EXPECT_EQ(installed("TAS425"), 0);   // the query package is a module of its own
    EXPECT_EQ(installed("SERW00"), 0);
    EXPECT_EQ(installed("GLD100"), 1);
    // Rates are relative to the base currency, so USD must be exactly 1. If a dollar was worth 7.1
    // yuan, a yuan becomes 1 / 7.1 = 0.141; the tolerance admits 0.135 to 0.145.
    EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT G100_005 FROM GLD100 WHERE G100_002 = 'USD'")).toDouble(), 1.0);
    EXPECT_NEAR(db.value(QStringLiteral("SELECT G100_005 FROM GLD100 WHERE G100_002 = 'CNY'")).toDouble(), 0.14, 0.005);
}

// A server password saved by another profile (another user or computer on
// the same home folder) cannot be read here: the login asks for it once,
// naming the server and the user, and this profile keeps it. An empty saved
// password is no question: libpq looks up its password file and environment.
TEST_P(WizardTest, ServerPasswordOfAnotherProfileIsAskedOnceAndKept)
{
    ScriptedMessages messages;
    auto w = filledWizard(GetParam());
    w->bbtnNextClick();
    w->bbtnNextClick();
    ASSERT_EQ(w->result(), QDialog::Accepted) << messages.ids().join(QLatin1Char(' ')).toStdString();
    const int number = w->created().number;
    // Taken as it is stored, to show later that the login on the other profile does not rewrite
    // it.
    const QVariant stored = catalogue().value(QStringLiteral("SELECT FPass FROM VeDatabase WHERE FNo = ?"), {number});
    w.reset();

    // The note names the server and the user in its text.
    ASSERT_TRUE(TextStore::instance().load(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Languages.dat"),
                                           LangEnglish));
    QTemporaryDir otherProfile;
    // From here on the process acts as the other profile: its empty folder has no kept passwords
    // and cannot read the one saved in the catalogue.
    setConfigFolder(otherProfile.path());
    // Puts the first profile back on every way out, a failed ASSERT included, since that returns
    // from the test. Being declared after otherProfile, it runs before that folder is removed, and
    // TearDown works with the first profile again.
    struct Back
    {
        QString folder;
        ~Back() { setConfigFolder(folder); }
    } back{m_config.path()};
    // When this returns, the dialog has either opened ADOC or shows the box for the server
    // password; no click is needed for that.
    const auto login = [&] {
        auto dialog = std::make_unique<TSys700_01Form>();
        dialog->cbAccount->setCurrentIndex(dialog->cbAccount->findText(QStringLiteral("Books")));
        return dialog;
    };
    auto first = login();
    // An embedded database has no server password, so for this kind the test ends here.
    if (GetParam() == DbKind::Embedded) {
        EXPECT_FALSE(first->edtServerPass->isVisibleTo(first.get()));
        EXPECT_TRUE(m_dm->ADOC.isOpen());
        return;
    }
    const test::PostgresServer s = test::postgresServer();
    // isVisibleTo() tells whether the box would show if the dialog did, so the dialog need not be
    // on the screen yet.
    ASSERT_TRUE(first->edtServerPass->isVisibleTo(first.get()));
    EXPECT_TRUE(first->lblServerNote->text().contains(s.host));
    EXPECT_TRUE(first->lblServerNote->text().contains(s.user));
    EXPECT_FALSE(m_dm->ADOC.isOpen());
    // The note is shown whole, however narrow the dialog.
    first->show();
    // Applies the layout at once; otherwise the height compared next could be that of an older
    // layout.
    first->layout()->activate();
    EXPECT_GE(first->lblServerNote->height(), first->lblServerNote->heightForWidth(first->lblServerNote->width()));
    first->edtServerPass->setText(s.password);
    first->cbUser->setEditText(QStringLiteral("admin"));
    first->edtPassword->setText(QStringLiteral("pw 1"));
    first->bbtnOkClick();
    ASSERT_EQ(first->result(), QDialog::Accepted) << messages.ids().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(m_dm->ADOC.database().password(), s.password);
    const std::optional<AccountSetEntry> entry = findAccountSet(catalogue(), number);
    ASSERT_TRUE(entry);
    // The password is kept under host, database and user together, so another user on the same
    // server has none.
    EXPECT_EQ(ServerPasswords::find(entry->host, entry->path, entry->user), std::optional<QString>(s.password));
    // The catalogue keeps what the first profile saved.
    EXPECT_EQ(catalogue().value(QStringLiteral("SELECT FPass FROM VeDatabase WHERE FNo = ?"), {number}), stored);
    // The accepted login opened a session; it is closed while the connection is still open, so the
    // next login starts without it.
    closeSession(m_dm->ADOC, session().AUserID);
    first.reset();
    m_dm->ADOC.close();

    // Asked once: the next login of this profile connects at once.
    auto second = login();
    EXPECT_FALSE(second->edtServerPass->isVisibleTo(second.get()));
    EXPECT_TRUE(m_dm->ADOC.isOpen());
    EXPECT_EQ(m_dm->ADOC.database().password(), s.password);
    second.reset();
    m_dm->ADOC.close();

    // An empty saved password goes before the kept one: the connection gets none, although this
    // profile still keeps the right one. The server must then let the user in without it, or libpq
    // must find it.
    catalogue().exec(QStringLiteral("UPDATE VeDatabase SET FPass = '' WHERE FNo = ?"), {number});
    auto third = login();
    EXPECT_FALSE(third->edtServerPass->isVisibleTo(third.get()));
    EXPECT_TRUE(m_dm->ADOC.isOpen());
    EXPECT_TRUE(m_dm->ADOC.database().password().isEmpty());
    EXPECT_TRUE(messages.ids().isEmpty()) << messages.ids().join(QLatin1Char(' ')).toStdString();
    third.reset();
    m_dm->ADOC.close();

    // A server that refuses says so in its own words, never the database
    // file's; a kept password it refuses is asked for again, no box first.
    catalogue().exec(QStringLiteral("UPDATE VeDatabase SET FPass = ?, FUser = 'veerp_nobody' WHERE FNo = ?"),
                     {stored, number});
    // This user has no kept password and the saved one is unreadable again, so the box is back.
    auto refused = login();
    ASSERT_TRUE(refused->edtServerPass->isVisibleTo(refused.get()));
    refused->edtServerPass->setText(QStringLiteral("any"));
    refused->bbtnOkClick();
    EXPECT_NE(refused->result(), QDialog::Accepted);
    EXPECT_EQ(messages.ids(), QStringList{QStringLiteral("SYS70001011")});
    // The user name can be found in the text because the server's own words are passed on.
    EXPECT_TRUE(messages.messages().constLast().text.contains(QStringLiteral("veerp_nobody")));
    refused.reset();
    std::optional<AccountSetEntry> nobody = findAccountSet(catalogue(), number);
    ASSERT_TRUE(nobody);
    // Keeps a wrong password, so the next login has one to try. Its refusal must bring back the
    // box without any message.
    keepServerPassword(*nobody, QStringLiteral("old"));
    messages.clear();
    auto again = login();
    EXPECT_TRUE(again->edtServerPass->isVisibleTo(again.get()));
    EXPECT_FALSE(m_dm->ADOC.isOpen());
    EXPECT_TRUE(messages.ids().isEmpty()) << messages.ids().join(QLatin1Char(' ')).toStdString();
    again.reset();
    // Gives the entry its real user again, so that TearDown can reach the server and drop the
    // database.
    catalogue().exec(QStringLiteral("UPDATE VeDatabase SET FUser = ? WHERE FNo = ?"), {entry->user, number});
}

TEST_P(WizardTest, FailedCreationLeavesNothingAndCanBeMended)
{
    ScriptedMessages messages;
    auto w = filledWizard(GetParam());
    w->cbCurrID->setCurrentText(QStringLiteral("EUR"));
    w->cbCurrIDExit();
    // Breaks the creation off part of the way, so there is something to undo.
    w->createOptions.failAtStage = int(CreateStage::Rights);
    w->bbtnNextClick();
    w->bbtnNextClick();
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(messages.ids(), QStringList{QStringLiteral("CKA00001003")});
    EXPECT_TRUE(listAccountSets(catalogue()).isEmpty());
    // EUR was chosen, so CNY here means the change of the template was undone too.
    EXPECT_EQ(baseCurrency(), QStringLiteral("CNY"));
    // Hidden files are listed as well, so a leftover under a hidden name is found.
    EXPECT_TRUE(QDir(m_home.file(QStringLiteral("Data"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Back on the database page, ready to try again.
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    EXPECT_TRUE(w->bbtnNext->isEnabled());
    EXPECT_TRUE(w->bbtnExit->isEnabled());

    // The same wizard tries again with the same names. It can succeed only if the failed attempt
    // left neither the account name nor the database name taken.
    w->createOptions.failAtStage = 0;
    w->bbtnNextClick();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(listAccountSets(catalogue()).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, WizardTest, ::testing::Values(DbKind::Embedded, DbKind::Server), test::engineParamName);

TEST_F(WizardChecks, AccountSetListRemovesTheRowAndTheDatabaseOnlyWhenAsked)
{
    {
        // With an empty list there is no row to delete: one message and no question.
        ScriptedMessages messages;
        TSys100_01Form list;
        list.ActDelete->trigger();
        EXPECT_EQ(messages.ids(), QStringList{QStringLiteral("UMS10000002")});
    }
    // No database name is given, so the creation chooses one for each of the two sets.
    NewAccountSet in;
    in.name = QStringLiteral("Kept");
    in.date = QDate(2024, 1, 1);
    in.adminName = QStringLiteral("admin");
    in.adminPassword = QStringLiteral("pw");
    in.currencyCode = QStringLiteral("CNY");
    in.currencyName = QStringLiteral("Yuan");
    const CreatedAccountSet kept = CreateAccountSet(catalogue(), m_home.path(), in);
    in.name = QStringLiteral("Gone");
    const CreatedAccountSet gone = CreateAccountSet(catalogue(), m_home.path(), in);

    ScriptedMessages messages;
    TSys100_01Form list;
    ASSERT_EQ(list.dxDBGrid1->rowCount(), 2);
    list.ActLast->trigger();
    EXPECT_FALSE(list.ActNext->isEnabled());
    EXPECT_TRUE(list.ActFirst->isEnabled());
    list.ActFirst->trigger();
    // The deletes below act on the current row, so the test makes sure first which one that is.
    ASSERT_EQ(list.currentNumber(), kept.number);
    // The first question is about the row, the second about its database. No to the first ends the
    // matter without the second.
    messages.queueAnswers({kAnswerNo});
    list.ActDelete->trigger();   // not confirmed
    EXPECT_EQ(list.dxDBGrid1->rowCount(), 2);
    messages.queueAnswers({kAnswerYes, kAnswerNo});
    list.ActDelete->trigger();   // from the list only
    EXPECT_EQ(list.dxDBGrid1->rowCount(), 1);
    EXPECT_TRUE(QFile::exists(m_home.file(kept.path)));
    // After the removal the remaining set must be the current one, since the next delete acts on
    // it.
    ASSERT_EQ(list.currentNumber(), gone.number);
    messages.queueAnswers({kAnswerYes, kAnswerYes});
    list.ActDelete->trigger();   // with its database
    EXPECT_EQ(list.dxDBGrid1->rowCount(), 0);
    EXPECT_FALSE(QFile::exists(m_home.file(gone.path)));
    // No question was asked beyond the answers queued.
    EXPECT_EQ(messages.unscriptedQuestions(), 0);
    // The catalogue no longer lists this set, so the loop in TearDown passes over its file.
    QFile::remove(m_home.file(kept.path));
}

// A user added through the dialog, given a program right and a department
// in the rights form, logs in and has exactly those.
TEST_F(WizardChecks, RightsFormGivesANewUserWhatHeMayUse)
{
    NewAccountSet in;
    in.name = QStringLiteral("Shop");
    in.date = QDate(2024, 1, 1);
    in.adminName = QStringLiteral("admin");
    in.adminPassword = QStringLiteral("pw");
    in.currencyCode = QStringLiteral("CNY");
    in.currencyName = QStringLiteral("Yuan");
    const CreatedAccountSet made = CreateAccountSet(catalogue(), m_home.path(), in);
    Connection &db = m_dm->ADOC;
    const AccountSetEntry entry = *findAccountSet(catalogue(), made.number);
    chooseAccountSet(db, entry, m_home.path());
    // Saving a user writes a log entry under this id, so the administrator stands in the session
    // before the dialog is used.
    session().AUserID = made.adminId;
    // H100_003 holds the parent's id, 0 for a top department: Field is put under Sales by the id
    // this insert returns.
    const qint64 sales = db.insert(QStringLiteral("INSERT INTO HRM100 (H100_002, H100_003) VALUES ('Sales', 0)"), {}, QStringLiteral("H100_001"));
    db.exec(QStringLiteral("INSERT INTO HRM100 (H100_002, H100_003) VALUES ('Field', ?)"), {sales});

    ScriptedMessages messages;
    int clerk = 0;
    {
        TSys500_02Form dialog;
        dialog.OpenData(0);
        dialog.edtName->setText(QStringLiteral("clerk"));
        dialog.edtPassword->setText(QStringLiteral("c pw"));
        dialog.bbtnOkClick();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << messages.lastId().toStdString();
        clerk = dialog.userId();
    }
    // Objects added after the user: the form adds their rows when it opens.
    const qint64 other = db.insert(QStringLiteral("INSERT INTO HRM100 (H100_002, H100_003) VALUES ('Stores', 0)"), {}, QStringLiteral("H100_001"));

    TSys500_01Form form;
    // Moving the query is enough: the form follows it and shows the clerk, as the next two checks
    // confirm.
    form.qryUser().locate(QStringLiteral("S500A_001"), clerk);
    ASSERT_EQ(form.currentUserId(), clerk);
    EXPECT_EQ(form.edtUser->text(), QStringLiteral("clerk"));
    // The program table holds the programs of the chosen category, so the category comes before
    // the search for the row.
    ASSERT_TRUE(form.selectCategory(QStringLiteral("SYSC02")));
    // Stays -1 if the caption is not found, and the ASSERT after the loop then stops the test
    // before the row is used.
    int row = -1;
    for (int r = 0; r < form.dbgProgram->rowCount(); ++r)
        if (form.dbgProgram->item(r, 0)->text() == Commfun::GetDBString(QStringLiteral("SYS300"), 3))
            row = r;
    ASSERT_GE(row, 0);
    // There is no save button to press: the change of the check box itself stores the right, which
    // is read from the database further down.
    form.dbgProgram->item(row, 2)->setCheckState(Qt::Checked);   // insert right
    EXPECT_EQ(form.dbgProgram->item(row, 1)->checkState(), Qt::Checked);   // open right followed

    QTreeWidget *departments = form.scopeViews.at(1);
    ASSERT_EQ(departments->topLevelItemCount(), 2);   // Sales with Field under it, and Stores
    QTreeWidgetItem *salesItem = nullptr;
    // The items carry the department id under Qt::UserRole, so the search does not depend on their
    // order or text.
    for (int i = 0; i < departments->topLevelItemCount(); ++i)
        if (departments->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == sales)
            salesItem = departments->topLevelItem(i);
    ASSERT_NE(salesItem, nullptr);
    EXPECT_EQ(salesItem->childCount(), 1);
    salesItem->setCheckState(1, Qt::Checked);
    EXPECT_TRUE(messages.ids().isEmpty()) << messages.ids().join(QLatin1Char(' ')).toStdString();

    // The clerk logs in and has that program and that department only.
    const LoginCheck login = checkLogin(db, entry.name, QStringLiteral("clerk"), QStringLiteral("c pw"));
    ASSERT_FALSE(login.problem.has_value()) << login.problem->textId.toStdString();
    // GetRights and hasScope are given no user and take him from the session, so it must become
    // the clerk's before they are asked.
    session().AUserID = clerk;
    session().ASuper = false;
    // The first two letters are open and insert: insert was ticked and open came with it, the
    // other four stay N.
    EXPECT_EQ(Commfun::GetRights(db, QStringLiteral("SYS300")), QStringLiteral("YYNNNN"));
    EXPECT_EQ(Commfun::GetRights(db, QStringLiteral("SYS500")), QStringLiteral("NNNNNN"));
    EXPECT_TRUE(hasScope(db, kScopeDepartment, sales));
    EXPECT_FALSE(hasScope(db, kScopeDepartment, other));
    // The category has a rights row of its own. It must be switched on along with the program in
    // it, although only the program was ticked.
    EXPECT_EQ(db.value(QStringLiteral("SELECT B.S500B_004 FROM SYS500B B, SYS500D D WHERE B.S500B_002 = D.S500D_011"
                                      " AND D.S500D_001 = 'SYSC02' AND B.S500B_001 = ?"),
                       {clerk})
                  .toInt(),
              1);
}

// A user manager who is no super user, with open, insert and update on the
// users and rights, opens the super user's row: the form says at once that
// only a super user may change it, and the user dialog, were it reached,
// refuses to store a password of his in it.
TEST_F(WizardChecks, AUserManagerCannotChangeTheSuperUser)
{
    NewAccountSet in;
    in.name = QStringLiteral("Shop");
    in.date = QDate(2024, 1, 1);
    in.adminName = QStringLiteral("admin");
    in.adminPassword = QStringLiteral("pw");
    in.currencyCode = QStringLiteral("CNY");
    in.currencyName = QStringLiteral("Yuan");
    const CreatedAccountSet made = CreateAccountSet(catalogue(), m_home.path(), in);
    Connection &db = m_dm->ADOC;
    chooseAccountSet(db, *findAccountSet(catalogue(), made.number), m_home.path());
    UserInput manager;
    manager.name = QStringLiteral("manager");
    manager.password = QStringLiteral("m pw");
    // The last argument makes the editor a super user. The manager himself gets the defaults of
    // UserInput: active, not super.
    const int managerId = saveUser(db, 0, manager, true);
    const int sys500 = db.value(QStringLiteral("SELECT S500D_011 FROM SYS500D WHERE S500D_001 = 'SYS500'")).toInt();
    // The first three flags are open, insert and update; the rest stay off.
    writeProgramRights(db, managerId, sys500, {true, true, true, false, false, false, false});
    session().AUserID = managerId;
    session().AUserName = manager.name;
    session().ASuper = false;
    // Kept for comparison: an unchanged hash proves that the refused save left the password alone.
    const QString hashBefore = db.value(QStringLiteral("SELECT S500A_003 FROM SYS500A WHERE S500A_001 = ?"), {made.adminId}).toString();

    ScriptedMessages messages;
    {
        TSys500_02Form dialog;
        // Opens the dialog directly, past the refusal of the form, so that the dialog's own check
        // is put to the test.
        dialog.OpenData(made.adminId);
        dialog.edtPassword->setText(QStringLiteral("m pw"));
        dialog.bbtnOkClick();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(messages.ids(), QStringList{QStringLiteral("SYS50003004")});
    }
    EXPECT_EQ(db.value(QStringLiteral("SELECT S500A_003 FROM SYS500A WHERE S500A_001 = ?"), {made.adminId}).toString(),
              hashBefore);
    // The same proof from the other side: the password the manager typed does not log in as the
    // administrator.
    EXPECT_TRUE(checkLogin(db, in.name, QStringLiteral("admin"), QStringLiteral("m pw")).problem.has_value());

    messages.clear();
    TSys500_01Form form;
    form.qryUser().locate(QStringLiteral("S500A_001"), made.adminId);
    ASSERT_EQ(form.currentUserId(), made.adminId);
    bool dialogShown = false;
    QTimer closer;
    // A modal dialog would hold ActUpdateExecute() until someone closes it. The timer fires in the
    // dialog's event loop, notes that one was shown and rejects it, so a wrong dialog fails the
    // test instead of blocking it.
    QObject::connect(&closer, &QTimer::timeout, [&dialogShown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialogShown = true;
            dialog->reject();
        }
    });
    closer.start(10);
    form.ActUpdateExecute();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(messages.ids(), QStringList{QStringLiteral("SYS50003004")});
    // Deleting it is refused as before.
    messages.clear();
    // The administrator is not the current user and has no session row, so userDeleteRefusal gets
    // as far as the super-user reason.
    form.ActDeleteExecute();
    EXPECT_EQ(messages.ids(), QStringList{QStringLiteral("UMS10000035")});
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM SYS500A WHERE S500A_001 = ?"), {made.adminId}).toInt(), 1);
}
