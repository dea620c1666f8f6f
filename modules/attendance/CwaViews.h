// The statements of the attendance result view and the daily and yearly
// queries: fixed texts, every value bound.
#pragma once

#include "corekit/base/Dialect.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace cwa {

// Employees (H150_001, H150_002, H150_003) within `scope` (a condition on
// H150_005; empty: all), by number.
ck::SqlFragment employeeListQuery(const ck::SqlFragment &scope);
// Period results of one employee: C150_002, C150_003, C550A_005, C150_005,
// C550A_006, by item code.
ck::SqlFragment periodResultsQuery(qint64 employee, int year, int period);
// Daily results of one employee within the days: C550B_001, C150_003,
// C550B_004, C150_005, C550B_005, C550B_006, C550B_007, by item code and day.
ck::SqlFragment dailyResultsQuery(qint64 employee, const QDate &first, const QDate &last);
// Punches of every card the employee ever held, within the days:
// C510_001, C510_002, C510_003, C510_005, by day and minute.
ck::SqlFragment punchesQuery(qint64 employee, const QDate &first, const QDate &last);
// The daily query: H150_002, H150_003, C550B_001, C150_003, C150_005,
// C550B_004, C550B_005, C550B_006, C550B_007 of an employee number (empty:
// every employee of the user's departments), the days and an item name
// (empty: every item), by
// employee number, day and item code.
ck::SqlFragment dailyQuery(const QString &employeeNumber, const QDate &first, const QDate &last,
                           const QString &itemName);
// The yearly query: per employee, item and period of `year` the sum of the
// period results (FValue) with H150_002, H150_003, C150_002, C150_003,
// C170_002, C170_003, C150_005; one employee's when `employeeNumber` is
// given. Both keep to the user's departments ("DEP" scope).
ck::SqlFragment yearlyQuery(const QString &employeeNumber, int year);

} // namespace cwa
