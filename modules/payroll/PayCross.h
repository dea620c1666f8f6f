// The pay cross tables: approved payroll results pivoted by ck::CrossTable.
// The yearly table of one employee has his items down and the periods
// across (captioned with the periods' names), the total last; the period
// table has the employees down and the items across (captioned with the
// items' names), its total hidden. Values are bound; database failures
// throw ck::DbError.
#pragma once

#include <QtCore/QStringList>

namespace ck {
class Connection;
class DataSet;
}

namespace pay {

// Fills `out` with the approved results of `employee` in `year`: rows
// P150_002, P150_003 by item code, a column per period number, "TotalSum".
// Returns the period columns.
QStringList yearlyPayCross(ck::Connection &db, ck::DataSet &out, int year, qint64 employee);

// Fills `out` with the approved results of one period: rows H150_002,
// H150_003 by employee code, a column per item id, "TotalSum" (hidden).
// Returns the item columns.
QStringList periodPayCross(ck::Connection &db, ck::DataSet &out, int year, int number);

} // namespace pay
