// Parameters, operation types with their scope rows, and the place masters'
// scope rows and delete guards, on both engines.
#include "InvFixture.h"

#include "InvTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"

#include <gtest/gtest.h>

using namespace inv;

// Adds nothing to InvTest. The name of its own lets the macro at the end instantiate this suite
// per engine, while ids such as m_in and m_w1 and the helpers count() and postInOut() come from
// the base.
class InvRules : public InvTest
{
};

TEST_P(InvRules, ParametersAreStoredOnlyWithSharesOfOneHundred)
{
    // Unset: the defaults and both switches off.
    Params p = loadParams(conn());
    EXPECT_EQ(p.shareA, "80");
    EXPECT_EQ(p.shareB, "15");
    EXPECT_EQ(p.shareC, "5");
    EXPECT_FALSE(p.printQuantity);
    EXPECT_FALSE(p.noNegative);

    struct Case
    {
        const char *a, *b, *c;
        const char *problem;   // nullptr: saved
        const char *field;
    };
    // 70+20+10 is 100 and is saved; 70+20+20 is 110 and is refused on the first field. An empty or
    // non-numeric share is reported on its own field, without a second problem about the sum. 070,
    // 020 and 010 count as 70, 20 and 10.
    const Case cases[] = {
        {"70", "20", "10", nullptr, nullptr},
        {"70", "20", "20", texts::kShareSum, "edtValueA"},
        {"", "20", "10", texts::kShareEmpty, "edtValueA"},
        {"70", "x", "10", texts::kShareEmpty, "edtValueB"},
        {"070", "020", "010", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + "/" + c.b + "/" + c.c);
        const Params before = loadParams(conn());
        // Both switches go in as true while the stored ones are false, so a refused save that
        // still wrote them would differ from what was read before it.
        Params in{c.a, c.b, c.c, true, true};
        const Problems problems = saveParams(conn(), in);
        const Params after = loadParams(conn());
        if (!c.problem) {
            EXPECT_TRUE(problems.isEmpty());
            EXPECT_EQ(after.shareA, in.shareA);   // as typed, leading zeros too
            EXPECT_TRUE(after.printQuantity && after.noNegative);
            // Reads one switch past loadParams to pin the stored text; a save and load that agreed
            // on some other spelling would otherwise pass.
            EXPECT_EQ(Commfun::GetSysParams(conn(), "INV0005"), "True");
            // Switches both off again for the rows that follow. If they stayed on, the comparison
            // of printQuantity in a refused row could not reveal a partial write.
            saveParams(conn(), Params{c.a, c.b, c.c, false, false});
        } else {
            ASSERT_EQ(problems.size(), 1);
            EXPECT_EQ(problems.first().textId, c.problem);
            EXPECT_EQ(problems.first().field, c.field);
            // Nothing written: the switches neither.
            EXPECT_EQ(after.shareA, before.shareA);
            EXPECT_EQ(after.printQuantity, before.printQuantity);
        }
    }
}

TEST_P(InvRules, TypeSaveChecksInOrder)
{
    // With one account present, the 9999 case fails because of the code and not because the
    // account table is empty.
    conn().exec("insert into GLD150 (G150_002,G150_004) values ('1001','Cash')");
    OperationType ok;
    ok.code = "NEW";
    ok.name = "New type";
    struct Case
    {
        const char *what;
        std::function<void(OperationType &, QString &)> change;
        const char *field;
        const char *textId;
    };
    const Case cases[] = {
        {"empty code", [](OperationType &t, QString &) { t.code = "  "; }, "I550_002", texts::kTypeCodeEmpty},
        {"taken code", [](OperationType &t, QString &) { t.code = "IN"; }, "I550_002", texts::kTypeCodeTaken},
        {"empty name", [](OperationType &t, QString &) { t.name = ""; }, "I550_003", texts::kTypeNameEmpty},
        {"contra needed", [](OperationType &t, QString &) { t.post = true; }, "I550_008", texts::kTypeContraEmpty},
        {"contra unknown", [](OperationType &t, QString &) { t.post = true; t.contraAccount = "9999"; }, "I550_008",
         texts::kTypeContraUnknown},
        {"in/out not a candidate", [](OperationType &t, QString &) { t.related = 4; t.inOutCode = "MOVE"; },
         "I550_009", texts::kTypeInOutBad},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy of the valid type per case, so the one change explains the first problem.
        // The remembered code stays empty, which makes each save that of a new type.
        OperationType t = ok;
        QString remembered;
        c.change(t, remembered);
        const TypeSave r = saveType(conn(), remembered, t);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.problems.first().field, c.field);
        EXPECT_EQ(r.problems.first().textId, c.textId);
    }
    // Four of the six cases keep the code NEW, so a refused save that inserted its row would be
    // counted here.
    EXPECT_EQ(count("select count(*) from INV550 where I550_002='NEW'"), 0);

    // Valid ones: another source needs no contra account; a candidate of its
    // own effect; blanks around the code are kept.
    OperationType t = ok;
    t.code = " NEW ";
    t.post = true;
    t.accountSource = 2;
    t.related = 4;
    t.inOutCode = "OUT";
    const TypeSave saved = saveType(conn(), QString(), t);
    ASSERT_TRUE(saved.ok());
    // The editor hands over the code OUT, but the column stores the id of that type.
    EXPECT_EQ(conn().value("select I550_009 from INV550 where I550_001=?", {saved.id}).toLongLong(), m_out);
    EXPECT_EQ(count("select count(*) from INV550 where I550_002=' NEW '"), 1);
    // Saving under its own code needs no uniqueness check; taking another's does.
    t.id = saved.id;
    t.name = "Renamed";
    // The second argument is the code the record was loaded with, and it has to match the stored
    // one including its blanks.
    EXPECT_TRUE(saveType(conn(), " NEW ", t).ok());
    t.code = "OUT";
    // value(0) gives an empty problem when the list is empty, so a save without problems fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(saveType(conn(), " NEW ", t).problems.value(0).textId, texts::kTypeCodeTaken);
}

TEST_P(InvRules, TypeInTheLedgerKeepsWhatItRecorded)
{
    // The posted movement is what brings type IN into the ledger, the condition typeInUse() is
    // asked about below.
    postInOut("R1", m_in, "5");
    std::optional<OperationType> t = loadType(conn(), "IN");
    ASSERT_TRUE(t && typeInUse(conn(), t->id));
    t->code = "IN2";
    t->name = "Receipt";
    t->effect = 2;
    t->objectKind = 3;
    // The save succeeds although two of the four changes are not taken over: the reload shows the
    // new code and name, but effect stays 1 instead of 2 and objectKind 0 instead of 3.
    ASSERT_TRUE(saveType(conn(), "IN", *t).ok());
    const std::optional<OperationType> after = loadType(conn(), "IN2");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->name, "Receipt");
    EXPECT_EQ(after->effect, 1);
    EXPECT_EQ(after->objectKind, 0);
}

TEST_P(InvRules, ScopeRowsFollowTypes)
{
    const int clerk = ck::test::addUser(conn(), "clerk");
    const int types = count("select count(*) from INV550");
    // A cancelled editor still completes every pair.
    EXPECT_EQ(completeTypeScope(conn()), types);
    // Repeating the completion adds nothing, so it can run whenever an editor closes without
    // creating duplicate pairs.
    EXPECT_EQ(completeTypeScope(conn()), 0);
    // Added after the completion, so this user has no scope rows yet. Saving type X must give
    // clerk the one new row and viewer the whole set, which makes types + 1 for both.
    const int viewer = ck::test::addUser(conn(), "viewer");
    OperationType t;
    t.code = "X";
    t.name = "X";
    const TypeSave saved = saveType(conn(), QString(), t);
    ASSERT_TRUE(saved.ok());
    for (int user : {clerk, viewer})
        EXPECT_EQ(count("select count(*) from SYS500C where S500C_001=? and S500C_003='WHT' and S500C_004=0", {user}),
                  types + 1);
    ASSERT_TRUE(deleteType(conn(), saved.id).ok());
    EXPECT_EQ(count("select count(*) from SYS500C where S500C_002=? and S500C_003='WHT'", {saved.id}), 0);
    // The two users keep their rows for the remaining types; deleting X took away one row from
    // each.
    EXPECT_EQ(count("select count(*) from SYS500C where S500C_003='WHT'"), 2 * types);
}

TEST_P(InvRules, TypeDeleteGuards)
{
    postInOut("R1", m_in, "5");
    ASSERT_TRUE(saveInOut(conn(), inOut("R2", m_adj, "1"), who()).ok());   // unposted
    struct Case
    {
        qint64 id;
        const char *refusal;
    };
    // IN is refused because it was posted, the type of R2 because an unposted document names it.
    // The last row is used by neither and goes; a null refusal stands for success, which has an
    // empty text id.
    const Case cases[] = {
        {kAdjustmentType, texts::kTypeFixed},
        {m_in, texts::kTypeInUse},
        {m_adj, texts::kTypeNamedByDocuments},
        {9999, texts::kTypeGone},
        {m_open, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const Result r = deleteType(conn(), c.id);
        EXPECT_EQ(r.textId, c.refusal ? QString::fromLatin1(c.refusal) : QString());
        EXPECT_EQ(count("select count(*) from INV550 where I550_001=?", {c.id}), c.refusal && c.id != 9999 ? 1 : 0);
    }
}

TEST_P(InvRules, PlacesGetScopeRowsAndKeepWhileUsed)
{
    const int clerk = ck::test::addUser(conn(), "clerk");
    EXPECT_EQ(completePlaceScope(conn()), 4);   // W1, W2, L1, L2
    // Warehouses and locations share the kind WHS: a warehouse is stored under its negated id and
    // a location under its plain one, so equal id numbers in the two tables do not collide.
    EXPECT_EQ(count("select count(*) from SYS500C where S500C_001=? and S500C_003='WHS' and S500C_002=?",
                    {clerk, -m_w1}),
              1);
    EXPECT_EQ(completePlaceScope(conn()), 0);

    postInOut("R1", m_in, "5", m_l1);
    // The flag selects the table: true deletes a warehouse, false a location.
    EXPECT_EQ(deletePlace(conn(), true, m_w1).textId, texts::kWarehouseHasLocations);
    EXPECT_EQ(deletePlace(conn(), false, m_l1).textId, texts::kPlaceHasStock);
    inv::InOutInput unposted = inOut("R2", m_in, "1", m_l2);
    ASSERT_TRUE(saveInOut(conn(), unposted, who()).ok());
    EXPECT_EQ(deletePlace(conn(), false, m_l2).textId, texts::kPlaceInDocuments);
    // This document was the last thing naming L2, which never had stock, so the same delete goes
    // through afterwards.
    ASSERT_TRUE(deleteDocument(conn(), DocKind::InOut, "R2").ok());
    ASSERT_TRUE(deletePlace(conn(), false, m_l2).ok());
    EXPECT_EQ(count("select count(*) from SYS500C where S500C_003='WHS' and S500C_002=?", {m_l2}), 0);
    EXPECT_EQ(count("select count(*) from SYS500C where S500C_003='WHS'"), 3);
    ASSERT_TRUE(deletePlace(conn(), true, m_w2).ok());
    // The code is compared without its surrounding blanks, so " L1 " counts as taken.
    EXPECT_TRUE(locationCodeTaken(conn(), m_w1, " L1 ", QVariant()));
    // Passing the location's own id leaves it out of the search, so an unchanged code does not
    // clash with itself. The next line shows that a code is looked up within one warehouse.
    EXPECT_FALSE(locationCodeTaken(conn(), m_w1, "L1", m_l1));
    EXPECT_FALSE(locationCodeTaken(conn(), m_w2, "L1", QVariant()));
}

VE_INSTANTIATE_DB_TEST(InvRules);
