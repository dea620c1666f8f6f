// The requisition and purchase order lists and the purchase price list and
// dialog, driven as a user drives them, on both engines.
#include "PurFixture.h"

#include "Pur120_01.h"
#include "Pur120_02.h"
#include "Pur500_01.h"
#include "Pur510_01.h"
#include "PurPrices.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/HrWidgets.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Expected wording is fetched by text id, so an assertion holds whatever wording is stored under
// that id and breaks only when a different id is shown.
QString purText(const char *id)
{
    return Commfun::GetDBString(QLatin1String(id), 1);
}

} // namespace

// Shared steps for both document lists: openList builds and searches the form for a document kind,
// listed reads back the numbers it found, and stand picks the row that the next action or value
// check works on. Documents have to be added before openList, because its click on the search
// button is what the expected rows are compared with.
class PurLists : public PurTest
{
protected:
    // The caller owns the form. The date range covers March 2025, so a test document has to be
    // dated inside that month to be listed.
    std::unique_ptr<PurListForm> openList(pur::Doc doc)
    {
        // The two forms are sibling classes, so one branch is cast to PurListForm to give the
        // conditional a common pointer type; the other branch then converts by itself.
        std::unique_ptr<PurListForm> list(doc == pur::Doc::Order ? static_cast<PurListForm *>(new TPur510_01Form)
                                                                 : new TPur500_01Form);
        list->edtFromDate->setDate(QDate(2025, 3, 1));
        list->edtToDate->setDate(QDate(2025, 3, 31));
        list->sbSearch->click();
        return list;
    }
    // Rows are read by index, so the current row stays where it is. The result keeps the data
    // set's order, and the tests compare that order too.
    static QStringList listed(PurListForm &list)
    {
        QStringList out;
        for (int r = 0; r < list.ADOQuery1.recordCount(); ++r)
            out << list.ADOQuery1.value(r, list.spec().tables.key).toString();
        return out;
    }
    // Returns false when the number is not listed. Callers assert on it, since the checks that
    // follow would otherwise run against whatever row happened to be current.
    static bool stand(PurListForm &list, const QString &number)
    {
        return list.ADOQuery1.locate(list.spec().tables.key, number);
    }
};

TEST_P(PurLists, ListsJoinTheirMastersAndNameOnlyKnownValues)
{
    // Each document probes one join or one end of a name list. O1 gets the last method (4) and
    // source 1, while O6 holds state 6, method 5 and source 4, each one past the last name, so its
    // three name columns must come out empty.
    addDocument(pur::Doc::Order, "O1", 0);
    addDocument(pur::Doc::Order, "O6", 6);
    addDocument(pur::Doc::Order, "ONOBUYER", 0);
    addDocument(pur::Doc::Order, "ONOTERM", 0);
    conn().exec("update PUR510A set P510A_019=4,P510A_006=1 where P510A_001='O1'");
    conn().exec("update PUR510A set P510A_019=5,P510A_006=4 where P510A_001='O6'");
    // A missing buyer leaves the order in the list, whereas payment term 999 matches no master row
    // and drops its order. RNODEPT does the same below for a requisition's department.
    conn().exec("update PUR510A set P510A_005=null where P510A_001='ONOBUYER'");
    conn().exec("update PUR510A set P510A_009=999 where P510A_001='ONOTERM'");
    addDocument(pur::Doc::Requisition, "R3", 3);
    addDocument(pur::Doc::Requisition, "RNODEPT", 0);
    conn().exec("update PUR500A set P500A_005=1 where P500A_001='R3'");
    conn().exec("update PUR500A set P500A_008=999 where P500A_001='RNODEPT'");

    // Installed before the lists open, so the final check also covers messages raised while
    // opening and searching.
    ck::ScriptedMessages msgs;
    auto orders = openList(pur::Doc::Order);
    // The buyer is looked up; the payment term is required.
    EXPECT_EQ(listed(*orders), QStringList({"O1", "O6", "ONOBUYER"}));
    ASSERT_TRUE(stand(*orders, "O1"));
    EXPECT_EQ(orders->ADOQuery1.value("FState").toString(), purText("PUR51001035"));
    EXPECT_EQ(orders->ADOQuery1.value("FMethod").toString(), purText("PUR51001045"));
    EXPECT_EQ(orders->ADOQuery1.value("FSource").toString(), purText("PUR51001047"));
    ASSERT_TRUE(stand(*orders, "O6"));
    EXPECT_EQ(orders->ADOQuery1.value("FState").toString(), QString());
    EXPECT_EQ(orders->ADOQuery1.value("FMethod").toString(), QString());
    EXPECT_EQ(orders->ADOQuery1.value("FSource").toString(), QString());
    EXPECT_EQ(orders->windowTitle(), purText("PUR51001001"));

    auto requisitions = openList(pur::Doc::Requisition);
    EXPECT_EQ(listed(*requisitions), QStringList({"R3"}));
    ASSERT_TRUE(stand(*requisitions, "R3"));
    EXPECT_EQ(requisitions->ADOQuery1.value("FState").toString(), purText("PUR50001040"));
    EXPECT_EQ(requisitions->ADOQuery1.value("FSource").toString(), purText("PUR50001047"));
    EXPECT_EQ(requisitions->ADOQuery1.value("H100_002").toString(), "Buying");
    EXPECT_TRUE(msgs.ids().isEmpty());
}

// Drives the state actions through the form. A refusal because of the state shows a message, but a
// refusal for a missing right is silent: no message and an unchanged state.
TEST_P(PurLists, StateActionsFollowTheTableAndTheirRights)
{
    struct Case
    {
        pur::Doc doc;
        int action;            // Action1..Action3
        int state;
        int after;
        // Empty means that no message at all is expected.
        const char *textId;
        // Rows that leave this out get every right. In the rows that set it, the sixth letter
        // governs approving and the second governs the other state actions.
        const char *rights = "YYYYYY";
    };
    // Action2 differs by document: it executes an order but cancels a requisition, and Action3
    // cancels an order. For example, {Order, 3, 3, 2} cancels an order in state 3, which drops
    // back to 2 and reports UMS10000562.
    const Case cases[] = {
        {pur::Doc::Order, 1, 0, 1, "UMS10000558"},
        {pur::Doc::Order, 1, 2, 2, "UMS10000557"},
        {pur::Doc::Order, 2, 0, 2, "UMS10000560"},
        {pur::Doc::Order, 2, 1, 1, "UMS10000559"},
        {pur::Doc::Order, 3, 3, 2, "UMS10000562"},
        {pur::Doc::Order, 3, 1, 1, "UMS10000561"},
        {pur::Doc::Requisition, 1, 0, 1, "UMS10000566"},
        {pur::Doc::Requisition, 1, 3, 3, "UMS10000565"},
        {pur::Doc::Requisition, 2, 0, 2, "UMS10000568"},
        {pur::Doc::Requisition, 2, 1, 1, "UMS10000567"},
        // Approving needs the approve right, the others the update right.
        {pur::Doc::Order, 1, 0, 0, "", "YYYYYN"},
        {pur::Doc::Order, 2, 0, 2, "UMS10000560", "YYYYYN"},
        {pur::Doc::Order, 2, 0, 0, "", "YNYYYY"},
        {pur::Doc::Requisition, 1, 0, 1, "UMS10000566", "YNYYYY"},
        {pur::Doc::Requisition, 2, 0, 0, "", "YNYYYY"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Numbers run D1, D2 and so on because all cases share one database; earlier documents
        // stay listed, so the row must be found by number.
        const QString number = QStringLiteral("D%1").arg(++n);
        SCOPED_TRACE(testing::Message() << number.toStdString() << " Action" << c.action << " from " << c.state
                                        << " rights " << c.rights);
        addDocument(c.doc, number, c.state);
        auto list = openList(c.doc);
        // The letters are set on both sides of loadRights, so the case's rights hold during the
        // call and also after it, whatever the call leaves in FRights.
        list->FRights = QLatin1String(c.rights);
        list->loadRights();
        list->FRights = QLatin1String(c.rights);
        // Created after the list is open, so the ids compared below come from the action alone.
        ck::ScriptedMessages msgs;
        ASSERT_TRUE(stand(*list, number));
        QAction *actions[] = {list->Action1, list->Action2, list->Action3};
        // The action stays visible even in the cases without the right; the refusal happens when
        // it runs.
        ASSERT_TRUE(actions[c.action - 1]->isVisible());
        // Called directly and not through trigger, which does nothing on a disabled action, so the
        // method's own check is what gets tested.
        list->runStateAction(actions[c.action - 1]);
        EXPECT_EQ(msgs.ids(), *c.textId ? QStringList({c.textId}) : QStringList());
        EXPECT_EQ(pur::documentState(conn(), c.doc, number), c.after);
        // The database and the current row must agree, which shows that the list picked up the new
        // state and still stands on the same document.
        EXPECT_EQ(list->currentState(), c.after);
    }
}

TEST_P(PurLists, DeletesTakeLinesAndHeaderOnlyWhenNew)
{
    for (pur::Doc doc : {pur::Doc::Requisition, pur::Doc::Order}) {
        SCOPED_TRACE(pur::tables(doc).header);
        // Two lines per document let the closing count tell the two apart. The same numbers serve
        // both kinds because their headers and lines live in separate tables.
        addDocument(doc, "NEW", 0, 2);
        addDocument(doc, "APPROVED", 1, 2);
        auto list = openList(doc);
        ck::ScriptedMessages msgs;
        ASSERT_TRUE(stand(*list, "APPROVED"));
        list->ActDelete->trigger();
        EXPECT_EQ(msgs.ids(), QStringList({pur::tables(doc).deleteRefused}));
        // The refusal has to come before the confirmation question; a question asked here would be
        // counted as unscripted.
        EXPECT_EQ(msgs.unscriptedQuestions(), 0);
        msgs.clear();
        ASSERT_TRUE(stand(*list, "NEW"));
        // The answer must be queued before the trigger, since the question is asked while the
        // action is still running.
        msgs.queueAnswer(ck::kAnswerYes);
        list->ActDelete->trigger();
        EXPECT_EQ(msgs.ids(), QStringList({"UMS10000008"}));
        EXPECT_EQ(listed(*list), QStringList({"APPROVED"}));
        // Counts the whole lines table: 4 lines were added, and the 2 left are those of APPROVED.
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(pur::tables(doc).lines))), 2);
    }
}

// Adds one item and three CNY prices to the base data: S1 at 10 from January and 12 from March,
// and P2 at 11 from March. The expected prices and counts below build on these three rows.
class PurPricesUi : public PurTest
{
protected:
    void SetUp() override
    {
        PurTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        ck::session().ACurrID = QStringLiteral("CNY");
        m_usd = conn().insert("insert into GLD100 (G100_002,G100_004,G100_005) values ('USD',0,7)", {}, "G100_001");
        const qint64 pcs = conn().insert("insert into INV140 (I140_002,I140_003) values ('PCS','Pieces')", {}, "I140_001");
        m_item = conn().insert("insert into INV150 (I150_002,I150_003,I150_011) values ('A','Bolt',?)", {pcs}, "I150_001");
        price(m_s1, m_cny, QDate(2025, 1, 1), "10");
        price(m_s1, m_cny, QDate(2025, 3, 1), "12");
        price(m_p2, m_cny, QDate(2025, 3, 1), "11");
    }
    // Uses m_item, so the item must exist first. The date is stored as the start of its day, and
    // the supplier id is not checked, which lets a test add a price for a supplier that does not
    // exist.
    void price(qint64 supplier, qint64 currency, const QDate &date, const char *amount)
    {
        conn().exec("insert into PUR120 (P120_001,P120_002,P120_003,P120_004,P120_005) values (?,?,?,?,?)",
                    {supplier, m_item, currency, date.startOfDay(), QString::fromLatin1(amount).toDouble()});
    }
    // Ids handed out by the database in SetUp; 0 until then.
    qint64 m_usd = 0, m_item = 0;
};

// The price in force is the latest one dated on or before the day asked. S1 still costs 10 on 28
// February and 12 from 1 March itself. P2 has nothing in February and S1 nothing in USD, and
// neither falls back to another supplier's or currency's price.
TEST_P(PurPricesUi, PriceInForceIsPerSupplierItemAndCurrency)
{
    EXPECT_EQ(pur::supplierPrice(conn(), m_s1, m_item, m_cny, QDate(2025, 2, 28)), ck::Money::parse(u"10"));
    EXPECT_EQ(pur::supplierPrice(conn(), m_s1, m_item, m_cny, QDate(2025, 3, 1)), ck::Money::parse(u"12"));
    EXPECT_EQ(pur::supplierPrice(conn(), m_p2, m_item, m_cny, QDate(2025, 3, 1)), ck::Money::parse(u"11"));
    EXPECT_FALSE(pur::supplierPrice(conn(), m_p2, m_item, m_cny, QDate(2025, 2, 1)));
    EXPECT_FALSE(pur::supplierPrice(conn(), m_s1, m_item, m_usd, QDate(2025, 3, 1)));
}

TEST_P(PurPricesUi, DialogChecksInOrderOverFourKeys)
{
    const ck::DatedPriceKey s1March{{m_s1, m_item, m_cny}, QDate(2025, 3, 1)};
    struct Case
    {
        // When set, the dialog opens on s1March and the fields are then overwritten with the row's
        // values.
        bool edit;               // edits S1's March price, else a new one
        const char *supplier, *item, *currency;
        QDate date;
        const char *price;
        const char *textId;      // empty: saved
        const char *focus;
    };
    // March is already taken in CNY by both suppliers, and April is free, so a row using April
    // cannot fail as a duplicate.
    const QDate march(2025, 3, 1), april(2025, 4, 1);
    // Each refused row has a single fault, so the message and the focus can be tied to one field.
    // Changing S1's March price to P2 collides with P2's own March row, while keeping S1 must not
    // collide with itself. The saving rows come last because they change the table.
    const Case cases[] = {
        {false, "", "A", "CNY", april, "1", "UMS10000542", "edtCust"},
        {false, "ZZ", "A", "CNY", april, "1", "UMS10000543", "edtCust"},
        {false, "S1", "", "CNY", april, "1", "UMS10000274", "edtItem"},
        {false, "S1", "Q", "CNY", april, "1", "UMS10000267", "edtItem"},
        {false, "S1", "A", "", april, "1", "UMS10000020", "cbCurr"},
        {false, "S1", "A", "CNY", {}, "1", "UMS10000235", "edtDate"},
        {false, "S1", "A", "CNY", april, "", "UMS10000544", "edtPrice"},
        {false, "S1", "A", "CNY", march, "1", "UMS10000414", "edtDate"},
        {true, "P2", "A", "CNY", march, "1", "UMS10000414", "edtDate"},   // only the supplier changed
        {true, "S1", "A", "CNY", march, "13.5", "", ""},                  // only the amount changed
        {false, "P2", "A", "USD", march, "2", "", ""},                    // another currency
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.supplier << "/" << c.item << "/" << c.currency << "/"
                                        << c.date.toString().toStdString() << " " << c.textId);
        ck::ScriptedMessages msgs;
        TPur120_02Form dialog;
        dialog.OpenData(c.edit ? std::optional(s1March) : std::nullopt);
        dialog.show();
        dialog.edtCust->setCode(QString::fromLatin1(c.supplier));
        dialog.edtItem->setCode(QString::fromLatin1(c.item));
        // An unlisted text gives index -1, which leaves the box with no choice; that is how the
        // blank currency is entered.
        dialog.cbCurr->setCurrentIndex(dialog.cbCurr->findText(QString::fromLatin1(c.currency)));
        // The row with {} holds an invalid date, which stands for an emptied date field.
        c.date.isValid() ? dialog.edtDate->setDate(c.date) : dialog.edtDate->clear();
        dialog.edtPrice->setText(QString::fromLatin1(c.price));
        const bool saved = dialog.bbtnOkClick();
        EXPECT_EQ(saved, !*c.textId);
        EXPECT_EQ(msgs.ids(), *c.textId ? QStringList({c.textId}) : QStringList());
        if (*c.focus) {
            // QWidget::focusWidget remembers the focused child even if the window is not active. A
            // composite input may pass focus to an inner editor, so the parent's name is accepted
            // too.
            QWidget *focus = dialog.focusWidget();
            ASSERT_TRUE(focus);
            EXPECT_TRUE(focus->objectName() == c.focus || focus->parentWidget()->objectName() == c.focus);
        }
    }
    // The edit replaced 12 by 13.5 in place, and only the USD row was added: 3 prices from SetUp
    // plus 1 make 4.
    EXPECT_EQ(pur::supplierPrice(conn(), m_s1, m_item, m_cny, march), ck::Money::parse(u"13.5"));
    EXPECT_EQ(pur::supplierPrice(conn(), m_p2, m_item, m_usd, march), ck::Money::parse(u"2"));
    EXPECT_EQ(count("select count(*) from PUR120"), 4);
}

TEST_P(PurPricesUi, ListShowsEveryPriceAndOpensItForChange)
{
    // With this row the list must show 4 prices, so a missing supplier may not drop a price from
    // it.
    price(987654, m_cny, QDate(2025, 5, 1), "9");   // its supplier is gone
    ck::ScriptedMessages msgs;
    TPur120_01Form list;
    EXPECT_EQ(list.ADOQuery1.recordCount(), 4);
    // P2 has just one price, so its id alone identifies the row.
    ASSERT_TRUE(list.ADOQuery1.locate("P120_001", m_p2));
    EXPECT_EQ(list.ADOQuery1.value("O150_003").toString(), "Partner");
    EXPECT_EQ(list.ADOQuery1.value("I140_003").toString(), "Pieces");
    // Brings the grid to the row located in the data set before the action opens a price.
    list.dxDBGrid1->syncToDataSet();
    QString shown;
    // The handler stands in for the user while the dialog is open. The cast is unchecked, so
    // ActBrowse must open a TPur120_02Form here. Returning Rejected leaves without saving, after
    // the fields have been copied to shown.
    ck::ScriptedModals modals([&](QDialog &d) {
        auto &dialog = static_cast<TPur120_02Form &>(d);
        shown = dialog.edtCust->code() + "/" + dialog.edtItem->code() + "/" + dialog.edtPrice->text();
        return int(QDialog::Rejected);
    });
    list.ActBrowse->trigger();
    EXPECT_EQ(shown, "P2/A/11");
}

// GoogleTest runs the TEST_P cases of a suite only once it is instantiated, so a new fixture class
// needs its own line here.
VE_INSTANTIATE_DB_TEST(PurLists);
VE_INSTANTIATE_DB_TEST(PurPricesUi);
