// Every program a user can reach opens. A new account set with every module
// installed, made and logged into as the program does, is walked as its
// super user in each language: every program of the control panel's list
// (clicked, as the list opens it; a workbench also typed into the go-to
// box), then every program action of each workbench's menus and tool bar,
// then every entry of each workbench's report tree, then every other entry
// of its menus and tool bars and each of its buttons (on the list it opens
// with). Each program must open its form or dialog, or say that it is not part
// of this system; nothing may say that a program is not installed (every
// module is), show an error box, or show a bare text id or a form class name;
// and the screen check passes on every window that opens (on the smallest
// screen the program supports: ctest gives the offscreen platform 1024x700).
// Modal windows are looked at and closed by a timer, as the screen check does;
// questions are answered No.
#include "InputInspector.h"
#include "ScreenInspector.h"

#include "shell/ErpMain.h"
#include "shell/StartUp.h"
#include "shell/SysW00_01.h"
#include "shell/VeWork.h"
#include "sysadmin/LoginRules.h"
#include "sysadmin/RightsRules.h"
#include "sysadmin/UserRules.h"

#include "corekit/accountset/AccountSetCreator.h"
#include "corekit/accountset/Catalogue.h"
#include "corekit/base/QtTranslations.h"
#include "corekit/base/Registry.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
#include "corekit/data/Sysdata.h"
#include "corekit/testsupport/TestDb.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <tuple>

namespace {

constexpr char kNotInstalledId[] = "CKC10002001";
constexpr char kNoRightId[] = "CKC10002003";
constexpr char kOutsideId[] = "CKC10002004";

// Programs whose form no delivered package registers: opening one says that
// it is not part of this system. Every other program opens a window.
const QStringList kNotDelivered = {
    // Unit conversions, terms; sales order tracking.
    QStringLiteral("INV145"), QStringLiteral("ORD160"), QStringLiteral("ORD310"),
    // Purchasing's tracking and analyses.
    QStringLiteral("PUR300"), QStringLiteral("PUR310"), QStringLiteral("PUR400"), QStringLiteral("PUR410"),
    QStringLiteral("PUR420"),
    // The attendance work calendar and shifts.
    QStringLiteral("CWA100"), QStringLiteral("CWA110"),
    // The resource module's own forms.
    QStringLiteral("RESS00"), QStringLiteral("RES200"), QStringLiteral("RES500"), QStringLiteral("RES510"),
    QStringLiteral("RES520"), QStringLiteral("RES530"),
};

// What one opening did.
struct WalkOutcome
{
    QString what;            // "TAS510", "TASW00 ActTas100", "TASW00 report TAS400"
    QStringList windows;     // class names of the windows that opened
    int inMainWindow = 0;    // of them, opened in the main window
    QStringList messages;    // the other messages' ids
    QStringList faults;
    bool notInstalled = false;   // said that it is not installed
    bool outside = false;        // said that it is not part of this system
};

class ProgramWalker
{
public:
    explicit ProgramWalker(const QRect &screen) : m_screen(screen)
    {
        m_watch.setInterval(10);
        QObject::connect(&m_watch, &QTimer::timeout, [this] { lookAtModal(); });
        m_watch.start();
    }

    ck::ScriptedMessages &messages() { return m_messages; }

    // Runs `open` (which may show modal windows; each is looked at and
    // closed) and says what happened.
    WalkOutcome run(const QString &what, TErpMainForm *mainWindow, const std::function<void()> &open)
    {
        WalkOutcome outcome;
        outcome.what = what;
        m_now = &outcome;
        m_messages.clear();
        const QList<QMdiSubWindow *> before = mainWindow->mdiArea()->subWindowList();
        open();
        settle();
        m_now = nullptr;
        // A window opened in the main window is looked at and closed.
        for (QMdiSubWindow *sub : mainWindow->mdiArea()->subWindowList()) {
            if (before.contains(sub))
                continue;
            inspect(outcome, sub->widget() ? sub->widget() : sub);
            ++outcome.inMainWindow;
            QPointer<QMdiSubWindow> closing(sub);
            sub->close();
            delete closing.data();
        }
        // Nothing stays open after the program returns.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != mainWindow && w->isVisible() && !qobject_cast<QMenu *>(w)
                && !w->inherits("QTipLabel")) {
                outcome.faults << QStringLiteral("left open: ") + ck::test::describeObject(w);
                w->close();
            }
        }
        for (const ck::Message &m : m_messages.messages()) {
            if (m.id == QLatin1String(kNotInstalledId))
                outcome.notInstalled = true;
            else if (m.id == QLatin1String(kOutsideId))
                outcome.outside = true;
            else if (m.kind == ck::Message::Kind::Error)
                outcome.faults << QStringLiteral("error: %1 %2").arg(m.text, m.detail);
            else
                outcome.messages << (m.id.isEmpty() ? m.text : m.id);
            const QString id = ck::test::bareIdIn(m.text);
            if (!id.isEmpty())
                outcome.faults << QStringLiteral("%1 in the message \"%2\"").arg(id, m.text);
        }
        m_messages.clear();
        return outcome;
    }

    void inspect(WalkOutcome &outcome, QWidget *window)
    {
        settle();
        const QString name = QLatin1String(window->metaObject()->className());
        outcome.windows << name;
        for (const QString &f : ck::test::inspectScreen(window, m_screen))
            outcome.faults << QStringLiteral("[%1] %2").arg(name, f);
        for (const QString &f : ck::test::inspectInput(window))
            outcome.faults << QStringLiteral("[%1] %2").arg(name, f);
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

private:
    void lookAtModal()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !m_now)
            return;
        if (m_seen.contains(modal)) {
            modal->hide();   // did not close when asked
            return;
        }
        m_seen << modal;
        inspect(*m_now, modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QRect m_screen;
    QTimer m_watch;
    WalkOutcome *m_now = nullptr;
    QList<QPointer<QWidget>> m_seen;
    ck::ScriptedMessages m_messages;
};

// "ActTas100", "ActInvS00": an action that opens a program.
bool isProgramAction(const QAction *a)
{
    static const QRegularExpression name(QStringLiteral("^Act[A-Za-z]{3}(?:[0-9]{3}|[A-Za-z][0-9]{2})$"));
    if (!name.match(a->objectName()).hasMatch() || !a->isVisible() || !a->isEnabled())
        return false;
    // On a menu or a shown tool bar of the workbench.
    for (QObject *o : a->associatedObjects()) {
        if (qobject_cast<QMenu *>(o))
            return true;
        if (auto *bar = qobject_cast<QToolBar *>(o); bar && bar->isVisible())
            return true;
    }
    return false;
}

// Entries that leave the program or its session (the desktop's browser or
// mail program, logging in anew, the end) are not pressed.
const QStringList kNotPressed = {
    QStringLiteral("ActExit"), QStringLiteral("ActLongin"), QStringLiteral("ActContents"),
    QStringLiteral("ActEmail"), QStringLiteral("ActHomePage"),
};

// Any other entry of a workbench's menus or shown tool bars.
bool isOtherEntry(const QAction *a)
{
    if (a->isSeparator() || a->menu() || !a->isVisible() || !a->isEnabled() || a->objectName().isEmpty()
        || kNotPressed.contains(a->objectName()) || isProgramAction(a))
        return false;
    for (QObject *o : a->associatedObjects()) {
        if (qobject_cast<QMenu *>(o))
            return true;
        if (auto *bar = qobject_cast<QToolBar *>(o); bar && bar->isVisible())
            return true;
    }
    return false;
}

// A button of its own on a workbench (not a tool bar's or a control's part).
bool isOwnButton(const QAbstractButton *b)
{
    if (b->objectName().isEmpty() || b->objectName().startsWith(QLatin1String("qt_")) || !b->isVisible()
        || !b->isEnabled() || b->isCheckable())
        return false;
    for (const QWidget *w = b->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QToolBar *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
            || qobject_cast<const QComboBox *>(w))
            return false;
    }
    return true;
}

// One walk per engine and language, each on an account set of its own, so
// that they run side by side.
using WalkParam = std::tuple<ck::DbKind, int>;

class ProgramWalk : public ::testing::TestWithParam<WalkParam>
{
protected:
    static ck::DbKind engine() { return std::get<0>(GetParam()); }
    static int language() { return std::get<1>(GetParam()); }

    void SetUp() override
    {
        if (engine() == ck::DbKind::Server && !ck::test::postgresAvailable())
            GTEST_SKIP() << "VEERP_TEST_PG is not set";
        ck::setConfigFolder(m_config.path() + QStringLiteral("/VeERP5"));
        m_home = std::make_unique<ck::test::TempHome>();
        m_dm = std::make_unique<ck::TSYSDM>();
        ASSERT_TRUE(ck::TextStore::instance().load(languageFile(), ck::LangSimplifiedChinese));
        ck::session().ALanguageID = ck::LangSimplifiedChinese;
        ck::openCatalogue(m_dm->SYSADOC, m_home->path());
        m_dm->SYSADOC.exec(QStringLiteral("update VeSystem set FInstall=-1"));
        m_dm->LangsADOC.open(ck::DbKind::Embedded, QString(), languageFile(), QString(), QString(),
                             ck::Connection::ReadOnly);

        ck::NewAccountSet in;
        in.name = QStringLiteral("Walk");
        in.company = QStringLiteral("Walk Ltd");
        in.date = QDate::currentDate();
        in.kind = engine();
        if (engine() == ck::DbKind::Server) {
            const ck::test::PostgresServer server = ck::test::postgresServer();
            in.host = server.host;
            in.user = server.user;
            in.password = server.password;
            in.databaseName = QStringLiteral("veerp_walk_%1").arg(QCoreApplication::applicationPid());
        }
        in.adminName = QStringLiteral("admin");
        in.adminPassword = password();
        in.currencyCode = QStringLiteral("CNY");
        in.currencyName = QStringLiteral("Yuan");
        in.currencySymbol = QStringLiteral("Y");
        m_setNumber = ck::CreateAccountSet(m_dm->SYSADOC, m_home->path(), in).number;

        // The login, as its dialog does it.
        const std::optional<ck::AccountSetEntry> entry = ck::findAccountSet(m_dm->SYSADOC, m_setNumber);
        ASSERT_TRUE(entry);
        ck::chooseAccountSet(m_dm->ADOC, *entry, m_home->path());
        const ck::LoginCheck check = ck::checkLogin(m_dm->ADOC, in.name, in.adminName, password());
        ASSERT_FALSE(check.problem) << qPrintable(check.problem->textId);
        ASSERT_FALSE(ck::startSession(m_dm->ADOC, check.user, in.name, password(), false));
        ASSERT_TRUE(ck::session().ASuper);
        // The account set's rows were written in Chinese: data in every language.
        QSet<QString> data = ck::test::dataTextsOf(m_dm->ADOC);
        data << in.name << in.company << in.adminName << in.currencyName;
        ck::test::setDataTexts(data);

        ck::PackageLoader::setProgramFolder(binFolder());
    }

    void TearDown() override
    {
        if (!m_dm)
            return;
        ck::endSessionRow();
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
        m_dm->ADOC.close();
        m_dm->LangsADOC.close();
        if (m_setNumber > 0)
            ck::DeleteAccountSet(m_dm->SYSADOC, m_home->path(), m_setNumber, true);
        m_dm->SYSADOC.close();
        m_dm.reset();
        m_home.reset();
        ck::TextStore::instance().clear();
        ck::setConfigFolder(QString());
    }

    static QString binFolder() { return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")); }
    static QString languageFile() { return binFolder() + QStringLiteral("/Languages.dat"); }

    // The walk in one language: the faults found, each with what was opened.
    QStringList walk(int language, int *opened, QStringList *listing)
    {
        ck::session().ALanguageID = language;
        EXPECT_TRUE(ck::TextStore::instance().load(languageFile(), language));
        ck::installQtTranslations(language);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        ProgramWalker walker(screen);
        QStringList faults;
        auto judge = [&](const WalkOutcome &o, const QString &program) {
            ++*opened;
            *listing << QStringLiteral("%1: %2%3")
                            .arg(o.what,
                                 o.outside        ? QStringLiteral("not part of this system")
                                 : o.notInstalled ? QStringLiteral("not installed")
                                                  : o.windows.join(QStringLiteral(", ")),
                                 o.messages.isEmpty() ? QString()
                                                      : QStringLiteral(" (said %1)").arg(o.messages.join(QStringLiteral(", "))));
            for (const QString &f : o.faults)
                faults << o.what + QStringLiteral(": ") + f;
            if (o.notInstalled)
                faults << o.what + QStringLiteral(": says that it is not installed, with every module installed");
            if (program.isEmpty())
                return;   // an entry that need not open anything
            const bool notDelivered = kNotDelivered.contains(program);
            if (o.outside && !notDelivered)
                faults << o.what + QStringLiteral(": says that it is not part of this system");
            else if (notDelivered && !o.outside)
                faults << o.what + QStringLiteral(": does not say that it is not part of this system");
            else if (!o.outside && !o.notInstalled && o.windows.isEmpty())
                faults << o.what + QStringLiteral(": opens nothing");
        };

        // As the program starts: the installed packages, then the main window
        // (which unloads them when it goes).
        EXPECT_EQ(ck::loadInstalledPackages(m_dm->SYSADOC), QStringList());
        TErpMainForm main;
        main.resize(screen.size());
        main.show();   // builds the workbenches
        ProgramWalker::settle();
        auto *panel = main.findChild<TSysW00_01Form *>();
        if (!panel) {
            ADD_FAILURE() << "no control panel";
            return faults;
        }

        // The control panel in front of the main window (each workbench is
        // looked at when it comes to the front), and the main window's own
        // title and status panels.
        {
            WalkOutcome start;
            start.what = QStringLiteral("SYSW00");
            walker.inspect(start, panel);
            QStringList texts{main.windowTitle()};
            for (int i = 0; i < 4; ++i)
                texts << main.panel(i)->text();
            for (const QString &text : std::as_const(texts)) {
                if (const QString id = ck::test::bareIdIn(text); !id.isEmpty())
                    start.faults << QStringLiteral("%1 in the main window's \"%2\"").arg(id, text);
            }
            for (const QString &f : start.faults)
                faults << start.what + QStringLiteral(": ") + f;
        }

        // The control panel's administration commands, each a dialog.
        const std::pair<const char *, const char *> commands[] = {
            {"ActNew", "SYS000"},   {"ActManager", "SYS100"}, {"ActBackup", "SYS400"}, {"ActRestore", "SYS410"},
            {"ActRights", "SYS500"}, {"ActLog", "SYS300"},     {"ActSetup", "SYS800"},  {"ActOptions", "SYS900"},
            {"ActAlter", "SYS910"}, {"ActPass", "SYS600"},
        };
        for (const auto &[name, program] : commands) {
            QAction *a = panel->findChild<QAction *>(QLatin1String(name));
            if (!a || !a->isEnabled()) {
                faults << QStringLiteral("SYSW00 %1: missing or disabled").arg(QLatin1String(name));
                continue;
            }
            judge(walker.run(QStringLiteral("SYSW00 ") + QLatin1String(name), &main, [a] { a->trigger(); }),
                  QLatin1String(program));
        }

        // The control panel's programs, category by category.
        QList<QTreeWidgetItem *> categories;
        std::function<void(QTreeWidgetItem *)> collect = [&](QTreeWidgetItem *item) {
            categories << item;
            for (int i = 0; i < item->childCount(); ++i)
                collect(item->child(i));
        };
        for (int i = 0; i < panel->TreeView1->topLevelItemCount(); ++i)
            collect(panel->TreeView1->topLevelItem(i));
        QStringList programs;
        for (QTreeWidgetItem *category : std::as_const(categories)) {
            panel->TreeView1->setCurrentItem(category);
            for (const QString &code : panel->listedCodes()) {
                if (!programs.contains(code))
                    programs << code;
            }
        }
        EXPECT_GT(programs.size(), 150) << "programs listed";
        for (const QString &code : std::as_const(programs)) {
            QMdiArea *mdi = main.mdiArea();
            if (ck::workbenchClass(code).isEmpty()) {
                judge(walker.run(code, &main, [&] { panel->openProgram(code); }), code);
                continue;
            }
            // A workbench: clicked, it comes to the front; typed, it opens
            // once more.
            WalkOutcome clicked = walker.run(code, &main, [&] { panel->openProgram(code); });
            QMdiSubWindow *front = mdi->activeSubWindow();
            if (front && front->widget() && front->widget()->property(ck::kWorkbenchCodeProperty).toString() == code)
                walker.inspect(clicked, front->widget());
            else
                clicked.faults << QStringLiteral("the workbench did not come to the front");
            judge(clicked, code);
            WalkOutcome typed = walker.run(code + QStringLiteral(" typed"), &main, [&] {
                panel->ComboBox1->setEditText(code);
                panel->spbGoToClick();
            });
            if (typed.inMainWindow != 1)
                typed.faults << QStringLiteral("the workbench did not open in the main window");
            judge(typed, code);
        }

        // Each workbench's program actions and report tree.
        for (QMdiSubWindow *sub : main.mdiArea()->subWindowList()) {
            auto *bench = qobject_cast<TVeWorkForm *>(sub->widget());
            if (!bench)
                continue;
            main.mdiArea()->setActiveSubWindow(sub);
            const QString code = bench->workbenchCode();
            for (QAction *a : bench->findChildren<QAction *>()) {
                if (!isProgramAction(a))
                    continue;
                const QString program = a->objectName().mid(3).toUpper();
                judge(walker.run(code + QLatin1Char(' ') + a->objectName(), &main, [a] { a->trigger(); }), program);
            }
            for (int i = 0; i < bench->tvReports->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = bench->tvReports->topLevelItem(i);
                const QString program = item->data(0, Qt::UserRole).toString();
                judge(walker.run(code + QStringLiteral(" report ") + program, &main,
                                 [&] {
                                     bench->tvReports->setCurrentItem(item);
                                     Q_EMIT bench->tvReports->itemDoubleClicked(item, 0);
                                 }),
                      program);
            }
            // Then the rest: the list's commands (a delete asks and is
            // answered No), printing, export, the password and About.
            QList<QPointer<QAction>> entries;
            for (QAction *a : bench->findChildren<QAction *>())
                if (isOtherEntry(a))
                    entries << a;
            for (const QPointer<QAction> &a : std::as_const(entries)) {
                if (!a || !a->isEnabled())
                    continue;
                judge(walker.run(code + QLatin1Char(' ') + a->objectName(), &main,
                                 [&a] {
                                     a->trigger();
                                     if (a && a->isCheckable())
                                         a->trigger();   // back as it was
                                 }),
                      QString());
            }
            QList<QPointer<QAbstractButton>> buttons;
            for (QAbstractButton *b : bench->findChildren<QAbstractButton *>())
                if (isOwnButton(b))
                    buttons << b;
            for (const QPointer<QAbstractButton> &b : std::as_const(buttons)) {
                if (!b || !b->isVisible() || !b->isEnabled())
                    continue;
                judge(walker.run(code + QLatin1Char(' ') + b->objectName(), &main, [&b] { b->click(); }), QString());
            }
        }
        return faults;
    }

    static QString password() { return QStringLiteral("walk 1"); }
    QTemporaryDir m_config;
    std::unique_ptr<ck::test::TempHome> m_home;
    std::unique_ptr<ck::TSYSDM> m_dm;
    int m_setNumber = 0;
};

TEST_P(ProgramWalk, EveryProgramOpens)
{
    QElapsedTimer clock;
    clock.start();
    int opened = 0;
    QStringList listing;
    const QStringList faults = walk(language(), &opened, &listing);
    std::cout << "Language " << language() << ": " << opened << " programs, entries and reports opened in "
              << clock.elapsed() << " ms:\n  " << qPrintable(listing.join(QStringLiteral("\n  "))) << std::endl;
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << qPrintable(faults.join(QLatin1Char('\n')));
}

// A user with the right to open every workbench and to nothing else. On
// each workbench he presses every action of its menus, tool bars and pop-up
// menus and every button: no window opens (no program, no entry dialog, no
// list), and each program action says he has no right to it. The frame's
// own commands (his password, change of operator, help, about, exit) are
// his whatever his rights, and are not pressed.
// Rights do not depend on the language: this walk runs in English only.
class ProgramRights : public ProgramWalk
{
};

TEST_P(ProgramRights, WorkbenchesOpenNoProgramWithoutItsRight)
{
    ck::Connection &db = m_dm->ADOC;
    ck::UserInput clerk;
    clerk.name = QStringLiteral("clerk");
    clerk.password = QStringLiteral("clerk 1");
    const int clerkId = ck::saveUser(db, 0, clerk, true);
    for (const QVariant &row : db.column(QStringLiteral("select S500D_011 from SYS500D where S500D_010='W' and S500D_006<>0")))
        ck::writeProgramRights(db, clerkId, row.toInt(), {true, false, false, false, false, false, false});
    const ck::LoginCheck check = ck::checkLogin(db, QStringLiteral("Walk"), clerk.name, clerk.password);
    ASSERT_FALSE(check.problem);
    ASSERT_FALSE(ck::startSession(db, check.user, QStringLiteral("Walk"), clerk.password, false));
    ASSERT_FALSE(ck::session().ASuper);

    ck::session().ALanguageID = ck::LangEnglish;
    ASSERT_TRUE(ck::TextStore::instance().load(languageFile(), ck::LangEnglish));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ProgramWalker walker(screen);
    EXPECT_EQ(ck::loadInstalledPackages(m_dm->SYSADOC), QStringList());
    TErpMainForm main;
    main.resize(screen.size());
    main.show();
    ProgramWalker::settle();

    static const QStringList frameOwn = {QStringLiteral("ActPass"),     QStringLiteral("ActLongin"),
                                         QStringLiteral("ActExit"),     QStringLiteral("ActContents"),
                                         QStringLiteral("ActEmail"),    QStringLiteral("ActHomePage"),
                                         QStringLiteral("ActAbout")};
    // The inventory workbench's summary is printed, exported and filtered
    // without an inventory right, as designed: it is its own grid, not a
    // program.
    static const QStringList ownGrid = {QStringLiteral("INVW00 ActSearch"), QStringLiteral("INVW00 ActPrint"),
                                        QStringLiteral("INVW00 ActExport")};
    static const QRegularExpression programAction(QStringLiteral("^Act[A-Za-z]{3}(?:[0-9]{3}|[A-Za-z][0-9]{2})$"));
    QStringList faults;
    int pressed = 0, refused = 0;
    auto judge = [&](const WalkOutcome &o, const QString &program) {
        ++pressed;
        for (const QString &f : o.faults)
            faults << o.what + QStringLiteral(": ") + f;
        if (!o.windows.isEmpty() && !ownGrid.contains(o.what))
            faults << o.what + QStringLiteral(": opened ") + o.windows.join(QStringLiteral(", "));
        if (program.isEmpty())
            return;
        if (o.messages.contains(QLatin1String(kNoRightId)))
            ++refused;
        else if (!(o.outside && kNotDelivered.contains(program)))
            faults << o.what + QStringLiteral(": no \"no right\" (said %1)").arg(o.messages.join(QStringLiteral(", ")));
    };

    QStringList seen;
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList()) {
        QWidget *bench = sub->widget();
        if (!bench)
            continue;
        main.mdiArea()->setActiveSubWindow(sub);
        const QString code = bench->property(ck::kWorkbenchCodeProperty).toString();
        seen << code;
        if (auto *work = qobject_cast<TVeWorkForm *>(bench)) {
            EXPECT_EQ(work->tvReports->topLevelItemCount(), 0) << qPrintable(code) << ": reports listed";
        }
        for (QAction *a : bench->findChildren<QAction *>()) {
            if (a->objectName().isEmpty() || frameOwn.contains(a->objectName()) || !a->isEnabled())
                continue;
            const QString program =
                programAction.match(a->objectName()).hasMatch() ? a->objectName().mid(3).toUpper() : QString();
            judge(walker.run(code + QLatin1Char(' ') + a->objectName(), &main, [a] { a->trigger(); }), program);
        }
        for (QPushButton *b : bench->findChildren<QPushButton *>()) {
            if (!b->isVisible() || !b->isEnabled())
                continue;
            // The cashier workbench's new fund account opens the account list.
            const QString program = b->objectName() == QLatin1String("bbtnNew") ? QStringLiteral("CSH550") : QString();
            judge(walker.run(code + QLatin1Char(' ') + b->objectName(), &main, [b] { b->click(); }), program);
        }
    }
    std::cout << pressed << " actions and buttons pressed on " << seen.join(QLatin1Char(' ')).toStdString() << ", "
              << refused << " refused" << std::endl;
    EXPECT_GE(seen.size(), 12);   // the control panel and the eleven workbenches
    EXPECT_GT(refused, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << qPrintable(faults.join(QLatin1Char('\n')));
}

std::string walkParamName(const ::testing::TestParamInfo<WalkParam> &info)
{
    return ck::test::engineParamName({std::get<0>(info.param), info.index}) + '_'
           + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Engines, ProgramWalk,
                         ::testing::Combine(::testing::Values(ck::DbKind::Embedded, ck::DbKind::Server),
                                            ::testing::Values(ck::LangSimplifiedChinese, ck::LangTraditionalChinese,
                                                              ck::LangEnglish)),
                         walkParamName);
INSTANTIATE_TEST_SUITE_P(Engines, ProgramRights,
                         ::testing::Combine(::testing::Values(ck::DbKind::Embedded, ck::DbKind::Server),
                                            ::testing::Values(ck::LangEnglish)),
                         walkParamName);

} // namespace
