// Requisitions, orders, types and parameters on both engines.
#include "PurFixture.h"

#include "PurMasters.h"
#include "PurRules.h"

#include "corekit/base/Connection.h"

#include <gtest/gtest.h>

using namespace pur;

// Adds nothing to the base fixture but gives these tests a suite name of their own. They call the
// rule functions directly on the connection, with no form in between.
class PurRules : public PurTest
{
};

// Runs each action from allowed and refused states and checks four things: the result, the stored
// state, the approval stamp and the lines.
TEST_P(PurRules, StateActionsMoveOnlyFromTheirStates)
{
    struct Case
    {
        Action action;
        int state;
        int after;
        const char *textId;
    };
    // An unchanged state does not by itself mean a refusal: cancelling an order in state 2 leaves
    // it at 2 yet reports success with UMS10000562, while from state 1 it also stays put but
    // reports UMS10000561.
    const Case cases[] = {
        {Action::ApproveOrder, 0, 1, "UMS10000558"},
        {Action::ApproveOrder, 1, 1, "UMS10000557"},
        {Action::ApproveOrder, 2, 2, "UMS10000557"},
        {Action::ExecuteOrder, 0, 2, "UMS10000560"},
        {Action::ExecuteOrder, 1, 1, "UMS10000559"},
        {Action::ExecuteOrder, 3, 3, "UMS10000559"},
        {Action::CancelOrder, 2, 2, "UMS10000562"},
        {Action::CancelOrder, 3, 2, "UMS10000562"},
        {Action::CancelOrder, 0, 0, "UMS10000561"},
        {Action::CancelOrder, 1, 1, "UMS10000561"},
        {Action::CancelOrder, 4, 4, "UMS10000561"},
        {Action::CancelOrder, 5, 5, "UMS10000561"},
        {Action::ApproveRequisition, 0, 1, "UMS10000566"},
        {Action::ApproveRequisition, 1, 1, "UMS10000565"},
        {Action::ApproveRequisition, 2, 2, "UMS10000565"},
        {Action::ApproveRequisition, 3, 3, "UMS10000565"},
        {Action::CancelRequisition, 0, 2, "UMS10000568"},
        {Action::CancelRequisition, 2, 2, "UMS10000568"},
        {Action::CancelRequisition, 3, 2, "UMS10000568"},
        {Action::CancelRequisition, 1, 1, "UMS10000567"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The document kind follows from the action's rule, so the table need not repeat it.
        const Doc doc = actionRule(c.action).doc;
        const QString number = QStringLiteral("N%1").arg(++n);
        SCOPED_TRACE(number.toStdString());
        addDocument(doc, number, c.state);
        const Result r = runAction(conn(), c.action, number, QStringLiteral("boss"));
        // Success is expected exactly when the row's text is the rule's success text. ExecuteOrder
        // from 1 expects UMS10000559, which is not that text, so ok() must be false.
        EXPECT_EQ(r.ok(), QLatin1String(c.textId) == QLatin1String(actionRule(c.action).success));
        EXPECT_EQ(r.textId, QLatin1String(c.textId));
        EXPECT_EQ(documentState(conn(), doc, number), c.after);
        // Only approving stamps the approval; no action touches the lines.
        const bool stamped = !value(QStringLiteral("select %1 from %2 where %3=?")
                                        .arg(col(doc, 11), QLatin1String(tables(doc).header), col(doc, 1)),
                                    {number})
                                  .toString()
                                  .isEmpty();
        EXPECT_EQ(stamped, actionRule(c.action).approves && r.ok());
        // The document was added with its default single line, which must still be there after
        // success and refusal alike.
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where %2=?")
                            .arg(QLatin1String(tables(doc).lines), lineCol(doc, 1)),
                        {number}),
                  1);
    }
    // An unknown number has its own outcome, distinct from a refusal because of the state.
    EXPECT_EQ(runAction(conn(), Action::ApproveOrder, QStringLiteral("none"), QStringLiteral("boss")).outcome,
              Outcome::Gone);
}

// The user is compared exactly, but the date only for being valid, since it depends on when the
// test runs.
TEST_P(PurRules, ApproveStampsDateAndUser)
{
    addDocument(Doc::Requisition, "R1", 0);
    ASSERT_TRUE(runAction(conn(), Action::ApproveRequisition, "R1", "approver").ok());
    EXPECT_EQ(value("select P500A_011 from PUR500A where P500A_001='R1'").toString(), "approver");
    EXPECT_TRUE(value("select P500A_010 from PUR500A where P500A_001='R1'").toDateTime().isValid());
}

// A stored value is the position in its list, so the length sets the highest value that has a
// name. The ids are not consecutive: requisition state 2 is PUR50001039, not PUR50001037, so an id
// cannot be worked out by adding the state to the first one.
TEST_P(PurRules, NamesStopAtTheirEnds)
{
    EXPECT_EQ(stateNameIds(Doc::Order).size(), 6);
    EXPECT_EQ(stateNameIds(Doc::Requisition),
              QStringList({"PUR50001035", "PUR50001036", "PUR50001039", "PUR50001040"}));
    EXPECT_EQ(methodNameIds().last(), "PUR51001045");
    EXPECT_EQ(sourceNameIds(Doc::Order), QStringList({"PUR51001046", "PUR51001047", "PUR51001048", "PUR51001049"}));
    EXPECT_EQ(sourceNameIds(Doc::Requisition).size(), 3);
}

TEST_P(PurRules, DeleteTakesLinesAndHeaderOnlyInStateZero)
{
    for (Doc doc : {Doc::Requisition, Doc::Order}) {
        SCOPED_TRACE(tables(doc).header);
        // D0 can be deleted, D1 is refused because of its state, and D2 has no lines at all. Both
        // kinds go through the same three.
        addDocument(doc, "D0", 0, 2);
        addDocument(doc, "D1", 1, 2);
        addDocument(doc, "D2", 0, 0);
        const QString lines = QStringLiteral("select count(*) from %1 where %2=?")
                                  .arg(QLatin1String(tables(doc).lines), lineCol(doc, 1));
        EXPECT_TRUE(deleteDocument(conn(), doc, "D0").ok());
        EXPECT_EQ(count(lines, {"D0"}), 0);
        // No state comes back once the header is gone.
        EXPECT_FALSE(documentState(conn(), doc, "D0"));
        const Result refused = deleteDocument(conn(), doc, "D1");
        EXPECT_EQ(refused.textId, QLatin1String(tables(doc).deleteRefused));
        // A refusal must leave both lines in place, not just the header.
        EXPECT_EQ(count(lines, {"D1"}), 2);
        // A header without lines goes alone.
        EXPECT_TRUE(deleteDocument(conn(), doc, "D2").ok());
        // Deleting the same number again reports Gone and not success.
        EXPECT_EQ(deleteDocument(conn(), doc, "D2").outcome, Outcome::Gone);
    }
}

TEST_P(PurRules, TypesAreStoredTrimmedAndUnique)
{
    TypeRow t;
    t.name = "  Import  ";
    // The mix of on and off is not symmetrical, so flags stored or read in reverse order would
    // show up in the comparison.
    t.flags = {true, false, true, false, false, true};
    t.remark = "by sea";
    qint64 id = 0;
    // An empty problem list means saved, and the new row's id comes back through the pointer. An
    // id of 0 in the row asks for a new type.
    ASSERT_TRUE(saveType(conn(), t, &id).isEmpty());
    const std::optional<TypeRow> stored = loadType(conn(), id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Import");
    EXPECT_EQ(stored->flags, t.flags);
    EXPECT_EQ(stored->remark, "by sea");

    struct Case
    {
        qint64 id;
        const char *name;
        const char *problem;   // empty: saved
    };
    // Order matters: the type is saved under its own name, then renamed to Import 2, and only then
    // can a new type take Import. Names are compared after trimming, so " Stock " clashes with
    // Stock. Id 987654 matches no row and must be reported, not inserted.
    const Case cases[] = {
        {0, "   ", "UMS10000432"},
        {0, "Stock", "UMS10000496"},
        {0, " Stock ", "UMS10000496"},
        {id, "Stock", "UMS10000496"},
        {id, "Import", ""},          // its own name
        {id, "Import 2", ""},
        {0, "Import", ""},           // renamed away, so free again
        {987654, "Lost", "PURR0001002"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The flags keep their defaults, and the closing query relies on that. Its sum is null if
        // any of the six columns is null, so it counts the row only when real zeros were stored.
        TypeRow in;
        in.id = c.id;
        in.name = QString::fromLatin1(c.name);
        const QList<ck::FieldProblem> problems = saveType(conn(), in);
        EXPECT_EQ(problems.isEmpty() ? QString() : problems.first().textId, QLatin1String(c.problem));
    }
    // All flags off are six zeros.
    EXPECT_EQ(count("select count(*) from PUR100 where P100_002='Import 2' and P100_003+P100_004+P100_005+P100_006"
                    "+P100_007+P100_008=0"),
              1);
}

// deleteType returns an empty string on success and a text id on refusal. An order and a
// requisition each have to block it on their own.
TEST_P(PurRules, TypeInUseIsNotDeleted)
{
    const qint64 free = conn().insert("insert into PUR100 (P100_002) values ('Free')", {}, "P100_001");
    addDocument(Doc::Order, "O1", 2);
    EXPECT_EQ(deleteType(conn(), m_type), "PURR0001001");
    EXPECT_EQ(count("select count(*) from PUR100 where P100_001=?", {m_type}), 1);
    EXPECT_TRUE(deleteType(conn(), free).isEmpty());
    EXPECT_EQ(count("select count(*) from PUR100 where P100_001=?", {free}), 0);
    // With the orders gone, the requisition alone holds the type, so the second refusal must come
    // from the requisition table.
    conn().exec("delete from PUR510A");
    addDocument(Doc::Requisition, "R1", 0);
    EXPECT_EQ(deleteType(conn(), m_type), "PURR0001001");
    EXPECT_EQ(firstPurchasingType(conn()), m_type);
}

TEST_P(PurRules, ParametersAreAllOrNothing)
{
    // Nothing stored yet: all off, no partner; a non-number counts as none.
    PurchaseParams p = loadPurchaseParams(conn());
    EXPECT_FALSE(p.priceByHand || p.discountByHand || p.severalAddresses);
    EXPECT_EQ(p.partner, 0);
    // Neither value is in the stored form: x1 is no number, so the partner reads as 0, and a
    // lower-case y does not switch the flag on.
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('PUR0004','x1')");
    conn().exec("insert into SYS000 (S000_001,S000_002) values ('PUR0001','y')");
    EXPECT_EQ(loadPurchaseParams(conn()).partner, 0);
    EXPECT_FALSE(loadPurchaseParams(conn()).priceByHand);

    // Sorted by key, so the values appear in the order PUR0001 to PUR0004, with missing rows
    // simply absent.
    const auto stored = [this] {
        return conn().column("select S000_002 from SYS000 where S000_001 like 'PUR000%' order by S000_001");
    };
    // The unknown partner code refuses the whole call. The old y and x1 remain and no rows for the
    // other two keys appear, so the three valid flags were not stored either.
    const QList<ck::FieldProblem> refused = storePurchaseParams(conn(), {true, true, true, 0}, "NOPE");
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first().textId, "UMS10000264");
    EXPECT_EQ(stored(), QVariantList({"y", "x1"}));

    // The code is trimmed and matched without regard to case, and the partner's id is stored, not
    // the code. The two old rows are overwritten, which leaves four values and not six.
    EXPECT_TRUE(storePurchaseParams(conn(), {true, false, true, 0}, " s1 ").isEmpty());
    EXPECT_EQ(stored(), QVariantList({"Y", "N", "Y", QString::number(m_s1)}));
    p = loadPurchaseParams(conn());
    EXPECT_TRUE(p.priceByHand && !p.discountByHand && p.severalAddresses);
    EXPECT_EQ(p.partner, m_s1);
    // A blank code is accepted as no partner and stored as 0.
    EXPECT_TRUE(storePurchaseParams(conn(), {}, "  ").isEmpty());
    EXPECT_EQ(stored(), QVariantList({"N", "N", "N", "0"}));
}

TEST_P(PurRules, PartnerPickerOffersEachPartnerOnce)
{
    // S1 has two contacts flagged 1, which a plain join would turn into two rows. Ann must be the
    // one shown although Zed was inserted first. P2's contact is flagged 0, so P2 is still offered
    // but with an empty name and department.
    conn().exec("insert into ORD151 (O151_001,O151_002,O151_003,O151_011) values (?,'Zed','Sales',1)", {m_s1});
    conn().exec("insert into ORD151 (O151_001,O151_002,O151_003,O151_011) values (?,'Ann','Buying',1)", {m_s1});
    conn().exec("insert into ORD151 (O151_001,O151_002,O151_011) values (?,'Bob',0)", {m_p2});
    // Columns 1, 8 and 9 are read by position below, so adding or moving a column in the query's
    // select list can break this test.
    const ck::SqlFragment q = partnerPickerQuery();
    auto rows = conn().select(q.sql, q.params);
    QStringList seen;
    while (rows->next())
        seen << rows->value(1).toString() + QLatin1Char('/') + rows->value(8).toString() + QLatin1Char('/')
                    + rows->value(9).toString();
    EXPECT_EQ(seen, QStringList({"S1/Ann/Buying", "P2//"}));
}

VE_INSTANTIATE_DB_TEST(PurRules);
