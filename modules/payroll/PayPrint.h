// The detail rows the payroll's print layouts put under each master row:
// a structure's items under the structure (PAY510.frf) and an employee's pay
// slip under the employee (PAY550.frf). Each binds a data set of its own as
// the report's detail level 1 and fills it again for every master row.
#pragma once

#include "corekit/data/DataSet.h"

#include <QtCore/QString>

namespace ck {
class Report;
}

namespace pay {

// Under each structure (master field P510A_001): its items, in computation
// order, as P150_009 (the kind's text), P150_002, P150_003, P510B_003 (amount)
// and P510B_004 (a check mark when selected).
void bindStructureItems(ck::Report &report, ck::DataSet &items);

// Under each employee (master field H150_001): the results of the period
// `year`/`number` side by side, as P550_004A and P550_005A (an addition's name
// and amount), P550_004B and P550_005B (a deduction's), with the year and the
// period's name (`periodName`) in P550_001 and P550_002 on every line.
void bindPaySlips(ck::Report &report, ck::DataSet &lines, int year, int number, const QString &periodName);

// The pay slips' master rows: the shown rows of `employees` (in their order,
// all fields) whose employee (H150_001) has results in the period
// `year`/`number`; a slip without a line is not printed.
void paySlipEmployees(const ck::DataSet &employees, ck::DataSet &out, int year, int number);

} // namespace pay
