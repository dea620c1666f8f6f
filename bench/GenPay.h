// The payroll the payroll-run benchmark computes: employees with a salary
// structure in force, fifty salary items (a structure amount, nine
// transaction items and forty formulas, each reading the items before it),
// transactions of the period and the period itself.
#pragma once

namespace ck {
class Connection;
}

namespace bench {

struct PayrollFill
{
    int year = 0;
    int number = 0;            // the period to run
    int employees = 0;
    int items = 0;
    long long rows = 0;        // rows written
};

// Fills an account set that has the payroll, personnel and period tables but
// no payroll yet: `employees` employees in one department, each with a
// structure of all `items` items (at least 11) dated before the period,
// five transactions each in the period, the period 2025/6 and the
// parameters the run reads; in one transaction, a few hundred rows per
// statement. Fixed seed: two runs give the same rows.
PayrollFill fillPayroll(ck::Connection &db, int employees, int items);

} // namespace bench
