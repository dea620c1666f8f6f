// The formula editor driven as the item wizards and the function list drive
// it, on both engines: its lists, the check that places the cursor on the
// error, OK refusing what does not compile, and functions written to SYS990.
#include "corekit/core/Messages.h"
#include "corekit/data/FormulaCatalogue.h"
#include "corekit/formula/FormulaTexts.h"
#include "corekit/testsupport/TestDb.h"
#include "corekit/ui/VeFormula.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

using namespace ck;

namespace {

// Each test runs once for each engine the last line of the file instantiates, with the account set
// made anew by SetUp. The tests rely on its rows: two functions in SYS990, and the items and names
// the standard account set brings.
class FormulaEditor : public test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop too
        // before it uses the connection.
        if (IsSkipped())
            return;
        test::createStandardAccountSet(conn(), {"CWA150", "PAY150", "SYS990"});
        // S990_002 decides where a function is offered: 1 is what the editor stores for
        // kFunctionBoth, while the row with 2 must stay out of the CWA list.
        conn().exec("insert into SYS990 (S990_002,S990_003,S990_004,S990_005,S990_006) values "
                    "(1,'Half','Half of','x / 2','x'),(2,'PayOnly','','1','')");
    }

    void openItem(TVeFormulaForm &editor, const QString &text)
    {
        // The fields are filled before OpenData, which leaves the text given here in place. The
        // code OT is what makes [OT] a reference to the item itself further down.
        editor.FMode = "ADD";
        editor.FModule = "CWA";
        editor.FItemCode = "OT";
        editor.FItemName = "Overtime";
        editor.setFormula(text);
        editor.OpenData();
    }

    static QStringList entries(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

TEST_P(FormulaEditor, ListsInsertWhatAFormulaCanRead)
{
    TVeFormulaForm editor;
    openItem(editor, "");
    // The fixture adds no items of its own, so this count, the first text and item(3) below all
    // depend on what the standard account set holds.
    EXPECT_EQ(editor.lbItems->count(), 5);
    EXPECT_EQ(editor.lbItems->item(0)->text(), "[01] 迟到");
    EXPECT_TRUE(entries(editor.lbNames).contains("Days"));
    EXPECT_FALSE(entries(editor.lbNames).contains("Base"));   // payroll's
    EXPECT_TRUE(entries(editor.lbFunctions).contains("Half(x)"));
    EXPECT_FALSE(entries(editor.lbFunctions).contains("PayOnly()"));
    editor.insertEntry(editor.lbItems->item(3));
    editor.reFormula->insertPlainText(" * ");
    // The cursor is not moved after this call, yet the next insertion ends up between the
    // parentheses in place of x, giving Half(Hours).
    editor.insertEntry(editor.lbFunctions->findItems("Half(x)", Qt::MatchExactly).first());
    editor.reFormula->insertPlainText("Hours");
    EXPECT_EQ(editor.formula(), "[04] * Half(Hours)");
    EXPECT_TRUE(editor.bbtnCheckClick());
}

TEST_P(FormulaEditor, CheckPutsTheCursorOnTheErrorAndOkRefusesIt)
{
    ScriptedMessages msgs;
    TVeFormulaForm editor;
    openItem(editor, "Result := [01]\n  + [NOPE] * 2");
    EXPECT_FALSE(editor.bbtnCheckClick());
    // Stops the test here if there is no error, as the lines below read through lastError().
    ASSERT_TRUE(editor.lastError());
    EXPECT_EQ(editor.lastError()->textId, formula::texts::kUnknownItem);
    const QTextCursor cursor = editor.reFormula->textCursor();
    EXPECT_EQ(cursor.blockNumber(), 1);
    // Columns count from 1 and start again on each line, cursor positions count from 0. Two
    // blanks, the plus and a blank come before the bracket, so column 5 becomes position 4.
    EXPECT_EQ(cursor.positionInBlock(), editor.lastError()->column - 1);
    EXPECT_EQ(editor.reFormula->document()->findBlockByNumber(1).text().mid(cursor.positionInBlock(), 6), "[NOPE]");
    EXPECT_EQ(editor.lastError()->args, QStringList({"NOPE"}));
    ASSERT_EQ(msgs.messages().size(), 1);   // the error, shown once

    // The item itself, by its code as typed in the wizard.
    editor.setFormula("[OT] + 1");
    EXPECT_FALSE(editor.bbtnOkClick());
    EXPECT_EQ(editor.lastError()->textId, formula::texts::kSelfReference);
    // A refused OK must leave the dialog's result at 0; the formula that compiles below sets it to
    // 1.
    EXPECT_EQ(editor.result(), 0);

    editor.setFormula("IIf(Days > 20, [04] / Days, 0)");
    EXPECT_TRUE(editor.bbtnOkClick());
    EXPECT_EQ(editor.result(), 1);
    EXPECT_EQ(editor.formula(), "IIf(Days > 20, [04] / Days, 0)");
}

TEST_P(FormulaEditor, FunctionsAreWrittenToSys990)
{
    ScriptedMessages msgs;
    {
        TVeFormulaForm editor;
        editor.FMode = "ADD";
        editor.FModule = "CWA";
        // With FFunction set, the editor works on a SYS990 row, and FItemCode holds the function's
        // name instead of an item code.
        editor.FFunction = true;
        editor.FItemCode = "Rate";
        editor.OpenData();
        EXPECT_FALSE(entries(editor.lbFunctions).contains("Rate()"));
        EXPECT_EQ(editor.edtCaption->text(), "Rate");
        editor.edtParams->setText("a, b");
        // Only a and b are parameters, so c is an unknown name. It stands after the line break,
        // hence block 1 below.
        editor.setFormula("IIf(b = 0, 0,\n a / c)");
        EXPECT_FALSE(editor.bbtnOkClick());
        EXPECT_EQ(editor.lastError()->textId, formula::texts::kUnknownName);
        EXPECT_EQ(editor.reFormula->textCursor().blockNumber(), 1);
        // A refused OK must not have written a row, not even one without its formula.
        EXPECT_FALSE(conn().value("select 1 from SYS990 where S990_003='Rate'").isValid());
        // The body may call another stored function: Half comes from the fixture's rows.
        editor.setFormula("IIf(b = 0, 0, a / b) + Half(a)");
        editor.cbKind->setCurrentIndex(kFunctionBoth);
        ASSERT_TRUE(editor.bbtnOkClick());
        EXPECT_EQ(editor.result(), 1);
    }
    EXPECT_EQ(conn().row("select S990_002,S990_004,S990_005,S990_006 from SYS990 where S990_003='Rate'"),
              QVariantList({1, "Rate", "IIf(b = 0, 0, a / b) + Half(a)", "a, b"}));

    TVeFormulaForm editor;
    editor.FMode = "UPD";
    editor.FModule = "CWA";
    editor.FFunction = true;
    // Written in lower case on purpose: the lookup has to find the row stored as Rate.
    editor.FItemCode = "rate";
    editor.OpenData();
    EXPECT_EQ(editor.edtParams->text(), "a, b");
    EXPECT_EQ(editor.cbKind->currentIndex(), kFunctionBoth);
    editor.edtCaption->setText("Rate of two");
    ASSERT_TRUE(editor.bbtnOkClick());
    // Two rows from the fixture and the one added above. A fourth would mean that UPD had inserted
    // instead of changing the row.
    EXPECT_EQ(conn().value("select count(*) from SYS990").toInt(), 3);
    EXPECT_EQ(conn().value("select S990_004 from SYS990 where S990_003='Rate'").toString(), "Rate of two");
}

TEST_P(FormulaEditor, CodeColorsMarkKeywordsAndCanBeTakenAway)
{
    QTextEdit edit;
    edit.setPlainText("if [01] > 0 then Result := 1 { note }");
    CodeColors(&edit, false);
    // Reads the layout anew at each call, since the colours are kept there as format ranges and
    // the second CodeColors call changes them.
    const auto formats = [&] { return edit.document()->firstBlock().layout()->formats(); };
    bool keywordBold = false;
    for (const QTextLayout::FormatRange &r : formats())
        if (r.start == 0 && r.length == 2 && r.format.fontWeight() == QFont::Bold)
            keywordBold = true;
    EXPECT_TRUE(keywordBold);
    // A lower bound, so colouring one more kind of token does not break the test.
    EXPECT_GE(formats().size(), 5);
    CodeColors(&edit, true);
    EXPECT_TRUE(formats().isEmpty());
}

// Without this line the TEST_P bodies would be compiled but have no engine to run on.
VE_INSTANTIATE_DB_TEST(FormulaEditor);

} // namespace
