// The special price rule wizard, list and priority dialog driven as a user
// drives them, on both engines.
#include "OrdFixture.h"

#include "Ord140_01.h"
#include "Ord140_02.h"
#include "Ord140_03.h"
#include "OrdSpecial.h"
#include "OrdSpecialTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

using W = TOrd140_02Form;

// Fixture for driving the forms without a user. next() and setBreak() work the wizard's own
// widgets, while storedRule() goes straight to ord::saveRule, so a test can have rules in the
// database before a form opens.
class OrdSpecialForms : public OrdTest
{
protected:
    void SetUp() override
    {
        OrdTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this test the
        // statement below would still run on a skipped test.
        if (IsSkipped())
            return;
        conn().exec("update GLD100 set G100_003=G100_002");
    }
    // Clicks Next (Finish on the last page); the page shown afterwards.
    int next(W &w)
    {
        // click() runs the connected slot before it returns, so a page that refuses to be left
        // shows up as an unchanged page number.
        w.bbtnNext->click();
        return w.currentPage();
    }
    // Column 0 holds the threshold and column 1 the value. The row must already be there, as after
    // a click on btnAddBreak, because item() gives null for a cell without an item.
    void setBreak(W &w, int row, const char *threshold, const char *value)
    {
        w.dbgOrd140C->item(row, 0)->setText(QLatin1String(threshold));
        w.dbgOrd140C->item(row, 1)->setText(QLatin1String(value));
    }
    // Saves a March rule and returns it with its new id. A line rule ranges over item m_a, an
    // order-level one over customer m_c1; both carry one shared break.
    ord::SpecialRule storedRule(const char *code, int priority, bool orderLevel = false)
    {
        ord::SpecialRule r;
        r.code = code;
        r.name = QStringLiteral("Rule %1").arg(QLatin1String(code));
        r.from = QDate(2025, 3, 1);
        r.to = QDate(2025, 3, 31);
        r.priority = QString::number(priority);
        if (orderLevel) {
            // Also switches on total amount and sets the type and basis that go with it, so these
            // fields need no values here.
            ord::setOrderLevel(r, true);
        }
        r.dimension = ord::DimItem;
        r.members = {m_a};
        // A total-amount rule may not range over items, so the item dimension set above has to be
        // replaced or the save would be refused.
        if (orderLevel) {
            r.dimension = ord::DimCustomer;
            r.members = {m_c1};
        }
        r.breaks = {{0, 1, 5}};
        const ord::RuleSaveResult s = ord::saveRule(conn(), r);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(s.ok());
        r.id = s.id;
        return r;
    }
};

// Goes through pages 0 to 3 in order. On each of the first three, wrong input is tried first and
// must leave the page number unchanged with one message, then corrected so that Next moves on.
TEST_P(OrdSpecialForms, WizardMakesARuleThroughItsPages)
{
    ck::Connection &db = conn();
    // Two classes of one name: the one chosen is saved, not the first found.
    const qint64 trade = db.insert("insert into ORD110 (O110_002,O110_003) values ('Trade',0)", {}, "O110_001");
    const qint64 retail = db.insert("insert into ORD110 (O110_002,O110_003) values ('Retail',0)", {}, "O110_001");
    db.insert("insert into ORD110 (O110_002,O110_003) values ('Shops',?)", {trade}, "O110_001");
    const qint64 shops = db.insert("insert into ORD110 (O110_002,O110_003) values ('Shops',?)", {retail}, "O110_001");
    // Collects the ids of the messages raised. It is cleared before a step whose message matters,
    // so the comparison sees that step's ids and no older ones.
    ck::ScriptedMessages msgs;
    W w;
    w.OpenData(0);
    EXPECT_EQ(w.FMode, "ADD");
    // No rule is stored yet, so the proposed priority is 1.
    EXPECT_EQ(w.edtSeqNo->text(), "1");
    EXPECT_EQ(w.cbCurr->currentText(), "CNY") << "the local currency";
    // The default period is the whole current month by the server's date: on 15 March it would run
    // from 1 to 31 March.
    const QDate today = Commfun::GetServerDate(db).date();
    EXPECT_EQ(w.edtFromDate->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(w.edtToDate->date(), QDate(today.year(), today.month(), today.daysInMonth()));
    EXPECT_FALSE(w.cbAmtType->isEnabled());

    EXPECT_EQ(next(w), 0);
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000570"});
    w.edtCode->setText("SP1");
    w.edtName->setText("Shops in spring");
    // Starts with a valid number on purpose: the text has to be refused as a whole, not read as 1
    // up to the first space.
    w.edtSeqNo->setText("1 or 1=1");
    msgs.clear();
    EXPECT_EQ(next(w), 0);
    EXPECT_EQ(msgs.ids(), QStringList{"ORD14002060"});
    w.edtSeqNo->setText("1");
    w.edtFromDate->setDate(QDate(2025, 3, 31));
    w.edtToDate->setDate(QDate(2025, 3, 1));
    msgs.clear();
    EXPECT_EQ(next(w), 0);
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000574"});
    w.edtFromDate->setDate(QDate(2025, 3, 1));
    w.edtToDate->setDate(QDate(2025, 3, 31));
    // Order-level drags total-amount along: an amount type and basis 1.
    w.cbOrder->click();
    EXPECT_TRUE(w.cbSumDis->isChecked());
    EXPECT_FALSE(w.cbSumDis->isEnabled());
    EXPECT_EQ(w.cbType->currentIndex(), 2);
    EXPECT_EQ(w.cbAmtType->currentIndex(), 1);
    // setCurrentIndex() does not emit activated, which Qt keeps for a user's choice, so the test
    // emits it. Type 1 goes by quantity and is put back to 2; type 3 goes by amount and stays.
    w.cbType->setCurrentIndex(1);
    w.cbType->activated(1);
    EXPECT_EQ(w.cbType->currentIndex(), 2);
    w.cbType->setCurrentIndex(3);
    w.cbType->activated(3);
    EXPECT_EQ(w.cbType->currentIndex(), 3);
    ASSERT_EQ(next(w), 1);

    // Page 2: customer class ticked locks customer and customer grade.
    w.conditionBoxes[ord::DimCustomerClass]->click();
    EXPECT_FALSE(w.conditionBoxes[ord::DimCustomer]->isEnabled());
    EXPECT_FALSE(w.conditionBoxes[ord::DimCustomerGrade]->isEnabled());
    msgs.clear();
    // The class box is ticked but no class is chosen yet.
    EXPECT_EQ(next(w), 1);
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000578"});
    // Chosen by id, because the text Shops fits two rows.
    ck::selectComboId(w.treeBoxes[ord::DimCustomerClass], shops);
    // A typed item code that no item has is refused on leaving the box.
    w.conditionBoxes[ord::DimItem]->click();
    w.codeBoxes[ord::DimItem]->setCode("ZZZ");
    msgs.clear();
    Q_EMIT w.codeBoxes[ord::DimItem]->left();
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000460"});
    EXPECT_TRUE(w.codeBoxes[ord::DimItem]->code().isEmpty());
    w.codeBoxes[ord::DimItem]->setCode("A");
    Q_EMIT w.codeBoxes[ord::DimItem]->left();
    EXPECT_EQ(w.nameEdits[ord::DimItem]->text(), "") << "item A has no name";
    // A second click unticks the box, which takes the item condition out of the rule again.
    w.conditionBoxes[ord::DimItem]->click();
    EXPECT_TRUE(w.codeBoxes[ord::DimItem]->code().isEmpty()) << "cleared with its box";
    // A salesman code ticked that no salesman has stops the page.
    w.codeBoxes[ord::DimSalesman]->setCode("nobody");
    // No left signal is emitted this time, so it falls to Next to find that the code names no
    // salesman.
    w.conditionBoxes[ord::DimSalesman]->click();
    msgs.clear();
    EXPECT_EQ(next(w), 1);
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000580"});
    w.conditionBoxes[ord::DimSalesman]->click();
    ASSERT_EQ(next(w), 2);

    // Page 3: with customer and total amount, salesman and region remain.
    ASSERT_EQ(w.cbRange->count(), 3);
    // Three of the eight dimensions are left: total amount takes out the two for items, and the
    // class condition the three for customers.
    EXPECT_EQ(ck::comboId(w.cbRange).toInt(), int(ord::DimSalesman));
    msgs.clear();
    EXPECT_EQ(next(w), 2);
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000583"});
    w.btnAddBreak->click();
    w.btnAddBreak->click();
    ASSERT_EQ(w.dbgOrd140C->rowCount(), 2);
    // The thresholds are equal and the values differ, so the refusal below rests on the threshold
    // alone.
    setBreak(w, 0, "100", "5");
    setBreak(w, 1, "100", "8");
    msgs.clear();
    EXPECT_EQ(next(w), 2);
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000592"});
    setBreak(w, 1, "200", "8");
    ASSERT_EQ(next(w), 3);
    EXPECT_TRUE(w.lblFinish[0]->text().endsWith(": SP1"));
    msgs.clear();
    // Shown first, because a dialog that was never shown is not visible either and the isVisible()
    // test below would prove nothing.
    w.show();
    next(w);
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000591"});
    ASSERT_GT(w.savedId(), 0);
    // One Finish saves and closes the wizard.
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);

    const std::optional<ord::SpecialRule> r = ord::loadRule(db, w.savedId());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->conditions[ord::DimCustomerClass], shops);
    EXPECT_EQ(r->type, 3);
    EXPECT_EQ(r->basis, 1);
    EXPECT_TRUE(r->orderLevel && r->totalAmount);
    EXPECT_EQ(r->currency, m_cny);
    EXPECT_EQ(r->dimension, int(ord::DimSalesman));
    // The breaks are shared, so they are stored with member 0.
    EXPECT_EQ(r->breaks, (QList<ord::PriceBreak>{{0, 100, 5}, {0, 200, 8}}));
}

TEST_P(OrdSpecialForms, WizardEditsMembersAndBreaksOfARule)
{
    ck::ScriptedMessages msgs;
    // Supplies the code that the edited rule will clash with, and takes priority 1, which is why
    // the rule below has 2.
    storedRule("Other", 1);
    ord::SpecialRule r;
    r.code = "Mine";
    r.name = "Mine";
    r.from = QDate(2025, 3, 1);
    r.to = QDate(2025, 3, 31);
    r.priority = "2";
    r.dimension = ord::DimItem;
    r.members = {m_a, m_b};
    r.sameBreaks = false;
    // A break is member, threshold and value: one for A, and two for B, from 1 and from 10.
    r.breaks = {{m_a, 1, 9}, {m_b, 1, 7}, {m_b, 10, 6}};
    const qint64 id = ord::saveRule(conn(), r).id;
    ASSERT_GT(id, 0);

    W w;
    w.OpenData(id);
    EXPECT_EQ(w.FMode, "UPD");
    EXPECT_EQ(w.edtCode->text(), "Mine");
    // Another rule's code in other letters is refused; its own passes.
    w.edtCode->setText("OTHER");
    EXPECT_EQ(next(w), 0);
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000571"});
    w.edtCode->setText("Mine");
    ASSERT_EQ(next(w), 1);
    ASSERT_EQ(next(w), 2);
    EXPECT_EQ(ck::comboId(w.cbRange).toInt(), int(ord::DimItem));
    ASSERT_EQ(w.dbgOrd140B->rowCount(), 2);
    EXPECT_EQ(w.dbgOrd140B->item(1, 0)->text(), "B");
    // Makes B, the second row, the current member; the break grid then shows that member's breaks
    // alone.
    w.setCurrentMember(1);
    EXPECT_EQ(w.dbgOrd140C->rowCount(), 2) << "the breaks of B";
    // Removing B takes its breaks; a member picked twice is listed twice.
    w.tlbDelete->click();
    w.addMembers({m_b, m_b});
    EXPECT_EQ(w.dbgOrd140B->rowCount(), 3);
    // Row 2 is the second B. Breaks are kept by item id and not by row, so the one entered here
    // reads back as {m_b, 3, 4}.
    w.setCurrentMember(2);
    w.btnAddBreak->click();
    setBreak(w, 0, "3", "4");
    ASSERT_EQ(next(w), 3);
    next(w);
    std::optional<ord::SpecialRule> back = ord::loadRule(conn(), id);
    ASSERT_TRUE(back);
    // Both entries of B survive the save; a repeated member is not merged.
    EXPECT_EQ(back->members, (QList<qint64>{m_a, m_b, m_b}));
    EXPECT_EQ(back->breaks, (QList<ord::PriceBreak>{{m_a, 1, 9}, {m_b, 3, 4}}));

    // Breaks per member need a member: none, and adding one is refused.
    W again;
    again.OpenData(id);
    next(again);
    next(again);
    ASSERT_EQ(again.currentPage(), 2);
    again.cbSame->click();
    EXPECT_TRUE(again.cbSame->isChecked());
    // A's break from 1 and B's break from 3 now stand in one list that no longer depends on the
    // current member.
    EXPECT_EQ(again.dbgOrd140C->rowCount(), 2) << "every break shared";
    again.cbRange->setCurrentIndex(again.cbRange->findData(int(ord::DimCustomer)));
    again.cbRange->activated(again.cbRange->currentIndex());
    EXPECT_EQ(again.dbgOrd140B->rowCount(), 0);
    EXPECT_EQ(again.dbgOrd140C->rowCount(), 0) << "another dimension empties members and breaks";
    // Switches back to breaks per member while the member list is empty, which leaves a new break
    // nothing to belong to.
    again.cbSame->click();
    msgs.clear();
    again.btnAddBreak->click();
    EXPECT_EQ(msgs.ids(), QStringList{"ORD14002069"});
    EXPECT_EQ(again.dbgOrd140C->rowCount(), 0);
}

TEST_P(OrdSpecialForms, ListDeletesAndThePriorityDialogRenumbers)
{
    ck::test::createStandardAccountSet(conn(), {"SYS500A", "SYS500B", "SYS500D"});
    // Priorities 5 and 7 leave gaps for the renumbering to close, and the order-level rule starts
    // with 1, so it heads the list until the dialog has run.
    const ord::SpecialRule a = storedRule("A", 5), b = storedRule("B", 7), o = storedRule("O", 1, true);
    ck::ScriptedMessages msgs;
    TOrd140_01Form list;
    ASSERT_EQ(list.ADOQuery1.recordCount(), 3);
    EXPECT_EQ(list.ADOQuery1.value(0, "O140A_002").toString(), "O");
    EXPECT_EQ(list.dxDBGrid1->cellText(1, "O140A_004_TX"), Commfun::GetDBString("ORD14001012"));

    // The dialog lists line rules and order-level rules apart; B moved first.
    {
        // The function acts as the user while the dialog is open. The enclosing block ends its
        // life before another ScriptedModals is made further down.
        ck::ScriptedModals modals([&](QDialog &d) {
            auto *dialog = qobject_cast<TOrd140_03Form *>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return 0;
            EXPECT_EQ(dialog->lbSpec->count(), 2);
            EXPECT_EQ(dialog->lbSum->count(), 1);
            EXPECT_EQ(dialog->lbSpec->item(0)->text(), "[A]Rule A");
            dialog->lbSpec->setCurrentRow(0);
            // The selection has to travel with A. If it stayed on row 0, the second click would
            // move B down and restore the old order.
            dialog->moveButtons[2]->click();   // next
            dialog->moveButtons[2]->click();   // already last: nothing
            EXPECT_TRUE(dialog->bbtnOkClick());
            return dialog->result();
        });
        list.Action1->trigger();
    }
    EXPECT_EQ(msgs.ids(), QStringList{"UMS10000593"});
    const auto priority = [&](qint64 id) { return count("select O140A_009 from ORD140A where O140A_001=?", {id}); };
    // Line rules are numbered first and order-level rules after them, so O goes from 1 to 3
    // although nobody moved it.
    EXPECT_EQ(priority(b.id), 1);
    EXPECT_EQ(priority(a.id), 2);
    EXPECT_EQ(priority(o.id), 3);
    EXPECT_EQ(list.ADOQuery1.value(0, "O140A_002").toString(), "B") << "read again in the new order";

    // Delete: members, breaks and header.
    msgs.clear();
    // The answer is queued beforehand because trigger() asks its question and finishes before it
    // returns.
    msgs.queueAnswer(ck::kAnswerYes);
    // locate() moves the data set; the grid is then brought to the same row, so that the delete
    // meets the rule meant.
    list.ADOQuery1.locate("O140A_001", a.id);
    list.dxDBGrid1->syncToDataSet();
    list.ActDelete->trigger();
    EXPECT_EQ(count("select count(*) from ORD140A where O140A_001=?", {a.id}), 0);
    EXPECT_EQ(count("select count(*) from ORD140B where O140B_001=?", {a.id}), 0);
    EXPECT_EQ(count("select count(*) from ORD140C where O140C_001=?", {a.id}), 0);
    EXPECT_EQ(list.ADOQuery1.recordCount(), 2);

    // A rule another user deleted meanwhile is said gone, and the list drops it.
    msgs.clear();
    msgs.queueAnswer(ck::kAnswerYes);
    list.ADOQuery1.locate("O140A_001", b.id);
    list.dxDBGrid1->syncToDataSet();
    // Deleted behind the list's back, after its row was selected, so the form still shows a rule
    // that the database no longer has.
    ASSERT_TRUE(ord::deleteRule(conn(), b.id));
    list.ActDelete->trigger();
    // The question comes first and the notice that the rule is gone second; ids() keeps the order
    // in which they were raised.
    EXPECT_EQ(msgs.ids(), (QStringList{"UMS10000008", "CKD00001003"}));
    EXPECT_EQ(list.ADOQuery1.recordCount(), 1);

    // Without the update right the priorities stay.
    const int clerk = ck::test::addUser(conn(), "clerk", false);
    conn().exec("insert into SYS500B (S500B_001,S500B_002,S500B_004,S500B_005,S500B_006) "
                "select ?,S500D_011,1,1,0 from SYS500D where S500D_001='ORD140'",
                {clerk});
    // Must come before the form is made, so that it is built under the clerk's rights.
    logInAs(clerk);
    TOrd140_01Form limited;
    msgs.clear();
    bool opened = false;
    ck::ScriptedModals modals([&](QDialog &) {
        opened = true;
        return 0;
    });
    EXPECT_FALSE(limited.Action1->isEnabled());
    // Triggering a disabled action does nothing in Qt, so the handler is called directly to show
    // that it checks the right itself and opens no dialog.
    limited.runAction([&] { limited.Action1Execute(); });
    EXPECT_FALSE(opened);
    EXPECT_EQ(msgs.ids(), QStringList{"ORD14002080"});
}

// TEST_P bodies run only once they are instantiated; without this line the tests above would not
// be run on any engine.
VE_INSTANTIATE_DB_TEST(OrdSpecialForms);
