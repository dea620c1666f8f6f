// The employee master (HRM150) as the employee form keeps it, and the
// employee's history its detail pages show.
//
// Department, post and state are the employee's placement. While the
// personnel module is installed they are chosen for a new employee only;
// afterwards they change through post transfers and state changes, so the
// history stays true. Without the module they stay editable.
//
// Field names of the problems are the column names.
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

struct Employee
{
    QString number;          // H150_002, unique ignoring case
    QString name;            // H150_003
    QString englishName;     // H150_004
    qint64 department = 0;   // H150_005, a listed department
    QString sex;             // H150_007
    qint64 post = 0;         // H150_008
    QString nativePlace;     // H150_009
    QString idCard;          // H150_010
    QDate joined;            // H150_011
    qint64 state = 0;        // H150_012
    QDate born;              // H150_013
    QString fileNumber;      // H150_014
    QString address;         // H150_015
    QString maritalStatus;   // H150_016
    QString phone;           // H150_017
    bool payroll = true;     // H150_020
    QString education;       // H150_022
    QString remark;          // H150_023
};

// Whether the placement of an employee may be typed in the form.
bool placementEditable(bool newEmployee, bool personnelInstalled);

// Every problem of an employee to be saved (`id` of the row changed, none
// for a new one): no number ("HRM15003001"), a number another employee has,
// case ignored ("HRM15003002"), no name ("HRM15003003"), a department that
// is none or not listed ("HRM15003004"; an unchanged department of an
// existing employee passes), no state ("HRM15003005"), no post
// ("HRM15003006": the staff lists join the post, so an employee without
// one would be listed nowhere). With `placement`
// false the stored department, post and state are kept and not checked.
QList<ck::FieldProblem> checkEmployee(ck::Connection &db, const Employee &e, std::optional<qint64> id, bool placement);

struct EmployeeResult
{
    QList<ck::FieldProblem> problems;
    qint64 id = 0;
};
// Checks, then inserts or updates the row.
EmployeeResult saveEmployee(ck::Connection &db, const Employee &e, std::optional<qint64> id, bool placement);

// The form's list: the employees of the user's departments (the "DEP"
// scope; every employee for a super user) with the names of department, post
// and state (left joins), by number.
ck::SqlFragment employeeListQuery();
// The detail pages of one employee (one parameter, the employee id):
// permits by valid-from with FCurrent 1 on the current one; transfers by
// date and serial; state changes by date and id.
QString employeePermitsSql();
QString employeeTransfersSql();
QString employeeStateChangesSql();

} // namespace hrm
