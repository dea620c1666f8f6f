// The count report the stock-taking benchmark approves: one warehouse with
// its locations and items, a printed plan with a card per item and
// location, and one open report counting every card.
#pragma once

#include <QtCore/QString>

namespace ck {
class Connection;
}

namespace bench {

// Adds a warehouse with 10 locations, `cards` / 10 items (one unit), the
// plan "BENCH-PLAN" in state 1 with `cards` cards and the open report
// "BENCH-REPORT" with a counted line per card; every `differenceEvery`-th
// line differs from its book quantity (surplus and shortage in turn), the
// others match it. One transaction, a few hundred rows per statement, fixed
// seed. Returns the report number.
QString fillCountReport(ck::Connection &db, int cards, int differenceEvery);

} // namespace bench
