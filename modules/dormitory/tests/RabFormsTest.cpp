// The dormitory forms driven as a user drives them, on both engines: boxes
// typed and left, pickers chosen from, saves and deletes through the tool
// bar, the messages shown and the rows and counts written; and every form
// printing its template with all its variables answered.
#include "RabFixture.h"

#include "HousingRules.h"
#include "Rab100_01.h"
#include "Rab110_01.h"
#include "Rab120_01.h"
#include "Rab150_01.h"
#include "Rab200_01.h"
#include "Rab500_01.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/report/Report.h"
#include "corekit/report/ReportExpression.h"
#include "corekit/report/ReportTemplate.h"
#include "corekit/testsupport/PrintThroughAnalysis.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/VeSelData.h"

#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ck::kAnswerYes;
using ck::test::columnValues;

namespace {

// Types into a box and leaves it, as a user does.
void typeAndLeave(QLineEdit *edit, const QString &text)
{
    // setText does not emit editingFinished, so the signal is raised by hand to run the form's
    // handler for a box being left. Focus is put in the box first, so later hasFocus checks start
    // from where a user would be.
    edit->setFocus();
    edit->setText(text);
    Q_EMIT edit->editingFinished();
}

// The next picker that opens chooses the row whose shown columns start
// with `text`; its shown codes go into *offered.
void pickOnOpen(const QString &text, QStringList *offered = nullptr, const QString &field = QString())
{
    // The timer fires once an event loop runs, which is inside the modal picker. So this must be
    // called before the click or key that opens the picker. The texts are captured by copy, but
    // `offered` is a bare pointer and its list must still exist then.
    QTimer::singleShot(0, [=] {
        auto *picker = qobject_cast<ck::TVeSelDataForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(picker);
        // Read before the search, so the list shows what the picker opened with.
        if (offered)
            *offered = columnValues(*picker->dbgData->dataSet(), field);
        picker->searchFor(text);
        picker->chooseCurrent();
    });
}

// The "-" makes pdftotext write to standard output. If the tool is not installed, the result is an
// empty string, and the caller's text checks fail rather than this function.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Names the template uses that the form leaves unanswered, and fields the
// printed data set lacks.
void collect(const ck::report::Expr &e, QStringList &names, QStringList &fields)
{
    // A field name loses its data set prefix and its quotes: A."B" is collected as B, the form in
    // which hasField is asked later.
    if (e.op == ck::report::Expr::Op::Name)
        names << e.name;
    else if (e.op == ck::report::Expr::Op::FieldName)
        fields << e.name.section(QLatin1Char('.'), -1).remove(QLatin1Char('"'));
    // Arguments are walked as well, so a name inside a function call or a calculation is found.
    // Duplicates are kept.
    for (const auto &a : e.args)
        collect(*a, names, fields);
}

} // namespace

// Adds nothing to the fixture. It gives these tests a suite name of their own, which the
// instantiation at the end needs.
class RabForms : public RabTest
{
};

// A plain TEST without the fixture: the registry is filled by linking the forms in, and no
// database is needed to ask it.
TEST(RabPackage, RegistersItsForms)
{
    for (const char *name : {"TRab100_01Form", "TRab110_01Form", "TRab120_01Form", "TRab150_01Form", "TRab500_01Form",
                             "TRab200_01Form"})
        EXPECT_TRUE(ck::FormRegistry::instance().contains(QString::fromLatin1(name))) << name;
    // The control panel opens a program by "T" + code + "_01Form".
    EXPECT_EQ(ck::FormRegistry::instance().registeredName("TRAB500_01Form"), "TRab500_01Form");
}

TEST_P(RabForms, DormitoriesKeepUniqueCodesAndRefuseDeletesInUse)
{
    ck::ScriptedMessages msgs;
    TRab100_01Form form;
    form.show();
    // A widget reports focus only inside the active window, so the hasFocus check below would fail
    // without this.
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(columnValues(form.ADOQuery1, "R100_002"), QStringList({"D1", "D2"}));
    form.ActInsert->trigger();
    EXPECT_EQ(form.FMode(), "ADD");
    // D2 exists already. Typing it in lower case shows that codes are compared without regard to
    // case.
    form.edtCode->setText("d2");
    form.edtDescription->setText("Copy");
    form.edtRooms->setText("4");
    form.ActSave->trigger();
    EXPECT_EQ(msgs.lastId(), "CKU10003002");
    // The refused save leaves the form in ADD with its boxes filled, so correcting the code alone
    // is enough for the second save.
    EXPECT_EQ(form.FMode(), "ADD");
    EXPECT_TRUE(form.edtCode->hasFocus());
    form.edtCode->setText("D3");
    form.ActSave->trigger();
    ASSERT_TRUE(form.lastSaveSucceeded()) << qPrintable(msgs.ids().join(' '));
    // After a save the list stands on the row just written, although it was reloaded with other
    // rows in it.
    EXPECT_EQ(form.ADOQuery1.value("R100_002").toString(), "D3");
    EXPECT_EQ(value("select R100_005 from RAB100 where R100_002='D3'").toInt(), 4);

    // D1 has rooms: refused with the in-use message, nothing deleted.
    ASSERT_TRUE(form.ADOQuery1.locate("R100_002", "D1"));
    // The answer has to be queued before the delete is triggered, because the question is asked
    // while the trigger runs.
    msgs.queueAnswer(kAnswerYes);
    form.ActDelete->trigger();
    EXPECT_EQ(msgs.lastId(), "CKU10003003");
    // D1, D2 and the new D3 are all still there.
    EXPECT_EQ(value("select count(*) from RAB100").toInt(), 3);
    ASSERT_TRUE(form.ADOQuery1.locate("R100_002", "D3"));
    msgs.queueAnswer(kAnswerYes);
    form.ActDelete->trigger();
    EXPECT_EQ(columnValues(form.ADOQuery1, "R100_002"), QStringList({"D1", "D2"}));
}

TEST_P(RabForms, RoomsAreSavedUnderTheCurrentDormitory)
{
    ck::ScriptedMessages msgs;
    TRab110_01Form form;
    EXPECT_EQ(form.edtDormCode->text(), "D1");
    EXPECT_EQ(columnValues(form.ADOQuery1, "R110_003"), QStringList({"101", "102"}));
    // Moving the dormitory cursor is enough to reload the rooms. Both dormitories have a room 101,
    // so the missing 102 is what shows that the list changed.
    ASSERT_TRUE(form.ADOQuery2.locate("R100_002", "D2"));
    EXPECT_EQ(form.edtDormName->text(), "South block");
    EXPECT_EQ(columnValues(form.ADOQuery1, "R110_003"), QStringList({"101"}));

    form.ActInsert->trigger();
    EXPECT_FALSE(form.edtPersons->isEnabled());
    EXPECT_FALSE(form.dxDBGrid2->isEnabled());
    form.edtCode->setText("201");
    form.edtSpec->setText("Suite");
    form.edtArea->setText("30");
    form.edtCapacity->setText("3");
    // A cost is kept to the cent: a third decimal is refused naming the box,
    // as the cash book does, not rounded without a word.
    form.edtCost->setText("1500.005");
    form.ActSave->trigger();
    EXPECT_FALSE(form.lastSaveSucceeded());
    EXPECT_EQ(msgs.lastId(), "CKU10003013");
    EXPECT_TRUE(msgs.messages().last().text.contains(ck::fieldCaptionOf(form.edtCost)));
    form.edtCost->setText("1500.01");
    form.ActSave->trigger();
    ASSERT_TRUE(form.lastSaveSucceeded()) << qPrintable(msgs.ids().join(' '));
    EXPECT_EQ(columnValues(form.ADOQuery1, "R110_003"), QStringList({"101", "201"}));
    EXPECT_EQ(form.ADOQuery1.value("R110_003").toString(), "201");
    EXPECT_EQ(form.ADOQuery1.value("R110_002").toLongLong(), m_d2);
    // Compared as whole cents, 1500.01 being 150001, so the check does not depend on how an engine
    // returns the number.
    EXPECT_EQ(rab::centsOf(rab::amountFromValue(form.ADOQuery1.value("R110_008"))), 150001);
    EXPECT_EQ(form.dxDBGrid1->cellText(1, "R110_008"), "1,500.01");

    // Edited while D2 is current, the room stays in D2; the occupants stay
    // the housing rows' and their column is painted yellow.
    conn().exec("update RAB110 set R110_007=2 where R110_003='201'");
    form.ActRefresh->trigger();
    form.ActUpdate->trigger();
    form.edtRemark->setText("top floor");
    form.ActSave->trigger();
    EXPECT_EQ(conn().row("select R110_002,R110_007,R110_010 from RAB110 where R110_003='201'"),
              QVariantList({m_d2, 2, "top floor"}));
    QVariant name;
    form.ReportGetValue("RECO_TOT", name);
    EXPECT_EQ(name.toString(), Commfun::GetDBString("COM00004002", 1));

    // A room named by housing rows cannot be deleted.
    ASSERT_TRUE(rab::writeHousing(conn(), rab::Housing{0, "E1", {2024, 1, 1}, "D2", "101", false, ""}).ok());
    ASSERT_TRUE(form.ADOQuery1.locate("R110_003", "101"));
    msgs.queueAnswer(kAnswerYes);
    form.ActDelete->trigger();
    EXPECT_EQ(msgs.lastId(), "CKU10003003");
    // D2 still lists 101 and the 201 added above.
    EXPECT_EQ(form.ADOQuery1.recordCount(), 2);
}

TEST_P(RabForms, UtilityRecordsFindRoomsOfTheChosenDormitoryAndCostToTheCent)
{
    ck::ScriptedMessages msgs;
    TRab120_01Form form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.ActInsert->trigger();
    // The pickers and code boxes act only while a row is edited.
    EXPECT_TRUE(form.SpeedButton1->isEnabled());
    // The typed code is replaced by the stored spelling, and the dormitory's name is filled in
    // from the same lookup.
    typeAndLeave(form.Edit1, "d1");
    EXPECT_EQ(form.Edit1->text(), "D1");
    EXPECT_EQ(form.edtDormName->text(), "North block");
    typeAndLeave(form.Edit2, "999");
    EXPECT_EQ(msgs.lastId(), "UMS10000101");
    EXPECT_TRUE(form.Edit2->hasFocus());
    // The room picker offers the rooms of D1 only; F4 opens it.
    QStringList offered;
    pickOnOpen("102", &offered, "R110_003");
    // The key click returns only after the picker has closed, so the armed choice has already been
    // made when the next lines read its result.
    QTest::keyClick(form.Edit2, Qt::Key_F4);
    EXPECT_EQ(offered, QStringList({"101", "102"}));
    EXPECT_EQ(form.Edit2->text(), "102");
    // Picking D2 limits the rooms to D2's.
    pickOnOpen("D2");
    form.SpeedButton1->click();
    EXPECT_EQ(form.Edit1->text(), "D2");
    pickOnOpen("101", &offered, "R110_003");
    // Room 101 exists in both dormitories. Only the row ids checked after the save prove that the
    // one in D2 was taken.
    form.SpeedButton2->click();
    EXPECT_EQ(offered, QStringList({"101"}));

    // The pickers were active windows of their own. The form is activated again so that the focus
    // checks below can hold.
    QApplication::setActiveWindow(&form);
    typeAndLeave(form.edtConsumption, "12.5");
    // One factor alone gives no cost. It appears when the second box is left: 12.5 x 2 = 25.
    EXPECT_TRUE(form.edtCost->text().isEmpty());
    typeAndLeave(form.edtPrice, "2");
    EXPECT_EQ(form.edtCost->text(), "25");
    form.ActSave->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000102");
    EXPECT_TRUE(form.cbKind->hasFocus());
    form.cbKind->setCurrentIndex(1);
    // Clearing the box in code does not leave either factor's box, so nothing is recalculated and
    // the save meets an empty cost.
    form.edtCost->clear();
    form.ActSave->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000103");
    typeAndLeave(form.edtPrice, "0.03");
    // This time the consumption is left last, so either box can complete the cost. 1.5 x 0.03 =
    // 0.045, and the half cent goes up to 0.05.
    typeAndLeave(form.edtConsumption, "1.5");
    EXPECT_EQ(form.edtCost->text(), "0.05");
    form.ActSave->trigger();
    ASSERT_TRUE(form.lastSaveSucceeded()) << qPrintable(msgs.ids().join(' '));
    // The kind is stored as the combo position itself, 1 here. Meal kinds differ: they are stored
    // one higher than their position.
    EXPECT_EQ(conn().row("select R120_001,R120_002,R120_003 from RAB120"), QVariantList({1, m_d2, m_d2room101}));
    EXPECT_EQ(form.dxDBGrid1->cellText(0, "FKindName"), form.cbKind->itemText(1));
    EXPECT_EQ(form.dxDBGrid1->cellText(0, "R100_002"), "D2");
    EXPECT_EQ(form.dxDBGrid1->cellText(0, "R120_008"), "0.05");
    // Browsing shows the row's kind and codes.
    form.ActBrowse->trigger();
    EXPECT_EQ(form.cbKind->currentIndex(), 1);
    EXPECT_EQ(form.Edit2->text(), "101");
}

TEST_P(RabForms, MealKindsAreStoredOneToFourAndShown)
{
    ck::ScriptedMessages msgs;
    TRab150_01Form form;
    struct Case
    {
        int item;        // combo position; -1 none
        QVariant stored; // R150_002
    };
    // The stored kind is the combo position plus one, so position 2 is stored as 3. With nothing
    // chosen the column stays NULL, which keeps "none" apart from the first kind.
    const Case cases[] = {{2, 3}, {3, 4}, {0, 1}, {-1, QVariant()}};
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        form.ActInsert->trigger();
        // Armed anew on each pass, since one call serves one picker.
        pickOnOpen("E2");
        form.SpeedButton1->click();
        EXPECT_EQ(form.edtName->text(), "Worker 2");
        form.cbKind->setCurrentIndex(c.item);
        typeAndLeave(form.edtCount, "3");
        // Saved too early on purpose: without a price there is no amount, and the refusal must
        // write no row. The price then completes it, 3 x 12.5 = 37.5.
        form.ActSave->trigger();
        EXPECT_EQ(msgs.lastId(), "UMS10000104");
        typeAndLeave(form.edtPrice, "12.5");
        EXPECT_EQ(form.edtAmount->text(), "37.5");
        form.ActSave->trigger();
        ASSERT_TRUE(form.lastSaveSucceeded()) << qPrintable(msgs.ids().join(' '));
        const qint64 id = form.ADOQuery1.value("R150_009").toLongLong();
        const QVariant stored = value("select R150_002 from RAB150 where R150_009=?", {id});
        // toInt reads an empty value as 0, so both sides turn it into -1 before they are compared.
        EXPECT_EQ(stored.isValid() ? stored.toInt() : -1, c.stored.isValid() ? c.stored.toInt() : -1);
        EXPECT_EQ(form.dxDBGrid1->cellText(form.ADOQuery1.row(), "FKindName"),
                  c.item >= 0 ? form.cbKind->itemText(c.item) : QString());
        form.ActBrowse->trigger();
        EXPECT_EQ(form.cbKind->currentIndex(), c.item);
        ++row;
    }
    // One row for each case, which also shows that the refused first saves stored nothing.
    EXPECT_EQ(value("select count(*) from RAB150").toInt(), row);
    typeAndLeave(form.Edit1, "E9");
    EXPECT_NE(msgs.lastId(), "UMS10000042");   // only while a row is edited
    // The same text is typed again with a row being added, and now the unknown employee is
    // reported.
    form.ActInsert->trigger();
    typeAndLeave(form.Edit1, "E9");
    EXPECT_EQ(msgs.lastId(), "UMS10000042");
}

TEST_P(RabForms, HousingKeepsTheOccupancyRightAfterEverySaveAndDelete)
{
    ck::ScriptedMessages msgs;
    TRab500_01Form form;
    // Does not check that the save succeeded, because refused move-ins go through it too. Callers
    // look at the outcome themselves. The dormitory is entered before the room, as 101 alone names
    // two rooms.
    const auto moveIn = [&](const char *employee, const char *room, bool checkOut = false) {
        form.ActInsert->trigger();
        // Rows saved here keep this default date, so among one employee's rows the greater id
        // decides which is the latest.
        EXPECT_EQ(form.dtpDate->date(), QDate::currentDate());
        EXPECT_TRUE(form.CheckBox1->isEnabled());
        EXPECT_FALSE(form.CheckBox1->isChecked());
        typeAndLeave(form.Edit1, employee);
        typeAndLeave(form.Edit2, "D1");
        typeAndLeave(form.Edit3, room);
        form.CheckBox1->setChecked(checkOut);
        form.ActSave->trigger();
    };
    moveIn("E1", "101");
    moveIn("e2", "101");
    ASSERT_TRUE(form.lastSaveSucceeded()) << qPrintable(msgs.ids().join(' '));
    EXPECT_EQ(storedOccupants(m_room101), 2);
    EXPECT_EQ(form.dxDBGrid1->cellText(1, "H150_003"), "Worker 2");
    // Both beds of room 101 are taken by E1 and E2, so a third occupant is refused.
    moveIn("E3", "101");
    EXPECT_EQ(msgs.lastId(), "UMS10000107");
    EXPECT_EQ(form.FMode(), "ADD");
    EXPECT_EQ(form.Edit1->text(), "E3");
    // The refused row is still in its boxes, so it is dropped before another row can be worked on.
    form.ActCancel->trigger();

    // The remark of a row in the full room can be changed; the kind cannot.
    ASSERT_TRUE(form.ADOQuery1.locate("H150_002", "E1"));
    form.ActUpdate->trigger();
    EXPECT_FALSE(form.CheckBox1->isEnabled());
    form.edtRemark->setText("bed by the window");
    form.ActSave->trigger();
    ASSERT_TRUE(form.lastSaveSucceeded()) << qPrintable(msgs.ids().join(' '));
    EXPECT_EQ(form.ADOQuery1.value("R500_006").toString(), "bed by the window");

    // The check-out has the same date as E1's move-in but a greater id, so it is the later row and
    // the count falls from 2 to 1.
    moveIn("E1", "101", true);
    ASSERT_TRUE(form.lastSaveSucceeded()) << qPrintable(msgs.ids().join(' '));
    EXPECT_EQ(storedOccupants(m_room101), 1);
    EXPECT_EQ(form.ADOQuery1.value("R500_005").toInt(), 1);

    // Deleting the check-out makes E1 an occupant again.
    msgs.queueAnswer(kAnswerYes);
    // Acts on the check-out, since the list still stands on the row just saved.
    form.ActDelete->trigger();
    EXPECT_EQ(storedOccupants(m_room101), 2);
    // Three rows were saved, E3's was refused, and one is deleted again.
    EXPECT_EQ(value("select count(*) from RAB500").toInt(), 2);
}

TEST_P(RabForms, HousingSaveAndRecountAreOneTransaction)
{
    // A recount that fails undoes the row it follows.
    if (isSqlite()) {
        // The trigger refuses only a real change of the count. Inserting the housing row still
        // works, so the failure comes at the recount that follows it.
        conn().exec("create trigger RAB_REFUSE before update of R110_007 on RAB110"
                    " when new.R110_007<>old.R110_007 begin select raise(abort, 'refused'); end");
    } else {
        // Run as a batch because it holds two statements, a function and the trigger that calls
        // it. PostgreSQL folds the unquoted names to lower case, so both spellings mean the same
        // column.
        conn().execBatch("create function rab_refuse() returns trigger as $$ begin"
                         " if new.r110_007 <> old.r110_007 then raise exception 'refused'; end if; return new; end"
                         " $$ language plpgsql;"
                         " create trigger rab_refuse before update on RAB110 for each row execute function rab_refuse();");
    }
    ck::ScriptedMessages msgs;
    TRab500_01Form form;
    form.ActInsert->trigger();
    typeAndLeave(form.Edit1, "E1");
    typeAndLeave(form.Edit2, "D1");
    typeAndLeave(form.Edit3, "101");
    // The move-in would raise room 101 from 0 to 1, which is the change the trigger rejects.
    form.ActSave->trigger();
    EXPECT_FALSE(form.lastSaveSucceeded());
    ASSERT_FALSE(msgs.messages().isEmpty());
    // The database's refusal reaches the user as an error message and does not escape from the
    // action as an exception.
    EXPECT_EQ(msgs.messages().last().kind, ck::Message::Kind::Error);
    EXPECT_EQ(value("select count(*) from RAB500").toInt(), 0);
    // Nothing typed is lost.
    EXPECT_EQ(form.FMode(), "ADD");
    EXPECT_EQ(form.Edit3->text(), "101");
}

TEST_P(RabForms, HousingQueryListsTheChosenRoom)
{
    // E1 moves in and out of D1 101 while E2 stays in D2 101, so the two rooms differ in both rows
    // and occupants.
    for (const rab::Housing &h : {rab::Housing{0, "E1", {2024, 1, 1}, "D1", "101", false, ""},
                                  rab::Housing{0, "E2", {2024, 1, 2}, "D2", "101", false, ""},
                                  rab::Housing{0, "E1", {2024, 3, 1}, "D1", "101", true, ""}})
        ASSERT_TRUE(rab::writeHousing(conn(), h).ok());
    rab::recountOccupants(conn());
    ck::ScriptedMessages msgs;
    TRab200_01Form form;
    form.show();
    QApplication::setActiveWindow(&form);
    // Opened on the first room of the first dormitory, its rows shown, the
    // check-out told apart from the move-in.
    EXPECT_EQ(form.Edit1->text(), "D1");
    EXPECT_EQ(form.Edit2->text(), "101");
    EXPECT_EQ(columnValues(form.ADOQuery1, "H150_002"), QStringList({"E1", "E1"}));
    EXPECT_EQ(columnValues(form.ADOQuery1, "R500_005"), QStringList({"0", "1"}));
    EXPECT_EQ(form.dxDBGrid1->cellText(0, "R500_002"), "2024-01-01");
    // The same room code in the other dormitory is another room.
    pickOnOpen("D2");
    form.SpeedButton2->click();
    QStringList offered;
    pickOnOpen("101", &offered, "R110_003");
    form.SpeedButton4->click();
    EXPECT_EQ(offered, QStringList({"101"}));
    // The rows are read after this button is clicked, once both the dormitory and the room have
    // been chosen.
    form.SpeedButton1->click();
    EXPECT_EQ(columnValues(form.ADOQuery1, "H150_003"), QStringList({"Worker 2"}));
    EXPECT_EQ(columnValues(form.ADOQuery1, "R110_007"), QStringList({"1"}));
    // The pickers took the activation, and the last check needs the form to be able to hold focus.
    QApplication::setActiveWindow(&form);
    // 102 is a real code, but only in D1. With D2 chosen it must be reported as unknown.
    typeAndLeave(form.Edit2, "102");
    EXPECT_EQ(msgs.lastId(), "UMS10000101");
    typeAndLeave(form.Edit1, "D9");
    EXPECT_EQ(msgs.lastId(), "UMS10000100");
    EXPECT_TRUE(form.Edit1->hasFocus());
}

TEST_P(RabForms, EveryFormPrintsItsTemplate)
{
    ck::test::TempHome home;
    // One row for each of the tables that the set-up leaves empty, so that no form below has an
    // empty list to print.
    ASSERT_TRUE(rab::writeHousing(conn(), rab::Housing{0, "E1", {2024, 1, 1}, "D1", "101", false, ""}).ok());
    rab::recountOccupants(conn());
    conn().exec("insert into RAB120 (R120_001,R120_002,R120_003,R120_006,R120_007,R120_008) values (0,?,?,3,1.5,4.5)",
                {m_d1, m_room101});
    conn().exec("insert into RAB150 (R150_001,R150_002,R150_003,R150_006,R150_007) values (?,2,10,8,80)", {m_e[1]});
    const ck::test::PrintThroughAnalysis printing;
    struct Case
    {
        const char *code;
        // A function and not a finished form, so each form is built in its own pass, after that
        // pass has its scripted messages.
        std::function<ck::TBas200_GridForm *()> make;
        QStringList printed;   // texts the PDF shows
    };
    const QList<Case> cases{
        {"RAB100", [] { return new TRab100_01Form; }, {"North block"}},
        {"RAB110", [] { return new TRab110_01Form; }, {"D1", "North block", "101"}},
        {"RAB120", [] { return new TRab120_01Form; }, {"4.50"}},
        {"RAB150", [] { return new TRab150_01Form; }, {"80.00", "Worker 1"}},
        {"RAB500", [] { return new TRab500_01Form; }, {"Worker 1", "2024-01-01"}},
        {"RAB200",
         [] {
             auto *f = new TRab200_01Form;
             f->SpeedButton1->click();
             return f;
         },
         {"North block", "Worker 1", "2024-01-01"}},
    };
    // Names the report answers by itself. The form may leave them empty without their counting as
    // missing.
    const QSet<QString> builtIns{"PAGE", "PAGES", "DATE", "TIME", "LINE", "USENM", "REPNM", "SUM", "COUNT"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ck::ScriptedMessages msgs;
        std::unique_ptr<ck::TBas200_GridForm> form(c.make());
        ASSERT_GT(form->listData().recordCount(), 0);
        const QString pdf = home.file(QString::fromLatin1(c.code) + ".pdf");
        bool printed = false;
        // The callback receives the report in place of the normal output. It uses `form`, `pdf`
        // and `printed` by reference, so it must not outlive this pass.
        ck::setAnalysisOutput([&](ck::Report &r) {
            printed = true;
            EXPECT_FALSE(r.reportTemplate().bands.isEmpty());
            QStringList missing;
            for (const ck::ReportBand &b : r.reportTemplate().bands)
                for (const ck::ReportObject &o : b.objects)
                    for (const ck::report::TextPart &part : ck::report::splitText(o.expression())) {
                        // Plain text between expressions has nothing to look up.
                        if (!part.expr)
                            continue;
                        QStringList names, fields;
                        collect(*part.expr, names, fields);
                        for (const QString &name : names) {
                            QVariant v;
                            // A name counts as answered only if its text is not empty, so an
                            // answer that is a blank string is listed as missing too.
                            form->ReportGetValue(name, v);
                            if (!builtIns.contains(name.toUpper()) && v.toString().isEmpty())
                                missing << name;
                        }
                        for (const QString &field : fields)
                            if (!r.masterDataSet()->hasField(field))
                                missing << field;
                    }
            EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(' '));
            // Saved here because the report is only lent to the callback for the length of the
            // call.
            EXPECT_TRUE(r.savePdf(pdf));
        });
        form->ActPrint->trigger();
        // Taken away before the asserts that can leave the test, so that no later print calls into
        // variables that are gone.
        ck::setAnalysisOutput(nullptr);
        // If printing never reached the callback, none of its checks ran, and without this line
        // they would seem to have passed.
        ASSERT_TRUE(printed) << qPrintable(msgs.ids().join(' '));
        const QString text = pdfText(pdf);
        for (const QString &t : c.printed)
            EXPECT_TRUE(text.contains(t)) << qPrintable(t) << " not in " << qPrintable(text);
    }
}

// GoogleTest runs a TEST_P only for an instantiated suite, so the RabForms tests depend on this
// line. RabPackage does not.
VE_INSTANTIATE_DB_TEST(RabForms);
