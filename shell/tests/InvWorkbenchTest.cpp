// The inventory workbench with the real inventory package, loaded as the
// main program loads it: the place tree, the stock summary agreeing with
// on-hand stock, and the item status opened for the current row.
#include "shell/InvW00_01.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

namespace {

// Builds one warehouse with one shelf and one item, with ledger and on-hand rows that agree, then
// loads the inventory package. The expected figures in the tests all come from the three movements
// posted here.
class InvWorkbench : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // DbTest does not bring the account set's tables along as this fixture needs them, so they
        // are created before the first insert.
        ck::test::createStandardAccountSet(conn());
        ck::Connection &db = conn();
        // insert returns the new value of the key column named last, which the following rows
        // refer to.
        m_w1 = db.insert("insert into INV100 (I100_002,I100_003) values ('W1','Main')", {}, "I100_001");
        m_l1 = db.insert("insert into INV110 (I110_002,I110_003,I110_004) values (?,'L1','Shelf')", {m_w1}, "I110_001");
        m_item = db.insert("insert into INV150 (I150_002,I150_003) values ('A','Bolt')", {}, "I150_001");
        // Ledger rows as posting writes them, with their on-hand rows.
        const auto move = [&](const char *no, const char *date, qint64 location, double q) {
            // The sign of q sets the direction: I500_004 is 1 for a receipt and 2 for an issue,
            // I500_011 takes the amount and I500_012 the signed quantity. For I1, q is -3, which
            // gives 2, 3 and -3.
            db.exec("insert into INV500 (I500_002,I500_003,I500_004,I500_005,I500_006,I500_007,I500_008,I500_009,"
                    "I500_011,I500_012,I500_013) values (?,1,?,?,1,?,?,?,?,?,'INV500')",
                    {QString::fromLatin1(no), q < 0 ? 2 : 1, QDateTime(QDate::fromString(QLatin1String(date), Qt::ISODate), QTime()),
                     m_w1, location, m_item, std::abs(q), q});
        };
        // Dated before March, so in the test's period it counts as opening stock. Location 0 means
        // the warehouse itself, outside any shelf.
        move("R1", "2025-02-20", 0, 10);
        move("R2", "2025-03-05", m_l1, 5);
        move("I1", "2025-03-10", 0, -3);
        // On hand must equal the ledger: 10 - 3 = 7 in the warehouse itself, and 5 on the shelf in
        // the next row.
        db.exec("insert into INV501 (I501_001,I501_002,I501_003,I501_005) values (?,0,?,7)", {m_w1, m_item});
        db.exec("insert into INV501 (I501_001,I501_002,I501_003,I501_005) values (?,?,?,5)", {m_w1, m_l1, m_item});
        ck::PackageLoader::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        ck::PackageError error = ck::PackageError::None;
        QString detail;
        ASSERT_GT(ck::PackageLoader::load(QStringLiteral("VeINV.vep"), &error, &detail), 0) << qPrintable(detail);
    }
    void TearDown() override
    {
        // Unloaded before the base class tears down, and the static program folder is cleared for
        // the next test.
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
        DbTest::TearDown();
    }
    qint64 m_w1 = 0, m_l1 = 0, m_item = 0;
};

} // namespace

TEST_P(InvWorkbench, SummaryAgreesWithStockAndOpensTheItemStatus)
{
    ck::ScriptedMessages msgs;
    // Built after the fixture's inserts, so the place list already holds W1 and L1.
    TInvW00_01Form wb;
    // All, the warehouse, its location.
    ASSERT_EQ(wb.cbClass->count(), 3);
    // For March the opening is 10 from February, 5 comes in and 3 goes out, so the closing stock
    // is 10 + 5 - 3 = 12.
    wb.edtFromDate->setDate(QDate(2025, 3, 1));
    wb.edtToDate->setDate(QDate(2025, 3, 31));
    wb.cbClass->setCurrentIndex(wb.cbClass->findText("[W1]Main"));
    ASSERT_TRUE(wb.sbSearchClick());
    ASSERT_EQ(wb.adsMaster.recordCount(), 1);
    EXPECT_DOUBLE_EQ(wb.adsMaster.value(0, "FQty1").toDouble(), 10);
    EXPECT_DOUBLE_EQ(wb.adsMaster.value(0, "FQty2").toDouble(), 5);
    EXPECT_DOUBLE_EQ(wb.adsMaster.value(0, "FQty3").toDouble(), 3);
    EXPECT_DOUBLE_EQ(wb.adsMaster.value(0, "FQty4").toDouble(), 12);   // the warehouse covers its location
    // The list has one row, so the footer total equals it, shown with two decimals.
    EXPECT_EQ(wb.dbgMaster->footerText("FQty4"), "12.00");

    wb.cbClass->setCurrentIndex(wb.cbClass->findText("[L1]Shelf"));
    ASSERT_TRUE(wb.sbSearchClick());
    ASSERT_EQ(wb.adsMaster.recordCount(), 1);
    // The shelf alone has only receipt R2, so its closing stock is 5.
    EXPECT_DOUBLE_EQ(wb.adsMaster.value(0, "FQty4").toDouble(), 5);

    QString opened;
    int rows = 0;
    // The runner writes to opened and rows by reference, so both are declared before it. It notes
    // what the dialog holds while it exists, then rejects it.
    const ck::ScriptedModals modals([&](QDialog &d) {
        opened = QLatin1String(d.metaObject()->className());
        auto *grid = d.findChild<ck::BrowseGrid *>("dxDBGrid1");
        // -1 tells a missing grid from an empty one.
        rows = grid ? grid->recordCount() : -1;
        return int(QDialog::Rejected);
    });
    // Back to the warehouse, because the item status is opened for the current row and the shelf
    // would show only its own movement.
    wb.cbClass->setCurrentIndex(wb.cbClass->findText("[W1]Main"));
    ASSERT_TRUE(wb.sbSearchClick());
    wb.ActOpenExecute();
    EXPECT_EQ(opened, "TInv310_01Form");
    EXPECT_EQ(rows, 3);   // the opening, then the two movements of March
    EXPECT_TRUE(msgs.ids().isEmpty());
}

TEST_P(InvWorkbench, StockTakingActionsOpenPlansAndCountReports)
{
    ck::ScriptedMessages msgs;
    TInvW00_01Form wb;
    QStringList opened;
    for (const char *name : {"ActInv600", "ActInv610"}) {
        auto *action = wb.findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        // The package's form runs its own event loop: note it once shown and close it.
        QTimer closer;
        // The timer repeats, so it keeps looking every 10 ms until the form is up.
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&opened, &closer] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Until the form is shown there may be no modal widget. The prefix keeps the timer
            // from closing a dialog of another kind.
            if (d && QByteArray(d->metaObject()->className()).startsWith("TInv6")) {
                opened << QLatin1String(d->metaObject()->className());
                // Stopped before the reject, so the same form is not noted twice.
                closer.stop();
                d->reject();
            }
        });
        // Started before the trigger, which does not return until the form has closed. The form's
        // event loop is what lets the timer fire.
        closer.start();
        action->trigger();
    }
    // The order follows the loop, so this also shows that each action opens its own form.
    EXPECT_EQ(opened, QStringList({"TInv600_01Form", "TInv610_01Form"}));
    EXPECT_TRUE(msgs.ids().isEmpty()) << msgs.ids().join(',').toStdString();
}

VE_INSTANTIATE_DB_TEST(InvWorkbench);
