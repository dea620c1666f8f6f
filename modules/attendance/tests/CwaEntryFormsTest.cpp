// The transaction screens and the import, driven as a user drives them, on
// both engines: the list and its detail page, the entry dialog, batch and
// quick entry, approval, and importing a file.
#include "Cwa500_01.h"
#include "Cwa500_02.h"
#include "Cwa500_04.h"
#include "Cwa500_05.h"
#include "Cwa510_01.h"
#include "CwaEntry.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/WaitForm.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTimeEdit>

#include <gtest/gtest.h>

namespace {

// Test data lies in the server's current month, because several tests open a form without setting
// its dates and expect that month's rows. Item id 5 has the code "05" and is counted in hours.
class CwaEntryFormsTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the setup would go on without a usable database.
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn(), {"CWA120", "CWA150", "CWA160", "CWA170", "CWA500", "CWA510",
                                                    "HRM100", "HRM150", "SYS000"});
        const QDate today = Commfun::GetServerDate(conn()).date();
        first = QDate(today.year(), today.month(), 1);
        // The period's last day is the day before the next month's first, which fits months of any
        // length: 1 February 2026 gives 1 March, then 28 February.
        conn().exec("insert into CWA170 (C170_001,C170_002,C170_003,C170_004,C170_005) values (?,?,?,?,?)",
                    {first.year(), first.month(), QString("P%1").arg(first.month()), first,
                     first.addMonths(1).addDays(-1)});
        ann = conn().insert("insert into HRM150 (H150_002,H150_003,H150_012) values ('E01','Ann',1)", {}, "H150_001");
        bob = conn().insert("insert into HRM150 (H150_002,H150_003,H150_012) values ('E02','Bob',1)", {}, "H150_001");
        // Both employees are scheduled on the first three days of the month, 4 + 4 = 8 hours a
        // day. Tests rely on there being no schedule from the fourth day on.
        for (qint64 who : {ann, bob})
            for (int d = 0; d < 3; ++d)
                conn().exec("insert into CWA120 (C120_001,C120_003,C120_004,C120_005,C120_006,C120_007) "
                            "values (?,?,'08:00','12:00','13:00','17:00')",
                            {who, first.addDays(d)});
        Commfun::SetSysParams(conn(), "PAY0006", "Y");
    }

    // Inserts directly, past the checks of saveTrans, which is how a test gets an approved row.
    // The times are not "00:00", so quick entry does not take such a row for one of its own.
    qint64 addTrans(qint64 who, const QDate &day, double value, bool approved)
    {
        return conn().insert("insert into CWA500 (C500_001,C500_003,C500_004,C500_005,C500_006,C500_007,C500_008,"
                             "C500_009,C500_010) values (5,'OT',?,?,'18:00','19:00',?,1,?)",
                             {who, day, value, approved ? 1 : 0}, "C500_011");
    }

    // Setting the code does not stand for leaving the box, so the exit handler is called by hand.
    // It looks the item up, puts its name into the description and reports an unknown code.
    static void fill(cwa::TransFields &f, const QString &item, const QString &employee, const QString &value)
    {
        f.edtItemID->setCode(item);
        f.edtItemIDExit();
        f.edtEmpID->setCode(employee);
        f.edtValue->setText(value);
    }

    QDate first;
    qint64 ann = 0, bob = 0;
};

// Covers a new row, an approved row and an open row, with a fresh dialog for each so that no state
// carries over.
TEST_P(CwaEntryFormsTest, EntryDialogWritesNewRowsAndRefusesApprovedOnes)
{
    ck::ScriptedMessages msgs;
    TCwa500_05Form dialog;
    fill(*dialog.fields, "05", "E01", "");
    EXPECT_EQ(dialog.fields->edtDescription->text(), "加班");   // the item's name
    // The day must be one with a schedule on or after it. Otherwise checkTrans would also report
    // UMS10000069, which comes before the missing value expected here.
    dialog.fields->edtDay->setDate(first);
    EXPECT_FALSE(dialog.bbtnOkClick());
    EXPECT_EQ(msgs.lastId(), "UMS10000068");
    dialog.fields->edtValue->setText("1.5");
    ASSERT_TRUE(dialog.bbtnOkClick());
    // Unit 1 (hours) comes from the item and the approved flag starts at 0; neither was typed.
    EXPECT_EQ(conn().row("select C500_001,C500_004,C500_008,C500_009,C500_010 from CWA500"),
              (QVariantList{5, ann, 1.5, 1, 0}));

    const qint64 locked = addTrans(bob, first, 2, true);
    TCwa500_05Form again;
    again.OpenData(QString::number(locked));
    EXPECT_TRUE(again.FRefused);
    EXPECT_EQ(msgs.lastId(), "UMS10000248");
    // Saving stays refused after OpenData has failed, so a caller that overlooks FRefused still
    // cannot write the row.
    EXPECT_FALSE(again.bbtnOkClick());

    // Same employee and day as the approved row, yet editable: the lock belongs to the row, not to
    // the day.
    const qint64 open = addTrans(bob, first, 2, false);
    TCwa500_05Form edit;
    edit.OpenData(QString::number(open));
    ASSERT_FALSE(edit.FRefused);
    EXPECT_EQ(edit.fields->edtEmpID->code(), "E02");
    EXPECT_EQ(cwa::timeText(edit.fields->teStart), "18:00");
    edit.fields->edtValue->setText("4");
    ASSERT_TRUE(edit.bbtnOkClick());
    EXPECT_EQ(conn().value("select C500_008 from CWA500 where C500_011=?", {open}).toDouble(), 4.0);
}

TEST_P(CwaEntryFormsTest, ListGuardsApprovedRowsAndSavesTheDetailPage)
{
    ck::ScriptedMessages msgs;
    // The list is ordered by day and employee number, so Ann's approved row is row 0 and Bob's
    // open one row 1.
    addTrans(ann, first, 1, true);
    addTrans(bob, first.addDays(1), 2, false);
    TCwa500_01Form list;
    ASSERT_EQ(list.ADOQuery1.recordCount(), 2);
    EXPECT_TRUE(list.ActApprove->isVisible());
    EXPECT_EQ(list.dxDBGrid1->cellText(0, "FUnit"), ck::textOf("COM00004010"));

    list.ADOQuery1.setRow(0);   // Ann's approved row
    list.ActUpdate->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000248");
    EXPECT_EQ(list.mode(), TCwa500_01Form::EditMode::Browse);
    // With Yes waiting, a confirmation question cannot be what keeps the row; the approval has to
    // be.
    msgs.queueAnswer(ck::kAnswerYes);
    list.ActDelete->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000248");
    EXPECT_EQ(conn().value("select count(*) from CWA500").toInt(), 2);

    list.ADOQuery1.setRow(1);
    list.ActUpdate->trigger();
    ASSERT_EQ(list.mode(), TCwa500_01Form::EditMode::Update);
    list.fields->edtValue->setText("3");
    list.ActSaveExecute();
    ASSERT_TRUE(list.lastSaveSucceeded());
    EXPECT_EQ(conn().value("select C500_008 from CWA500 where C500_004=?", {bob}).toDouble(), 3.0);

    list.ActInsert->trigger();
    fill(*list.fields, "XX", "E01", "2");
    EXPECT_EQ(msgs.lastId(), "UMS10000072");
    fill(*list.fields, "05", "E01", "2");
    // Schedules end on the third day, so the sixth has none on or after it and the save is
    // refused. The page stays in entry, and correcting the day is enough to save.
    list.fields->edtDay->setDate(first.addDays(5));   // after the last schedule
    list.ActSaveExecute();
    EXPECT_EQ(msgs.lastId(), "UMS10000069");
    list.fields->edtDay->setDate(first.addDays(2));
    list.ActSaveExecute();
    ASSERT_TRUE(list.lastSaveSucceeded());
    list.sbOKClick();
    // Two seeded rows plus the one saved; the refused attempts left nothing behind.
    EXPECT_EQ(list.ADOQuery1.recordCount(), 3);

    msgs.queueAnswer(ck::kAnswerYes);
    // Row 1 is still Bob's, as the new row of the third day sorts behind it. The id is read before
    // the deletion, while the row is still current.
    list.ADOQuery1.setRow(1);
    const qint64 gone = list.currentId();
    list.ActDelete->trigger();
    EXPECT_FALSE(conn().exists("select 1 from CWA500 where C500_011=?", {gone}));
}

TEST_P(CwaEntryFormsTest, ApprovalAndBatchEntryFromTheList)
{
    ck::ScriptedMessages msgs;
    addTrans(ann, first, 1, false);
    TCwa500_01Form list;
    {
        // The script plays the user while the dialog is open. The cast to a reference throws if
        // another dialog appears, and the block ends this script before the next dialog needs its
        // own.
        ck::ScriptedModals modals([](QDialog &d) {
            auto &approval = dynamic_cast<TCwa500_03Form &>(d);
            // Counted from any day of the current month, 40 days back lies before its first day:
            // the 31st leads into the month before. Ann's row is therefore in range whenever the
            // test runs.
            approval.edtFirst->setDate(approval.edtFirst->date().addDays(-40));
            return approval.bbtnOkClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        list.ActApprove->trigger();
    }
    EXPECT_EQ(msgs.lastId(), "UMS10000083");
    EXPECT_EQ(conn().value("select C500_010 from CWA500").toInt(), 1);

    {
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &batch = dynamic_cast<TCwa500_02Form &>(d);
            // Id 4 is kScheduledWorkItem, whose value comes from the schedules; hence the disabled
            // value box.
            batch.cbItem->setCurrentIndex(batch.cbItem->findData(4));
            EXPECT_FALSE(batch.edtValue->isEnabled());
            EXPECT_EQ(batch.lblUnit->text(), ck::textOf("COM00004010"));
            batch.edtFirst->setDate(first);
            batch.edtLast->setDate(first.addDays(1));
            batch.teStart->setTime(QTime(9, 0));
            batch.teEnd->setTime(QTime(17, 0));
            return batch.bbtnOkClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        list.Action1->trigger();
    }
    EXPECT_EQ(msgs.lastId(), "UMS10000077");
    // The first day counts from 9:00: 3 hours to 12:00 and 4 from 13:00 to 17:00, so 7. The second
    // day counts in full, 8. That is 15 hours for each of the two employees.
    EXPECT_EQ(conn().value("select sum(C500_008) from CWA500 where C500_001=4").toDouble(), 2 * 15.0);
}

TEST_P(CwaEntryFormsTest, QuickEntryWritesFilledCellsAndRefusesApprovedOnes)
{
    ck::ScriptedMessages msgs;
    TCwa500_04Form quick;
    ASSERT_EQ(quick.sheetRows(), first.daysInMonth());
    // Offset 4 from the first item column is the fifth item, "05".
    const int otColumn = quick.firstItemColumn() + 4;   // items 01..05 by code
    quick.grdSheet->item(0, otColumn)->setText("2");
    quick.grdSheet->item(2, otColumn)->setText("1.5");
    EXPECT_TRUE(quick.isDirty());
    // The row below the last day holds the column totals: 2 + 1.5, shown with two decimals.
    EXPECT_EQ(quick.grdSheet->item(quick.sheetRows(), otColumn)->text(), "3.50");
    ASSERT_TRUE(quick.bbtnSaveClick());
    EXPECT_EQ(conn().column("select C500_008 from CWA500 where C500_004=? order by C500_005", {ann}),
              (QVariantList{2.0, 1.5}));
    // The sheet exports as it shows, totals included.
    QTemporaryDir dir;
    ASSERT_TRUE(quick.bbtnExcelClick(dir.filePath("sheet.xlsx")));
    EXPECT_GT(QFileInfo(dir.filePath("sheet.xlsx")).size(), 0);

    // Approves the rows just written, so the next sheet meets locked transactions.
    conn().exec("update CWA500 set C500_010=1");
    quick.cbMode->setCurrentIndex(TCwa500_04Form::ByEmployee);
    quick.edtDay->setDate(first);
    quick.BuildSheet();
    ASSERT_EQ(quick.sheetRows(), 2);
    // In this mode item "05" stands one column further right. Row 0 is Ann, whose approved value
    // of that day the cell would replace.
    quick.grdSheet->item(0, otColumn + 1)->setText("5");
    EXPECT_FALSE(quick.bbtnSaveClick());
    EXPECT_EQ(msgs.lastId(), "UMS10000248");
    EXPECT_EQ(conn().value("select count(*) from CWA500").toInt(), 2);
}

TEST_P(CwaEntryFormsTest, ImportListsBadRecordsOrStoresTheFile)
{
    ck::ScriptedMessages msgs;
    Commfun::SetSysParams(conn(), "CWA0007", "2174.8.2.2.1123450");
    QTemporaryDir dir;
    // The file is closed when the helper returns, so its bytes are on disk before the import opens
    // it.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    TCwa510_01Form import;
    EXPECT_EQ(import.edtLength->text(), "17");
    EXPECT_EQ(import.edtInOut->text(), "5");
    // Both records have the expected 17 characters, but the second holds "0x" where digits belong.
    // The first is valid and is still not stored, because one bad record refuses the file.
    EXPECT_FALSE(import.importFile(write("bad.txt", "00122026121708051\n0012202612170x051\n")));
    EXPECT_EQ(msgs.lastId(), "CWA51001013");
    const QString named = ck::textOf("CWA51001014").arg(2).arg(2).arg(ck::textOf("CWA51002001"));
    EXPECT_TRUE(msgs.messages().last().text.contains(named)) << msgs.messages().last().text.toStdString();
    EXPECT_EQ(conn().value("select count(*) from CWA510").toInt(), 0);
    // Cancel on the wait form while the file is read: nothing is kept.
    const QString good = write("good.txt", "00122026121708051\r\n00122026121717301\r\n");
    // Queued beforehand because importFile blocks; the click runs when the import lets events
    // through. A failed ASSERT in here leaves just the lambda, not the test.
    QTimer::singleShot(0, [] {
        auto *cancel = ck::WaitForm()->findChild<QPushButton *>("btnCancel");
        ASSERT_TRUE(cancel && cancel->isVisible());
        cancel->click();
    });
    EXPECT_FALSE(import.importFile(good));
    EXPECT_EQ(msgs.lastId(), "CWA51001018");
    EXPECT_FALSE(ck::WaitForm()->isVisible());
    EXPECT_EQ(conn().value("select count(*) from CWA510").toInt(), 0);
    // The same form and file succeed after the cancel, so the cancelled attempt leaves no state
    // that blocks a new one.
    ASSERT_TRUE(import.importFile(good));
    EXPECT_EQ(msgs.lastId(), "UMS10000079");
    EXPECT_EQ(conn().value("select count(*) from CWA510").toInt(), 2);

    TCwa510_01Form layout;
    layout.edtWidths->setText("4.0.2.2.1");
    EXPECT_FALSE(layout.importFile(dir.filePath("good.txt")));
    EXPECT_EQ(msgs.lastId(), "UMS10000046");
    // The zero width is refused before any reading of the file, which was good above, and the box
    // then shows the widths after it as 0 too.
    EXPECT_EQ(layout.edtWidths->text(), "4.0.0.0.0");
}

// Runs each TEST_P above once per database engine; without it they would not run at all.
VE_INSTANTIATE_DB_TEST(CwaEntryFormsTest);

} // namespace
