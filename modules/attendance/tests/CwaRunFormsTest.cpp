// The run dialog, card signing, approval, the result view and the two
// queries, driven as a user drives them, on both engines.
#include "Cwa200_01.h"
#include "Cwa210_01.h"
#include "Cwa510_01.h"
#include "Cwa550_01.h"
#include "Cwa550_02.h"
#include "Cwa550_03.h"
#include "Cwa550_04.h"
#include "CwaRunFixture.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/masterdata/Cwa120_01.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

namespace {

// Drives the attendance forms by setting their controls and calling their click handlers, then
// checks the stored rows and the message ids. The period run writes its results to CWA550A (one
// row per employee and item) and CWA550B (daily rows), and signing, approval, the result view and
// the queries all work on those rows, so a run comes first in each test. The fixture supplies the
// employees e1 and e2 and the March 2026 data. Approval then closes the period to a further run.
// One test builds its own schedules and punches instead and follows them from generation through
// import to the result.
class CwaRunFormsTest : public CwaRunFixture
{
protected:
    // Selects the period by its visible text, as a user picks it from the list.
    static void choosePeriod(QComboBox *year, QComboBox *period, const QString &name)
    {
        year->setCurrentText(QStringLiteral("2026"));
        period->setCurrentIndex(period->findText(name));
        // findText gives -1 for an unknown name. A failed ASSERT leaves this helper only, so the
        // calling test goes on with the failure recorded.
        ASSERT_GE(period->currentIndex(), 0);
    }
    // Takes the type the signing and approval dialogs share, so one helper fills both.
    static void chooseMarch(cwa::CwaMarkDialog &d)
    {
        d.edtFirst->setDate(QDate(2026, 3, 1));
        d.edtLast->setDate(QDate(2026, 3, 31));
    }
};

TEST_P(CwaRunFormsTest, RunSignApproveAndTheRerunRefused)
{
    // Created before the forms so that it is in place when they show their first message.
    ck::ScriptedMessages messages;
    {
        TCwa550_02Form run;
        EXPECT_EQ(run.cbDepart->itemText(0), ck::textOf("COM00004007"));
        choosePeriod(run.cbYear, run.cbMonth, QStringLiteral("2026-03"));
        // The start date and period number follow from the choice in the boxes, before OK is
        // clicked.
        EXPECT_EQ(run.FStartDate, QDate(2026, 3, 1));
        EXPECT_EQ(run.FPeriod, 3);
        // A reversed range stops at once, on the "from" box.
        run.edtFromEmpID->setCode("E9");
        run.edtToEmpID->setCode("E0");
        EXPECT_FALSE(run.bbtnOkClick());
        EXPECT_EQ(messages.lastId(), "UMS10000076");
        // Emptying both boxes opens the range again; with E9 to E0 left in them the next OK would
        // be refused too.
        run.edtFromEmpID->setCode("");
        run.edtToEmpID->setCode("");
        ASSERT_TRUE(run.bbtnOkClick());
        // This message comes as finished text with more behind it, so its beginning is compared
        // with the stored text.
        EXPECT_TRUE(messages.lastId().startsWith(ck::textOf("UMS10000217")));
        EXPECT_TRUE(run.queryAgain());
    }
    EXPECT_DOUBLE_EQ(periodValue(e1, 1), 20);

    {
        TCwa550_03Form sign;
        chooseMarch(sign);
        ASSERT_TRUE(sign.bbtnOkClick());
        EXPECT_EQ(messages.lastId(), "UMS10000080");
    }
    // The first count has no date limit, so equality means that March is fully signed by the
    // logged-in user and that no later row was signed along with it.
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_005=1 and C550B_006='admin'"),
              count("select count(*) from CWA550B where C550B_001<?", {QDate(2026, 4, 1)}));
    // Signing sets C550B_005 and leaves the approval flag C550B_007 alone.
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_007=1"), 0);

    {
        TCwa550_04Form approve;
        EXPECT_TRUE(approve.rbApprove->isChecked());
        chooseMarch(approve);
        // 1 March to 3 April runs past the end of the period, which approval refuses.
        approve.edtLast->setDate(QDate(2026, 4, 3));
        EXPECT_FALSE(approve.bbtnOkClick());
        EXPECT_EQ(messages.lastId(), "CWA55003011");
        chooseMarch(approve);
        ASSERT_TRUE(approve.bbtnOkClick());
        EXPECT_EQ(messages.lastId(), "UMS10000083");
    }
    // Approval by date range also marks the period rows, not just the daily ones.
    EXPECT_EQ(count("select count(*) from CWA550A where C550A_006=0"), 0);

    TCwa550_02Form again;
    choosePeriod(again.cbYear, again.cbMonth, QStringLiteral("2026-03"));
    EXPECT_FALSE(again.bbtnOkClick());
    EXPECT_EQ(messages.lastId(), "UMS10000215");
    // The refused run leaves the dialog on its first page.
    EXPECT_EQ(again.PageControl1->currentIndex(), 0);
}

// Schedules made on screen with the third shift left blank, punches read
// from a file, and the run over them.
TEST_P(CwaRunFormsTest, GeneratedSchedulesRunOnImportedPunches)
{
    ck::ScriptedMessages messages;
    // Clears the fixture's schedules so that the five rows counted below can come from the
    // generator alone.
    exec("delete from CWA120");
    // Card 0007 belongs to e1 from 9 March, the first punch day; the import records carry the card
    // number, not the employee.
    exec("insert into CWA130 (C130_001,C130_002,C130_003) values ('0007',?,?)", {e1, QDate(2026, 3, 9)});
    {
        ck::TCwa120_02Form generate;
        generate.edtFromEmpID->setCode("E001");
        generate.edtToEmpID->setCode("E001");
        generate.edtFirst->setDate(QDate(2026, 3, 9));   // Monday to Friday
        generate.edtLast->setDate(QDate(2026, 3, 13));
        EXPECT_EQ(generate.edtTimes.at(4)->text(), "");
        ASSERT_TRUE(generate.bbtnOkClick()) << messages.lastId().toStdString();
    }
    // The blank third pair is stored as null, not as an empty text or 00:00. Monday to Friday
    // gives five rows.
    EXPECT_EQ(count("select count(*) from CWA120 where C120_001=? and C120_007='17:00' and C120_008 is null and "
                    "C120_009 is null",
                    {e1}),
              5);

    // Monday on time, Tuesday 20 minutes late, then no punch at all.
    Commfun::SetSysParams(conn(), "CWA0007", "2154.6.2.2.1123450");
    // Removes the directory and the punch file when the test ends.
    QTemporaryDir dir;
    QFile file(dir.filePath("punches.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const char *record : {"00072603090800I", "00072603091200O", "00072603091300I", "00072603091700O",
                               "00072603100820I", "00072603101200O", "00072603101300I", "00072603101700O"})
        file.write(QByteArray(record) + "\r\n");
    // Closing writes out the buffered records before the import opens the file by name.
    file.close();
    {
        TCwa510_01Form import;
        ASSERT_TRUE(import.importFile(file.fileName())) << messages.lastId().toStdString();
    }
    EXPECT_EQ(count("select count(*) from CWA510 where C510_001='0007'"), 8);

    {
        TCwa550_02Form run;
        choosePeriod(run.cbYear, run.cbMonth, QStringLiteral("2026-03"));
        run.edtFromEmpID->setCode("E001");
        run.edtToEmpID->setCode("E001");
        ASSERT_TRUE(run.bbtnOkClick()) << messages.lastId().toStdString();
    }
    // Gives an invalid QVariant when there is no row, so a missing row can be told from a stored
    // zero.
    const auto daily = [&](int item, const QDate &day) {
        return value("select C550B_004 from CWA550B where C550B_002=? and C550B_003=? and C550B_001=?",
                     {e1, item, day});
    };
    EXPECT_FALSE(daily(cwa::kItemLate, QDate(2026, 3, 9)).isValid());
    EXPECT_FALSE(daily(cwa::kItemAbsence, QDate(2026, 3, 9)).isValid());
    // First punch 08:20 against 08:00: 20 minutes, recorded as lateness and not as absence.
    EXPECT_DOUBLE_EQ(daily(cwa::kItemLate, QDate(2026, 3, 10)).toDouble(), 20);
    // Without punches the two scheduled halves are both missed: 240 + 240 = 480 minutes on each of
    // the three days.
    for (int d = 11; d <= 13; ++d)
        EXPECT_DOUBLE_EQ(daily(cwa::kItemAbsence, QDate(2026, 3, d)).toDouble(), 480) << d;
}

TEST_P(CwaRunFormsTest, SigningAndApprovalNeedTheApprovalRight)
{
    ck::ScriptedMessages messages;
    ASSERT_TRUE(run().ok());
    // The login changes after the run, so there are results to sign and the refusals can't come
    // from an empty period.
    logInAs(ck::test::addUser(conn(), "clerk"));
    TCwa550_03Form sign;
    chooseMarch(sign);
    EXPECT_FALSE(sign.bbtnOkClick());
    TCwa550_04Form approve;
    chooseMarch(approve);
    EXPECT_FALSE(approve.bbtnOkClick());
    // Comparing the full list shows that each dialog reported once and nothing else was shown.
    EXPECT_EQ(messages.ids(), QStringList({"CWA55003012", "CWA55003012"}));
    EXPECT_EQ(count("select count(*) from CWA550B where C550B_005=1 or C550B_007=1"), 0);
}

TEST_P(CwaRunFormsTest, ResultViewShowsTheCurrentEmployeesPages)
{
    ck::ScriptedMessages messages;
    ASSERT_TRUE(run().ok());
    TCwa550_01Form view;
    choosePeriod(view.cbYear, view.cbMonth, QStringLiteral("2026-03"));
    view.ActFirst->trigger();
    view.sbOkClick();
    EXPECT_EQ(view.currentEmployee(), e1);
    // One row for each of the six active items, including those with the value zero.
    EXPECT_EQ(view.qryPeriod.recordCount(), 6);
    EXPECT_EQ(view.qryDaily.recordCount(), 4);   // late, two of 04, one of 05
    EXPECT_EQ(view.qryPunch.recordCount(), 4);
    EXPECT_EQ(view.qryPeriod.value("FUnit").toString(), ck::textOf("COM00004009"));   // item 01 in minutes
    view.ActNext->trigger();
    EXPECT_EQ(view.currentEmployee(), e2);
    // The second employee has no card, so no punch can be assigned to her or him.
    EXPECT_EQ(view.qryPunch.recordCount(), 0);
    EXPECT_EQ(view.qryDaily.recordCount(), 1);   // absent

    // Signing from the view, answered by the dialog, refreshes the pages.
    ck::ScriptedModals modals([&](QDialog &d) {
        // A cast to a reference throws if another dialog opens, so a wrong dialog can't pass
        // unnoticed.
        auto &sign = dynamic_cast<TCwa550_03Form &>(d);
        chooseMarch(sign);
        return sign.bbtnOkClick() ? QDialog::Accepted : QDialog::Rejected;
    });
    view.Action1->trigger();
    // The refresh keeps the chosen employee; going back to the first one would show e1 here.
    EXPECT_EQ(view.currentEmployee(), e2);
    EXPECT_EQ(view.qryDaily.value("C550B_005").toInt(), 1);
    QVariant v;
    // The report asks for a value by name and receives it through the second argument.
    view.ReportGetValue("H150_002", v);
    EXPECT_EQ(v.toString(), ck::textOf("CWA55001008"));
}

TEST_P(CwaRunFormsTest, DailyAndYearlyQueries)
{
    ck::ScriptedMessages messages;
    ASSERT_TRUE(run().ok());
    TCwa200_01Form daily;
    EXPECT_EQ(daily.edtEmpID->code(), "E001");
    daily.dtpStartDate->setDate(QDate(2026, 3, 1));
    daily.dtpEndDate->setDate(QDate(2026, 3, 31));
    daily.sbSearchClick();
    EXPECT_EQ(daily.ADOQuery1.recordCount(), 4);
    // The item's name is read from the table, so the test doesn't depend on its wording.
    daily.cbItem->setCurrentIndex(daily.cbItem->findText(value("select C150_003 from CWA150 where C150_001=4").toString()));
    // -1 would mean that the name isn't listed, and 0 is the entry that left the first search
    // unfiltered.
    ASSERT_GT(daily.cbItem->currentIndex(), 0);
    daily.sbSearchClick();
    EXPECT_EQ(daily.ADOQuery1.recordCount(), 2);
    daily.edtEmpID->setCode("NOBODY");
    // Setting the code doesn't check it; the exit handler does, and returns false for an unknown
    // employee.
    EXPECT_FALSE(daily.edtEmpIDExit());
    EXPECT_EQ(messages.lastId(), "UMS10000042");

    TCwa210_01Form yearly;
    yearly.cbYear->setCurrentText("2026");
    yearly.sbSearchClick();
    EXPECT_EQ(yearly.ADOQuery1.recordCount(), 12);   // two employees, six items, one period
    yearly.edtEmpID->setCode("e002");
    // Leaving the box replaces the typed e002 by the stored spelling and fills in the name.
    yearly.edtEmpIDExit();
    EXPECT_EQ(yearly.edtEmpID->code(), "E002");
    EXPECT_EQ(yearly.lblEmpName->text(), "NE002");
    yearly.sbSearchClick();
    EXPECT_EQ(yearly.ADOQuery1.recordCount(), 6);
}

VE_INSTANTIATE_DB_TEST(CwaRunFormsTest);

} // namespace
