// The attendance run's data at volume: one month's period with employees,
// clock cards, a day schedule for every day, the time recorder's punches of
// each day (mostly on time; some late, early, short of a punch or absent),
// overtime transactions and three formula items, with the time recorder as
// the attendance data source.
#pragma once

#include <QtCore/QDate>

namespace ck {
class Connection;
}

namespace bench {

struct AttendanceFill
{
    int year = 0;
    int period = 0;          // the month
    qint64 employees = 0;
    qint64 punches = 0;
    qint64 rows = 0;         // every row written
};

// Adds period `month` of `year` (the calendar month) when missing, then
// `employees` employees with their cards, schedules, punches and
// transactions, and the formula items WORKH, LATEPEN and OTPAY, in one
// transaction. Fixed seed: two runs give the same rows. Refused
// (std::runtime_error) when the set has generated employees already.
AttendanceFill fillAttendancePeriod(ck::Connection &db, int employees, int year, int month);

} // namespace bench
