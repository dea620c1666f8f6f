// What purchasing does for the other modules: the requisition of a sales
// order sent to purchasing (CreatePurchase), which the package offers to the
// sales order list as ck::PurchaseFromOrder.
#pragma once

#include <QtCore/QString>

namespace ck {
class Connection;
class PurchaseFromOrder;
}

namespace Purcomm {

// Requisition source types (P500A_005).
inline constexpr int kSourceEntered = 0;
inline constexpr int kSourceSalesOrder = 1;

// Writes, in the caller's transaction, one requisition in state 0 from
// sales order `order`: the first purchase type flagged purchasing, today's
// date, source type sales order with the order's number, the salesman as
// requester with his department, and the order's lines (item, unit,
// quantity). Returns the refusal's text id, with nothing written: a
// requisition from the order that is not cancelled exists, the order has
// no lines, no salesman (or he no department), or no type is flagged
// purchasing; empty when written. `number` (when given) takes the new
// requisition's number.
QString CreatePurchase(ck::Connection &db, const QString &order, const QString &user, QString *number = nullptr);

// CreatePurchase as the sales order list reaches it.
ck::PurchaseFromOrder &purchaseFromOrder();

} // namespace Purcomm
