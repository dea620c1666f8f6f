// The cashier workbench with the real cashier package, loaded at run time:
// the summary per currency, the ledger with an entry made, changed and a
// transfer deleted through the package's service, and the rights of CSH510.
#include "shell/CshW00_01.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Seeds two yuan accounts and one dollar account and loads the cashier package for each test. The
// ids in m_a, m_b and m_u let the tests pick or grant an account directly.
class CashierWorkbench : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up may skip the test, but that only ends the base method, so the flag is
        // checked before the connection is used.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn());
        if (!conn().exists("select 1 from SYS500A where S500A_001=1"))
            ck::test::addUser(conn(), "admin", true);
        const qint64 cny = conn().insert("insert into GLD100 (G100_002,G100_003,G100_004,G100_005) "
                                         "values ('CNY','Yuan',1,1)", {}, "G100_001");
        const qint64 usd = conn().insert("insert into GLD100 (G100_002,G100_003,G100_004,G100_005) "
                                         "values ('USD','Dollar',0,7)", {}, "G100_001");
        const QDateTime opened = QDate(2025, 1, 1).startOfDay();
        // The opening balance goes into the account and into a CSH500 row with C500_002 = 0. That
        // row is dated 1 January, before the March range of open(), yet the ledger is expected to
        // start from its balance.
        const auto account = [&](const char *name, qint64 currency, const char *balance) {
            const qint64 id = conn().insert("insert into CSH550 (C550_002,C550_005,C550_007,C550_008) values (?,?,?,?)",
                                            {QLatin1String(name), currency, opened, QLatin1String(balance)}, "C550_001");
            conn().exec("insert into CSH500 (C500_001,C500_002,C500_003,C500_004,C500_007,C500_008,C500_014) "
                        "values (?,0,?,0,0,0,?)",
                        {id, opened, QLatin1String(balance)});
            return id;
        };
        m_a = account("Cash", cny, "100");
        m_b = account("Bank", cny, "0");
        m_u = account("Dollars", usd, "10");
        // The folder must be set before load, which gets only the package's file name; it is taken
        // relative to the test executable.
        ck::PackageLoader::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        ck::PackageError error = ck::PackageError::None;
        QString detail;
        ASSERT_GT(ck::PackageLoader::load(QStringLiteral("VeCsh.vep"), &error, &detail), 0) << qPrintable(detail);
    }

    // GoogleTest calls this even when SetUp skipped or failed. The loader is reached through
    // static calls, so its package and folder are undone here rather than carried into the next
    // test, and the package goes before the base class tears down.
    void TearDown() override
    {
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
        DbTest::TearDown();
    }

    // Choosing a named account gives its ledger, while index 0 gives the summary. The entries the
    // tests make on 5 and 6 March fall inside this range.
    void open(TCshW00_01Form &wb, const char *account)
    {
        wb.edtFromDate->setDate(QDate(2025, 3, 1));
        wb.edtToDate->setDate(QDate(2025, 3, 31));
        wb.cbClass->setCurrentIndex(wb.cbClass->findText(QLatin1String(account)));
        wb.sbSearchClick();
    }

    // Compares the text as displayed, so expected values need their two decimals: "100.00", not
    // 100.
    QStringList column(TCshW00_01Form &wb, const char *field)
    {
        QStringList out;
        for (int r = 0; r < wb.browseDataSet()->recordCount(); ++r)
            out << wb.dbgMaster->cellText(r, QLatin1String(field));
        return out;
    }

    qint64 m_a = 0, m_b = 0, m_u = 0;
};

} // namespace

// The Cash balance runs from 100.00 to 120.50 after an income of 20.50, then to 100.50 after a
// transfer of 20, and back to 120.50 once that is deleted. Each step relies on the rows left by
// the one before.
TEST_P(CashierWorkbench, SummaryLedgerAndEntriesThroughThePackage)
{
    ck::ScriptedMessages msgs;
    TCshW00_01Form wb;
    open(wb, "Cash");
    ASSERT_FALSE(wb.summaryMode());
    EXPECT_TRUE(wb.ActInsert->isVisible());
    EXPECT_EQ(column(wb, "AMT03"), QStringList({"100.00"}));

    // An income entered through the service's dialog.
    {
        // The script must be in place before MenuItemClick, because the dialog runs inside that
        // call. The block ends its life before the next script is made.
        ck::ScriptedModals modals([](QDialog &d) {
            d.findChild<ck::DateEdit *>("dtpDate")->setDate(QDate(2025, 3, 5));
            d.findChild<QLineEdit *>("edtAmount")->setText("20.50");
            d.findChild<QPushButton *>("bbtnOk")->click();
            return d.result();
        });
        wb.MenuItemClick(1);
    }
    EXPECT_EQ(column(wb, "AMT03"), QStringList({"100.00", "120.50"})) << msgs.ids().join(',').toStdString();
    // The footer adds only the income; the opening 100.00 is not part of it.
    EXPECT_EQ(wb.dbgMaster->footerText("AMT01"), "20.50");

    // A transfer to the bank, then deleted from the ledger: both legs go.
    {
        ck::ScriptedModals modals([&](QDialog &d) {
            auto *receiving = d.findChild<QComboBox *>("cbReceiving");
            // The receiving account is found by the id stored with the entry, not by its name.
            receiving->setCurrentIndex(receiving->findData(m_b));
            d.findChild<ck::DateEdit *>("dtpDate")->setDate(QDate(2025, 3, 6));
            d.findChild<QLineEdit *>("edtAmount")->setText("20");
            d.findChild<QPushButton *>("bbtnOk")->click();
            return d.result();
        });
        wb.MenuItemClick(3);
    }
    // Stops the test here if the third line is missing, since row 2, counted from zero, is the one
    // deleted below.
    ASSERT_EQ(column(wb, "AMT03"), QStringList({"100.00", "120.50", "100.50"}));
    // One row belongs to Cash and one to Bank. The opening rows carry 0 in C500_002 and are not
    // counted.
    EXPECT_EQ(conn().value("select count(*) from CSH500 where C500_002=3").toInt(), 2);
    wb.browseDataSet()->setRow(2);
    // The confirmation is asked inside ActDeleteExecute, so its answer has to be queued first.
    msgs.queueAnswer(ck::kAnswerYes);
    wb.ActDeleteExecute();
    EXPECT_EQ(column(wb, "AMT03"), QStringList({"100.00", "120.50"}));
    EXPECT_EQ(conn().value("select count(*) from CSH500 where C500_002=3").toInt(), 0);

    // The summary: per account, the footers per currency.
    wb.cbClass->setCurrentIndex(0);
    wb.sbSearchClick();
    ASSERT_TRUE(wb.summaryMode());
    EXPECT_FALSE(wb.ActInsert->isVisible());
    EXPECT_EQ(wb.browseDataSet()->recordCount(), 3);
    // Currencies are not added together: Yuan is Cash 120.50 plus Bank 0.00, and Dollar is the
    // 10.00 of the single dollar account.
    EXPECT_EQ(wb.dbgMaster->footerText("AMT04"), "Dollar 10.00; Yuan 120.50");
    // Back in the ledger the balance has no footer.
    open(wb, "Cash");
    // AMT03 is a running balance, so a sum such as 100.00 + 120.50 would mean nothing.
    EXPECT_EQ(wb.dbgMaster->footerText("AMT03"), "");
}

// Two grants are set up: SYS500C opens the Cash account to the clerk, and SYS500B holds the rights
// on program CSH510. Both rows and the login come before the form is created, so that it is built
// for the clerk.
TEST_P(CashierWorkbench, ChangesFollowTheRightsOfTheCashBook)
{
    const int clerk = ck::test::addUser(conn(), "clerk");
    conn().exec("insert into SYS500C (S500C_001,S500C_002,S500C_003,S500C_004) values (?,?,'ACC',1)", {clerk, m_a});
    const QVariant program = conn().value("select S500D_011 from SYS500D where S500D_001='CSH510'");
    ASSERT_TRUE(program.isValid());
    conn().exec("insert into SYS500B (S500B_001,S500B_002,S500B_004,S500B_005,S500B_006,S500B_007,S500B_008) "
                "values (?,?,1,1,0,0,1)",
                {clerk, program});
    logInAs(clerk, false);
    TCshW00_01Form wb;
    // Only the granted account besides all accounts.
    EXPECT_EQ(wb.cbClass->count(), 2);
    // The actions are checked in the ledger, because the summary hides ActInsert.
    open(wb, "Cash");
    EXPECT_TRUE(wb.ActInsert->isEnabled());
    EXPECT_FALSE(wb.ActUpdate->isEnabled());
    EXPECT_FALSE(wb.ActDelete->isEnabled());
}

// TEST_P only defines the test bodies; they run through this instantiation.
VE_INSTANTIATE_DB_TEST(CashierWorkbench);
