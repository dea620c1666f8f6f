// The quotation and order lists and the price list and dialog, driven as a
// user drives them, on both engines.
#include "OrdFixture.h"

#include "Ord130_01.h"
#include "Ord130_02.h"
#include "Ord500_01.h"
#include "Ord510_01.h"
#include "OrdRules.h"
#include "Ordcomm.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/core/Services.h"
#include "corekit/core/Session.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/PurchaseFromOrder.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

namespace {

// Stands in for the entry dialogs: records what the list asked and, when
// told to, saves a quotation as the real dialog would.
class OrdTestEntry : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString FKey MEMBER FKey)

public:
    explicit OrdTestEntry(QWidget *parent) : QDialog(parent) {}
    // Invokable, so that the methods can be called by name through the meta-object by code that
    // knows the dialog only as a QDialog. A new document is recorded as "open:" with nothing after
    // it, followed by "insert".
    Q_INVOKABLE void OpenData(const QString &number) { calls << QStringLiteral("open:") + number; }
    Q_INVOKABLE void ActInsertExecute() { calls << QStringLiteral("insert"); }
    Q_INVOKABLE void ActUpdateExecute() { calls << QStringLiteral("update"); }
    // Exposed as a property so that it can be set and read without knowing the class. The insert
    // test puts the saved number here before it accepts the dialog.
    QString FKey;
    // Static because the registered factory makes the dialog and it may be gone by the time a test
    // looks. SetUp clears the list, so calls do not carry over from one test to the next.
    static inline QStringList calls;
};

class ListPurchasing : public ck::PurchaseFromOrder
{
public:
    // Returning without an exception is what lets the order go on to state 1; the number is kept
    // so that a test can count the requests.
    QString createPurchase(ck::Connection &, const QString &orderNo, const QString &) override
    {
        sent << orderNo;
        return QString();
    }
    QStringList sent;
};

// Expected captions are fetched by id, so the tests do not depend on their wording.
QString ordText(const char *id)
{
    return Commfun::GetDBString(QLatin1String(id), 1);
}

} // namespace

class OrdLists : public OrdTest
{
protected:
    void SetUp() override
    {
        OrdTest::SetUp();
        if (IsSkipped())
            return;
        // Set before a test opens a form: the price dialog is expected to start a new price in
        // CNY.
        ck::session().ACurrID = QStringLiteral("CNY");
        // The registry is shared by the whole process, so the token is kept for TearDown to take
        // this entry out again.
        m_token = ck::FormRegistry::instance().add(QStringLiteral("TOrdTestEntry"),
                                                   [](QWidget *parent) -> QWidget * { return new OrdTestEntry(parent); });
        OrdTestEntry::calls.clear();
    }
    void TearDown() override
    {
        ck::FormRegistry::instance().remove(m_token);
        OrdTest::TearDown();
    }
    // Searches March 2025 (where the fixture's documents are dated).
    static void searchMarch(TDocStateListForm &list)
    {
        list.edtFromDate->setDate(QDate(2025, 3, 1));
        list.edtToDate->setDate(QDate(2025, 3, 31));
        list.sbSearch->click();
    }
    // Reads the rows from top to bottom, so comparing the result checks the sort order as well as
    // the content.
    static QStringList numbers(TDocStateListForm &list, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < list.ADOQuery1.recordCount(); ++r)
            out << list.ADOQuery1.value(r, field).toString();
        return out;
    }
    // Makes the document the current row and returns false when it is not listed. The list's
    // actions work on the current row, so the tests check this result before they trigger one. The
    // key column comes from the list's own spec, which lets one helper serve quotations and
    // orders.
    static bool stand(TDocStateListForm &list, const QString &number)
    {
        return list.ADOQuery1.locate(list.spec().tables.key, number);
    }
    // Still 0 when SetUp was skipped; GoogleTest runs TearDown even then, so remove() is called
    // with this 0.
    quint64 m_token = 0;
};

TEST_P(OrdLists, SearchTakesWholeDaysRefusesBadRangesAndNamesOnlyKnownValues)
{
    const QString first = addDocument(ord::Doc::Quotation);
    const QString last = addDocument(ord::Doc::Quotation, 5);
    const QString april = addDocument(ord::Doc::Quotation, 7);
    // These two updates test both sides of the upper limit. A search up to 31 March has to include
    // 17:30 on that day and leave out midnight of 1 April, so comparing with the bare end date
    // would lose the first.
    conn().exec("update ORD500A set O500A_003=? where O500A_001=?", {QDateTime(QDate(2025, 3, 31), QTime(17, 30)), last});
    conn().exec("update ORD500A set O500A_003=? where O500A_001=?", {QDate(2025, 4, 1).startOfDay(), april});
    conn().exec("update ORD500A set O500A_019=9 where O500A_001=?", {first});

    ck::ScriptedMessages msgs;
    TOrd500_01Form list;
    list.show();
    searchMarch(list);
    EXPECT_EQ(numbers(list, "O500A_001"), QStringList({first, last}));
    // The footer is the caption followed by the number of rows listed.
    EXPECT_EQ(list.dxDBGrid1->footerText("O500A_001"), ordText("COM00004002") + "2");
    // State 0 is named; quotation state 5 has no name here, nor does method 9.
    ASSERT_TRUE(stand(list, first));
    EXPECT_EQ(list.ADOQuery1.value("FState").toString(), ordText("ORD50001034"));
    EXPECT_EQ(list.ADOQuery1.value("FMethod").toString(), QString());
    EXPECT_EQ(list.ADOQuery1.value("FSource").toString(), ordText("ORD50001044"));
    ASSERT_TRUE(stand(list, last));
    EXPECT_EQ(list.ADOQuery1.value("FState").toString(), QString());
    EXPECT_EQ(list.ADOQuery1.value("FMethod").toString(), ordText("ORD50001040"));

    // The same day twice lists that day; the list stays on its row.
    list.edtFromDate->setDate(QDate(2025, 3, 31));
    // The To box still holds 31 March from searchMarch, so this is a range of one day, and the
    // document of 17:30 is inside it.
    list.sbSearch->click();
    EXPECT_EQ(numbers(list, "O500A_001"), QStringList({last}));

    struct Case
    {
        QDate from, to;
        const char *textId;
        const char *focus;
    };
    // Two cases leave one box empty and the third starts a day after it ends. They run on the same
    // form, so each also starts from what the refused case before it left behind.
    const Case cases[] = {{{}, QDate(2025, 3, 31), "UMS10000319", "edtFromDate"},
                          {QDate(2025, 3, 1), {}, "UMS10000319", "edtToDate"},
                          {QDate(2025, 3, 2), QDate(2025, 3, 1), "UMS10000320", "edtToDate"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textId);
        msgs.clear();
        // A default-constructed QDate is invalid and stands here for an empty box, so the box is
        // cleared instead of set.
        c.from.isValid() ? list.edtFromDate->setDate(c.from) : list.edtFromDate->clear();
        c.to.isValid() ? list.edtToDate->setDate(c.to) : list.edtToDate->clear();
        list.sbSearch->click();
        EXPECT_EQ(msgs.ids(), QStringList({c.textId}));
        QWidget *focus = list.focusWidget();
        ASSERT_TRUE(focus);
        // The focus may sit on an editor inside the date box, so the parent's name is accepted
        // too.
        EXPECT_TRUE(focus->objectName() == c.focus || focus->parentWidget()->objectName() == c.focus);
        // A refused search keeps the earlier result, here the one row found for 31 March.
        EXPECT_EQ(numbers(list, "O500A_001"), QStringList({last}));
    }

    // Report variables: the range and the columns' captions.
    QVariant v;
    // ADate answers with a caption, while AToDate answers with the current content of the To box.
    // That is 1 March by now, set by the last case, so the test compares with the box and not with
    // a fixed date.
    list.ReportGetValue("ADate", v);
    EXPECT_EQ(v.toString(), ordText("ORD50001002"));
    list.ReportGetValue("AToDate", v);
    EXPECT_EQ(v.toString(), list.edtToDate->text());
    list.ReportGetValue("O500A_016", v);
    EXPECT_EQ(v.toString(), ordText("ORD50001020"));
}

TEST_P(OrdLists, StateActionsFromTheListFollowTheTable)
{
    ListPurchasing purchasing;
    struct Case
    {
        ord::Doc doc;
        int action;          // Action1..Action4
        int state;
        int after;
        const char *textId;
        // False leaves the service unregistered for that row. The order then stays in state 0 and
        // the answer is ORDR0001013.
        bool purchasing = true;
    };
    // Where after equals state, the action has to be refused. For example, Action4 takes a
    // quotation from 2 to 4 with UMS10000540, but leaves one in state 0 where it is with
    // UMS10000569. The same action number means something else on an order: Action2 takes an order
    // from 1 back to 0.
    const Case cases[] = {
        {ord::Doc::Quotation, 1, 0, 1, "UMS10000539"},
        {ord::Doc::Quotation, 1, 1, 1, "UMS10000535"},
        {ord::Doc::Quotation, 2, 1, 2, "UMS10000538"},
        {ord::Doc::Quotation, 2, 2, 2, "UMS10000534"},
        {ord::Doc::Quotation, 3, 2, 3, "UMS10000541"},
        {ord::Doc::Quotation, 3, 4, 4, "UMS10000536"},
        {ord::Doc::Quotation, 4, 2, 4, "UMS10000540"},
        {ord::Doc::Quotation, 4, 0, 0, "UMS10000569"},
        {ord::Doc::Quotation, 4, 3, 3, "UMS10000569"},
        {ord::Doc::Order, 1, 0, 1, "UMS10000546"},
        {ord::Doc::Order, 1, 0, 0, "ORDR0001013", false},
        {ord::Doc::Order, 1, 1, 1, "UMS10000545"},
        {ord::Doc::Order, 2, 1, 0, "UMS10000548"},
        {ord::Doc::Order, 2, 0, 0, "UMS10000547"},
        {ord::Doc::Order, 3, 2, 3, "UMS10000550"},
        {ord::Doc::Order, 3, 5, 5, "UMS10000549"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.doc == ord::Doc::Order ? "order" : "quotation") << " Action"
                                        << c.action << " from " << c.state);
        // Declared inside the loop so that the registration ends with each case; otherwise the
        // case without purchasing would still find the service of the case before it.
        std::optional<ck::ServiceRegistrar<ck::PurchaseFromOrder>> reg;
        if (c.purchasing)
            reg.emplace(purchasing);
        const QString number = addDocument(c.doc, c.state);
        // The cast gives both branches one pointer type, without which the conditional expression
        // would not compile.
        std::unique_ptr<TDocStateListForm> list(c.doc == ord::Doc::Quotation
                                                    ? static_cast<TDocStateListForm *>(new TOrd500_01Form)
                                                    : new TOrd510_01Form);
        ck::ScriptedMessages msgs;
        // Searching comes after the save, so the list loads the document in its prepared state.
        // Documents of earlier cases are listed too, which is why stand() has to pick the right
        // one.
        searchMarch(*list);
        ASSERT_TRUE(stand(*list, number));
        QAction *actions[] = {list->Action1, list->Action2, list->Action3, list->Action4};
        ASSERT_TRUE(actions[c.action - 1]->isVisible());
        actions[c.action - 1]->trigger();
        EXPECT_EQ(msgs.ids(), QStringList({c.textId}));
        EXPECT_EQ(ord::documentState(conn(), c.doc, number), c.after);
        // The list shows the stored state, still on the document.
        EXPECT_EQ(list->currentNumber(), number);
        EXPECT_EQ(list->currentState(), c.after);
    }
    // Of the three order cases with Action1, one has no service and one is already in state 1, so
    // just one request gets through.
    EXPECT_EQ(purchasing.sent.size(), 1);
    // Done made exactly one order, from its quotation.
    EXPECT_EQ(count("select count(*) from ORD510A where O510A_010=1"), 1);
}

TEST_P(OrdLists, StateActionsSayWhenAnotherUserMovedItAndNeedTheUpdateRight)
{
    const QString number = addDocument(ord::Doc::Quotation);
    TOrd500_01Form list;
    ck::ScriptedMessages msgs;
    // An empty list.
    list.edtFromDate->setDate(QDate(2024, 1, 1));
    // The fixture's documents are dated 2025, so this search finds nothing and the action has no
    // row to work on.
    list.edtToDate->setDate(QDate(2024, 1, 1));
    list.sbSearch->click();
    list.Action1->trigger();
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000002"}));

    searchMarch(list);
    ASSERT_TRUE(stand(list, number));
    setState(ord::Doc::Quotation, number, 1);   // another user confirmed it
    msgs.clear();
    // The list still shows state 0, from which confirming is allowed, but the stored state is
    // already 1. The action must go by the stored one, report the change and read the row again,
    // so that the list shows 1 afterwards.
    list.Action1->trigger();
    EXPECT_EQ(msgs.ids(), QStringList({"CKD00001003"}));
    EXPECT_EQ(list.currentState(), 1);
    EXPECT_EQ(list.focusWidget(), static_cast<QWidget *>(list.dxDBGrid1->view()));

    // Without the update right the actions are off and do nothing.
    list.FRights = QStringLiteral("YNYYYY");
    list.loadRights();
    // The N in second place takes the update right away. It is set again after loadRights() so
    // that this value is the one in force when the action runs.
    list.FRights = QStringLiteral("YNYYYY");
    msgs.clear();
    // Called directly because a disabled QAction ignores trigger(), which would leave the
    // handler's own check untested. State 1 would allow this action, so the missing right is what
    // keeps the quotation there.
    list.runStateAction(list.Action2);
    EXPECT_TRUE(msgs.ids().isEmpty());
    EXPECT_EQ(ord::documentState(conn(), ord::Doc::Quotation, number), 1);
}

TEST_P(OrdLists, EntryDialogOpensByClassNameAndTheListLandsOnTheSavedRow)
{
    const QString first = addDocument(ord::Doc::Quotation);
    const QString confirmed = addDocument(ord::Doc::Quotation, 1);
    TOrd500_01Form list;
    list.setEntryClass("TOrdTestEntry");
    searchMarch(list);
    ck::ScriptedMessages msgs;

    // A new quotation saved in the dialog: the list shows it and stands on it.
    QString saved;
    {
        // Plays the user's part while the dialog is open: a document is saved, its number is
        // handed over in FKey and the dialog is accepted. The list has to read FKey to find the
        // new row.
        ck::ScriptedModals modals([&](QDialog &d) {
            saved = addDocument(ord::Doc::Quotation);
            d.setProperty("FKey", saved);
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(stand(list, first));
        list.ActInsert->trigger();
    }
    EXPECT_EQ(OrdTestEntry::calls, QStringList({"open:", "insert"}));
    // The two documents from the start and the new one, so the list has run its search again.
    EXPECT_EQ(list.ADOQuery1.recordCount(), 3);
    EXPECT_EQ(list.currentNumber(), saved);

    // Editing: only in state 0, and the dialog is not opened otherwise.
    OrdTestEntry::calls.clear();
    {
        ck::ScriptedModals modals([](QDialog &) { return int(QDialog::Rejected); });
        ASSERT_TRUE(stand(list, confirmed));
        list.ActUpdate->trigger();
        // The current row is in state 1, and the refusal comes before a dialog is opened, so
        // nothing is recorded.
        EXPECT_EQ(msgs.ids(), QStringList({"UMS10000530"}));
        EXPECT_TRUE(OrdTestEntry::calls.isEmpty());
        ASSERT_TRUE(stand(list, first));
        list.ActUpdate->trigger();
        list.ActBrowse->trigger();
    }
    // Editing calls "update" after opening, while viewing only opens; both pass the number of the
    // current row.
    EXPECT_EQ(OrdTestEntry::calls, QStringList({"open:" + first, "update", "open:" + first}));

    // Without the dialog's package.
    msgs.clear();
    // No form is registered under this name, so the action has to end in a message instead of a
    // dialog.
    list.setEntryClass("TNoSuchForm");
    list.ActInsert->trigger();
    EXPECT_EQ(msgs.ids(), QStringList({"CKC10002001"}));
}

TEST_P(OrdLists, DeleteRefusesBeforeAskingAndReturnsTheQuotationOfAnOrder)
{
    ListPurchasing purchasing;
    const ck::ServiceRegistrar<ck::PurchaseFromOrder> reg(purchasing);
    const QString quotation = addDocument(ord::Doc::Quotation, 2);
    const QString order = Ordcomm::CreateOrder(conn(), quotation, "clerk").number;
    // Gives the new order a date inside the searched month, five days after the other order.
    conn().exec("update ORD510A set O510A_003=? where O510A_001=?", {QDate(2025, 3, 20).startOfDay(), order});
    const QString other = addDocument(ord::Doc::Order);

    TOrd510_01Form list;
    searchMarch(list);
    ck::ScriptedMessages msgs;
    ASSERT_TRUE(stand(list, order));
    list.Action1->trigger();   // to purchasing: no longer deletable
    // Drops the message of the state change, so that ids() below holds only what the delete said.
    msgs.clear();
    list.ActDelete->trigger();
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000533"}));
    // A question without a queued answer would be counted here, so 0 proves that the refusal came
    // before any question.
    EXPECT_EQ(msgs.unscriptedQuestions(), 0);

    list.Action2->trigger();   // unlocked: deletable again
    msgs.clear();
    // Queued beforehand because the question is asked and answered inside trigger().
    msgs.queueAnswer(ck::kAnswerNo);
    list.ActDelete->trigger();
    EXPECT_EQ(count("select count(*) from ORD510A where O510A_001=?", {order}), 1);
    msgs.queueAnswer(ck::kAnswerYes);
    list.ActDelete->trigger();
    // Both deletes asked the same question, and neither answer brought a further message.
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000008", "UMS10000008"}));
    EXPECT_EQ(count("select count(*) from ORD510A where O510A_001=?", {order}), 0);
    EXPECT_EQ(count("select count(*) from ORD510B where O510B_001=?", {order}), 0);
    // The other order keeps its line, so the delete was limited to the one number.
    EXPECT_EQ(count("select count(*) from ORD510B where O510B_001=?", {other}), 1);
    EXPECT_EQ(ord::documentState(conn(), ord::Doc::Quotation, quotation), 2);
    // The list stands on the next document.
    EXPECT_EQ(numbers(list, "O510A_001"), QStringList({other}));
    EXPECT_EQ(list.currentNumber(), other);
}

TEST_P(OrdLists, PriceDialogChecksInOrderKeepsTheEntriesAndWrites)
{
    ck::ScriptedMessages msgs;
    TOrd130_02Form dialog;
    dialog.OpenData(std::nullopt);
    EXPECT_EQ(dialog.FMode, "ADD");
    EXPECT_EQ(dialog.edtItem->code(), QString());
    EXPECT_EQ(dialog.cbCurr->currentText(), "CNY");
    EXPECT_EQ(dialog.edtDate->date(), Commfun::GetServerDate(conn()).date());
    EXPECT_EQ(dialog.edtPrice->text(), "0.00");

    struct Step
    {
        const char *item;
        const char *currency;
        QDate date;
        const char *price;
        const char *textId;   // refusal; empty: saved
        const char *focus;
    };
    // Each step gets past the checks before it and fails at the next, so the messages show the
    // order of the checks. The leading space in " A" is not trimmed, so that item is not found.
    // The last step saves: 1 March is taken in CNY but free in USD, whose price starts on 1
    // February.
    const Step steps[] = {
        {"", "CNY", QDate(2025, 3, 1), "1", "UMS10000274", "edtItem"},
        {" A", "CNY", QDate(2025, 3, 1), "1", "UMS10000267", "edtItem"},
        {"A", "", QDate(2025, 3, 1), "1", "UMS10000020", "cbCurr"},
        {"A", "CNY", {}, "1", "UMS10000235", "edtDate"},
        {"A", "CNY", QDate(2025, 3, 1), "", "UMS10000413", "edtPrice"},
        {"A", "CNY", QDate(2025, 3, 1), "9.5", "UMS10000414", "edtDate"},
        {"A", "USD", QDate(2025, 3, 1), "9.5", "", ""},
    };
    dialog.show();
    // Focus is checked below, and a window has to be active before it can be relied on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (const Step &s : steps) {
        SCOPED_TRACE(s.textId);
        msgs.clear();
        dialog.edtItem->setCode(QString::fromUtf8(s.item));
        // For a text that is not in the list findText gives -1, and setCurrentIndex then clears
        // the selection.
        dialog.cbCurr->setCurrentIndex(dialog.cbCurr->findText(QLatin1String(s.currency)));
        s.date.isValid() ? dialog.edtDate->setDate(s.date) : dialog.edtDate->clear();
        dialog.edtPrice->setText(QLatin1String(s.price));
        const bool saved = dialog.bbtnOkClick();
        EXPECT_EQ(saved, *s.textId == 0);
        if (saved)
            break;
        EXPECT_EQ(msgs.ids(), QStringList({s.textId}));
        QWidget *focus = dialog.focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_TRUE(focus->objectName() == s.focus || focus->parentWidget()->objectName() == s.focus)
            << focus->objectName().toStdString();
        // A refusal leaves the typed price exactly as it was, without reformatting.
        EXPECT_EQ(dialog.edtPrice->text(), QLatin1String(s.price));
    }
    // The new USD price of 1 March now comes before the 2 of 1 February.
    EXPECT_EQ(ord::listPrice(conn(), m_a, m_usd, QDate(2025, 3, 1)), money("9.5"));

    // An existing price: unchanged it saves; moved onto a taken date it is refused.
    TOrd130_02Form edit;
    edit.OpenData(ck::DatedPriceKey{{m_a, m_cny}, QDate(2025, 3, 1)});
    EXPECT_EQ(edit.FMode, "UPD");
    EXPECT_EQ(edit.edtItem->code(), "A");
    EXPECT_EQ(edit.edtUnit->text(), QString());   // the unit PCS has no name
    EXPECT_EQ(edit.edtPrice->text(), "12");
    msgs.clear();
    EXPECT_TRUE(edit.bbtnOkClick());
    TOrd130_02Form move;
    move.OpenData(ck::DatedPriceKey{{m_a, m_cny}, QDate(2025, 3, 1)});
    // This day already has the CNY price 15, so the move would give two prices for one key.
    move.edtDate->setDate(QDate(2025, 6, 1));
    EXPECT_FALSE(move.bbtnOkClick());
    // The messages were cleared before the unchanged save, so this single id also shows that the
    // save said nothing.
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000414"}));
}

TEST_P(OrdLists, PriceListOpensTheDialogDeletesAndAnswersItsReportVariables)
{
    ck::ScriptedMessages msgs;
    TOrd130_01Form list;
    // Three prices in CNY and one in USD.
    EXPECT_EQ(list.ADOQuery1.recordCount(), 4);
    QVariant v;
    list.ReportGetValue("O130_004", v);
    EXPECT_EQ(v.toString(), ordText("ORD13001009"));
    list.ReportGetValue("O130_005", v);
    EXPECT_EQ(v.toString(), ordText("ORD13001011"));
    list.ReportGetValue("I150_002", v);
    EXPECT_EQ(v.toString(), ordText("ORD13001004"));

    // A new price through the dialog: the list stands on it.
    {
        ck::ScriptedModals modals([](QDialog &d) {
            // The cast to a reference throws when another dialog was opened, so a wrong dialog
            // cannot pass unnoticed.
            auto &dialog = dynamic_cast<TOrd130_02Form &>(d);
            // No currency is chosen here; the dialog starts with CNY, and the key expected below
            // depends on that.
            dialog.edtItem->setCode("A");
            dialog.edtDate->setDate(QDate(2025, 9, 1));
            dialog.edtPrice->setText("20");
            dialog.bbtnOkClick();
            // Returns what the OK handler left as the result, so a refused save would not be
            // passed off as accepted.
            return d.result();
        });
        list.ActInsert->trigger();
    }
    EXPECT_EQ(list.ADOQuery1.recordCount(), 5);
    EXPECT_EQ(list.currentKey(), (ck::DatedPriceKey{{m_a, m_cny}, QDate(2025, 9, 1)}));

    // Viewing opens the price for change.
    {
        ck::ScriptedModals modals([](QDialog &d) {
            auto &dialog = dynamic_cast<TOrd130_02Form &>(d);
            EXPECT_EQ(dialog.FMode, "UPD");
            dialog.edtPrice->setText("21");
            dialog.bbtnOkClick();
            return d.result();
        });
        // The list stands on the price just added, so this opens the one of 1 September.
        list.ActBrowse->trigger();
    }
    EXPECT_EQ(ord::listPrice(conn(), m_a, m_cny, QDate(2025, 9, 1)), money("21"));

    msgs.queueAnswer(ck::kAnswerYes);
    list.ActDelete->trigger();
    EXPECT_EQ(list.ADOQuery1.recordCount(), 4);
    // With the price of 1 September gone, the one of 1 June is again the latest for that day.
    EXPECT_EQ(ord::listPrice(conn(), m_a, m_cny, QDate(2025, 9, 1)), money("15"));
}

VE_INSTANTIATE_DB_TEST(OrdLists);

#include "OrdListsTest.moc"
