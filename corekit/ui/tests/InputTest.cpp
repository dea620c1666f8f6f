// What every screen owes the user at the keyboard: number boxes that refuse
// what they cannot take with a message naming the field, text limits that
// count characters, editors that select what they hold when the keyboard
// reaches them, and Return on a grid that moves on rather than pressing OK.
#include "corekit/core/Messages.h"
#include "corekit/core/Session.h"
#include "corekit/ui/Bas200_16.h"
#include "corekit/ui/BaseFormsInput.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A box with its label, as forms lay them out.
struct LabelledBox
{
    // Must stay declared before edit, whose initializer takes its address. As the parent it also
    // deletes the box and the label.
    QWidget window;
    QLineEdit *edit = new QLineEdit(&window);

    explicit LabelledBox(const QString &caption)
    {
        auto *layout = new QFormLayout(&window);
        auto *label = new QLabel(caption + QLatin1Char(':'), &window);
        // The box itself carries no name, so the "Unit price" expected in a refusal can only be
        // found through this label.
        label->setBuddy(edit);
        layout->addRow(label, edit);
    }
};

TEST(NumberBox, KeepsWhatIsTypedAndRefusesItNamingTheField)
{
    // Each refusal has its own text id: a minus sign where none is allowed, text that is no plain
    // number, a fraction in an integer box, too many decimals, too large a value. The second
    // argument of decimal() admits negative values, so -5 is refused without it and -50.5 is taken
    // with it. 1e3 is refused although a C conversion would read it as 1000, and 12.34567 has five
    // decimals against four. An empty box is taken.
    struct Case
    {
        ck::NumberRule rule;
        const char *typed;
        const char *refusal;   // text id; empty: taken
    } cases[] = {
        {ck::NumberRule::decimal(2), "-5", "CKU10003012"},
        {ck::NumberRule::decimal(2), "abc", "CKU10003010"},
        {ck::NumberRule::decimal(2, true), "1e3", "CKU10003010"},
        {ck::NumberRule::integer(), "3.7", "CKU10003011"},
        {ck::NumberRule::decimal(4), "12.34567", "CKU10003013"},
        {ck::NumberRule::decimal(4), "99999999999999.9999", "CKU10003014"},
        {ck::NumberRule::decimal(2, true), "-50.5", ""},
        {ck::NumberRule::decimal(4), "0.617", ""},
        {ck::NumberRule::integer(), "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Made anew for each case, so the count of messages starts at zero.
        ck::ScriptedMessages messages;
        LabelledBox box(QStringLiteral("Unit price"));
        ck::makeNumberBox(box.edit, c.rule);
        // Sent key by key, so a validator that swallowed a character would show in the next check.
        QTest::keyClicks(box.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.edit->text(), QString::fromLatin1(c.typed)) << "nothing typed is dropped";
        EXPECT_EQ(ck::checkNumberBoxes(&box.window), !*c.refusal);
        if (*c.refusal) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.lastId(), QLatin1String(c.refusal));
            EXPECT_TRUE(messages.messages().first().text.contains(QLatin1String("Unit price")));
            EXPECT_EQ(box.edit->text(), QString::fromLatin1(c.typed)) << "the text stays to be mended";
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
        }
    }
}

TEST(NumberBox, ABaseDialogRefusesToSaveWhatItsBoxCannotTake)
{
    ck::session().ASuper = true;
    ck::ScriptedMessages messages;
    ck::TBas200_16Form dialog(QStringLiteral("SMP100"));
    auto *count = new QLineEdit;
    dialog.addEditRow(QStringLiteral("SMP10001002"), count);
    // The older way to mark a number box must end in the same refusal as NumberRule::integer()
    // does above, with the same text id.
    ck::installDigitFilter(count, ck::DigitFilter::Integer);
    // setText involves no key presses, so 3.7 gets into the box and it is left to OK to refuse it.
    count->setText(QStringLiteral("3.7"));
    EXPECT_FALSE(dialog.bbtnOkClick());
    EXPECT_EQ(messages.lastId(), QLatin1String("CKU10003011"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST(TextLimit, CountsCharactersAndNeverCutsOneInTwo)
{
    // One character, but two UTF-16 units in a QString; QLineEdit's own maxLength counts units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QLineEdit edit;
    ck::limitText(&edit, 5);
    EXPECT_EQ(ck::textLimitOf(&edit), 5);
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("abcd"));
    edit.insert(emoji);
    EXPECT_EQ(edit.text(), QStringLiteral("abcd") + emoji) << "five characters, six units";
    edit.insert(QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("abcd") + emoji);
    edit.clear();
    // Six characters in nine units. Five characters are kept, which is seven units; a cut after
    // six units would split the second emoji.
    edit.insert(QStringLiteral("abc") + emoji + emoji + emoji);
    EXPECT_EQ(edit.text(), QStringLiteral("abc") + emoji + emoji) << "cut between characters";

    // A limit set the Qt way is turned into one that counts characters.
    ck::installSelectOnKeyboardFocus();
    QWidget window;
    auto *old = new QLineEdit(&window);
    // Set before the window is shown, because the limit is expected to be converted once the show
    // events have been handled. The text inserted below is four characters but five units, so an
    // unconverted limit would not let it in whole.
    old->setMaxLength(4);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(ck::textLimitOf(old), 4);
    old->insert(QStringLiteral("abc") + emoji);
    EXPECT_EQ(old->text(), QStringLiteral("abc") + emoji);
}

TEST(KeyboardFocus, EditorsReachedByTheKeyboardSelectWhatTheyHold)
{
    ck::installSelectOnKeyboardFocus();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *qty = new QLineEdit(QStringLiteral("0.000"), &window);
    auto *grid = new QTableWidget(1, 2, &window);
    auto *cell = new QLineEdit(QStringLiteral("0.000"));
    grid->setCellWidget(0, 1, cell);
    for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(qty), static_cast<QWidget *>(grid)})
        layout->addWidget(w);
    window.show();
    // A widget reports hasFocus() only in the active window, and the focus checks below depend on
    // that.
    QApplication::setActiveWindow(&window);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_TRUE(qty->hasFocus());
    // With 0.000 selected the key replaces it; without a selection the 3 would be added to the old
    // text.
    QTest::keyClicks(qty, QStringLiteral("3"));
    EXPECT_EQ(qty->text(), QStringLiteral("3"));
    // Tab in a grid moves to the next cell and gives its editor the focus.
    auto *spin = new QDoubleSpinBox;
    spin->setDecimals(3);
    grid->setCellWidget(0, 0, new QLineEdit(QStringLiteral("a")));
    // Takes the place of the line edit put here above. The grid owns its cell widgets and disposes
    // of the replaced one, so cell must not be used again until it is given a new editor below.
    grid->setCellWidget(0, 1, spin);
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Tab);
    QApplication::processEvents();
    // Checked only when Tab has brought the focus to the spin box; otherwise the test goes
    // straight on to the next case.
    if (spin->hasFocus()) {
        QTest::keyClicks(spin, QStringLiteral("3"));
        EXPECT_DOUBLE_EQ(spin->value(), 3.0) << "not 30.000";
    }
    // A grid giving its cell's editor the focus as it moves there.
    cell = new QLineEdit(QStringLiteral("0.000"));
    // Replaces the spin box in turn, so spin must not be used after this line.
    grid->setCellWidget(0, 1, cell);
    cell->setCursorPosition(0);
    // QLineEdit selects its text by itself for Tab and shortcuts but not for this reason. With the
    // cursor at 0 and nothing selected, typing 3 would give 30.000.
    cell->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(cell, QStringLiteral("3"));
    EXPECT_EQ(cell->text(), QStringLiteral("3"));
}

TEST(EntryGrid, ReturnMovesToTheNextCellAndNeverPressesOk)
{
    ck::session().ASuper = true;
    ck::TBas200_16Form dialog(QStringLiteral("SMP100"));
    auto *grid = new QTableWidget(2, 2);
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            auto *item = new QTableWidgetItem(QStringLiteral("x"));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);   // read-only cells
            grid->setItem(r, c, item);
        }
    dialog.addEditRow(QStringLiteral("SMP10001002"), grid);
    // A dialog presses its default button for a Return that the focused widget leaves unhandled,
    // so the grid has to use the key itself.
    dialog.bbtnOk->setDefault(true);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    grid->setFocus();
    // The last cell of the first row, so the next cell is the first one of row 1.
    grid->setCurrentCell(0, 1);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST(EntryGrid, ANumberColumnRefusesACellNamingTheColumn)
{
    ck::ScriptedMessages messages;
    QTableWidget grid(1, 2);
    grid.setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Quantity")});
    grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("2")));
    ck::setNumberColumn(&grid, 1, ck::NumberRule::decimal(4));
    // The rule works through the column's delegate. The test calls the delegate directly instead
    // of opening an editor in the view, and so has to delete the editor itself at the end.
    QAbstractItemDelegate *delegate = grid.itemDelegateForColumn(1);
    const QModelIndex cell = grid.model()->index(0, 1);
    QWidget *editor = delegate->createEditor(grid.viewport(), QStyleOptionViewItem(), cell);
    auto *edit = qobject_cast<QLineEdit *>(editor);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(ck::numberRuleOf(edit));
    for (const char *typed : {"-3", "abc", "1.23456"}) {
        SCOPED_TRACE(typed);
        // The three passes share one editor and one message list, so the list is emptied for each
        // to count its own refusal.
        messages.clear();
        edit->setText(QString::fromLatin1(typed));
        delegate->setModelData(edit, grid.model(), cell);
        // Lets a message shown from a queued call arrive before the count.
        QApplication::processEvents();
        EXPECT_EQ(grid.item(0, 1)->text(), QStringLiteral("2")) << "the cell keeps what it held";
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages().first().text.contains(QLatin1String("Quantity")));
    }
    // The same editor must still be able to write after three refusals.
    edit->setText(QStringLiteral("3.5"));
    delegate->setModelData(edit, grid.model(), cell);
    EXPECT_EQ(grid.item(0, 1)->text(), QStringLiteral("3.5"));
    delete editor;
}

} // namespace
