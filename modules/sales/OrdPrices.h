// The dated sales prices (ORD130) apart from any window: the price dialog's
// checks and write, and deleting a price. A price is keyed by item,
// currency and effective date (whole days); a second price with the same
// three is refused.
#pragma once

#include "OrdEntryRules.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

namespace ord {

// The key of a stored price.
struct PriceKey
{
    qint64 item = 0;
    qint64 currency = 0;
    QDate date;
    bool operator==(const PriceKey &) const = default;
};

// What the dialog's boxes hold.
struct PriceInput
{
    std::optional<PriceKey> loaded;   // the price edited; none for a new one
    QString itemCode;                 // as typed: a blank around it is not trimmed away
    QString currencyCode;
    QDate date;
    QString price;
};

struct PriceSaveResult
{
    Problems problems;   // field "edtItem", "cbCurr", "edtDate" or "edtPrice"
    QString refusal;     // the edited price is gone
    PriceKey key;        // the row written
    bool ok() const { return problems.isEmpty() && refusal.isEmpty(); }
};

// Checks in the dialog's order and stops at the first problem; otherwise
// inserts the price, or rewrites the loaded row (key columns included).
PriceSaveResult savePrice(ck::Connection &db, const PriceInput &input);

// Deletes one price; false when there was none.
bool deletePrice(ck::Connection &db, const PriceKey &key);

} // namespace ord
