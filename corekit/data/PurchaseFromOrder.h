// What the sales order list asks of purchasing when it sends an order there.
// The purchasing package registers one PurchaseFromOrder with CoreKit when it
// loads (ck::ServiceRegistrar); the sales rules reach it through
// ck::service<ck::PurchaseFromOrder>() and say "purchasing is not installed"
// while there is none.
#pragma once

#include <QtCore/QString>

namespace ck {

class Connection;

class PurchaseFromOrder
{
public:
    static constexpr char kServiceName[] = "ck.PurchaseFromOrder";
    virtual ~PurchaseFromOrder() = default;

    // Writes the purchase document of sales order `orderNo` on `db` for
    // `user`, inside the caller's transaction (which also moves the order to
    // state 1, so either both land or neither). Returns the text id of a
    // refusal (the order already has a live purchase document, has no
    // lines, ...), when nothing was written and the caller rolls back;
    // empty when written. Throws ck::DbError on failure.
    virtual QString createPurchase(Connection &db, const QString &orderNo, const QString &user) = 0;
};

} // namespace ck
