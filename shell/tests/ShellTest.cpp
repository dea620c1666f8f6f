/*
 * Tests the shell of the program: start-up, splash, single-instance guard, main window,
 * workbenches, control panel, alerts and the steps taken at closing. Plain tests build what they
 * need themselves, with injected callbacks, temporary folders or real forms. Those on ShellDbTest
 * first get tables, a small program tree and rights for two users from SetUp, and then query the
 * shell functions or drive the forms against that data. The session, the configuration folder and
 * the stored settings are shared by the whole process, so a test sets the values it relies on
 * before it builds a form. Where a message is expected, a ScriptedMessages object is created
 * before the call that may show one.
 */
#include "shell/AlertList.h"
#include "shell/ErpMain.h"
#include "shell/InstanceGuard.h"
#include "shell/ResW00_01.h"
#include "shell/ShellRules.h"
#include "shell/StartUp.h"
#include "shell/SysW00_01.h"
#include "shell/TasW00_01.h"
#include "shell/Welcome.h"
#include "corekit/ui/Pictures.h"

#include "corekit/base/Registry.h"
#include "corekit/core/AppStatus.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/Bas200_Grid.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/data/Commfun.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// --- start-up ------------------------------------------------------------------

struct StartupRun
{
    // Each fake step appends its own word here, so the joined list gives the real order of the
    // calls.
    QStringList calls;
    bool instanceFree = true;
    QString catalogueError;
    bool login = true;
    bool versionDiffers = false;

    // The returned closures capture this object by pointer, so the StartupRun has to stay alive
    // until the sequence has run.
    ck::StartupSteps steps()
    {
        ck::StartupSteps s;
        // Builds a recorder for steps without a result. The name is kept as a bare pointer, which
        // is enough because the callers pass string literals.
        auto rec = [this](const char *name) { return [this, name] { calls << QLatin1String(name); }; };
        s.checkInstance = [this] { calls << "instance"; return instanceFree; };
        s.initLanguage = rec("language");
        s.showSplash = rec("splash");
        s.closeSplash = rec("closeSplash");
        s.createDataModule = rec("dataModule");
        // Follows the contract of the step: no value means connected, a DbError means failed. An
        // empty catalogueError selects success.
        s.connectCatalogue = [this]() -> std::optional<ck::DbError> {
            calls << "catalogue";
            if (catalogueError.isEmpty())
                return std::nullopt;
            return ck::DbError(catalogueError);
        };
        s.loadPackages = rec("packages");
        s.offerFirstAccountSet = rec("firstSet");
        s.runLogin = [this] { calls << "login"; return login; };
        // Writes no word of its own; its answer shows in the list through "reloadLanguage".
        s.versionFolderDiffers = [this] { return versionDiffers; };
        s.reloadLanguage = rec("reloadLanguage");
        s.runMainWindow = [this] { calls << "main"; return 0; };
        s.closeConnections = rec("closeConnections");
        // The text is recorded with the step, so one string comparison checks both when the error
        // is shown and which error it is.
        s.showError = [this](const ck::DbError &e) { calls << QStringLiteral("error:") + e.message(); };
        return s;
    }
};

// Compares the whole call list exactly, so a step that is added, dropped or moved fails the test.
// The splash is closed before the first account set is offered and before the log-in, is shown
// again after a successful log-in, and is closed a second time at the end. A cancelled log-in ends
// with closeConnections and does not reach the main window.
TEST(StartUp, SequenceAndItsFailures)
{
    // The code column is the expected exit code. A broken catalogue gives 1, while a second
    // instance and a cancelled log-in are ordinary endings with 0.
    struct Case { const char *name; bool free; const char *catalogueError; bool login; bool versionDiffers; int code; const char *calls; };
    const Case cases[] = {
        {"normal", true, "", true, false, 0,
         "instance language splash dataModule catalogue packages closeSplash firstSet login splash main closeSplash"},
        {"version folder", true, "", true, true, 0,
         "instance language splash dataModule catalogue packages closeSplash firstSet login splash reloadLanguage main closeSplash"},
        {"second instance", false, "", true, false, 0, "instance"},
        {"catalogue broken", true, "disk I/O error", true, false, 1,
         "instance language splash dataModule catalogue closeSplash error:disk I/O error"},
        {"login cancelled", true, "", false, false, 0,
         "instance language splash dataModule catalogue packages closeSplash firstSet login closeConnections"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each row, so the calls of one case do not run into the next.
        StartupRun run;
        run.instanceFree = c.free;
        run.catalogueError = QString::fromUtf8(c.catalogueError);
        run.login = c.login;
        run.versionDiffers = c.versionDiffers;
        EXPECT_EQ(ck::runStartup(run.steps()), c.code);
        EXPECT_EQ(run.calls.join(QLatin1Char(' ')), QLatin1String(c.calls));
    }
}

// A damaged language file is said at start-up, in all three languages, and
// the start goes on; a whole one is taken without a word.
TEST(StartUp, DamagedLanguageFileIsSaid)
{
    ck::test::TempHome home;
    ck::Session &s = ck::session();
    // With both paths equal, the copy written to the temporary home folder below is the one the
    // language loader meets.
    s.AVerPath = s.ASystemPath;
    // The real file is found relative to the test program, in the sibling folder bin; the test
    // stops here if it cannot be opened.
    QFile real(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Languages.dat"));
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray whole = real.readAll();
    // The damaged round comes first, so the second round also shows that an earlier failure does
    // not stick.
    for (const bool damaged : {true, false}) {
        SCOPED_TRACE(damaged);
        QFile copy(home.file(QStringLiteral("Languages.dat")));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Keeps the first two thirds: of 300 bytes, 200 stay. The file still exists and can be
        // opened, but its end is gone.
        copy.write(damaged ? whole.left(whole.size() * 2 / 3) : whole);
        // Closing flushes the data; otherwise the loader could read a file that is shorter than
        // intended.
        copy.close();
        // Created anew in each round, so the message count starts at zero.
        ck::ScriptedMessages msgs;
        EXPECT_EQ(ck::openLanguageTexts(), !damaged);
        if (damaged) {
            ASSERT_EQ(msgs.messages().size(), 1);
            const QString text = msgs.messages().first().text;
            // The wording of more than one language has to stand in the same message, since the
            // file that would supply the user's language is the one that failed.
            EXPECT_TRUE(text.contains(QStringLiteral("The language file Languages.dat is missing or damaged")));
            EXPECT_TRUE(text.contains(QStringLiteral("语言文件")));
            EXPECT_TRUE(text.contains(home.file(QStringLiteral("Languages.dat")))) << qPrintable(text);
        } else {
            EXPECT_TRUE(msgs.messages().isEmpty());
        }
    }
}

// A damaged catalogue is named with what to do; the engine's words are the
// detail, not the message.
TEST(StartUp, DamagedCatalogueNamesTheFile)
{
    ck::test::TempHome home;
    QFile damaged(home.file(QStringLiteral("VeSys.ves")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // 16 bytes repeated 300 times make 4800 bytes of plain text. An empty file would not do,
    // because SQLite accepts one as a new, empty database.
    damaged.write(QByteArray("not a catalogue\n").repeated(300));
    damaged.close();
    ck::Connection catalogue;
    ck::ScriptedMessages messages;
    // Three steps are filled in and the rest keep their defaults, so the sequence has to get as
    // far as the catalogue with those.
    ck::StartupSteps steps;
    steps.connectCatalogue = [&] { return ck::connectCatalogue(catalogue, home.path()); };
    steps.showError = [](const ck::DbError &e) { Commfun::ShowError(e); };
    // Fails the test if it is reached: the error has to end the sequence before the log-in.
    steps.runLogin = [] {
        ADD_FAILURE() << "login after a failed catalogue";
        return false;
    };
    EXPECT_EQ(ck::runStartup(steps), 1);
    ASSERT_EQ(messages.messages().size(), 1);
    const ck::Message &shown = messages.messages().first();
    EXPECT_EQ(shown.id, QStringLiteral("CKD00001019"));
    EXPECT_TRUE(shown.text.contains(QDir::toNativeSeparators(home.file(QStringLiteral("VeSys.ves")))));
    // The engine's wording may stand in the detail, as the next check demands, but not in the main
    // text.
    EXPECT_FALSE(shown.text.contains(QStringLiteral("file is not a database")));
    EXPECT_TRUE(shown.detail.startsWith(QStringLiteral("file is not a database")));
    // A failed connect must not leave a half-open connection behind for the caller.
    EXPECT_FALSE(catalogue.isOpen());
}

// The operator, support and date panels show their whole text in every
// language; the status panel takes the rest.
TEST(MainWindow, StatusPanelsAreNotCut)
{
    for (const int language : {2052, 1028, 1033}) {
        SCOPED_TRACE(language);
        // Has to exist before the main window is built, as the panels take their texts at that
        // time; it goes out of scope with the round, after the window.
        ck::test::RealTexts texts(language);
        ASSERT_TRUE(texts.isLoaded());
        TErpMainForm main;
        main.resize(1024, 700);
        // Covers panels 1 to 3. Panel 0 is left out because it takes the remaining width and has
        // no text that must fit.
        for (int i = 1; i < 4; ++i) {
            const QLabel *p = main.panel(i);
            // Takes the frame off both sides before comparing: a minimum width of 100 with a frame
            // of 2 leaves 96 for the text. Testing the minimum instead of the current width makes
            // the result independent of the window size.
            EXPECT_GE(p->minimumWidth() - 2 * p->frameWidth(), p->fontMetrics().horizontalAdvance(p->text())) << i << " " << p->text().toStdString();
        }
    }
}

// One name per program: a workbench entry, its tool button, the program list
// and the window it opens all say the same, in every language.
TEST(Workbenches, EntriesNameTheProgramTheyOpen)
{
    // Brings captions to a common form before they are compared. The dots go first and the blanks
    // after them, so "Backup ..." becomes "Backup " and then "Backup".
    const auto plain = [](const QString &text) {
        QString t = ck::withoutMnemonic(text);
        if (t.endsWith(QLatin1String("...")))
            t.chop(3);
        return t.trimmed();
    };
    // The control panel's commands and the programs they open.
    const std::pair<const char *, const char *> panelCommands[] = {
        {"ActNew", "SYS000"},   {"ActManager", "SYS100"}, {"ActBackup", "SYS400"}, {"ActRestore", "SYS410"},
        {"ActRights", "SYS500"}, {"ActLog", "SYS300"},     {"ActSetup", "SYS800"},  {"ActOptions", "SYS900"},
        {"ActAlter", "SYS910"}, {"ActPass", "SYS600"},    {"ActLongin", "SYS700"},
    };
    for (const int language : {2052, 1028, 1033}) {
        SCOPED_TRACE(language);
        ck::test::RealTexts texts(language);
        ASSERT_TRUE(texts.isLoaded());
        const ck::TextStore &store = ck::TextStore::instance();
        ck::ScriptedMessages messages;
        TTasW00_01Form tasks;
        TResW00_01Form resources;
        TSysW00_01Form panel;
        // Pairs each action with the code of the program it should open. The pairs come from the
        // action names of two workbenches and from explicit lists for names that hold no code.
        QList<std::pair<QAction *, QString>> entries;
        for (QAction *a : tasks.actions() + resources.actions()) {
            // Drops the "Act" prefix: "ActTas510" gives "TAS510".
            const QString code = a->objectName().mid(3).toUpper();
            // Nine characters are "Act" plus a six-character code. Ordinary actions can have that
            // length too: "ActDelete" gives "DELETE". They drop out in the second half of the
            // condition, where a name without a program text comes back unchanged.
            if (a->objectName().size() == 9 && store.text(code, 1, 3) != code)
                entries.append({a, code});
        }
        // The names of these two actions do not hold a program code, so the rule above cannot find
        // them.
        entries.append({tasks.ActLongin, QStringLiteral("SYS700")});
        entries.append({tasks.ActPass, QStringLiteral("SYS600")});
        for (const auto &[name, code] : panelCommands)
            entries.append({panel.findChild<QAction *>(QLatin1String(name)), QLatin1String(code)});
        // Guards against a loop that compares next to nothing. Two entries were added by hand and
        // eleven come from the panel table, so at least 32 have to come from the action names.
        EXPECT_GE(entries.size(), 45);
        for (const auto &[action, code] : entries) {
            SCOPED_TRACE(code.toStdString());
            // findChild gives null for a name that does not exist, so a renamed panel action stops
            // the test here and not in a crash below.
            ASSERT_TRUE(action);
            const QString program = store.text(code, 1, 3);
            EXPECT_EQ(plain(action->text()), program);
            // Qt keeps the text of a tool button apart from the menu text, so a caption changed in
            // one place can leave the other behind.
            EXPECT_EQ(plain(action->iconText()), program);
            // The window's own caption; the log-in dialog also starts the program.
            if (store.contains(code + QStringLiteral("01001")) && code != QLatin1String("SYS700")) {
                // The caption's key is the program code followed by 01001, such as SYS40001001;
                // programs without that entry are passed over.
                EXPECT_EQ(Commfun::GetDBString(code + QStringLiteral("01001")), program);
            }
        }
    }
}

// Tool bars show an icon with every action, the same one wherever the action
// appears (list forms, workbenches, the control panel and its program list).
TEST(Workbenches, ToolBarsShowTheSameIconForAnAction)
{
    ck::ScriptedMessages messages;
    TTasW00_01Form tasks;
    TSysW00_01Form panel;
    auto *panelTools = panel.findChild<QToolBar *>(QStringLiteral("ToolBar2"));
    ASSERT_TRUE(panelTools);
    // An ordinary list form, used below as the reference for the icons of the shared actions.
    ck::TBas200_GridForm list(QStringLiteral("TAS510"));
    EXPECT_EQ(tasks.ToolBar2->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(panelTools->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(list.ToolBar1->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Returns the names of the buttons without an icon instead of a count, so a failed comparison
    // with the empty list prints the culprits.
    const auto iconsOf = [](QToolBar *bar) {
        QStringList missing;
        for (QToolButton *b : bar->findChildren<QToolButton *>()) {
            // isVisibleTo asks whether the button would show if its bar did, which matters because
            // these forms are not shown. The excluded name belongs to the overflow button that Qt
            // itself adds to a tool bar.
            if (b->isVisibleTo(bar) && b->icon().isNull() && b->objectName() != QLatin1String("qt_toolbar_ext_button"))
                missing << (b->defaultAction() ? b->defaultAction()->objectName() : b->objectName());
        }
        return missing;
    };
    EXPECT_EQ(iconsOf(tasks.ToolBar2), QStringList());
    EXPECT_EQ(iconsOf(panelTools), QStringList());
    EXPECT_EQ(iconsOf(list.ToolBar1), QStringList());
    // The button bars share one object name, so they are reached by walking through the tool bars,
    // not by a single lookup.
    for (QToolBar *bar : tasks.findChildren<QToolBar *>()) {
        if (bar->objectName() == QLatin1String("ButtonBar")) {
            EXPECT_NE(bar->toolButtonStyle(), Qt::ToolButtonTextOnly);
            EXPECT_EQ(iconsOf(bar), QStringList());
        }
    }
    // Copies of one QIcon share a cache key, so equal keys mean the same icon and not merely a
    // similar picture. A missing action and a null icon both give 0.
    const auto key = [](QWidget *w, const char *name) {
        QAction *a = w->findChild<QAction *>(QLatin1String(name));
        return a ? a->icon().cacheKey() : 0;
    };
    for (const char *name : {"ActInsert", "ActUpdate", "ActDelete", "ActRefresh", "ActLocate", "ActSearch", "ActPrint",
                             "ActExport", "ActExit"}) {
        SCOPED_TRACE(name);
        // Has to stand beside the comparison below: without it, an icon missing on both sides
        // would pass as 0 equal to 0.
        EXPECT_NE(key(&list, name), 0);
        EXPECT_EQ(key(&tasks, name), key(&list, name));
    }
    for (const char *name : {"ActExit", "ActLongin", "ActPass", "ActContents", "ActAbout"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(key(&panel, name), key(&tasks, name));
    }
    // A program's entry and the program list show one icon.
    EXPECT_EQ(key(&tasks, "ActTas510"), ck::programIcon(QStringLiteral("TAS510")).cacheKey());
    EXPECT_EQ(key(&panel, "ActBackup"), ck::programIcon(QStringLiteral("SYS400")).cacheKey());
    // Rules out a single default icon for every program, which would satisfy the two equalities
    // above.
    EXPECT_NE(key(&tasks, "ActTas510"), key(&tasks, "ActTas520"));
}

TEST(Splash, PicturesAndLinks)
{
    EXPECT_EQ(ck::splashResourceName(2052), "VEERP_GB");
    EXPECT_EQ(ck::splashResourceName(1028), "VEERP_BIG");
    EXPECT_EQ(ck::splashResourceName(1033), "VEERP_ENG");
    EXPECT_EQ(ck::pictureBitmap(QStringLiteral("VEERP_BIG")).size(), QSize(430, 300));
    for (const char *ok : {"http://example.org", "https://example.org/x", "mailto:a@b.org"})
        EXPECT_TRUE(ck::isOpenableLink(QLatin1String(ok))) << ok;
    // The last entry has an accepted scheme but no address, so the scheme alone is not enough. The
    // others are a local file, a script, a bare path and an empty text.
    for (const char *bad : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "", "mailto:"})
        EXPECT_FALSE(ck::isOpenableLink(QLatin1String(bad))) << bad;
}

TEST(Splash, OemPictureAndMissingIni)
{
    ck::test::TempHome home;
    {
        // The fresh home folder holds no Welcome.bmp yet, so building the form leaves AOEM false.
        // The inner block destroys this form before the picture is written.
        TWelcomeForm form;
        EXPECT_FALSE(ck::session().AOEM);
        EXPECT_TRUE(form.lblVer->text().startsWith(QLatin1String("Ver ")));
        form.Image1Click();   // splash mode: stays
        EXPECT_EQ(form.result(), 0);
    }
    QPixmap pic(10, 10);
    pic.fill(Qt::red);
    // The picture has to be in place before the second form is built, because the flag is checked
    // straight after its construction.
    ASSERT_TRUE(pic.save(home.file(QStringLiteral("Welcome.bmp")), "BMP"));
    TWelcomeForm form;
    EXPECT_TRUE(ck::session().AOEM);
    // The mode decides what a click on the picture does: in splash mode the result stayed 0, in
    // about mode the click closes the dialog with Accepted.
    form.setAboutMode(true);
    form.Image1Click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(InstanceGuard, OnePerHomeFolderAndASecondStartRaisesTheFirst)
{
    // Two folders stand for two installations; guards are made with the same title in both, so the
    // folder alone tells them apart.
    QTemporaryDir a, b;
    // The process id keeps test programs that run at the same time from claiming each other's
    // guard.
    const QString title = QStringLiteral("guard test %1").arg(QCoreApplication::applicationPid());
    ck::InstanceGuard first(title, a.path());
    ASSERT_TRUE(first.claim());
    int raised = 0;
    // Connected before the second claim, so that the request it sends cannot be missed.
    QObject::connect(&first, &ck::InstanceGuard::raiseRequested, [&raised] { ++raised; });
    ck::InstanceGuard second(title, a.path());
    EXPECT_FALSE(second.claim());
    // The request arrives through the event loop. Each round handles pending events for at most 20
    // ms, and the loop ends at the first raise or after 100 rounds.
    for (int i = 0; i < 100 && raised == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(raised, 1);
    // Another home folder runs an instance of its own.
    ck::InstanceGuard other(title, b.path());
    EXPECT_TRUE(other.claim());
}

TEST(MainWindow, StatusBarDateFollowsTheSessionsDateFormat)
{
    ck::session().AShortDate = QStringLiteral("dd/MM/yyyy");
    // Built after the format is set, as the first check reads the text the panel got at
    // construction.
    auto *main = new TErpMainForm;
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Compares the end of the text, which leaves room for whatever stands before the date.
    EXPECT_TRUE(main->panel(3)->text().endsWith(today)) << main->panel(3)->text().toStdString();
    // The parameter form stores another format: the status bar follows at once.
    ck::session().AShortDate = QStringLiteral("yyyy.MM.dd");
    // Assigning the session field tells nobody; this call makes the open window redraw its date.
    ck::SessionFormats::instance().announce();
    EXPECT_TRUE(main->panel(3)->text().endsWith(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))));
    // The window goes before the format is cleared, so it does not outlive the value it displays.
    delete main;
    ck::session().AShortDate.clear();
}

// --- main window ---------------------------------------------------------------------

// The first start covers the screen, maximised; closing keeps size, place and
// state for the next start; a kept value that cannot be read counts as none.
TEST(MainWindow, OpensMaximisedFirstThenWhereTheUserLeftIt)
{
    QTemporaryDir config;
    // Window places are kept in a temporary folder, so the test starts with none and leaves the
    // user's own settings alone.
    ck::setConfigFolder(config.path());
    ck::ScriptedMessages messages;
    ASSERT_EQ(ck::SYSDM(), nullptr);   // closing takes the short path without an account set
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Deliberately far from the maximised size; the second and third windows are both compared
    // with it.
    const QRect left(60, 40, 700, 480);
    {
        // Each window lives in a block of its own, so it is gone before the next one reads the
        // kept place.
        TErpMainForm first;
        first.showInPlace();
        EXPECT_TRUE(first.isMaximized());
        // Allows 8 pixels of difference from the free screen area.
        EXPECT_GE(first.width(), screen.width() - 8);
        EXPECT_GE(first.height(), screen.height() - 8);
        // The order counts: the window leaves the maximised state first, so that the geometry set
        // next is its normal one.
        first.showNormal();
        first.setGeometry(left);
        // Closing is what stores the place, and its result shows that nothing held the window
        // open.
        EXPECT_TRUE(first.close());
    }
    {
        TErpMainForm second;
        second.showInPlace();
        EXPECT_FALSE(second.isMaximized());
        EXPECT_EQ(second.geometry(), left);
        // Closed while maximised. The third window then proves that the state and the normal
        // geometry are kept side by side, and that the first does not overwrite the second.
        second.showMaximized();
        second.close();
    }
    {
        TErpMainForm third;
        third.showInPlace();
        EXPECT_TRUE(third.isMaximized());
        third.showNormal();
        EXPECT_EQ(third.geometry(), left);   // un-maximised, it returns to where it was
    }
    // Replaces the kept place under the same key with text that cannot be parsed; the fourth
    // window has to behave as on a first start.
    ck::Registry::writeString(QLatin1String(TErpMainForm::kWindowPlaceKey), QStringLiteral("not a place"));
    {
        TErpMainForm fourth;
        fourth.showInPlace();
        EXPECT_TRUE(fourth.isMaximized());
    }
    // Closing the main window ends the program, though the splash behind it
    // is still shown.
    {
        // Qt ends the event loop by itself when the last visible window closes. This second
        // visible window prevents that, so the main window has to end the program on its own.
        QWidget splash;
        splash.show();
        TErpMainForm main;
        main.showInPlace();
        // Runs once the event loop below has started. A quit asked for before exec would have no
        // effect on it.
        QTimer::singleShot(0, &main, &QWidget::close);
        bool timedOut = false;
        // Turns a program that does not end into a failed check instead of a test that hangs.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::quit();
        });
        guard.start(ck::test::scaledMs(5000));
        QApplication::exec();
        EXPECT_FALSE(timedOut);
    }
    // The folder is switched back before config is destroyed and removes it; later tests would
    // otherwise use a path that no longer exists.
    ck::setConfigFolder(QString());
}

// --- account-set fixture -----------------------------------------------------------

class ShellDbTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so this one has to look
        // for itself before it touches the connection.
        if (IsSkipped())
            return;
        // The type for dates differs between the databases; it replaces each %1 in the statements
        // below.
        const QString dt = isSqlite() ? QStringLiteral("DATETIME") : QStringLiteral("TIMESTAMP(0)");
        // Just the tables and columns the tests need. SYS500D holds the program tree, SYS500B the
        // rights by user and program, SYS500E the log-in sessions and SYS910 the alerts.
        conn().execBatch(QStringLiteral(
            "create table SYS000 (S000_001 varchar(20) primary key, S000_002 varchar(255));"
            "create table SYS500B (S500B_001 int, S500B_002 int, S500B_004 smallint, S500B_005 smallint,"
            " S500B_006 smallint, S500B_007 smallint, S500B_008 smallint, S500B_009 smallint, S500B_010 smallint,"
            " S500B_011 varchar(1), primary key (S500B_001, S500B_002));"
            "create table SYS500D (S500D_011 int primary key, S500D_001 varchar(10), S500D_002 varchar(10),"
            " S500D_003 %1, S500D_004 varchar(20), S500D_005 int, S500D_006 smallint, S500D_010 varchar(1));"
            "create table SYS500E (S500E_001 int primary key, S500E_002 %1, S500E_003 %1, S500E_004 varchar(20),"
            " S500E_005 varchar(30), S500E_006 smallint);"
            "create table SYS910 (S910_001 int, S910_002 %1, S910_003 varchar(255), S910_004 varchar(50),"
            " S910_005 int, S910_006 smallint);"
            "create table RES100 (R100_001 int primary key, R100_002 varchar(50), R100_003 int);"
            "create table RES530 (R530_001 varchar(20) primary key, R530_004 int);").arg(dt));
        // key, code, parent, order, installed, kind
        struct P { int key; const char *code, *parent; int order, installed; const char *kind; };
        // Keys and display order differ on purpose: SYS600 has key 3 and order 30, SYS500 key 4
        // and order 25, so sorting by key would show up. TASW00 is the one row marked as not
        // installed.
        const P programs[] = {
            {1, "SYSC00", "", 10, 1, "C"}, {2, "SYSC02", "SYSC00", 20, 1, "C"}, {3, "SYS600", "SYSC02", 30, 1, "P"},
            {4, "SYS500", "SYSC02", 25, 1, "P"}, {5, "RESC00", "", 40, 1, "C"}, {6, "RESW00", "RESC00", 50, 1, "W"},
            {7, "RESC03", "RESC00", 60, 1, "C"}, {8, "RES200", "RESC03", 70, 1, "P"}, {9, "TASW00", "TASC00", 80, 0, "W"},
            {10, "DDMW00", "", 90, 1, "W"}, {11, "SERW00", "", 95, 1, "W"},
        };
        for (const P &p : programs) {
            conn().exec(QStringLiteral("insert into SYS500D (S500D_011, S500D_001, S500D_002, S500D_005, S500D_006, S500D_010)"
                                       " values (?, ?, ?, ?, ?, ?)"),
                        {p.key, QLatin1String(p.code), QLatin1String(p.parent), p.order, p.installed, QLatin1String(p.kind)});
            // User 1 (super) has a row for everything; user 2 may open only
            // the system categories, SYS600, RESW00 and DDMW00.
            conn().exec(QStringLiteral("insert into SYS500B (S500B_001, S500B_002, S500B_004, S500B_011) values (1, ?, 0, ?)"),
                        {p.key, QLatin1String(p.kind)});
            // User 1 gets 0 in S500B_004 for every program, so what the super user sees must come
            // from the flag passed to the query functions. For user 2 this column decides: key 3
            // (SYS600) gets 1, key 4 (SYS500) gets 0.
            const bool granted = QList<int>{1, 2, 3, 6, 10}.contains(p.key);
            conn().exec(QStringLiteral("insert into SYS500B (S500B_001, S500B_002, S500B_004, S500B_011) values (2, ?, ?, ?)"),
                        {p.key, granted ? 1 : 0, QLatin1String(p.kind)});
        }
    }
};

TEST_P(ShellDbTest, WorkbenchSetFollowsRights)
{
    // Sorted before the comparison, so the test asks for no particular order.
    QStringList super = ck::grantedWorkbenches(conn(), 1, true);
    super.sort();
    EXPECT_EQ(super, QStringList({"DDMW00", "RESW00", "SERW00"}));   // TASW00 is not installed
    // SERW00 is missing here because key 11 is not among the granted ones, although the program is
    // installed.
    QStringList restricted = ck::grantedWorkbenches(conn(), 2, false);
    restricted.sort();
    EXPECT_EQ(restricted, QStringList({"DDMW00", "RESW00"}));
    // A user without any rights rows gets an empty list, not an error.
    EXPECT_TRUE(ck::grantedWorkbenches(conn(), 99, false).isEmpty());
    // The class name comes from the code alone, whatever its case: first letter upper, next two
    // lower, the rest upper, then "_01Form". So "resw00" gives TResW00_01Form. DDMW00 can be
    // granted and still have no class, so a caller has to expect an empty name.
    EXPECT_EQ(ck::workbenchClass(QStringLiteral("resw00")), "TResW00_01Form");
    EXPECT_EQ(ck::workbenchClass(QStringLiteral("ORDW01")), "TOrdW01_01Form");
    EXPECT_EQ(ck::workbenchClass(QStringLiteral("SYSW00")), "TSysW00_01Form");
    EXPECT_TRUE(ck::workbenchClass(QStringLiteral("DDMW00")).isEmpty());
}

TEST_P(ShellDbTest, ControlPanelListsRightsAndStamp)
{
    const QList<ck::ProgramNode> superNodes = ck::categoryRows(conn(), 1, true);
    // The four rows of kind C: SYSC00, SYSC02, RESC00 and RESC03. User 2 holds the first two.
    ASSERT_EQ(superNodes.size(), 4);
    EXPECT_EQ(superNodes.at(0).code, "SYSC00");
    const QList<ck::ProgramNode> nodes = ck::categoryRows(conn(), 2, false);
    ASSERT_EQ(nodes.size(), 2);
    QStringList codes;
    for (const ck::ProgramItem &p : ck::programRows(conn(), QStringLiteral("SYSC02"), 1, true))
        codes << p.code;
    EXPECT_EQ(codes, QStringList({"SYS500", "SYS600"}));   // by display order
    codes.clear();
    for (const ck::ProgramItem &p : ck::programRows(conn(), QStringLiteral("SYSC02"), 2, false))
        codes << p.code;
    EXPECT_EQ(codes, QStringList({"SYS600"}));
    // The stored code is upper case, so the lookup has to ignore the case of what is typed.
    EXPECT_TRUE(ck::hasProgramRight(conn(), QStringLiteral("sys600"), 2, false));
    EXPECT_FALSE(ck::hasProgramRight(conn(), QStringLiteral("SYS500"), 2, false));
    EXPECT_FALSE(ck::hasProgramRight(conn(), QStringLiteral("SYSC02"), 1, true));   // a category is no program
    EXPECT_FALSE(ck::programFlag(QStringLiteral("sys600")));
    EXPECT_TRUE(ck::programFlag(QStringLiteral("RES200")));
    // The apostrophe would end a quoted SQL text too early if the name were simply pasted into the
    // statement. The lower-case code checks that the stamp still finds its row.
    ck::stampProgram(conn(), QStringLiteral("sys600"), QStringLiteral("O'Brien"));
    EXPECT_EQ(conn().value(QStringLiteral("select S500D_004 from SYS500D where S500D_001='SYS600'")).toString(), "O'Brien");
    EXPECT_TRUE(conn().value(QStringLiteral("select S500D_003 from SYS500D where S500D_001='SYS600'")).isValid());

    const QStringList lines = ck::goToLines(superNodes);
    ASSERT_EQ(lines.size(), 4);
    // SYSC02 lies below SYSC00, and its line is indented by a tab to show that.
    EXPECT_TRUE(lines.at(1).startsWith(QLatin1Char('\t')));
    EXPECT_EQ(ck::resolveGoTo(QStringLiteral("  "), superNodes).kind, ck::GoToTarget::None);
    // The typed text may be a caption or a program code, and the kind tells the caller which one
    // matched.
    const ck::GoToTarget cat = ck::resolveGoTo(superNodes.at(1).caption, superNodes);
    EXPECT_EQ(cat.kind, ck::GoToTarget::Category);
    EXPECT_EQ(cat.code, "SYSC02");
    // The trailing blank and the lower case are both put right: the result carries the code as it
    // is stored.
    const ck::GoToTarget prog = ck::resolveGoTo(QStringLiteral("sys600 "), superNodes);
    EXPECT_EQ(prog.kind, ck::GoToTarget::Program);
    EXPECT_EQ(prog.code, "SYS600");
}

// After c0 to c10 the current category is c10 and the back list runs from c9 down to c1. That
// makes nine entries; c0 was the oldest and has dropped out. Going back returns c9 and moves c10
// to the forward list.
TEST(ControlPanel, HistoryKeepsNineAndForwardSurvivesNewSelection)
{
    ck::CategoryHistory h;
    h.reset(QStringLiteral("c0"));
    for (int i = 1; i <= 10; ++i)
        h.selected(QStringLiteral("c%1").arg(i));
    EXPECT_EQ(h.backList().size(), 9);
    EXPECT_EQ(h.backList().first(), "c9");
    EXPECT_EQ(h.back(), "c9");
    h.selected(QStringLiteral("c9"));   // the selection the back move makes records nothing
    EXPECT_EQ(h.forwardList(), QStringList({"c10"}));
    // A browser would drop its forward list at a new selection; here c10 stays. The category that
    // was left, c9, goes to the front of the back list.
    h.selected(QStringLiteral("x"));
    EXPECT_EQ(h.forwardList(), QStringList({"c10"}));
    EXPECT_EQ(h.backList().first(), "c9");
}

TEST_P(ShellDbTest, ControlPanelFormGoToBox)
{
    if (!isSqlite())
        GTEST_SKIP() << "widget test on SQLite only";
    // Comes before the panel is built, because the tree and the enabled actions depend on the
    // user's rights.
    logInAs(2);
    ck::ScriptedMessages messages;
    TSysW00_01Form panel;
    // User 2 holds SYSC00 with SYSC02 below it; RESC00 is not granted, so there is no second root.
    EXPECT_EQ(panel.TreeView1->topLevelItemCount(), 1);
    ASSERT_TRUE(panel.selectCategoryByCaption(panel.TreeView1->topLevelItem(0)->child(0)->text(0)));
    EXPECT_EQ(panel.listedCodes(), QStringList({"SYS600"}));
    EXPECT_FALSE(panel.ActRights->isEnabled());   // administration actions are the super user's
    // A code the user may not open: refused, nothing stamped.
    panel.ComboBox1->setEditText(QStringLiteral("sys500"));
    panel.spbGoToClick();
    EXPECT_EQ(messages.lastId(), "UMS10000027");
    // The stamp is still null, which shows that the refusal came before anything was written.
    EXPECT_FALSE(conn().value(QStringLiteral("select S500D_003 from SYS500D where S500D_001='SYS500'")).isValid());
    // A category caption selects the category.
    panel.ComboBox1->setEditText(panel.TreeView1->topLevelItem(0)->text(0));
    panel.spbGoToClick();
    EXPECT_EQ(panel.currentCategory(), "SYSC00");
}

TEST_P(ShellDbTest, ClosePath)
{
    ck::test::TempHome home;
    // The same number as the session row inserted below, which the close path has to delete for
    // this user.
    ck::session().AUserID = 1;
    // Switches off the backup at exit, so the close path is down to its question and its clean-up.
    Commfun::SetSysParams(QStringLiteral("SYS0016"), QStringLiteral("N"));
    // Deletes before inserting, so it can be called again whether or not the last close removed
    // the row; a second insert alone would break the primary key.
    auto addRow = [this] {
        conn().exec(QStringLiteral("delete from SYS500E"));
        conn().exec(QStringLiteral("insert into SYS500E (S500E_001, S500E_006) values (1, 0)"));
    };
    ck::ScriptedMessages messages;
    addRow();
    // The answer is queued first, because the call below asks at once. With "No" the close is
    // refused and the session row stays.
    messages.queueAnswer(ck::kAnswerNo);
    EXPECT_FALSE(ck::mainClosePath(conn(), QStringLiteral("ResW00_01Form"), false));
    EXPECT_EQ(messages.lastId(), "UMS10000026");
    EXPECT_TRUE(messages.messages().last().defaultNo);
    EXPECT_EQ(conn().value(QStringLiteral("select count(*) from SYS500E")).toInt(), 1);

    // Set to the opposite value beforehand, so the "Y" read back later must have been written by
    // the close path.
    Commfun::WriteReg(QStringLiteral("LoginOut"), QStringLiteral("N"));
    messages.queueAnswer(ck::kAnswerYes);
    EXPECT_TRUE(ck::mainClosePath(conn(), QStringLiteral("ResW00_01Form"), false));
    EXPECT_EQ(conn().value(QStringLiteral("select count(*) from SYS500E")).toInt(), 0);
    EXPECT_EQ(Commfun::ReadReg(QStringLiteral("LoginOut"), QString()).toString(), "Y");
    EXPECT_EQ(Commfun::ReadReg(QStringLiteral("WorkBench"), QString()).toString(), "ResW00_01Form");

    // After a new account set: no question, yet the session row goes too.
    addRow();
    // Drops the earlier questions, so the empty list checked below speaks for this call alone.
    messages.clear();
    EXPECT_TRUE(ck::mainClosePath(conn(), QString(), true));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(conn().value(QStringLiteral("select count(*) from SYS500E")).toInt(), 0);
}

TEST_P(ShellDbTest, ANewAccountSetBacksUpAtExitAsItsParametersShow)
{
    // Never saved: "SYS0016" reads as the ticked box the form shows, the
    // folder as the home folder's Data/ (made when missing).
    ck::test::TempHome home;
    // Given relative to the home folder; the base name VEERP_7 returns in the name of the backup.
    ck::session().AFileName = QStringLiteral("Data/VEERP_7.db");
    const ck::AutoBackupRequest request = ck::exitBackupRequest(conn());
    EXPECT_EQ(request.enabled, "Y");
    QStringList written;
    // The first callback answers the question with yes, the second just notes the path. No file is
    // written, so Done means that the backup callback returned without throwing.
    const ck::BackupResult r = ck::autoBackupOnExit(
        request, [](const QString &) { return true; }, [&written](const QString &path) { written << path; });
    EXPECT_EQ(r.outcome, ck::BackupOutcome::Done);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.first().startsWith(home.file(QStringLiteral("Data/VEERP_7_")))) << written.first().toStdString();
    // Switched off on the form: nothing.
    Commfun::SetSysParams(conn(), QStringLiteral("SYS0016"), QStringLiteral("N"));
    // Both callbacks are empty, so NotWanted has to be decided before either of them is needed.
    EXPECT_EQ(ck::autoBackupOnExit(ck::exitBackupRequest(conn()), {}, {}).outcome, ck::BackupOutcome::NotWanted);
}

TEST(ClosePath, AutoBackupOutcomes)
{
    QTemporaryDir dir;
    ck::AutoBackupRequest req;
    req.systemPath = dir.path() + QLatin1Char('/');
    req.databaseFile = QStringLiteral("Data/VEERP_1.db");
    // A fixed date makes the file name predictable: 31 January 2024 becomes 20240131.
    req.serverDate = QDateTime(QDate(2024, 1, 31), QTime(17, 0));
    int backups = 0;
    // Counts its calls and writes a real file, because a later check needs an earlier backup on
    // disk.
    auto backup = [&backups](const QString &path) {
        ++backups;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("x");
    };
    auto yes = [](const QString &) { return true; };
    auto no = [](const QString &) { return false; };

    req.enabled = QStringLiteral("N");
    EXPECT_EQ(ck::autoBackupOnExit(req, yes, backup).outcome, ck::BackupOutcome::NotWanted);
    req.enabled = QStringLiteral("Y");
    // A folder the user chose must exist; the default Data/ is made.
    req.folder = dir.path() + QStringLiteral("/Missing");
    EXPECT_EQ(ck::autoBackupOnExit(req, yes, backup).outcome, ck::BackupOutcome::FolderMissing);
    EXPECT_FALSE(QDir(req.folder).exists());
    req.folder.clear();
    const ck::BackupResult done = ck::autoBackupOnExit(req, yes, backup);
    EXPECT_EQ(done.outcome, ck::BackupOutcome::Done);
    // Made up of the system path, the default folder Data/, the base name of the database file,
    // the date and ".dat".
    EXPECT_EQ(done.path, req.systemPath + QStringLiteral("Data/VEERP_1_20240131.dat"));
    EXPECT_EQ(ck::autoBackupOnExit(req, no, backup).outcome, ck::BackupOutcome::Declined);
    // Of the four calls so far one got as far as writing; not wanted, missing folder and declined
    // all stop earlier.
    EXPECT_EQ(backups, 1);
    // Aims at the same file name as the successful backup, since the date has not changed. The
    // exception is caught inside, and its text becomes the detail.
    const ck::BackupResult failed = ck::autoBackupOnExit(req, yes, [](const QString &) {
        throw std::runtime_error("disk full");
    });
    EXPECT_EQ(failed.outcome, ck::BackupOutcome::Failed);
    EXPECT_EQ(failed.detail, "disk full");
    EXPECT_TRUE(QFile::exists(done.path));   // a failed replacement keeps the old backup
    // Blanks around the chosen folder are removed and a closing slash is added, so a file name can
    // be appended directly.
    req.folder = QStringLiteral("  ") + dir.path() + QStringLiteral("/Data  ");
    EXPECT_EQ(ck::backupFolder(req), dir.path() + QStringLiteral("/Data/"));
}

// --- workbenches ------------------------------------------------------------------------

// A workbench with dates, counting its searches.
class DatedWorkbench : public TVeWorkForm
{
public:
    DatedWorkbench() : TVeWorkForm(QStringLiteral("TSTW00"))
    {
        // The grid gets its data set before FormCreate, which already runs the first search.
        // Called from this constructor's body, the virtual QueryData resolves to the override
        // below; from the base constructor it would not.
        dbgMaster->setDataSet(&qryMaster);
        FormCreate();
    }
    void QueryData() override
    {
        ++queries;
        qryMaster.close();
        qryMaster.setSQL(QStringLiteral("select R530_001, R530_004 from RES530 order by R530_001"));
        qryMaster.open();
    }
    // Initialised before the constructor body runs, so the search made during creation is counted.
    int queries = 0;
};

TEST_P(ShellDbTest, WorkbenchDateChecksAndRefresh)
{
    if (!isSqlite())
        GTEST_SKIP() << "widget test on SQLite only";
    for (const char *code : {"A1", "B2", "C3"})
        conn().exec(QStringLiteral("insert into RES530 values (?, 0)"), {QLatin1String(code)});
    ck::ScriptedMessages messages;
    DatedWorkbench wb;
    EXPECT_EQ(wb.queries, 1);   // the first search at creation
    EXPECT_EQ(wb.edtFromDate->date().day(), 1);
    struct Case { QDate from, to; const char *id; const char *focus; };
    const QDate d(2024, 3, 10);
    // A missing date and a reversed range are refused with different messages. 10 March to 9 March
    // fails, while 10 March to 10 March is a valid range of one day.
    const Case cases[] = {
        {QDate(), d, "UMS10000319", "edtFromDate"},
        {d, QDate(), "UMS10000319", "edtToDate"},
        {d, d.addDays(-1), "UMS10000320", "edtToDate"},
        {d, d, "", ""},
    };
    for (const Case &c : cases) {
        messages.clear();
        // An invalid QDate in the table stands for an empty field and is entered by clearing the
        // editor.
        c.from.isValid() ? wb.edtFromDate->setDate(c.from) : wb.edtFromDate->clear();
        c.to.isValid() ? wb.edtToDate->setDate(c.to) : wb.edtToDate->clear();
        const int before = wb.queries;
        const bool ran = wb.sbSearchClick();
        // An empty message id marks the case that should search; in the others neither the result
        // nor the query count may show a search.
        EXPECT_EQ(ran, *c.id == 0) << c.id;
        EXPECT_EQ(wb.queries, before + (ran ? 1 : 0));
        EXPECT_EQ(messages.lastId(), QLatin1String(c.id));
    }
    EXPECT_EQ(wb.recordCount(), 3);
    // Refresh stays on the row; a deleted row moves to the first.
    wb.qryMaster.locate(QStringLiteral("R530_001"), QStringLiteral("B2"));
    wb.ActRefreshExecute();
    EXPECT_EQ(wb.qryMaster.value(QStringLiteral("R530_001")).toString(), "B2");
    // Deleted behind the form's back, so the refresh looks for a key that is no longer there.
    conn().exec(QStringLiteral("delete from RES530 where R530_001='B2'"));
    wb.ActRefreshExecute();
    EXPECT_EQ(wb.qryMaster.row(), 0);
    EXPECT_EQ(wb.recordCount(), 2);
    // Update and delete on an empty list only say so.
    conn().exec(QStringLiteral("delete from RES530"));
    // The form has to see the empty table first. The messages are cleared after that, so the list
    // below holds just what the delete action says.
    wb.ActRefreshExecute();
    messages.clear();
    wb.ActDeleteExecute();
    EXPECT_EQ(messages.ids(), QStringList({"UMS10000002"}));
}

TEST_P(ShellDbTest, ResourceWorkbenchFiltersByClassAndBelow)
{
    if (!isSqlite())
        GTEST_SKIP() << "widget test on SQLite only";
    // Lists is a class below Forms; P1 belongs to Forms, P2 and P4 to Lists, and P3 to Other.
    conn().execBatch(QStringLiteral(
        "insert into RES100 values (1, 'Forms', 0); insert into RES100 values (2, 'Lists', 1);"
        "insert into RES100 values (3, 'Other', 0);"
        "insert into RES530 values ('P1', 1); insert into RES530 values ('P2', 2);"
        "insert into RES530 values ('P3', 3); insert into RES530 values ('P4', 2);"));
    ck::ScriptedMessages messages;
    TResW00_01Form wb;
    EXPECT_EQ(wb.cbClass->count(), 4);   // the root "all" and three classes
    EXPECT_EQ(wb.recordCount(), 4);
    EXPECT_EQ(wb.tvReports->topLevelItemCount(), 1);   // RES200 of RESC03
    // Choosing a class does not query by itself in this test; the search click below applies it.
    // Forms brings in its subclass Lists, hence three records.
    wb.cbClass->setCurrentIndex(wb.cbClass->findText(QStringLiteral("Forms")));
    wb.sbSearchClick();
    EXPECT_EQ(wb.recordCount(), 3);   // P1, P2, P4
    wb.cbClass->setCurrentIndex(wb.cbClass->findText(QStringLiteral("Other")));
    wb.sbSearchClick();
    EXPECT_EQ(wb.recordCount(), 1);
    // A class added meanwhile appears after a double click on the root.
    conn().exec(QStringLiteral("insert into RES100 values (4, 'New', 0)"));
    // The handler is called directly, without a mouse event, so the current item has to be set by
    // hand.
    wb.tvLists->setCurrentItem(wb.tvLists->topLevelItem(0));
    wb.tvListsDblClick();
    EXPECT_EQ(wb.cbClass->count(), 5);
    // The double click on the root also lifts the class filter: all four records are back after
    // the search for Other had left one.
    EXPECT_EQ(wb.recordCount(), 4);
    QVariant v;
    // The report asks for a value by name and gets it through the second argument; with the root
    // chosen, that is the caption of the first entry.
    wb.ReportGetValue(QStringLiteral("ATypeValue"), v);
    EXPECT_EQ(v.toString(), wb.cbClass->itemText(0));
}

TEST_P(ShellDbTest, AlertsMarkRead)
{
    const QDateTime t(QDate(2024, 2, 1), QTime(9, 30));
    // The last two columns are the user and the state, where 1 is unread and 2 is read.
    conn().exec(QStringLiteral("insert into SYS910 values (5, ?, 'Stock low', '', 1, 1)"), {t});
    conn().exec(QStringLiteral("insert into SYS910 values (5, ?, 'Stock low', '', 2, 1)"), {t});   // another user's
    ck::AlertList alerts;
    alerts.markCurrentRead();   // closed: nothing, no error
    alerts.start(&conn(), 1, 60);
    // The interval is passed in seconds and kept in milliseconds.
    EXPECT_EQ(alerts.intervalMs(), 60000);
    ASSERT_EQ(alerts.dataSet().recordCount(), 1);
    EXPECT_TRUE(alerts.isUnread(0));
    alerts.markCurrentRead();
    EXPECT_FALSE(alerts.isUnread(0));
    alerts.markCurrentRead();   // already read: 2 again
    EXPECT_EQ(conn().value(QStringLiteral("select S910_006 from SYS910 where S910_005=1")).toInt(), 2);
    // Both rows agree in number, time and text and differ in the user alone, so the update has to
    // name the user or it would mark this one as well.
    EXPECT_EQ(conn().value(QStringLiteral("select S910_006 from SYS910 where S910_005=2")).toInt(), 1);
    alerts.stop();
    conn().exec(QStringLiteral("delete from SYS910"));
    // Started again after the table was emptied, so the list is open but has no current row.
    alerts.start(&conn(), 1, 60);
    alerts.markCurrentRead();   // empty list: nothing
    alerts.stop();
}

// TEST_P only describes tests for a parameterised fixture; this line creates the ones that run.
VE_INSTANTIATE_DB_TEST(ShellDbTest);

} // namespace
