// The checks and the write of the quotation and sales order entry dialog,
// apart from any window.
//
// The dialog reads its boxes into a DocumentInput (ids from its pickers,
// numbers as typed text) and calls saveDocument(), which checks everything
// first and returns every problem found, in the order of the dialog's
// fields; with any problem nothing is written. Otherwise it computes the
// figures (OrdAmounts.h) and writes header and lines in one transaction: a
// new document in state 0 under the numbering rule's next number (or the
// number typed, which must be unused), stamped created; an edited one only
// while the updating statement still finds it in state 0, stamped changed,
// its lines replaced.
#pragma once

#include "OrdAmounts.h"
#include "OrdRules.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace ck {
class Connection;
}

namespace ord {

// A plain decimal as the entry boxes hold it (blanks around, an optional
// sign, digits with an optional point); nullopt for other text, empty
// included. Purchasing reads its boxes the same way.
std::optional<double> plainDecimal(const QString &text);
// Whether `table` has the row whose `key` is `id`.
bool rowExists(ck::Connection &db, const char *table, const char *key, qint64 id);

// A failed check: the header column to fix ("O500A_017"), or the line
// column ("O500B_005") with the line's index.
struct Problem
{
    QString field;
    QString textId;
    int line = -1;

    bool operator==(const Problem &) const = default;
};
using Problems = QList<Problem>;

struct LineInput
{
    qint64 item = 0;
    qint64 unit = 0;          // 0: the item's own unit
    QString quantity;
    QString price;            // empty: the proposed price
    QString discountRate;     // empty: 0
    QString discount;         // empty: computed from the rate
    QString taxRate;          // empty: 0
};

struct DocumentInput
{
    QString key;              // the document edited; empty for a new one
    QString number;           // typed number of a new one (empty: the rule's next)
    qint64 salesType = 0;
    QDate date;
    qint64 customer = 0;
    qint64 salesman = 0;      // 0: none
    qint64 currency = 0;
    QString rate;             // exchange rate, > 0
    qint64 paymentTerm = 0;
    QString address;          // delivery address, at most 20 characters
    int method = 0;           // delivery method 0..4
    QString terms, remarks;
    QString discountRate;     // the document's, empty: 0
    QString charges;          // special charges, empty: 0
    QList<LineInput> lines;
    QString user;             // who saves, for the stamps
};

// The switches of the sales parameters ("Y" in ORD0001..ORD0005).
struct SalesParams
{
    bool priceByHand = false;        // ORD0001
    bool discountByHand = false;     // ORD0002
    bool anyAddress = false;         // ORD0003: a typed address need not be the customer's
    bool chargesByHand = false;      // ORD0004
    bool orderNeedsLine = false;     // ORD0005
};
// Only an upper-case "Y" switches on; anything else (unset, "y") is off.
SalesParams loadSalesParams(ck::Connection &db);
// Stores all five switches as "Y" or "N", in one transaction.
void storeSalesParams(ck::Connection &db, const SalesParams &params);

// What a line's price is proposed from.
struct PriceQuery
{
    qint64 item = 0;
    qint64 customer = 0;
    qint64 salesman = 0;
    qint64 currency = 0;
    QDate date;
    double quantity = 0;
};

// A price or discount rate that a special price rule gives a line.
struct SpecialPrice
{
    std::optional<ck::Money> price;
    std::optional<double> discountRate;
};

// A whole document as the special price rules see it: total-amount and
// order-level rules measure the document, not a line.
struct DocumentQuery
{
    struct Line
    {
        qint64 item = 0;
        double quantity = 0;
        double taxRate = 0;
    };
    QDate date;
    qint64 currency = 0;
    qint64 customer = 0;
    qint64 salesman = 0;
    QString address;           // the delivery address, for its region
    double discountRate = 0;   // the document's as typed
    ck::Money charges;
    QList<Line> lines;
};

// What the rules give a document: per line (nullopt: no rule), and the
// document's discount rate or amount from an order-level rule.
struct DocumentSpecialPrices
{
    QList<std::optional<SpecialPrice>> lines;
    std::optional<double> discountRate;
    std::optional<ck::Money> discount;
};

// The special price rules, offered as a service by whoever applies them
// (ck::service<ord::SpecialPriceResolver>()); nullopt when no rule applies.
// resolveDocument() prices every line at once; by default each line alone.
class SpecialPriceResolver
{
public:
    static constexpr char kServiceName[] = "ord.SpecialPriceResolver";
    virtual ~SpecialPriceResolver() = default;
    virtual std::optional<SpecialPrice> resolve(ck::Connection &db, const PriceQuery &query) = 0;
    virtual DocumentSpecialPrices resolveDocument(ck::Connection &db, const DocumentQuery &query);
};

// The price and discount rate proposed for a line: what a special price
// rule gives, when a resolver is offered and a rule applies; else the list
// price of the item in the document's currency on its date, else zero
// (and no discount).
struct Proposal
{
    ck::Money price;
    double discountRate = 0;
};
Proposal proposeLine(ck::Connection &db, const PriceQuery &query);

// The proposals of every line of a document (lines without an item, and
// every line while currency or date is missing, get zero), with the
// document's discount rate or amount when an order-level rule gives one.
struct DocumentProposal
{
    QList<Proposal> lines;
    std::optional<double> discountRate;
    std::optional<ck::Money> discount;
};
DocumentProposal proposeDocument(ck::Connection &db, const DocumentQuery &query);

struct SaveResult
{
    Problems problems;
    QString refusal;          // the document is no longer editable (state or gone)
    QString number;           // the document written
    HeaderFigures figures;
    QList<LineFigures> lines;
    bool ok() const { return problems.isEmpty() && refusal.isEmpty(); }
};

SaveResult saveDocument(ck::Connection &db, Doc doc, const DocumentInput &input, const SalesParams &params);

// A stored document as the dialog shows it: its columns as input (key set,
// amounts as exact decimal text, the stored price and discount amount of
// each line) and its state; nullopt when there is none.
struct StoredDocument
{
    DocumentInput input;
    int state = 0;
    ck::Money discount;       // the document's discount amount as stored
};
std::optional<StoredDocument> loadDocument(ck::Connection &db, Doc doc, const QString &number);

} // namespace ord
