// Sales orders sent to purchasing arrive as requisitions, on both engines,
// through the sales order list's action as the sales rules run it.
#include "PurFixture.h"

#include "Purcomm.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Services.h"
#include "corekit/data/PurchaseFromOrder.h"
#include "modules/sales/OrdRules.h"

#include <gtest/gtest.h>

// Fixture with one order that can be sent, SO1: state 0, a buyer in O510A_005 and two lines, so a
// test has to break just the condition it is about.
class PurFromSalesOrder : public PurTest
{
protected:
    void SetUp() override
    {
        PurTest::SetUp();
        // A skip raised inside PurTest::SetUp() ends just that function, so the inserts below need
        // this return of their own.
        if (IsSkipped())
            return;
        conn().exec("insert into ORD510A (O510A_001,O510A_003,O510A_004,O510A_005) values ('SO1',?,0,?)",
                    {QDateTime(QDate(2025, 3, 1), QTime()), m_buyer});
        conn().exec("insert into ORD510B (O510B_001,O510B_002,O510B_003,O510B_004,O510B_005) values ('SO1',1,11,3,2.5)");
        conn().exec("insert into ORD510B (O510B_001,O510B_002,O510B_003,O510B_004,O510B_005) values ('SO1',2,12,4,7)");
    }
    ord::Result send(const char *order = "SO1")
    {
        return ord::runAction(conn(), ord::Action::ToPurchasing, QString::fromLatin1(order), "clerk");
    }
    int orderState(const char *order = "SO1")
    {
        // count() gives the first value as a number; here that is the order's state, not a number
        // of rows.
        return count("select O510A_004 from ORD510A where O510A_001=?", {QString::fromLatin1(order)});
    }
    int requisitions() { return count("select count(*) from PUR500A"); }

    // A member, so the purchasing service is registered before SetUp() and the first send().
    const ck::ServiceRegistrar<ck::PurchaseFromOrder> m_reg{Purcomm::purchaseFromOrder()};
};

TEST_P(PurFromSalesOrder, WritesTheRequisitionWithTheOrdersLines)
{
    const ord::Result r = send();
    ASSERT_TRUE(r.ok()) << r.textId.toStdString();
    EXPECT_EQ(orderState(), 1);
    const QVariantList h = conn().row("select P500A_001,P500A_002,P500A_004,P500A_005,P500A_006,P500A_007,P500A_008,"
                                      "P500A_014 from PUR500A");
    // Stops the test unless a full row came back, since the at() calls below must not run past the
    // list.
    ASSERT_EQ(h.size(), 8);
    EXPECT_FALSE(h.at(0).toString().isEmpty());
    EXPECT_EQ(h.at(1).toLongLong(), m_type);
    EXPECT_EQ(h.at(2).toInt(), 0);
    EXPECT_EQ(h.at(3).toInt(), Purcomm::kSourceSalesOrder);
    EXPECT_EQ(h.at(4).toString(), "SO1");
    EXPECT_EQ(h.at(5).toLongLong(), m_buyer);
    EXPECT_EQ(h.at(6).toLongLong(), m_dept);
    EXPECT_EQ(h.at(7).toString(), "clerk");
    const QVariantList lines = conn().column(
        "select P500B_003||'/'||P500B_004||'/'||cast(P500B_005 as varchar(20)) from PUR500B order by P500B_002");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).toString().startsWith("11/3/2.5"));
    EXPECT_TRUE(lines.at(1).toString().startsWith("12/4/7"));
}

// Sending moves the order to state 1 and Unlock brings it back to 0, so the second send meets the
// live requisition rather than a locked order.
TEST_P(PurFromSalesOrder, ASecondLiveRequisitionIsRefusedUntilTheFirstIsCancelled)
{
    ASSERT_TRUE(send().ok());
    // Unlocked and sent again: refused, and the order stays unlocked.
    ASSERT_TRUE(ord::runAction(conn(), ord::Action::Unlock, "SO1", "clerk").ok());
    EXPECT_EQ(send().textId, "PURR0001004");
    EXPECT_EQ(orderState(), 0);
    EXPECT_EQ(requisitions(), 1);
    // No where clause is needed: the refused send left a single requisition, and this makes it the
    // cancelled one.
    conn().exec("update PUR500A set P500A_004=2");
    EXPECT_TRUE(send().ok());
    EXPECT_EQ(requisitions(), 2);
    EXPECT_EQ(count("select count(*) from PUR500A where P500A_004=0"), 1);
}

// EMPTY has a buyer but no lines, NOSALESMAN a line but a null O510A_005. SO1 is complete and is
// refused once P100_004 is 0 throughout PUR100.
TEST_P(PurFromSalesOrder, RefusalsWriteNothing)
{
    conn().exec("insert into ORD510A (O510A_001,O510A_004,O510A_005) values ('EMPTY',0,?)", {m_buyer});
    conn().exec("insert into ORD510A (O510A_001,O510A_004) values ('NOSALESMAN',0)");
    conn().exec("insert into ORD510B (O510B_001,O510B_002,O510B_003,O510B_005) values ('NOSALESMAN',1,11,1)");
    EXPECT_EQ(send("EMPTY").textId, "PURR0001005");
    EXPECT_EQ(send("NOSALESMAN").textId, "PURR0001006");
    conn().exec("update PUR100 set P100_004=0");
    EXPECT_EQ(send().textId, "PURR0001007");
    for (const char *order : {"SO1", "EMPTY", "NOSALESMAN"})
        EXPECT_EQ(orderState(order), 0) << order;
    EXPECT_EQ(requisitions(), 0);
    EXPECT_EQ(count("select count(*) from PUR500B"), 0);
}

// The trigger fails the first line insert, so the order's new state and any header row already
// written must both go back with the transaction.
TEST_P(PurFromSalesOrder, AFailureRollsBackTheOrdersStateToo)
{
    if (isSqlite())
        conn().execBatch("create trigger inject before insert on PUR500B begin select raise(abort,'injected'); end");
    else
        conn().execBatch("create or replace function inject() returns trigger language plpgsql as "
                         "$$begin raise exception 'injected'; end$$;"
                         "create trigger inject before insert on PUR500B for each row execute function inject()");
    EXPECT_THROW(send(), ck::DbError);
    EXPECT_EQ(orderState(), 0);
    EXPECT_EQ(requisitions(), 0);
}

VE_INSTANTIATE_DB_TEST(PurFromSalesOrder);
