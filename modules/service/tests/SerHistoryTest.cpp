// The call history's key resolution and its four search modes, both engines.
#include "SerFixture.h"

#include "SerHistory.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using namespace ser;

// Adds a second customer with its own product and machine, so every key has a wrong owner to be
// tried against: C01 owns PR1 with SN-1, and C'03 owns PR2 with SN-7.
class SerHistoryTest : public SerTest
{
protected:
    void SetUp() override
    {
        SerTest::SetUp();
        if (IsSkipped())
            return;
        // The doubled quote stores the code C'03, which would break a lookup that pasted the code
        // into its SQL text.
        m_quoted = conn().insert("insert into ORD150 (O150_002,O150_003) values ('C''03','Quote')", {}, "O150_001");
        m_product2 = conn().insert("insert into INV150 (I150_002,I150_003) values ('PR2','Scanner')", {}, "I150_001");
        conn().exec("insert into ORD153 (O153_001,O153_002,O153_003) values (?,?,'SN-7')", {m_quoted, m_product2});
    }

    // Returns the call numbers in the order the query delivers them, so a test can check the
    // grouping too and sorts only where the order is not its concern.
    QStringList calls(const HistoryKeys &keys)
    {
        const ck::SqlFragment q = historyQuery(keys);
        QStringList out;
        const std::unique_ptr<ck::Cursor> c = conn().select(q.sql, q.params);
        // The column is found by name without regard to case, so the result does not depend on how
        // an engine spells column names.
        const int at = c->columnNames().indexOf(QRegularExpression("s500_001", QRegularExpression::CaseInsensitiveOption));
        while (c->next())
            out << c->value(at).toString();
        return out;
    }

    qint64 m_quoted = 0;
    qint64 m_product2 = 0;
};

TEST_P(SerHistoryTest, ResolvesTheBoxesOrSaysWhichIsWrong)
{
    // An empty textId means the boxes resolved. In the refused rows no key may be set, not even
    // one that was found: C01 with PR2 reports edtItem and leaves the customer empty as well.
    const struct
    {
        HistoryInput in;
        const char *textId;
        const char *field;
        bool customer, product, serial;
    } cases[] = {
        {{}, "", "", false, false, false},
        {{"  ", " ", "\t"}, "", "", false, false, false},
        {{"C01"}, "", "", true, false, false},
        {{"C01", "PR1"}, "", "", true, true, false},
        {{"C01", "PR1", "SN-1"}, "", "", true, true, true},
        {{"C'03"}, "", "", true, false, false},
        {{"", "PR1"}, "UMS10000266", "edtCust", false, false, false},
        {{"", "", "SN-1"}, "UMS10000266", "edtCust", false, false, false},
        {{"C01", "", "SN-1"}, "UMS10000266", "edtItem", false, false, false},
        {{"NOPE", "PR1"}, "UMS10000264", "edtCust", false, false, false},
        {{"C01", "PR2"}, "UMS10000267", "edtItem", false, false, false},
        {{"C01", "PR1", "SN-7"}, "UMS10000268", "edtMachine", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.in.customer + "|" + c.in.product + "|" + c.in.serial).toStdString());
        const HistoryKeys k = resolveHistory(conn(), c.in);
        EXPECT_EQ(k.textId, QLatin1String(c.textId));
        EXPECT_EQ(k.field, QLatin1String(c.field));
        EXPECT_EQ(k.customer.has_value(), c.customer);
        EXPECT_EQ(k.product.has_value(), c.product);
        EXPECT_EQ(k.serial.has_value(), c.serial);
    }
    // The loop only checks that keys are present; these two lines check that they hold the right
    // values.
    EXPECT_EQ(*resolveHistory(conn(), {"C'03"}).customer, m_quoted);
    EXPECT_EQ(*resolveHistory(conn(), {"C01", "PR1", "SN-1"}).serial, "SN-1");
}

TEST_P(SerHistoryTest, FourModesNarrowTheCalls)
{
    const QDate day(2026, 3, 10);
    for (const char *no : {"K1", "K2", "K3", "K4"})
        addCall(no, 1, m_leaf, day);
    // K1 and K2 share a product but not a serial, K3 has no product and K4 belongs to the other
    // customer. Each further key therefore drops one call or more: 4 without keys, 3 for C01, 2
    // with PR1, 1 with SN-1.
    conn().exec("update SER500 set S500_018=?,S500_019='SN-1' where S500_001='K1'", {m_product});
    conn().exec("update SER500 set S500_018=?,S500_019='SN-2' where S500_001='K2'", {m_product});
    conn().exec("update SER500 set S500_017=? where S500_001='K4'", {m_quoted});
    // Calls whose state or category row is missing are not listed.
    addCall("K5", 99, m_leaf, day);
    addCall("K6", 1, 999, day);

    QStringList all = calls(resolveHistory(conn(), {}));
    all.sort();
    EXPECT_EQ(all, (QStringList{"K1", "K2", "K3", "K4"}));
    // Grouped by customer: the other customer's call comes last.
    EXPECT_EQ(all.size(), 4);
    EXPECT_EQ(calls(resolveHistory(conn(), {})).last(), "K4");
    QStringList mine = calls(resolveHistory(conn(), {"C01"}));
    mine.sort();
    EXPECT_EQ(mine, (QStringList{"K1", "K2", "K3"}));
    // Compared without sorting, so the order K1, K2 within one product is part of the expectation.
    EXPECT_EQ(calls(resolveHistory(conn(), {"C01", "PR1"})), (QStringList{"K1", "K2"}));
    EXPECT_EQ(calls(resolveHistory(conn(), {"C01", "PR1", "SN-1"})), QStringList{"K1"});
}

TEST_P(SerHistoryTest, PickerOffersEveryCustomersProductsOrOnesOwn)
{
    const auto rows = [this](std::optional<qint64> customer) {
        const ck::SqlFragment q = installedProductsQuery(customer);
        return conn().column(q.sql, q.params).size();
    };
    // ORD153 holds two rows, one for each customer, so no customer gives both products and
    // m_quoted gives only its own.
    EXPECT_EQ(rows(std::nullopt), 2);
    EXPECT_EQ(rows(m_quoted), 1);
    EXPECT_EQ(customerByCode(conn(), "C01"), m_customer);
    // The code must match exactly. An engine whose equality ignores trailing blanks would
    // otherwise find C01 here.
    EXPECT_FALSE(customerByCode(conn(), "C01 ").has_value());
}

VE_INSTANTIATE_DB_TEST(SerHistoryTest);
