// The year and period combos of the attendance and payroll screens.
#pragma once

class QComboBox;

namespace Commfun {

// Fills `combo` with the years that have periods (ascending) and selects
// the year of the period holding the server's date (else the last period
// begun before it, else the first). Empty when there are no periods.
void GetYears(QComboBox *combo);
// Fills `combo` with the names of the periods of `year`, their numbers as
// item data, and selects the period chosen as GetYears chooses when it lies
// in that year, else the first.
void GetMonths(int year, QComboBox *combo);

} // namespace Commfun
