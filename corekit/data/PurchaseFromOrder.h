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

    // Writes the purchase document of sales order `orderNo` on `db`, inside
    // the caller's transaction (which also moves the order to state 1, so
    // either both land or neither). An order that already has a live
    // purchase document (sent, unlocked and sent again) gets no second one.
    // Throws ck::DbError on failure.
    virtual void createPurchase(Connection &db, const QString &orderNo) = 0;
};

} // namespace ck
