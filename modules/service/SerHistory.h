// The call history query's rules: resolving the customer, product and
// machine typed in its three boxes to keys, and the statement of the calls
// they select.
//
// A box counts as filled when its text, trimmed, is not empty; codes are
// looked up as typed, always bound. The customer code must be a customer's
// ("UMS10000264"); the product must be installed at that customer
// ("UMS10000267"); the serial number must be a machine of that product at
// that customer ("UMS10000268"). A product needs its customer, a serial
// number its customer and product: otherwise "UMS10000266", before any
// look-up, so no incomplete statement runs.
#pragma once

#include "corekit/base/Dialect.h"

#include <QtCore/QString>

#include <optional>

namespace ck {
class Connection;
}

namespace ser {

struct HistoryInput
{
    QString customer;   // customer code (ORD150.O150_002)
    QString product;    // item code (INV150.I150_002) of a product installed at the customer
    QString serial;     // machine serial number (ORD153.O153_003)
};

struct HistoryKeys
{
    // The box to fix: "edtCust", "edtItem" or "edtMachine"; empty when resolved.
    QString field;
    QString textId;
    std::optional<qint64> customer;
    std::optional<qint64> product;
    std::optional<QString> serial;   // as stored
    bool ok() const { return textId.isEmpty(); }
};

HistoryKeys resolveHistory(ck::Connection &db, const HistoryInput &input);

// Every call with its state's name and its category's name (calls whose
// state or category row is missing are not listed), narrowed by the keys
// that are set; by customer, product, serial number and call number.
ck::SqlFragment historyQuery(const HistoryKeys &keys);

// The customer id of `code` as typed; nullopt when no customer has it.
std::optional<qint64> customerByCode(ck::Connection &db, const QString &code);

// The installed products the product and serial pickers offer, with their
// item code and name: every customer's, or `customer`'s.
ck::SqlFragment installedProductsQuery(std::optional<qint64> customer);

} // namespace ser
