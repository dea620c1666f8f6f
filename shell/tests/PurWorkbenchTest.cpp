// The purchasing workbench with the real purchasing package, loaded as the
// main program loads it: the browse by date and supplier class with its
// value names, edit and delete refused outside state 0, an order entered
// from an approved requisition and deleted again through the package (the
// requisition comes back), and the commands by the user's rights.
#include "shell/PurW00_01.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/base/Money.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/DateEdit.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Picks an entry by its stored id rather than its text or position. Qt emits activated for a
// user's choice, not for setCurrentIndex called from code, so the signal is sent by hand for
// handlers that wait for it. A failed ASSERT leaves just this helper: the failure is recorded, but
// the caller runs on.
void choosePurId(QComboBox *box, const QVariant &id)
{
    ASSERT_NE(box, nullptr);
    const int at = box->findData(id);
    ASSERT_GE(at, 0) << qPrintable(box->objectName());
    box->setCurrentIndex(at);
    Q_EMIT box->activated(at);
}

// Seeds one small purchasing world for each test. Loading the package is left to the test, so a
// workbench can also be opened without it. Dialogs opened by a workbench go to the runner set in
// SetUp, which notes them in m_opened and lets m_hand play the user.
class PurWorkbench : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base class ends only its own SetUp, so it has to be asked for here before
        // the connection is used.
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn());
        ck::Connection &db = conn();
        m_class = db.insert("insert into ORD110 (O110_002,O110_003) values ('Makers',0)", {}, "O110_001");
        // Traders hangs below Makers through O110_003. With one supplier in each class, the tests
        // can tell a class from its subtree.
        m_subclass = db.insert("insert into ORD110 (O110_002,O110_003) values ('Traders',?)", {m_class}, "O110_001");
        m_maker = db.insert("insert into ORD150 (O150_002,O150_003,O150_010) values ('S1','Mill',?)", {m_class},
                            "O150_001");
        m_trader = db.insert("insert into ORD150 (O150_002,O150_003,O150_010) values ('S2','Dealer',?)", {m_subclass},
                             "O150_001");
        m_type = db.insert("insert into PUR100 (P100_002,P100_004) values ('Stock',1)", {}, "P100_001");
        m_term = db.insert("insert into GLD110 (G110_002) values ('30 days')", {}, "G110_001");
        // A currency already marked by G100_004 is reused. With no such row the value converts to
        // 0, and one is inserted.
        m_currency = db.value("select G100_001 from GLD100 where G100_004<>0").toLongLong();
        if (m_currency == 0)
            m_currency = db.insert("insert into GLD100 (G100_002,G100_004,G100_005) values ('CNY',1,1)", {}, "G100_001");
        m_unit = db.insert("insert into INV140 (I140_002) values ('PCS')", {}, "I140_001");
        m_item = db.insert("insert into INV150 (I150_002,I150_003,I150_011) values ('P-1','Paper',?)", {m_unit},
                           "I150_001");
        const QDateTime today = QDate::currentDate().startOfDay();
        // The price 12.5 is dated 40 days back, so it is already in the past when an order is
        // entered today. With the requisition's 4 pieces it gives the 50.00 checked later.
        db.exec("insert into PUR120 (P120_001,P120_002,P120_003,P120_004,P120_005) values (?,?,?,?,12.5)",
                {m_maker, m_item, m_currency, today.addDays(-40)});
        // Orders P1 (new, maker), P2 (approved, trader), P3 (state beyond the names), P4 last year.
        const auto order = [&](const char *number, int state, qint64 supplier, const QDateTime &date,
                               int method = 0) {
            // The fixed 0 goes to P510A_006, the column whose name is checked for P1. The state
            // goes to P510A_004 and the method to P510A_019.
            db.exec("insert into PUR510A (P510A_001,P510A_002,P510A_003,P510A_004,P510A_006,P510A_007,P510A_008,"
                    "P510A_009,P510A_012,P510A_016,P510A_017,P510A_019) values (?,?,?,?,0,?,1,?,10,10,?,?)",
                    {QLatin1String(number), m_type, date, state, m_currency, m_term, supplier, method});
            // One line for each order, so a count of 1 or 0 shows whether the lines were kept or
            // deleted with the header.
            db.exec("insert into PUR510B (P510B_001,P510B_002,P510B_003,P510B_004,P510B_005) values (?,1,?,?,1)",
                    {QLatin1String(number), m_item, m_unit});
        };
        // Method 4 still has a name while P3's 5 has none, so the two orders sit on either side of
        // the end of that table.
        order("P1", 0, m_maker, today, 4);
        order("P2", 1, m_trader, today);
        order("P3", 6, m_maker, today, 5);
        order("P4", 0, m_maker, today.addYears(-1));
        // An approved requisition to order from.
        db.exec("insert into PUR500A (P500A_001,P500A_002,P500A_003,P500A_004) values ('R1',?,?,1)", {m_type, today});
        db.exec("insert into PUR500B (P500B_001,P500B_002,P500B_003,P500B_004,P500B_005) values ('R1',1,?,?,4)",
                {m_item, m_unit});
        // The package is looked for in the bin folder beside the test program's own folder. This
        // has to be set before load().
        ck::PackageLoader::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        // The runner is static and captures this fixture, so TearDown must take it away before the
        // fixture is destroyed. An entry is the dialog's name, a space and its FMode; without a
        // mode the entry ends in the space.
        TVeWorkForm::setDialogRunner([this](QDialog &dialog) {
            m_opened << dialog.objectName() + QLatin1Char(' ') + dialog.property("FMode").toString();
            // With no hand set, the dialog counts as cancelled without being shown.
            return m_hand ? m_hand(dialog) : int(QDialog::Rejected);
        });
    }

    // Succeeds on a result above 0; otherwise the loader's detail is printed. As in other helpers,
    // a failed ASSERT here does not stop the calling test.
    void load()
    {
        ck::PackageError error = ck::PackageError::None;
        QString detail;
        ASSERT_GT(ck::PackageLoader::load(QStringLiteral("VePUR.vep"), &error, &detail), 0) << qPrintable(detail);
    }

    // GoogleTest calls this after a skipped SetUp too, so each step has to work when nothing was
    // set or loaded.
    void TearDown() override
    {
        TVeWorkForm::setDialogRunner({});
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
        DbTest::TearDown();
    }

    // Numbers in row order, so comparing the list checks the sorting as well. It reads by row
    // index; the requisition test relies on the current record still being in place afterwards.
    static QStringList listed(TPurW00_01Form &wb)
    {
        QStringList numbers;
        for (int r = 0; r < wb.qryMaster.recordCount(); ++r)
            numbers << wb.qryMaster.value(r, "P510A_001").toString();
        return numbers;
    }
    // Asks the database directly, so a check sees what was stored and not what a form shows.
    QVariant value(const char *sql, const QVariantList &params = {}) { return conn().value(QLatin1String(sql), params); }

    qint64 m_class = 0, m_subclass = 0, m_maker = 0, m_trader = 0, m_type = 0, m_term = 0, m_currency = 0, m_unit = 0,
           m_item = 0;
    std::function<int(QDialog &)> m_hand;
    QStringList m_opened;
};

} // namespace

TEST_P(PurWorkbench, ListsByDateAndSupplierClassWithNamedValues)
{
    ck::ScriptedMessages msgs;
    {
        // This form lives in its own block, so it is gone before the package is loaded. Without
        // the package it lists nothing, and Insert answers with a message instead of a dialog.
        TPurW00_01Form wb;
        EXPECT_EQ(wb.qryMaster.recordCount(), 0);
        wb.ActInsertExecute();
        EXPECT_EQ(msgs.ids(), QStringList({"PURW0001201"}));
    }
    load();
    TPurW00_01Form wb;
    // The form searches on opening, without a click. P4 is missing because the starting date range
    // does not reach back a year.
    EXPECT_EQ(listed(wb), QStringList({"P1", "P2", "P3"}));
    // Requisitions are not worked on here.
    EXPECT_FALSE(wb.action("ActPur500")->isVisible());
    EXPECT_TRUE(wb.action("ActPur510")->isVisible());
    // The class tree: all, then the partner classes; only suppliers directly in the class.
    EXPECT_EQ(wb.cbClass->count(), 3);
    const auto pick = [&](const char *name) {
        wb.cbClass->setCurrentIndex(wb.cbClass->findText(QLatin1String(name)));
        wb.cbClass->activated(wb.cbClass->currentIndex());
    };
    // P2 stays out although its supplier's class lies below Makers.
    pick("Makers");
    EXPECT_EQ(listed(wb), QStringList({"P1", "P3"}));
    pick("Traders");
    EXPECT_EQ(listed(wb), QStringList({"P2"}));
    // Setting the index sends no activated signal, so the list changes only with the search click
    // below. The from date equals P4's own date, which shows that the lower bound is included.
    wb.cbClass->setCurrentIndex(0);
    wb.edtFromDate->setDate(QDate::currentDate().addYears(-1));
    wb.sbSearchClick();
    EXPECT_EQ(listed(wb), QStringList({"P1", "P2", "P3", "P4"}));

    // Names by value at the tables' ends; beyond them nothing.
    struct Case
    {
        // A null text means that the value has no name and the field must be empty.
        const char *number, *field, *text;
    } cases[] = {
        {"P1", "P510A_004_TX", "PURW0001064"}, {"P2", "P510A_004_TX", "PURW0001065"},
        {"P3", "P510A_004_TX", nullptr},       {"P1", "P510A_019_TX", "PURW0001074"},
        {"P3", "P510A_019_TX", nullptr},       {"P1", "P510A_006_TX", "PURW0001075"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.number) + ' ' + c.field);
        ASSERT_TRUE(wb.qryMaster.locate("P510A_001", QLatin1String(c.number)));
        EXPECT_EQ(wb.qryMaster.value(QLatin1String(c.field)).toString(),
                  c.text ? Commfun::GetDBString(QLatin1String(c.text)) : QString());
    }
    // Guards the comparisons above: if the text store returned nothing, empty would equal empty
    // and they would prove little.
    EXPECT_FALSE(Commfun::GetDBString("PURW0001064").isEmpty());
}

TEST_P(PurWorkbench, EditsAndDeletesOnlyNewOrders)
{
    ck::ScriptedMessages msgs;
    load();
    TPurW00_01Form wb;
    for (const bool edit : {true, false}) {
        SCOPED_TRACE(edit ? "edit" : "delete");
        msgs.clear();
        m_opened.clear();
        // Yes is queued so that a question, if one came, would be confirmed. What keeps P2 is then
        // its state and not a missing answer.
        msgs.queueAnswer(ck::kAnswerYes);
        ASSERT_TRUE(wb.qryMaster.locate("P510A_001", "P2"));
        edit ? wb.ActUpdateExecute() : wb.ActDeleteExecute();
        // Only the last message is compared, so others may come before it.
        EXPECT_EQ(msgs.ids().last(), edit ? "UMS10000532" : "UMS10000551");
        EXPECT_TRUE(m_opened.isEmpty());
    }
    EXPECT_EQ(value("select count(*) from PUR510B where P510B_001='P2'").toInt(), 1);
    // Viewing is open in every state, without an action.
    ASSERT_TRUE(wb.qryMaster.locate("P510A_001", "P2"));
    wb.ActOpenExecute();
    EXPECT_EQ(m_opened, QStringList({"Pur510_02Form "}));
    // A new order goes with its lines; No keeps it.
    ASSERT_TRUE(wb.qryMaster.locate("P510A_001", "P1"));
    msgs.queueAnswer(ck::kAnswerNo);
    wb.ActDeleteExecute();
    EXPECT_EQ(value("select count(*) from PUR510A where P510A_001='P1'").toInt(), 1);
    msgs.queueAnswer(ck::kAnswerYes);
    // P1 is still the current record after the No, so the second try needs no new locate.
    wb.ActDeleteExecute();
    EXPECT_EQ(value("select count(*) from PUR510A where P510A_001='P1'").toInt(), 0);
    EXPECT_EQ(value("select count(*) from PUR510B where P510B_001='P1'").toInt(), 0);
    EXPECT_EQ(listed(wb), QStringList({"P2", "P3"}));
}

TEST_P(PurWorkbench, OrdersARequisitionAndGivesItBackOnDelete)
{
    ck::ScriptedMessages msgs;
    load();
    TPurW00_01Form wb;
    // The hand must be set before Insert, because the dialog runs inside that call. The
    // requisition is picked last, when the supplier and currency named in the price row are
    // already chosen.
    m_hand = [&](QDialog &d) {
        choosePurId(d.findChild<QComboBox *>("cbType"), m_type);
        choosePurId(d.findChild<QComboBox *>("cbSupplier"), m_maker);
        choosePurId(d.findChild<QComboBox *>("cbCurr"), m_currency);
        choosePurId(d.findChild<QComboBox *>("cbTerm"), m_term);
        choosePurId(d.findChild<QComboBox *>("cbSource"), QStringLiteral("R1"));
        // The requisition's line, priced for the supplier.
        EXPECT_EQ(d.findChild<QTableWidget *>("grdLines")->rowCount(), 1);
        EXPECT_EQ(d.findChild<QLineEdit *>("edtPayable")->text(), "50.00");
        d.findChild<QPushButton *>("bbtnOk")->click();
        // The dialog's own result is passed on. If OK was refused it is still Rejected, and the
        // workbench sees a cancelled entry.
        return d.result();
    };
    wb.ActInsertExecute();
    EXPECT_EQ(m_opened, QStringList({"Pur510_02Form ADD"}));
    // The order's number is not known beforehand, so it is found through P510A_026, which holds
    // the requisition it came from.
    const QString number = value("select P510A_001 from PUR510A where P510A_026='R1'").toString();
    ASSERT_FALSE(number.isEmpty()) << qPrintable(msgs.ids().join(','));
    EXPECT_EQ(ck::Money::fromValue(value("select P510A_016 from PUR510A where P510A_001=?", {number})),
              ck::Money::whole(50));
    // Ordering moves R1 from state 1 to 3; the delete at the end must bring it back to 1.
    EXPECT_EQ(value("select P500A_004 from PUR500A where P500A_001='R1'").toInt(), 3);
    // Searched again: the new order is listed, current and named as from a requisition.
    EXPECT_TRUE(listed(wb).contains(number));
    EXPECT_EQ(wb.qryMaster.value("P510A_001").toString(), number);
    EXPECT_EQ(wb.qryMaster.value("P510A_006_TX").toString(), Commfun::GetDBString("PURW0001076"));
    // Edit opens the dialog in its edit mode.
    m_hand = {};
    // Without a hand the edit is cancelled, so the order stays as entered for the delete that
    // follows.
    m_opened.clear();
    wb.ActUpdateExecute();
    EXPECT_EQ(m_opened, QStringList({"Pur510_02Form UPD"}));
    // Deleting it returns the requisition to approved, with lines and header gone.
    msgs.clear();
    msgs.queueAnswer(ck::kAnswerYes);
    wb.ActDeleteExecute();
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000008"}));
    EXPECT_EQ(value("select count(*) from PUR510A where P510A_001=?", {number}).toInt(), 0);
    EXPECT_EQ(value("select count(*) from PUR510B where P510B_001=?", {number}).toInt(), 0);
    EXPECT_EQ(value("select P500A_004 from PUR500A where P500A_001='R1'").toInt(), 1);
}

TEST_P(PurWorkbench, CommandsFollowTheUsersRights)
{
    load();
    const int user = ck::test::addUser(conn(), "buyer");
    // The program's id is taken from its SYS500D row, so none is written out here. The flags
    // 1,0,1,0,0 mix granted and withheld rights; a form that ignored them would fail one side of
    // the checks.
    conn().exec("insert into SYS500B (S500B_001,S500B_002,S500B_004,S500B_005,S500B_006,S500B_007,S500B_008) "
                "select ?,S500D_011,1,0,1,0,0 from SYS500D where S500D_001='PUR510'",
                {user});
    // The login comes before the form is built, so its commands are checked as they stand on
    // opening.
    logInAs(user);
    TPurW00_01Form wb;
    EXPECT_TRUE(wb.ActOpen->isEnabled());
    EXPECT_FALSE(wb.ActInsert->isEnabled());
    EXPECT_TRUE(wb.ActUpdate->isEnabled());
    EXPECT_FALSE(wb.ActDelete->isEnabled());
    EXPECT_FALSE(wb.ActPrint->isEnabled());
    EXPECT_FALSE(wb.ActExport->isEnabled());
}

// TEST_P only defines the tests; without an instantiation GoogleTest has no parameters to run them
// with.
VE_INSTANTIATE_DB_TEST(PurWorkbench);
