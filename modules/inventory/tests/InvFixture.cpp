/*
 * Builds the small stock world in which the inventory tests run and offers shortcuts for putting
 * documents into it. SetUp() creates the tables and inserts the masters in dependency order,
 * keeping each new id in a member. inOut() and transfer() build inputs from those ids without
 * touching the database, and postInOut() takes such an input through saving and posting.
 * expectStockAgrees() compares on-hand stock with the ledger after a test's postings.
 */
#include "InvFixture.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"

#include <gtest/gtest.h>

void InvTest::SetUp()
{
    DbTest::SetUp();
    // A skip in the base SetUp() only ends that function, so it has to be asked for here before
    // the connection is used.
    if (IsSkipped())
        return;
    ck::test::createStandardAccountSet(conn(), {"INV100", "INV110", "INV120", "INV140", "INV150", "INV550", "INV500",
                                                "INV500A", "INV500B", "INV501", "INV502", "INV510A", "INV510B",
                                                "INV600A", "INV600B", "INV610A", "INV610B",
                                                "SYS000", "SYS500A", "SYS500C", "SYS900", "GLD100", "GLD150",
                                                "ORD150", "HRM100", "HRM150"});
    ck::Connection &db = conn();
    db.exec("update SYS900 set S900_008=0 where S900_001 in ('INV500','INV510')");
    m_w1 = db.insert("insert into INV100 (I100_002,I100_003) values ('W1','Main')", {}, "I100_001");
    m_w2 = db.insert("insert into INV100 (I100_002,I100_003) values ('W2','Second')", {}, "I100_001");
    m_l1 = db.insert("insert into INV110 (I110_002,I110_003,I110_004) values (?,'L1','Shelf 1')", {m_w1}, "I110_001");
    m_l2 = db.insert("insert into INV110 (I110_002,I110_003,I110_004) values (?,'L2','Shelf 2')", {m_w1}, "I110_001");
    m_pcs = db.insert("insert into INV140 (I140_002,I140_003) values ('PCS','Piece')", {}, "I140_001");
    m_box = db.insert("insert into INV140 (I140_002,I140_003) values ('BOX','Box')", {}, "I140_001");
    m_class = db.insert("insert into INV120 (I120_002,I120_003) values ('C1','Parts')", {}, "I120_001");
    m_a = db.insert("insert into INV150 (I150_002,I150_003,I150_005,I150_011,I150_032,I150_047)"
                    " values ('A','Item A',?,?,20,5)", {m_class, m_pcs}, "I150_001");
    m_b = db.insert("insert into INV150 (I150_002,I150_003,I150_011,I150_032) values ('B','Item B',?,1)", {m_pcs},
                    "I150_001");
    m_cny = db.insert("insert into GLD100 (G100_002,G100_003,G100_004,G100_005) values ('CNY','Yuan',1,1)", {},
                      "G100_001");
    m_customer = db.insert("insert into ORD150 (O150_002,O150_003) values ('C1','Customer')", {}, "O150_001");
    // The code doubles as the name. I550_005 is always 0, so these types relate to no order kind
    // and their documents leave INV502 alone. The effects are those posting works with: 2 takes
    // from stock, 4 is refused for in/out documents.
    const auto type = [&db](const char *code, int effect, int objectKind) {
        return db.insert("insert into INV550 (I550_002,I550_003,I550_004,I550_005,I550_010) values (?,?,?,0,?)",
                         {QString::fromLatin1(code), QString::fromLatin1(code), effect, objectKind}, "I550_001");
    };
    m_in = type("IN", 1, 0);
    m_out = type("OUT", 2, 1);
    m_adj = type("ADJ", 3, 0);
    m_open = type("OPEN", 0, 0);
    m_move = type("MOVE", 4, 0);
}

inv::InOutInput InvTest::inOut(const QString &number, qint64 type, const QString &quantity, qint64 location) const
{
    inv::InOutInput in;
    in.number = number;
    in.type = type;
    in.date = QDate(2025, 3, 10);
    // OUT is the one type created with object kind 1, so only its documents name the customer.
    in.object = type == m_out ? m_customer : 0;
    in.currency = m_cny;
    in.rate = "1";
    in.warehouse = m_w1;
    inv::InOutLine line;
    line.item = m_a;
    line.quantity = quantity;
    line.location = location;
    in.lines << line;
    return in;
}

inv::TransferInput InvTest::transfer(const QString &number, const QString &quantity) const
{
    inv::TransferInput in;
    in.number = number;
    in.type = m_move;
    in.date = QDate(2025, 3, 12);
    in.fromWarehouse = m_w1;
    in.toWarehouse = m_w2;
    inv::TransferLine line;
    line.item = m_a;
    line.quantity = quantity;
    in.lines << line;
    return in;
}

// The ASSERT macros leave only this helper, not the test that called it: after a refusal the test
// is marked failed but runs on.
void InvTest::postInOut(const QString &number, qint64 type, const QString &quantity, qint64 location,
                        const QDate &date)
{
    inv::InOutInput in = inOut(number, type, quantity, location);
    in.date = date;
    const inv::SaveResult s = inv::saveInOut(conn(), in, who());
    // A save can fail with a list of problems or with a single refusal; the message shows
    // whichever was given.
    ASSERT_TRUE(s.ok()) << (s.problems.isEmpty() ? s.refusal : s.problems.first().textId).toStdString();
    const inv::Result r = inv::post(conn(), inv::DocKind::InOut, number);
    ASSERT_TRUE(r.ok()) << r.textId.toStdString();
}

void InvTest::setNoNegative(bool on)
{
    Commfun::SetSysParams(conn(), "INV0005", on ? "True" : "False");
}

// Reads the first value of the result as an integer, so it serves for a single flag as well as for
// count(*).
int InvTest::count(const QString &sql, const QVariantList &params)
{
    return conn().value(sql, params).toInt();
}

// Holds only for stock that came from postings; a test that writes INV501 directly has no ledger
// rows to match.
void InvTest::expectStockAgrees()
{
    const QList<inv::StockMismatch> m = inv::checkStock(conn());
    EXPECT_TRUE(m.isEmpty()) << "item " << (m.isEmpty() ? 0 : m.first().item) << " on hand "
                             << (m.isEmpty() ? "" : m.first().onHand.toString().toStdString()) << " ledger "
                             << (m.isEmpty() ? "" : m.first().ledger.toString().toStdString());
}
