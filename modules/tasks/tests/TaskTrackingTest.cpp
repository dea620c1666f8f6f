// Project and task tracking: the rows and figures of every level on a small
// chain, the date range and category subtree of task tracking, printing of
// the current chain, state colours and value texts, and the navigators.
#include "TaskFixture.h"

#include "Tas300_01.h"
#include "Tas310_01.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/report/Report.h"
#include "corekit/ui/FilterDialog.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

using ck::test::columnValues;

namespace {

QString text(const char *id)
{
    return Commfun::GetDBString(QString::fromLatin1(id), 1);
}

// The prepared texts of the form's print.
QString printed(tas::TrackingForm &form)
{
    QStringList texts;
    ck::setAnalysisOutput([&](ck::Report &r) { texts = r.preparedTexts(); });
    form.ActPrintExecute();
    ck::setAnalysisOutput(nullptr);
    return texts.join(QLatin1Char('\n'));
}

} // namespace

// A project P1 with three tasks of which one is hidden (its responsible
// employee is gone), their work orders and reports; a project P2 in plan;
// a project P3 whose customer is gone.
class TaskTracking : public TaskTest
{
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        if (IsSkipped())
            return;
        const qint64 maker = conn().insert("insert into ORD150 (O150_002,O150_003) values ('M01','Maker')", {}, "O150_001");
        m_helper = conn().insert("insert into ORD150 (O150_002,O150_003) values ('H01','Helper Ltd')", {}, "O150_001");
        conn().exec("update INV150 set I150_010=? where I150_001=?", {maker, m_product});
        // An item with a class but no manufacturer gives no product lookup.
        m_bare = conn().insert("insert into INV150 (I150_002,I150_003,I150_005) values ('PR2','Scanner',"
                               "(select I120_001 from INV120))",
                               {}, "I150_001");
        addProject("P1", 2);
        addProject("P2", 1);
        addProject("P3", 2);
        conn().exec("update TAS500 set T500_007=0,T500_010='2',T500_013=40,T500_016=?,T500_023=? where T500_001='P1'",
                    {m_product, m_employee});
        conn().exec("update TAS500 set T500_015=999 where T500_001='P3'");
        addTask("T1", 2, m_catLeaf, {2024, 3, 2}, 2, "P1");
        addTask("T2", 5, m_catLeaf, {2024, 3, 9}, 2, "P1");
        addTask("T3", 1, m_catLeaf, {2024, 3, 9}, 2, "P1");
        addTask("T4", 1, m_catLeaf, {2024, 3, 9}, 3);
        conn().exec("update TAS510 set T510_017=?,T510_011='5',T510_014=12.5 where T510_001='T2'", {m_bare});
        conn().exec("update TAS510 set T510_024=999 where T510_001='T3'");
        addWorkOrder("W1", "T1");
        addWorkOrder("W2", "T1");
        addWorkOrder("W3", "T3");
        conn().exec("update TAS520 set T520_005=6,T520_011='Replace the drum' where T520_001='W1'");
        addReport("R1", "W1", 50, 2, {2024, 3, 6}, QString(), 5);
        addReport("R2", "W1", 100, 3, {2024, 3, 7});
        addReport("R3", "W2", 20, 1, {2024, 3, 8});
        conn().exec("update TAS530 set T530_016=?,T530_007='0',T530_017='Wang',T530_018=1.5 where T530_001='R1'",
                    {m_helper});
    }
    qint64 m_helper = 0;
    qint64 m_bare = 0;
};

TEST_P(TaskTracking, ProjectTrackingFollowsTheChainWithItsFigures)
{
    ck::test::TempHome home;
    TTas300_01Form form;
    // The project whose customer is gone is missing.
    EXPECT_EQ(columnValues(form.levelQuery(0), "T500_001"), (QStringList{"P1", "P2"}));
    EXPECT_EQ(form.dbgTas500->cellText(0, "FType"), text("TAS31001035"));
    EXPECT_EQ(form.dbgTas500->cellText(0, "FUnit"), text("TAS31001041"));
    EXPECT_EQ(form.dbgTas500->cellText(0, "I150_002"), "PR1");
    EXPECT_EQ(form.dbgTas500->cellText(0, "H150_003"), "Li Lei");
    EXPECT_EQ(form.dbgTas500->cellText(1, "FType"), text("TAS31001038"));

    // Tasks of P1 only, without the one whose employee is gone; the product
    // shows only for an item with a class and a manufacturer.
    ck::Query &tasks = form.levelQuery(1);
    EXPECT_EQ(columnValues(tasks, "T510_001"), (QStringList{"T1", "T2"}));
    EXPECT_EQ(columnValues(tasks, "I150_002"), (QStringList{"PR1", ""}));
    EXPECT_EQ(form.dbgTas510->cellText(0, "FType"), text("TAS31001037"));
    EXPECT_EQ(form.edtTaskNo->text(), "T1");
    EXPECT_EQ(form.edtTaskState->text(), value("select T120_003 from TAS120 where T120_001=2").toString());
    EXPECT_EQ(form.edtTaskClass->text(), "Repair");

    ck::Query &work = form.levelQuery(2);
    EXPECT_EQ(columnValues(work, "T520_001"), (QStringList{"W1", "W2"}));
    EXPECT_EQ(form.edtWorkNo->text(), "W1");
    EXPECT_EQ(form.edtExecutors->text(), "Li Lei");
    EXPECT_EQ(form.edtWorkPlan->text(), "6.00");
    EXPECT_EQ(form.edtWorkPlanUnit->text(), text("TAS31001040"));
    EXPECT_EQ(form.memSolution->toPlainText(), "Replace the drum");

    ck::Query &reports = form.levelQuery(3);
    EXPECT_EQ(columnValues(reports, "T530_001"), (QStringList{"R1", "R2"}));
    EXPECT_EQ(columnValues(reports, "T120_003"), (QStringList{"Accepted", ""}));
    EXPECT_EQ(form.edtReportNo->text(), "R1");
    EXPECT_EQ(form.edtHelperCompany->text(), "Helper Ltd");
    EXPECT_EQ(form.edtHelpers->text(), "Wang");
    EXPECT_EQ(form.edtHelperWork->text(), "1.50");
    EXPECT_EQ(form.edtReportUnit->text(), text("TAS31001039"));
    EXPECT_EQ(form.edtFollowUp->text(), "Accepted");

    // Moving a level refreshes the levels below it and the panes.
    work.setRow(1);
    EXPECT_EQ(columnValues(reports, "T530_001"), QStringList{"R3"});
    EXPECT_EQ(form.edtWorkNo->text(), "W2");
    tasks.setRow(1);
    EXPECT_TRUE(work.isEmpty());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(form.edtTaskNo->text(), "T2");
    EXPECT_EQ(form.edtWorkNo->text(), "");
    EXPECT_FALSE(form.dbgTas520->groupPanelNotice().isEmpty());

    // The printing sets hold the whole project's chain.
    EXPECT_EQ(columnValues(form.ADOQuery1, "T520_001"), (QStringList{"W1", "W2", "W3"}));
    EXPECT_EQ(columnValues(form.ADOQuery2, "T530_001"), (QStringList{"R1", "R2", "R3"}));

    // A project without tasks empties every level below it.
    form.levelQuery(0).setRow(1);
    EXPECT_TRUE(tasks.isEmpty());
    EXPECT_TRUE(work.isEmpty());
    EXPECT_TRUE(form.ADOQuery1.isEmpty());

    // The state combo: entry n lists the projects in state n.
    form.cbStatus->setCurrentIndex(1);
    form.sbSearch->click();
    EXPECT_EQ(columnValues(form.levelQuery(0), "T500_001"), QStringList{"P2"});
    form.cbStatus->setCurrentIndex(2);
    form.sbSearch->click();
    EXPECT_EQ(columnValues(form.levelQuery(0), "T500_001"), QStringList{"P1"});
    EXPECT_EQ(columnValues(tasks, "T510_001"), (QStringList{"T1", "T2"}));

    // Printing prints the current project's chain, captions as texts, and
    // leaves the grids on their rows.
    tasks.setRow(1);
    const QString all = printed(form);
    for (const char *key : {"P1", "T1", "T2", "W1", "W2", "R1", "R2", "R3", "Accepted"})
        EXPECT_TRUE(all.contains(key)) << key;
    EXPECT_FALSE(all.contains("P2"));
    EXPECT_FALSE(all.contains("W3")) << "its task is not listed";
    EXPECT_FALSE(all.contains("[TAS")) << all.toStdString();
    EXPECT_TRUE(all.contains(text("TAS30001004")));
    EXPECT_EQ(tasks.value("T510_001").toString(), "T2");
    EXPECT_TRUE(work.isEmpty());
}

TEST_P(TaskTracking, TaskTrackingSearchesTheRangeAndTheCategorySubtree)
{
    ck::test::TempHome home;
    const qint64 install = addCategory("Install", 0);
    const qint64 dup1 = addCategory("Twin", 0);
    const qint64 dup1Child = addCategory("Twin child", dup1);
    const qint64 dup2 = addCategory("Twin", 0);
    addTask("T5", 1, install, {2024, 3, 31}, 0, "SO1");
    addTask("T6", 1, m_catRoot, {2024, 4, 1}, 1, "C1");
    addTask("T7", 1, dup1Child, {2024, 3, 15});
    addTask("T8", 1, dup2, {2024, 3, 15});
    ck::ScriptedMessages msgs;
    TTas310_01Form form;
    form.edtFromDate->setDate({2024, 3, 1});
    form.edtToDate->setDate({2024, 3, 31});
    form.sbSearch->click();
    // Any source type; the declared date decides (the last day included).
    ck::Query &tasks = form.levelQuery(0);
    EXPECT_EQ(columnValues(tasks, "T510_001"), (QStringList{"T1", "T2", "T4", "T5", "T7", "T8"}));
    EXPECT_EQ(columnValues(tasks, "T510_014").at(1).toDouble(), 12.5);
    // Choosing a category searches at once: a parent lists its subtree, a
    // leaf its own tasks; of two with one name the first decides.
    const struct
    {
        int index;
        QStringList tasks;
    } cases[] = {
        {form.cbClass->findText("Service"), {"T1", "T2", "T4"}},
        {form.cbClass->findText("Install"), {"T5"}},
        {form.cbClass->findText("Twin child"), {"T7"}},
        {form.cbClass->count() - 1, {"T7"}},
        {0, {"T1", "T2", "T4", "T5", "T7", "T8"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        form.cbClass->setCurrentIndex(c.index);
        EXPECT_EQ(columnValues(tasks, "T510_001"), c.tasks);
    }
    EXPECT_EQ(form.cbClass->itemText(form.cbClass->count() - 1), "Twin");

    // One day; the levels below follow the current task.
    form.edtFromDate->setDate({2024, 3, 2});
    form.edtToDate->setDate({2024, 3, 2});
    form.sbSearch->click();
    EXPECT_EQ(columnValues(tasks, "T510_001"), QStringList{"T1"});
    EXPECT_EQ(columnValues(form.levelQuery(1), "T520_001"), (QStringList{"W1", "W2"}));
    EXPECT_EQ(columnValues(form.levelQuery(2), "T530_001"), (QStringList{"R1", "R2"}));
    EXPECT_EQ(columnValues(form.ADOQuery2, "T530_001"), (QStringList{"R1", "R2", "R3"}));
    EXPECT_EQ(form.edtTaskName->text(), "Task T1");
    const QString all = printed(form);
    for (const char *key : {"T1", "W1", "W2", "R1", "R2", "R3", "Li Lei"})
        EXPECT_TRUE(all.contains(key)) << key;
    EXPECT_FALSE(all.contains("[TAS")) << all.toStdString();

    // Refused ranges keep the rows.
    form.edtToDate->setDate({2024, 3, 1});
    form.sbSearch->click();
    EXPECT_EQ(msgs.lastId(), "UMS10000320");
    form.edtFromDate->clear();
    form.sbSearch->click();
    EXPECT_EQ(msgs.lastId(), "UMS10000319");
    EXPECT_EQ(columnValues(tasks, "T510_001"), QStringList{"T1"});
}

TEST_P(TaskTracking, StateColoursAndValueTexts)
{
    // Source types and time units of tasks as texts; anything else empty.
    const struct
    {
        const char *task;
        QVariant type;
        QVariant unit;
        const char *typeText;
        const char *unitText;
    } rows[] = {
        {"S1", 0, "0", "TAS31001035", "TAS31001039"},
        {"S2", 1, "1", "TAS31001036", "TAS31001040"},
        {"S3", 2, "2", "TAS31001037", "TAS31001041"},
        {"S4", 3, "3", "TAS31001038", "TAS31001042"},
        {"S5", 4, "5", nullptr, nullptr},
        {"S6", QVariant(), "", nullptr, nullptr},
    };
    for (const auto &r : rows) {
        addTask(r.task, 1, m_catLeaf, {2024, 5, 2});
        conn().exec("update TAS510 set T510_008=?,T510_011=?,T510_024=? where T510_001=?",
                    {r.type, r.unit, m_employee, r.task});
    }
    conn().exec("update TAS510 set T510_003=5 where T510_001='S1'");   // state 5 has colour 65280
    conn().exec("update TAS120 set T120_005=255 where T120_001=1");

    // Colouring with "TAS0010" = "Y", which is also what an unset parameter means.
    const struct
    {
        const char *param;
        std::optional<QColor> first;
        std::optional<QColor> second;
    } colours[] = {
        {nullptr, QColor(0, 255, 0), QColor(255, 0, 0)},
        {"N", std::nullopt, std::nullopt},
        {"Y", QColor(0, 255, 0), QColor(255, 0, 0)},
    };
    for (const auto &c : colours) {
        SCOPED_TRACE(c.param ? c.param : "unset");
        if (c.param)
            Commfun::SetSysParams(conn(), "TAS0010", c.param);
        TTas310_01Form form;
        form.edtFromDate->setDate({2024, 5, 1});
        form.edtToDate->setDate({2024, 5, 31});
        form.sbSearch->click();
        ASSERT_EQ(form.levelQuery(0).recordCount(), 6);
        EXPECT_EQ(form.rowColour(0, 0), c.first);
        EXPECT_EQ(form.rowColour(0, 1), c.second);
        if (c.first)
            for (int i = 0; i < 6; ++i) {
                SCOPED_TRACE(rows[i].task);
                EXPECT_EQ(form.dbgTas510->cellText(i, "FType"), rows[i].typeText ? text(rows[i].typeText) : QString());
                EXPECT_EQ(form.dbgTas510->cellText(i, "FUnit"), rows[i].unitText ? text(rows[i].unitText) : QString());
            }
    }
    EXPECT_EQ(tas::trackingRowColour(true, QVariant()), std::nullopt);
    EXPECT_EQ(tas::trackingRowColour(true, QString()), std::nullopt);
    EXPECT_EQ(tas::trackingRowColour(true, 0xFF0000), QColor(0, 0, 255));
}

TEST_P(TaskTracking, NavigatorsFilterValuesAndRights)
{
    ck::test::TempHome home;
    ck::ScriptedMessages msgs;
    TTas300_01Form form;
    ASSERT_EQ(columnValues(form.levelQuery(2), "T520_001"), (QStringList{"W1", "W2"}));
    const auto enabled = [](std::initializer_list<QAction *> actions) {
        QList<bool> on;
        for (QAction *a : actions)
            on << a->isEnabled();
        return on;
    };
    const auto level2 = [&] { return enabled({form.ActFirst2, form.ActPrior2, form.ActNext2, form.ActLast2}); };
    form.navigate(2, tas::NavMove::First);
    EXPECT_EQ(level2(), (QList<bool>{false, false, true, true}));
    // Another task leaves the level-2 navigator as it was.
    form.levelQuery(1).setRow(1);
    form.levelQuery(1).setRow(0);
    EXPECT_EQ(level2(), (QList<bool>{false, false, true, true}));
    form.navigate(2, tas::NavMove::Next);
    EXPECT_EQ(form.levelQuery(2).value("T520_001").toString(), "W2");
    EXPECT_EQ(form.edtWorkNo->text(), "W2");
    EXPECT_EQ(level2(), (QList<bool>{true, true, true, true}));
    form.navigate(2, tas::NavMove::Next);   // past the end
    EXPECT_EQ(level2(), (QList<bool>{true, true, false, false}));
    form.navigate(2, tas::NavMove::Prior);
    EXPECT_EQ(form.levelQuery(2).value("T520_001").toString(), "W1");
    form.navigate(1, tas::NavMove::Last);
    EXPECT_EQ(form.levelQuery(0).value("T500_001").toString(), "P2");
    EXPECT_EQ(enabled({form.ActFirst, form.ActPrior, form.ActNext, form.ActLast}), (QList<bool>{true, true, false, false}));

    // P2 has no tasks: moving and finding on the empty levels.
    form.navigate(3, tas::NavMove::First);
    EXPECT_TRUE(msgs.ids().isEmpty());
    form.ActLocateExecute(3);
    EXPECT_EQ(msgs.lastId(), "UMS10000002");

    // The filter dialog on the projects offers the names of plan to complete
    // for the state; filtering on plan leaves P2 and the levels follow. The
    // hook is gone afterwards, and a search lists every project again.
    QStringList offered;
    const QString plan = value("select T120_003 from TAS120 where T120_001=1").toString();
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *f = qobject_cast<ck::TFilterForm *>(w);
            if (!f || !f->isVisible())
                continue;
            f->selectField("T120_003");
            for (int i = 0; i < f->cbValue->count(); ++i)
                offered << f->cbValue->itemText(i);
            f->cbValue->setEditText(plan);
            f->addCondition();
            f->applyAndClose();
        }
    });
    form.navigate(1, tas::NavMove::First);
    form.ActSearch->trigger();
    EXPECT_EQ(offered.size(), 3);
    EXPECT_TRUE(offered.contains(plan));
    EXPECT_FALSE(offered.contains("Accepted"));
    EXPECT_EQ(columnValues(form.levelQuery(0), "T500_001"), QStringList{"P2"});
    EXPECT_TRUE(form.levelQuery(1).isEmpty());
    EXPECT_FALSE(ck::filterDialog().onSelectField());
    form.sbSearch->click();
    EXPECT_EQ(columnValues(form.levelQuery(0), "T500_001"), (QStringList{"P1", "P2"}));
    EXPECT_EQ(columnValues(form.levelQuery(1), "T510_001"), (QStringList{"T1", "T2"}));
    // Other fields get no list; task tracking offers every state.
    QStringList none;
    form.FilterDialogSelectField("O150_003", none);
    EXPECT_TRUE(none.isEmpty());
    TTas310_01Form tasks;
    QStringList all;
    tasks.FilterDialogSelectField("T120_003", all);
    EXPECT_EQ(all.size(), 5);
    EXPECT_TRUE(all.contains("Accepted"));

    // Printing needs the fourth right; busy disables the navigator.
    form.FRights = "YYYNYY";
    form.SetButtonState(false);
    EXPECT_FALSE(form.ActPrint->isEnabled());
    EXPECT_TRUE(form.ActLocate->isEnabled());
    form.SetButtonState(true);
    EXPECT_FALSE(form.ActFirst->isEnabled());
    EXPECT_TRUE(form.ActExit->isEnabled());

    // Captions: the lower navigators copy level 1's.
    EXPECT_EQ(form.ActFirst3->text(), form.ActFirst->text());
    EXPECT_EQ(form.ActLocate2->toolTip(), form.ActLocate->toolTip());
}

TEST_P(TaskTracking, OpenViewsTheFocusedGridsRecord)
{
    ck::test::TempHome home;
    QStringList opened;
    tas::setDialogRunner([&](QDialog &dialog) {
        opened << QString::fromLatin1(dialog.metaObject()->className());
        return 0;
    });
    struct Restore
    {
        ~Restore() { tas::setDialogRunner(nullptr); }
    } restore;
    TTas300_01Form form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.dbgTas520->view()->setFocus();
    form.ActOpen->trigger();
    form.dbgTas510->view()->setFocus();
    form.ActOpen->trigger();
    // P2 has no tasks: nothing opens.
    form.levelQuery(0).setRow(1);
    form.ActOpen->trigger();
    form.close();
    EXPECT_EQ(opened, (QStringList{"TTas520_02Form", "TTas510_02Form"}));
}

TEST_P(TaskTracking, EachGridKeepsItsLayout)
{
    ck::test::TempHome home;
    {
        TTas310_01Form form;
        form.show();
        form.dbgTas520->setColumnVisible("FExecutors", false);
        form.dbgTas530->setColumnVisible("FUnit", false);
        form.close();
    }
    TTas310_01Form again;
    again.show();
    EXPECT_FALSE(again.dbgTas520->visibleFields().contains("FExecutors"));
    EXPECT_TRUE(again.dbgTas520->visibleFields().contains("FUnit"));
    EXPECT_FALSE(again.dbgTas530->visibleFields().contains("FUnit"));
    EXPECT_TRUE(again.dbgTas510->visibleFields().contains("FUnit"));
    again.close();
}

VE_INSTANTIATE_DB_TEST(TaskTracking);
