// The salary split: part of a period's payroll results is taken off into
// PAY551 and the results keep the rest.
//
// Mode Percentage takes the given share of every result; mode AboveAmount
// takes, of one item, the part above an amount. Only employees whose result
// of the limit item is above the limit are split. What is taken off is
// rounded half away from zero to the cent, or to the chosen place (units,
// tens, hundreds, thousands), and never exceeds the result; results of 0 or
// less and splits that round to 0 stay as they are.
//
// A split replaces the period's earlier one: the earlier split-off amounts
// are given back to the results first. It runs in one transaction with the
// period locked (as a payroll run is), and refuses a period with approved
// results. Failures of the database throw ck::DbError and roll back.
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/base/Money.h"

#include <QtCore/QString>

namespace ck {
class Connection;
}

namespace pay {

enum class SplitMode { Percentage, AboveAmount };

struct SplitRequest
{
    int year = 0;
    int number = 0;
    SplitMode mode = SplitMode::Percentage;
    ck::Money limit;            // split only employees whose limit item is above it
    qint64 limitItem = 0;
    int percentage = 0;         // Percentage: 0 to 100
    qint64 item = 0;            // AboveAmount: the item split
    ck::Money threshold;        // AboveAmount: the part above it is split off
    bool round = true;          // false: to the cent
    int place = 0;              // 0 units, 1 tens, 2 hundreds, 3 thousands
    ck::SqlFragment scope;      // the user's "DEP" scope on H150_005; empty: all
};

struct SplitResult
{
    // A refusal: no year ("PAY55006030"), no item for mode AboveAmount
    // ("PAY55006031"), no limit item ("PAY55006032"), a percentage above
    // 100 ("PAY55006033"), no such period ("UMS10000218"), approved results
    // in the period ("PAY55006034").
    QString textId;
    int rows = 0;               // results split
    ck::Money total;            // split off in all
    bool ok() const { return textId.isEmpty(); }
};

// `amount` rounded half away from zero to `place` (0 units .. 3 thousands).
ck::Money roundToPlace(ck::Money amount, int place);
// What the split takes off one result of `amount` (0: nothing).
ck::Money splitOff(const SplitRequest &request, ck::Money amount);

SplitResult splitPay(ck::Connection &db, const SplitRequest &request);

} // namespace pay
