// Special price rules: the stored-rule check and the wizard's page logic as
// tables, pricing a document as a table, and the writes and reads on both
// engines.
#include "OrdFixture.h"

#include "OrdSpecial.h"
#include "OrdSpecialTexts.h"

#include "corekit/base/Connection.h"
#include "corekit/core/Services.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ord;

namespace {

// A valid rule: rate by quantity, every line, one shared break.
SpecialRule plainRule()
{
    // Nearly all the tests below start from this rule and change a little of it, so it has to pass
    // validateRule() as it stands. Fields not set here keep the defaults of SpecialRule, and a
    // change here can shift many expected results.
    SpecialRule r;
    r.code = "R1";
    r.name = "Rule";
    r.from = QDate(2025, 3, 1);
    r.to = QDate(2025, 3, 31);
    r.priority = "1";
    // A break is member, threshold and value. Member 0 marks a shared break, so this one gives 5
    // from a quantity of 1.
    r.breaks = {{0, 1, 5}};
    return r;
}

// Reduces problems to their text ids in the order reported, so comparisons with the result depend
// on order as well as content.
QStringList ids(const Problems &problems)
{
    QStringList out;
    for (const Problem &p : problems)
        out << p.textId;
    return out;
}

} // namespace

// Runs without a database: what a save would have to look up, such as a code already taken, is
// handed to validateRule() in RuleFacts.
TEST(SpecialRuleCheck, EveryInvariantReportsItsProblem)
{
    // One deviation from the plain rule. The expected list is complete, so a case also fails when
    // a further problem is reported.
    struct Case
    {
        const char *name;
        std::function<void(SpecialRule &, RuleFacts &)> change;
        QStringList expected;
    };
    // Edges worth knowing: a code or priority of one space counts as empty, and equal dates make a
    // valid period of one day. Basis 5 is refused with total amount on, while basis 0 is refused
    // with it off, because a line rule has to keep -1.
    const Case cases[] = {
        {"valid", [](SpecialRule &, RuleFacts &) {}, {}},
        {"blank code and name", [](SpecialRule &r, RuleFacts &) { r.code = " "; r.name = ""; },
         {texts::kRuleCodeEmpty, texts::kRuleNameEmpty}},
        {"code taken", [](SpecialRule &, RuleFacts &f) { f.codeTaken = true; }, {texts::kRuleCodeTaken}},
        {"code too long", [](SpecialRule &r, RuleFacts &) { r.code = QString(21, 'X'); }, {texts::kRuleCodeTooLong}},
        {"no dates", [](SpecialRule &r, RuleFacts &) { r.from = {}; r.to = {}; },
         {texts::kRuleFromEmpty, texts::kRuleToEmpty}},
        {"from after to", [](SpecialRule &r, RuleFacts &) { r.from = QDate(2025, 4, 1); }, {texts::kRuleFromAfterTo}},
        {"equal dates pass", [](SpecialRule &r, RuleFacts &) { r.from = r.to; }, {}},
        {"priority empty", [](SpecialRule &r, RuleFacts &) { r.priority = " "; }, {texts::kRulePriorityEmpty}},
        {"priority not whole", [](SpecialRule &r, RuleFacts &) { r.priority = "1.5"; }, {texts::kRulePriorityNotNumber}},
        {"priority with text", [](SpecialRule &r, RuleFacts &) { r.priority = "1 or 1=1"; },
         {texts::kRulePriorityNotNumber}},
        {"priority taken", [](SpecialRule &, RuleFacts &f) { f.priorityTaken = true; }, {texts::kRulePriorityTaken}},
        {"two conditions in a group",
         [](SpecialRule &r, RuleFacts &) { r.conditions[DimCustomer] = 1; r.conditions[DimCustomerGrade] = 2; },
         {texts::kRuleConditionsInGroup}},
        {"condition names no row",
         [](SpecialRule &r, RuleFacts &f) { r.conditions[DimRegion] = 9; f.conditionMissing[DimRegion] = true; },
         {texts::kConditionMissing[DimRegion]}},
        {"range in a conditioned group",
         [](SpecialRule &r, RuleFacts &) { r.conditions[DimSalesman] = 1; r.dimension = DimSalesmanGrade; },
         {texts::kRuleRangeInConditionGroup}},
        {"total amount on a quantity type",
         [](SpecialRule &r, RuleFacts &) { r.totalAmount = true; r.basis = 1; r.type = 1; },
         {texts::kRuleTotalNeedsAmountType}},
        {"total amount over items",
         [](SpecialRule &r, RuleFacts &) { r.totalAmount = true; r.basis = 1; r.type = 2; r.dimension = DimItemClass; },
         {texts::kRuleTotalItemRange}},
        {"basis outside 0..4", [](SpecialRule &r, RuleFacts &) { r.totalAmount = true; r.type = 2; r.basis = 5; },
         {texts::kRuleBasis}},
        {"basis on a line rule", [](SpecialRule &r, RuleFacts &) { r.basis = 0; }, {texts::kRuleBasis}},
        {"order level without total amount", [](SpecialRule &r, RuleFacts &) { r.orderLevel = true; },
         {texts::kRuleOrderNotTotal}},
        {"no break", [](SpecialRule &r, RuleFacts &) { r.breaks.clear(); }, {texts::kRuleNoBreak}},
        {"a break twice", [](SpecialRule &r, RuleFacts &) { r.breaks << PriceBreak{0, 1, 7}; },
         {texts::kRuleBreakTwice}},
        {"same threshold of two members",
         [](SpecialRule &r, RuleFacts &) {
             // Both breaks start at 1 but belong to different members. A threshold has to be
             // unique per member, not in the whole rule.
             r.dimension = DimItem;
             r.members = {4, 5};
             r.sameBreaks = false;
             r.breaks = {{4, 1, 5}, {5, 1, 6}};
         },
         {}},
        {"shared break with a member id",
         [](SpecialRule &r, RuleFacts &) { r.dimension = DimItem; r.members = {4}; r.breaks = {{4, 1, 5}}; },
         {texts::kRuleBreakMember}},
        {"own break without a member",
         [](SpecialRule &r, RuleFacts &) { r.sameBreaks = false; }, {texts::kRuleBreakMember}},
        {"break of a member not listed",
         [](SpecialRule &r, RuleFacts &) {
             // The break names member 6 while the list holds 4 alone, so it could not apply to
             // anything the rule covers.
             r.dimension = DimItem;
             r.members = {4};
             r.sameBreaks = false;
             r.breaks = {{6, 1, 5}};
         },
         {texts::kRuleBreakMember}},
        {"members without a dimension", [](SpecialRule &r, RuleFacts &) { r.members = {4}; },
         {texts::kRuleMembersNoDimension}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rule and facts are made afresh, so no change leaks from one case into the next.
        SpecialRule r = plainRule();
        RuleFacts f;
        c.change(r, f);
        EXPECT_EQ(ids(validateRule(r, f)), c.expected);
    }
}

// Calls the setters in sequence on one rule, so each expectation depends on the state the calls
// before it left behind.
TEST(SpecialRulePages, SwitchesForceTypeAndBasis)
{
    SpecialRule r = plainRule();
    setTotalAmount(r, true);
    EXPECT_EQ(r.type, 2);
    EXPECT_EQ(r.basis, 1);
    // Type 1 goes by quantity and is ignored while total amount is on; type 3 goes by amount and
    // is accepted below.
    setType(r, 1);
    EXPECT_EQ(r.type, 2);
    setType(r, 3);
    EXPECT_EQ(r.type, 3);
    // Switching off resets the basis to -1, the value a line rule must have, but leaves the type
    // at 3, which is valid for a line rule too.
    setTotalAmount(r, false);
    EXPECT_EQ(r.basis, -1);
    EXPECT_EQ(r.type, 3);
    setType(r, 0);
    EXPECT_EQ(r.type, 0);
    // Order level brings total amount with it, and that in turn lifts type 0 to 2.
    setOrderLevel(r, true);
    EXPECT_TRUE(r.totalAmount);
    EXPECT_EQ(r.type, 2);
    // Total amount came with the order level and goes with it, taking the basis back to -1.
    setOrderLevel(r, false);
    EXPECT_FALSE(r.totalAmount);
    EXPECT_EQ(r.basis, -1);
}

// The dimensions fall into four groups: 0 and 1 for items, 2 to 4 for customers, 5 and 6 for
// salesmen, and 7 for the region. A condition on one member of a group withdraws the whole group
// from the range page.
TEST(SpecialRulePages, OfferedDimensionsFollowConditionGroups)
{
    struct Case
    {
        QList<int> conditions;
        bool total;
        QList<int> offered;
    };
    // For example, conditions on item and customer grade strike out 0 to 4 and leave 5, 6 and 7.
    // Total amount strikes out 0 and 1 even when there is no condition, and a condition in each
    // group leaves nothing to offer.
    const Case cases[] = {
        {{}, false, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{DimItemClass}, false, {2, 3, 4, 5, 6, 7}},
        {{DimItem, DimCustomerGrade}, false, {5, 6, 7}},
        {{DimItem, DimCustomer, DimSalesmanGrade}, false, {7}},
        {{DimItemClass, DimCustomerClass, DimSalesman, DimRegion}, false, {}},
        {{}, true, {2, 3, 4, 5, 6, 7}},
        {{DimCustomer}, true, {5, 6, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.conditions.size() << " conditions, total " << c.total);
        SpecialRule r = plainRule();
        // The number is arbitrary: 0 stands for no condition, and an id other than 0 makes the
        // dimension conditioned.
        for (int d : c.conditions)
            r.conditions[d] = 1;
        r.totalAmount = c.total;
        EXPECT_EQ(offeredDimensions(r), c.offered);
    }
}

TEST(SpecialRulePages, RangePageKeepsAnAllowedDimensionAndEmptiesOtherwise)
{
    SpecialRule r = plainRule();
    r.dimension = DimCustomer;
    r.members = {7};
    r.sameBreaks = false;
    r.breaks = {{7, 1, 5}};
    // No condition touches the customer group, so entering the page has to leave the dimension,
    // its member and its break alone.
    enterRangePage(r);
    EXPECT_EQ(r.dimension, DimCustomer);
    EXPECT_EQ(r.members, QList<qint64>{7});

    r.conditions[DimCustomerClass] = 3;   // page 2 took the customer group
    // The dimension is no longer offered, so the page falls back to DimItem. The old member 7 is a
    // customer id and must not be kept as if it were an item, and its breaks go with it.
    enterRangePage(r);
    EXPECT_EQ(r.dimension, DimItem);
    EXPECT_TRUE(r.members.isEmpty());
    EXPECT_TRUE(r.breaks.isEmpty());

    // Filled again first, so that changeDimension() has something to empty.
    r.members = {1};
    r.breaks = {{0, 1, 1}};
    changeDimension(r, DimRegion);
    EXPECT_TRUE(r.members.isEmpty() && r.breaks.isEmpty());
}

TEST(SpecialRulePages, SameBreaksMembersAndCheck)
{
    SpecialRule r = plainRule();
    r.dimension = DimItem;
    r.members = {4, 5};
    r.sameBreaks = false;
    // Members 4 and 5 both have a break from 1, which is allowed as long as the breaks are kept
    // per member.
    r.breaks = {{4, 1, 5}, {5, 1, 6}, {5, 10, 8}};
    EXPECT_TRUE(checkRangePage(r).isEmpty());

    // Shared again, the equal thresholds of two members clash.
    SpecialRule shared = r;
    // All three breaks move to member 0, giving {0, 1, 5}, {0, 1, 6} and {0, 10, 8}. Both from 1
    // are kept, and it is left to the page check to report them.
    setSameBreaks(shared, true, 4);
    for (const PriceBreak &b : shared.breaks)
        EXPECT_EQ(b.member, 0);
    EXPECT_EQ(ids(checkRangePage(shared)), QStringList{texts::kRuleBreakTwice});
    // Going back does not restore the earlier owners: the whole list goes to the member named,
    // here 5.
    setSameBreaks(shared, false, 5);
    for (const PriceBreak &b : shared.breaks)
        EXPECT_EQ(b.member, 5);

    // Removing a member takes its own breaks, but none while shared.
    SpecialRule own = r;
    // The second argument is a position and not an id. Position 1 is member 5, so its breaks from
    // 1 and from 10 go and the one of member 4 stays.
    removeMember(own, 1);
    EXPECT_EQ(own.breaks, (QList<PriceBreak>{{4, 1, 5}}));
    SpecialRule all = shared;
    // Shared breaks belong to no single member, so all three are still there after the member at
    // position 0 is removed.
    setSameBreaks(all, true, 0);
    removeMember(all, 0);
    EXPECT_EQ(all.breaks.size(), 3);

    // A break per member needs a member to hold it.
    EXPECT_FALSE(newBreak(r, std::nullopt));
    EXPECT_EQ(newBreak(r, 5)->member, 5);
    // With shared breaks no member is needed, and the new break gets member 0.
    EXPECT_EQ(newBreak(all, std::nullopt)->member, 0);

    r.breaks.clear();
    EXPECT_EQ(ids(checkRangePage(r)), QStringList{texts::kRuleNoBreak});
    // Blanks around the number are accepted, but letters after it are not, and 99999999999 is
    // refused because it does not fit a 32-bit integer, whose largest value is 2147483647.
    EXPECT_TRUE(parsePriority(" 12 ").has_value());
    EXPECT_FALSE(parsePriority("12a"));
    EXPECT_FALSE(parsePriority("99999999999"));
}

namespace {

// A March document of customer 20 (class 31 under 30, grade 40) by salesman
// 50 (grade 60) in region 71 under 70, currency 1, with item 10 (class 81
// under 80, list price 10) x 5 and item 11 (no class, list price 20) x 2.
PricingDocument pricingFixture()
{
    PricingDocument d;
    d.date = QDate(2025, 3, 15);
    d.currency = 1;
    d.customer = 20;
    // The customer's own class comes first and its parent after it, so a rule that names the
    // parent can match too. Regions and item classes are listed the same way.
    d.customerClasses = {31, 30};
    d.customerGrade = 40;
    d.salesman = 50;
    d.salesmanGrade = 60;
    d.regions = {71, 70};
    // At list price the lines come to 10 x 5 = 50 and 20 x 2 = 40, together 90. Many thresholds
    // below are set right at or just beside these amounts and the quantities 5 and 2.
    d.lines = {{10, {81, 80}, 5, money("10"), 0}, {11, {}, 2, money("20"), 0}};
    return d;
}

// Types 0 and 1 compare a quantity and types 2 and 3 an amount. Types 0 and 2 give a discount
// rate, 1 and 3 a price per line, or an amount off the document when the rule is order-level.
SpecialRule priced(qint64 id, int priority, int type, QList<PriceBreak> breaks)
{
    SpecialRule r = plainRule();
    r.id = id;
    // The code follows the id to keep rules in one case apart; results are compared by id, which
    // is what LinePricing holds.
    r.code = QStringLiteral("R%1").arg(id);
    r.priority = QString::number(priority);
    r.type = type;
    r.breaks = breaks;
    return r;
}

} // namespace

// Prices the same two-line document under different rule lists. The rule that wins is named in the
// result, so a right price from the wrong rule still fails.
TEST(SpecialPricing, LinesByTheRuleOfSmallestPriority)
{
    struct Case
    {
        const char *name;
        QList<SpecialRule> rules;
        QList<LinePricing> lines;   // expected
    };
    // Works on a copy and returns it, so a case can adjust a rule inside its own initialiser.
    const auto with = [](SpecialRule r, const std::function<void(SpecialRule &)> &f) {
        f(r);
        return r;
    };
    // The fields are rule, price and rate. Rule 0 with the list price and no rate means that no
    // rule reached the line.
    const LinePricing list0{0, money("10"), 0}, list1{0, money("20"), 0};
    // Where several breaks are reached, the highest threshold counts: with 4 from 2 and 6 from 5,
    // quantity 5 gets 6 and quantity 2 gets 4. By amount, 50 misses 50.01 and falls back to the
    // break from 40, which 40 meets exactly. A rule whose breaks are all missed gives way to the
    // next priority, and the order of the rule list does not matter.
    const Case cases[] = {
        {"no rule: list prices", {}, {list0, list1}},
        {"a rate for every line", {priced(1, 1, 0, {{0, 1, 5}})},
         {{1, money("10"), 5}, {1, money("20"), 5}}},
        {"a price for every line", {priced(1, 1, 1, {{0, 1, 8}})},
         {{1, money("8"), 0}, {1, money("8"), 0}}},
        {"first day of validity", {with(priced(1, 1, 0, {{0, 1, 5}}), [](SpecialRule &r) { r.from = QDate(2025, 3, 15); })},
         {{1, money("10"), 5}, {1, money("20"), 5}}},
        {"last day of validity", {with(priced(1, 1, 0, {{0, 1, 5}}), [](SpecialRule &r) { r.to = QDate(2025, 3, 15); })},
         {{1, money("10"), 5}, {1, money("20"), 5}}},
        {"ended the day before", {with(priced(1, 1, 0, {{0, 1, 5}}), [](SpecialRule &r) { r.to = QDate(2025, 3, 14); })},
         {list0, list1}},
        {"other currency", {with(priced(1, 1, 0, {{0, 1, 5}}), [](SpecialRule &r) { r.currency = 2; })},
         {list0, list1}},
        {"same currency", {with(priced(1, 1, 0, {{0, 1, 5}}), [](SpecialRule &r) { r.currency = 1; })},
         {{1, money("10"), 5}, {1, money("20"), 5}}},
        {"condition on a parent customer class",
         {with(priced(1, 1, 0, {{0, 1, 5}}), [](SpecialRule &r) { r.conditions[DimCustomerClass] = 30; })},
         {{1, money("10"), 5}, {1, money("20"), 5}}},
        {"condition on another class",
         {with(priced(1, 1, 0, {{0, 1, 5}}), [](SpecialRule &r) { r.conditions[DimCustomerClass] = 32; })},
         {list0, list1}},
        {"condition on a parent item class takes its lines only",
         {with(priced(1, 1, 0, {{0, 1, 5}}), [](SpecialRule &r) { r.conditions[DimItemClass] = 80; })},
         {{1, money("10"), 5}, list1}},
        {"grade and parent region conditions",
         {with(priced(1, 1, 0, {{0, 1, 5}}),
               [](SpecialRule &r) { r.conditions[DimSalesmanGrade] = 60; r.conditions[DimRegion] = 70; })},
         {{1, money("10"), 5}, {1, money("20"), 5}}},
        {"member item with its own breaks",
         {with(priced(1, 1, 1, {{11, 1, 18}}),
               [](SpecialRule &r) { r.dimension = DimItem; r.members = {11}; r.sameBreaks = false; })},
         {list0, {1, money("18"), 0}}},
        {"member parent item class, shared breaks",
         {with(priced(1, 1, 0, {{0, 1, 3}}), [](SpecialRule &r) { r.dimension = DimItemClass; r.members = {80}; })},
         {{1, money("10"), 3}, list1}},
        {"dimension without members takes every line",
         {with(priced(1, 1, 0, {{0, 1, 3}}), [](SpecialRule &r) { r.dimension = DimItem; })},
         {{1, money("10"), 3}, {1, money("20"), 3}}},
        {"quantity threshold met exactly and just missed", {priced(1, 1, 0, {{0, 2, 4}, {0, 5, 6}})},
         {{1, money("10"), 6}, {1, money("20"), 4}}},
        {"quantity below every threshold", {priced(1, 1, 0, {{0, 2.5, 4}})}, {{1, money("10"), 4}, list1}},
        {"amount at list price: 50 and 40", {priced(1, 1, 3, {{0, 40, 9}, {0, 50.01, 7}})},
         {{1, money("9"), 0}, {1, money("9"), 0}}},
        {"smaller priority wins, no stacking", {priced(1, 2, 0, {{0, 1, 5}}), priced(2, 1, 1, {{0, 1, 8}})},
         {{2, money("8"), 0}, {2, money("8"), 0}}},
        {"a later rule where the first does not reach",
         {priced(1, 1, 0, {{0, 3, 5}}), priced(2, 2, 1, {{0, 1, 8}})},
         {{1, money("10"), 5}, {2, money("8"), 0}}},
        {"total amount on the lines' order total: 90 reaches 90",
         {with(priced(1, 1, 2, {{0, 90, 10}}), [](SpecialRule &r) { r.totalAmount = true; r.basis = 1; })},
         {{1, money("10"), 10}, {1, money("20"), 10}}},
        {"total amount measured after line rules: 85.5 misses 90",
         {priced(1, 2, 0, {{0, 5, 10}}),
          with(priced(2, 1, 2, {{0, 90, 10}}), [](SpecialRule &r) { r.totalAmount = true; r.basis = 1; })},
         {{1, money("10"), 10}, list1}},
        {"total amount of smaller priority beats a line rule",
         {priced(1, 2, 0, {{0, 1, 3}}),
          with(priced(2, 1, 3, {{0, 80, 7}}), [](SpecialRule &r) { r.totalAmount = true; r.basis = 0; })},
         {{2, money("7"), 0}, {2, money("7"), 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentPricing got = priceDocument(c.rules, pricingFixture());
        EXPECT_EQ(got.lines, c.lines);
        // No rule in the table is order-level, so the document itself must stay without one.
        EXPECT_EQ(got.orderRule, 0);
    }
}

// First pins the five amount bases on one document, then uses basis 2 to decide which order-level
// rule applies.
TEST(SpecialPricing, OrderLevelLastOnTheDocumentBasis)
{
    PricingDocument d = pricingFixture();
    // Charges, a discount rate and tax are added so that the bases come apart; without them all
    // five would be 90.
    d.charges = money("10");
    d.discountRate = 10;
    d.lines[0].taxRate = 10;   // 50 + 5 tax
    const QList<LinePricing> list{{0, money("10"), 0}, {0, money("20"), 0}};
    // Bases 0 and 1 both give the plain line total of 50 + 40 = 90 here. Basis 2 adds the charges
    // of 10, and basis 4 adds the 5 of tax instead.
    EXPECT_EQ(amountBasis(0, d, list), money("90"));
    EXPECT_EQ(amountBasis(1, d, list), money("90"));
    EXPECT_EQ(amountBasis(2, d, list), money("100"));
    EXPECT_EQ(amountBasis(3, d, list), money("90.5"));   // 100 - 10% of 95
    EXPECT_EQ(amountBasis(4, d, list), money("95"));

    const auto orderRule = [](qint64 id, int priority, int type, int basis, double threshold, double value) {
        SpecialRule r = priced(id, priority, type, {{0, threshold, value}});
        // Both flags are set directly, because an order-level rule without total amount is not
        // valid; the basis then comes from the argument.
        r.totalAmount = r.orderLevel = true;
        r.basis = basis;
        return r;
    };
    // A line rule prices the lines; the order-level one of smallest priority
    // that reaches gives the document's rate or amount.
    DocumentPricing got = priceDocument({orderRule(1, 5, 2, 2, 100, 4), orderRule(2, 6, 3, 2, 1, 25),
                                         priced(3, 1, 0, {{0, 1, 0}})},
                                        d);
    // The rate of rule 3 is 0, yet the rule is still recorded on the line, which tells it apart
    // from a line that no rule reached.
    EXPECT_EQ(got.lines.value(0).rule, 3);
    // Basis 2 is exactly 100 and meets the threshold of 100. Rule 2 is reached as well, but its
    // priority 6 comes after 5.
    EXPECT_EQ(got.orderRule, 1);
    EXPECT_EQ(got.discountRate, 4.0);
    // Type 2 sets a rate, so no fixed amount may be given beside it.
    EXPECT_FALSE(got.discount);

    // Raised by 0.01, the threshold is missed by the basis of 100, so the next order-level rule
    // applies. Its type 3 gives 25 as an amount and not as a rate.
    got = priceDocument({orderRule(1, 5, 2, 2, 100.01, 4), orderRule(2, 6, 3, 2, 1, 25)}, d);
    EXPECT_EQ(got.orderRule, 2);
    EXPECT_EQ(got.discount, money("25"));
    EXPECT_EQ(got.lines.value(0).rule, 0);

    // The threshold of 1 is easily reached, so what keeps this rule off is its member: customer
    // 21, while the document belongs to customer 20.
    SpecialRule otherCustomer = orderRule(4, 1, 2, 0, 1, 9);
    otherCustomer.dimension = DimCustomer;
    otherCustomer.members = {21};
    got = priceDocument({otherCustomer}, d);
    EXPECT_EQ(got.orderRule, 0);
}

// The database side ------------------------------------------------------

class SpecialRules : public OrdTest
{
protected:
    // Saves a plain rule under the given code and priority and returns it with its id, so that a
    // later save updates the row. A refusal prints the problem ids.
    SpecialRule stored(const char *code, int priority)
    {
        SpecialRule r = plainRule();
        r.code = code;
        r.priority = QString::number(priority);
        const RuleSaveResult s = saveRule(conn(), r);
        EXPECT_TRUE(s.ok()) << ids(s.problems).join(',').toStdString();
        r.id = s.id;
        return r;
    }
    // Ordered by id and not by priority, so the position in the list tells which rule a number
    // belongs to, in the order the rules were saved.
    QList<int> priorities()
    {
        QList<int> out;
        for (const QVariant &v : conn().column(QStringLiteral("select O140A_009 from ORD140A order by O140A_001")))
            out << v.toInt();
        return out;
    }
};

TEST_P(SpecialRules, SaveReplacesMembersAndBreaksExactlyAndReadsBack)
{
    SpecialRule r = plainRule();
    r.type = 1;
    r.currency = m_cny;
    r.remarks = "note";
    r.conditions[DimCustomer] = m_c1;
    r.dimension = DimItem;
    // The member 0 is deliberate: it is stored as null and still counts as one of the three
    // members read back.
    r.members = {m_a, m_b, 0};
    r.sameBreaks = false;
    r.breaks = {{m_a, 1, 9}, {m_a, 10, 8}, {m_b, 1, 7}, {m_b, 5, 6.5}};
    RuleSaveResult s = saveRule(conn(), r);
    ASSERT_TRUE(s.ok());
    // With its id set, the next save changes this rule; with id 0 it would be taken as a new one
    // and refused for its code.
    r.id = s.id;
    std::optional<SpecialRule> back = loadRule(conn(), s.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->code, "R1");
    EXPECT_EQ(back->currency, m_cny);
    EXPECT_EQ(back->conditions[DimCustomer], m_c1);
    // A condition that was not set reads back as 0, not as some other empty value.
    EXPECT_EQ(back->conditions[DimItem], 0);
    EXPECT_EQ(back->from, r.from);
    EXPECT_EQ(back->to, r.to);
    EXPECT_EQ(back->basis, -1);
    EXPECT_EQ(back->members.size(), 3);
    EXPECT_TRUE(value("select O140B_003 from ORD140B where O140B_003 is null or O140B_003=0").isNull());
    EXPECT_EQ(back->breaks.size(), 4);

    // Saved again with fewer, the stored lists are exactly the new ones.
    r.members = {m_b};
    // Three members and four breaks shrink to one of each. The counts below catch rows left over
    // from the first save and also a second header row.
    r.breaks = {{m_b, 2, 1}};
    ASSERT_TRUE(saveRule(conn(), r).ok());
    EXPECT_EQ(count("select count(*) from ORD140B where O140B_001=?", {s.id}), 1);
    EXPECT_EQ(count("select count(*) from ORD140C where O140C_001=?", {s.id}), 1);
    EXPECT_EQ(count("select count(*) from ORD140A"), 1);

    // Shared breaks are stored under member 0, whatever they held.
    r.sameBreaks = true;
    r.breaks = {{m_b, 3, 1}};
    EXPECT_FALSE(saveRule(conn(), r).ok());   // invariant 9 refused
    r.breaks = {{0, 3, 1}};
    ASSERT_TRUE(saveRule(conn(), r).ok());
    EXPECT_EQ(count("select count(*) from ORD140C where O140C_002=0"), 1);
}

// The rule being saved is left out of the search for a code or priority already in use, and codes
// are compared without regard to case.
TEST_P(SpecialRules, CodeAndPriorityTestsExcludeTheRuleItselfAndIgnoreCase)
{
    SpecialRule first = stored("Alpha", 1);
    stored("Beta", 2);
    // Keeping its own code and priority passes.
    EXPECT_TRUE(saveRule(conn(), first).ok());
    SpecialRule clash = first;
    clash.code = "BETA";
    // The blanks are ignored, so this is the priority 2 that Beta holds. Both clashes are reported
    // by one save instead of stopping at the first.
    clash.priority = " 2 ";
    EXPECT_EQ(ids(saveRule(conn(), clash).problems),
              (QStringList{texts::kRuleCodeTaken, texts::kRulePriorityTaken}));
    // Has no id, so no stored rule is left out of the search and alpha clashes with Alpha.
    SpecialRule fresh = plainRule();
    fresh.code = "alpha";
    // Text that is not a number is reported as such, with no second problem about a priority
    // already taken.
    fresh.priority = "2 or 1=1";
    EXPECT_EQ(ids(saveRule(conn(), fresh).problems),
              (QStringList{texts::kRuleCodeTaken, texts::kRulePriorityNotNumber}));
    fresh.code = "Gamma";
    // The stored priorities are 1 and 2, so the next one is 3.
    fresh.priority = QString::number(nextPriority(conn()));
    EXPECT_EQ(fresh.priority, "3");
    // No row has the id 999. The problems come back in the order of the dimensions, item class
    // before customer grade, although they are set here the other way round.
    fresh.conditions[DimCustomerGrade] = 999;
    fresh.conditions[DimItemClass] = 999;
    EXPECT_EQ(ids(saveRule(conn(), fresh).problems),
              (QStringList{texts::kConditionMissing[DimItemClass], texts::kConditionMissing[DimCustomerGrade]}));
    // A grade of the other kind is not a customer grade.
    const qint64 salesGrade =
        conn().insert("insert into SYS100 (S100_002,S100_003,S100_004) values ('S','Senior',1)", {}, "S100_001");
    // The item class is cleared so that the grade is the one thing left to refuse. Both kinds of
    // grade live in SYS100 and differ in S100_004, which is 1 for this one.
    fresh.conditions[DimItemClass] = 0;
    fresh.conditions[DimCustomerGrade] = salesGrade;
    EXPECT_FALSE(saveRule(conn(), fresh).ok());
    fresh.conditions[DimCustomerGrade] = 0;
    // The same row passes as a salesman grade, which shows that its kind was refused and not its
    // id.
    fresh.conditions[DimSalesmanGrade] = salesGrade;
    EXPECT_TRUE(saveRule(conn(), fresh).ok());
    // Code and priority are free, so nothing but the unknown id can stop this save. It is reported
    // in refusal, apart from the list of problems.
    SpecialRule gone = first;
    gone.id = 12345;
    gone.code = "Other";
    gone.priority = "9";
    EXPECT_EQ(saveRule(conn(), gone).refusal, texts::kRuleGone);
}

TEST_P(SpecialRules, FailedSaveLeavesTheRuleAsItWas)
{
    SpecialRule r = plainRule();
    r.dimension = DimItem;
    r.members = {m_a};
    r.breaks = {{0, 1, 5}, {0, 2, 6}};
    const RuleSaveResult s = saveRule(conn(), r);
    ASSERT_TRUE(s.ok());
    r.id = s.id;
    r.name = "Changed";
    r.members = {m_b};
    r.breaks = {{0, 3, 7}};
    // Makes the database reject inserts into ORD140C, so the save breaks off while writing its
    // breaks.
    injectFailure("ORD140C", "insert");
    EXPECT_THROW(saveRule(conn(), r), ck::DbError);
    const std::optional<SpecialRule> back = loadRule(conn(), s.id);
    ASSERT_TRUE(back);
    // Name, member and breaks were all changed before the save. Finding the old values in all
    // three shows that the whole save was undone, including the tables whose writes did not fail.
    EXPECT_EQ(back->name, "Rule");
    EXPECT_EQ(back->members, QList<qint64>{m_a});
    EXPECT_EQ(back->breaks, (QList<PriceBreak>{{0, 1, 5}, {0, 2, 6}}));
}

TEST_P(SpecialRules, DeleteAndRenumberUnderAUniquePriority)
{
    const SpecialRule a = stored("A", 1), b = stored("B", 2), c = stored("C", 3), d = stored("D", 4);
    // Saves B again with one member, so that the deletion below has a row in ORD140B to remove as
    // well as a break.
    ASSERT_TRUE(saveRule(conn(), [&] {
                    SpecialRule r = b;
                    r.dimension = DimItem;
                    r.members = {m_a};
                    return r;
                }())
                    .ok());
    // Swapping neighbours would collide one update at a time.
    renumberPriorities(conn(), {d.id, c.id, b.id, a.id});
    // Read by id, A was listed last and has 4, while D was listed first and has 1.
    EXPECT_EQ(priorities(), (QList<int>{4, 3, 2, 1}));
    // Rules not listed follow the listed ones in their order.
    renumberPriorities(conn(), {a.id});
    // A takes 1. The others keep their order of before, D, C, B, and take 2, 3 and 4, which reads
    // 1, 4, 3, 2 by id.
    EXPECT_EQ(priorities(), (QList<int>{1, 4, 3, 2}));

    // The failure hits the header row, so the member and the break checked below must still be
    // there whatever was deleted before it.
    injectFailure("ORD140A", "delete");
    EXPECT_THROW(deleteRule(conn(), b.id), ck::DbError);
    EXPECT_EQ(count("select count(*) from ORD140B"), 1);
    EXPECT_EQ(count("select count(*) from ORD140C where O140C_001=?", {b.id}), 1);
    // The trigger has to go before the deletion can succeed. SQLite drops one by its name alone,
    // the other engine also wants the table named.
    conn().execBatch(isSqlite() ? QStringLiteral("drop trigger inject") : QStringLiteral("drop trigger inject on ORD140A"));
    EXPECT_TRUE(deleteRule(conn(), b.id));
    // A rule that no longer exists gives false and no exception, so callers can tell it from a
    // database failure.
    EXPECT_FALSE(deleteRule(conn(), b.id));
    EXPECT_EQ(count("select count(*) from ORD140B"), 0);
    EXPECT_EQ(count("select count(*) from ORD140C where O140C_001=?", {b.id}), 0);
    EXPECT_EQ(count("select count(*) from ORD140A"), 3);
}

TEST_P(SpecialRules, DocumentFactsAndRulesAreReadForPricing)
{
    ck::Connection &db = conn();
    // Class and region trees of two levels, in which parent 0 marks the top. The customer gets the
    // lower class Shops and the region South, while the delivery address gets City under North.
    const qint64 top = db.insert("insert into ORD110 (O110_002,O110_003) values ('Trade',0)", {}, "O110_001");
    const qint64 sub = db.insert("insert into ORD110 (O110_002,O110_003) values ('Shops',?)", {top}, "O110_001");
    const qint64 north = db.insert("insert into ORD120 (O120_002,O120_003) values ('North',0)", {}, "O120_001");
    const qint64 city = db.insert("insert into ORD120 (O120_002,O120_003) values ('City',?)", {north}, "O120_001");
    const qint64 south = db.insert("insert into ORD120 (O120_002,O120_003) values ('South',0)", {}, "O120_001");
    const qint64 gold = db.insert("insert into SYS100 (S100_002,S100_003,S100_004) values ('G','Gold',0)", {}, "S100_001");
    const qint64 cls = db.insert("insert into INV120 (I120_002,I120_004) values ('T',0)", {}, "I120_001");
    db.exec("update ORD150 set O150_010=?,O150_011=?,O150_090=? where O150_001=?", {sub, south, gold, m_c1});
    db.exec("update ORD152 set O152_003=? where O152_001=?", {city, m_c1});
    db.exec("update INV150 set I150_005=? where I150_001=?", {cls, m_a});

    // The line is given with item and quantity alone; the item classes and the list price are
    // filled in from the database.
    const PricingDocument d =
        pricingDocument(db, QDate(2025, 3, 15), m_cny, m_c1, m_salesman, "Dock 1", {{m_a, {}, 2, {}, 0}});
    EXPECT_EQ(d.customerClasses, (QList<qint64>{sub, top}));
    EXPECT_EQ(d.regions, (QList<qint64>{city, north}));   // the delivery address's region first
    EXPECT_EQ(d.customerGrade, gold);
    EXPECT_EQ(d.salesmanGrade, 0);
    EXPECT_EQ(d.lines.value(0).itemClasses, QList<qint64>{cls});
    EXPECT_EQ(d.lines.value(0).listPrice, money("12"));
    // Without a delivery address the customer's own region is used.
    EXPECT_EQ(pricingDocument(db, QDate(2025, 3, 15), m_cny, m_c1, 0, "", {}).regions, QList<qint64>{south});

    SpecialRule r = plainRule();
    r.type = 1;
    // The document lies in City, so the condition on North is met through the parent region.
    r.conditions[DimRegion] = north;
    r.dimension = DimItemClass;
    r.members = {cls};
    r.breaks = {{0, 2, 11}};
    ASSERT_TRUE(saveRule(db, r).ok());
    // Differs in code and priority so that it can be saved at all, and in currency so that the
    // read for m_cny has a rule to leave out.
    SpecialRule usd = plainRule();
    usd.code = "USD";
    usd.priority = "2";
    usd.currency = m_usd;
    ASSERT_TRUE(saveRule(db, usd).ok());
    // 31 March is the last day of validity and still counts; 1 April, tried below, finds no rule.
    const QList<SpecialRule> rules = readApplicableRules(db, QDate(2025, 3, 31), m_cny);
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules.at(0).members, QList<qint64>{cls});
    EXPECT_EQ(rules.at(0).breaks.size(), 1);
    EXPECT_TRUE(readApplicableRules(db, QDate(2025, 4, 1), m_cny).isEmpty());
    // Quantity 2 just meets the threshold, so the rule's price of 11 replaces the list price of
    // 12.
    EXPECT_EQ(priceDocument(rules, d).lines.value(0), (LinePricing{rules.at(0).id, money("11"), 0}));

    // Offered as the resolver, a rule prices a proposed line; the customer's
    // own region (south) misses the region condition without an address.
    const ck::ServiceRegistrar<SpecialPriceResolver> reg(specialPriceResolver());
    EXPECT_EQ(proposeLine(db, PriceQuery{m_a, m_c1, 0, m_cny, QDate(2025, 3, 15), 2}).price, money("12"));
    // With the customer itself moved to City, the condition on North holds without an address, and
    // the same query now gives 11.
    db.exec("update ORD150 set O150_011=? where O150_001=?", {city, m_c1});
    EXPECT_EQ(proposeLine(db, PriceQuery{m_a, m_c1, 0, m_cny, QDate(2025, 3, 15), 2}).price, money("11"));
    // Quantity 1 is below the threshold of 2, so the list price comes back although the conditions
    // hold.
    EXPECT_EQ(proposeLine(db, PriceQuery{m_a, m_c1, 0, m_cny, QDate(2025, 3, 15), 1}).price, money("12"));
}

// Registers the TEST_P cases of this fixture for the database engines; the plain TEST cases above
// need no engine and run without it.
VE_INSTANTIATE_DB_TEST(SpecialRules);
