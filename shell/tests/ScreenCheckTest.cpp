// A look at every screen a user can open: every form class in the form
// registry (the program's own and those of every package in the program
// folder), opened on a small account set with the real language file, in
// one language per test and on the screen the offscreen platform was given
// (ctest runs 1024x700 and 1440x900). Each screen is looked at as it opens,
// maximised when it can be, after its insert action, and every modal dialog
// that action opens. A picture of each goes to <build>/screens/<size>/<language>/.
//
// Faults: those of the look at one screen (ScreenInspector.h) and of its
// number and text boxes (InputInspector.h), a database
// error while opening, and the input focus on a hidden control after insert.
#include "InputInspector.h"
#include "ScreenInspector.h"

#include "corekit/accountset/AccountSchema.h"
#include "corekit/accountset/Catalogue.h"
#include "corekit/base/Connection.h"
#include "corekit/base/DbError.h"
#include "corekit/base/QtTranslations.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/Bas100_01.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/Icons.h"
#include "corekit/ui/TreeList.h"
#include "corekit/ui/WindowPolish.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidgetAction>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace {

// Faults another piece of work is mending, each as (screen, start of the
// fault text). The list only ever shrinks: an entry that no longer matches
// fails the test too, so it is taken out once the mend is in.
const std::vector<std::pair<const char *, const char *>> kExpectedFaults = {
};


// --- the account set the screens open on --------------------------------------------

struct Fixture
{
    // Members are destroyed in reverse order of declaration, so the login goes before the database
    // it was given, the database before the data module whose connection it holds, and this folder
    // last. Keep that order when adding members.
    ck::test::TempHome home;
    std::unique_ptr<ck::TSYSDM> dm = std::make_unique<ck::TSYSDM>();
    std::unique_ptr<ck::test::TestDb> db;
    std::unique_ptr<ck::test::LoggedInSession> login;
    // The package folder and the language file are looked for in a bin folder beside the folder of
    // the test program, so the checks do not depend on the working directory.
    QString binFolder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));

    // Builds the world the screens open on, in an order that matters: tables, then rows, then the
    // catalogue entry that points to them, then the login, then the list of data texts, and the
    // packages at the end.
    Fixture()
    {
        db = std::make_unique<ck::test::TestDb>(ck::DbKind::Embedded, &dm->ADOC);
        ck::Connection &c = dm->ADOC;
        ck::test::createStandardAccountSet(c);
        const int user = ck::test::addUser(c, QStringLiteral("admin"), true);
        // The last argument of insert names the key column. The key it returns is bound into later
        // rows, so a table that is pointed to has to be filled before the rows that point to it.
        const qint64 customer =
            c.insert("insert into ORD150 (O150_002,O150_003,O150_005) values ('C01','Acme','555-1')", {}, "O150_001");
        const qint64 employee = c.insert("insert into HRM150 (H150_002,H150_003) values ('E01','Li Lei')", {},
                                         "H150_001");
        const qint64 itemClass = c.insert("insert into INV120 (I120_002,I120_003,I120_004) values ('P','Printers',0)",
                                          {}, "I120_001");
        const qint64 item = c.insert("insert into INV150 (I150_002,I150_003,I150_005) values ('PR1','Printer',?)",
                                     {itemClass}, "I150_001");
        // Two rows make a small tree: this one has 0 as its parent, and the next one stores this
        // row's key in T100_003. The task rows further down use the leaf.
        const qint64 root = c.insert("insert into TAS100 (T100_002,T100_003,T100_004,T100_005,T100_006) "
                                     "values ('Service',0,50,0,0)",
                                     {}, "T100_001");
        const qint64 leaf = c.insert("insert into TAS100 (T100_002,T100_003,T100_004,T100_005,T100_006) "
                                     "values ('Repair',?,50,1,0)",
                                     {root}, "T100_001");
        const qint64 projectClass = c.insert("insert into TAS130 (T130_002,T130_003,T130_004,T130_005,T130_006) "
                                             "values ('Install',0,50,1,0)",
                                             {}, "T130_001");
        c.exec("insert into TAS110 (T110_002,T110_003,T110_004,T110_005) values (?,'Parts missing',0,1)", {leaf});
        const QDateTime today = QDate::currentDate().startOfDay();
        c.exec("insert into TAS500 (T500_001,T500_002,T500_003,T500_004,T500_005,T500_006,T500_007,T500_015,"
               "T500_023) values ('P-001','Office move',1,?,50,?,1,?,?)",
               {projectClass, today, customer, employee});
        // Two tasks in one statement, each taking seven bound values in column order: T510_004,
        // 006, 016, 017, 024, 025 and 026. A new placeholder needs its value in both halves of the
        // list. T-001 is the one the later work rows hang on.
        c.exec("insert into TAS510 (T510_001,T510_002,T510_003,T510_004,T510_005,T510_006,T510_008,T510_011,"
               "T510_016,T510_017,T510_024,T510_015,T510_025,T510_026) values "
               "('T-001','Printer jams',2,?,50,?,3,'1',?,?,?,1,?,?),('T-002','New toner',1,?,50,?,3,'1',?,?,?,0,?,?)",
               {leaf, today, customer, item, employee, today, today, leaf, today, customer, item, employee, today,
                today});
        // The employee goes in as text with brackets round the key, so key 1 is stored as [1]. The
        // row belongs to task T-001, and R-001 below belongs to this W-001.
        c.exec("insert into TAS520 (T520_001,T520_002,T520_003,T520_004,T520_006,T520_007) "
               "values ('W-001','T-001',?,'1',?,?)",
               {QStringLiteral("[%1]").arg(employee), today, today});
        c.exec("insert into TAS530 (T530_001,T530_002,T530_003,T530_004,T530_005,T530_006,T530_007) "
               "values ('R-001','W-001',50,2,?,?,'1')",
               {today, today});
        c.exec("insert into TAS531 (T531_001,T531_002,T531_003,T531_004,T531_005) values ('R-001',1,?,?,2)",
               {employee, today});
        c.exec("insert into TAS532 (T532_001,T532_002,T532_003,T532_004) values ('R-001',1,?,1)", {item});
        // A call with a machine, an investigation, a solution with lines and a report.
        const qint64 serviceTop = c.insert("insert into SER100 (S100_002,S100_003,S100_004) values ('Hardware',0,0)", {},
                                           "S100_001");
        const qint64 serviceLeaf = c.insert("insert into SER100 (S100_002,S100_003,S100_004) values ('Printers',?,1)",
                                            {serviceTop}, "S100_001");
        c.exec("insert into ORD153 (O153_001,O153_002,O153_003) values (?,?,'SN-1')", {customer, item});
        // The call CL-001 is the root of the service rows: the investigation, the solution and the
        // report name it, and the solution's lines name SL-001. Renaming one of these codes means
        // renaming it in the rows that refer to it.
        c.exec("insert into SER500 (S500_001,S500_002,S500_003,S500_004,S500_005,S500_006,S500_007,S500_008,S500_009,"
               "S500_010,S500_015,S500_017,S500_018,S500_019,S500_020,S500_033) "
               "values ('CL-001','Printer jams',5,?,50,0,?,615,3,?,0,?,?,'SN-1',0,'Paper jams in tray 2')",
               {serviceLeaf, today, employee, customer, item});
        c.exec("insert into SER510 (S510_001,S510_002,S510_003,S510_004,S510_005,S510_009) "
               "values ('IV-001','CL-001',?,?,'Wang','Worn roller')",
               {today, employee});
        c.exec("insert into SER520 (S520_001,S520_002,S520_003,S520_011,S520_012) "
               "values ('SL-001','CL-001',0,'Replace the roller',?)",
               {today});
        c.exec("insert into SER521 (S521_001,S521_002,S521_004,S521_005,S521_006,S521_007,S521_008) "
               "values ('SL-001',1,'Zhang',2,0,?,?)",
               {today, today});
        c.exec("insert into SER524 (S524_001,S524_002,S524_003,S524_004,S524_005,S524_006,S524_007) "
               "values ('SL-001',1,?,?,1,12.5,12.5)",
               {today, item});
        c.exec("insert into SER530 (S530_001,S530_002,S530_003,S530_004,S530_006) values ('SR-001','CL-001','Wang',?,5)",
               {today});
        // A period with schedules and transactions for the attendance screens.
        const QDate month(today.date().year(), today.date().month(), 1);
        // The period covers the current month. Its last day is the first of the month plus one
        // month less one day, so 1 February 2024 goes to 1 March and back to 29 February, whatever
        // the length of the month.
        c.exec("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (?,?,'P1',?,?)",
               {month.year(), month.month(), month, month.addMonths(1).addDays(-1)});
        c.exec("insert into CWA120 (C120_001,C120_003,C120_004,C120_005,C120_006,C120_007) "
               "values (?,?,'08:00','12:00','13:00','17:00')",
               {employee, today});
        c.exec("insert into CWA500 (C500_001,C500_003,C500_004,C500_005,C500_006,C500_007,C500_008,C500_009,C500_010) "
               "values (5,'加班',?,?,'18:00','20:00',2,1,0),(1,'迟到',?,?,'08:00','08:15',15,0,1)",
               {employee, today, employee, today});
        // The progress report shows its detail grids.
        Commfun::SetSysParams(QStringLiteral("TAS0015"), QStringLiteral("Y"));
        Commfun::SetSysParams(QStringLiteral("TAS0016"), QStringLiteral("Y"));

        ck::openCatalogue(dm->SYSADOC, home.path());
        // The catalogue entry carries the path of the database filled above, so the program's list
        // of account sets and the open connection lead to the same data.
        dm->SYSADOC.exec("insert into VeDatabase (FNo,FName,FCompany,FPath,FType) values (1,'Demo','Demo Ltd',?,0)",
                         {db->database()});
        // Opened read-only because this is the real language file of the build, which a test run
        // must leave unchanged.
        dm->LangsADOC.open(ck::DbKind::Embedded, QString(), languageFile(), QString(), QString(),
                           ck::Connection::ReadOnly);

        login = std::make_unique<ck::test::LoggedInSession>(*db, ck::test::TestUser{user, "admin", true},
                                                            QStringLiteral("Demo Ltd"));

        // Collected after the last insert, since texts such as Acme are data and may stand on a
        // screen in another language. A row added below this line would have its words reported as
        // foreign. The names from the catalogue live in another database and are added by hand.
        QSet<QString> data = ck::test::dataTextsOf(c);
        data << QStringLiteral("Demo") << QStringLiteral("Demo Ltd") << QStringLiteral("admin");
        ck::test::setDataTexts(data);

        ck::PackageLoader::setProgramFolder(binFolder);
        // Sorted by name, so the packages load in the same order on each run. One that fails is
        // reported and the loop goes on, which leaves the forms of the others to be checked.
        for (const QString &file : QDir(binFolder).entryList({QStringLiteral("*.vep")}, QDir::Files, QDir::Name)) {
            ck::PackageError error = ck::PackageError::None;
            QString detail;
            if (ck::PackageLoader::load(file, &error, &detail) <= 0)
                ADD_FAILURE() << "package " << qPrintable(file) << ": " << qPrintable(detail);
        }
    }

    ~Fixture()
    {
        // The body of a destructor runs before the members are destroyed, so the packages are
        // unloaded while the data module, the database and the login still exist.
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
        dm->LangsADOC.close();
        dm->SYSADOC.close();
    }

    QString languageFile() const { return binFolder + QStringLiteral("/Languages.dat"); }

    // The first key of `table`, for dialogs that open one row.
    QString firstKey(const QString &table) const
    {
        // An unknown table, or a key of several columns, gives an empty text, because one text
        // cannot name a row by a composite key. Callers pass that empty text on to the dialog.
        const ck::SchemaTable *t = ck::AccountSchema::standard().model().table(table);
        if (!t || t->primaryKey.size() != 1)
            return QString();
        // The table and column names are pasted into the statement, which works because both come
        // from the schema model and not from the argument.
        return dm->ADOC
            .value(QStringLiteral("select min(%1) from %2").arg(t->primaryKey.first(), t->name))
            .toString();
    }
};

// Filled just while the ScreenCheck suite runs. The plain tests below can run when it is null, so
// they have to test it before use.
std::unique_ptr<Fixture> g_fixture;

// --- opening the screens ----------------------------------------------------------------

struct Screen
{
    // The class name in the form registry, which also begins the names of the picture files.
    QString name;
    // The states looked at, in order, such as open, max and insert. They go into the printed list
    // and decide nothing.
    QStringList variants;
    // A text from look or lookAtInsert starts with its variant in brackets, as in [max], so an
    // expected fault is searched for inside the text and not at its very beginning.
    QStringList faults;
};

// Opens the registered forms in the language given by the parameter. Control runs from open
// through lookAtSizes and lookAtInsert to look, while a timer calls closeModal for dialogs that
// would otherwise block. GoogleTest makes a new object for each parameter, so messages and seen
// dialogs start empty, but the fixture is shared.
class ScreenCheck : public ::testing::TestWithParam<int>
{
public:
    // Built once for the whole suite, since filling the database and loading the packages is slow
    // work to repeat. What a screen stores in one language is therefore still there in the next.
    static void SetUpTestSuite() { g_fixture = std::make_unique<Fixture>(); }
    static void TearDownTestSuite() { g_fixture.reset(); }

protected:
    void SetUp() override
    {
        // The language has to be set in the session, the text store and Qt's own translations
        // before the first form is created. If the texts do not load, the assertion ends SetUp and
        // GoogleTest skips the test body, though TearDown still runs.
        ck::session().ALanguageID = GetParam();
        ASSERT_TRUE(ck::TextStore::instance().load(g_fixture->languageFile(), GetParam()));
        ck::installQtTranslations(GetParam());
        QScreen *screen = QGuiApplication::primaryScreen();
        m_screen = screen->availableGeometry();
        m_folder = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                   + QStringLiteral("/../screens/%1x%2/%3")
                                         .arg(screen->size().width())
                                         .arg(screen->size().height())
                                         .arg(GetParam()));
        // Emptied first, so a picture of a screen or variant that no longer exists is not taken
        // for a current one.
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        // Modal dialogs opened by an action are looked at, pictured and closed.
        m_watch.setInterval(10);
        // A dialog run with exec keeps its caller waiting in a nested event loop. Timers still
        // fire in that loop, so this is what lets the insert action return. Without it the first
        // modal dialog would hang the test.
        QObject::connect(&m_watch, &QTimer::timeout, [this] { closeModal(); });
        m_watch.start();
    }

    void TearDown() override
    {
        // Pictures may still be waiting to be written on pool threads. Waiting here makes sure the
        // files are complete before the next language or the end of the program.
        QThreadPool::globalInstance()->waitForDone();
        m_watch.stop();
        ck::TextStore::instance().clear();
    }

    void settle()
    {
        // One pass can post new events, for example a layout request that leads to resizes and
        // repaints, so a single call could leave sizes that are not yet final. Dialog handling can
        // run from in here too, as the timer is served by the same calls.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Serves both the screen itself and the dialogs closeModal finds. The messages gathered since
    // the last look are charged to this variant.
    void look(Screen &screen, QWidget *window, const QString &variant)
    {
        settle();
        screen.variants << variant;
        // The opening state gets the bare class name and other states a suffix: a form Abc gives
        // Abc.png, then Abc-max.png and Abc-insert.png.
        const QString file = screen.name + (variant == QLatin1String("open") ? QString() : QLatin1Char('-') + variant);
        // Pictures are written beside the checks, on other threads.
        const QImage picture = window->grab().toImage();
        const QString path = m_folder + QLatin1Char('/') + file + QStringLiteral(".png");
        // The picture was turned into a QImage because a QPixmap belongs to the GUI thread. The
        // lambda holds its own copies, so the window may be deleted before the file is written.
        QThreadPool::globalInstance()->start([picture, path] { picture.save(path); });
        for (const QString &f : ck::test::inspectScreen(window, m_screen))
            screen.faults << QStringLiteral("[%1] %2").arg(variant, f);
        for (const QString &f : ck::test::inspectInput(window))
            screen.faults << QStringLiteral("[%1] %2").arg(variant, f);
        // Errors count as faults by their kind. The search for bare ids covers messages of any
        // kind, as a question or a notice can show a raw id as well.
        for (const ck::Message &m : m_messages->messages()) {
            if (m.kind == ck::Message::Kind::Error)
                screen.faults << QStringLiteral("[%1] error: %2 %3").arg(variant, m.text, m.detail);
            const QString id = ck::test::bareIdIn(m.text);
            if (!id.isEmpty())
                screen.faults << QStringLiteral("[%1] bare id %2 in a message").arg(variant, id);
        }
        // Without this the same message would be reported again under the next variant, or under
        // the next screen.
        m_messages->clear();
    }

    void closeModal()
    {
        // Runs on the timer. A screen can itself be modal, so m_current is left alone, and with no
        // screen in hand there is nothing to charge faults to.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_current || !m_screenNow)
            return;
        if (!m_seen.contains(modal)) {
            // Noted before the look, so that a dialog which is still open on a later tick is
            // hidden and not examined a second time.
            m_seen << modal;
            look(*m_screenNow, modal, QStringLiteral("insert-") + QLatin1String(modal->metaObject()->className()));
            // Called by name because the window is known just as a QWidget. The direct connection
            // runs it at once. A dialog that refuses to close, or a window with no such method,
            // falls to the hide below on a later tick.
            QMetaObject::invokeMethod(modal, "reject", Qt::DirectConnection);
        } else {
            // Hiding a QDialog also ends its exec loop, so the blocked caller gets control back
            // even when reject had no effect.
            modal->hide();
        }
    }

    // Shows `window` as it opens on the screen, then maximised when it can be.
    void lookAtSizes(Screen &screen, QWidget *window)
    {
        if (!qobject_cast<QDialog *>(window))
            window->resize(m_screen.size());   // workbenches fill the main window
        window->show();
        look(screen, window, QStringLiteral("open"));
        const bool canMaximise = window->windowFlags() & Qt::WindowMaximizeButtonHint;
        // Skipped for a window of fixed size, and for one that already has the size of the screen.
        // A workbench resized to 1024x700 on such a screen has no max variant, since it would only
        // repeat the first picture.
        if (canMaximise && window->minimumSize() != window->maximumSize() && window->size() != m_screen.size()) {
            window->showMaximized();
            look(screen, window, QStringLiteral("max"));
            // Back to the opening size, so the insert state is judged at the size at which a user
            // meets it.
            window->showNormal();
        }
    }

    void lookAtInsert(Screen &screen, QWidget *window)
    {
        const QMetaObject *meta = window->metaObject();
        // The signature must be in Qt's normalised form, without spaces, const or references. A
        // form that lacks the method gives -1 and takes the route through its actions.
        const bool entryDialog = meta->indexOfMethod("OpenData(QString,QString)") >= 0;
        if (entryDialog) {
            // Two empty texts stand where open passes the key of an existing row, so the insert
            // does not start from the row shown before.
            QMetaObject::invokeMethod(window, "OpenData", Q_ARG(QString, QString()), Q_ARG(QString, QString()));
            QMetaObject::invokeMethod(window, "ActInsertExecute");
        } else {
            // The insert action by its name, or else by the standard text.
            QAction *insert = window->findChild<QAction *>(QStringLiteral("ActInsert"));
            // Fetched through the program's text lookup, so the comparison follows the language
            // under test and is not tied to one wording.
            const QString newText = Commfun::GetDBString(QStringLiteral("COM00005005"), 1);
            for (QAction *a : window->findChildren<QAction *>()) {
                // An action found by its name wins, and among several with the same text the first
                // one is kept.
                if (!insert && a->text() == newText)
                    insert = a;
            }
            // A form without a usable insert action has no insert variant, which is no fault.
            if (!insert || !insert->isVisible() || !insert->isEnabled())
                return;
            // May not return until closeModal has dealt with a modal dialog. That dialog's look
            // comes first, so its variant is listed before the plain insert.
            insert->trigger();
        }
        look(screen, window, QStringLiteral("insert"));
        // Asks the window for the child that last took the focus and not the application, so the
        // answer does not depend on the window being active. A control on a tab page that is not
        // shown counts as hidden.
        QWidget *focus = window->focusWidget();
        if (focus && !focus->isVisible())
            screen.faults << QStringLiteral("[insert] the input focus is on hidden %1").arg(ck::test::describeObject(focus));
    }

    Screen open(const QString &className)
    {
        Screen screen{className, {}, {}};
        // closeModal writes into this local object through the pointer, which is why it is set
        // back to null before the function returns.
        m_screenNow = &screen;
        // Turns null if the form is deleted while it is being used. Hence the second test before
        // lookAtInsert, and the delete below, which does nothing on null.
        QPointer<QWidget> window;
        try {
            // Created without a parent, so it is a window of its own. A database error here
            // becomes a fault of this screen, and the remaining screens are still opened.
            window = ck::FormRegistry::instance().create(className, nullptr);
        } catch (const ck::DbError &e) {
            screen.faults << QStringLiteral("opening: ") + e.message();
        }
        if (window) {
            // Set before the window is shown, otherwise the timer would take a modal screen for a
            // dialog opened by an action and reject it.
            m_current = window;
            // Closing must not free the form, as it is still looked at afterwards and is deleted
            // explicitly at the end.
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            // A dialog that shows one row opens the first row of its table.
            auto *form = qobject_cast<ck::TBas100_01Form *>(window.data());
            // The form's FProgramID is used as the table name. When firstKey finds no such table
            // the dialog gets an empty key, and it is still opened and checked.
            if (form && window->metaObject()->indexOfMethod("OpenData(QString,QString)") >= 0)
                QMetaObject::invokeMethod(window, "OpenData", Q_ARG(QString, g_fixture->firstKey(form->FProgramID)),
                                          Q_ARG(QString, QString()));
            lookAtSizes(screen, window);
            if (window)
                lookAtInsert(screen, window);
        }
        delete window.data();
        m_current = nullptr;
        m_screenNow = nullptr;
        return screen;
    }

    // The area windows have to fit into: what the screen leaves available, in contrast to the
    // folder name, which uses its full size.
    QRect m_screen;
    QString m_folder;
    QTimer m_watch;
    QPointer<QWidget> m_current;
    // Points into a running call of open and is null at other times, which also tells closeModal
    // to keep out.
    Screen *m_screenNow = nullptr;
    // Guarded pointers turn null when a dialog dies. With plain ones, a new dialog created at the
    // same address would pass for one already seen and go unchecked.
    QList<QPointer<QWidget>> m_seen;
    std::unique_ptr<ck::ScriptedMessages> m_messages = std::make_unique<ck::ScriptedMessages>();
};

TEST_P(ScreenCheck, EveryScreenCanBeWorkedIn)
{
    QStringList names = ck::FormRegistry::instance().names();
    names.sort(Qt::CaseInsensitive);
    // Guards against an empty pass: with no packages loaded there would be few screens to open and
    // so few faults to find.
    ASSERT_GT(names.size(), 20) << "the packages did not register their forms";
    QStringList faults, opened;
    // Holds form/start for the entries that matched. It is local to one run, so an entry has to
    // match in each language and at each screen size or it is reported as stale.
    QSet<QString> expectedSeen;
    for (const QString &name : std::as_const(names)) {
        const Screen screen = open(name);
        opened << QStringLiteral("%1 (%2)").arg(screen.name, screen.variants.join(QStringLiteral(", ")));
        for (const QString &f : screen.faults) {
            bool expected = false;
            for (const auto &[form, start] : kExpectedFaults) {
                // The form must match in full and the fault text in part. The loop does not stop
                // at the first match, so two entries that cover the same fault are both marked as
                // seen.
                if (name == QLatin1String(form) && f.contains(QLatin1String(start))) {
                    expected = true;
                    expectedSeen << QLatin1String(form) + QLatin1Char('/') + QLatin1String(start);
                }
            }
            if (!expected)
                faults << name + QStringLiteral(": ") + f;
        }
    }
    std::cout << "Screens opened at " << m_screen.width() << "x" << m_screen.height() << " in language "
              << GetParam() << " (" << opened.size() << "), pictures in " << qPrintable(m_folder) << ":\n  "
              << qPrintable(opened.join(QStringLiteral("\n  "))) << std::endl;
    // Expectations rather than assertions, so the stale entries are still reported when there are
    // new faults.
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << qPrintable(faults.join(QLatin1Char('\n')));
    for (const auto &[form, start] : kExpectedFaults) {
        if (*form) {
            EXPECT_TRUE(expectedSeen.contains(QLatin1String(form) + QLatin1Char('/') + QLatin1String(start)))
                << "expected fault no longer seen (take it off the list): " << form << ": " << start;
        }
    }
}

// The check itself: a clean window passes, and each kind of fault, built
// into a small window, is found.
TEST(ScreenInspector, FindsEachKindOfFault)
{
    using Build = std::function<void(QDialog &)>;
    // Adds an input as a form would, with the label as its buddy, so that a case starts without a
    // fault and adds just its own.
    auto field = [](QDialog &d, QWidget *w, const QString &label = QStringLiteral("Name")) {
        auto *l = new QLabel(label, &d);
        l->setBuddy(w);
        d.layout()->addWidget(l);
        d.layout()->addWidget(w);
    };
    // Returns the table, so a case can go on to spoil its size, its header or a cell.
    auto grid = [](QDialog &d, const QString &header) {
        auto *t = new QTableWidget(2, 1, &d);
        t->setHorizontalHeaderLabels({header});
        d.layout()->addWidget(t);
        return t;
    };
    struct Case
    {
        const char *what;
        Build build;
        const char *fault;   // empty: none expected
    };
    // The fault text is a part of the expected message, so further faults in the same window do
    // not fail a case. Only the clean one demands that nothing is found.
    const Case cases[] = {
        {"clean", [&](QDialog &d) { field(d, new QLineEdit(&d)); grid(d, QStringLiteral("Name")); }, ""},
        {"bare id", [&](QDialog &d) { field(d, new QLineEdit(&d), QStringLiteral("TAS51001002")); }, "bare id TAS51001002"},
        {"field name header", [&](QDialog &d) { grid(d, QStringLiteral("T510_001")); }, "bare id T510_001"},
        {"class name", [&](QDialog &d) { field(d, new QLineEdit(&d), QStringLiteral("TTas510_01Form")); }, "bare id TTas510_01Form"},
        {"mnemonic header", [&](QDialog &d) { grid(d, QStringLiteral("&User")); }, "mnemonic shown"},
        {"empty label", [&](QDialog &d) { field(d, new QLineEdit(&d), QString()); }, "with an empty text"},
        {"squeezed box", [&](QDialog &d) { auto *e = new QLineEdit(&d); e->setFixedWidth(20); field(d, e); }, "is 20x"},
        {"flat grid", [&](QDialog &d) { grid(d, QStringLiteral("Name"))->setFixedHeight(40); }, "less than"},
        {"cut date", [&](QDialog &d) {
             auto *e = new QDateEdit(QDate(2024, 12, 28), &d);
             // Fifty pixels are too few for a day, a month and a four-digit year, so the box shows
             // the date cut off.
             e->setFixedWidth(50);
             field(d, e);
         }, "cuts \""},
        {"cut label", [&](QDialog &d) {
             auto *l = new QLabel(QStringLiteral("A label much longer than its room"), &d);
             l->setFixedWidth(40);
             d.layout()->addWidget(l);
         }, "cut off"},
        {"covered", [&](QDialog &d) {
             QTableWidget *t = grid(d, QStringLiteral("Name"));
             // Kept out of the layout, which would move it beside the grid. As a later child of
             // the dialog it is stacked above the grid and hides part of it.
             auto *cover = new QLabel(QStringLiteral("cover"), &d);
             cover->setGeometry(20, 20, 120, 80);
             Q_UNUSED(t);
         }, "covered by"},
        {"outside", [&](QDialog &d) {
             auto *e = new QLineEdit(&d);
             // The box ends at 350 + 100 = 450, beyond the dialog's width of 400. Being outside
             // the layout, it keeps this place.
             e->setGeometry(350, 10, 100, 24);
         }, "reaches outside"},
        {"tool bar", [&](QDialog &d) {
             auto *bar = new QToolBar(&d);
             // Twelve text buttons need more than the 400 pixels of the dialog, so the tool bar
             // puts the rest behind its extension button.
             for (int i = 0; i < 12; ++i)
                 bar->addAction(QStringLiteral("Action %1").arg(i));
             d.layout()->setMenuBar(bar);
         }, "extension"},
        {"too large", [&](QDialog &d) { d.setMinimumSize(1100, 300); }, "larger than the screen"},
        {"cut column header", [&](QDialog &d) {
             QHeaderView *h = grid(d, QStringLiteral("Responsible employee"))->horizontalHeader();
             ck::markColumnSized(h, 0);
             h->resizeSection(0, 40);
         }, "column header \"Responsible employee\""},
        {"CJK in English", [&](QDialog &d) { field(d, new QLineEdit(&d), QStringLiteral("类别")); }, "\"类别\" in the wrong language"},
        {"CJK cell in English", [&](QDialog &d) {
             // The cell mixes Chinese with a time, and the expected message quotes just the
             // Chinese part.
             grid(d, QStringLiteral("When"))->setItem(0, 0, new QTableWidgetItem(QStringLiteral("每天, 08:00")));
         }, "\"每天\" in the wrong language in a cell"},
        {"table column id in a cell", [&](QDialog &d) {
             grid(d, QStringLiteral("Field"))->setItem(0, 0, new QTableWidgetItem(QStringLiteral("TAS120.T120_002")));
         }, "bare id TAS120.T120_002"},
        {"tool button without icon", [&](QDialog &d) {
             auto *bar = new QToolBar(&d);
             bar->addAction(QStringLiteral("Unlock"));
             d.layout()->setMenuBar(bar);
         }, "\"Unlock\" without an icon"},
        {"tool button with the generic icon", [&](QDialog &d) {
             auto *bar = new QToolBar(&d);
             // This case rests on the code having no picture of its own. Should one be added for
             // it, the case needs another code.
             bar->addAction(ck::programIcon(QStringLiteral("XYZ520")), QStringLiteral("Base forms"));
             d.layout()->setMenuBar(bar);
         }, "\"Base forms\" with the generic icon"},
        {"unnamed input", [&](QDialog &d) { d.layout()->addWidget(new QLineEdit(&d)); }, "without an accessible name"},
        {"input named by its id", [&](QDialog &d) {
             auto *e = new QLineEdit(&d);
             // The box does have a name here, so it passes the test for a missing one, but a raw
             // id is of no use to someone who hears it read out.
             e->setAccessibleName(QStringLiteral("S110_005"));
             d.layout()->addWidget(e);
         }, "named by the bare id S110_005"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDialog d;
        d.setWindowTitle(QStringLiteral("Window"));
        // The dialog owns the layout. It has to exist before the case is built, because the
        // helpers add their widgets through d.layout().
        new QVBoxLayout(&d);
        c.build(d);
        // A resize does not go below the minimum size. The case with a minimum of 1100 therefore
        // stays 1100 wide and is found too large for the 1024 below.
        d.resize(400, 300);
        d.show();
        // Sizes and visibility are real once the dialog is shown and its layout has run, and the
        // checks measure both.
        QApplication::processEvents();
        // Screen and language are passed in, so the result depends neither on the platform's
        // screen nor on the language of the session.
        const QStringList faults = ck::test::inspectScreen(&d, QRect(0, 0, 1024, 700), ck::LangEnglish);
        if (!*c.fault)
            EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
        else
            EXPECT_TRUE(faults.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.fault)))
                << qPrintable(faults.join(QLatin1Char('\n')));
    }
}

// The input check itself: a number box with its label passes, and each
// kind of fault is found.
TEST(InputInspector, FindsEachKindOfFault)
{
    struct Case
    {
        const char *what;
        // Gets the window and its captioned box, so a case can spoil that box or put another one
        // beside it.
        std::function<void(QWidget &, QLineEdit *)> build;
        const char *fault;   // empty: none expected
    };
    const Case cases[] = {
        {"number box", [](QWidget &, QLineEdit *e) { ck::makeNumberBox(e, ck::NumberRule::decimal(2)); }, ""},
        {"plain text", [](QWidget &, QLineEdit *e) { ck::limitText(e, 10); }, ""},
        {"no caption", [](QWidget &w, QLineEdit *) {
             // Placed in the window without a row in the form layout, so no label belongs to it.
             // The captioned box is left as it was.
             auto *e = new QLineEdit(&w);
             e->setObjectName(QStringLiteral("edtQty"));
             ck::makeNumberBox(e, ck::NumberRule::integer());
         }, "no caption"},
        {"right-aligned", [](QWidget &, QLineEdit *e) { e->setAlignment(Qt::AlignRight); }, "no number box"},
        {"units", [](QWidget &, QLineEdit *e) { e->setMaxLength(20); }, "UTF-16 units"},
        {"longer than its column", [](QWidget &, QLineEdit *e) {
             // The wider limit is set after the fit and so takes its place: 200 characters against
             // the 100 the message gives for the column.
             ck::fitToColumn(e, QStringLiteral("CSH500"), QStringLiteral("C500_009"));
             ck::limitText(e, 200);
         }, "its column 100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto *layout = new QFormLayout(&window);
        auto *edit = new QLineEdit(&window);
        edit->setObjectName(QStringLiteral("edtPrice"));
        // Given a text, the form layout creates the label and makes the box its buddy, which
        // provides the caption.
        layout->addRow(QStringLiteral("Price"), edit);
        c.build(window, edit);
        // The window is not shown here, since these checks concern limits, alignment and captions
        // and not places on the screen.
        const QStringList faults = ck::test::inspectInput(&window);
        if (!*c.fault)
            EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
        else
            EXPECT_TRUE(faults.join(QLatin1Char('\n')).contains(QLatin1String(c.fault)))
                << qPrintable(faults.join(QLatin1Char('\n')));
    }
}

// Latin words on a Chinese screen: data, codes and a few names pass.
TEST(ScreenInspector, FindsLatinWordsOnChineseScreens)
{
    // The list is shared by the whole process. One word of a data text is enough to pass: Acme is
    // accepted on its own although the entry is Acme Printers.
    ck::test::setDataTexts({QStringLiteral("Acme Printers")});
    const struct
    {
        const char *text;
        // The first word that does not belong, or empty when the text passes. In the last case
        // Mail is accepted and now is returned.
        const char *foreign;
    } cases[] = {
        {"任务类别", ""},
        {"Responsible employee", "Responsible"},
        {"客户 Acme", ""},                 // data
        {"T-001 P-001 yyyy-mm-dd", ""},   // codes and patterns
        {"导出到 Excel 文件 (*.xlsx)", ""},
        {"VeERP 5.0 SQL", ""},
        {"发送 Mail now", "now"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ck::test::foreignWordIn(QString::fromUtf8(c.text), ck::LangSimplifiedChinese),
                  QString::fromUtf8(c.foreign));
    }
    // Takes the sample out again, so a later check does not accept its words. With no fixture
    // alive the list becomes empty.
    ck::test::setDataTexts(g_fixture ? ck::test::dataTextsOf(g_fixture->dm->ADOC) : QSet<QString>());
}

// Gives the tests readable names in place of 0, 1 and 2. GoogleTest requires them to be unique and
// made of letters and digits, so a further language needs its own case here and must not fall to
// the default.
std::string languageName(const ::testing::TestParamInfo<int> &info)
{
    switch (info.param) {
    case ck::LangSimplifiedChinese: return "SimplifiedChinese";
    case ck::LangTraditionalChinese: return "TraditionalChinese";
    default: return "English";
    }
}

// One test per language, for example Languages/ScreenCheck.EveryScreenCanBeWorkedIn/English, so
// that ctest or a filter can run a single one.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenCheck,
                         ::testing::Values(int(ck::LangSimplifiedChinese), int(ck::LangTraditionalChinese),
                                           int(ck::LangEnglish)),
                         languageName);

} // namespace
