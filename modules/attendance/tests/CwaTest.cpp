// The attendance item screens, formula functions, clock cards and reasons,
// driven as a user drives them, on both engines.
#include "Cwa130_01.h"
#include "Cwa150_01.h"
#include "Cwa150_02.h"
#include "Cwa150_03.h"
#include "Cwa150_04.h"
#include "Cwa150_05.h"
#include "CwaRules.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/CodeBox.h"
#include "corekit/ui/DateEdit.h"
#include "corekit/ui/MasterDataForm.h"
#include "corekit/ui/ModalRunner.h"
#include "corekit/ui/VeFormula.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <functional>

using ck::kAnswerYes;

namespace {

// Answers the dialogs the forms open: the wizard, the formula editor, ...
using Hand = std::function<int(QDialog &)>;

// Gives each dialog that opens the next step in the list. A dialog beyond the last step is
// rejected, so an unexpected one closes at once and doesn't wait for a user.
int hand(QDialog &d, const QList<Hand> &steps, int &next)
{
    if (next >= steps.size())
        return QDialog::Rejected;
    // The index moves on before the step runs. A step may open another dialog itself, as the
    // wizard does with the formula editor, and that one must find the following step.
    return steps.at(next++)(d);
}

class CwaTest : public ck::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp doesn't end this function, so without the return the tables
        // would be created with no database to use.
        if (IsSkipped())
            return;
        // Includes the tables where items and reasons can be in use, because deleting looks there
        // first.
        ck::test::createStandardAccountSet(conn(), {"CWA130", "CWA150", "CWA160", "CWA500", "CWA550A", "CWA550B",
                                                "PAY500", "HRM150", "SYS990"});
    }

    QVariant value(const QString &sql, const QVariantList &params = {}) { return conn().value(sql, params); }

    // Fills the wizard's input page.
    static void fill(TCwa150_02Form &w, const QString &code, const QString &name, int type = 0)
    {
        w.edtCode->setText(code);
        w.edtName->setText(name);
        w.cbUnit->setCurrentIndex(1);
        w.cbType->setCurrentIndex(type);
    }

    // Throws if the dialog is another one, which ends the step at the point of the mistake.
    static TCwa150_02Form &wizard(QDialog &d) { return dynamic_cast<TCwa150_02Form &>(d); }

    // The name is N and the number, so E01 is called NE01. Returns the generated key, which cards
    // and results refer to.
    qint64 employee(const QString &number)
    {
        return conn().insert("insert into HRM150 (H150_002,H150_003,H150_012) values (?,?,1)", {number, QString("N" + number)},
                             "H150_001");
    }
};

TEST_P(CwaTest, WizardAddsAFormulaItemAfterTheLastAndTheListShowsIt)
{
    ck::ScriptedMessages msgs;
    TCwa150_01Form list;
    // The standard account set brings five items of its own; the counts below build on that.
    ASSERT_EQ(list.ADOQuery1.recordCount(), 5);
    int next = 0;
    const QList<Hand> steps{
        [&](QDialog &d) {
            TCwa150_02Form &w = wizard(d);
            EXPECT_EQ(w.page(), 0);
            w.bbtnNextClick();
            fill(w, "OT", "Overtime", ck::kItemByFormula);
            w.bbtnNextClick();   // opens the editor (next step)
            EXPECT_EQ(w.page(), 2);
            EXPECT_TRUE(w.lblSummary->text().contains("OT"));
            // On the summary page, Next saves the item and closes the wizard.
            w.bbtnNextClick();
            return w.result();
        },
        [&](QDialog &d) {
            auto &editor = dynamic_cast<ck::TVeFormulaForm &>(d);
            EXPECT_EQ(editor.FModule, "CWA");
            EXPECT_EQ(editor.FItemCode, "OT");
            // The item isn't stored yet when the editor opens, so there is no id to pass.
            EXPECT_EQ(editor.FItemID, 0);
            editor.setFormula("[04] * 1.5");
            return editor.bbtnOkClick() ? editor.result() : int(QDialog::Rejected);
        }};
    {
        ck::ScriptedModals modals([&](QDialog &d) { return hand(d, steps, next); });
        list.ActInsert->trigger();
    }
    // Both dialogs were answered. A wizard that skipped the editor would leave this at 1.
    EXPECT_EQ(next, 2);
    EXPECT_EQ(list.ADOQuery1.recordCount(), 6);
    // The list has moved to the new row, so the values below are read from it without a search.
    EXPECT_EQ(list.ADOQuery1.value("C150_002").toString(), "OT");
    // The last number in use was 5, and the new item takes the one after it.
    EXPECT_EQ(list.ADOQuery1.value("C150_007").toInt(), 6);
    EXPECT_EQ(list.ADOQuery1.value("C150_006").toString(), "[04] * 1.5");
    EXPECT_EQ(list.dxDBGrid1->cellText(list.ADOQuery1.row(), "FTypeText"),
              Commfun::GetDBString("CWA15001016", 1));
    EXPECT_TRUE(list.queryAgain());
}

TEST_P(CwaTest, WizardInputRefusalsKeepThePage)
{
    conn().exec("insert into CWA150 (C150_002,C150_003,C150_007) values ('OT','Overtime',6)");
    const qint64 ot = value("select C150_001 from CWA150 where C150_002='OT'").toLongLong();
    struct Case
    {
        qint64 item;     // 0: a new item
        const char *code;
        const char *name;
        const char *message;   // "" when the summary page follows
    };
    // An item may keep its own code when it is changed, but may not take the code of another, as
    // the last two cases show.
    const Case cases[] = {
        {0, " ", "Name", "UMS10000219"},
        {0, "ot", "Name", ""},          // codes are compared as stored
        {0, "OT", "Name", "UMS10000223"},
        {0, "NEW", " ", "UMS10000220"},
        {ot, "OT", "Renamed", ""},
        {ot, "02", "Renamed", "UMS10000223"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code + std::string(" ") + c.message);
        // Fresh for each case, so the last id is empty when nothing was reported, which is what
        // the accepted cases expect.
        ck::ScriptedMessages msgs;
        TCwa150_02Form w;
        // 0 opens the wizard for a new item, any other id for changing that one.
        w.OpenData(c.item);
        w.bbtnNextClick();
        fill(w, c.code, c.name);
        w.bbtnNextClick();
        EXPECT_EQ(msgs.lastId(), QString::fromLatin1(c.message));
        // Page 2 is the summary, and a refusal stays on the input page 1.
        EXPECT_EQ(w.page(), QString(c.message).isEmpty() ? 2 : 1);
    }
    // Without a unit or a type.
    ck::ScriptedMessages msgs;
    TCwa150_02Form w;
    w.bbtnNextClick();
    fill(w, "NEW", "New");
    // -1 clears the box, which is how a missing choice looks.
    w.cbUnit->setCurrentIndex(-1);
    w.bbtnNextClick();
    EXPECT_EQ(msgs.lastId(), "UMS10000221");
    // The unit is checked first, so it has to be valid again before the missing type can be
    // reported.
    w.cbUnit->setCurrentIndex(0);
    w.cbType->setCurrentIndex(-1);
    w.bbtnNextClick();
    EXPECT_EQ(msgs.lastId(), "UMS10000222");
}

TEST_P(CwaTest, CancelledEditorKeepsTheInputPageAndSavesNothing)
{
    ck::ScriptedMessages msgs;
    TCwa150_02Form w;
    w.bbtnNextClick();
    fill(w, "OT", "Overtime", ck::kItemByFormula);
    {
        ck::ScriptedModals cancel([](QDialog &d) {
            auto &editor = dynamic_cast<ck::TVeFormulaForm &>(d);
            editor.setFormula("[01] +");
            EXPECT_FALSE(editor.bbtnOkClick());   // refused: it does not compile
            return int(QDialog::Rejected);
        });
        w.bbtnNextClick();
    }
    // Rejecting the editor brings the wizard back to where the editor was opened, with the input
    // still there.
    EXPECT_EQ(w.page(), 1);
    EXPECT_TRUE(w.FFormula.isEmpty());
    // value() gives an invalid QVariant when no row is found.
    EXPECT_FALSE(value("select 1 from CWA150 where C150_002='OT'").isValid());
}

TEST_P(CwaTest, UpdateSwitchesToTransactionsAndKeepsTheFormula)
{
    conn().exec("insert into CWA150 (C150_002,C150_003,C150_004,C150_006,C150_007) values ('OT','Overtime',1,'[04] * 2',6)");
    ck::ScriptedMessages msgs;
    TCwa150_01Form list;
    // The actions work on the current row, so the item has to be found before each.
    ASSERT_TRUE(list.ADOQuery1.locate("C150_002", "OT"));
    int editorOpened = 0;
    {
        ck::ScriptedModals modals([&](QDialog &d) {
            // Casts a pointer, which gives null for another type, because here either dialog could
            // open.
            if (auto *editor = dynamic_cast<ck::TVeFormulaForm *>(&d)) {
                ++editorOpened;
                return editor->result();
            }
            TCwa150_02Form &w = wizard(d);
            EXPECT_EQ(w.FMode, "UPD");
            EXPECT_EQ(w.FStartCode, "OT");
            w.bbtnNextClick();
            w.cbType->setCurrentIndex(ck::kItemFromTransactions);
            w.cbActive->setChecked(false);
            // With the type set to transactions this leads straight to the summary; the next click
            // saves.
            w.bbtnNextClick();
            w.bbtnNextClick();
            return w.result();
        });
        list.ActUpdate->trigger();
    }
    EXPECT_EQ(editorOpened, 0);
    // Type 0 and inactive, but the formula is still stored, so switching back doesn't lose it.
    EXPECT_EQ(conn().row("select C150_004,C150_006,C150_008 from CWA150 where C150_002='OT'"),
              QVariantList({0, "[04] * 2", 0}));

    // System items are neither changed nor deleted; used items are not deleted.
    ASSERT_TRUE(list.ADOQuery1.locate("C150_001", 3));
    list.ActUpdate->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000214");
    // Refused before any question is asked, so no answer is queued.
    list.ActDelete->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000065");
    const qint64 ot = value("select C150_001 from CWA150 where C150_002='OT'").toLongLong();
    // A single daily result is enough to make the item count as used.
    conn().exec("insert into CWA550B (C550B_001,C550B_002,C550B_003,C550B_004) values (?,1,?,2)",
                {QDate(2024, 3, 1), ot});
    ASSERT_TRUE(list.ADOQuery1.locate("C150_002", "OT"));
    // Queued beforehand, because the question comes up while the action is still running.
    msgs.queueAnswer(kAnswerYes);
    list.ActDelete->trigger();
    // The use is found after the user has confirmed, and the row stays.
    EXPECT_EQ(msgs.lastId(), "CKU10003003");
    EXPECT_EQ(list.ADOQuery1.recordCount(), 6);
    conn().exec("delete from CWA550B");
    msgs.queueAnswer(kAnswerYes);
    list.ActDelete->trigger();
    EXPECT_EQ(list.ADOQuery1.recordCount(), 5);
}

TEST_P(CwaTest, OrderDialogNumbersEveryItemOneToN)
{
    // 40 leaves a gap after the five items, and the item is inactive; the dialog has to number it
    // along with the others.
    conn().exec("insert into CWA150 (C150_002,C150_003,C150_007,C150_008) values ('OT','Overtime',40,0)");
    ck::ScriptedMessages msgs;
    TCwa150_01Form list;
    {
        ck::ScriptedModals modals([](QDialog &d) {
            auto &order = dynamic_cast<TCwa150_03Form &>(d);
            EXPECT_EQ(order.lines().first(), "[01]     迟到");
            order.ListBox1->setCurrentRow(5);   // OT, inactive
            order.sbFirst->click();
            order.sbPrior->click();             // on the first line: no move
            // OT is now on the first line, so row 1 is item 01, which goes to the end.
            order.ListBox1->setCurrentRow(1);
            order.sbLast->click();
            order.sbNext->click();              // on the last line: no move
            return order.bbtnOkClick() ? order.result() : 0;
        });
        list.ActSeq->trigger();
    }
    QStringList codes;
    for (int r = 0; r < list.ADOQuery1.recordCount(); ++r)
        codes << list.ADOQuery1.value(r, "C150_002").toString() + "=" + list.ADOQuery1.value(r, "C150_007").toString();
    // Saving numbers the lines afresh by position: 40 becomes 1, item 01 goes from 1 to 6, and no
    // gap is left.
    EXPECT_EQ(codes, QStringList({"OT=1", "02=2", "03=3", "04=4", "05=5", "01=6"}));
}

TEST_P(CwaTest, FunctionsAreNamedThenWrittenByTheEditor)
{
    ck::ScriptedMessages msgs;
    TCwa150_04Form functions;
    int next = 0;
    const QList<Hand> steps{
        [&](QDialog &d) {
            auto &ask = dynamic_cast<TCwa150_05Form &>(d);
            ask.edtName->setText("  ");
            EXPECT_FALSE(ask.bbtnOkClick());
            EXPECT_EQ(msgs.lastId(), "UMS10000225");
            // Days is already known to formulas, so a user's function can't take the name.
            ask.edtName->setText("Days");
            EXPECT_FALSE(ask.bbtnOkClick());
            EXPECT_EQ(msgs.lastId(), "CKF00005001");
            ask.edtName->setText("Ratio");
            return ask.bbtnOkClick() ? ask.result() : 0;
        },
        [&](QDialog &d) {
            auto &editor = dynamic_cast<ck::TVeFormulaForm &>(d);
            // The same editor writes items and functions; this flag tells which, and the code
            // field then carries the function's name.
            EXPECT_TRUE(editor.FFunction);
            EXPECT_EQ(editor.FItemCode, "Ratio");
            editor.edtParams->setText("a");
            editor.setFormula("a / Days");
            return editor.bbtnOkClick() ? editor.result() : 0;
        }};
    {
        ck::ScriptedModals modals([&](QDialog &d) { return hand(d, steps, next); });
        functions.ActInsert->trigger();
    }
    EXPECT_EQ(functions.ADOQuery1.recordCount(), 1);
    // Nothing is stored until the editor is accepted; then name and formula arrive as one row.
    EXPECT_EQ(conn().row("select S990_002,S990_003,S990_005 from SYS990"), QVariantList({0, "Ratio", "a / Days"}));
    msgs.queueAnswer(kAnswerYes);
    functions.ActDelete->trigger();
    EXPECT_EQ(functions.ADOQuery1.recordCount(), 0);
}

// A card is in force from its start date until the day before the employee's next one begins, so
// 14 March still gives C-1 and 15 March gives C-2. Before the first card there is none.
TEST_P(CwaTest, CardInForceAndCardChecks)
{
    const qint64 e1 = employee("E01");
    // No original key means a new row, and an empty result means that it was stored.
    ASSERT_TRUE(cwa::saveCard(conn(), {"C-1", "E01", {2024, 3, 1}}, std::nullopt).isEmpty());
    ASSERT_TRUE(cwa::saveCard(conn(), {"C-2", "E01", {2024, 3, 15}}, std::nullopt).isEmpty());
    EXPECT_FALSE(cwa::cardInForce(conn(), e1, {2024, 2, 29}));
    EXPECT_EQ(cwa::cardInForce(conn(), e1, {2024, 3, 1}), std::optional<QString>("C-1"));
    EXPECT_EQ(cwa::cardInForce(conn(), e1, {2024, 3, 14}), std::optional<QString>("C-1"));
    EXPECT_EQ(cwa::cardInForce(conn(), e1, {2024, 3, 15}), std::optional<QString>("C-2"));

    struct Case
    {
        cwa::Card card;
        // The key of the row being changed. With it, the row's own employee and date are not taken
        // for a duplicate, which is what separates the second case from the third.
        std::optional<cwa::CardKey> original;
        // Each problem as field and text id, in the order in which they are reported.
        QStringList problems;
    };
    const Case cases[] = {
        {{" ", "", {}}, std::nullopt, {"C130_001:CWA13003001", "C130_002:UMS10000042", "C130_003:CWA13003002"}},
        {{"C-3", "E01", {2024, 3, 15}}, std::nullopt, {"C130_003:CWA13003003"}},
        {{"C-3", "E01", {2024, 3, 15}}, cwa::CardKey{e1, {2024, 3, 15}}, {}},
        // The same card number may go to several rows.
        {{"C-1", "E01", {2024, 4, 1}}, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        QStringList got;
        for (const ck::FieldProblem &p : cwa::checkCard(conn(), c.card, c.original))
            got << p.field + ":" + p.textId;
        EXPECT_EQ(got, c.problems) << c.card.card.toStdString();
    }
}

TEST_P(CwaTest, CardListRefusesAnUnknownEmployee)
{
    employee("E01");
    ck::ScriptedMessages msgs;
    TCwa130_01Form form;
    form.ActInsert->trigger();
    // A new card starts today unless the user changes it.
    EXPECT_EQ(form.edtStart->date(), QDate::currentDate());
    form.edtCard->setText("0001");
    form.ActSave->trigger();
    EXPECT_EQ(msgs.lastId(), "UMS10000042");
    // The employee box is still empty, which the exit check refuses just as saving did.
    EXPECT_FALSE(form.edtEmpIDExit());
    form.edtEmpID->setCode("E01");
    EXPECT_TRUE(form.edtEmpIDExit());
    EXPECT_EQ(form.lblEmpName->text(), "NE01");
    form.ActSave->trigger();
    // Back in browse mode means that the row was saved. ASSERT, because the list below isn't worth
    // checking otherwise.
    ASSERT_EQ(form.mode(), TBas200_01Form::EditMode::Browse);
    EXPECT_EQ(form.ADOQuery1.recordCount(), 1);
    EXPECT_EQ(form.ADOQuery1.value("H150_003").toString(), "NE01");
    EXPECT_EQ(value("select C130_001 from CWA130").toString(), "0001");
}

TEST_P(CwaTest, ReasonsKeepUniqueCodesAndStayWhileUsed)
{
    ck::ScriptedMessages msgs;
    // Created by its registered name, as the program's menu would find it, so the registration is
    // tested too.
    QWidget *w = ck::FormRegistry::instance().create("TCwa160_01Form", nullptr);
    std::unique_ptr<ck::TMasterDataForm> form(dynamic_cast<ck::TMasterDataForm *>(w));
    ASSERT_TRUE(form);
    const auto add = [&](const QString &code) {
        form->ActInsert->trigger();
        qobject_cast<QLineEdit *>(form->editorOf("C160_002"))->setText(code);
        qobject_cast<QLineEdit *>(form->editorOf("C160_003"))->setText("Sick leave");
        form->ActSave->trigger();
    };
    add("SL");
    // The second row with the same code is refused, and the form stays in insert mode with it.
    add("SL");
    EXPECT_EQ(msgs.lastId(), "CKU10003002");
    // Cancelling the refused row writes nothing.
    form->ActCancel->trigger();
    EXPECT_EQ(value("select count(*) from CWA160").toInt(), 1);
    const qint64 reason = value("select C160_001 from CWA160").toLongLong();
    // A payroll row that refers to the reason, so that deleting it must be refused.
    conn().exec("insert into PAY500 (P500_001,P500_002,P500_003,P500_004,P500_005) values (1,?,'x',1,?)",
                {reason, QDate(2024, 3, 1)});
    msgs.queueAnswer(kAnswerYes);
    form->ActDelete->trigger();
    EXPECT_EQ(msgs.lastId(), "CKU10003003");
    // The confirmed delete was turned down and the reason is still there.
    EXPECT_EQ(value("select count(*) from CWA160").toInt(), 1);
}

VE_INSTANTIATE_DB_TEST(CwaTest);

} // namespace
