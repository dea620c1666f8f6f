// The checks and the writes of the requisition and purchase order entry
// dialogs, apart from any window.
//
// A dialog reads its boxes into an input (ids from its pickers, numbers as
// typed text) and calls saveRequisition() or saveOrder(), which check
// everything first and return every problem found, in the order of the
// dialog's fields; with any problem nothing is written. Otherwise header
// and lines are written in one transaction: a new document in state 0 under
// the numbering rule's next number (or the number typed, which must be
// unused), stamped created; an edited one only while the updating statement
// still finds it in state 0, stamped changed, its lines replaced.
//
// An order may take an approved requisition as its source: saving the new
// order sets the requisition to ordered (3) in the same transaction and is
// refused when it is no longer approved; deleting the order returns the
// requisition to approved (pur::deleteDocument).
#pragma once

#include "PurMasters.h"
#include "PurRules.h"

#include "modules/sales/OrdAmounts.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace pur {

// A failed check: the header column to fix ("P510A_017"), or the line
// column ("P510B_005") with the line's index.
struct Problem
{
    QString field;
    QString textId;
    int line = -1;

    bool operator==(const Problem &) const = default;
};
using Problems = QList<Problem>;

struct RequisitionLine
{
    qint64 item = 0;
    qint64 unit = 0;          // 0: the item's own unit
    QString quantity;
    QDate neededBy;           // may be empty
};

struct RequisitionInput
{
    QString key;              // the requisition edited; empty for a new one
    QString number;           // typed number of a new one (empty: the rule's next)
    qint64 type = 0;
    QDate date;
    qint64 requester = 0;
    qint64 department = 0;    // 0: the requester's
    QString place;            // receiving place, at most 20 characters
    QString remarks;
    QList<RequisitionLine> lines;
    QString user;
};

struct OrderLine
{
    qint64 item = 0;
    qint64 unit = 0;          // 0: the item's own unit
    QString quantity;
    QString price;            // empty: the supplier's price in force
    QString discountRate;     // empty: 0
    QString discount;         // empty: computed from the rate
    QString taxRate;          // empty: 0
};

// Order source types (P510A_006).
inline constexpr int kOrderSourceEntered = 0;
inline constexpr int kOrderSourceRequisition = 1;

struct OrderInput
{
    QString key;              // the order edited; empty for a new one
    QString number;
    qint64 type = 0;
    QDate date;
    qint64 supplier = 0;
    qint64 buyer = 0;         // 0: none
    qint64 currency = 0;
    QString rate;             // exchange rate, > 0
    qint64 paymentTerm = 0;
    QString address;          // delivery address, at most 20 characters
    int method = 0;           // delivery method 0..4
    QString terms, remarks;
    QString discountRate;     // the order's, empty: 0
    QString charges;          // special charges, empty: 0
    QString requisition;      // the source requisition of a new order; empty: none
    QList<OrderLine> lines;
    QString user;
};

struct SaveResult
{
    Problems problems;
    QString refusal;          // the document is no longer editable, or its source no longer approved
    QString number;           // the document written
    ord::HeaderFigures figures;
    QList<ord::LineFigures> lines;
    bool ok() const { return problems.isEmpty() && refusal.isEmpty(); }
};

SaveResult saveRequisition(ck::Connection &db, const RequisitionInput &input);

// A stored requisition as the dialog shows it (key set, quantities as
// text), with its state and source; nullopt when there is none.
struct StoredRequisition
{
    RequisitionInput input;
    int state = 0;
    int source = 0;
    QString sourceNumber;
};
std::optional<StoredRequisition> loadRequisition(ck::Connection &db, const QString &number);
SaveResult saveOrder(ck::Connection &db, const OrderInput &input, const PurchaseParams &params);

// The lines of approved requisition `requisition` as order lines priced for
// `supplier` in `currency` on `date` (empty price where none is in force);
// nullopt when the requisition is not approved (or gone).
std::optional<QList<OrderLine>> requisitionLines(ck::Connection &db, const QString &requisition, qint64 supplier,
                                                 qint64 currency, const QDate &date);

} // namespace pur
