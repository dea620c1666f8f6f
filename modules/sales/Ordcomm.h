// What the sales lists have CoreKit do beside a state change: the sales
// order of a done quotation, and the return of a quotation when its order
// goes. Both join the caller's transaction when there is one.
#pragma once

#include "OrdRules.h"

namespace Ordcomm {

// Creates the sales order of quotation `quotation`: a copy of its header
// and lines under the next ORD510 number (drawn from the rule even when
// orders are numbered by hand), state 0, dated today (server date), source
// type 1 with the quotation's number, stamped by `user`; then the quotation
// goes to state 3. All in one transaction, refused (nothing written) when
// the quotation is not in state 2 ("UMS10000536") or already has an order.
ord::Result CreateOrder(ck::Connection &db, const QString &quotation, const QString &user);

// When order `order` was made from a quotation (source type 1), returns
// that quotation from state 3 to 2. Returns whether one was returned.
bool UpdataOrd500(ck::Connection &db, const QString &order);

} // namespace Ordcomm
