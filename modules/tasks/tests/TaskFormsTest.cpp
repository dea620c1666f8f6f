// The task forms driven as a user and the calling forms drive them: search
// and drive interface of the lists, the state actions, the entry dialogs
// writing rows, the parameter form, the state dialog and a tree form.
#include "TaskFixture.h"

#include "Tas100_01.h"
#include "Tas110_01.h"
#include "Tas120_02.h"
#include "Tas130_01.h"
#include "Tas500_01.h"
#include "Tas510_01.h"
#include "Tas510_02.h"
#include "Tas520_01.h"
#include "Tas520_02.h"
#include "Tas530_01.h"
#include "Tas530_02.h"
#include "TasS00_01.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/FilterDialog.h"
#include "corekit/ui/Icons.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using ck::kAnswerNo;
using ck::kAnswerYes;
using ck::test::columnValues;

namespace {

// Puts every dialog the forms open through a scripted hand.
struct DialogScript
{
    // The runner stays in place for the life of this object. The destructor passes nullptr, not
    // the runner that was there before, so scripts must follow one another and not be nested.
    explicit DialogScript(std::function<int(QDialog &)> hand) { tas::setDialogRunner(std::move(hand)); }
    ~DialogScript() { tas::setDialogRunner(nullptr); }
};

} // namespace

class TaskForms : public TaskTest
{
};

TEST_P(TaskForms, TaskListSearchesAndCanBeDriven)
{
    // A second root outside "Service", so that T2 drops out when the search is narrowed to that
    // category.
    const qint64 other = addCategory("Install", 0);
    addTask("T1", 1, m_catLeaf, {2024, 3, 2});
    addTask("T2", 1, other, {2024, 3, 20});
    addTask("T3", 1, m_catLeaf, {2024, 4, 1});
    // T3 is declared on 1 April, outside the range searched below, but actually starts on 31
    // March. It is found only through T510_027, and only if the last day of the range is included.
    conn().exec("update TAS510 set T510_027=? where T510_001='T3'", {QDate(2024, 3, 31).startOfDay()});
    ck::ScriptedMessages msgs;
    // Opening the form comes after the rows and the scripted messages are in place, since the
    // category box is filled from the tables and any message must go to the script.
    TTas510_01Form form;
    // Completing and reworking look as they do on the task workbench.
    EXPECT_EQ(form.Action1->icon().cacheKey(), ck::actionIcon("ActClose").cacheKey());
    EXPECT_EQ(form.Action2->icon().cacheKey(), ck::actionIcon("ActReturn").cacheKey());
    form.edtFromDate->setDate({2024, 3, 1});
    form.edtToDate->setDate({2024, 3, 31});
    form.sbSearch->click();
    EXPECT_EQ(columnValues(form.ADOQuery1, "T510_001"), QStringList({"T1", "T2"}));
    EXPECT_EQ(form.FRecordCount, 2);
    // A parent category lists what lies below it.
    form.cbClass->setCurrentIndex(form.cbClass->findText("Service"));
    form.sbSearch->click();
    // T1 is in "Repair", the child of "Service", so a search that compared only the chosen id
    // would find nothing.
    EXPECT_EQ(columnValues(form.ADOQuery1, "T510_001"), QStringList({"T1"}));
    // A caller picks another date column: only tasks with an actual start.
    form.cbClass->setCurrentIndex(0);
    // T1 and T2 have no T510_027 and drop out, while T3 comes in. The category was set back to its
    // first entry so that only the date decides.
    form.FDateColumn = "T510_027";
    form.sbSearch->click();
    EXPECT_EQ(columnValues(form.ADOQuery1, "T510_001"), QStringList({"T3"}));
    // The product's class reaches the list through two steps, from the task to its product and
    // from there to INV120.
    EXPECT_EQ(form.ADOQuery1.value("I120_003").toString(), "Printers");
    // A column outside the task dates never reaches the SQL.
    form.FDateColumn = "T510_001) or (1=1";
    form.sbSearch->click();
    // The unknown name is replaced by the declared date, the column the form starts with, and the
    // search goes on with that.
    EXPECT_EQ(form.FDateColumn, "T510_006");
    // Range checks keep the rows.
    form.edtToDate->setDate({2024, 2, 1});
    form.sbSearch->click();
    EXPECT_EQ(msgs.lastId(), "UMS10000320");
    form.edtFromDate->clear();
    form.sbSearch->click();
    EXPECT_EQ(msgs.lastId(), "UMS10000319");
}

// A search gives way to a new one and to the form's closing: the old one
// ends at once (its rows stop coming), nothing keeps running, and the form
// searches on as before.
TEST_P(TaskForms, TaskListSearchGivesWayToANewOneAndToClosing)
{
    // Enough rows that they arrive in several portions, which gives the handler below a moment to
    // act in the middle. The numbers are padded to four digits so that they sort as text, and i %
    // 28 keeps the dates between 1 and 28 March, inside the range.
    for (int i = 0; i < 600; ++i)
        addTask(QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')), 1, m_catLeaf, {2024, 3, 1 + i % 28});
    ck::ScriptedMessages msgs;
    TTas510_01Form form;
    form.edtFromDate->setDate({2024, 3, 1});
    form.edtToDate->setDate({2024, 3, 31});
    // One entry for each fetch that ends: true when all rows came, false when it was cut short.
    QList<bool> ends;
    QObject::connect(&form.ADOQuery1, &ck::Query::fetchFinished, [&](bool complete) { ends << complete; });
    // Whatever comes first while the rows arrive: a new search, or the close.
    std::function<void()> meanwhile;
    QObject::connect(&form.ADOQuery1, &ck::DataSet::rowsInserted, [&] {
        // The action is taken out before it runs. The new search inserts rows too and comes back
        // into this handler, which would otherwise start one search after another without end.
        if (auto act = std::exchange(meanwhile, nullptr))
            act();
    });

    meanwhile = [&] { form.sbSearchClick(); };
    form.sbSearchClick();
    // The old fetch reports its end before the new one does, and both are over when the outer
    // click returns, so no waiting is needed here.
    EXPECT_EQ(ends, (QList<bool>{false, true}));
    EXPECT_FALSE(form.ADOQuery1.isFetching());
    EXPECT_FALSE(form.dxDBGrid1->isBusy());
    // Exactly 600: the rows of the search that was cut short must not be added to those of the new
    // one.
    EXPECT_EQ(form.FRecordCount, 600);
    EXPECT_EQ(form.ADOQuery1.recordCount(), 600);

    ends.clear();
    meanwhile = [&] { form.close(); };
    form.sbSearchClick();
    EXPECT_EQ(ends, (QList<bool>{false}));
    EXPECT_FALSE(form.ADOQuery1.isFetching());
    EXPECT_FALSE(form.dxDBGrid1->isBusy());
    // Closing keeps the rows that had already arrived. The shown count has to match them and not
    // the full result.
    EXPECT_LT(form.FRecordCount, 600);
    EXPECT_EQ(form.FRecordCount, form.ADOQuery1.recordCount());

    // The form works on.
    ends.clear();
    // The form object outlives its closing, so a later search must fetch everything again.
    form.sbSearchClick();
    EXPECT_EQ(ends, (QList<bool>{true}));
    EXPECT_EQ(columnValues(form.ADOQuery1, "T510_001").mid(0, 2), QStringList({"S0000", "S0001"}));
    EXPECT_EQ(form.FRecordCount, 600);
}

TEST_P(TaskForms, TaskListCompletesReworksAndDeletes)
{
    // Declared today, because the list is used without setting a range or pressing search: it
    // fills itself when created, and these rows have to lie in its starting range.
    addTask("T1", 5, m_catLeaf, QDate::currentDate());
    addTask("T2", 1, m_catLeaf, QDate::currentDate());
    ck::ScriptedMessages msgs;
    TTas510_01Form form;
    ASSERT_TRUE(form.ADOQuery1.locate("T510_001", "T1"));
    // The answer is queued before the action, which asks its question while trigger() is still
    // running. After a No the question is the last message; after a Yes it is the notice that
    // follows it.
    msgs.queueAnswer(kAnswerNo);
    form.Action1->trigger();
    EXPECT_EQ(state("T1"), 5);
    EXPECT_EQ(msgs.lastId(), "UMS10000315");
    msgs.queueAnswer(kAnswerYes);
    form.Action1->trigger();
    EXPECT_EQ(state("T1"), 3);
    EXPECT_EQ(msgs.lastId(), "UMS10000316");
    // Completing also fills the finish date. The rework further down has to empty it again.
    EXPECT_FALSE(value("select T510_028 from TAS510 where T510_001='T1'").isNull());

    // Rework: cancelled dialog changes nothing; a saved work order reworks.
    ASSERT_TRUE(form.ADOQuery1.locate("T510_001", "T1"));
    {
        // Returning Rejected without saving stands for a user who closes the dialog.
        DialogScript cancel([](QDialog &) { return int(QDialog::Rejected); });
        form.Action2->trigger();
    }
    EXPECT_EQ(state("T1"), 3);
    {
        DialogScript save([this](QDialog &d) {
            // A cast to a reference throws when another dialog is opened, so the test cannot pass
            // with the wrong one.
            auto &w = dynamic_cast<TTas520_02Form &>(d);
            w.setExecutors({m_employee});
            // This is the dialog's own save, so the work order is really written. Accepted is
            // returned only when it was.
            return w.bbtnOkClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        ASSERT_TRUE(form.ADOQuery1.locate("T510_001", "T1"));
        form.Action2->trigger();
    }
    EXPECT_EQ(state("T1"), 4);
    // The state goes from 3 to 4 and the finish date is gone, as the task is open again.
    EXPECT_TRUE(value("select T510_028 from TAS510 where T510_001='T1'").isNull());
    EXPECT_EQ(value("select T520_003 from TAS520 where T520_002='T1'").toString(), QString("[%1]").arg(m_employee));
    EXPECT_EQ(msgs.lastId(), "UMS10000318");

    // Only a planned task is deleted.
    ASSERT_TRUE(form.ADOQuery1.locate("T510_001", "T1"));
    // T1 is in state 4 and is refused with a message; T2 is still in state 1, so it is deleted
    // after the question is answered.
    form.ActDeleteExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000263");
    ASSERT_TRUE(form.ADOQuery1.locate("T510_001", "T2"));
    msgs.queueAnswer(kAnswerYes);
    form.ActDeleteExecute();
    EXPECT_FALSE(value("select 1 from TAS510 where T510_001='T2'").isValid());
    EXPECT_EQ(columnValues(form.ADOQuery1, "T510_001"), QStringList({"T1"}));
}

TEST_P(TaskForms, EntryDialogsValidateAndWrite)
{
    ck::ScriptedMessages msgs;
    TTas510_02Form task;
    task.OpenData(QString());
    // OpenData with an empty key prepares a new document and ActInsertExecute puts the dialog into
    // insert mode. Both are needed before OK can save.
    task.ActInsertExecute();
    EXPECT_FALSE(task.bbtnOkClick());
    // The category, customer and manager are picked only further down, but the name comes first in
    // the order of the checks and its text is the one shown. The number is not asked for, since it
    // is drawn on saving.
    EXPECT_EQ(msgs.lastId(), "TAS51002012");
    task.edtName->setText("Fix printer");
    tas::selectComboId(task.cbClass, m_catLeaf);
    tas::selectComboId(task.cbCustomer, m_customer);
    tas::selectComboId(task.cbManager, m_employee);
    ASSERT_TRUE(task.bbtnOkClick());
    // The save puts the drawn number into FKey, and the following dialogs use it as their source.
    const QString no = task.FKey;
    EXPECT_TRUE(no.startsWith("TK"));
    EXPECT_EQ(state(no), 1);

    // The task workbench reaches the dialogs by name through the meta-object system.
    TTas520_02Form work;
    // The name and the argument types are matched at run time. Renaming the method or no longer
    // exposing it to the meta-object system still compiles and shows only here, as a false result.
    ASSERT_TRUE(QMetaObject::invokeMethod(&work, "OpenData", Qt::DirectConnection, Q_ARG(QString, QString()),
                                          Q_ARG(QString, no)));
    ASSERT_TRUE(QMetaObject::invokeMethod(&work, "ActInsertExecute", Qt::DirectConnection));
    EXPECT_FALSE(work.bbtnOkClick());
    // Only the executors are reported, so the other required fields were already filled from the
    // task.
    EXPECT_EQ(msgs.lastId(), "TAS52002013");
    work.setExecutors({m_employee});
    ASSERT_TRUE(work.bbtnOkClick());
    EXPECT_EQ(state(no), 2);   // under way with its first work order

    TTas530_02Form report;
    report.OpenData(QString(), work.FKey);
    report.ActInsertExecute();
    report.edtRatio->setValue(100);
    report.edtWork->setValue(3);
    // The follow-up state: saving the report moves the task from 2 to 5, the state added in the
    // fixture.
    tas::selectComboId(report.cbState, 5);
    ASSERT_TRUE(report.bbtnOkClick());
    EXPECT_EQ(state(no), 5);
    EXPECT_DOUBLE_EQ(value("select T510_013 from TAS510 where T510_001=?", {no}).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(value("select T510_014 from TAS510 where T510_001=?", {no}).toDouble(), 100.0);

    // Viewing shows the row without a way to save it.
    TTas510_02Form view;
    // Opened by key with neither insert nor update called, so the dialog is in no editing mode and
    // OK is refused.
    view.OpenData(no);
    EXPECT_EQ(view.edtName->text(), "Fix printer");
    EXPECT_FALSE(view.bbtnOkClick());
}

TEST_P(TaskForms, WorkOrderAndReportListsGuardTheirRows)
{
    addTask("TK-A", 2, m_catLeaf, {2024, 3, 1});
    addTask("TK-B", 1, m_catLeaf, {2024, 3, 1});
    addWorkOrder("W1", "TK-A");
    addWorkOrder("W2", "TK-A");
    addReport("R1", "W1", 30, 2, {2024, 3, 6});
    // A line of hours for R1, there to show at the end that deleting the report takes its lines
    // along.
    conn().exec("insert into TAS531 (T531_001,T531_002,T531_005) values ('R1',1,2)");
    ck::ScriptedMessages msgs;
    TTas520_01Form works;
    EXPECT_FALSE(works.ADOQuery1.isActive() && works.ADOQuery1.recordCount() > 0);   // no search at creation
    works.edtFromDate->setDate({2024, 3, 1});
    works.edtToDate->setDate({2024, 3, 31});
    works.edtTasks->setText("tk-a");
    // Leaving the box turns the text to capitals and searches at once; the rows are checked
    // without a click on search.
    works.edtTasksExit();
    EXPECT_EQ(works.edtTasks->text(), "TK-A");
    EXPECT_EQ(columnValues(works.ADOQuery1, "T520_001"), QStringList({"W1", "W2"}));
    works.edtTasks->setText("TK-B");
    // TK-B has no work orders, which gives a message of its own.
    works.sbSearch->click();
    EXPECT_EQ(msgs.lastId(), "UMS10000285");
    works.edtTasks->clear();
    // W1 has the report R1 and can be neither deleted nor changed. W2 has none and goes after the
    // question.
    ASSERT_TRUE(works.ADOQuery1.locate("T520_001", "W1"));
    works.ActDeleteExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000282");
    works.ActUpdateExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000303");
    ASSERT_TRUE(works.ADOQuery1.locate("T520_001", "W2"));
    msgs.queueAnswer(kAnswerYes);
    works.ActDeleteExecute();
    // addWorkOrder does not count, so T510_015 was still 0 with two orders. The 1 shows that the
    // remaining orders are counted again; subtracting would give -1.
    EXPECT_EQ(value("select T510_015 from TAS510 where T510_001='TK-A'").toInt(), 1);

    Commfun::SetSysParams(conn(), "TAS0009", "N");
    // The parameter TAS0009 matters only for a complete task, hence state 3. With "N" its report
    // stays and a message says so; with "Y" the same action deletes it.
    conn().exec("update TAS510 set T510_003=3 where T510_001='TK-A'");
    TTas530_01Form reports;
    reports.edtFromDate->setDate({2024, 3, 1});
    reports.edtToDate->setDate({2024, 3, 31});
    reports.sbSearch->click();
    ASSERT_EQ(reports.FRecordCount, 1);
    msgs.queueAnswer(kAnswerYes);
    reports.ActDeleteExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000304");
    Commfun::SetSysParams(conn(), "TAS0009", "Y");
    msgs.queueAnswer(kAnswerYes);
    reports.ActDeleteExecute();
    EXPECT_EQ(reports.FRecordCount, 0);
    EXPECT_EQ(value("select count(*) from TAS531").toInt(), 0);
}

TEST_P(TaskForms, WorkOrderListDrivenByAnAnalysis)
{
    addTask("A", 3, m_catLeaf, {2024, 1, 5});
    addTask("B", 2, m_catLeaf, {2024, 1, 5});
    // A is finished on 3 May and B not at all, while both orders are dated 5 March by the fixture.
    // A search over May can therefore find W1 only through the date of its task.
    conn().exec("update TAS510 set T510_028=? where T510_001='A'", {QDate(2024, 5, 3).startOfDay()});
    addWorkOrder("W1", "A");
    addWorkOrder("W2", "B");
    ck::ScriptedMessages msgs;
    TTas520_01Form form;
    form.edtFromDate->setDate({2024, 5, 1});
    form.edtToDate->setDate({2024, 5, 31});
    form.FDateColumn = ck::session().AByFinish;   // a date column of the joined task
    form.sbSearch->click();
    EXPECT_EQ(columnValues(form.ADOQuery1, "T520_001"), QStringList({"W1"}));
    // Filter entries copy the list fields' captions; the count follows the filter.
    form.FDateColumn = "T520_006";
    form.edtFromDate->setDate({2024, 3, 1});
    form.edtToDate->setDate({2024, 3, 31});
    form.sbSearch->click();
    ASSERT_EQ(form.FRecordCount, 2);
    EXPECT_EQ(form.ADOQuery1.field("T120_003").label(), Commfun::GetDBString("TAS52001015", 1));
    Commfun::FilterDialog(&form.ADOQuery1, false);
    ck::FieldFilter f;
    f.fieldName = "T510_001";
    f.displayLabel = form.ADOQuery1.field("T510_001").label();
    f.filterValue = "B";
    ck::filterDialog().addFieldInfo(f);
    ck::filterDialog().ApplyFilter();
    // The count is set here by the test, as a caller would do it after filtering. It has to cover
    // only the rows that pass, 1 of the 2.
    form.FRecordCount = Commfun::GetDataSetCount(form.ADOQuery1);
    EXPECT_EQ(form.FRecordCount, 1);
    ck::filterDialog().ClearFilter();
    // The filter dialog is shared and outlives this test, whereas the query is part of the local
    // form. Without unbinding, the dialog would keep pointing to a query that is gone.
    ck::filterDialog().bind(nullptr);
}

TEST_P(TaskForms, ProjectListCompletesAProject)
{
    addProject("P1", 2);
    // Source type 2 with "P1" ties the task to the project. It is complete and has both actual
    // dates, which the project draws on when it is completed.
    addTask("A", 3, m_catLeaf, {2024, 3, 1}, 2, "P1");
    conn().exec("update TAS510 set T510_027=?,T510_028=?", {QDate(2024, 3, 2).startOfDay(), QDate(2024, 3, 9).startOfDay()});
    ck::ScriptedMessages msgs;
    TTas500_01Form form;
    ASSERT_EQ(form.FRecordCount, 1);
    // P1 is in state 2, so a search for planned projects finds none.
    form.cbStatus->setCurrentIndex(1);   // plan
    form.sbSearch->click();
    EXPECT_EQ(form.FRecordCount, 0);
    form.cbStatus->setCurrentIndex(0);
    form.sbSearch->click();
    msgs.queueAnswer(kAnswerYes);
    form.Action1->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000331");
    EXPECT_EQ(value("select T500_003 from TAS500").toInt(), 3);
    // The project's finish is the one of its task, 9 March 2024, and not the day on which the
    // button is pressed.
    EXPECT_EQ(value("select T500_027 from TAS500").toDate(), QDate(2024, 3, 9));
    // A complete project can no longer be changed, just as the list says with its message.
    form.ActUpdateExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000302");
}

TEST_P(TaskForms, ParameterFormStoresStatesAndSession)
{
    ck::ScriptedMessages msgs;
    {
        // The block destroys the first form before the second is created, so the second can only
        // show what was stored.
        TTasS00_01Form form;
        // Never saved: the defaults.
        EXPECT_EQ(form.cbUnit->currentIndex(), 1);
        EXPECT_EQ(form.edtMonth->text(), "22");
        EXPECT_TRUE(form.cbDelete->isChecked());
        EXPECT_FALSE(form.cbHours->isChecked());
        EXPECT_EQ(form.cbTotal->currentIndex(), 0);
        EXPECT_EQ(form.cbFinish->currentIndex(), 5);
        // toggleState works on the current row, so the cursor is put on state 5 first.
        ASSERT_TRUE(form.adsTas120.locate("FNo", 5));
        form.toggleState();
        form.cbTotal->setCurrentIndex(4);
        form.cbClass->setCurrentIndex(form.cbClass->findText("Repair"));
        form.bbtnOk->click();
    }
    EXPECT_EQ(msgs.lastId(), "UMS10000051");
    // State 3 is in the list although only 5 was chosen here. The parameter keeps the ids in
    // brackets, while the session holds the same list without them.
    EXPECT_EQ(Commfun::GetSysParams(conn(), "TAS0011"), "[3],[5]");
    EXPECT_EQ(ck::session().AStatusNo, "3,5");
    // Saving also brings the session up to date: entry 4 of the box stands for the column
    // T510_027.
    EXPECT_EQ(ck::session().AByTotal, "T510_027");
    EXPECT_EQ(Commfun::GetSysParams(conn(), "TAS0017"), QString::number(m_catLeaf));
    // The default category gets a child: no longer offered, saved as none.
    addCategory("Onsite", m_catLeaf);
    // addCategory leaves the parent alone, so the flag is cleared by hand to make "Repair" a
    // category with children.
    conn().exec("update TAS100 set T100_005=0 where T100_001=?", {m_catLeaf});
    TTasS00_01Form again;
    EXPECT_EQ(again.cbClass->currentIndex(), -1);
    // Switches off every state that is on. The cursor has to be moved first, because both the
    // value and the toggle refer to the current row.
    for (int r = 0; r < again.adsTas120.recordCount(); ++r) {
        again.adsTas120.setRow(r);
        if (again.adsTas120.value("FSel").toBool())
            again.toggleState();
    }
    again.bbtnOk->click();
    // State 3 stays in the stored list even after everything was switched off.
    EXPECT_EQ(Commfun::GetSysParams(conn(), "TAS0011"), "[3]");
    EXPECT_EQ(Commfun::GetSysParams(conn(), "TAS0017"), "-1");
}

TEST_P(TaskForms, StateDialogChecksCodes)
{
    ck::ScriptedMessages msgs;
    TTas120_02Form dialog;
    dialog.OpenData("05");
    EXPECT_EQ(dialog.edtName->text(), "Accepted");
    // The code is checked for duplicates only against what was loaded, so a state can be saved
    // under its own code. Changing it to "01", which another state has, is refused.
    EXPECT_TRUE(dialog.bbtnOkClick());   // unchanged code passes
    dialog.OpenData("05");
    dialog.edtCode->setText("01");
    EXPECT_FALSE(dialog.bbtnOkClick());
    EXPECT_EQ(msgs.lastId(), "UMS10000334");
    TTas120_02Form add;
    add.OpenData(QString());
    // The leading blank is deliberate: the code is stored as typed, and the query below finds it
    // only with the blank.
    add.edtCode->setText(" 06");
    add.edtName->setText("Checked");
    msgs.queueAnswer(kAnswerNo);
    EXPECT_TRUE(add.bbtnOkClick());
    EXPECT_EQ(value("select T120_003 from TAS120 where T120_002=' 06'").toString(), "Checked");
    // The first save wrote " 06", but the dialog still compares with the empty code it loaded, so
    // its own row now counts as a duplicate.
    EXPECT_FALSE(add.bbtnOkClick());   // the loaded code of a new state is empty
    EXPECT_EQ(msgs.lastId(), "UMS10000334");
}

TEST_P(TaskForms, CategoryFormMovesTasksToTheFirstChild)
{
    addTask("T1", 1, m_catLeaf, {2024, 3, 1});
    ck::ScriptedMessages msgs;
    TTas100_01Form form;
    ASSERT_TRUE(form.ADOQuery1.locate("T100_001", m_catLeaf));
    form.ActInsertExecute();
    // The parent starts empty, whatever node is selected: moving documents
    // is never a side effect of where the cursor stood.
    EXPECT_EQ(form.cbParent->currentIndex(), 0);
    EXPECT_TRUE(form.cbParent->currentText().isEmpty());
    form.edtName->setText("Onsite");
    // "Repair" holds T1 and has no children. Giving it a child means that its tasks must move,
    // which is why the form asks first.
    tas::selectComboId(form.cbParent, m_catLeaf);
    msgs.queueAnswer(kAnswerNo);
    form.ActSaveExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000260");
    // After a No nothing is written: there are still only the two categories of the fixture.
    EXPECT_EQ(value("select count(*) from TAS100").toInt(), 2);
    msgs.queueAnswer(kAnswerYes);
    form.ActSaveExecute();
    ASSERT_TRUE(form.lastSaveSucceeded());
    // The task now belongs to the new child, and "Repair" loses its flag for a category without
    // children.
    EXPECT_EQ(value("select T510_004 from TAS510").toLongLong(), form.savedId());
    EXPECT_EQ(value("select T100_005 from TAS100 where T100_001=?", {m_catLeaf}).toInt(), 0);
    EXPECT_EQ(form.ADOQuery1.recordCount(), 3);
}

TEST_P(TaskForms, ReasonFormKeepsReasonsInTheirCategory)
{
    ck::ScriptedMessages msgs;
    TTas110_01Form form;
    form.ActInsertExecute();
    form.edtName->setText("Parts missing");
    form.ActSaveExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000259");   // no task category yet
    tas::selectComboId(form.cbClass, m_catLeaf);
    form.ActSaveExecute();
    ASSERT_TRUE(form.lastSaveSucceeded());
    const qint64 first = form.savedId();
    // A child offers only the reasons of the same category as parents.
    ASSERT_TRUE(form.ADOQuery1.locate("T110_001", first));
    form.ActInsertExecute();
    // The new reason takes over the category of the selected one, so that reason is offered as a
    // parent.
    EXPECT_EQ(tas::comboId(form.cbClass).toLongLong(), m_catLeaf);
    EXPECT_GE(form.cbParent->findData(first), 0);
    tas::selectComboId(form.cbClass, m_catRoot);
    // Qt emits activated() only when a user picks an entry, not when code changes the index. It is
    // sent by hand so that the form fills the parent box again.
    Q_EMIT form.cbClass->activated(form.cbClass->currentIndex());
    // findData gives -1 for an entry that is not there: the reason belongs to "Repair" and is no
    // parent under "Service".
    EXPECT_LT(form.cbParent->findData(first), 0);
    form.ActCancelExecute();
}

// A new user opens a tree form and adds a node: the tree is there, and Insert
// shows the name, parent and priority boxes large enough to type into, even
// after the splitter was dragged all the way.
TEST_P(TaskForms, TreeFormsShowTheirEditFieldsOnInsert)
{
    ck::ScriptedMessages msgs;
    std::unique_ptr<TaskTreeForm> forms[] = {std::make_unique<TTas100_01Form>(), std::make_unique<TTas130_01Form>(),
                                             std::make_unique<TTas110_01Form>()};
    for (const auto &form : forms) {
        SCOPED_TRACE(form->metaObject()->className());
        // isVisible() is true only for a widget whose window is shown, so the form has to be on
        // screen before the checks.
        form->show();
        EXPECT_TRUE(form->dxDBTreeView1->view()->isVisible());
        // All the width goes to the tree and none to the edit side, as after dragging the splitter
        // to its end. Insert has to make room again.
        form->Splitter1->setSizes({form->width(), 0});
        form->ActInsertExecute();
        QList<QWidget *> fields{form->edtName, form->cbParent};
        // Not every tree form has these two boxes; where one is absent its pointer is null and it
        // is left out.
        for (QWidget *w : {static_cast<QWidget *>(form->edtPriority), static_cast<QWidget *>(form->cbClass)})
            if (w)
                fields << w;
        const QRect inside = form->rect();
        for (QWidget *w : fields) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->isEnabled());
            // A widget can count as visible and still be squeezed to nothing or lie outside the
            // window, so its size and its place within the form are checked as well.
            EXPECT_GE(w->width(), 100);
            EXPECT_GE(w->height(), w->fontMetrics().height());
            EXPECT_TRUE(inside.contains(QRect(w->mapTo(form.get(), QPoint()), w->size())));
        }
        // Typing starts in the category box where the form has one and otherwise in the name.
        EXPECT_EQ(form->focusWidget(), form->cbClass ? static_cast<QWidget *>(form->cbClass) : form->edtName);
        form->ActCancelExecute();
    }
}

// A plain TEST, as the registry needs no database. A form left out of it could not be opened by
// its class name.
TEST(TaskPackage, RegistersItsForms)
{
    for (const char *name : {"TTasS00_01Form", "TTas100_01Form", "TTas110_01Form", "TTas130_01Form",
                             "TTas120_01Form", "TTas500_01Form", "TTas510_01Form", "TTas520_01Form",
                             "TTas530_01Form", "TTas500_02Form", "TTas510_02Form", "TTas520_02Form",
                             "TTas530_02Form"})
        EXPECT_TRUE(ck::FormRegistry::instance().contains(QString::fromLatin1(name))) << name;
    // The state dialog is expected not to be registered, unlike the four document dialogs above.
    EXPECT_FALSE(ck::FormRegistry::instance().contains("TTas120_02Form"));
}

// The TEST_P bodies above run only through this instantiation; the plain TaskPackage test does not
// depend on it.
VE_INSTANTIATE_DB_TEST(TaskForms);
