// The cashier's overviews as a user works in them, on both engines: the
// ledger and the enquiry per currency and scope, a periodic report, the
// analysis tree and the two-period comparison, each drilling into the book.
#include "CshFixture.h"

#include "Csh510_01.h"
#include "Csh700_01.h"
#include "Csh810_01.h"
#include "CshAnalyses.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

class CshAnalyses : public CshTest
{
protected:
    void SetUp() override
    {
        CshTest::SetUp();
        if (IsSkipped())
            return;
        setParam("CSH0001", "Y");
        csh::EntryInput sale = input(m_a, csh::Income, QDate(2025, 3, 2), "100.25");
        sale.category = m_incomeCat;
        sale.project = m_project;
        ASSERT_TRUE(csh::saveEntry(conn(), super(), sale).ok());
        csh::EntryInput rent = input(m_u, csh::Payment, QDate(2025, 3, 20), "30");
        rent.category = m_expenseCat;
        ASSERT_TRUE(csh::saveEntry(conn(), super(), rent).ok());
        transfer(m_a, m_b, QDate(2025, 4, 1), "50");
    }
    template<class Form>
    void range(Form &form, QDate from, QDate to)
    {
        form.edtFromDate->setDate(from);
        form.edtToDate->setDate(to);
        form.sbSearch->click();
    }
    // Opens the drill-down and returns the book's account and row count.
    std::pair<QString, int> drill(const std::function<void()> &open)
    {
        std::pair<QString, int> shown;
        ck::ScriptedModals modals([&](QDialog &d) {
            auto &book = dynamic_cast<TCsh510_01Form &>(d);
            shown = {book.cbAccount->currentText(), book.ADODataSet1.recordCount()};
            return 0;
        });
        open();
        return shown;
    }
};

TEST_P(CshAnalyses, LedgerTotalsPerCurrencyAndDrillsIntoTheRowsBook)
{
    TCsh500_01Form form;
    range(form, QDate(2025, 3, 1), QDate(2025, 3, 31));
    ASSERT_EQ(form.ADODataSet1.recordCount(), 3);
    EXPECT_EQ(form.dxDBGrid1->footerText("AMT01"), "Dollar 0.00; Yuan 1,500.00");
    EXPECT_EQ(form.dxDBGrid1->footerText("AMT04"), "Dollar -30.00; Yuan 1,600.25");
    ASSERT_TRUE(form.ADODataSet1.locate("ACCNM", "A"));
    EXPECT_DOUBLE_EQ(form.ADODataSet1.value("AMT04").toDouble(), 1100.25);
    EXPECT_EQ(drill([&] { form.ActOpenExecute(); }), std::pair(QString("A"), 2));
}

TEST_P(CshAnalyses, EnquiryShowsOnlyTheUsersAccounts)
{
    const int clerk = ck::test::addUser(conn(), "clerk");
    conn().exec("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004) values (?,?,'ACC',1)", {clerk, m_u});
    logInAs(clerk, false);
    TCsh700_01Form form;
    form.dtpDate->setDate(QDate(2025, 3, 31));
    form.sbSearch->click();
    ASSERT_EQ(form.ADODataSet1.recordCount(), 1);
    EXPECT_EQ(form.ADODataSet1.value("ACCNM").toString(), "U");
    EXPECT_EQ(form.dxDBGrid1->footerText("AMOUNT"), "-30.00");
}

TEST_P(CshAnalyses, MonthlyReportPerCurrencyForAllOrOneAccount)
{
    TCsh840_01Form form;
    range(form, QDate(2025, 1, 1), QDate(2025, 12, 31));
    QStringList rows;
    for (int r = 0; r < form.ADODataSet1.recordCount(); ++r)
        rows << form.ADODataSet1.value(r, "CURNM").toString() + " " + form.dxDBGrid1->cellText(r, "AMT03");
    EXPECT_EQ(rows, QStringList({"Dollar 0.00", "Dollar -30.00", "Yuan 1,500.00", "Yuan 1,600.25", "Yuan 1,600.25"}));
    EXPECT_EQ(form.dxDBGrid1->footerText("AMT02"), "Dollar 30.00; Yuan 50.00");
    // One account: its own rows and its book on drill-down.
    form.cbClass->setCurrentIndex(form.cbClass->findData(m_a));
    form.sbSearch->click();
    EXPECT_EQ(form.ADODataSet1.recordCount(), 3);
    EXPECT_EQ(form.dxDBGrid1->footerText("AMT01"), "100.25");
    form.ADODataSet1.setRow(1);
    EXPECT_EQ(drill([&] { form.ActOpenExecute(); }), std::pair(QString("A"), 3));
}

TEST_P(CshAnalyses, AnalysisAndComparisonTrees)
{
    TCsh800_01Form analysis;
    range(analysis, QDate(2025, 3, 1), QDate(2025, 3, 31));
    QStringList rows;
    for (int r = 0; r < analysis.ADODataSet1.recordCount(); ++r)
        rows << analysis.ADODataSet1.value(r, "FCurNm").toString() + " " + analysis.ADODataSet1.value(r, "FName").toString()
                    + " " + QString::number(analysis.ADODataSet1.value(r, "FAmount").toDouble());
    const QString net = Commfun::GetDBString("CSH80001017"), in = Commfun::GetDBString("CSH80001018"),
                  out = Commfun::GetDBString("CSH80001019");
    EXPECT_EQ(rows, QStringList({"Dollar " + net + " -30", "Dollar " + in + " 0", "Dollar " + out + " 30",
                                 "Dollar Rent 30", "Yuan " + net + " 100.25", "Yuan " + in + " 100.25",
                                 "Yuan " + out + " 0", "Yuan Sales 100.25"}));

    TCsh810_01Form comparison;
    comparison.dtpStart1->setDate(QDate(2025, 2, 1));
    comparison.dtpEnd1->setDate(QDate(2025, 2, 28));
    comparison.dtpStart2->setDate(QDate(2025, 3, 1));
    comparison.dtpEnd2->setDate(QDate(2025, 3, 31));
    comparison.cbItem->setCurrentIndex(3);   // projects
    comparison.sbSearch->click();
    ASSERT_TRUE(comparison.ADODataSet1.locate("FName", "Build"));
    EXPECT_DOUBLE_EQ(comparison.ADODataSet1.value("FDate2").toDouble(), 100.25);
    EXPECT_DOUBLE_EQ(comparison.ADODataSet1.value("FAmount").toDouble(), 100.25);
    EXPECT_DOUBLE_EQ(comparison.ADODataSet1.value("FPercent").toDouble(), 0);
    EXPECT_EQ(drill([&] { comparison.BrowseEvent(); }), std::pair(QString("A"), 1));
}

VE_INSTANTIATE_DB_TEST(CshAnalyses);
