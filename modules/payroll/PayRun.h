// The payroll run, its approval and the pay slip (PAY550).
//
// The run computes one period for the chosen employees in one transaction:
// the period is locked first (a second run of it waits), every input is read
// in a few set-based statements, every formula is compiled and every
// employee computed in memory before anything is deleted, then the chosen
// employees' results are replaced; an employee whose stored results are
// already the computed ones keeps them untouched. A refusal or failure leaves
// the period as it was. Items are computed in computation order; a formula
// sees exactly the items of lower order of the employee's structure (later
// ones read 0); its value is stored rounded to cents. Employees without a
// structure in force at the period start are left out (their results stay)
// and named.
//
// Failures of the database throw ck::DbError (the transaction rolls back).
#pragma once

#include "corekit/base/Dialect.h"
#include "corekit/base/Money.h"
#include "corekit/formula/Formula.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace ck {
class Connection;
}

namespace pay {

// Who a run or an approval covers.
struct EmployeeRange
{
    qint64 department = 0;     // 0: every department
    QString fromCode;          // empty: from the smallest code
    QString toCode;            // empty: to the largest code
    // The user's "DEP" data scope on H150_005 (ck::scopeCondition); empty
    // for every department.
    ck::SqlFragment scope;
};

struct RunRequest
{
    int year = 0;
    int number = 0;            // period number within the year
    EmployeeRange range;
};

struct RunResult
{
    // A refusal: from code after to code as typed ("UMS10000076"), no such
    // period ("UMS10000218"), the period holds approved results
    // ("UMS10000215"), hours per day not a whole number ("PAY55002014").
    QString textId;
    // A formula that does not compile or fails for an employee.
    std::optional<ck::formula::Diagnostic> formulaError;
    QStringList withoutStructure;   // "code name" of the employees left out
    int employees = 0;              // computed
    int rows = 0;                   // results of the computed employees
    int written = 0;                // of those, rows rewritten (the rest were stored already)
    bool ok() const { return textId.isEmpty() && !formulaError; }
};

// Called once per employee computed (1-based), before anything is written.
using RunProgress = std::function<void(int done, int total, const QString &employee)>;

// Pay days of a period from "PAY0001": "1..." the period's calendar days,
// "2NN" NN days, anything else 30.
int payDays(const QString &parameter, const QDate &first, const QDate &last);

RunResult runPayroll(ck::Connection &db, const RunRequest &request, const RunProgress &progress = {});

// How a run's time is told: whole minutes and the seconds left, the time
// rounded to hundredths first (125.25 s: 2 and 5.25).
std::pair<int, double> splitRunTime(double seconds);

struct ApprovalRequest
{
    bool approve = true;       // false: withdraw the approval
    int year = 0;
    int number = 0;
    EmployeeRange range;
};

// Sets or clears the approval of the period's results of the employees in
// range (any state, in payroll or not) in one statement. The refusal's text
// id: from after to as typed ("UMS10000076"), no period ("UMS10000245");
// empty when done. `changed` receives the number of rows set.
QString approvePayroll(ck::Connection &db, const ApprovalRequest &request, int *changed = nullptr);

// One line of a pay slip: an addition on the left, a deduction on the right.
struct SlipLine
{
    QString name1;
    std::optional<ck::Money> amount1;
    QString name2;
    std::optional<ck::Money> amount2;
};

struct PaySlip
{
    QList<SlipLine> lines;
    ck::Money additions;
    ck::Money deductions;
    bool approved = false;
    ck::Money net() const { return additions - deductions; }
};

// The employee's results of the period, additions and deductions side by
// side in item-code order; totals (kind 2) are not shown.
PaySlip paySlip(ck::Connection &db, int year, int number, qint64 employee);

} // namespace pay
