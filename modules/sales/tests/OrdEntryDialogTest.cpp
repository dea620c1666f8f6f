// The quotation and order entry dialog driven as a user drives it, on both
// engines: prices proposed and totals shown to the cent as they are stored,
// what the parameters let a user type, the checks with their focus, and
// editing only while the document is new.
#include "OrdFixture.h"

#include "Ord500_02.h"
#include "OrdSpecial.h"

#include "corekit/base/Connection.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/base/TextStore.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/DateEdit.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using D = TOrd500_02Form;

// Helpers that drive the dialog through its own widgets, so the checks see what signals and cell
// flags let through. The masters chosen here (m_type, m_c1, m_term) and the database helpers come
// from the base fixture.
class OrdEntryDialog : public OrdTest
{
protected:
    // A new document of `doc` with the fixture's masters chosen, dated
    // 2025-03-15 and without lines.
    std::unique_ptr<D> newDocument(ord::Doc doc = ord::Doc::Quotation)
    {
        // OpenData with an empty number comes first, then ActInsertExecute turns the dialog to a
        // new document. The date and the customer are set before a line exists, so the first price
        // proposed is already the one for 2025-03-15.
        auto d = std::make_unique<D>(doc);
        d->OpenData(QString());
        d->ActInsertExecute();
        d->edtDate->setDate(QDate(2025, 3, 15));
        ck::selectComboId(d->cbType, m_type);
        ck::selectComboId(d->cbCustomer, m_c1);
        ck::selectComboId(d->cbTerm, m_term);
        return d;
    }
    // Adds a line of `item` with `qty`; returns its row.
    int line(D &d, qint64 item, const QString &qty)
    {
        // The new line is taken to be the last row, hence rowCount() - 1. The item goes in before
        // the quantity, so the quantity is typed on a row that already has its item and price.
        d.btnAddLine->click();
        const int row = d.grdLines->rowCount() - 1;
        d.setLineItem(row, item);
        type(d, row, D::ColQuantity, qty);
        return row;
    }
    // Types into a cell as a user does (only an editable cell takes it).
    bool type(D &d, int row, int column, const QString &text)
    {
        // setText ignores the item's flags, so without the test below a locked cell would take the
        // text too. The column must hold a table item; the unit and item columns are reached
        // through cellWidget instead.
        QTableWidgetItem *cell = d.grdLines->item(row, column);
        if (!(cell->flags() & Qt::ItemIsEditable))
            return false;
        cell->setText(text);
        return true;
    }
    QString cell(D &d, int row, int column) { return d.grdLines->item(row, column)->text(); }
    void setParam(const char *key, const char *value)
    {
        // A plain insert, so a key is set once per test. The tests store parameters before they
        // build the dialog meant to follow them.
        conn().exec("insert into SYS000 (S000_001,S000_002) values (?,?)", {QLatin1String(key), QLatin1String(value)});
    }
};

} // namespace

// One quotation goes through entry, saving, viewing and changing, and its figures must agree at
// each stage. The steps build on each other: the stored values are those left on screen just
// before bbtnOkClick.
TEST_P(OrdEntryDialog, ProposesPricesShowsFiguresToTheCentAndStoresWhatItShows)
{
    ck::ScriptedMessages msgs;
    auto d = newDocument();
    // The account set's own currency at its rate.
    EXPECT_EQ(d->cbCurr->currentText(), "CNY");
    EXPECT_EQ(d->edtRate->text(), "1");
    EXPECT_TRUE(d->edtCode->isReadOnly()) << "numbered by the rule";
    const int row = line(*d, m_a, "3");
    // The latest list price not after the document's date.
    EXPECT_EQ(cell(*d, row, D::ColPrice), "12");
    // The unit is a widget in the cell, and its text is read as a property, so the test need not
    // know the widget's class.
    EXPECT_EQ(d->grdLines->cellWidget(row, D::ColUnit)->property("currentText").toString(), "PCS");
    type(*d, row, D::ColDiscountRate, "10");
    type(*d, row, D::ColTaxRate, "13");
    // 36.00 - 3.60 = 32.40; tax 4.212 -> 4.21; receivable 36.61.
    EXPECT_EQ(cell(*d, row, D::ColAmount), "36.00");
    EXPECT_EQ(cell(*d, row, D::ColDiscount), "3.60");
    EXPECT_EQ(cell(*d, row, D::ColNet), "32.40");
    EXPECT_EQ(cell(*d, row, D::ColTax), "4.21");
    EXPECT_EQ(cell(*d, row, D::ColReceivable), "36.61");
    // This line has a quantity but a price of zero, so the document total below stays at the first
    // line's 36.61.
    const int second = line(*d, m_b, "1.5");
    EXPECT_EQ(cell(*d, second, D::ColPrice), "0") << "no price: zero";
    d->edtDiscountRate->setText("5");
    // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand to
    // make the dialog recalculate.
    d->edtDiscountRate->textEdited("5");
    // 36.61 x 5% = 1.8305 -> 1.83.
    EXPECT_EQ(d->edtTotal->text(), "36.61");
    EXPECT_EQ(d->edtDiscount->text(), "1.83");
    // 36.61 - 1.83 = 34.78, taken from the rounded discount.
    EXPECT_EQ(d->edtReceivable->text(), "34.78");
    // Another date and currency propose again; a price of another currency is not taken.
    d->edtDate->setDate(QDate(2025, 6, 1));
    EXPECT_EQ(cell(*d, row, D::ColPrice), "15");
    // The currency brings its own rate, and the price is looked up again in that currency: 2 in
    // USD instead of 15 in CNY.
    ck::selectComboId(d->cbCurr, m_usd);
    EXPECT_EQ(d->edtRate->text(), "7.1");
    EXPECT_EQ(cell(*d, row, D::ColPrice), "2");
    d->edtDate->setDate(QDate(2025, 1, 15));
    EXPECT_EQ(cell(*d, row, D::ColPrice), "0") << "the USD price starts later";
    // Currency and date go back to their first values so that the price is 12 again; the stored
    // figures checked below depend on it.
    ck::selectComboId(d->cbCurr, m_cny);
    d->edtDate->setDate(QDate(2025, 3, 15));
    d->cbPlace->setCurrentIndex(d->cbPlace->findText("Dock 1"));

    ASSERT_TRUE(d->bbtnOkClick()) << qPrintable(msgs.ids().join(','));
    // After a successful save FKey holds the document's number, which the queries and the reopened
    // dialogs use.
    const QString number = d->FKey;
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const QVariantList h = conn().row("select O500A_004,O500A_012,O500A_014,O500A_016,O500A_018,O500A_023,O500A_007 "
                                      "from ORD500A where O500A_001=?", {number});
    // Stops the test here if the row was not found, since at() must not be called past the end of
    // the list.
    ASSERT_EQ(h.size(), 7);
    EXPECT_EQ(h.at(0).toInt(), 0);
    EXPECT_EQ(ck::Money::fromValue(h.at(1)), money("36.61"));
    EXPECT_EQ(ck::Money::fromValue(h.at(2)), money("1.83"));
    EXPECT_EQ(ck::Money::fromValue(h.at(3)), money("34.78"));
    EXPECT_EQ(h.at(4).toString(), "Dock 1");
    EXPECT_EQ(h.at(6).toLongLong(), m_cny);
    // The line without a price is stored as well.
    EXPECT_EQ(count("select count(*) from ORD500B where O500B_001=?", {number}), 2);
    EXPECT_EQ(ck::Money::fromValue(value("select O500B_013 from ORD500B where O500B_001=? and O500B_002=1", {number})),
              money("36.61"));

    // Reopened, it shows what was stored, for viewing only.
    D again(ord::Doc::Quotation);
    again.OpenData(number);
    EXPECT_EQ(again.edtCode->text(), number);
    EXPECT_EQ(again.grdLines->rowCount(), 2);
    EXPECT_EQ(cell(again, 0, D::ColReceivable), "36.61");
    EXPECT_EQ(again.edtReceivable->text(), "34.78");
    EXPECT_EQ(again.cbPlace->currentText(), "Dock 1");
    EXPECT_FALSE(again.bbtnOk->isVisible() || again.cbCustomer->isEnabled());

    // Opened for change, the typed line rate stays and so do the figures.
    D change(ord::Doc::Quotation);
    change.OpenData(number);
    change.ActUpdateExecute();
    // The figures below mean something only if the dialog really entered change mode, so a refusal
    // ends the test.
    ASSERT_EQ(change.FMode, "UPD");
    EXPECT_EQ(cell(change, 0, D::ColDiscountRate), "10");
    EXPECT_EQ(cell(change, 0, D::ColDiscount), "3.60");
    EXPECT_EQ(cell(change, 0, D::ColReceivable), "36.61");
    EXPECT_EQ(change.edtReceivable->text(), "34.78");
    // Another item on a line takes that item's price.
    ck::selectComboId(qobject_cast<QComboBox *>(change.grdLines->cellWidget(1, D::ColItem)), m_a);
    EXPECT_EQ(cell(change, 1, D::ColPrice), "12");
}

// The same entries are tried twice: first with no parameters stored, where price, discount and
// charges are locked, then with all four set to Y.
TEST_P(OrdEntryDialog, TypesOnlyWhatTheParametersAllow)
{
    ck::ScriptedMessages msgs;
    {
        // The inner scope destroys this dialog before the parameters are stored, so the second
        // part starts with a new one.
        auto d = newDocument();
        const int row = line(*d, m_a, "2");
        EXPECT_FALSE(type(*d, row, D::ColPrice, "99"));
        EXPECT_FALSE(type(*d, row, D::ColDiscount, "1"));
        EXPECT_FALSE(d->edtCharges->isEnabled());
        EXPECT_FALSE(d->cbPlace->isEditable()) << "only the customer's addresses";
        EXPECT_EQ(d->cbPlace->count(), 2);
    }
    // ORD0001 alone is enough for a typed price, as the special price test shows; here the four
    // are switched on together.
    setParam("ORD0001", "Y");
    setParam("ORD0002", "Y");
    setParam("ORD0003", "Y");
    setParam("ORD0004", "Y");
    auto d = newDocument();
    const int row = line(*d, m_a, "2");
    ASSERT_TRUE(type(*d, row, D::ColPrice, "20.125"));
    ASSERT_TRUE(type(*d, row, D::ColDiscount, "1.5"));
    // A typed price stays when the date changes; 2 x 20.125 = 40.25.
    d->edtDate->setDate(QDate(2025, 6, 2));
    EXPECT_EQ(cell(*d, row, D::ColPrice), "20.125");
    EXPECT_EQ(cell(*d, row, D::ColAmount), "40.25");
    // The typed discount is an amount: 40.25 - 1.50 = 38.75. The charges of 10 are then added to
    // the document, giving 48.75.
    EXPECT_EQ(cell(*d, row, D::ColReceivable), "38.75");
    d->edtCharges->setText("10");
    d->edtCharges->textEdited("10");
    EXPECT_EQ(d->edtReceivable->text(), "48.75");
    ASSERT_TRUE(d->cbPlace->isEditable());
    // This text is not picked from the customer's addresses; it must reach the header exactly as
    // typed.
    d->cbPlace->setEditText("Gate 9");
    ASSERT_TRUE(d->bbtnOkClick()) << qPrintable(msgs.ids().join(','));
    EXPECT_EQ(value("select O500A_018 from ORD500A where O500A_001=?", {d->FKey}).toString(), "Gate 9");
    EXPECT_EQ(ck::Money::fromValue(value("select O500A_016 from ORD500A where O500A_001=?", {d->FKey})),
              money("48.75"));
    EXPECT_EQ(ck::Money::fromValue(value("select O500B_006 from ORD500B where O500B_001=?", {d->FKey})),
              money("20.125"));
}

// Several wrong fields must give one message naming them all, leave the focus on the customer and
// write nothing.
TEST_P(OrdEntryDialog, RefusesWithEveryProblemAndTheFocusOnTheFirst)
{
    ck::ScriptedMessages msgs;
    // Built by hand because newDocument would choose a customer. Type and term are left as the
    // dialog sets them, so the message is searched for three texts rather than compared as a
    // whole.
    D d(ord::Doc::Quotation);
    // Shown, because the test checks which field ends up with the focus.
    d.show();
    d.OpenData(QString());
    d.ActInsertExecute();
    d.cbCustomer->setCurrentIndex(-1);
    d.edtRate->setText("0");
    d.btnAddLine->click();
    d.setLineItem(0, m_a);
    type(d, 0, D::ColQuantity, "-1");
    EXPECT_FALSE(d.bbtnOkClick());
    ASSERT_EQ(msgs.messages().size(), 1);
    const QString text = msgs.messages().front().text;
    // The customer, the rate and the line's quantity, each with its field.
    EXPECT_TRUE(text.contains(Commfun::GetDBString("ORD500A017"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(Commfun::GetDBString("ORDR0001002"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(Commfun::GetDBString("ORDR0001006"))) << qPrintable(text);
    // QWidget::focusWidget gives the dialog's own focus child, so the check does not need the
    // window to be active.
    EXPECT_EQ(d.focusWidget(), d.cbCustomer);
    EXPECT_EQ(count("select count(*) from ORD500A"), 0);
    EXPECT_NE(d.result(), QDialog::Accepted);
}

// An order is created, edited while its state is 0, and then refused twice once its state is 1: on
// entering change mode and on saving.
TEST_P(OrdEntryDialog, EditsOnlyWhileNewAndTheOrderDialogWritesOrders)
{
    ck::ScriptedMessages msgs;
    // The order dialog is the same class under the order's name.
    std::unique_ptr<QWidget> w(ck::FormRegistry::instance().create("TOrd510_02Form", nullptr));
    auto *order = qobject_cast<D *>(w.get());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->document(), ord::Doc::Order);
    order->OpenData(QString());
    order->ActInsertExecute();
    order->edtDate->setDate(QDate(2025, 3, 15));
    ck::selectComboId(order->cbType, m_type);
    ck::selectComboId(order->cbCustomer, m_c2);
    ck::selectComboId(order->cbTerm, m_term);
    line(*order, m_a, "1");
    ASSERT_TRUE(order->bbtnOkClick()) << qPrintable(msgs.ids().join(','));
    const QString number = order->FKey;
    EXPECT_EQ(count("select count(*) from ORD510B where O510B_001=?", {number}), 1);

    // Edited while new: lines replaced, figures written again.
    D edit(ord::Doc::Order);
    edit.OpenData(number);
    edit.ActUpdateExecute();
    ASSERT_EQ(edit.FMode, "UPD");
    type(edit, 0, D::ColQuantity, "4");
    // 4 x 12 = 48.00; the order has no other line and no discount, so the stored total is 48 too.
    EXPECT_EQ(cell(edit, 0, D::ColAmount), "48.00");
    ASSERT_TRUE(edit.bbtnOkClick());
    EXPECT_EQ(ck::Money::fromValue(value("select O510A_012 from ORD510A where O510A_001=?", {number})),
              money("48"));

    // No longer new: the edit is refused and the dialog only shows.
    setState(ord::Doc::Order, number, 1);
    // Drops earlier messages, so the exact comparison of ids sees only what the next dialog
    // raises.
    msgs.clear();
    D late(ord::Doc::Order);
    late.OpenData(number);
    late.ActUpdateExecute();
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000532"}));
    EXPECT_TRUE(late.FMode.isEmpty());
    // With FMode empty there is nothing to save, and OK is refused.
    EXPECT_FALSE(late.bbtnOkClick());

    // Moved on by another user while the dialog was open: refused on saving.
    setState(ord::Doc::Order, number, 0);
    D raced(ord::Doc::Order);
    raced.OpenData(number);
    raced.ActUpdateExecute();
    // The state changes after ActUpdateExecute has accepted it, so the refusal depends on the
    // state being read again at saving.
    setState(ord::Doc::Order, number, 1);
    msgs.clear();
    EXPECT_FALSE(raced.bbtnOkClick());
    EXPECT_EQ(msgs.ids(), QStringList({"UMS10000532"}));
    EXPECT_EQ(ck::Money::fromValue(value("select O510A_012 from ORD510A where O510A_001=?", {number})),
              money("48"));
}

// Two rules act in turn: the quantity break sets the line's price, and the total made from that
// price decides the order-level discount.
TEST_P(OrdEntryDialog, LinesAndTotalsArePricedBySpecialPriceRules)
{
    ck::ScriptedMessages msgs;
    // Item A at 11 from 5 pieces; an order of 50 or more gets 5 off.
    ord::SpecialRule price;
    price.code = "A5";
    price.name = "Five of A";
    price.type = 1;
    price.from = QDate(2025, 3, 1);
    price.to = QDate(2025, 3, 31);
    price.priority = "1";
    price.dimension = ord::DimItem;
    price.members = {m_a};
    // The second number is where the break starts and the third what it gives: price 11 from
    // quantity 5 here, 5 off from a total of 50 in the order rule.
    price.breaks = {{0, 5, 11}};
    ASSERT_TRUE(ord::saveRule(conn(), price).ok());
    // The copy keeps the March dates, which cover the documents' 2025-03-15. Dimension and members
    // are cleared so that the rule is not tied to item A.
    ord::SpecialRule order = price;
    order.code = "ORD";
    order.priority = "2";
    order.dimension = -1;
    order.members.clear();
    ord::setOrderLevel(order, true);
    order.type = 3;
    order.breaks = {{0, 50, 5}};
    ASSERT_TRUE(ord::saveRule(conn(), order).ok());

    auto d = newDocument();
    const int row = line(*d, m_a, "2");
    EXPECT_EQ(cell(*d, row, D::ColPrice), "12") << "below the break: the list price";
    EXPECT_EQ(d->edtDiscount->text(), "0.00");
    // Reaching 5 pieces reprices the line: 5 x 11 = 55.00, which passes 50 and takes 5.00 off. At
    // 2 pieces the total was 24.00, below both breaks.
    type(*d, row, D::ColQuantity, "5");
    EXPECT_EQ(cell(*d, row, D::ColPrice), "11");
    EXPECT_EQ(d->edtTotal->text(), "55.00");
    EXPECT_EQ(d->edtDiscountRate->text(), "") << "the order-level amount holds";
    EXPECT_EQ(d->edtDiscount->text(), "5.00");
    EXPECT_EQ(d->edtReceivable->text(), "50.00");
    ASSERT_TRUE(d->bbtnOkClick()) << qPrintable(msgs.ids().join(','));
    const QVariantList h = conn().row("select O500A_013,O500A_014,O500A_016 from ORD500A where O500A_001=?", {d->FKey});
    EXPECT_EQ(h.value(0).toDouble(), 0);
    EXPECT_EQ(ck::Money::fromValue(h.value(1)), money("5"));
    EXPECT_EQ(ck::Money::fromValue(h.value(2)), money("50"));
    EXPECT_EQ(ck::Money::fromValue(value("select O500B_006 from ORD500B where O500B_001=?", {d->FKey})), money("11"));

    // Reopened it shows the amount; a price typed by hand stays.
    D again(ord::Doc::Quotation);
    again.OpenData(d->FKey);
    EXPECT_EQ(again.edtDiscount->text(), "5.00");
    EXPECT_EQ(again.edtReceivable->text(), "50.00");
    // Set only now, so the dialog above ran with its price cell locked.
    setParam("ORD0001", "Y");
    auto typed = newDocument();
    const int r = line(*typed, m_a, "2");
    ASSERT_TRUE(type(*typed, r, D::ColPrice, "13"));
    // Six pieces would bring item A's rule price of 11, but the typed 13 holds. The order rule
    // still works on the result, 6 x 13 = 78.
    type(*typed, r, D::ColQuantity, "6");
    EXPECT_EQ(cell(*typed, r, D::ColPrice), "13");
    EXPECT_EQ(typed->edtDiscount->text(), "5.00") << "78 reaches the order's break";
}

// TEST_P cases need an instantiation to supply their parameters; without this line they would not
// run.
VE_INSTANTIATE_DB_TEST(OrdEntryDialog);
