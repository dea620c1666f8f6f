// The task workbench over a full scratch account set: the browse with
// category and date range, and every task command end to end with the task
// rules' service and stand-in entry dialogs registered under the package's
// class names.
#include "shell/TasW00_01.h"
#include "shell/ShellRules.h"

#include "modules/tasks/TaskServiceImpl.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/data/Commfun.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Services.h"
#include "corekit/core/Session.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/FilterDialog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// What the workbench asked of the last entry dialog.
struct DialogCall
{
    QString className, key, extra, command;
};
DialogCall g_call;
int g_answer = QDialog::Rejected;

class FakeEntryDialog : public QDialog
{
    Q_OBJECT
public:
    FakeEntryDialog(const QString &className, QWidget *parent) : QDialog(parent) { g_call = {className, {}, {}, {}}; }
    Q_INVOKABLE void OpenData(const QString &key, const QString &extra = QString())
    {
        g_call.key = key;
        g_call.extra = extra;
    }
    Q_INVOKABLE void ActInsertExecute() { g_call.command = QStringLiteral("insert"); }
    Q_INVOKABLE void ActUpdateExecute() { g_call.command = QStringLiteral("update"); }
    Q_INVOKABLE void ActReworkExecute() { g_call.command = QStringLiteral("rework"); }
};

// Records the files the desktop is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

QWidget *makeTask(QWidget *p) { return new FakeEntryDialog(QStringLiteral("TTas510_02Form"), p); }
QWidget *makeWork(QWidget *p) { return new FakeEntryDialog(QStringLiteral("TTas520_02Form"), p); }
QWidget *makeReport(QWidget *p) { return new FakeEntryDialog(QStringLiteral("TTas530_02Form"), p); }

class TaskWorkbenchTest : public ck::test::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        if (IsSkipped())
            return;
        conn().exec("insert into TAS120 (T120_001,T120_002,T120_003,T120_005) values (5,'05','Waiting',255)");
        conn().exec("insert into TAS100 (T100_001,T100_002,T100_003) values (1,'Service',0),(2,'Repair',1),"
                    "(3,'Install',0)");
        conn().exec("insert into ORD150 (O150_001,O150_002,O150_003) values (1,'C1','Acme')");
        conn().exec("insert into HRM150 (H150_001,H150_002,H150_003) values (1,'E1','Li')");
        // The project T3 was raised from, counting its one task.
        conn().exec("insert into TAS500 (T500_001,T500_002,T500_003,T500_014) values ('P1','P1',1,1)");
        conn().exec("insert into INV150 (I150_001,I150_002,I150_003) values (1,'P-1','Printer')");
        m_today = QDate::currentDate();
        // number, state, category, source type, source, customer, declared
        struct T { const char *no; int state, category, sourceType; const char *source; int customer; QDate declared; };
        const T tasks[] = {
            {"T1", 1, 2, 3, "", 1, m_today},
            {"T2", 3, 3, 3, "", 1, m_today},
            {"T3", 5, 2, 2, "P1", 1, m_today},
            {"T4", 1, 2, 3, "", 99, m_today},                  // customer missing: not listed
            {"T5", 1, 2, 3, "", 1, m_today.addYears(-1)},      // out of the range
        };
        for (const T &t : tasks)
            conn().exec("insert into TAS510 (T510_001,T510_002,T510_003,T510_004,T510_008,T510_009,T510_016,"
                        "T510_017,T510_024,T510_006) values (?,?,?,?,?,?,?,1,1,?)",
                        {QLatin1String(t.no), QLatin1String(t.no), t.state, t.category, t.sourceType,
                         QLatin1String(t.source), t.customer, QDateTime(t.declared, QTime(10, 0))});
        for (auto [name, make] : {std::pair{"TTas510_02Form", &makeTask}, std::pair{"TTas520_02Form", &makeWork},
                                  std::pair{"TTas530_02Form", &makeReport}})
            m_tokens << ck::FormRegistry::instance().add(QLatin1String(name), make);
        TTasW00_01Form::setDialogRunner([](QDialog &) { return g_answer; });
        m_service = std::make_unique<ck::ServiceRegistrar<tas::TaskService>>(tas::taskRulesService());
    }

    void TearDown() override
    {
        for (quint64 t : m_tokens)
            ck::FormRegistry::instance().remove(t);
        TTasW00_01Form::setDialogRunner({});
        m_service.reset();
        AccountSetTest::TearDown();
    }

    QVariant state(const char *task) { return conn().value("select T510_003 from TAS510 where T510_001=?", {task}); }

    QDate m_today;
    QList<quint64> m_tokens;
    std::unique_ptr<ck::ServiceRegistrar<tas::TaskService>> m_service;
};

TEST_P(TaskWorkbenchTest, BrowseFollowsCategoryAndDates)
{
    ck::ScriptedMessages msgs;
    // The main window finds the workbench by its code.
    std::unique_ptr<QWidget> byCode(ck::FormRegistry::instance().create(ck::workbenchClass("tasw00"), nullptr));
    EXPECT_NE(dynamic_cast<TTasW00_01Form *>(byCode.get()), nullptr);
    TTasW00_01Form wb;
    EXPECT_TRUE(msgs.ids().isEmpty()) << msgs.ids().join(',').toStdString();
    EXPECT_EQ(wb.cbClass->count(), 4);
    EXPECT_EQ(wb.recordCount(), 3);   // T4 lacks its customer, T5 is out of range
    EXPECT_EQ(wb.dbgMaster->cellText(0, "I150_002"), "P-1");
    EXPECT_EQ(wb.dbgMaster->cellText(2, "T510_008_TX"), Commfun::GetDBString("TASW0001108"));
    wb.cbClass->setCurrentIndex(wb.cbClass->findText("Service"));
    wb.sbSearchClick();
    EXPECT_EQ(wb.recordCount(), 2);   // T1 and T3, in Repair below Service
    wb.cbClass->setCurrentIndex(wb.cbClass->findText("Install"));
    wb.sbSearchClick();
    EXPECT_EQ(wb.recordCount(), 1);
    wb.cbClass->setCurrentIndex(0);
    wb.edtFromDate->setDate(m_today.addYears(-1).addDays(-1));
    wb.sbSearchClick();
    EXPECT_EQ(wb.recordCount(), 4);
    // Back from the category form, the tree and the combo show a new category.
    conn().exec("insert into TAS100 (T100_001,T100_002,T100_003) values (4,'Training',3)");
    wb.ActTas100Execute();
    EXPECT_EQ(wb.cbClass->count(), 5);
    EXPECT_EQ(wb.tvLists->topLevelItem(0)->child(1)->child(0)->text(0), "Training");
    // State colours follow the parameter, on while it was never saved.
    EXPECT_TRUE(wb.stateColours());
    Commfun::SetSysParams("TAS0010", "N");
    wb.sbSearchClick();
    EXPECT_FALSE(wb.stateColours());
}

TEST_P(TaskWorkbenchTest, PrintAndHelpUseTheWorkbenchsOwnCode)
{
    if (!isSqlite())
        GTEST_SKIP() << "widget test on SQLite only";
    ck::test::TempHome home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("help")));
    QFile page(home.file(QStringLiteral("help/TASW00.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    TTasW00_01Form wb;
    // The last form opened elsewhere was the work-order list.
    ck::session().AProgramID = QStringLiteral("TAS520");
    wb.ActContentsExecute();
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_TRUE(catcher.urls.first().toLocalFile().endsWith(QLatin1String("help/TASW00.htm")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    // The title comes from the program captions of the language file.
    ck::TextStore &texts = ck::TextStore::instance();
    ASSERT_TRUE(texts.load(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Languages.dat"), ck::LangEnglish));
    ck::session().AReportTitle.clear();
    QTimer::singleShot(0, [] {
        if (QWidget *preview = QApplication::activeModalWidget())
            preview->close();
    });
    wb.ActPrintExecute();
    EXPECT_EQ(ck::session().AReportTitle, texts.text(QStringLiteral("TASW00")));
    EXPECT_NE(ck::session().AReportTitle, texts.text(QStringLiteral("TAS520")));
    texts.clear();
}

// The browse arrives in the background: a search gives way to a new one and
// to the workbench's closing, leaving nothing running and a workbench that
// searches on.
TEST_P(TaskWorkbenchTest, SearchGivesWayToANewOneAndToClosing)
{
    for (int i = 0; i < 700; ++i)
        conn().exec("insert into TAS510 (T510_001,T510_002,T510_003,T510_004,T510_016,T510_017,T510_024,T510_006) "
                    "values (?,'x',1,2,1,1,1,?)",
                    {QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')), QDateTime(m_today, QTime(8, 0))});
    ck::ScriptedMessages msgs;
    TTasW00_01Form wb;
    wb.setAttribute(Qt::WA_DeleteOnClose, false);   // on the stack here
    EXPECT_EQ(wb.recordCount(), 703);
    QList<bool> ends;
    QObject::connect(&wb.qryMaster, &ck::Query::fetchFinished, [&](bool complete) { ends << complete; });
    std::function<void()> meanwhile;
    QObject::connect(&wb.qryMaster, &ck::DataSet::rowsInserted, [&] {
        if (auto act = std::exchange(meanwhile, nullptr))
            act();
    });
    bool first = true, second = false;
    meanwhile = [&] { second = wb.sbSearchClick(); };
    first = wb.sbSearchClick();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(ends, (QList<bool>{false, true}));
    EXPECT_EQ(wb.recordCount(), 703);
    EXPECT_FALSE(wb.dbgMaster->isBusy());

    ends.clear();
    meanwhile = [&] { wb.close(); };
    EXPECT_FALSE(wb.sbSearchClick());
    EXPECT_EQ(ends, (QList<bool>{false}));
    EXPECT_FALSE(wb.qryMaster.isFetching());
    EXPECT_FALSE(wb.dbgMaster->isBusy());
    EXPECT_EQ(wb.recordCount(), wb.qryMaster.recordCount());
    EXPECT_TRUE(wb.sbSearchClick());
    EXPECT_EQ(wb.recordCount(), 703);
}

TEST_P(TaskWorkbenchTest, TaskCommandsEndToEnd)
{
    ck::ScriptedMessages msgs;
    TTasW00_01Form wb;
    auto at = [&](const char *task) { ASSERT_TRUE(wb.qryMaster.locate("T510_001", QLatin1String(task))) << task; };

    // Refusals by state, seen through the screen.
    struct Refusal { const char *task; void (TTasW00_01Form::*command)(); const char *id; };
    const Refusal refusals[] = {
        {"T1", &TTasW00_01Form::ActCloseExecute, "UMS10000314"},
        {"T1", &TTasW00_01Form::ActNewReportExecute, "UMS10000339"},
        {"T2", &TTasW00_01Form::ActDeleteExecute, "UMS10000263"},
        {"T2", &TTasW00_01Form::ActNewTaskExecute, "UMS10000337"},
        {"T2", &TTasW00_01Form::ActUpdateExecute, "UMS10000311"},
        {"T3", &TTasW00_01Form::ActReturnExecute, "UMS10000317"},
        {"T1", &TTasW00_01Form::ActOpenTaskExecute, "UMS10000336"},
        {"T1", &TTasW00_01Form::ActOpenReportExecute, "UMS10000338"},
        {"T3", &TTasW00_01Form::ActNewReportExecute, "UMS10000340"},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.id);
        at(r.task);
        msgs.clear();
        g_call = {};
        (wb.*r.command)();
        EXPECT_EQ(msgs.ids(), QStringList{QLatin1String(r.id)});
        EXPECT_TRUE(g_call.className.isEmpty());
    }

    // Edit and new work order open the package's dialogs with the task.
    at("T3");
    wb.ActUpdateExecute();
    EXPECT_EQ(g_call.className + g_call.key + g_call.command, "TTas510_02FormT3update");
    wb.ActNewTaskExecute();
    EXPECT_EQ(g_call.className + g_call.key + "|" + g_call.extra + g_call.command, "TTas520_02Form|T3insert");
    EXPECT_EQ(wb.qryMaster.value("T510_001").toString(), "T3");

    // Completion by hand, after a Yes; the row shows it.
    msgs.clear();
    msgs.queueAnswer(ck::kAnswerYes);
    wb.ActCloseExecute();
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000315", "UMS10000316"}));
    EXPECT_EQ(state("T3").toInt(), 3);
    EXPECT_EQ(wb.qryMaster.value("T510_003").toInt(), 3);

    // Rework: the work-order dialog of the task, in the mode that sends the
    // task back when it saves; cancelled, nothing is said.
    g_answer = QDialog::Rejected;
    msgs.clear();
    wb.ActReturnExecute();
    EXPECT_EQ(g_call.className + "|" + g_call.extra + g_call.command, "TTas520_02Form|T3rework");
    EXPECT_TRUE(msgs.ids().isEmpty());
    g_answer = QDialog::Accepted;
    wb.ActReturnExecute();
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000318"});
    conn().exec("update TAS510 set T510_003=4,T510_028=NULL where T510_001='T3'");

    // Another session moves the task on between the search and the command.
    conn().exec("update TAS510 set T510_003=5 where T510_001='T3'");
    wb.ActRefreshExecute();
    at("T3");
    conn().exec("update TAS510 set T510_003=2 where T510_001='T3'");
    msgs.clear();
    msgs.queueAnswer(ck::kAnswerYes);
    wb.ActCloseExecute();
    EXPECT_EQ(msgs.lastId(), "TASW0001201");
    EXPECT_EQ(state("T3").toInt(), 2);

    // Delete: a No keeps the task; a Yes removes it, and only a task raised
    // from a document tells that document.
    at("T1");
    msgs.queueAnswer(ck::kAnswerNo);
    wb.ActDeleteExecute();
    EXPECT_TRUE(state("T1").isValid());
    msgs.queueAnswer(ck::kAnswerYes);
    wb.ActDeleteExecute();
    EXPECT_FALSE(state("T1").isValid());
    EXPECT_EQ(conn().value("select T500_014 from TAS500 where T500_001='P1'").toInt(), 1);
    conn().exec("update TAS510 set T510_003=1 where T510_001='T3'");
    wb.ActRefreshExecute();
    at("T3");
    msgs.queueAnswer(ck::kAnswerYes);
    wb.ActDeleteExecute();
    EXPECT_FALSE(state("T3").isValid());
    EXPECT_EQ(conn().value("select T500_014 from TAS500 where T500_001='P1'").toInt(), 0);
    EXPECT_EQ(wb.recordCount(), 1);

    // A task in state 0 (no state the module sets) is not completed by hand,
    // as the task list refuses it too.
    conn().exec("update TAS510 set T510_003=0 where T510_001='T2'");
    conn().exec("insert into TAS120 (T120_001,T120_002,T120_003) values (0,'00','None')");
    wb.ActRefreshExecute();
    at("T2");
    msgs.clear();
    wb.ActCloseExecute();
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000314"});
    EXPECT_EQ(state("T2").toInt(), 0);
}

// Without the task package the workbench says so and changes nothing.
TEST_P(TaskWorkbenchTest, WithoutTheTaskPackageCommandsSaySo)
{
    ck::ScriptedMessages msgs;
    TTasW00_01Form wb;
    ASSERT_TRUE(wb.qryMaster.locate("T510_001", QStringLiteral("T1")));
    m_service.reset();
    msgs.clear();
    msgs.queueAnswer(ck::kAnswerYes);
    wb.ActDeleteExecute();
    EXPECT_EQ(msgs.ids(), QStringList{"TASW0001203"});
    EXPECT_TRUE(state("T1").isValid());
    msgs.clear();
    wb.sbSearchClick();
    EXPECT_EQ(msgs.ids(), QStringList{"TASW0001203"});
}

// The filter dialog offers the task states for the state column, and the
// shared dialog keeps no hook of the workbench once it is closed.
TEST_P(TaskWorkbenchTest, FilterOffersTheTaskStates)
{
    if (!isSqlite())
        GTEST_SKIP() << "widget test on SQLite only";
    TTasW00_01Form wb;
    QStringList offered, others;
    QTimer::singleShot(0, [&] {
        if (const auto hook = ck::filterDialog().onSelectField()) {
            hook(QStringLiteral("T120_003"), offered);
            hook(QStringLiteral("T510_002"), others);
        }
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    wb.ActSearch->trigger();
    EXPECT_EQ(offered.size(), conn().value("select count(*) from TAS120").toInt());
    EXPECT_TRUE(offered.contains("Waiting"));
    EXPECT_TRUE(others.isEmpty());
    EXPECT_FALSE(ck::filterDialog().onSelectField());
}

VE_INSTANTIATE_DB_TEST(TaskWorkbenchTest);

} // namespace

#include "TaskWorkbenchTest.moc"
