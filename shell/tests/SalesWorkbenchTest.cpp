// The sales workbenches with the real sales package, loaded as the main
// program loads it: the browse by date and customer class, edit and delete
// refused outside state 0, deletes through the package (an order's returns
// its quotation), a quotation entered through the entry dialog, and the
// browse commands by the user's rights.
#include "shell/OrdW00_01.h"
#include "shell/OrdW01_01.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/PackageLoader.h"
#include "corekit/core/Session.h"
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

// Picks by stored id and, unlike choosePurId, sends no activated signal. The dialog hears of the
// choice through currentIndexChanged, which Qt emits only when the index really changes.
void chooseId(QComboBox *box, const QVariant &id)
{
    ASSERT_NE(box, nullptr);
    const int at = box->findData(id);
    ASSERT_GE(at, 0) << qPrintable(box->objectName());
    box->setCurrentIndex(at);
}

// Holds quotations and orders side by side, so a test can delete an order and look at its
// quotation. Both workbenches derive from TOrdWorkForm, so one dialog runner and one listed()
// serve them both.
class SalesWorkbench : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The test body does not run after a skip, but the rest of this method would, so it has to
        // return by itself.
        if (IsSkipped())
            return;
        ck::test::createStandardAccountSet(conn());
        ck::Connection &db = conn();
        m_class = db.insert("insert into ORD110 (O110_002,O110_003) values ('Retail',0)", {}, "O110_001");
        // Shops lies below Retail. Corner belongs to Shops and Acme to Retail itself, which lets
        // the class filter show that it does not descend.
        m_subclass = db.insert("insert into ORD110 (O110_002,O110_003) values ('Shops',?)", {m_class}, "O110_001");
        m_retail = db.insert("insert into ORD150 (O150_002,O150_003,O150_010) values ('C1','Acme',?)", {m_class},
                             "O150_001");
        m_shop = db.insert("insert into ORD150 (O150_002,O150_003,O150_010) values ('C2','Corner',?)", {m_subclass},
                           "O150_001");
        m_type = db.insert("insert into ORD100 (O100_002) values ('Retail')", {}, "O100_001");
        m_term = db.insert("insert into GLD110 (G110_002) values ('30 days')", {}, "G110_001");
        // No marked currency reads as 0, and only then is one added. Otherwise prices and
        // documents use the one the account set brought along.
        m_currency = db.value("select G100_001 from GLD100 where G100_004<>0").toLongLong();
        if (m_currency == 0)
            m_currency = db.insert("insert into GLD100 (G100_002,G100_004,G100_005) values ('CNY',1,1)", {}, "G100_001");
        m_unit = db.insert("insert into INV140 (I140_002) values ('PCS')", {}, "I140_001");
        m_item = db.insert("insert into INV150 (I150_002,I150_003,I150_011) values ('P-1','Printer',?)", {m_unit},
                           "I150_001");
        const QDateTime today = QDate::currentDate().startOfDay();
        // The price of 100, dated before today, is what the entry dialog has to find: 2 pieces
        // make 200.00.
        db.exec("insert into ORD130 (O130_001,O130_002,O130_003,O130_004) values (?,?,?,100)",
                {m_item, m_currency, today.addDays(-40)});
        // Quotations Q1 (new, retail), Q2 (confirmed, shop), Q3 (done, its order O1), Q4 last year.
        const auto doc = [&](const char *table, const char *number, int state, qint64 customer, const QDateTime &date,
                             int source = 0, const char *sourceNo = "") {
            // Builds the column prefix from the table name: "ORD500A" gives "500" and so "O500".
            // The header columns then start with O500A and the line columns with O500B.
            const QString p = QStringLiteral("O") + QString::fromLatin1(table).mid(3, 3);
            // Quotation and order headers share these column numbers, so one statement fills
            // either table. The source kind goes to _010 and the source number to _011; both stay
            // at their defaults for a document entered directly.
            db.exec(QStringLiteral("insert into %1 (%2_001,%2_002,%2_003,%2_004,%2_007,%2_008,%2_009,%2_010,%2_011,"
                                   "%2_012,%2_016,%2_017,%2_019) values (?,?,?,?,?,1,?,?,?,10,10,?,0)")
                        .arg(QLatin1String(table), p + QLatin1Char('A')),
                    {QLatin1String(number), m_type, date, state, m_currency, m_term, source, QLatin1String(sourceNo),
                     customer});
            // Cuts "ORD500A" to "ORD500" and adds B for the line table. The single line lets a
            // later count show that lines go with their header.
            db.exec(QStringLiteral("insert into %1B (%2B_001,%2B_002,%2B_003,%2B_005) values (?,1,?,1)")
                        .arg(QLatin1String(table).left(6), p),
                    {QLatin1String(number), m_item});
        };
        // States 0, 1 and 3 on the same day: one document that may be changed and two that may
        // not. Q4 differs in its date alone from a new quotation like Q1.
        doc("ORD500A", "Q1", 0, m_retail, today);
        doc("ORD500A", "Q2", 1, m_shop, today);
        doc("ORD500A", "Q3", 3, m_retail, today);
        doc("ORD500A", "Q4", 0, m_retail, today.addYears(-1));
        // Source 1 with number Q3 ties this order to the quotation. Deleting O1 must therefore
        // also write to Q3, while O2 has no source.
        doc("ORD510A", "O1", 0, m_retail, today, 1, "Q3");
        doc("ORD510A", "O2", 1, m_shop, today);
        ck::PackageLoader::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        // Set on the base form, so it catches the dialogs of both workbenches. It refers to this
        // fixture and must not outlive it.
        TOrdWorkForm::setDialogRunner([this](QDialog &dialog) {
            m_opened << dialog.objectName() + QLatin1Char(' ')
                    + dialog.property("FMode").toString();
            // A test that sets no hand sees the dialog noted and then cancelled, so nothing is
            // saved.
            return m_hand ? m_hand(dialog) : int(QDialog::Rejected);
        });
    }

    // Kept out of SetUp because one test first needs a workbench without the package. The ASSERT
    // ends this helper only, not the test that called it.
    void load()
    {
        ck::PackageError error = ck::PackageError::None;
        QString detail;
        ASSERT_GT(ck::PackageLoader::load(QStringLiteral("VeOrd.vep"), &error, &detail), 0) << qPrintable(detail);
    }

    // Undoes SetUp step by step and leaves the database to the base class at the end, after the
    // packages are unloaded. It also runs when SetUp was skipped.
    void TearDown() override
    {
        TOrdWorkForm::setDialogRunner({});
        ck::PackageLoader::unloadAll();
        ck::PackageLoader::setProgramFolder(QString());
        DbTest::TearDown();
    }

    // column(1) names the number column of the workbench at hand, O500A_001 or O510A_001, so the
    // same loop reads either list. Rows keep their order, so the comparisons cover sorting too.
    QStringList listed(TOrdWorkForm &wb)
    {
        QStringList numbers;
        for (int r = 0; r < wb.qryMaster.recordCount(); ++r)
            numbers << wb.qryMaster.value(r, wb.column(1)).toString();
        return numbers;
    }
    QVariant value(const char *sql, const QVariantList &params = {}) { return conn().value(QLatin1String(sql), params); }

    qint64 m_class = 0, m_subclass = 0, m_retail = 0, m_shop = 0, m_type = 0, m_term = 0, m_currency = 0, m_unit = 0,
           m_item = 0;
    // Plays the user in an opened dialog and returns its result code.
    std::function<int(QDialog &)> m_hand;
    // Grows with each dialog, so a test clears it before checking a further step.
    QStringList m_opened;
};

} // namespace

TEST_P(SalesWorkbench, ListsByMonthAndClassAndSaysWhenThePackageIsMissing)
{
    ck::ScriptedMessages msgs;
    {
        // Opened before load() and destroyed with the block. The one message shows that Insert
        // stops at the missing package.
        TOrdW00_01Form wb;
        EXPECT_EQ(wb.qryMaster.recordCount(), 0);
        wb.ActInsertExecute();
        EXPECT_EQ(msgs.ids(), QStringList({"ORDW0001201"}));
    }
    load();
    TOrdW00_01Form quotations;
    // Filled on opening. Q4 lies outside the starting date range and comes in only when the date
    // is moved back below.
    EXPECT_EQ(listed(quotations), QStringList({"Q1", "Q2", "Q3"}));
    // The class tree: all, then the customer classes.
    EXPECT_EQ(quotations.cbClass->count(), 3);
    // Only the customers directly in the class.
    const auto pick = [&](const char *name) {
        // findText needs the exact name. The activated signal is sent by hand, since a change from
        // code does not emit it.
        quotations.cbClass->setCurrentIndex(quotations.cbClass->findText(QLatin1String(name)));
        quotations.cbClass->activated(quotations.cbClass->currentIndex());
    };
    // Q2 belongs to Corner in the class below, so it must not appear here.
    pick("Retail");
    EXPECT_EQ(listed(quotations), QStringList({"Q1", "Q3"}));
    pick("Shops");
    EXPECT_EQ(listed(quotations), QStringList({"Q2"}));
    // Names by value; the order's source names its quotation.
    ASSERT_TRUE(quotations.qryMaster.locate(quotations.column(1), "Q2"));
    EXPECT_FALSE(quotations.qryMaster.value("O500A_004_TX").toString().isEmpty());
    TOrdW01_01Form orders;
    // The quotations are still narrowed to Shops, yet both orders are listed: each workbench keeps
    // its own filter.
    EXPECT_EQ(listed(orders), QStringList({"O1", "O2"}));
    ASSERT_TRUE(orders.qryMaster.locate(orders.column(1), "O1"));
    // O1 was stored with source 1 in O510A_010, and the _TX field shows the name of that value.
    EXPECT_EQ(orders.qryMaster.value("O510A_010_TX").toString(), Commfun::GetDBString("ORDW0101076"));
    // A wider range must not bring in anything new, since no older orders were stored.
    orders.edtFromDate->setDate(QDate::currentDate().addYears(-1).addDays(-1));
    orders.sbSearchClick();
    EXPECT_EQ(listed(orders), QStringList({"O1", "O2"}));
    quotations.cbClass->setCurrentIndex(0);
    // Q4 carries exactly this date, so its return shows that the from date itself belongs to the
    // range. The class set back to the first entry takes effect with the click.
    quotations.edtFromDate->setDate(QDate::currentDate().addYears(-1));
    quotations.sbSearchClick();
    EXPECT_EQ(listed(quotations), QStringList({"Q1", "Q2", "Q3", "Q4"}));
}

TEST_P(SalesWorkbench, EditsAndDeletesOnlyNewDocumentsThroughThePackage)
{
    ck::ScriptedMessages msgs;
    load();
    TOrdW00_01Form quotations;
    TOrdW01_01Form orders;
    // Each refusal has its own message: edit and delete differ, and so do quotations and orders.
    // Q2 and Q3 cover two different states with the same answer.
    struct Case
    {
        TOrdWorkForm *wb;
        const char *number;
        bool edit;
        const char *message;
    } cases[] = {
        {&quotations, "Q2", true, "UMS10000530"},
        {&quotations, "Q2", false, "UMS10000531"},
        {&quotations, "Q3", false, "UMS10000531"},
        {&orders, "O2", true, "UMS10000532"},
        {&orders, "O2", false, "UMS10000533"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.number) + (c.edit ? " edit" : " delete"));
        msgs.clear();
        m_opened.clear();
        // Should a question come, it gets a Yes, so the refusal must come from the document's
        // state.
        msgs.queueAnswer(ck::kAnswerYes);
        ASSERT_TRUE(c.wb->qryMaster.locate(c.wb->column(1), QLatin1String(c.number)));
        c.edit ? c.wb->ActUpdateExecute() : c.wb->ActDeleteExecute();
        EXPECT_EQ(msgs.ids().last(), QLatin1String(c.message));
        // An edit has to be refused before its dialog opens, not when it is saved.
        EXPECT_TRUE(m_opened.isEmpty());
    }
    // Viewing is open in every state, without an action.
    ASSERT_TRUE(quotations.qryMaster.locate("O500A_001", "Q2"));
    quotations.ActOpenExecute();
    EXPECT_EQ(m_opened, QStringList({"Ord500_02Form "}));

    // Deleting the order made from Q3 gives Q3 back as quoted, with lines and header gone.
    ASSERT_TRUE(orders.qryMaster.locate("O510A_001", "O1"));
    // Clears the refusals of the loop so that the whole list of messages can be compared below.
    msgs.clear();
    msgs.queueAnswer(ck::kAnswerYes);
    orders.ActDeleteExecute();
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000008"}));
    EXPECT_EQ(value("select count(*) from ORD510A where O510A_001='O1'").toInt(), 0);
    EXPECT_EQ(value("select count(*) from ORD510B where O510B_001='O1'").toInt(), 0);
    // Q3 was stored in state 3 and goes to 2, not back to 0, so it still cannot be edited as a new
    // one.
    EXPECT_EQ(value("select O500A_004 from ORD500A where O500A_001='Q3'").toInt(), 2);
    // The list was read anew by the delete itself; no search is clicked here.
    EXPECT_EQ(listed(orders), QStringList({"O2"}));
    // A new quotation goes with its lines; No keeps it.
    ASSERT_TRUE(quotations.qryMaster.locate("O500A_001", "Q1"));
    msgs.queueAnswer(ck::kAnswerNo);
    quotations.ActDeleteExecute();
    EXPECT_EQ(value("select count(*) from ORD500A where O500A_001='Q1'").toInt(), 1);
    msgs.queueAnswer(ck::kAnswerYes);
    quotations.ActDeleteExecute();
    EXPECT_EQ(value("select count(*) from ORD500A where O500A_001='Q1'").toInt(), 0);
    EXPECT_EQ(value("select count(*) from ORD500B where O500B_001='Q1'").toInt(), 0);
    // Asked again to show that deleting Q1 left the other quotation alone.
    EXPECT_EQ(value("select O500A_004 from ORD500A where O500A_001='Q3'").toInt(), 2);
}

TEST_P(SalesWorkbench, EntersAQuotationThroughTheEntryDialog)
{
    ck::ScriptedMessages msgs;
    load();
    TOrdW00_01Form wb;
    m_hand = [&](QDialog &d) {
        chooseId(d.findChild<QComboBox *>("cbType"), m_type);
        chooseId(d.findChild<QComboBox *>("cbCustomer"), m_retail);
        chooseId(d.findChild<QComboBox *>("cbTerm"), m_term);
        // The new line becomes row 0. Its first cell holds a combo box as a widget, so the item is
        // picked there by id and not typed as text.
        d.findChild<QPushButton *>("btnAddLine")->click();
        auto *lines = d.findChild<QTableWidget *>("grdLines");
        chooseId(qobject_cast<QComboBox *>(lines->cellWidget(0, 0)), m_item);
        // Changing the cell's text has to recalculate the row: 2 times the stored price of 100
        // gives 200.00 in column 10. This is checked before OK, so a wrong amount shows up apart
        // from a wrong save.
        lines->item(0, 2)->setText("2");
        EXPECT_EQ(lines->item(0, 10)->text(), "200.00");
        d.findChild<QPushButton *>("bbtnOk")->click();
        // Hands back what OK left in the dialog, so a refused entry reaches the workbench as
        // cancelled.
        return d.result();
    };
    wb.ActInsertExecute();
    EXPECT_EQ(m_opened, QStringList({"Ord500_02Form ADD"}));
    // The package gives the number, so the new quotation is found as the one that was not seeded.
    // If none was saved, the next check ends the test and prints the messages shown.
    const QString number = value("select O500A_001 from ORD500A where O500A_001 not in ('Q1','Q2','Q3','Q4')").toString();
    ASSERT_FALSE(number.isEmpty()) << qPrintable(msgs.ids().join(','));
    // Compared as Money, so the form in which a database returns the amount does not matter.
    EXPECT_EQ(ck::Money::fromValue(value("select O500A_016 from ORD500A where O500A_001=?", {number})),
              ck::Money::whole(200));
    // Searched again: the new quotation is listed and current.
    EXPECT_TRUE(listed(wb).contains(number));
    EXPECT_EQ(wb.qryMaster.value("O500A_001").toString(), number);
    // Edit opens the dialog in its edit mode.
    m_hand = {};
    m_opened.clear();
    ASSERT_TRUE(wb.qryMaster.locate("O500A_001", number));
    wb.ActUpdateExecute();
    EXPECT_EQ(m_opened, QStringList({"Ord500_02Form UPD"}));
}

TEST_P(SalesWorkbench, CommandsFollowTheUsersRights)
{
    load();
    const int user = ck::test::addUser(conn(), "clerk");
    // Rights are given for ORD510 alone, through the id in its SYS500D row. Open and edit come out
    // granted and the other commands withheld.
    conn().exec("insert into SYS500B (S500B_001,S500B_002,S500B_004,S500B_005,S500B_006,S500B_007,S500B_008) "
                "select ?,S500D_011,1,0,1,0,0 from SYS500D where S500D_001='ORD510'",
                {user});
    // Log in first, then build the forms, so that they open with the clerk's rights.
    logInAs(user);
    TOrdW01_01Form orders;
    EXPECT_TRUE(orders.ActOpen->isEnabled());
    EXPECT_FALSE(orders.ActInsert->isEnabled());
    EXPECT_TRUE(orders.ActUpdate->isEnabled());
    EXPECT_FALSE(orders.ActDelete->isEnabled());
    EXPECT_FALSE(orders.ActPrint->isEnabled());
    EXPECT_FALSE(orders.ActExport->isEnabled());
    // The quotation program is not granted at all.
    TOrdW00_01Form quotations;
    // With no rights row for this program, even Open must be off: a missing row counts as no
    // right.
    for (QAction *a : {quotations.ActOpen, quotations.ActInsert, quotations.ActUpdate, quotations.ActDelete})
        EXPECT_FALSE(a->isEnabled());
}

// Needed for the TEST_P bodies above to run at all, as they have no parameters of their own.
VE_INSTANTIATE_DB_TEST(SalesWorkbench);
