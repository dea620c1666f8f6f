// CoreKit's document and price cores on a document kind and a price list of
// their own (three keys, as purchase prices have), on both engines.
#include "corekit/base/Connection.h"
#include "corekit/data/DatedPrices.h"
#include "corekit/data/DocumentStates.h"
#include "corekit/testsupport/TestDb.h"

using namespace ck;

// Every test starts with empty document and price tables of its own, and the two table
// descriptions at the end tell the shared functions which columns to use.
class DocumentRulesTest : public test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp() only leaves that function, so it must be checked here
        // before the connection is used.
        if (IsSkipped())
            return;
        conn().execBatch("create table DOCA (A_001 varchar(30) primary key, A_004 smallint);"
                         "create table DOCB (B_001 varchar(30), B_002 integer);"
                         "create table PRC (P_001 integer, P_002 integer, P_003 integer, P_004 timestamp,"
                         " P_005 numeric(19,4))");
        // The batch above has already created PRC, hence the drop. On SQLite dates are kept as
        // text and prices as real.
        if (isSqlite())
            conn().execBatch("drop table PRC; create table PRC (P_001 integer, P_002 integer, P_003 integer,"
                             " P_004 text, P_005 real)");
    }
    // Writes a header in the given state and as many lines as asked, numbered from 0.
    void addDocument(const QString &number, int state, int lines)
    {
        conn().exec("insert into DOCA (A_001,A_004) values (?,?)", {number, state});
        for (int i = 0; i < lines; ++i)
            conn().exec("insert into DOCB (B_001,B_002) values (?,?)", {number, i});
    }
    int count(const char *sql, const QVariantList &params = {}) { return conn().value(sql, params).toInt(); }

    const DocumentTables m_doc{"DOCA", "DOCB", "A_001", "A_004", "B_001"};
    // The key columns are listed in the same order as the values in a DatedPriceKey.
    const DatedPriceTable m_prices{"PRC", {"P_001", "P_002", "P_003"}, "P_004", "P_005"};
};

TEST_P(DocumentRulesTest, StatesMoveOnlyFromTheAllowedOnesAndDeletesAreWhole)
{
    // The apostrophe in the number would break any statement that pasted it in as text instead of
    // binding it.
    addDocument("D'1", 0, 2);
    addDocument("D2", 1, 1);
    // D2 is in state 1, which is not among the allowed {0}. An unknown number gives Gone, so
    // callers can tell a wrong state from a missing document.
    EXPECT_EQ(changeDocumentState(conn(), m_doc, "D2", {0}, 1), StateChange::Refused);
    EXPECT_EQ(changeDocumentState(conn(), m_doc, "none", {0}, 1), StateChange::Gone);
    EXPECT_EQ(changeDocumentState(conn(), m_doc, "D2", {1, 2}, 0), StateChange::Done);
    EXPECT_EQ(documentState(conn(), m_doc, "D2"), 0);

    // A failing step between lines and header keeps both.
    EXPECT_THROW(deleteDocument(conn(), m_doc, "D'1", {0}, [] { throw DbError("injected"); }), DbError);
    EXPECT_EQ(count("select count(*) from DOCB where B_001=?", {"D'1"}), 2);
    EXPECT_EQ(deleteDocument(conn(), m_doc, "D2", {1}), StateChange::Refused);
    EXPECT_EQ(deleteDocument(conn(), m_doc, "D'1", {0}), StateChange::Done);
    // What remains is D2 with its single line.
    EXPECT_EQ(count("select count(*) from DOCA"), 1);
    EXPECT_EQ(count("select count(*) from DOCB"), 1);
    EXPECT_EQ(deleteDocument(conn(), m_doc, "D'1", {0}), StateChange::Gone);

    EXPECT_EQ(nameIdAt({"S0", "S1"}, 1), "S1");
    // Both a null QVariant and "x" turn into 0 with toInt(), which would pick "S0", so a failed
    // conversion has to be told apart from a real 0.
    for (const QVariant &v : {QVariant(2), QVariant(-1), QVariant(), QVariant("x")})
        EXPECT_EQ(nameIdAt({"S0", "S1"}, v), QString());
}

TEST_P(DocumentRulesTest, PricesOfThreeKeysAndADate)
{
    // Only the first key and the day in March 2025 vary; the other two keys stay 7 and 1.
    const auto key = [](qint64 supplier, int day) { return DatedPriceKey{{supplier, 7, 1}, QDate(2025, 3, day)}; };
    // Without an old key the call adds a row. The fourth call meets the existing row of March 10
    // and leaves its price of 12 alone.
    EXPECT_EQ(writeDatedPrice(conn(), m_prices, std::nullopt, key(1, 1), Money::whole(10)), DatedPriceWrite::Written);
    EXPECT_EQ(writeDatedPrice(conn(), m_prices, std::nullopt, key(1, 10), Money::whole(12)), DatedPriceWrite::Written);
    EXPECT_EQ(writeDatedPrice(conn(), m_prices, std::nullopt, key(2, 5), Money::whole(99)), DatedPriceWrite::Written);
    EXPECT_EQ(writeDatedPrice(conn(), m_prices, std::nullopt, key(1, 10), Money::whole(13)), DatedPriceWrite::Taken);

    // In force: the latest not after the date, the whole day long; another supplier's never.
    EXPECT_EQ(priceInForce(conn(), m_prices, {1, 7, 1}, QDate(2025, 2, 28)), std::nullopt);
    EXPECT_EQ(priceInForce(conn(), m_prices, {1, 7, 1}, QDate(2025, 3, 9)), Money::whole(10));
    EXPECT_EQ(priceInForce(conn(), m_prices, {1, 7, 1}, QDate(2025, 3, 10)), Money::whole(12));
    // A date still being typed is no date: no price, and no statement the server refuses.
    EXPECT_EQ(priceInForce(conn(), m_prices, {1, 7, 1}, QDate()), std::nullopt);

    // An edit unchanged is no duplicate; moved onto a taken date it is; moved elsewhere the row goes along.
    EXPECT_EQ(writeDatedPrice(conn(), m_prices, key(1, 1), key(1, 1), Money::whole(11)), DatedPriceWrite::Written);
    EXPECT_EQ(writeDatedPrice(conn(), m_prices, key(1, 1), key(1, 10), Money::whole(11)), DatedPriceWrite::Taken);
    EXPECT_EQ(writeDatedPrice(conn(), m_prices, key(1, 1), key(1, 2), Money::whole(11)), DatedPriceWrite::Written);
    // The row has just moved from March 1 to March 2, so its old key finds nothing.
    EXPECT_EQ(writeDatedPrice(conn(), m_prices, key(1, 1), key(1, 3), Money::whole(11)), DatedPriceWrite::Gone);
    EXPECT_EQ(count("select count(*) from PRC"), 3);
    EXPECT_TRUE(deleteDatedPrice(conn(), m_prices, key(1, 2)));
    EXPECT_FALSE(deleteDatedPrice(conn(), m_prices, key(1, 2)));
    EXPECT_EQ(storedDatedPrice(conn(), m_prices, key(2, 5)), Money::whole(99));
    // Supplier 1 now has only the price from March 10, and supplier 2's price of March 5 must not
    // fill the gap.
    EXPECT_EQ(priceInForce(conn(), m_prices, {1, 7, 1}, QDate(2025, 3, 9)), std::nullopt);
}

// TEST_P bodies run only for the parameters they are instantiated with.
VE_INSTANTIATE_DB_TEST(DocumentRulesTest);
