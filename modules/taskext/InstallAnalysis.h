// Installations per month: the tasks of the installation category (id 3 of
// TAS100) by the month of their actual start T510_027 in one year, per
// product, product class or customer. Rows are keyed by code (members
// sharing a code are one row, named after the first); a month without
// tasks stays invalid (an empty cell); index 13 is the year.
// Only tasks the task list shows are counted (see tas::listedTaskJoins), as
// the rows open that list.
#pragma once

#include "modules/tasks/TaskAnalysis.h"

namespace qrtas {

inline constexpr qint64 kInstallCategory = 3;

enum class InstallGrouping { Product = 0, ProductClass = 1, Customer = 2 };

QList<tas::ProjectMonthRow> installationsPerMonth(ck::Connection &db, InstallGrouping grouping, int year);
// Installations of the year per month, whatever the grouping: (month, count)
// for the months that have any. Every task of the category counts here,
// so a month may exceed the rows' footers.
QList<std::pair<int, int>> installationChart(ck::Connection &db, int year);
// The years of the tasks' actual starts (any category), with `current`.
QList<int> installationYears(ck::Connection &db, int current);

} // namespace qrtas
