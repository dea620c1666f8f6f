// A price list keyed by an effective date plus fixed keys (a sales price by
// item and currency, a purchase price by supplier, item and currency): the
// price in force on a date, and writing and deleting one price, apart from
// any window.
//
// Effective dates are whole days. The price in force on a date is the one
// with the latest effective date not after it (a document dated with a time
// of day still finds the price of its own day). One key and date hold one
// price: a write that would make a second is refused. Table and column names
// come from the caller's fixed table, never from input; values are bound.
// A database failure throws ck::DbError after the transaction is rolled back.
#pragma once

#include "corekit/base/Money.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace ck {

class Connection;

struct DatedPriceTable
{
    QString table;      // "ORD130"
    QStringList keys;   // "O130_001", "O130_002"
    QString date;       // "O130_003"
    QString price;      // "O130_004"
};

// The key of one stored price: the key values in the table's order and its day.
struct DatedPriceKey
{
    QList<qint64> keys;
    QDate date;
    bool operator==(const DatedPriceKey &) const = default;
};

// The price of `keys` in force on `date`; nullopt when none is, or when
// `date` is not a valid one.
std::optional<Money> priceInForce(Connection &db, const DatedPriceTable &t, const QList<qint64> &keys,
                                  const QDate &date);

// The price stored under `key`; nullopt when there is none.
std::optional<Money> storedDatedPrice(Connection &db, const DatedPriceTable &t, const DatedPriceKey &key);

enum class DatedPriceWrite {
    Written,
    Taken,   // another price holds the key and date
    Gone,    // the edited price is no longer there
};

// Inserts the price (no `loaded`), or rewrites the loaded row, key columns
// included. The duplicate test runs only when the key or date differ from
// the loaded ones (always for a new price).
DatedPriceWrite writeDatedPrice(Connection &db, const DatedPriceTable &t, const std::optional<DatedPriceKey> &loaded,
                                const DatedPriceKey &key, const Money &price);

// Deletes one price; false when there was none.
bool deleteDatedPrice(Connection &db, const DatedPriceTable &t, const DatedPriceKey &key);

} // namespace ck
