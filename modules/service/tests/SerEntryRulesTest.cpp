// The saves of the service entry dialogs on both engines.
#include "SerFixture.h"

#include "SerEntryRules.h"
#include "SerRules.h"

#include <gtest/gtest.h>

using namespace ser;

namespace {

// The text ids in the order the problems were reported; comparing the whole list also catches
// unexpected extra problems.
QStringList ids(const SaveResult &r)
{
    QStringList out;
    for (const Problem &p : r.problems)
        out << p.textId;
    return out;
}

} // namespace

// Each save is called directly with its input, and the tests then check the problems returned or
// the rows left in the database.
class SerEntryTest : public SerTest
{
protected:
    // A call that saves without problems: the defaults of a new document plus the fields that have
    // none. Each test changes only what it is about, so a reported problem can be traced to that
    // change.
    DocumentInput call()
    {
        DocumentInput in;
        in.user = QStringLiteral("admin");
        in.values = newDocument(conn(), Document::Call);
        in.values.insert("S500_002", "Printer jams");
        in.values.insert("S500_004", m_leaf);
        in.values.insert("S500_010", m_employee);
        in.values.insert("S500_017", m_customer);
        return in;
    }
};

TEST_P(SerEntryTest, CallChecksEveryFieldAtOnce)
{
    struct Case
    {
        const char *column;
        QVariant value;
        const char *problem;
    } cases[] = {
        {"S500_004", QVariant(), "SER50002012"},
        {"S500_004", 0, "SER50002012"},
        {"S500_007", QVariant(), "SER50002014"},
        {"S500_008", -1, "SER50002015"},
        {"S500_008", 1440, "SER50002015"},
        {"S500_006", 4, "SER50002016"},
        {"S500_010", QVariant(), "SER50002017"},
        {"S500_017", QVariant(), "SER50002018"},
        {"S500_009", -0.5, "SER50002019"},
        {"S500_015", 3, "SER50002020"},
        {"S500_005", 101, "SER50002024"},
        {"S500_002", QString(51, 'x'), "SER00000002"},
    };
    // One field is spoiled at a time, and exactly one problem must come back, naming that column.
    // A missing category and category 0 are treated alike.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        DocumentInput in = call();
        in.values.insert(QLatin1String(c.column), c.value);
        const SaveResult r = saveCall(conn(), in);
        EXPECT_EQ(ids(r), QStringList{QLatin1String(c.problem)});
        // value(0) yields an empty problem when the list is empty, so a wrongly accepted save
        // fails the comparison instead of reading out of range.
        EXPECT_EQ(r.problems.value(0).field, QLatin1String(c.column));
    }
    // A category with sub-categories takes no calls.
    DocumentInput parent = call();
    // Printers has Laser below it, so it is not a leaf of the tree.
    parent.values.insert("S500_004", m_middle);
    EXPECT_EQ(ids(saveCall(conn(), parent)), QStringList{"SER50002013"});
    // The product and serial must be one of the customer's machines.
    DocumentInput machine = call();
    // The same product with SN-1 is accepted in the next test, so it is the serial number that
    // fails here.
    machine.values.insert("S500_018", m_product);
    machine.values.insert("S500_019", "SN-2");
    EXPECT_EQ(ids(saveCall(conn(), machine)), QStringList{"SER50002021"});
    // Periods run forwards.
    DocumentInput periods = call();
    // The first period ends before it starts and is refused. The second starts and ends on one
    // day, which is allowed, so only one problem appears.
    periods.values.insert("S500_028", QDate(2026, 5, 1));
    periods.values.insert("S500_029", QDate(2026, 4, 1));
    periods.values.insert("S500_030", QDate(2026, 5, 1));
    periods.values.insert("S500_031", QDate(2026, 5, 1));
    EXPECT_EQ(ids(saveCall(conn(), periods)), QStringList{"SER50002022"});
    // None of the refused saves above may have left a row behind.
    EXPECT_EQ(value("select count(*) from SER500").toInt(), 0);
}

TEST_P(SerEntryTest, CallNumbersComeFromTheRuleOrAreTyped)
{
    DocumentInput in = call();
    in.values.insert("S500_018", m_product);
    in.values.insert("S500_019", "SN-1");
    const SaveResult automatic = saveCall(conn(), in);
    ASSERT_TRUE(automatic.ok()) << ids(automatic).join(',').toStdString();
    EXPECT_TRUE(automatic.key.startsWith("CL")) << automatic.key.toStdString();
    const QVariantList row = conn().row("select S500_003,S500_020,S500_035,S500_034 from SER500 where S500_001=?",
                                        {automatic.key});
    EXPECT_EQ(row.at(0).toInt(), kStateNew);
    // A new call starts undispatched, whatever its other fields say.
    EXPECT_EQ(row.at(1).toInt(), 0);
    EXPECT_EQ(row.at(2).toString(), "admin");
    EXPECT_FALSE(row.at(3).isNull());

    setManualNumbering("SER500", true);
    // With manual numbering an empty code is refused, and so is one already in use; the blanks
    // around " HAND-1 " are trimmed before it is stored.
    EXPECT_EQ(ids(saveCall(conn(), in)), QStringList{"SER50002010"});
    in.code = automatic.key;
    EXPECT_EQ(ids(saveCall(conn(), in)), QStringList{"SER50002011"});
    in.code = QStringLiteral(" HAND-1 ");
    const SaveResult typed = saveCall(conn(), in);
    ASSERT_TRUE(typed.ok());
    EXPECT_EQ(typed.key, "HAND-1");

    // An edit keeps the number and stamps the change.
    DocumentInput edit = call();
    // A filled key makes the save an update. Manual numbering is still on, yet no code is needed,
    // since the number is not assigned again.
    edit.key = typed.key;
    edit.values.insert("S500_002", "Printer fixed");
    ASSERT_TRUE(saveCall(conn(), edit).ok());
    EXPECT_EQ(value("select S500_002 from SER500 where S500_001='HAND-1'").toString(), "Printer fixed");
    EXPECT_EQ(value("select S500_037 from SER500 where S500_001='HAND-1'").toString(), "admin");
}

TEST_P(SerEntryTest, DocumentsOfACallNeedTheirFields)
{
    addCall("C1", 1, m_leaf, QDate(2026, 3, 10));
    DocumentInput inv;
    // An unknown call number gives a different problem from a missing one, as the empty report
    // further down shows. The missing date and employee are reported in the same pass.
    inv.values = {{"S510_002", "NOPE"}};
    EXPECT_EQ(ids(saveInvestigation(conn(), inv)), QStringList({"SER00000004", "SER51002012", "SER51002013"}));
    inv.values = {{"S510_002", "C1"}, {"S510_003", QDate(2026, 3, 11)}, {"S510_004", m_employee}};
    ASSERT_TRUE(saveInvestigation(conn(), inv).ok());
    // Saving the investigation has already refreshed the call's derived date, with no further step
    // by the caller.
    EXPECT_EQ(value("select S500_025 from SER500 where S500_001='C1'").toDateTime().date(), QDate(2026, 3, 11));

    DocumentInput rep;
    EXPECT_EQ(ids(saveReport(conn(), rep)), QStringList({"SER00000003", "SER53002013", "SER53002012", "SER53002014"}));
    rep.values = {{"S530_002", "C1"}, {"S530_003", "Wang"}, {"S530_004", QDate(2026, 3, 12)}, {"S530_006", 5}};
    ASSERT_TRUE(saveReport(conn(), rep).ok());
    // The report's follow-up state becomes the state of the call, replacing the 1 it was created
    // with.
    EXPECT_EQ(value("select S500_003 from SER500 where S500_001='C1'").toInt(), 5);

    SolutionInput sol;
    sol.values = {{"S520_002", "C1"}};
    // Only the solution's text S520_011 is missing; a solution may be saved without any lines.
    EXPECT_EQ(ids(saveSolution(conn(), sol)), QStringList{"SER52002012"});
}

TEST_P(SerEntryTest, SolutionLinesAreCheckedAndRenumbered)
{
    addCall("C1", 1, m_leaf, QDate(2026, 3, 10));
    SolutionInput in;
    in.values = {{"S520_002", "C1"}, {"S520_011", "Replace the drum"}};
    const QDateTime d1(QDate(2026, 3, 12), QTime(0, 0)), d2(QDate(2026, 3, 11), QTime(0, 0));
    // Every line breaks several rules at once, for example a dispatch that ends a day before it
    // starts. The save must gather the problems of all four line lists instead of stopping at the
    // first.
    in.dispatch = {{QString(), QString(), -1, 4, d1, d2}};
    in.penalties = {{d1, QVariant(), ck::Money::whole(-1)}};
    in.compensations = {{d1, QVariant(), ck::Money::whole(-5)}};
    in.returns = {{d1, QVariant(), 0, ck::Money::whole(-1)}};
    const SaveResult bad = saveSolution(conn(), in);
    EXPECT_EQ(ids(bad), QStringList({"SER52002014", "SER52002015", "SER52002016", "SER52002017", "SER52002018",
                                     "SER52002019", "SER52002021", "SER52002022", "SER52002023", "SER52002024",
                                     "SER52002025"}));
    // A line problem names the line's table as its field, and the line index counts from 0, unlike
    // the stored line numbers, which start at 1.
    EXPECT_EQ(bad.problems.first().field, "SER521");
    EXPECT_EQ(bad.problems.first().line, 0);

    // The first line runs from the 11th to the 12th; the second starts and ends at the same
    // moment, which is accepted.
    in.dispatch = {{QString(), "Zhang", 2, 1, d2, d1}, {QString(), "Li", 0.5, 0, d1, d1}};
    in.penalties = {{d1, m_employee, *ck::Money::parse(u"10.5")}};
    in.compensations = {{d1, m_customer, *ck::Money::parse(u"99.99")}};
    in.returns = {{d1, m_product, 3, *ck::Money::parse(u"0.335")}};   // 1.005 -> 1.01
    const SaveResult ok = saveSolution(conn(), in);
    ASSERT_TRUE(ok.ok()) << ids(ok).join(',').toStdString();
    // A newly saved solution is in state 0. The amount stored for the return is quantity times
    // price, with the half rounded up; rounding to even would give 1.00.
    EXPECT_EQ(value("select S520_003 from SER520 where S520_001=?", {ok.key}).toInt(), 0);
    EXPECT_EQ(ck::Money::fromValue(value("select S524_007 from SER524 where S524_001=?", {ok.key})),
              *ck::Money::parse(u"1.01"));

    // Saved again without the first dispatch line: the rest is numbered from 1.
    in.key = ok.key;
    // Li's line was number 2 and becomes 1. A result of just one number also shows that the old
    // lines were replaced, not added to.
    in.dispatch.removeFirst();
    ASSERT_TRUE(saveSolution(conn(), in).ok());
    EXPECT_EQ(conn().column("select S521_002 from SER521 where S521_001=? order by S521_002", {ok.key}),
              QVariantList{1});
    EXPECT_EQ(readSolutionLines(conn(), ok.key).dispatch.value(0).executors, "Li");
}

// The state runs from 0 to 3 by Submit, Review and Confirm. A step is accepted only from the state
// directly before it, so reviewing first and submitting twice both return a problem id, while
// success returns an empty text.
TEST_P(SerEntryTest, SolutionMovesOneStepAtATimeAndIsThenReadOnly)
{
    addCall("C1", 1, m_leaf, QDate(2026, 3, 10));
    SolutionInput in;
    in.values = {{"S520_002", "C1"}, {"S520_011", "Fix"}};
    const QString no = saveSolution(conn(), in).key;
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(advanceSolution(conn(), no, SolutionStep::Review, "boss"), "SER52002020");
    EXPECT_EQ(advanceSolution(conn(), no, SolutionStep::Submit, "clerk"), "");
    // The call has no investigation and no report, so this date can only come from the solution,
    // which counts once its state is at least 1.
    EXPECT_FALSE(value("select S500_025 from SER500 where S500_001='C1'").isNull());
    EXPECT_EQ(advanceSolution(conn(), no, SolutionStep::Submit, "clerk"), "SER52002020");
    EXPECT_EQ(advanceSolution(conn(), no, SolutionStep::Review, "boss"), "");
    EXPECT_EQ(advanceSolution(conn(), no, SolutionStep::Confirm, "chief"), "");
    const QVariantList row = conn().row("select S520_003,S520_005,S520_007,S520_009 from SER520 where S520_001=?", {no});
    // Each step records its own user in its own column, so later steps do not overwrite who
    // submitted.
    EXPECT_EQ(row, QVariantList({3, "clerk", "boss", "chief"}));
    in.key = no;
    EXPECT_EQ(ids(saveSolution(conn(), in)), QStringList{"SER52002013"});
}

VE_INSTANTIATE_DB_TEST(SerEntryTest);
