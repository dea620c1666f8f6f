// The entry dialogs' checks and writes, and requisitions becoming purchase
// orders, on both engines.
#include "PurFixture.h"

#include "PurEntryRules.h"
#include "PurPrices.h"

#include "corekit/base/Connection.h"

#include <gtest/gtest.h>

using namespace pur;

// Adds an item with its unit and a price history to the masters of PurTest, and supplies a valid
// requisition and a valid order that each test then spoils or extends in one place.
class PurEntry : public PurTest
{
protected:
    void SetUp() override
    {
        PurTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be asked for here
        // before the connection is used.
        if (IsSkipped())
            return;
        m_pcs = conn().insert("insert into INV140 (I140_002) values ('PCS')", {}, "I140_001");
        m_item = conn().insert("insert into INV150 (I150_002,I150_011) values ('A',?)", {m_pcs}, "I150_001");
        const auto price = [&](const QDate &date, double amount) {
            conn().exec("insert into PUR120 (P120_001,P120_002,P120_003,P120_004,P120_005) values (?,?,?,?,?)",
                        {m_s1, m_item, m_cny, date.startOfDay(), amount});
        };
        // The three prices start on different days. For an order of 15 March the price is 12: 10
        // has been replaced by then and 15 does not apply before June.
        price(QDate(2025, 1, 1), 10);
        price(QDate(2025, 3, 1), 12);
        price(QDate(2025, 6, 1), 15);
    }
    // A valid new requisition. The unit is left at 0 so that saving has to take it from the item.
    RequisitionInput requisition() const
    {
        RequisitionInput in;
        in.type = m_type;
        in.date = QDate(2025, 3, 10);
        in.requester = m_buyer;
        in.user = "clerk";
        in.lines << RequisitionLine{m_item, 0, "4", QDate(2025, 4, 1)};
        return in;
    }
    // A valid new order of three pieces. Price and discounts are left empty, so the proposed price
    // applies and the line comes to 3 x 12 = 36.
    OrderInput order() const
    {
        OrderInput in;
        in.type = m_type;
        in.date = QDate(2025, 3, 15);
        in.supplier = m_s1;
        in.currency = m_cny;
        in.rate = "1";
        in.paymentTerm = m_term;
        in.user = "clerk";
        in.lines << OrderLine{m_item, 0, "3", {}, {}, {}, {}};
        return in;
    }
    // Joins field and text id and keeps the sequence, so the comparisons also check the order in
    // which problems are reported.
    static QStringList problemIds(const SaveResult &r)
    {
        QStringList out;
        for (const Problem &p : r.problems)
            out << p.field + QLatin1Char(':') + p.textId;
        return out;
    }
    qint64 m_pcs = 0, m_item = 0;
};

TEST_P(PurEntry, RequisitionChecksEveryFieldAndWritesHeaderAndLines)
{
    // Type, date and requester stay unset, which gives the first three problems of the expected
    // list.
    RequisitionInput bad;
    bad.place = QString(21, QLatin1Char('x'));
    // The first line lacks both item and quantity, the second has an unknown item and a negative
    // quantity, and the third has a known item but a quantity that is no number: two, two and one
    // problem.
    bad.lines << RequisitionLine{0, 0, "", {}} << RequisitionLine{987654, 0, "-1", {}}
              << RequisitionLine{m_item, 0, "x", {}};
    EXPECT_EQ(problemIds(saveRequisition(conn(), bad)),
              QStringList({"P500A_002:CKU10003001", "P500A_003:CKU10003001", "P500A_007:CKU10003001",
                           "P500A_009:PURR0001011", "P500B_003:CKU10003001", "P500B_005:CKU10003001",
                           "P500B_003:PURR0001010", "P500B_005:PURR0001014", "P500B_005:PURR0001012"}));
    EXPECT_EQ(count("select count(*) from PUR500A"), 0);

    const SaveResult r = saveRequisition(conn(), requisition());
    ASSERT_TRUE(r.ok()) << problemIds(r).join(' ').toStdString();
    // The department is the requester's; the line takes the item's unit.
    EXPECT_EQ(conn().row("select P500A_004,P500A_005,P500A_008,P500A_014 from PUR500A where P500A_001=?", {r.number}),
              QVariantList({0, 0, m_dept, "clerk"}));
    EXPECT_EQ(count("select P500B_004 from PUR500B where P500B_001=?", {r.number}), m_pcs);

    // Edited while new; refused once approved, nothing changed.
    RequisitionInput edit = requisition();
    // A key makes the save an edit of that document. The input holds two lines and the stored
    // requisition one; the count of 2 below shows that lines are replaced, as adding them would
    // give 3.
    edit.key = r.number;
    edit.place = "Gate 2";
    edit.lines << RequisitionLine{m_item, 0, "1", {}};
    ASSERT_TRUE(saveRequisition(conn(), edit).ok());
    EXPECT_EQ(count("select count(*) from PUR500B where P500B_001=?", {r.number}), 2);
    conn().exec("update PUR500A set P500A_004=1");
    edit.place = "Gate 3";
    // A wrong state comes back as the refusal, apart from the list of field problems.
    EXPECT_EQ(saveRequisition(conn(), edit).refusal, "PURR0001003");
    EXPECT_EQ(value("select P500A_009 from PUR500A").toString(), "Gate 2");

    // A typed number must be unused.
    RequisitionInput typed = requisition();
    // The key is empty here, so this is a new document with a number of its own choice, not an
    // edit.
    typed.number = r.number;
    EXPECT_EQ(problemIds(saveRequisition(conn(), typed)), QStringList({"P500A_001:CKU10003002"}));
}

TEST_P(PurEntry, OrderLinesArePricedFromTheSupplierAndComputedExactly)
{
    // One order line as typed, the two switches in force, and either the expected problem or the
    // expected amount.
    struct Case
    {
        const char *price, *discountRate, *discount;
        bool priceByHand, discountByHand;
        const char *problem;      // empty: saved
        const char *payable;      // the line's amount payable
    };
    // With 3 x 12 = 36 as the base, a rate of 10 takes off 3.6 and leaves 32.4, while a discount
    // of 1 is an amount and leaves 35. A price of 11 typed by hand gives 33. The rate needs no
    // switch, but the discount amount does.
    const Case cases[] = {
        {"", "", "", false, false, "", "36"},                           // 3 x 12, the March price
        {"", "10", "", false, false, "", "32.4"},
        {"11", "", "", false, false, "P510B_006:PURR0001017", ""},
        {"11", "", "", true, false, "", "33"},
        {"12", "", "", false, false, "", "36"},                          // the proposed price typed again
        {"", "", "1", false, false, "P510B_009:PURR0001018", ""},
        {"", "", "1", false, true, "", "35"},
        {"", "", "37", false, true, "P510B_009:PURR0001019", ""},
        {"-1", "", "", true, false, "P510B_006:PURR0001013", ""},
    };
    for (const Case &c : cases) {
        // Names the case in a failure message, since all cases share the same checks.
        SCOPED_TRACE(testing::Message() << c.price << "/" << c.discountRate << "/" << c.discount);
        OrderInput in = order();
        in.lines[0].price = c.price;
        in.lines[0].discountRate = c.discountRate;
        in.lines[0].discount = c.discount;
        PurchaseParams params;
        params.priceByHand = c.priceByHand;
        params.discountByHand = c.discountByHand;
        const SaveResult r = saveOrder(conn(), in, params);
        EXPECT_EQ(problemIds(r).join(' '), QLatin1String(c.problem));
        if (!r.ok())
            continue;
        // The amount is checked in the result and in the stored header. Both go through ck::Money,
        // so a rounding error of a double cannot decide the comparison.
        EXPECT_EQ(r.lines.value(0).receivable, ck::Money::parse(QString::fromLatin1(c.payable)));
        EXPECT_EQ(ck::Money::fromDouble(
                      value("select P510A_016 from PUR510A where P510A_001=?", {r.number}).toDouble()),
                  ck::Money::parse(QString::fromLatin1(c.payable)));
        EXPECT_EQ(count("select P510A_006 from PUR510A where P510A_001=?", {r.number}), kOrderSourceEntered);
    }
    // Header checks: rate > 0, method 0..4, required masters.
    OrderInput bad = order();
    // Four header fields are spoiled at once; the unchanged ones must not appear in the list.
    bad.rate = "0";
    bad.method = 5;
    bad.paymentTerm = 0;
    bad.supplier = 987654;
    EXPECT_EQ(problemIds(saveOrder(conn(), bad, {})),
              QStringList({"P510A_017:PURR0001010", "P510A_008:PURR0001015", "P510A_009:CKU10003001",
                           "P510A_019:PURR0001016"}));
}

TEST_P(PurEntry, RequisitionBecomesAnOrderAndReturnsWhenItIsDeleted)
{
    const QString req = saveRequisition(conn(), requisition()).number;
    // Not approved yet: no lines to copy.
    EXPECT_FALSE(requisitionLines(conn(), req, m_s1, m_cny, QDate(2025, 3, 15)));
    // State 1 is approved, the state in which a requisition can be turned into an order.
    conn().exec("update PUR500A set P500A_004=1");
    const std::optional<QList<OrderLine>> lines = requisitionLines(conn(), req, m_s1, m_cny, QDate(2025, 3, 15));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1);
    EXPECT_EQ(lines->at(0).quantity, "4");
    EXPECT_EQ(lines->at(0).unit, m_pcs);
    // Compared as money because the text of a price may be written with or without decimals.
    EXPECT_EQ(ck::Money::parse(lines->at(0).price), ck::Money::parse(u"12"));

    OrderInput in = order();
    in.requisition = req;
    in.lines = *lines;
    const SaveResult r = saveOrder(conn(), in, {});
    ASSERT_TRUE(r.ok()) << problemIds(r).join(' ').toStdString() << r.refusal.toStdString();
    // State 3 marks the requisition as ordered, which is why saving the same input again is
    // refused below.
    EXPECT_EQ(documentState(conn(), Doc::Requisition, req), 3);
    EXPECT_EQ(conn().row("select P510A_006,P510A_026 from PUR510A where P510A_001=?", {r.number}),
              QVariantList({kOrderSourceRequisition, req}));
    // The same requisition a second time: refused, nothing written.
    EXPECT_EQ(saveOrder(conn(), in, {}).refusal, "PURR0001009");
    EXPECT_EQ(count("select count(*) from PUR510A"), 1);

    // Deleting the order gives the requisition back.
    ASSERT_TRUE(deleteDocument(conn(), Doc::Order, r.number).ok());
    // Back in state 1, so the same input can be used once more for the failing write.
    EXPECT_EQ(documentState(conn(), Doc::Requisition, req), 1);

    // A failing write keeps the requisition approved.
    if (isSqlite())
        conn().execBatch("create trigger inject before insert on PUR510B begin select raise(abort,'injected'); end");
    else
        conn().execBatch("create or replace function inject() returns trigger language plpgsql as "
                         "$$begin raise exception 'injected'; end$$;"
                         "create trigger inject before insert on PUR510B for each row execute function inject()");
    // A database failure arrives as an exception, not as a refusal or a problem.
    EXPECT_THROW(saveOrder(conn(), in, {}), ck::DbError);
    EXPECT_EQ(documentState(conn(), Doc::Requisition, req), 1);
    // The first order was deleted above, so any row left here would come from the failed save.
    EXPECT_EQ(count("select count(*) from PUR510A"), 0);
}

// Parameterized tests run only when instantiated; this supplies the engines.
VE_INSTANTIATE_DB_TEST(PurEntry);
