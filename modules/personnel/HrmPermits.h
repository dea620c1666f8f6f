// Residence permits (HRM152): every permit an employee has held, keyed by
// employee and permit number. The permit saved last is the employee's
// current one (HRM150.H150_025), whatever its dates; the permit list prints
// the current permits of the employed staff.
//
// Field names of the problems: "Employee", "Number", "From", "To", "Fee".
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/base/FieldProblem.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace ck {
class Connection;
}

namespace hrm {

struct PermitKey
{
    qint64 employee = 0;   // H152_001
    QString number;        // H152_002

    bool operator==(const PermitKey &) const = default;
};

struct Permit
{
    QString employeeCode;  // an employee not in state 2, case ignored
    QString number;
    QDate from;
    QDate to;
    QString fee;           // an amount, 0 or more
    QString remark;
};

// The permit form's list: every permit of an employee of the user's
// departments (the "DEP" scope) with the employee's number and name, by
// employee number and valid-from date.
ck::SqlFragment permitListQuery();
// The permit list: each employed employee (state 1) of the user's
// departments with the permit row of the employee's current permit number,
// by employee number.
ck::SqlFragment currentPermitListQuery();

// Every problem: no employee code ("UMS10000071"), no such employee who has
// not left ("UMS10000042"), no number ("UMS10000092"), no valid-from
// ("UMS10000093") or valid-to date ("UMS10000094"), valid-to before
// valid-from ("UMS10000044"), no fee ("UMS10000095"), a fee that is no
// amount of 0 or more ("HRM15203002"), another permit of the employee with
// that number ("HRM15203001").
QList<ck::FieldProblem> checkPermit(ck::Connection &db, const Permit &p, const std::optional<PermitKey> &original);

struct PermitResult
{
    QList<ck::FieldProblem> problems;
    PermitKey key;
};
// Checks, then writes the permit and makes it the employee's current one,
// in one transaction.
PermitResult savePermit(ck::Connection &db, const Permit &p, const std::optional<PermitKey> &original);
// Deletes the permit; the employee's current permit number stays as it is.
bool deletePermit(ck::Connection &db, const PermitKey &key);

} // namespace hrm
