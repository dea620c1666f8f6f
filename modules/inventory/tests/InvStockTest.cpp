// Stock documents, posting and the stock figures on both engines: entry
// checks, on-hand stock always equal to its ledger sum (random documents,
// refusals, injected failures, two connections posting one document), the
// list guards and deletes, and the analyses on a small fixture.
#include "InvFixture.h"

#include "InvAnalysis.h"
#include "InvTexts.h"

#include "corekit/base/Connection.h"

#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>

#include <thread>

using namespace inv;

// Drives stock documents through the calls under test: an input struct is built with one of the
// fixture's builders, changed where a case needs it, saved, and then posted by its number. Results
// are checked twice over, from what the call returns and from the tables or stock figures read
// back afterwards. The tests work on the fixture's connection and its prepared items, warehouses,
// locations and document types, so a document has to be saved before it can be posted. Where one
// number can mean either kind of place, a warehouse is passed as its negated id, a location as its
// plain id, and 0 means no restriction.
class InvStock : public InvTest
{
protected:
    // Makes every later insert into the table raise an error, so a test can break a posting
    // halfway. Updates and deletes still work, so the code under test must really insert into that
    // table for the failure to show. Call it only after the setup that needs to insert there
    // itself.
    void injectFailure(const char *table)
    {
        if (isSqlite()) {
            conn().execBatch(QStringLiteral("create trigger inject before insert on %1 begin"
                                            " select raise(abort,'injected'); end")
                                 .arg(QLatin1String(table)));
        } else {
            // PostgreSQL triggers call a function, so the function has to be created before the
            // trigger that names it; SQLite takes the raise in the trigger body. The table name is
            // put in as text because an identifier can't be a bound parameter.
            conn().execBatch(QStringLiteral("create or replace function inject() returns trigger language plpgsql as "
                                            "$$begin raise exception 'injected'; end$$;"
                                            "create trigger inject before insert on %1 for each row execute function inject()")
                                 .arg(QLatin1String(table)));
        }
    }
    // Location 0 means goods lying in the warehouse without a location, not the warehouse total:
    // with 20.5 at L1 and 1 outside any location, stock(m_w1) gives 1. Item 0 stands for item A.
    ck::Money stock(qint64 warehouse, qint64 location = 0, qint64 item = 0)
    {
        return onHand(conn(), warehouse, location, item ? item : m_a);
    }
};

// Each case spoils one thing in a valid document and expects the first problem to name the
// matching column and text. Nothing may be stored on refusal.
TEST_P(InvStock, EntryChecksNameTheField)
{
    // The clerk is granted W1 but no document type, so a save under this name fails on the type
    // first. The scope rows have to be completed before the update, which can only change rows
    // that exist.
    const int clerk = ck::test::addUser(conn(), "clerk");
    completeTypeScope(conn());
    completePlaceScope(conn());
    conn().exec("update SYS500C set S500C_004=1 where S500C_001=? and S500C_003='WHS' and S500C_002=?", {clerk, -m_w1});
    const Worker clerkWorks{clerk, "clerk", false};
    // Uses up the number that the "number used" case tries again.
    postInOut("TAKEN", m_in, "1");

    struct Case
    {
        const char *what;
        std::function<void(InOutInput &)> change;
        const char *field;
        const char *textId;
        // Left out in most rows, which then run as the fixture's own worker; the two grant cases
        // set it.
        bool asClerk = false;
    };
    const Case cases[] = {
        {"no number", [](InOutInput &in) { in.number = ""; }, "I500A_001", texts::kRequired},
        {"number used", [](InOutInput &in) { in.number = "TAKEN"; }, "I500A_001", texts::kTaken},
        {"number too long", [](InOutInput &in) { in.number = QString(31, 'N'); }, "I500A_001", texts::kNumberTooLong},
        {"no type", [](InOutInput &in) { in.type = 0; }, "I500A_002", texts::kRequired},
        {"type 14", [](InOutInput &in) { in.type = kAdjustmentType; }, "I500A_002", texts::kAdjustmentType},
        {"transfer type", [this](InOutInput &in) { in.type = m_move; }, "I500A_002", texts::kTypeWrongEffect},
        {"type not granted", [](InOutInput &) {}, "I500A_002", texts::kTypeNotGranted, true},
        {"no date", [](InOutInput &in) { in.date = QDate(); }, "I500A_004", texts::kRequired},
        {"object of no kind", [this](InOutInput &in) { in.object = m_customer; }, "I500A_006", texts::kObjectWrongKind},
        {"object missing", [this](InOutInput &in) { in.type = m_out; in.object = 0; }, "I500A_006", texts::kRequired},
        {"object gone", [this](InOutInput &in) { in.type = m_out; in.object = 999; }, "I500A_006",
         texts::kObjectMissing},
        {"no currency", [](InOutInput &in) { in.currency = 0; }, "I500A_008", texts::kRequired},
        {"rate zero", [](InOutInput &in) { in.rate = "0"; }, "I500A_009", texts::kRateNotPositive},
        {"rate text", [](InOutInput &in) { in.rate = "1,5"; }, "I500A_009", texts::kNotANumber},
        {"no warehouse", [](InOutInput &in) { in.warehouse = 0; }, "I500A_010", texts::kRequired},
        {"warehouse not granted", [this](InOutInput &in) { in.type = m_in; in.warehouse = m_w2; }, "I500A_010",
         texts::kWarehouseNotGranted, true},
        {"no lines", [](InOutInput &in) { in.lines.clear(); }, "I500B_003", texts::kNoLines},
        {"no item", [](InOutInput &in) { in.lines[0].item = 0; }, "I500B_003", texts::kRequired},
        {"factor zero", [](InOutInput &in) { in.lines[0].factor = "0"; }, "I500B_014", texts::kFactorNotPositive},
        {"location elsewhere", [this](InOutInput &in) { in.warehouse = m_w2; in.lines[0].location = m_l1; },
         "I500B_009", texts::kLocationNotOfWarehouse},
        {"quantity zero", [](InOutInput &in) { in.lines[0].quantity = "0.00"; }, "I500B_005", texts::kQuantityZero},
        {"negative receipt", [](InOutInput &in) { in.lines[0].quantity = "-1"; }, "I500B_005",
         texts::kQuantityNotPositive},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh on each pass, so a change made by one case can't leak into the next and
        // cause its refusal.
        InOutInput in = inOut("D1", m_in, "3");
        c.change(in);
        // Only the "warehouse not granted" case meets this condition. The clerk gets the document
        // types here, since otherwise the missing type would be reported before the warehouse.
        if (c.asClerk && in.type == m_in && in.warehouse == m_w2)
            conn().exec("update SYS500C set S500C_004=1 where S500C_001=? and S500C_003='WHT'", {clerk});
        const SaveResult r = saveInOut(conn(), in, c.asClerk ? clerkWorks : who());
        // Takes the types away again after each pass, so no case depends on where it stands in the
        // table.
        conn().exec("update SYS500C set S500C_004=0 where S500C_001=? and S500C_003='WHT'", {clerk});
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.problems.first().field, c.field);
        EXPECT_EQ(r.problems.first().textId, c.textId);
        // D1 is tried in every case, so one that got stored would also make the later ones fail
        // for a used number.
        EXPECT_EQ(count("select count(*) from INV500A where I500A_001='D1'"), 0);
    }
    // An adjustment may take a negative quantity.
    EXPECT_TRUE(saveInOut(conn(), inOut("D1", m_adj, "-2"), who()).ok());

    // Transfers: two different warehouses, locations of their own side.
    TransferInput t = transfer("T1", "1");
    t.toWarehouse = m_w1;
    // value(0) gives an empty problem when the list is empty, so a transfer wrongly accepted fails
    // the comparison instead of reading past the end.
    EXPECT_EQ(saveTransfer(conn(), t, who()).problems.value(0).textId, texts::kSameWarehouse);
    t = transfer("T1", "1");
    // The transfer goes from W1 to W2, and L1 belongs to W1, so it can't be the receiving
    // location.
    t.lines[0].toLocation = m_l1;
    EXPECT_EQ(saveTransfer(conn(), t, who()).problems.value(0).field, "I510B_008");
    t = transfer("T1", "1");
    t.type = m_in;
    EXPECT_EQ(saveTransfer(conn(), t, who()).problems.value(0).textId, texts::kTypeWrongEffect);
    EXPECT_TRUE(saveTransfer(conn(), transfer("T1", "1"), who()).ok());
}

TEST_P(InvStock, PostingMovesStockAndLedgerOnce)
{
    // The line counts boxes with a factor of 2.5 and stock is kept in the base unit: 10 boxes
    // become 25.
    InOutInput receipt = inOut("R1", m_in, "10", m_l1);
    receipt.lines[0].unit = m_box;
    receipt.lines[0].factor = "2.5";
    ASSERT_TRUE(saveInOut(conn(), receipt, who()).ok());
    ASSERT_TRUE(post(conn(), DocKind::InOut, "R1").ok());
    EXPECT_EQ(stock(m_w1, m_l1), qty("25"));
    EXPECT_EQ(post(conn(), DocKind::InOut, "R1").textId, texts::kAlreadyPosted);
    EXPECT_EQ(stock(m_w1, m_l1), qty("25"));
    // Posted: no change, no delete, also through the rules.
    EXPECT_EQ(saveInOut(conn(), [&] { auto in = receipt; in.key = "R1"; return in; }(), who()).refusal,
              texts::kInOutEditPosted);
    EXPECT_EQ(deleteDocument(conn(), DocKind::InOut, "R1").textId, texts::kInOutDeletePosted);

    postInOut("I1", m_out, "4.5", m_l1);
    EXPECT_EQ(stock(m_w1, m_l1), qty("20.5"));
    // The ledger row of an issue holds the quantity as entered, 4.5, beside the signed change,
    // -4.5. The stock sum depends on the signed one.
    const QVariantList issue = conn().row("select I500_004,I500_011,I500_012,I500_013 from INV500 where I500_002='I1'");
    EXPECT_EQ(issue.at(0).toInt(), 2);
    EXPECT_EQ(ck::Money::fromValue(issue.at(1)), qty("4.5"));
    EXPECT_EQ(ck::Money::fromValue(issue.at(2)), qty("-4.5"));

    postInOut("R2", m_in, "3");
    ASSERT_TRUE(saveTransfer(conn(), transfer("T1", "2"), who()).ok());
    ASSERT_TRUE(post(conn(), DocKind::Transfer, "T1").ok());
    EXPECT_EQ(stock(m_w1), qty("1"));
    EXPECT_EQ(stock(m_w2), qty("2"));
    // A transfer writes one ledger row for each side, which is why a one-line document leaves two.
    EXPECT_EQ(count("select count(*) from INV500 where I500_002='T1' and I500_004=4"), 2);
    EXPECT_EQ(deleteDocument(conn(), DocKind::Transfer, "T1").textId, texts::kTransferDeletePosted);
    expectStockAgrees();

    double q = 0, p = 0, a = 0;
    // Fills three figures that widen step by step: the place itself, 20.5 at L1; its whole
    // warehouse, 20.5 + 1 = 21.5; all warehouses, 21.5 + 2 = 23.5.
    GetItemQPA(conn(), m_w1, m_l1, m_a, q, p, a);
    EXPECT_DOUBLE_EQ(q, 20.5);
    EXPECT_DOUBLE_EQ(p, 21.5);
    EXPECT_DOUBLE_EQ(a, 23.5);
}

TEST_P(InvStock, BelowZeroIsRefusedOnlyWhenForbidden)
{
    postInOut("R1", m_in, "5");
    // The forbidden pass comes first and must leave the 5 untouched, so the second pass can reach
    // 5 - 7 = -2. I1 stays saved but unposted, hence a second number.
    for (bool forbidden : {true, false}) {
        SCOPED_TRACE(forbidden);
        setNoNegative(forbidden);
        const QString number = forbidden ? "I1" : "I2";
        ASSERT_TRUE(saveInOut(conn(), inOut(number, m_out, "7"), who()).ok());
        // Counted after saving and before posting, so any difference comes from the posting alone.
        const int ledgerRows = count("select count(*) from INV500");
        const Result r = post(conn(), DocKind::InOut, number);
        if (forbidden) {
            EXPECT_EQ(r.textId, texts::kBelowZero);
            EXPECT_EQ(r.detail, "[A]Item A / [W1]Main");
            EXPECT_EQ(count("select count(*) from INV500"), ledgerRows);
            // I500A_016 is the posted mark; a refused document must keep 0 so that it can be
            // posted later.
            EXPECT_EQ(count("select I500A_016 from INV500A where I500A_001=?", {number}), 0);
            EXPECT_EQ(stock(m_w1), qty("5"));
        } else {
            EXPECT_TRUE(r.ok());
            EXPECT_EQ(stock(m_w1), qty("-2"));
        }
    }
    // A receipt never counts as lowering, even onto negative stock.
    setNoNegative(true);
    // Stock goes from -2 to -1 with the rule switched on: still below zero, yet accepted because
    // it rises.
    postInOut("R2", m_in, "1");
    EXPECT_EQ(stock(m_w1), qty("-1"));
    expectStockAgrees();
}

// Checks the stock against the ledger after every document, whether its posting went through or
// was refused.
TEST_P(InvStock, RandomDocumentsKeepStockEqualToTheLedger)
{
    // The fixed seed gives the same documents on every run, so a failure can be repeated.
    QRandomGenerator rng(2026);
    // Pairs of warehouse and location, where 0 means no location.
    const qint64 places[][2] = {{m_w1, 0}, {m_w1, m_l1}, {m_w1, m_l2}, {m_w2, 0}};
    int refused = 0;
    for (int i = 0; i < 40; ++i) {
        // Even rounds forbid stock below zero and odd rounds allow it, so later rounds can start
        // from negative stock.
        setNoNegative(i % 2 == 0);
        const QString number = QStringLiteral("D%1").arg(i);
        // The upper bound is exclusive, so amounts run from 0.01 to 19.99 and are never zero,
        // which saving would refuse.
        const QString amount = QString::number(rng.bounded(1, 2000) / 100.0, 'f', 2);
        const auto &place = places[rng.bounded(4)];
        SaveResult saved;
        DocKind kind = DocKind::InOut;
        // Draws 0 to 3: a 3 makes a transfer, the rest a receipt, issue or adjustment.
        switch (rng.bounded(4)) {
        case 3: {
            kind = DocKind::Transfer;
            TransferInput t = transfer(number, amount);
            t.lines[0].item = rng.bounded(2) ? m_a : m_b;
            // The fixture's transfer leaves from W1, so only a location of W1 may be used as its
            // source.
            t.lines[0].fromLocation = place[0] == m_w1 ? place[1] : 0;
            saved = saveTransfer(conn(), t, who());
            break;
        }
        default: {
            const qint64 types[] = {m_in, m_out, m_adj};
            const qint64 type = types[rng.bounded(3)];
            // Only an adjustment may be negative; a receipt with a minus would already be refused
            // on saving.
            InOutInput in = inOut(number, type, type == m_adj && rng.bounded(2) ? "-" + amount : amount);
            in.warehouse = place[0];
            in.lines[0].location = place[1];
            in.lines[0].item = rng.bounded(2) ? m_a : m_b;
            // For example, two lines of 19.99 must change the stock by 39.98, not by the last line
            // alone.
            in.lines << in.lines[0];   // the same item twice moves by the net change
            saved = saveInOut(conn(), in, who());
        }
        }
        // Every drawn document has to be valid on entry; only the posting may be refused.
        ASSERT_TRUE(saved.ok()) << i;
        if (!post(conn(), kind, number).ok())
            ++refused;
        expectStockAgrees();
    }
    // Makes sure the run really went through refusals, as otherwise the checks after them would
    // prove nothing.
    EXPECT_GT(refused, 0);
    // The workbench summary of all places ends at on-hand stock.
    ck::Money summed, held;
    // Place 0 takes in all places, and the range covers the date of every document made above.
    for (const SummaryRow &r : stockSummary(conn(), 0, QDate(2025, 3, 1), QDate(2025, 3, 31)))
        summed += r.stock;
    for (const QVariant &v : conn().column("select I501_005 from INV501"))
        held += ck::Money::fromValue(v);
    EXPECT_EQ(summed, held);
}

// A database error comes out of post() as an exception, unlike a refusal, which is a returned
// result. Either way the posted mark, the ledger and the stock must stay together.
TEST_P(InvStock, FailedPostChangesNothing)
{
    postInOut("R1", m_in, "5");
    // R2 goes to L2, which holds no stock yet, so its posting has to insert a stock row and meets
    // the trigger.
    ASSERT_TRUE(saveInOut(conn(), inOut("R2", m_in, "3", m_l2), who()).ok());
    // Set only now, because posting R1 above had to create a stock row of its own.
    injectFailure("INV501");
    EXPECT_THROW(post(conn(), DocKind::InOut, "R2"), ck::DbError);
    EXPECT_EQ(count("select I500A_016 from INV500A where I500A_001='R2'"), 0);
    EXPECT_EQ(count("select count(*) from INV500 where I500_002='R2'"), 0);
    EXPECT_EQ(stock(m_w1), qty("5"));
    expectStockAgrees();
}

TEST_P(InvStock, TwoConnectionsPostOnce)
{
    ASSERT_TRUE(saveInOut(conn(), inOut("R1", m_in, "5"), who()).ok());
    const ck::Connection::Target target = conn().target();
    std::atomic<int> done{0}, refused{0};
    std::atomic<bool> go{false};
    // Each thread opens a connection of its own and waits for the flag, so the slow opening is
    // over before the posts compete. Results are only counted here and checked after the joins.
    const auto poster = [&] {
        ck::Connection c;
        c.open(target);
        while (!go)
            std::this_thread::yield();
        const Result r = post(c, DocKind::InOut, "R1");
        (r.ok() ? done : refused)++;
    };
    std::thread a(poster), b(poster);
    // Raised after both threads exist; one that is still connecting simply finds it set and goes
    // on.
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(refused, 1);
    // The document has one line, so a second ledger row would mean it was posted twice.
    EXPECT_EQ(count("select count(*) from INV500"), 1);
    EXPECT_EQ(stock(m_w1), qty("5"));
}

TEST_P(InvStock, ListGuardsAndDeletes)
{
    // Source line taken by a later document; an order line taken too.
    const qint64 po = conn().insert("insert into INV550 (I550_002,I550_003,I550_004,I550_005) values ('PO','PO',1,1)",
                                    {}, "I550_001");
    ASSERT_TRUE(saveInOut(conn(), inOut("SRC", m_in, "5"), who()).ok());
    InOutInput taking = inOut("TAKE", po, "2");
    taking.lines[0].sourceNumber = "SRC";
    taking.lines[0].sourceLine = 1;
    ASSERT_TRUE(saveInOut(conn(), taking, who()).ok());
    // Saving is enough to record the 2 taken, on the source line and in INV502; the taking
    // document is never posted.
    EXPECT_EQ(ck::Money::fromValue(conn().value("select I500B_015 from INV500B where I500B_001='SRC'")), qty("2"));
    EXPECT_EQ(ck::Money::fromValue(conn().value("select I502_004 from INV502 where I502_001=1 and I502_002='SRC'")),
              qty("2"));
    // Written straight to the table because saveInOut() refuses type 14.
    conn().exec("insert into INV500A (I500A_001,I500A_002,I500A_004,I500A_016) values ('ADJ1',14,?,0)",
                {QDateTime(QDate(2025, 3, 5), QTime())});
    postInOut("POSTED", m_in, "1");

    struct Case
    {
        const char *number;
        const char *edit, *remove;
    };
    // The order matters: SRC is refused only while TAKE still exists, so TAKE comes last. An empty
    // text means the action is allowed, and GONE was never saved.
    const Case cases[] = {
        {"POSTED", texts::kInOutEditPosted, texts::kInOutDeletePosted},
        {"ADJ1", texts::kInOutEditAdjust, texts::kInOutDeleteAdjust},
        {"SRC", texts::kInOutEditReferenced, texts::kInOutDeleteReferenced},
        {"GONE", texts::kDocumentGone, texts::kDocumentGone},
        {"TAKE", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(editRefusal(conn(), DocKind::InOut, c.number), c.edit);
        EXPECT_EQ(deleteRefusal(conn(), DocKind::InOut, c.number), c.remove);
        // Really deletes where nothing forbids it, which here happens for TAKE alone.
        EXPECT_EQ(deleteDocument(conn(), DocKind::InOut, c.number).textId, c.remove);
    }
    // Once the taking document is gone the source goes too, and what it took is undone.
    EXPECT_EQ(count("select count(*) from INV500B where I500B_001='TAKE'"), 0);
    EXPECT_EQ(ck::Money::fromValue(conn().value("select I500B_015 from INV500B where I500B_001='SRC'")), qty("0"));
    EXPECT_EQ(ck::Money::fromValue(conn().value("select I502_004 from INV502 where I502_002='SRC'")), qty("0"));
    EXPECT_TRUE(deleteDocument(conn(), DocKind::InOut, "SRC").ok());

    // A document whose currency and warehouse are gone still lists, and goes.
    ASSERT_TRUE(saveInOut(conn(), inOut("ORPHAN", m_in, "1"), who()).ok());
    // Points the document at ids that don't exist; the list must still show the row instead of
    // dropping it for want of a match.
    conn().exec("update INV500A set I500A_008=999,I500A_010=998 where I500A_001='ORPHAN'");
    const QVariantList listed =
        conn().column(inOutListSql(false), rangeParams(QDate(2025, 3, 10), QDate(2025, 3, 10)));
    EXPECT_TRUE(listed.contains(QVariant("ORPHAN")));
    EXPECT_TRUE(deleteDocument(conn(), DocKind::InOut, "ORPHAN").ok());
    // The range includes its last day.
    EXPECT_EQ(conn().column(inOutListSql(true), rangeParams(QDate(2025, 3, 1), QDate(2025, 3, 10)) << m_w1).size(), 1);
}

// A receives 40 at L1 and 10 at W1, then issues 30 and 10, which leaves 10 at L1 and 0 at W1. B
// receives and issues 6. The figures below all follow from these.
TEST_P(InvStock, AnalysesOnASmallFixture)
{
    postInOut("R1", m_in, "40", m_l1, QDate(2025, 3, 1));
    postInOut("R2", m_in, "10", 0, QDate(2025, 3, 1));
    postInOut("I1", m_out, "30", m_l1, QDate(2025, 3, 5));
    postInOut("I2", m_out, "10", 0, QDate(2025, 3, 31));
    // Built by hand because postInOut() moves item A.
    InOutInput b = inOut("R3", m_in, "6");
    b.lines[0].item = m_b;
    ASSERT_TRUE(saveInOut(conn(), b, who()).ok());
    ASSERT_TRUE(post(conn(), DocKind::InOut, "R3").ok());
    InOutInput bOut = inOut("I3", m_out, "6");
    bOut.lines[0].item = m_b;
    ASSERT_TRUE(saveInOut(conn(), bOut, who()).ok());
    ASSERT_TRUE(post(conn(), DocKind::InOut, "I3").ok());
    conn().exec("update INV150 set I150_003=? where I150_001=?", {QString(25, 'n'), m_b});

    // Usage: a month from the 1st to the 31st divides by 30; a same-day range gives no per-day figure.
    const QList<UsageRow> byItem = usage(conn(), QDate(2025, 3, 1), QDate(2025, 3, 31), false);
    ASSERT_EQ(byItem.size(), 2);
    EXPECT_EQ(byItem[0].used, qty("40"));
    // The days are the difference of the two dates, 31 - 1 = 30, so 40 used gives about 1.33 a
    // day.
    EXPECT_DOUBLE_EQ(*byItem[0].perDay, 40.0 / 30);
    EXPECT_EQ(byItem[1].name.size(), 25);   // not cut
    const QList<UsageRow> byClass = usage(conn(), QDate(2025, 3, 1), QDate(2025, 3, 31), true);
    ASSERT_EQ(byClass.size(), 2);
    EXPECT_EQ(byClass[0].code, "");   // B has no class
    EXPECT_EQ(byClass[1].used, qty("40"));
    const QList<UsageRow> oneDay = usage(conn(), QDate(2025, 3, 5), QDate(2025, 3, 5), false);
    // Only I1 falls on the 5th. First and last day are the same, the difference is 0, and the
    // figure stays unset instead of dividing by it.
    ASSERT_EQ(oneDay.size(), 1);
    EXPECT_FALSE(oneDay[0].perDay);

    // Turnover: per place issued from; nothing on hand gives no figure.
    const QList<TurnoverRow> turns = turnover(conn(), QDate(2025, 3, 1), QDate(2025, 3, 31), false);
    // The third row is B at W1, with 6 issued and nothing left.
    ASSERT_EQ(turns.size(), 3);
    EXPECT_EQ(turns[0].issued, qty("10"));   // A at W1: stock 0
    EXPECT_EQ(*turns[0].onHand, qty("0"));
    EXPECT_FALSE(turns[0].times);
    EXPECT_EQ(turns[1].issued, qty("30"));   // A at L1: stock 10
    // 30 issued against 10 still on hand.
    EXPECT_DOUBLE_EQ(*turns[1].times, 3.0);
    const QList<TurnoverRow> classTurns = turnover(conn(), QDate(2025, 3, 1), QDate(2025, 3, 31), true);
    ASSERT_EQ(classTurns.size(), 2);
    EXPECT_FALSE(classTurns[0].onHand || classTurns[0].times);

    // Shortage: A's safety stock 20 against each of its places.
    EXPECT_EQ(shortage(conn(), 0, ShortageBasis::None).size(), 3);
    // The negated warehouse id takes in its locations too, which is why L1 appears among the rows.
    const QList<ShortageRow> shortW1 = shortage(conn(), -m_w1, ShortageBasis::SafetyStock);
    ASSERT_EQ(shortW1.size(), 3);   // A at W1 (0), A at L1 (10), B (0 < 1)
    // Safety stock 20 less the 0 on hand at W1.
    EXPECT_DOUBLE_EQ(*shortW1[0].shortage, 20);
    EXPECT_EQ(shortage(conn(), m_l1, ShortageBasis::ReorderPoint).size(), 1);
    // Nothing was ever moved at L2, so there is no row even without a basis.
    EXPECT_EQ(shortage(conn(), m_l2, ShortageBasis::None).size(), 0);

    // Summary of W1 for March 5..31: opening of the 1st, the issues in range.
    const QList<SummaryRow> sum = stockSummary(conn(), -m_w1, QDate(2025, 3, 5), QDate(2025, 3, 31));
    ASSERT_EQ(sum.size(), 2);
    // W1 and L1 together: 40 + 10 received before the range, 30 + 10 issued within it, 10 left.
    EXPECT_EQ(sum[0].opening, qty("50"));
    EXPECT_EQ(sum[0].issued, qty("40"));
    EXPECT_EQ(sum[0].stock, qty("10"));
    const QList<SummaryRow> atL1 = stockSummary(conn(), m_l1, QDate(2025, 3, 1), QDate(2025, 3, 31));
    ASSERT_EQ(atL1.size(), 1);
    EXPECT_EQ(atL1[0].received, qty("40"));
    EXPECT_EQ(atL1[0].stock, stock(m_w1, m_l1));

    const Movements moves = itemMovements(conn(), -m_w1, m_a, QDate(2025, 3, 2), QDate(2025, 3, 31));
    EXPECT_EQ(moves.opening, qty("50"));
    ASSERT_EQ(moves.rows.size(), 2);
    // The balance runs from the opening in date order: 50 - 30 = 20, then 20 - 10 = 10.
    EXPECT_EQ(moves.rows[1].balance, qty("10"));
    EXPECT_EQ(moves.rows[0].out, qty("30"));

    // The place list: all, then warehouses and locations by code.
    const QList<Place> places = GetAllWhs(conn(), "All");
    // "All", L1, L2, W1 and W2 in that order, so W1 stands at index 3. A location names its
    // warehouse as parent by the same negated id.
    ASSERT_EQ(places.size(), 5);
    EXPECT_EQ(places[1].name, "[L1]Shelf 1");
    EXPECT_EQ(places[1].parent, -m_w1);
    EXPECT_EQ(places[3].no, -m_w1);
    const int clerk = ck::test::addUser(conn(), "clerk");
    completePlaceScope(conn());
    // Grants the clerk W2 alone. It has no locations, so only "All" and W2 remain.
    conn().exec("update SYS500C set S500C_004=1 where S500C_001=? and S500C_002=?", {clerk, -m_w2});
    EXPECT_EQ(GetAllWhs(conn(), "All", true, clerk, false).size(), 2);
}

// TEST_P only defines the cases; they run once the suite is instantiated with its parameters.
VE_INSTANTIATE_DB_TEST(InvStock);
