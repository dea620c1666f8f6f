// Quotations and orders on both engines: the state actions of the lists,
// the order of a done quotation, deletes, the price proposal and the entry
// dialog's save.
#include "OrdFixture.h"

#include "OrdRules.h"
#include "OrdTexts.h"
#include "Ordcomm.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Services.h"
#include "corekit/data/PurchaseFromOrder.h"

#include <gtest/gtest.h>

using namespace ord;

namespace {

// Stands in for the purchasing package.
class FakePurchasing : public ck::PurchaseFromOrder
{
public:
    // The number is noted before the possible exception, so a failed request counts as a request
    // too.
    QString createPurchase(ck::Connection &, const QString &orderNo, const QString &) override
    {
        calls << orderNo;
        if (fail)
            throw ck::DbError(QStringLiteral("purchasing failed"));
        return QString();
    }
    QStringList calls;
    // Makes the next requests throw, which tests that the order's change of state is undone with
    // them.
    bool fail = false;
};


} // namespace

// Adds nothing to the fixture, but gives these tests a suite of their own to instantiate for the
// engines.
class OrdRules : public OrdTest
{
};

TEST_P(OrdRules, StateActionsMoveOnlyFromTheirStates)
{
    FakePurchasing purchasing;
    const ck::ServiceRegistrar<ck::PurchaseFromOrder> reg(purchasing);
    struct Case
    {
        Action action;
        int state;
        int after;            // the state afterwards
        const char *textId;   // success or refusal
    };
    // For each action the table holds the states it may start from and some it may not. Quoting,
    // for example, takes 1 to 2 and is refused from 0 and from 2, so it can neither skip the
    // confirmation nor run twice.
    const Case cases[] = {
        {Action::Confirm, 0, 1, "UMS10000539"},
        {Action::Confirm, 1, 1, "UMS10000535"},
        {Action::Quote, 1, 2, "UMS10000538"},
        {Action::Quote, 0, 0, "UMS10000534"},
        {Action::Quote, 2, 2, "UMS10000534"},
        {Action::Complete, 2, 3, "UMS10000541"},
        {Action::Complete, 1, 1, "UMS10000536"},
        {Action::Complete, 3, 3, "UMS10000536"},
        {Action::CancelQuotation, 1, 4, "UMS10000540"},
        {Action::CancelQuotation, 2, 4, "UMS10000540"},
        {Action::CancelQuotation, 0, 0, "UMS10000569"},
        {Action::CancelQuotation, 3, 3, "UMS10000569"},
        {Action::CancelQuotation, 4, 4, "UMS10000569"},
        {Action::ToPurchasing, 0, 1, "UMS10000546"},
        {Action::ToPurchasing, 1, 1, "UMS10000545"},
        {Action::Unlock, 1, 0, "UMS10000548"},
        {Action::Unlock, 0, 0, "UMS10000547"},
        {Action::CancelOrder, 1, 3, "UMS10000550"},
        {Action::CancelOrder, 2, 3, "UMS10000550"},
        {Action::CancelOrder, 0, 0, "UMS10000549"},
        {Action::CancelOrder, 3, 3, "UMS10000549"},
        {Action::CancelOrder, 5, 5, "UMS10000549"},
    };
    for (const Case &c : cases) {
        // The kind of document comes from the action's own rule, so a case cannot pair an action
        // with the wrong kind.
        const Doc doc = actionRule(c.action).doc;
        SCOPED_TRACE(testing::Message() << "action " << int(c.action) << " from " << c.state);
        const QString number = addDocument(doc, c.state);
        const Result r = runAction(conn(), c.action, number, "clerk");
        EXPECT_EQ(r.textId, QLatin1String(c.textId));
        // Works as a test of success because no permitted action in the table ends in the state it
        // started from.
        EXPECT_EQ(r.ok(), c.after != c.state);
        EXPECT_EQ(documentState(conn(), doc, number), c.after);
    }
    // Purchasing was asked once, for the one order sent.
    EXPECT_EQ(purchasing.calls.size(), 1);
    // A document that is gone is reported so.
    const Result gone = runAction(conn(), Action::Confirm, "NONE", "clerk");
    // Gone is kept apart from Refused, so a caller can tell a missing document from one in the
    // wrong state.
    EXPECT_EQ(gone.outcome, Outcome::Gone);
    EXPECT_EQ(gone.textId, QLatin1String(texts::kChangedMeanwhile));
}

TEST_P(OrdRules, ToPurchasingWritesNothingWithoutPurchasingOrWhenItFails)
{
    const QString order = addDocument(Doc::Order);
    // No purchasing service is registered at this point; the registrar further down begins only
    // after these checks.
    Result r = runAction(conn(), Action::ToPurchasing, order, "clerk");
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_EQ(r.textId, QLatin1String(texts::kNoPurchasing));
    EXPECT_EQ(documentState(conn(), Doc::Order, order), 0);

    FakePurchasing purchasing;
    const ck::ServiceRegistrar<ck::PurchaseFromOrder> reg(purchasing);
    purchasing.fail = true;
    // The exception passes out of runAction to the caller instead of becoming a refusal.
    EXPECT_THROW(runAction(conn(), Action::ToPurchasing, order, "clerk"), ck::DbError);
    EXPECT_EQ(documentState(conn(), Doc::Order, order), 0);
    // Depth 0 shows that the transaction was closed while the exception passed through. One left
    // open would take in the writes that follow.
    EXPECT_EQ(conn().transactionDepth(), 0);
    // Sent, unlocked and sent again: purchasing is asked each time.
    purchasing.fail = false;
    EXPECT_TRUE(runAction(conn(), Action::ToPurchasing, order, "clerk").ok());
    EXPECT_TRUE(runAction(conn(), Action::Unlock, order, "clerk").ok());
    EXPECT_TRUE(runAction(conn(), Action::ToPurchasing, order, "clerk").ok());
    EXPECT_EQ(purchasing.calls, QStringList({order, order, order}));
}

TEST_P(OrdRules, CreateOrderCopiesTheQuotationOnceAndRollsBackWhole)
{
    DocumentInput in = input();
    in.address = "Dock 1";
    in.terms = "Net 30";
    LineInput second;
    second.item = m_b;
    second.quantity = "1.5";
    in.lines << second;
    SalesParams params;
    params.priceByHand = true;
    in.lines[1].price = "4.25";
    const SaveResult saved = saveDocument(conn(), Doc::Quotation, in, params);
    ASSERT_TRUE(saved.ok());
    const QString quotation = saved.number;
    // An order can be made only from a quoted quotation, so state 2 is set before the failing
    // attempt as well.
    setState(Doc::Quotation, quotation, 2);

    // A failure while the lines are copied leaves no order and the quotation quoted.
    injectFailure("ORD510B", "insert");
    // The trigger stops the lines, not the header. Finding no row in ORD510A therefore shows that
    // header and lines are written in one transaction.
    EXPECT_THROW(Ordcomm::CreateOrder(conn(), quotation, "boss"), ck::DbError);
    EXPECT_EQ(count("select count(*) from ORD510A"), 0);
    EXPECT_EQ(documentState(conn(), Doc::Quotation, quotation), 2);
    // Without this the order made below would fail as well. PostgreSQL needs the table named here,
    // while SQLite does not accept it.
    conn().execBatch(isSqlite() ? "drop trigger inject" : "drop trigger inject on ORD510B");

    // Orders numbered by hand still get the rule's next number here.
    conn().exec("update SYS900 set S900_008=0 where S900_001='ORD510'");
    // The result carries the number of the new order, not that of the quotation passed in.
    const Result r = runAction(conn(), Action::Complete, quotation, "boss");
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.number.startsWith("SO"));
    EXPECT_EQ(documentState(conn(), Doc::Quotation, quotation), 3);
    const QVariantList header = conn().row(
        "select O510A_004,O510A_010,O510A_011,O510A_017,O510A_018,O510A_020,O510A_016,O510A_023 from ORD510A"
        " where O510A_001=?",
        {r.number});
    // The new order starts in state 0, is marked 1 as made from a quotation and keeps that
    // quotation's number, next to the copied customer, address and terms. Amount and user are
    // compared separately, since the amount has to go through Money first.
    EXPECT_EQ(header.mid(0, 6), QVariantList({0, 1, quotation, m_c1, "Dock 1", "Net 30"}));
    EXPECT_EQ(Money::fromValue(header.at(6)), money("30.38"));   // 2 x 12 + 1.5 x 4.25
    // The order belongs to the user who completed the quotation, not to the clerk who entered it.
    EXPECT_EQ(header.at(7).toString(), "boss");
    EXPECT_EQ(conn().column("select O510B_003 from ORD510B where O510B_001=? order by O510B_002", {r.number}),
              QVariantList({m_a, m_b}));
    // 1.5 x 4.25 is 6.375, which is stored rounded to 6.38.
    EXPECT_EQ(Money::fromValue(value("select O510B_013 from ORD510B where O510B_001=? and O510B_002=2", {r.number})),
              money("6.38"));

    // Done again is refused; so is a second order once the quotation is back in state 2.
    EXPECT_EQ(runAction(conn(), Action::Complete, quotation, "boss").textId, "UMS10000536");
    // State 2 alone would allow completing again, so the refusal that follows has to come from
    // finding the existing order.
    setState(Doc::Quotation, quotation, 2);
    EXPECT_EQ(runAction(conn(), Action::Complete, quotation, "boss").textId, QLatin1String(texts::kAlreadyOrdered));
    EXPECT_EQ(count("select count(*) from ORD510A"), 1);
}

TEST_P(OrdRules, DeletesRemoveLinesAndHeaderTogether)
{
    // A typed number with a quote in it.
    DocumentInput in = input();
    // With the number pasted into the statement, the quote would end the text early and break it;
    // the save and the deletes have to bind it.
    in.number = "Q'1";
    ASSERT_TRUE(saveDocument(conn(), Doc::Quotation, in, {}).ok());
    const QString other = addDocument(Doc::Quotation);

    // A failing header delete keeps the lines.
    injectFailure("ORD500A", "delete");
    // The trigger sits on the header table, so the line still found below shows that both deletes
    // succeed or fail together.
    EXPECT_THROW(deleteDocument(conn(), Doc::Quotation, "Q'1"), ck::DbError);
    EXPECT_EQ(count("select count(*) from ORD500B where O500B_001=?", {"Q'1"}), 1);
    conn().execBatch(isSqlite() ? "drop trigger inject" : "drop trigger inject on ORD500A");

    EXPECT_TRUE(deleteDocument(conn(), Doc::Quotation, "Q'1").ok());
    EXPECT_EQ(count("select count(*) from ORD500A where O500A_001=?", {"Q'1"}), 0);
    EXPECT_EQ(count("select count(*) from ORD500B where O500B_001=?", {"Q'1"}), 0);
    EXPECT_EQ(count("select count(*) from ORD500B where O500B_001=?", {other}), 1);
    // Deleting a second time is reported as Gone and not as a success.
    EXPECT_EQ(deleteDocument(conn(), Doc::Quotation, "Q'1").outcome, Outcome::Gone);

    setState(Doc::Quotation, other, 1);
    // A confirmed quotation is refused, and the count after it shows that its line was not
    // touched.
    EXPECT_EQ(deleteDocument(conn(), Doc::Quotation, other).textId, "UMS10000531");
    EXPECT_EQ(count("select count(*) from ORD500B where O500B_001=?", {other}), 1);

    // Deleting an order returns its quotation to quoted.
    setState(Doc::Quotation, other, 2);
    const QString order = Ordcomm::CreateOrder(conn(), other, "clerk").number;
    // State 3 is a cancelled order, which cannot be deleted either; putting it back to 0 makes the
    // same order deletable.
    setState(Doc::Order, order, 3);
    EXPECT_EQ(deleteDocument(conn(), Doc::Order, order).textId, "UMS10000533");
    setState(Doc::Order, order, 0);
    EXPECT_TRUE(deleteDocument(conn(), Doc::Order, order).ok());
    EXPECT_EQ(documentState(conn(), Doc::Quotation, other), 2);
    EXPECT_EQ(count("select count(*) from ORD510B"), 0);
}

TEST_P(OrdRules, PriceIsTheLatestNotAfterTheDateInTheCurrency)
{
    struct Case
    {
        qint64 item;
        bool usd;
        QDate date;
        std::optional<Money> price;
    };
    // The dates lie on both sides of each change: 28 February still gives 10 and 1 March already
    // gives 12. No price at all is nullopt, which differs from a price of zero. The USD case of 15
    // January shows that an existing CNY price is not used in its place.
    const Case cases[] = {
        {m_a, false, QDate(2024, 12, 31), std::nullopt},
        {m_a, false, QDate(2025, 1, 1), money("10")},
        {m_a, false, QDate(2025, 2, 28), money("10")},
        {m_a, false, QDate(2025, 3, 1), money("12")},
        {m_a, false, QDate(2025, 5, 31), money("12")},
        {m_a, false, QDate(2026, 1, 1), money("15")},
        {m_a, true, QDate(2025, 1, 15), std::nullopt},
        {m_a, true, QDate(2025, 7, 1), money("2")},
        {m_b, false, QDate(2025, 7, 1), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(listPrice(conn(), c.item, c.usd ? m_usd : m_cny, c.date), c.price);
    }
    // Where listPrice finds nothing, the proposal gives zero, so the caller has an amount to show
    // in either case.
    EXPECT_EQ(proposeLine(conn(), PriceQuery{m_b, m_c1, 0, m_cny, QDate(2025, 7, 1), 1}).price, Money());

    // A special price rule, where one applies, comes first.
    struct Rules : SpecialPriceResolver
    {
        std::optional<SpecialPrice> resolve(ck::Connection &, const PriceQuery &q) override
        {
            if (q.customer != customer)
                return std::nullopt;
            // A rule may give a discount without a price, and the list price then stands. A
            // quantity of 2 gets discount 2 on the list price, while a quantity of 10 gets the
            // price 9.5 with discount 3.
            return q.quantity >= 10 ? SpecialPrice{money("9.5"), 3.0} : SpecialPrice{std::nullopt, 2.0};
        }
        qint64 customer = 0;
    } rules;
    rules.customer = m_c2;
    const ck::ServiceRegistrar<SpecialPriceResolver> reg(rules);
    DocumentInput in = input();
    in.number = "Q1";
    in.customer = m_c2;
    // Two lines of the same item that differ only in quantity, 2 and 10, so one save goes through
    // both branches of the rule.
    in.lines << in.lines.front();
    in.lines[1].quantity = "10";
    ASSERT_TRUE(saveDocument(conn(), Doc::Quotation, in, {}).ok());
    EXPECT_EQ(conn().row("select O500B_006,O500B_008 from ORD500B where O500B_001='Q1' order by O500B_002"),
              QVariantList({12.0, 2.0}));
    EXPECT_EQ(conn().row("select O500B_006,O500B_008 from ORD500B where O500B_001='Q1' and O500B_002=2"),
              QVariantList({9.5, 3.0}));
    // Quantity 10 would meet the rule, but the customer is C1. The resolver answers nullopt and
    // the plain list price remains, without a discount.
    const Proposal plain = proposeLine(conn(), PriceQuery{m_a, m_c1, 0, m_cny, QDate(2025, 7, 1), 10});
    EXPECT_EQ(plain.price, money("15"));
    EXPECT_EQ(plain.discountRate, 0);
}

TEST_P(OrdRules, SaveChecksEveryFieldAndWritesNothingThen)
{
    DocumentInput empty;
    empty.number = "";
    empty.lines << LineInput{};
    // With numbering by hand switched on, a missing number is a problem in itself. The rule would
    // otherwise supply one, as the other tests rely on.
    conn().exec("update SYS900 set S900_008=0 where S900_001='ORD500'");
    SaveResult r = saveDocument(conn(), Doc::Quotation, empty, {});
    // The line is -1 for a problem of the header and otherwise the position in the input counted
    // from 0, not the stored line number.
    const auto p = [](const char *field, const char *id, int line = -1) {
        return Problem{QLatin1String(field), QLatin1String(id), line};
    };
    // Checking does not stop at the first problem, so a user sees them all at once. The lists are
    // compared whole, which also fixes their order: header fields first, then the lines.
    EXPECT_EQ(r.problems, Problems({p("O500A_001", "CKU10003001"), p("O500A_002", "CKU10003001"),
                                    p("O500A_003", "CKU10003001"), p("O500A_017", "CKU10003001"),
                                    p("O500A_007", "CKU10003001"), p("O500A_008", "CKU10003001"),
                                    p("O500A_009", "CKU10003001"), p("O500B_003", "CKU10003001", 0),
                                    p("O500B_005", "CKU10003001", 0)}));

    DocumentInput in = input();
    in.salesType = 999;
    in.rate = "0";
    in.address = "Somewhere else";
    in.method = 5;
    in.charges = "5";
    in.discountRate = "x";
    in.lines[0].quantity = "0";
    // The list price on this date is 12, and without the switch for prices by hand another price
    // is refused.
    in.lines[0].price = "11";
    // The price -1 is reported as negative and not as fixed, although typed prices are not allowed
    // here either. One field therefore gives one problem.
    in.lines << LineInput{m_b, 0, "1", "-1", "", "", "-2"};
    r = saveDocument(conn(), Doc::Quotation, in, {});
    EXPECT_EQ(r.problems, Problems({p("O500A_001", "CKU10003001"), p("O500A_002", texts::kNotFound),
                                    p("O500A_008", texts::kRateNotPositive),
                                    p("O500A_018", texts::kAddressNotCustomers),
                                    p("O500A_019", texts::kMethodOutOfRange), p("O500A_013", texts::kNotANumber),
                                    p("O500A_015", texts::kChargesFixed),
                                    p("O500B_005", texts::kQuantityNotPositive, 0), p("O500B_006", texts::kPriceFixed, 0),
                                    p("O500B_006", texts::kNegative, 1), p("O500B_011", texts::kNegative, 1)}));
    EXPECT_EQ(count("select count(*) from ORD500A"), 0);

    // Addresses longer than the column, a typed discount without the switch.
    in = input();
    in.number = "Q1";
    // These 21 characters are reported as too long only, not also as an address the customer does
    // not have.
    in.address = "123456789012345678901";
    in.lines[0].discount = "1";
    r = saveDocument(conn(), Doc::Quotation, in, {});
    EXPECT_EQ(r.problems, Problems({p("O500A_018", texts::kAddressTooLong), p("O500B_009", texts::kDiscountFixed, 0)}));
    // A discount above the line's amount, even with the switch.
    SalesParams byHand;
    byHand.discountByHand = true;
    in.address.clear();
    // The line comes to 2 x 12 = 24.00, so this is one cent more than the most that can be taken
    // off.
    in.lines[0].discount = "24.01";
    EXPECT_EQ(saveDocument(conn(), Doc::Quotation, in, byHand).problems,
              Problems({p("O500B_009", texts::kDiscountTooLarge, 0)}));
    // An order without lines, when the switch asks for one.
    in = input();
    in.number = "Q9";
    in.lines.clear();
    SalesParams needsLine;
    needsLine.orderNeedsLine = true;
    // There is no line to point at, so the problem names a line field but keeps the line at -1.
    EXPECT_EQ(saveDocument(conn(), Doc::Order, in, needsLine).problems,
              Problems({p("O510B_003", texts::kOrderNeedsLine)}));
    // The same input and switch pass for a quotation, so the demand for a line applies to orders
    // alone.
    EXPECT_TRUE(saveDocument(conn(), Doc::Quotation, in, needsLine).ok());
}

TEST_P(OrdRules, SaveWritesFiguresAndEditsOnlyInStateZero)
{
    // The switches allow the typed address, discounts, charges and price used below; with default
    // parameters these entries would be refused.
    SalesParams params;
    params.anyAddress = true;
    params.discountByHand = true;
    params.chargesByHand = true;
    params.priceByHand = true;
    DocumentInput in = input();
    in.number = "Q1";
    in.address = "Gate 7";
    in.discountRate = "10";
    in.charges = "1.005";
    in.lines[0].taxRate = "13";
    in.lines[0].discountRate = "5";
    // Sold in PCS although the item's own unit is BOX, with a fixed discount of 0.5 instead of a
    // rate.
    in.lines << LineInput{m_b, m_pcs, "3", "2", "", "0.5", ""};
    SaveResult r = saveDocument(conn(), Doc::Quotation, in, params);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.number, "Q1");
    // Line 1: 2 x 12 = 24, discount 1.20, net 22.80, tax 2.96, 25.76. Line 2: 6 - 0.50 = 5.50.
    // Header: 31.26, discount 3.13, charges 1.01, receivable 29.14.
    const QVariantList header = conn().row(
        "select O500A_004,O500A_010,O500A_012,O500A_014,O500A_015,O500A_016,O500A_018,O500A_023 from ORD500A"
        " where O500A_001='Q1'");
    EXPECT_EQ(header.at(0).toInt(), 0);
    EXPECT_EQ(header.at(1).toInt(), 0);
    EXPECT_EQ(Money::fromValue(header.at(2)), money("31.26"));
    // 10% of 31.26 is 3.126, rounded to 3.13. The charges of 1.005 are rounded to 1.01, and 31.26
    // - 3.13 + 1.01 gives the 29.14 below.
    EXPECT_EQ(Money::fromValue(header.at(3)), money("3.13"));
    EXPECT_EQ(Money::fromValue(header.at(4)), money("1.01"));
    EXPECT_EQ(Money::fromValue(header.at(5)), money("29.14"));
    EXPECT_EQ(header.at(6).toString(), "Gate 7");
    EXPECT_EQ(header.at(7).toString(), "clerk");
    const QVariantList line2 =
        conn().row("select O500B_004,O500B_006,O500B_009,O500B_013 from ORD500B where O500B_001='Q1' and O500B_002=2");
    // The unit given on the line wins over the item's own.
    EXPECT_EQ(line2.at(0).toLongLong(), m_pcs);
    EXPECT_EQ(Money::fromValue(line2.at(1)), money("2"));
    EXPECT_EQ(Money::fromValue(line2.at(2)), money("0.5"));   // typed discount kept
    // Line 1 took item A's unit.
    EXPECT_EQ(value("select O500B_004 from ORD500B where O500B_001='Q1' and O500B_002=1").toLongLong(), m_pcs);

    // The same number again is taken; numbered by the rule otherwise.
    EXPECT_EQ(saveDocument(conn(), Doc::Quotation, in, params).problems,
              Problems({Problem{"O500A_001", texts::kTaken, -1}}));
    // The same input without a number is accepted, so the number was the only thing in its way.
    in.number.clear();
    EXPECT_TRUE(saveDocument(conn(), Doc::Quotation, in, params).number.startsWith("QT"));

    // An edit replaces the lines and stamps the change.
    in.key = "Q1";
    in.lines.removeLast();
    in.user = "editor";
    r = saveDocument(conn(), Doc::Quotation, in, params);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(count("select count(*) from ORD500B where O500B_001='Q1'"), 1);
    // The change goes into a column of its own, so the user who entered the quotation stays
    // recorded beside the one who edited it.
    EXPECT_EQ(value("select O500A_025 from ORD500A where O500A_001='Q1'").toString(), "editor");
    EXPECT_EQ(value("select O500A_023 from ORD500A where O500A_001='Q1'").toString(), "clerk");
    // Not once another user confirmed it; nor when it is gone.
    setState(Doc::Quotation, "Q1", 1);
    // An edit without lines would empty the quotation, so the line still counted below proves that
    // the refusal came before the old lines were deleted.
    in.lines.clear();
    r = saveDocument(conn(), Doc::Quotation, in, params);
    EXPECT_EQ(r.refusal, "UMS10000530");
    EXPECT_EQ(count("select count(*) from ORD500B where O500B_001='Q1'"), 1);
    in.key = "GONE";
    EXPECT_EQ(saveDocument(conn(), Doc::Quotation, in, params).refusal, QLatin1String(texts::kChangedMeanwhile));
}

TEST_P(OrdRules, ParametersReadOnlyAnUpperCaseY)
{
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('ORD0001','Y')");
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('ORD0002','y')");
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('ORD0005','Y')");
    // ORD0003 and ORD0004 have no rows, and a missing switch reads as off, just like the
    // lower-case y.
    const SalesParams p = loadSalesParams(conn());
    EXPECT_TRUE(p.priceByHand);
    EXPECT_FALSE(p.discountByHand);
    EXPECT_FALSE(p.anyAddress);
    EXPECT_FALSE(p.chargesByHand);
    EXPECT_TRUE(p.orderNeedsLine);
    // Stored back, every switch is "Y" or "N".
    storeSalesParams(conn(), p);
    // Storing adds the two missing rows and replaces the lower-case y with N, so what was read as
    // off is now also written as off.
    EXPECT_EQ(conn().column("select S000_002 from SYS000 where S000_001 like 'ORD000%' order by S000_001"),
              QVariantList({"Y", "N", "N", "N", "Y"}));
}

// A plain TEST, because the name functions need no connection and so need not run once for each
// engine.
TEST(OrdNames, ValuesOutOfRangeHaveNoName)
{
    struct Case
    {
        QString (*name)(Doc, int);
        Doc doc;
        int value;
        const char *id;
    };
    // The ids do not follow the values: quotation state 1 has the id ending in 1036 and state 2
    // the one ending in 1035, so they cannot be worked out by adding. The limits depend on the
    // kind of document, as state 5 has a name for an order but none for a quotation.
    const Case cases[] = {
        {stateNameId, Doc::Quotation, 1, "ORD50001036"},
        {stateNameId, Doc::Quotation, 2, "ORD50001035"},
        {stateNameId, Doc::Quotation, 5, ""},
        {stateNameId, Doc::Quotation, -1, ""},
        {stateNameId, Doc::Order, 5, "ORD51001039"},
        {stateNameId, Doc::Order, 6, ""},
        {methodNameId, Doc::Quotation, 4, "ORD50001043"},
        {methodNameId, Doc::Order, 0, "ORD51001040"},
        {methodNameId, Doc::Order, 5, ""},
        {sourceNameId, Doc::Quotation, 1, "ORD50001045"},
        {sourceNameId, Doc::Quotation, 2, ""},
        {sourceNameId, Doc::Order, 2, "ORD51001047"},
        {sourceNameId, Doc::Order, 3, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Out of range gives an empty id, not an error, so a list can show such a value without a
        // name.
        EXPECT_EQ(c.name(c.doc, c.value), QLatin1String(c.id));
    }
}

VE_INSTANTIATE_DB_TEST(OrdRules);
