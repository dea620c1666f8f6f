// Special price rules apart from any window: the rule as the wizard edits
// it, the check every stored rule passes, the wizard's page logic, the
// writes (save, delete, renumbering; one transaction each), and pricing a
// document's lines by the rules.
//
// A rule is one ORD140A header, its range members (ORD140B) and its price
// breaks (ORD140C). Conditions and members are master ids; trees (item
// class, customer class, region) are matched through the ancestors of the
// document's values, so a condition or member on a class covers the classes
// below it. Database failures throw ck::DbError after rolling back.
#pragma once

#include "OrdEntryRules.h"

#include "corekit/base/Money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace ck {
class Connection;
}

namespace ord {

// Range dimensions, also the order of the condition columns O140A_011..018.
enum Dimension : int {
    DimItem = 0,
    DimItemClass,
    DimCustomer,
    DimCustomerClass,
    DimCustomerGrade,
    DimSalesman,
    DimSalesmanGrade,
    DimRegion,
};
inline constexpr int kDimensions = 8;
// The condition group of a dimension: 0 item, 1 customer, 2 salesman, 3 region.
int dimensionGroup(int dimension);
// The text id naming a dimension ("ORD14002030" + d).
QString dimensionTextId(int dimension);

// Discount types: 0 rate by quantity, 1 price by quantity, 2 rate by
// amount, 3 price by amount.
inline bool typeGivesPrice(int type) { return type == 1 || type == 3; }
inline bool typeOnAmount(int type) { return type == 2 || type == 3; }

struct PriceBreak
{
    qint64 member = 0;     // 0: the breaks shared by all members
    double threshold = 0;
    double value = 0;      // rate in percent or price
    bool operator==(const PriceBreak &) const = default;
};

struct SpecialRule
{
    qint64 id = 0;         // 0: not stored yet
    QString code, name;
    int type = 0;
    QDate from, to;
    qint64 currency = 0;   // 0: any (Null)
    bool totalAmount = false;
    QString priority;      // as typed; a whole number
    QString remarks;
    std::array<qint64, kDimensions> conditions{};   // 0: no condition
    bool sameBreaks = true;
    int dimension = -1;    // -1: none
    int basis = -1;        // amount basis 0..4 of a total-amount rule
    bool orderLevel = false;
    QList<qint64> members; // 0: a member whose master row is gone (stored as Null)
    QList<PriceBreak> breaks;
};

// What validateRule needs to know of the database.
struct RuleFacts
{
    bool codeTaken = false;                        // another rule has the code, ignoring case
    bool priorityTaken = false;                    // another rule has the priority
    std::array<bool, kDimensions> conditionMissing{};  // a set condition names no master row
};
RuleFacts ruleFacts(ck::Connection &db, const SpecialRule &rule);

// Every broken invariant of a stored rule, in the wizard's page order. The
// field names the wizard's control ("edtCode", "cbRange", "dbgOrd140C",
// "cbItemID", ...); a break problem carries the break's index as line.
Problems validateRule(const SpecialRule &rule, const RuleFacts &facts);

// The priority typed, when it is a whole number (blanks around allowed).
std::optional<int> parsePriority(const QString &text);

// Page logic of the wizard.
// Ticking or clearing total-amount: a quantity type becomes 2, basis 1;
// cleared, no basis.
void setTotalAmount(SpecialRule &rule, bool on);
// Choosing a type while total-amount holds keeps an amount type.
void setType(SpecialRule &rule, int type);
// Order-level drags total-amount along (and locks it while set).
void setOrderLevel(SpecialRule &rule, bool on);
// The dimensions page 3 offers, in index order: none of a group with a
// condition, no item dimension on a total-amount rule.
QList<int> offeredDimensions(const SpecialRule &rule);
// Entering page 3: the user's dimension stays while offered; else the
// first offered one is chosen and members and breaks are emptied.
void enterRangePage(SpecialRule &rule);
// The user chooses another dimension: members and breaks are emptied.
void changeDimension(SpecialRule &rule, int dimension);
// The same-breaks switch: every break moves to member 0, or to `current`.
void setSameBreaks(SpecialRule &rule, bool on, qint64 current);
// Removing the member at `index`: its own breaks go with it unless the
// breaks are shared.
void removeMember(SpecialRule &rule, int index);
// A new break for the current member (0 with shared breaks); nullopt when
// breaks are per member and there is no member to hold it.
std::optional<PriceBreak> newBreak(const SpecialRule &rule, std::optional<qint64> currentMember);
// The page 3 check: a break at all, and no two of one member at one threshold.
Problems checkRangePage(const SpecialRule &rule);

// Reading and writing.
// The rule with its members and breaks (breaks by member, threshold);
// nullopt when there is none.
std::optional<SpecialRule> loadRule(ck::Connection &db, qint64 id);
// The priority a new rule is offered: the largest plus 1.
int nextPriority(ck::Connection &db);

struct RuleSaveResult
{
    Problems problems;
    QString refusal;   // the rule edited is gone
    qint64 id = 0;
    bool ok() const { return problems.isEmpty() && refusal.isEmpty(); }
};
// Checks the rule and writes header, members and breaks in one
// transaction, members and breaks replaced exactly by the rule's.
RuleSaveResult saveRule(ck::Connection &db, const SpecialRule &rule);
// Deletes members, breaks and header in one transaction; false when none.
bool deleteRule(ck::Connection &db, qint64 id);
// Gives the rules 1..n in the order given, in one transaction. Rules are
// first moved to negative priorities, so a unique index never collides.
// Rules not listed keep theirs after the listed ones' (shifted past n).
void renumberPriorities(ck::Connection &db, const QList<qint64> &order);

// Pricing.
struct PricingLine
{
    qint64 item = 0;
    QList<qint64> itemClasses;   // the item's class, then its ancestors
    double quantity = 0;
    ck::Money listPrice;
    double taxRate = 0;
};

struct PricingDocument
{
    QDate date;
    qint64 currency = 0;
    qint64 customer = 0;
    QList<qint64> customerClasses;   // the class, then its ancestors
    qint64 customerGrade = 0;
    qint64 salesman = 0;
    qint64 salesmanGrade = 0;
    QList<qint64> regions;           // the region, then its ancestors
    double discountRate = 0;         // the header's as typed (for basis 3)
    ck::Money charges;
    QList<PricingLine> lines;
};

struct LinePricing
{
    qint64 rule = 0;        // 0: none applies
    ck::Money price;        // the list price when no rule sets one
    double discountRate = 0;
    bool operator==(const LinePricing &) const = default;
};

struct DocumentPricing
{
    QList<LinePricing> lines;
    qint64 orderRule = 0;                 // 0: no order-level rule applies
    std::optional<double> discountRate;   // from an order-level type 2 rule
    std::optional<ck::Money> discount;    // from an order-level type 3 rule
};

// The rules that can apply on a date in a currency, by priority, with
// members and breaks: one read for headers, one for members, one for breaks.
QList<SpecialRule> readApplicableRules(ck::Connection &db, const QDate &date, qint64 currency);
// The document's master facts (classes and their ancestors, grades, region:
// the customer's delivery address row with `address` first, else the
// customer's own) and each line's list price.
PricingDocument pricingDocument(ck::Connection &db, const QDate &date, qint64 currency, qint64 customer,
                                qint64 salesman, const QString &address, const QList<PricingLine> &lines);
// Prices the lines by the rules (any order); pure.
DocumentPricing priceDocument(const QList<SpecialRule> &rules, const PricingDocument &document);
// The amount basis 0..4 of a document whose lines are priced so.
ck::Money amountBasis(int basis, const PricingDocument &document, const QList<LinePricing> &lines);

// The resolver the sales package registers: one line priced by the rules.
SpecialPriceResolver &specialPriceResolver();

} // namespace ord
