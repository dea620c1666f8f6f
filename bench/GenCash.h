// The cash book the cashier benchmark reads: one fund account with a year
// of entries and their running balances.
#pragma once

#include <QtCore/QDate>

namespace ck {
class Connection;
}

namespace bench {

// Adds a currency (when none), a fund account opened the day before
// `firstDay` with 1,000,000 and `entries` income and payment entries over
// the 365 days from `firstDay` on, with exact running balances, in one
// transaction (a few hundred rows per statement). Fixed seed: two runs give
// the same entries. Returns the account id.
qint64 fillCashBook(ck::Connection &db, int entries, const QDate &firstDay);

} // namespace bench
