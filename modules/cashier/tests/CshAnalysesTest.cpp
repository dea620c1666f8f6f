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
#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/report/GridContent.h"
#include "corekit/testsupport/PrintThroughAnalysis.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

// SetUp stores three movements that the tests share: 100.25 into A on 2 March, 30 out of U on 20
// March, and 50 from A to B on 1 April. A March range therefore sees the sale and the rent but not
// the transfer. Changing a date or an amount here shifts the expected figures of several tests
// below.
class CshAnalyses : public CshTest
{
protected:
    void SetUp() override
    {
        // The fixture's SetUp comes first because the account ids and the connection used below
        // come from it. A skip inside it returns from that function alone, so it has to be tested
        // again here before anything touches the database.
        CshTest::SetUp();
        if (IsSkipped())
            return;
        // U opens at 0 and the rent leaves it at -30, so the parameter is stored before the
        // entries are saved.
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
    // A template, so one helper serves the different form classes that have edtFromDate, edtToDate
    // and sbSearch. The dates are set before the click because the search reads them; the
    // comparison form has four date fields and is filled by hand.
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
        // Account and row count are copied while the book is open. If `open` shows no dialog, the
        // pair stays an empty name and 0, which fails the caller's comparison; a dialog of another
        // class makes the reference cast throw std::bad_cast.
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

// The three accounts give one row each, and the footers keep the currencies apart. Yuan starts at
// 1000 + 500 = 1500 and ends at 1500 + 100.25 = 1600.25; Dollar goes from 0 to -30.
TEST_P(CshAnalyses, LedgerTotalsPerCurrencyAndDrillsIntoTheRowsBook)
{
    TCsh500_01Form form;
    range(form, QDate(2025, 3, 1), QDate(2025, 3, 31));
    ASSERT_EQ(form.ADODataSet1.recordCount(), 3);
    EXPECT_EQ(form.dxDBGrid1->footerText("AMT01"), "Dollar 0.00; Yuan 1,500.00");
    EXPECT_EQ(form.dxDBGrid1->footerText("AMT04"), "Dollar -30.00; Yuan 1,600.25");
    ASSERT_TRUE(form.ADODataSet1.locate("ACCNM", "A"));
    EXPECT_DOUBLE_EQ(form.ADODataSet1.value("AMT04").toDouble(), 1100.25);
    // The two rows are A's brought-forward row and the sale; the transfer lies after the range.
    EXPECT_EQ(drill([&] { form.ActOpenExecute(); }), std::pair(QString("A"), 2));
}

// The grant row ties the clerk to U, and the login takes place before the form is built. With A
// and B left out a single currency remains, and the footer shows its sum without a currency name.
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
    // The transfer moves 50 between two Yuan accounts, so the Yuan balance is 1,600.25 both before
    // and after it, while the 50 still counts as money out in the AMT02 footer.
    EXPECT_EQ(rows, QStringList({"Dollar 0.00", "Dollar -30.00", "Yuan 1,500.00", "Yuan 1,600.25", "Yuan 1,600.25"}));
    EXPECT_EQ(form.dxDBGrid1->footerText("AMT02"), "Dollar 30.00; Yuan 50.00");
    // One account: its own rows and its book on drill-down.
    form.cbClass->setCurrentIndex(form.cbClass->findData(m_a));
    form.sbSearch->click();
    EXPECT_EQ(form.ADODataSet1.recordCount(), 3);
    // For A alone the money in is the sale; the 50 that B received no longer counts.
    EXPECT_EQ(form.dxDBGrid1->footerText("AMT01"), "100.25");
    form.ADODataSet1.setRow(1);
    // A's book for the year has three entries: the opening, the sale of 2 March and the transfer
    // of 1 April.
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
    // The headings come from the text store by id, so the comparison holds whatever wording is
    // stored there.
    const QString net = Commfun::GetDBString("CSH80001017"), in = Commfun::GetDBString("CSH80001018"),
                  out = Commfun::GetDBString("CSH80001019");
    // Rows are listed in dataset order: per currency the net, in and out headings, then the
    // categories. Sales thus follows the "out" heading although it is income. Net is in minus out,
    // for Dollar 0 - 30 = -30.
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
    // February has no project entries, so the difference is 100.25 - 0 = 100.25. The percentage is
    // expected as 0 because there is no first-period amount to divide by.
    EXPECT_DOUBLE_EQ(comparison.ADODataSet1.value("FDate2").toDouble(), 100.25);
    EXPECT_DOUBLE_EQ(comparison.ADODataSet1.value("FAmount").toDouble(), 100.25);
    EXPECT_DOUBLE_EQ(comparison.ADODataSet1.value("FPercent").toDouble(), 0);
    EXPECT_EQ(drill([&] { comparison.BrowseEvent(); }), std::pair(QString("A"), 1));
}

// Categories Root > Mid > Leaf, income on Mid and on Leaf: a parent's row
// holds its children's amounts, and the footer, the print and the export
// count each amount once; the print keeps the tree's order and levels.
TEST_P(CshAnalyses, SourcesTreeCountsEachAmountOnceOnScreenInPrintAndExport)
{
    ck::Connection &db = conn();
    // Each insert returns the new C140_001, which the next one stores as its parent in C140_004; 0
    // there marks a top category. The order of the three inserts therefore matters.
    const qint64 root = db.insert("insert into CSH140 (C140_002,C140_003,C140_004) values ('Root',0,0)", {}, "C140_001");
    const qint64 mid = db.insert("insert into CSH140 (C140_002,C140_003,C140_004) values ('Mid',0,?)", {root}, "C140_001");
    const qint64 leaf = db.insert("insert into CSH140 (C140_002,C140_003,C140_004) values ('Leaf',0,?)", {mid}, "C140_001");
    for (const auto &[category, amount] : {std::pair{leaf, "100"}, std::pair{mid, "50"}}) {
        // May is free of the entries from SetUp, so the range below finds these two amounts and no
        // others.
        csh::EntryInput e = input(m_a, csh::Income, QDate(2025, 5, 2), amount);
        e.category = category;
        ASSERT_TRUE(csh::saveEntry(db, super(), e).ok());
    }
    TCsh710_01Form form;
    range(form, QDate(2025, 5, 1), QDate(2025, 5, 31));
    EXPECT_EQ(form.dxDBTreeList1->outline(), QStringList({"Root", "  Mid", "    Leaf"}));
    ASSERT_TRUE(form.ADODataSet1.locate("FName", "Mid"));
    // Mid shows its own 50 plus Leaf's 100. Adding the rows of Mid and Leaf would count the 100
    // twice and give 250.
    EXPECT_DOUBLE_EQ(form.ADODataSet1.value("FAmount").toDouble(), 150);
    EXPECT_EQ(form.dxDBTreeList1->footerText("FAmount"), "150.00") << "the stored sum, not 250";
    const ck::GridContent exported = ck::treeContent(*form.dxDBTreeList1);
    const auto amount = std::find_if(exported.columns.begin(), exported.columns.end(),
                                     [](const ck::GridContentColumn &c) { return c.field == "FAmount"; });
    // ASSERT rather than EXPECT, since the next line dereferences the iterator.
    ASSERT_NE(amount, exported.columns.end());
    EXPECT_EQ(amount->footer, "150.00");
    EXPECT_EQ(exported.levels, QList<int>({0, 1, 2}));

    const ck::test::PrintThroughAnalysis printing;
    QStringList texts;
    // The callback collects the printed texts in page and item order, which the position checks
    // below rely on. It refers to the local `texts`, so it is taken out again right after the
    // print.
    ck::setAnalysisOutput([&](ck::Report &r) {
        for (const ck::PreparedPage &p : r.pages())
            for (const ck::PreparedItem &i : p.items)
                texts << i.text;
    });
    form.ActPrint->trigger();
    ck::setAnalysisOutput(nullptr);
    // Printed names are indented by two ideographic spaces (U+3000) per level: Mid has two in
    // front, Leaf four.
    const QString step(2, QChar(0x3000));
    const qsizetype rootAt = texts.indexOf("Root"), midAt = texts.indexOf(step + "Mid"),
                    leafAt = texts.indexOf(step + step + "Leaf");
    // indexOf gives -1 for a missing text, so the ascending chain starting at 0 or more also
    // proves that all three names were printed.
    EXPECT_TRUE(rootAt >= 0 && rootAt < midAt && midAt < leafAt) << qPrintable(texts.join('|'));
    // Mid's row prints 150.00 too, so the search runs from the end to reach the total; its label
    // must be the item directly before it.
    const qsizetype totalAt = texts.lastIndexOf("150.00");
    EXPECT_GT(totalAt, leafAt) << "the screen's total under the rows";
    EXPECT_EQ(texts.value(totalAt - 1), Commfun::GetDBString("CKR00001111"));
}

VE_INSTANTIATE_DB_TEST(CshAnalyses);
