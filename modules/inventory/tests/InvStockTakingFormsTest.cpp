// The stock-taking screens driven as a user drives them, on both engines:
// a plan entered with picked cards, its count sheets previewed and printed,
// a count report entered, approved into an adjustment and withdrawn.
#include "InvFixture.h"

#include "Inv500_01.h"
#include "Inv600_01.h"
#include "Inv600_02.h"
#include "Inv610_01.h"
#include "Inv610_02.h"
#include "Inv610_03.h"
#include "InvCountSheets.h"
#include "InvStockTaking.h"
#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/report/Report.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/VeSelData.h"

#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

using namespace inv;

namespace {

// For the scope, count sheets are prepared (and printed when asked) without
// a preview window; the texts of the last pages are kept.
struct SheetPrinter
{
    // setCountSheetPreview returns the hook it replaces, and that is kept for the destructor. The
    // new hook captures this, so the object must stay where it is while installed. previous is
    // declared last, so dir and texts are already constructed when the hook goes in.
    explicit SheetPrinter(bool print)
        : previous(setCountSheetPreview([this, print](ck::Report &report, QWidget *) {
              report.prepare();
              texts = report.preparedTexts().join('|');
              if (!print)
                  return;
              // Printing into a PDF in the temporary directory runs the real print path, with its
              // effect on the plan, on a machine without a printer.
              QPrinter printer(QPrinter::HighResolution);
              printer.setOutputFormat(QPrinter::PdfFormat);
              printer.setOutputFileName(dir.filePath("sheet.pdf"));
              report.print(&printer);
          }))
    {
    }
    ~SheetPrinter() { setCountSheetPreview(previous); }
    QTemporaryDir dir;
    QString texts;
    CountSheetPreview previous;
};

// Picks rows of a multi-select picker and confirms.
int pickRows(QDialog &d, const QList<int> &rows)
{
    // The cast to a reference throws std::bad_cast when another dialog is passed, so a wrong
    // dialog stops the test instead of being clicked.
    auto &picker = dynamic_cast<TVeSelDataAForm &>(d);
    picker.selectRows(rows);
    picker.bbtnOk->click();
    return picker.result();
}

} // namespace

// Stock for the screens: 7.5 of A at L1 and 4 of B without a location, both in W1, plus one
// employee who can be named as counter.
class InvTakingForms : public InvTest
{
protected:
    void SetUp() override
    {
        InvTest::SetUp();
        // A skip in the base SetUp does not end this one, so it has to return before it uses the
        // connection.
        if (IsSkipped())
            return;
        // Location 0 stands for stock without a location.
        conn().exec("insert into INV501 (I501_001,I501_002,I501_003,I501_005) values (?,?,?,7.5),(?,0,?,4)",
                    {m_w1, m_l1, m_a, m_w1, m_b});
        // Turns automatic numbers off for plans and count reports, so that the tests can type P1
        // and R1 themselves.
        conn().exec("update SYS900 set S900_008=0 where S900_001 in ('INV600','INV610')");
        conn().insert("insert into HRM150 (H150_002,H150_003) values ('E1','Counter One')", {}, "H150_001");
    }
    int state(const QString &plan)
    {
        // 0 is a plan not yet printed, 1 a printed one and 2 a finished one, as the tests below
        // walk through them.
        return conn().value("select I600A_003 from INV600A where I600A_001=?", {plan}).toInt();
    }
    // A printed plan P1 of W1: card 1 B (4, no location), card 2 A at L1 (7.5).
    void printedPlan()
    {
        // The empty first member is the key of the plan being edited; left empty, a new plan is
        // saved.
        PlanInput p{{}, "P1", "Plan", "W1", QDate(2025, 5, 1), QDate(2025, 5, 1), {}, {}};
        PlanCard b, a;
        b.no = 1;
        b.item = m_b;
        b.quantity = qty("4");
        a.no = 2;
        a.item = m_a;
        a.location = m_l1;
        a.quantity = qty("7.5");
        p.cards = {b, a};
        // A failed ASSERT leaves this helper but not the test that called it, so the caller runs
        // on and fails at its own checks.
        ASSERT_TRUE(savePlan(conn(), p, who()).ok());
        // Moves the plan to state 1, without which no count report can be entered for it.
        ASSERT_TRUE(UpdatePrintData(conn(), "P1", QDateTime(QDate(2025, 5, 1), QTime(8, 0))).ok());
    }
};

TEST_P(InvTakingForms, PlanEnteredWithPickedCardsAndSheetsPrinted)
{
    // Has to be declared before the modal handler, which captures it by reference and reads the
    // message ids while dialogs run.
    ck::ScriptedMessages msgs;
    bool savedOnce = false;
    // The handler plays the user for whichever dialog opens. It is entered again while the
    // editor's branch is still running, because bbtnAdd opens the picker, so the picker is tested
    // for first.
    const ck::ScriptedModals modals([&](QDialog &d) {
        if (dynamic_cast<TVeSelDataAForm *>(&d))
            return pickRows(d, {0, 1});
        auto &editor = dynamic_cast<TInv600_02Form &>(d);
        editor.bbtnAdd->click();   // no warehouse yet
        EXPECT_EQ(msgs.ids().last(), texts::kPlanPickNoWarehouse);
        editor.edtCode->setText("P1");
        editor.edtWhs->setText("W1");
        editor.bbtnAdd->click();
        // B (no location) is card 1, A at L1 card 2; picking A again renumbers it.
        EXPECT_EQ(editor.adsInv600B.recordCount(), 2);
        // A at L1 was card 2. Adding it again leaves two cards, but A now carries number 3.
        editor.addPickedRows({{{"FItemNo", m_a}, {"FItemID", "A"}, {"FLocNo", m_l1}, {"FLocID", "L1"},
                               {"FQty", 7.5}}});
        EXPECT_EQ(editor.adsInv600B.recordCount(), 2);
        EXPECT_EQ(editor.adsInv600B.value(1, "FNo").toInt(), 3);
        EXPECT_EQ(editor.edtQty->text(), "2");
        editor.bbtnOk->click();   // no name
        EXPECT_EQ(msgs.ids().last(), texts::kPlanNoName);
        EXPECT_TRUE(editor.edtName->hasFocus() || !editor.isVisible());
        editor.edtName->setText("Spring");
        // Calls the handler directly instead of clicking, as its return value tells whether the
        // save went through.
        savedOnce = editor.bbtnOkClick();
        return int(editor.result());
    });
    TInv600_01Form list;
    // A range wide enough that the plan's own dates cannot keep it out of the list.
    list.edtFromDate->setDate(QDate(2000, 1, 1));
    list.edtToDate->setDate(QDate(2100, 1, 1));
    list.ActInsertExecute();
    ASSERT_TRUE(savedOnce);
    // The gap left by the renumbering is saved as it is: cards 1 and 3, not 1 and 2.
    EXPECT_EQ(conn().column("select I600B_002 from INV600B where I600B_001='P1' order by I600B_002"),
              (QVariantList{1, 3}));
    list.sbSearchClick();
    ASSERT_EQ(list.ADOQuery1.recordCount(), 1);
    EXPECT_EQ(list.dxDBGrid1->cellText(0, "FStateText"), text("INV60002017"));
    EXPECT_EQ(list.qryInv600B.recordCount(), 2);

    {
        // A preview marks nothing; the book quantity stays off the sheet.
        SheetPrinter preview(false);
        list.ActPrintExecute();
        EXPECT_TRUE(preview.texts.contains("Spring"));
        EXPECT_TRUE(preview.texts.contains("L1"));
        EXPECT_FALSE(preview.texts.contains("7.5"));
        EXPECT_EQ(state("P1"), 0);
    }
    // With this parameter on, the sheet shows the book quantity that the preview above left out.
    Commfun::SetSysParams(conn(), "INV0004", "True");
    // Stock moves after the plan was saved with 7.5. Finding 8.25 on the sheet proves that
    // printing reads the book quantities afresh.
    conn().exec("update INV501 set I501_005=8.25 where I501_003=?", {m_a});
    {
        SheetPrinter printer(true);
        list.ActPrintExecute();
        EXPECT_TRUE(printer.texts.contains("8.25")) << printer.texts.toStdString();
    }
    // Printing, unlike the preview, sets the plan to 1, stamps both cards and records a print
    // time; from then on the plan cannot be edited.
    EXPECT_EQ(state("P1"), 1);
    EXPECT_EQ(count("select count(*) from INV600B where I600B_001='P1' and I600B_006=1"), 2);
    EXPECT_TRUE(conn().value("select I600A_007 from INV600A where I600A_001='P1'").isValid());
    list.ActUpdateExecute();
    EXPECT_EQ(msgs.ids().last(), texts::kPlanEditPrinted);
}

TEST_P(InvTakingForms, CountReportEnteredApprovedAndWithdrawn)
{
    printedPlan();
    ck::ScriptedMessages msgs;
    // Answers for the document number prompt: the empty one is refused, so the prompt comes back
    // and takes ADJ1.
    QStringList numbers{"", "ADJ1"};
    const ck::ScriptedModals modals([&](QDialog &d) {
        if (dynamic_cast<TVeSelDataAForm *>(&d))
            return pickRows(d, {0, 1});
        if (auto *box = dynamic_cast<QInputDialog *>(&d)) {
            // An unexpected further prompt is cancelled, which ends the run instead of taking from
            // an empty list.
            if (numbers.isEmpty())
                return int(QDialog::Rejected);
            box->setTextValue(numbers.takeFirst());
            return int(QDialog::Accepted);
        }
        auto &editor = dynamic_cast<TInv610_02Form &>(d);
        editor.edtCode->setText("R1");
        editor.edtCount->setText("P1");
        // setText() does not emit editingFinished, so the signal is sent by hand to make the
        // editor react to the plan as if the user had left the field.
        Q_EMIT editor.edtCount->editingFinished();
        editor.bbtnAdd->click();
        editor.bbtnAdd->click();   // the same cards again
        EXPECT_EQ(msgs.ids().last(), texts::kCardTwice);
        EXPECT_EQ(editor.wwDBGrid1->rowCount(), 2);
        // Counted quantities start empty; only card 2 is counted.
        EXPECT_EQ(editor.wwDBGrid1->item(0, TInv610_02Form::ColCount)->text(), "");
        editor.wwDBGrid1->item(1, TInv610_02Form::ColCount)->setText("5");
        // The difference is counted minus book: 5 - 7.5 = -2.5.
        EXPECT_EQ(editor.wwDBGrid1->item(1, TInv610_02Form::ColBanlance)->text(), "-2.5");
        editor.edtPerson->setText("E1,,E1");
        // setText() clears the modified flag; setting it makes the text look typed.
        editor.edtPerson->setModified(true);
        Q_EMIT editor.edtPerson->editingFinished();
        EXPECT_EQ(msgs.ids().last(), texts::kReportCounterUnknown);
        editor.edtPerson->setText("E1");
        editor.edtPerson->setModified(true);
        editor.bbtnOkClick();
        return int(editor.result());
    });
    TInv610_01Form list;
    list.edtFromDate->setDate(QDate(2000, 1, 1));
    list.edtToDate->setDate(QDate(2100, 1, 1));
    list.ActInsertExecute();
    EXPECT_EQ(conn().row("select I610A_002,I610A_006,I610A_007 from INV610A where I610A_001='R1'"),
              (QVariantList{"P1", "E1", "Counter One"}));
    // Card 1 was left blank, so count and difference are stored as null; a 0 would claim that
    // nothing was found there.
    const QVariantList card1 = conn().row("select I610B_004,I610B_005 from INV610B where I610B_002=1");
    ASSERT_EQ(card1.size(), 2);
    EXPECT_FALSE(card1.at(0).isValid());
    EXPECT_EQ(ck::Money::fromValue(conn().value("select I610B_005 from INV610B where I610B_002=2")), qty("-2.5"));

    // A plan change empties the lines only when the user agrees.
    conn().exec("insert into INV600A (I600A_001,I600A_002,I600A_003,I600A_004) values ('P2','Other',1,?)", {m_w2});
    {
        TInv610_02Form editor;
        editor.OpenData("R1");
        editor.ActUpdateExecute();
        editor.qryInv600.open();
        editor.edtCount->setText("P2");
        // The answer is queued first because the question is asked inside edtCountExit(). On No
        // the field returns to P1 and both lines stay.
        msgs.queueAnswer(ck::kAnswerNo);
        EXPECT_FALSE(editor.edtCountExit());
        EXPECT_EQ(editor.edtCount->text(), "P1");
        EXPECT_EQ(editor.wwDBGrid1->rowCount(), 2);
        editor.edtCount->setText("P2");
        // On Yes the lines go, since their cards belong to the old plan. This editor is not saved,
        // so R1 remains a report on P1 for the approval below.
        msgs.queueAnswer(ck::kAnswerYes);
        EXPECT_TRUE(editor.edtCountExit());
        EXPECT_EQ(editor.wwDBGrid1->rowCount(), 0);
    }

    // Approved into an adjustment at the card's place; the number is asked.
    TInv610_03Form approval;
    approval.OpenData("R1");
    // The run takes both queued answers: the refused empty number leaves its message, and the
    // second becomes ADJ1.
    ASSERT_TRUE(approval.bbtnOkClick());
    EXPECT_TRUE(msgs.ids().contains(texts::kNumberEmpty));
    EXPECT_EQ(msgs.ids().last(), texts::kRunDone);
    EXPECT_EQ(conn().row("select I500B_002,I500B_003,I500B_009 from INV500B where I500B_001='ADJ1'"),
              (QVariantList{1, m_a, m_l1}));
    EXPECT_EQ(state("P1"), 2);
    // Reloads the list before editing, so that its row for R1 carries the approval.
    list.sbSearchClick();
    list.ActUpdateExecute();
    EXPECT_EQ(msgs.ids().last(), texts::kReportEditApproved);

    // The in/out list shows it and refuses to change it.
    TInv500_01Form inOut;
    inOut.edtFromDate->setDate(QDate(2000, 1, 1));
    inOut.edtToDate->setDate(QDate(2100, 1, 1));
    inOut.sbSearchClick();
    ASSERT_TRUE(inOut.ADOQuery1.locate(QStringLiteral("I500A_001"), QStringLiteral("ADJ1")));
    inOut.ActUpdateExecute();
    EXPECT_EQ(msgs.ids().last(), texts::kInOutEditAdjust);

    // Withdrawn: the document goes, report and plan open again.
    TInv610_03Form withdrawal;
    withdrawal.OpenData("R1");
    // The same dialog and OK button serve both directions; this radio button turns the run into a
    // withdrawal.
    withdrawal.rbUnCheck->setChecked(true);
    ASSERT_TRUE(withdrawal.bbtnOkClick());
    EXPECT_EQ(count("select count(*) from INV500A where I500A_001='ADJ1'"), 0);
    EXPECT_FALSE(reportApproved(conn(), "R1"));
    EXPECT_EQ(state("P1"), 1);
    // Nothing left to withdraw: the dialog says so and stays.
    EXPECT_FALSE(withdrawal.bbtnOkClick());
    EXPECT_EQ(msgs.ids().last(), texts::kWithdrawNothing);
}

VE_INSTANTIATE_DB_TEST(InvTakingForms);
