// Rules about staff that personnel, attendance and payroll share, without
// widgets: the listed departments, master records chosen by code, the
// employees a user may see (data scope "DEP"), ranges of employee numbers
// and the deletion of an employee.
//
// Failures of the database throw ck::DbError.
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/base/FieldProblem.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace ck {

class Connection;

// --- departments -------------------------------------------------------------

struct Department
{
    qint64 id = 0;       // H100_001
    QString name;        // H100_002
};

// The departments department lists offer (H100_004 true), by name.
QList<Department> listedDepartments(Connection &db);
bool isListedDepartment(Connection &db, qint64 department);

// --- master records chosen by code -------------------------------------------

// A master table whose rows a code box chooses: the picker lists them and
// leaving the box looks the typed code up. Names come from the code.
struct CodeSource
{
    QString table;          // "HRM150"
    QString idColumn;       // "H150_001"
    QString codeColumn;     // "H150_002"
    QString nameColumn;     // "H150_003"
    SqlFragment condition;  // rows offered (empty: every row), e.g. "H150_012<>?"
};

struct CodeMatch
{
    qint64 id = 0;
    QString code;
    QString name;

    bool operator==(const CodeMatch &) const = default;
};

// An employee's state (H150_012).
constexpr int kEmployeeEmployed = 1;
constexpr int kEmployeeLeft = 2;

// Which employees an employee box offers.
enum class EmployeeChoice { All, NotLeft, Employed };

// Employees (H150_001, H150_002, H150_003) of `choice`; left means state 2,
// employed state 1.
CodeSource employeeCodes(EmployeeChoice choice = EmployeeChoice::All);
// The same, of the user's departments only ("DEP" scope; every employee
// for a super user): what the employee boxes of the scoped lists offer.
CodeSource scopedEmployeeCodes(EmployeeChoice choice = EmployeeChoice::All);
// Posts (H120_001, H120_002, H120_003) and employee states (H130_001,
// H130_002, H130_003).
CodeSource postCodes();
CodeSource stateCodes();

// The picker's rows: id, code and name of the rows offered, by code.
SqlFragment codePickerQuery(const CodeSource &source);
// The offered row whose code is `code`, case and surrounding blanks
// ignored; none for an empty code or no match. Of several rows that differ
// only in case, the one with the smallest id.
std::optional<CodeMatch> findByCode(Connection &db, const CodeSource &source, const QString &code);
// The offered row of an id; none when it is not offered.
std::optional<CodeMatch> findById(Connection &db, const CodeSource &source, qint64 id);

// --- employees a user may see ----------------------------------------------------

// The staff join of the lists: every column of the employee (HRM150 A), its
// department (HRM100 B), post (HRM120 C) and state (HRM130 D), inner joins,
// so an employee without one of them is not listed; limited to the
// departments of the user's "DEP" scope (a super user sees every one), and
// to `where` when given; ordered by employee number.
SqlFragment scopedEmployeeQuery(const SqlFragment &where = SqlFragment());
// The department ids the user may see: every department for a super user,
// else the granted ones ("DEP"), in department order.
QList<qint64> visibleDepartments(Connection &db);

// --- ranges of employee numbers ----------------------------------------------------

// Employee numbers compare as text, character by character, alike on both
// engines. An empty bound is open.
struct EmployeeRange
{
    QString from;
    QString to;
};

// "UMS10000076" (on "From") when both bounds are given and from > to.
std::optional<FieldProblem> checkEmployeeRange(const EmployeeRange &range);
// Empty bounds become the lowest and highest employee number there is.
EmployeeRange resolveEmployeeRange(Connection &db, const EmployeeRange &range);
// "column>=? and column<=?" for the bounds given (empty: "1=1"), compared
// as text on both engines.
SqlFragment employeeRangeCondition(const Dialect &dialect, const QString &column, const EmployeeRange &range);
// Whether `number` lies in the range.
bool inEmployeeRange(const QString &number, const EmployeeRange &range);

// --- deleting an employee ------------------------------------------------------------

// A column of another table that names an employee; `extra` narrows it
// (CSH500 names an employee as counterparty only when C500_015 is 1).
struct EmployeeReference
{
    QString table;
    QString column;
    QString extra;
    bool idList = false;     // a bracketed id list ("[12][15]")
};

// Every column outside HRM151 to HRM159 that names an employee. Tables the
// account set does not have (yet) are skipped.
const QList<EmployeeReference> &employeeReferences();
// The detail tables deleted with an employee, in order: HRM151 to HRM159
// (their column _001 holds the employee).
const QStringList &employeeDetailTables();

// The first reference that uses the employee: field "TABLE.COLUMN", text
// "CKU10003003"; none when the employee may go.
std::optional<FieldProblem> checkEmployeeDelete(Connection &db, qint64 employee);
// Deletes the employee with its rows of the detail tables in one
// transaction, after checking again inside it; the refusal when the
// employee is in use (nothing deleted then).
std::optional<FieldProblem> deleteEmployee(Connection &db, qint64 employee);

} // namespace ck
