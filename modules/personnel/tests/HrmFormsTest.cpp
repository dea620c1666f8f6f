// The personnel forms driven as a user drives them, on both engines: the
// parameter form's refusals, the employee form with its placement rule,
// history pages and delete, a transfer typed into its form, and the staff
// structure chart printed with its picture.
#include "HrmFixture.h"

#include "Hrm150_01.h"
#include "Hrm230_01.h"
#include "Hrm500_01.h"
#include "HrmS00_01.h"

#include "corekit/accountset/Catalogue.h"
#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Sysdata.h"
#include "corekit/report/Report.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"
#include "corekit/ui/TreeList.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

// A suite name of its own lets these tests be instantiated apart from HrmRules, which shares the
// fixture.
class HrmForms : public HrmTest
{
};

TEST_P(HrmForms, ParameterFormRefusesAtTheBoxAndSavesOnlyWhole)
{
    ck::test::TempHome home;
    ck::ScriptedMessages msgs;
    // The catalogue is opened in the temporary home, so the module flags set next stay out of any
    // real installation. They have to be set before the form is built, since its tabs depend on
    // them.
    ck::openCatalogue(ck::SYSDM()->SYSADOC, home.path());
    ck::SYSDM()->SYSADOC.exec("update VeSystem set FInstall=1 where FCode in ('PAY','CWA')");
    THrmS00_01Form form;
    form.show();
    // QApplication::focusWidget() answers for the active window, so the focus check further down
    // needs the form to be active.
    QApplication::setActiveWindow(&form);
    // A new account set: manual entry, the layout boxes closed.
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_FALSE(form.Edit2->isEnabled());
    EXPECT_EQ(form.Edit1->text(), "0");
    // Emptying the box changes nothing yet. Moving the focus to another box makes the form put the
    // "0" back.
    form.Edit1->clear();
    form.Edit1->setFocus();
    form.attendanceEdits.first()->setFocus();
    EXPECT_EQ(form.Edit1->text(), "0");

    form.PageControl1->setCurrentWidget(form.TabSheet3);
    form.RadioButton2->setChecked(true);
    EXPECT_TRUE(form.Edit2->isEnabled());
    form.Edit2->setText("15");
    form.MaskEdit1->setText("0.6.2.2.1");
    // Each segment box gets its own position as text: Edit9 holds "1", Edit10 "2" and so on up to
    // "5" in Edit13.
    for (QLineEdit *e : {form.Edit9, form.Edit10, form.Edit11, form.Edit12, form.Edit13})
        e->setText(QString::number(QList<QLineEdit *>{form.Edit9, form.Edit10, form.Edit11, form.Edit12, form.Edit13}
                                       .indexOf(e) + 1));
    // The widths 0+6+2+2+1 make 11, not the 15 of the record length, yet the id expected is that
    // of the zero width and not UMS10000046, which the rule tests get for a wrong length.
    EXPECT_FALSE(form.bbtnOkClick());
    EXPECT_EQ(msgs.lastId(), "UMS10000045");
    EXPECT_EQ(QApplication::focusWidget(), form.MaskEdit1);
    EXPECT_EQ(value("select count(*) from SYS000").toInt(), 0);

    // Now 4+6+2+2+1 makes 15, the record length in Edit2.
    form.MaskEdit1->setText("4.6.2.2.1");
    form.Edit13->clear();   // records without an in/out mark
    ASSERT_TRUE(form.bbtnOkClick());
    EXPECT_EQ(msgs.lastId(), "UMS10000051");
    // The text is read from left to right as 2 for the time recorder, 15 for the length, the
    // widths 4.6.2.2.1, the segments 1, 2, 3, 4, then 0 for the cleared Edit13 and a final 0 for
    // the clock type.
    EXPECT_EQ(value("select S000_002 from SYS000 where S000_001='CWA0007'").toString(), "2154.6.2.2.1123400");
}

TEST_P(HrmForms, EmployeeFormKeepsPlacementForTransfersAndShowsTheHistory)
{
    ck::test::TempHome home;
    ck::ScriptedMessages msgs;
    ck::openCatalogue(ck::SYSDM()->SYSADOC, home.path());
    ck::SYSDM()->SYSADOC.exec("update VeSystem set FInstall=1 where FCode='HRM'");

    THrm150_01Form form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.ActInsertExecute();
    EXPECT_TRUE(form.cbDept->isEnabled());
    form.edtNumber->setText("E7");
    form.edtName->setText("Zhang San");
    form.edtNative->setText("Ningbo");
    // The department is still empty. After each refusal the form keeps what was typed, so the test
    // fills in one more box and saves again: first the department, then the post.
    form.ActSaveExecute();
    EXPECT_FALSE(form.lastSaveSucceeded());
    EXPECT_EQ(msgs.lastId(), "HRM15003004");
    // The archive is not listed: the combo does not offer it.
    EXPECT_EQ(form.cbDept->findText("Archive"), -1);
    form.cbDept->setCurrentIndex(form.cbDept->findText("Works"));
    form.ActSaveExecute();
    EXPECT_EQ(msgs.lastId(), "HRM15003006");
    form.cbPost->setCurrentIndex(form.cbPost->findText("Clerk"));
    form.ActSaveExecute();
    ASSERT_TRUE(form.lastSaveSucceeded());
    // The id is read from the table because the later checks and direct inserts go by it and not
    // by the number.
    const qint64 id = value("select H150_001 from HRM150 where H150_002='E7'").toLongLong();
    EXPECT_EQ(conn().row("select H150_005,H150_009,H150_012,H150_020 from HRM150 where H150_001=?", {id}),
              QVariantList({m_works, "Ningbo", 1, 1}));

    // Once saved, the department moves through transfers only.
    ASSERT_TRUE(form.OpenData("e7"));
    form.ActUpdateExecute();
    EXPECT_FALSE(form.cbDept->isEnabled());
    EXPECT_FALSE(form.cbState->isEnabled());
    form.edtPhone->setText("555-7");
    form.ActSaveExecute();
    ASSERT_TRUE(form.lastSaveSucceeded());
    EXPECT_EQ(value("select H150_017 from HRM150 where H150_001=?", {id}).toString(), "555-7");

    // Written straight to the table, past the transfer rules, so the employee's own department
    // stays Works. The row serves as history to show and, later, as an obstacle to the delete.
    conn().exec("insert into HRM500 (H500_001,H500_002,H500_003,H500_004,H500_005) values (?,?,1,?,?)",
                {id, QDate(2024, 1, 2), m_works, m_sales});
    conn().exec("insert into HRM152 (H152_001,H152_002,H152_003) values (?,'A-1',?),(?,'A-2',?)",
                {id, QDate(2023, 1, 1), id, QDate(2024, 1, 1)});
    // The current permit is whichever number H150_025 holds. That is why FCurrent is expected to
    // be 1 for A-2, the second row, and 0 for A-1.
    conn().exec("update HRM150 set H150_025='A-2' where H150_001=?", {id});
    // The rows were added behind the form's back, so it has to read again before the history pages
    // can show them.
    form.ActRefreshExecute();
    ASSERT_TRUE(form.OpenData("E7"));
    EXPECT_EQ(form.edtPermit->text(), "A-2");
    EXPECT_EQ(form.qryTransfers.recordCount(), 1);
    ASSERT_EQ(form.qryPermits.recordCount(), 2);
    EXPECT_EQ(form.qryPermits.value(1, "FCurrent").toInt(), 1);
    EXPECT_EQ(form.qryPermits.value(0, "FCurrent").toInt(), 0);

    // The transfer names the employee: no delete.
    msgs.clear();
    // The answer must be queued before the action runs, because the question is asked inside it.
    msgs.queueAnswer(ck::kAnswerYes);
    form.ActDeleteExecute();
    EXPECT_EQ(msgs.lastId(), "CKU10003003");
    conn().exec("delete from HRM500");
    ASSERT_TRUE(form.OpenData("E7"));
    msgs.queueAnswer(ck::kAnswerYes);
    form.ActDeleteExecute();
    EXPECT_EQ(value("select count(*) from HRM150 where H150_001=?", {id}).toInt(), 0);
    // Both permits go with their employee. Unlike the transfer, they do not block the delete.
    EXPECT_EQ(value("select count(*) from HRM152").toInt(), 0);
}

TEST_P(HrmForms, TransferFormTakesTheEmployeeByCode)
{
    ck::ScriptedMessages msgs;
    // With no department or post given, the fixture puts E1 in Sales as Clerk, which is the old
    // placement the form has to show.
    const qint64 e = addEmployee({.number = "E1"});
    THrm500_01Form form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.ActInsertExecute();
    form.Edit2->setCode("nobody");
    EXPECT_FALSE(form.Edit2Exit());
    EXPECT_EQ(msgs.lastId(), "UMS10000042");
    // The code is found whatever its case, and the box then takes the stored spelling E1.
    form.Edit2->setCode("e1");
    ASSERT_TRUE(form.Edit2Exit());
    EXPECT_EQ(form.Edit2->code(), "E1");
    EXPECT_EQ(form.lblOldDept->text(), "Sales");
    form.dtpDate->setDate({2024, 4, 1});
    form.cbNewDept->setCurrentId(m_works);
    form.Edit5->setCode("mgr");
    ASSERT_TRUE(form.Edit5Exit());
    EXPECT_EQ(form.lblPostName->text(), "Manager");
    form.ActSaveExecute();
    ASSERT_TRUE(form.lastSaveSucceeded());
    // This is the employee's one transfer and so the latest, which means that saving it also moves
    // the employee to Works as Manager.
    EXPECT_EQ(conn().row("select H150_005,H150_008 from HRM150 where H150_001=?", {e}),
              QVariantList({m_works, m_manager}));
    EXPECT_EQ(form.ADOQuery1.value("H100_002B").toString(), "Works");

    // Nothing changes: refused at the post box, the row stays in edit.
    form.ActUpdateExecute();
    // The employee now stands in Works as Manager, but the row being edited recorded Sales and
    // Clerk as the old placement. Going to Sales and CLK is therefore no change for this transfer.
    form.cbNewDept->setCurrentId(m_sales);
    form.Edit5->setCode("CLK");
    form.ActSaveExecute();
    EXPECT_FALSE(form.lastSaveSucceeded());
    EXPECT_EQ(msgs.lastId(), "UMS10000097");
    EXPECT_EQ(QApplication::focusWidget(), form.Edit5->edit());
}

TEST_P(HrmForms, StructureChartCountsAndPrintsItsPicture)
{
    ck::test::TempHome home;
    addEmployee({.number = "A", .sex = "M"});
    addEmployee({.number = "B", .sex = "F"});
    addEmployee({.number = "C", .sex = "F"});
    THrm230_01Form form;
    ASSERT_EQ(form.ADODataSet1.recordCount(), 2);
    EXPECT_EQ(form.ADODataSet1.value(0, "R130_001").toString(), "F");
    // Two of the three employees are F, so the share is 200/3, about 66.67 percent. The F row
    // comes before the M row.
    EXPECT_NEAR(form.ADODataSet1.value(0, "R130_003").toDouble(), 200.0 / 3, 1e-9);
    form.ComboBox2->setCurrentIndex(1);
    form.showChart();

    int pictures = 0;
    QStringList texts;
    // The callback receives the prepared report in place of the normal output. It holds references
    // to the two locals above, so it must be removed before they go out of scope.
    ck::setAnalysisOutput([&](ck::Report &report) {
        texts = report.preparedTexts();
        ck::ReportObject *picture = report.findObject("Picture1");
        // The object in the layout counts as one and each picture drawn on a page adds one, so the
        // 2 expected below stands for the object plus one drawn picture.
        pictures = picture ? 1 : 0;
        for (const ck::PreparedPage &p : report.pages())
            for (const ck::PreparedItem &i : p.items)
                if (i.object.kind == ck::ObjectKind::Picture && !i.object.picture.isNull())
                    ++pictures;
    });
    form.ActPrintExecute();
    ck::setAnalysisOutput(nullptr);
    EXPECT_EQ(pictures, 2);
    EXPECT_TRUE(texts.join('\n').contains("HRM23001030"));
    // Printing must leave no file behind in the Report folder. A folder that was never created
    // gives an empty list too.
    EXPECT_TRUE(QDir(home.file("Report")).entryList(QDir::Files).isEmpty());
}

VE_INSTANTIATE_DB_TEST(HrmForms);
