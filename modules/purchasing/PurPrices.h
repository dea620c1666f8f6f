// The dated purchase prices (PUR120) apart from any window: the price of an
// item from a supplier in a currency in force on a date, and the price
// dialog's checks and write. A price is keyed by supplier, item, currency
// and effective date (whole days); a second price with the same four is
// refused.
#pragma once

#include "corekit/base/FieldProblem.h"
#include "corekit/base/Money.h"
#include "corekit/data/DatedPrices.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace ck {
class Connection;
}

namespace pur {

// PUR120: supplier, item and currency, effective date, price.
const ck::DatedPriceTable &priceTable();

// The price of `item` from `supplier` in `currency` with the latest
// effective date not after `date`; nullopt when there is none.
std::optional<ck::Money> supplierPrice(ck::Connection &db, qint64 supplier, qint64 item, qint64 currency,
                                       const QDate &date);

// What the price dialog's boxes hold.
struct PriceInput
{
    std::optional<ck::DatedPriceKey> loaded;   // the price edited; none for a new one
    QString supplierCode;
    QString itemCode;
    QString currencyCode;
    QDate date;
    QString price;
};

struct PriceSaved
{
    QList<ck::FieldProblem> problems;   // field "edtCust", "edtItem", "cbCurr", "edtDate" or "edtPrice"
    ck::DatedPriceKey key;              // the row written
};

// Checks in the dialog's order (supplier, item, currency, date, price, the
// four keys unique) and stops at the first problem; otherwise inserts the
// price or rewrites the loaded row, key columns included. An edited price
// another user deleted meanwhile is refused ("CKD00001003").
PriceSaved savePurchasePrice(ck::Connection &db, const PriceInput &input);

} // namespace pur
