// The inventory forms driven as a user drives them, on both engines.
#include "InvFixture.h"

#include "Inv100_01.h"
#include "Inv500_01.h"
#include "Inv500_02.h"
#include "Inv510_01.h"
#include "Inv510_02.h"
#include "Inv550_01.h"
#include "Inv550_02.h"
#include "Inv600_03.h"
#include "InvAnalysisForms.h"
#include "InvS00_01.h"
#include "InvTexts.h"

#include "corekit/analysis/AnalysisPrint.h"
#include "corekit/base/Connection.h"
#include "corekit/report/Report.h"
#include "corekit/testsupport/PrintThroughAnalysis.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/ModalRunner.h"

#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace inv;

// Adds nothing to InvTest but a suite name of its own, to which the instantiation at the end is
// tied.
class InvForms : public InvTest
{
};

TEST_P(InvForms, ParametersSaveOnlyValidShares)
{
    // Takes the place of the message boxes: it records each id in order and supplies the queued
    // answers. It is declared before the form so that it outlives it.
    ck::ScriptedMessages msgs;
    TINVS00_01Form form;
    EXPECT_EQ(form.edtValueA->text(), "80");
    EXPECT_FALSE(form.cbWhsNum->isChecked());
    // The first share still holds its 80, so only the total is at fault and kShareSum is expected,
    // not kShareEmpty.
    form.edtValueC->setText("20");
    form.cbWhsNum->setChecked(true);
    form.bbtnOk->click();
    EXPECT_EQ(msgs.ids(), QStringList({texts::kShareSum}));
    EXPECT_NE(form.result(), QDialog::Accepted);
    // The box was ticked before the refused click, so an empty parameter shows that a refusal
    // stores none of the form's values.
    EXPECT_EQ(Commfun::GetSysParams(conn(), "INV0005"), "");
    form.edtValueC->clear();
    form.bbtnOk->click();
    EXPECT_EQ(msgs.ids().last(), texts::kShareEmpty);
    form.UpDown3->setValue(5);   // the up-down control steps its share
    EXPECT_EQ(form.edtValueC->text(), "5");
    form.bbtnOk->click();
    EXPECT_EQ(msgs.ids().last(), texts::kSaved);
    EXPECT_EQ(Commfun::GetSysParams(conn(), "INV0005"), "True");
}

TEST_P(InvForms, TypeListAddsTypesAndScopeRows)
{
    // Added before the new type, so that the list has to create a scope row for a user who already
    // exists.
    const int clerk = ck::test::addUser(conn(), "clerk");
    ck::ScriptedMessages msgs;
    msgs.queueAnswer(ck::kAnswerNo);   // no further type
    const ck::ScriptedModals modals([](QDialog &d) {
        // The cast to a reference throws when some other dialog opens, so an unexpected form
        // cannot pass unnoticed.
        auto &editor = dynamic_cast<TInv550_02Form &>(d);
        editor.edtCode->setText("SCRAP");
        editor.edtName->setText("Scrapping");
        editor.rgQtyButtons->button(2)->click();
        editor.bbtnOk->click();
        // The type is stored by the click on bbtnOk; the result returned here only tells the list
        // how the dialog was closed.
        return int(QDialog::Rejected);
    });
    TInv550_01Form list;
    list.ActInsertExecute();
    const std::optional<OperationType> t = loadType(conn(), "SCRAP");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->effect, 2);
    // Compared with the number of types instead of a constant: one row for each type, SCRAP
    // included.
    EXPECT_EQ(count("select count(*) from SYS500C where S500C_001=? and S500C_003='WHT'", {clerk}),
              count("select count(*) from INV550"));
    EXPECT_EQ(msgs.ids(), QStringList({texts::kTypeAddAnother}));
}

TEST_P(InvForms, InOutDocumentEnteredPostedAndGuarded)
{
    setNoNegative(true);
    ck::ScriptedMessages msgs;
    msgs.queueAnswers({ck::kAnswerYes});   // post it
    const ck::ScriptedModals modals([this](QDialog &d) {
        auto &entry = dynamic_cast<TInv500_02Form &>(d);
        entry.edtNumber->setText("R1");
        entry.cbType->setCurrentIndex(entry.cbType->findData(m_in));
        entry.cbWhs->setCurrentIndex(entry.cbWhs->findData(m_w1));
        auto *qtyBox = qobject_cast<QLineEdit *>(entry.dxDBGrid1->cellWidget(0, 2));
        auto *item = qobject_cast<QComboBox *>(entry.dxDBGrid1->cellWidget(0, 0));
        item->setCurrentIndex(item->findData(m_a));
        qtyBox->setText("5");
        entry.bbtnPost->click();
        return int(QDialog::Accepted);
    });
    TInv500_01Form list;
    // Set far back so that the list's date range cannot hide the document from the record count
    // below.
    list.edtFromDate->setDate(QDate(2000, 1, 1));
    list.ActInsertExecute();
    EXPECT_EQ(msgs.ids(), QStringList({texts::kPostAsk, texts::kPosted}));
    EXPECT_EQ(onHand(conn(), m_w1, 0, m_a), qty("5"));
    ASSERT_EQ(list.ADOQuery1.recordCount(), 1);
    list.ActUpdateExecute();
    EXPECT_EQ(msgs.ids().last(), texts::kInOutEditPosted);
    list.ActDeleteExecute();
    EXPECT_EQ(msgs.ids().last(), texts::kInOutDeletePosted);

    // An issue beyond the stock is refused on posting, naming item and place.
    ASSERT_TRUE(saveInOut(conn(), inOut("I1", m_out, "9"), who()).ok());
    TInv500_02Form entry;
    entry.OpenData("I1");
    // Shown as saved, the post still offered.
    ASSERT_EQ(entry.dxDBGrid1->rowCount(), 1);
    EXPECT_EQ(qobject_cast<QLineEdit *>(entry.dxDBGrid1->cellWidget(0, 2))->text(), "9");
    EXPECT_EQ(qobject_cast<QComboBox *>(entry.dxDBGrid1->cellWidget(0, 0))->currentData().toLongLong(), m_a);
    EXPECT_TRUE(entry.bbtnPost->isEnabled());
    EXPECT_FALSE(entry.bbtnOk->isEnabled());
    msgs.queueAnswer(ck::kAnswerYes);
    EXPECT_FALSE(entry.bbtnPostClick());
    // 5 on hand less 9 would be -4, and setNoNegative(true) above forbids it.
    EXPECT_EQ(msgs.ids().last(), texts::kBelowZero);
    // Posting had already set this flag before it met the negative stock, so 0 shows that the
    // rollback covered it; the check after it does the same for ledger and stock.
    EXPECT_EQ(count("select I500A_016 from INV500A where I500A_001='I1'"), 0);
    expectStockAgrees();
}

TEST_P(InvForms, TransferEnteredAndPostedFromItsList)
{
    // The stock is put at L1, not at the warehouse itself, because the transfer below takes it
    // from that location.
    postInOut("R1", m_in, "8", m_l1);
    ck::ScriptedMessages msgs;
    msgs.queueAnswers({ck::kAnswerYes});
    const ck::ScriptedModals modals([this](QDialog &d) {
        auto &entry = dynamic_cast<TInv510_02Form &>(d);
        entry.edtNumber->setText("T1");
        entry.cbType->setCurrentIndex(entry.cbType->findData(m_move));
        entry.cbOutWhs->setCurrentIndex(entry.cbOutWhs->findData(m_w1));
        entry.cbInWhs->setCurrentIndex(entry.cbInWhs->findData(m_w2));
        // The source locations follow the source warehouse.
        auto *from = qobject_cast<QComboBox *>(entry.dxDBGrid1->cellWidget(0, 4));
        from->setCurrentIndex(from->findData(m_l1));
        auto *item = qobject_cast<QComboBox *>(entry.dxDBGrid1->cellWidget(0, 0));
        item->setCurrentIndex(item->findData(m_a));
        // Column 3 holds 1 without being typed; the test enters only the quantity in column 2.
        EXPECT_EQ(qobject_cast<QLineEdit *>(entry.dxDBGrid1->cellWidget(0, 3))->text(), "1");
        qobject_cast<QLineEdit *>(entry.dxDBGrid1->cellWidget(0, 2))->setText("3");
        entry.bbtnPost->click();
        return int(QDialog::Accepted);
    });
    TInv510_01Form list;
    list.edtFromDate->setDate(QDate(2000, 1, 1));
    list.ActInsertExecute();
    EXPECT_EQ(msgs.ids(), QStringList({texts::kPostAsk, texts::kPosted}));
    // 8 received less 3 moved. No target location is chosen, so the 3 arrive at location 0 of W2.
    EXPECT_EQ(onHand(conn(), m_w1, m_l1, m_a), qty("5"));
    EXPECT_EQ(onHand(conn(), m_w2, 0, m_a), qty("3"));
    ASSERT_EQ(list.ADOQuery1.recordCount(), 1);
    EXPECT_EQ(list.ADOQuery1.value("FInWhsID").toString(), "W2");
    list.ActUpdateExecute();
    EXPECT_EQ(msgs.ids().last(), texts::kTransferEditPosted);
    expectStockAgrees();
}

TEST_P(InvForms, PlacesKeepTheirScopeRows)
{
    const int clerk = ck::test::addUser(conn(), "clerk");
    ck::ScriptedMessages msgs;
    TInv110_01Form locations;
    // The editors are fetched after the insert has begun, and the result tells whether the save
    // went through, so that refusals can be tested with the same steps.
    const auto add = [&](qint64 warehouse, const char *code) {
        locations.ActInsertExecute();
        auto *wh = qobject_cast<QComboBox *>(locations.editorOf("I110_002"));
        wh->setCurrentIndex(wh->findData(warehouse));
        qobject_cast<QLineEdit *>(locations.editorOf("I110_003"))->setText(QString::fromLatin1(code));
        qobject_cast<QLineEdit *>(locations.editorOf("I110_004"))->setText("Bin");
        locations.ActSaveExecute();
        return locations.lastSaveSucceeded();
    };
    ASSERT_TRUE(add(m_w2, "L1"));   // the same code in another warehouse
    // W1 has had an L1 since SetUp(), so only the pair of warehouse and code is taken.
    EXPECT_FALSE(add(m_w1, "L1"));
    EXPECT_EQ(msgs.ids().last(), texts::kTaken);
    // The refused row is still being edited and has to be dropped before the list is used again
    // for the deletion.
    locations.ActCancelExecute();
    const qint64 id = conn().value("select I110_001 from INV110 where I110_002=?", {m_w2}).toLongLong();
    // Every user has a row for every place, the new one included.
    EXPECT_EQ(count("select count(*) from SYS500C where S500C_001=? and S500C_003='WHS'", {clerk}), 5);
    // Warehouses are stored here with a negative number, so a positive id can only match the
    // location's row.
    EXPECT_EQ(count("select count(*) from SYS500C where S500C_002=? and S500C_003='WHS'", {id}), 1);

    // A warehouse with locations stays; the location goes with its rows.
    TInv100_01Form warehouses;
    // W2 starts without locations; the one added above is what holds it back. No answer is queued
    // because the refusal comes without a question.
    ASSERT_TRUE(warehouses.ADOQuery1.locate("I100_001", m_w2));
    warehouses.ActDeleteExecute();
    EXPECT_EQ(msgs.ids().last(), texts::kWarehouseHasLocations);
    ASSERT_TRUE(locations.ADOQuery1.locate("I110_001", id));
    msgs.queueAnswer(ck::kAnswerYes);
    locations.ActDeleteExecute();
    EXPECT_EQ(count("select count(*) from INV110 where I110_001=?", {id}), 0);
    EXPECT_EQ(count("select count(*) from SYS500C where S500C_002=? and S500C_003='WHS'", {id}), 0);
}

TEST_P(InvForms, AnalysesShowTheirFigures)
{
    // Both movements are at L1 and leave 40 - 30 = 10 there, the stock behind the figures below.
    postInOut("R1", m_in, "40", m_l1, QDate(2025, 3, 1));
    postInOut("I1", m_out, "30", m_l1, QDate(2025, 3, 5));
    ck::ScriptedMessages msgs;
    TInv400_01Form usageForm;
    usageForm.edtFromDate->setDate(QDate(2025, 3, 5));
    usageForm.edtToDate->setDate(QDate(2025, 3, 5));
    usageForm.sbSearchClick();
    ASSERT_EQ(usageForm.ADODataSet1.recordCount(), 1);
    EXPECT_DOUBLE_EQ(usageForm.ADODataSet1.value(0, "FUse").toDouble(), 30);
    // One day: no per-day figure rather than a division by zero.
    EXPECT_TRUE(usageForm.ADODataSet1.value(0, "FAve").isNull());

    // Printed with the default layout of its columns (no template of its own).
    QStringList printed;
    {
        const ck::test::PrintThroughAnalysis noPreview;
        ck::setAnalysisOutput([&](ck::Report &r) { printed = r.preparedTexts(); });
        usageForm.ActPrintExecute();
        // The callback holds a reference to the local `printed`, so it is taken out again before
        // the test ends.
        ck::setAnalysisOutput(nullptr);
    }
    EXPECT_TRUE(printed.join('\n').contains("Item A"));

    TInv410_01Form turnoverForm;
    turnoverForm.edtFromDate->setDate(QDate(2025, 3, 1));
    turnoverForm.edtToDate->setDate(QDate(2025, 3, 31));
    turnoverForm.sbSearchClick();
    ASSERT_EQ(turnoverForm.ADODataSet1.recordCount(), 1);
    // The 30 issued in the period are three times the 10 left at its end.
    EXPECT_DOUBLE_EQ(turnoverForm.ADODataSet1.value(0, "FTimes").toDouble(), 3);

    TInv200_01Form shortageForm;
    EXPECT_EQ(shortageForm.ADODataSet1.recordCount(), 1);   // all places, no basis
    shortageForm.cbType->setCurrentIndex(2);                  // by safety stock
    // The list uses signed place numbers: -m_w2 picks the warehouse and m_l1, further down, a
    // location. W2 never held the item, so no row remains. The form refills on each choice without
    // a search click.
    shortageForm.cbClass->setCurrentIndex(shortageForm.cbClass->findData(-m_w2));
    EXPECT_EQ(shortageForm.ADODataSet1.recordCount(), 0);
    shortageForm.cbClass->setCurrentIndex(shortageForm.cbClass->findData(m_l1));
    ASSERT_EQ(shortageForm.ADODataSet1.recordCount(), 1);
    EXPECT_DOUBLE_EQ(shortageForm.ADODataSet1.value(0, "FWant").toDouble(), 10);
    EXPECT_TRUE(msgs.ids().isEmpty());
}

TEST_P(InvForms, PlanGeneratorChecksRangesAndAsksNumbers)
{
    // Written straight into INV501 because the generator only needs stock to count. There are no
    // ledger rows behind it, so expectStockAgrees() would fail in this test.
    conn().exec("insert into INV501 (I501_001,I501_002,I501_003,I501_005) values (?,0,?,3),(?,0,?,1)",
                {m_w1, m_a, m_w2, m_b});
    // Switches automatic numbering off for plans, so that the generator has to ask for each
    // number.
    conn().exec("update SYS900 set S900_008=0 where S900_001='INV600'");
    ck::ScriptedMessages msgs;
    TInv600_03Form form;
    form.edtFromWhsID->setText("NOPE");
    // setText() does not emit editingFinished, so the signal that checks the code is sent by hand.
    Q_EMIT form.edtFromWhsID->editingFinished();
    EXPECT_EQ(msgs.ids(), QStringList({texts::kPlanInvalidCode}));
    EXPECT_EQ(form.edtFromWhsID->text(), "");
    form.edtFromWhsID->setText("W2");   // lower bound without an upper one
    form.bbtnOk->click();
    EXPECT_EQ(msgs.ids().last(), texts::kPlanRangeError);
    EXPECT_EQ(count("select count(*) from INV600A"), 0);

    form.edtToWhsID->setText("W2");
    // Each number prompt takes the next entry, and once the list is empty the prompt is cancelled.
    // The lambda holds a reference, so refilling the list later scripts the next run.
    QStringList numbers{"PW2"};
    const ck::ScriptedModals modals([&numbers](QDialog &d) {
        auto &box = dynamic_cast<QInputDialog &>(d);
        if (numbers.isEmpty())
            return int(QDialog::Rejected);
        box.setTextValue(numbers.takeFirst());
        return int(QDialog::Accepted);
    });
    form.bbtnOk->click();
    EXPECT_EQ(msgs.ids().last(), texts::kPlansGenerated);
    EXPECT_EQ(conn().column("select I600A_001 from INV600A"), QVariantList({"PW2"}));

    // Cycle mode empties and locks the ranges; nothing is due, nothing written.
    form.cbFlag->setChecked(true);
    EXPECT_EQ(form.edtFromWhsID->text(), "");
    EXPECT_FALSE(form.sbToItemID->isEnabled());
    form.bbtnOk->click();
    EXPECT_EQ(msgs.ids().last(), texts::kNothingToCount);
    // Both warehouses, the second number cancelled: nothing is kept.
    form.cbFlag->setChecked(false);
    // W1 and W2 each need a plan, so two prompts come up but only the first gets a number.
    numbers = QStringList{"PA"};
    form.bbtnOk->click();
    EXPECT_EQ(msgs.ids().last(), texts::kRunCancelled);
    // The one plan is PW2 from the earlier run; PA was given a number but is not kept.
    EXPECT_EQ(count("select count(*) from INV600A"), 1);
}

// TEST_P cases do not run until their suite is instantiated, so without this line none of the
// tests above would be executed.
VE_INSTANTIATE_DB_TEST(InvForms);
