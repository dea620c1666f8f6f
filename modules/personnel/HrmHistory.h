// The personnel history: post transfers (HRM500) and employee state changes
// (HRM510), and how the employee's current department, post and state
// follow them.
//
// An employee follows a saved row only when it is the employee's latest by
// date (of two on one date the later saved: the higher serial of a transfer,
// the higher id of a state change), so recording or editing an older row
// never rewinds the employee. A change to state 2 (left) that the employee
// follows removes the employee's day schedules (CWA120) from its date on.
// Deleting a row never changes the employee.
//
// Field names of the problems: "Employee", "Date", "Department", "Post",
// "State". Failures of the database throw ck::DbError.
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

inline constexpr int kStateEmployed = 1;
inline constexpr int kStateLeft = 2;

// --- post transfers ------------------------------------------------------------

struct TransferKey
{
    qint64 employee = 0;   // H500_001
    int serial = 0;        // H500_003

    bool operator==(const TransferKey &) const = default;
};

struct Transfer
{
    QString employeeCode;    // an employee in state 1, case ignored
    QDate date;
    qint64 newDepartment = 0;   // 0: none chosen
    QString newPostCode;        // case ignored
    QString remark;
};

// The list: every transfer of an employee of the user's departments
// (the "DEP" scope) with the employee's number and name, the old and
// new department names (H100_002A, H100_002B) and post codes and names
// (H120_002A, H120_003A, H120_002B, H120_003B), by employee, date, serial.
ck::SqlFragment transferListQuery();

// The department and post a transfer moves from: the stored ones while an
// edited row keeps its employee, else the employee's current ones.
struct Placement
{
    qint64 department = 0;
    qint64 post = 0;
};
Placement transferOrigin(ck::Connection &db, qint64 employee, const std::optional<TransferKey> &original);

// Every problem: no employee code ("UMS10000071"), no employee in state 1
// of that code ("UMS10000042"), no date ("HRM50003002"), no new department
// ("UMS10000096"), one with sub-departments ("HRM50003001"), no post code or
// an unknown one ("UMS10000086"), department and post both unchanged
// ("UMS10000097").
QList<ck::FieldProblem> checkTransfer(ck::Connection &db, const Transfer &t, const std::optional<TransferKey> &original);

struct TransferResult
{
    QList<ck::FieldProblem> problems;
    TransferKey key;                 // of the row written
    bool employeeFollowed = false;   // the employee took the new department and post
};

// Checks, then writes in one transaction: a new row gets the employee's
// highest serial + 1 (1 for the first); an edited row keeps its serial
// (a new one when it moves to another employee).
TransferResult saveTransfer(ck::Connection &db, const Transfer &t, const std::optional<TransferKey> &original);
// False when the row was gone.
bool deleteTransfer(ck::Connection &db, const TransferKey &key);

// --- state changes ---------------------------------------------------------------

struct StateChange
{
    QString employeeCode;    // any employee, case ignored
    QDate date;
    QString newStateCode;    // an HRM130 code, case ignored
    QString remark;
};

// The list: every change of an employee of the user's departments with the
// employee's number and name and the old and new state codes and names
// (H130_002, H130_003, H130_002A, H130_003A), by employee, date, id.
ck::SqlFragment stateChangeListQuery();

// The employee picker of the state-change form: every employee of the
// user's departments whose state
// is a row of HRM130, with the state's name (H130_003) and FStateText,
// `employed` for state 1 and `left` for state 2 (else empty), by number.
ck::SqlFragment stateChangeEmployeePicker(const QString &employed, const QString &left);

// The state a change starts from: the stored one while an edited row keeps
// its employee, else the employee's current one.
qint64 stateOrigin(ck::Connection &db, qint64 employee, std::optional<qint64> original);

// Every problem: no employee code ("UMS10000071"), no state code
// ("UMS10000098"), no employee of that code ("UMS10000042"), no state of
// that code ("UMS10000043"), no date ("HRM51003001"), the state it starts
// from ("UMS10000099").
QList<ck::FieldProblem> checkStateChange(ck::Connection &db, const StateChange &c, std::optional<qint64> original);

struct StateChangeResult
{
    QList<ck::FieldProblem> problems;
    qint64 id = 0;                   // H510_006 of the row written
    bool employeeFollowed = false;
    int schedulesDeleted = 0;
};

// Checks, then writes the row, the employee's state when it follows and
// the schedule deletion of a leaver in one transaction.
StateChangeResult saveStateChange(ck::Connection &db, const StateChange &c, std::optional<qint64> original);
bool deleteStateChange(ck::Connection &db, qint64 id);

} // namespace hrm
