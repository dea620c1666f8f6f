// The attendance workbench with the real attendance package, loaded at run
// time: the period's transactions by item, the entry dialog on a new and on
// the selected row, the approved guard on change and delete, and the rights
// of the transactions (CWA500).
#include "shell/CwaW00_01.h"

#include "PeriodWorkbenchFixture.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

class AttendanceWorkbench : public PeriodWorkbenchFixture
{
protected:
    void SetUp() override
    {
        if (!setUpPeriod())
            return;
        ann = conn().insert("insert into HRM150 (H150_002,H150_003,H150_012) values ('E01','Ann',1)", {}, "H150_001");
        conn().exec("insert into CWA120 (C120_001,C120_003,C120_004,C120_005) values (?,?,'08:00','17:00')",
                    {ann, QDate(2026, 12, 31)});
        open = addTrans(5, QDate(2026, 12, 1), false);
        approved = addTrans(1, QDate(2026, 12, 31), true);
        addTrans(5, QDate(2026, 11, 30), false);   // another period
        loadPackage(QStringLiteral("VeCwa.vep"));
    }

    qint64 addTrans(int item, const QDate &day, bool isApproved)
    {
        return conn().insert("insert into CWA500 (C500_001,C500_003,C500_004,C500_005,C500_006,C500_007,C500_008,"
                             "C500_009,C500_010) values (?,'t',?,?,'00:00','00:00',1,0,?)",
                             {item, ann, day, isApproved ? 1 : 0}, "C500_011");
    }

    qint64 ann = 0, open = 0, approved = 0;
};

} // namespace

TEST_P(AttendanceWorkbench, BrowsesThePeriodAndEditsTheSelectedRow)
{
    ck::ScriptedMessages msgs;
    TCwaW00_01Form wb;
    choosePeriod(wb);
    // Every item, whatever its type or state, after all items.
    EXPECT_EQ(wb.cbType->count(), 6);
    EXPECT_EQ(wb.qryMaster.recordCount(), 2);
    EXPECT_EQ(wb.dbgMaster->cellText(0, "FUnit"), ck::textOf("COM00004009"));
    wb.cbType->setCurrentIndex(1);   // item 1
    wb.sbSearchClick();
    ASSERT_EQ(wb.qryMaster.recordCount(), 1);
    EXPECT_EQ(wb.currentId(), approved);

    // The approved row: refused as the dialog opens, which is then not shown.
    int shown = 0;
    TVeWorkForm::setDialogRunner([&](QDialog &) { return ++shown, int(QDialog::Rejected); });
    wb.ActUpdateExecute();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(msgs.lastId(), "UMS10000248");
    // Deleting it is refused before the question.
    wb.ActDeleteExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000248");
    EXPECT_TRUE(conn().exists("select 1 from CWA500 where C500_011=?", {approved}));

    // The open row: the dialog shows it, and its change is written.
    wb.cbType->setCurrentIndex(0);
    wb.sbSearchClick();
    wb.qryMaster.locate("C500_011", open);
    TVeWorkForm::setDialogRunner([&](QDialog &d) {
        ++shown;
        EXPECT_EQ(d.property("FKey").toString(), QString::number(open));
        d.findChild<QLineEdit *>("edtValue")->setText("6");
        d.findChild<QPushButton *>("bbtnOk")->click();
        return d.result();
    });
    wb.ActUpdateExecute();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(conn().value("select C500_008 from CWA500 where C500_011=?", {open}).toDouble(), 6.0);

    // A new one.
    TVeWorkForm::setDialogRunner([&](QDialog &d) {
        EXPECT_EQ(d.property("FKey").toString(), "");
        auto *item = d.findChild<QWidget *>("edtItemID")->findChild<QLineEdit *>();
        item->setText("02");
        d.findChild<QLineEdit *>("edtDescription")->setText("Early");
        d.findChild<ck::DateEdit *>("edtDay")->setDate(QDate(2026, 12, 15));
        d.findChild<QWidget *>("edtEmpID")->findChild<QLineEdit *>()->setText("E01");
        d.findChild<QLineEdit *>("edtValue")->setText("3");
        d.findChild<QPushButton *>("bbtnOk")->click();
        return d.result();
    });
    wb.ActInsertExecute();
    EXPECT_EQ(conn().value("select count(*) from CWA500").toInt(), 4) << msgs.ids().join(',').toStdString();
    EXPECT_EQ(wb.qryMaster.recordCount(), 3);

    msgs.queueAnswer(ck::kAnswerYes);
    wb.qryMaster.locate("C500_011", open);
    wb.ActDeleteExecute();
    EXPECT_FALSE(conn().exists("select 1 from CWA500 where C500_011=?", {open}));
    EXPECT_EQ(wb.qryMaster.recordCount(), 2);
}

TEST_P(AttendanceWorkbench, ReloadItemsReadsTheItemListAgain)
{
    TCwaW00_01Form wb;
    choosePeriod(wb);
    wb.cbType->setCurrentIndex(1);
    wb.sbSearchClick();
    ASSERT_EQ(wb.qryMaster.recordCount(), 1);
    conn().exec("insert into CWA150 (C150_002,C150_003,C150_004,C150_005,C150_007,C150_008) "
                "values ('OT2','Night shift',1,0,6,0)");
    // As the control panel asks after the items changed: all items again, searched.
    ASSERT_TRUE(QMetaObject::invokeMethod(&wb, "ReloadItems"));
    EXPECT_EQ(wb.cbType->count(), 7);
    EXPECT_EQ(wb.cbType->currentIndex(), 0);
    EXPECT_EQ(wb.qryMaster.recordCount(), 2);
}

TEST_P(AttendanceWorkbench, ChangesFollowTheRightsOfTheTransactions)
{
    const int clerk = ck::test::addUser(conn(), "clerk");
    const QVariant program = conn().value("select S500D_011 from SYS500D where S500D_001='CWA500'");
    ASSERT_TRUE(program.isValid());
    conn().exec("insert into SYS500B (S500B_001,S500B_002,S500B_004,S500B_005,S500B_006,S500B_007,S500B_008) "
                "values (?,?,1,1,0,0,1)",
                {clerk, program});
    logInAs(clerk, false);
    TCwaW00_01Form wb;
    EXPECT_TRUE(wb.ActInsert->isEnabled());
    EXPECT_FALSE(wb.ActUpdate->isEnabled());
    EXPECT_FALSE(wb.ActDelete->isEnabled());
}

VE_INSTANTIATE_DB_TEST(AttendanceWorkbench);
